#include "ZYP/levelBuilder/undo/UndoObjectAction.h"

UndoObjectAction::UndoObjectAction(const char* actionName, LevelBuilderSceneEdit* sceneEdit)
   : UndoAction(actionName), mSceneEdit(sceneEdit)
{
}

UndoObjectAction::~UndoObjectAction()
{
   unwatchAll();
}

void UndoObjectAction::watch(SimObject* object)
{
   if (!object || mSpent)
      return;
   for (SimObject* watched : mWatched)
      if (watched == object)
         return;
   object->deleteNotify(this);
   mWatched.push_back(object);
}

void UndoObjectAction::unwatchAll()
{
   for (SimObject* watched : mWatched)
      watched->clearNotify(this);
   mWatched.clear();
}

void UndoObjectAction::onDeleteNotify(SimObject* object)
{
   // The deleted object's watch is already gone; the others are cleared here.
   for (U32 i = 0; i < mWatched.size(); i++)
      if (mWatched[i] == object)
      {
         mWatched.erase(i);
         break;
      }
   unwatchAll();
   mSpent = true;
   // The manager deletes the action: touch nothing after.
   removeSelf();
}
