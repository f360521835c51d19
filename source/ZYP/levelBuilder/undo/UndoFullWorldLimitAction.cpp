/*
 * Captures an object's world limit as a State before and after an edit, and undo or redo sets one
 * of them again in a single call. Delete notification guards the raw object pointer.
 */
#include "ZYP/levelBuilder/undo/UndoFullWorldLimitAction.h"
#include "ZYP/core/zypSceneObject.h"

UndoFullWorldLimitAction::State UndoFullWorldLimitAction::State::of(zypSceneObject* object)
{
   // Reads through the object without a test, so callers check for null first.
   State state;
   state.mode = object->getWorldLimitMode();
   state.min = object->getWorldLimitMin();
   state.max = object->getWorldLimitMax();
   state.callback = object->getWorldLimitCallback();
   return state;
}

UndoFullWorldLimitAction::UndoFullWorldLimitAction(zypSceneObject* object)
   : UndoAction("World Limit Change"), mObject(object)
{
   if (mObject)
   {
      mObject->deleteNotify(this);
      mOld = State::of(mObject);
      // Until recordNew runs the two states match, so hasChanged is false and redo would set the
      // old limit.
      mNew = mOld;
   }
}

UndoFullWorldLimitAction::~UndoFullWorldLimitAction()
{
   if (mObject)
      mObject->clearNotify(this);
}

void UndoFullWorldLimitAction::recordNew()
{
   if (mObject)
      mNew = State::of(mObject);
}

void UndoFullWorldLimitAction::apply(const State& state)
{
   if (mObject)
      mObject->setWorldLimit(state.mode, state.min, state.max, state.callback);
}

void UndoFullWorldLimitAction::undo()
{
   apply(mOld);
}

void UndoFullWorldLimitAction::redo()
{
   apply(mNew);
}

void UndoFullWorldLimitAction::onDeleteNotify(SimObject* object)
{
   if (object == mObject)
   {
      // Cleared first so that the destructor, if removeSelf deletes this action, skips clearNotify
      // on the dying object.
      mObject = nullptr;
      // Deletes this action when it is on a manager: touch nothing after.
      removeSelf();
      return;
   }
   Parent::onDeleteNotify(object);
}
