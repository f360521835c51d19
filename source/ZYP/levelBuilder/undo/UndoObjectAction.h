#pragma once
// The base of the editor's per-object undo actions: it watches the objects it names and is spent when one goes.
#include "platform/tVector.h"
#include "util/UndoAction.h"

class LevelBuilderSceneEdit;

class UndoObjectAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   UndoObjectAction(const char* actionName, LevelBuilderSceneEdit* sceneEdit);
   ~UndoObjectAction() override;

   /// One of the watched objects was deleted: the action is spent. On a manager it
   /// removes itself (and is deleted); before that its owner sees isSpent and drops it.
   void onDeleteNotify(SimObject* object) override;
   bool isSpent() const { return mSpent; }

protected:
   LevelBuilderSceneEdit* mSceneEdit;

   /// Watches an object once (null and repeats are ignored).
   void watch(SimObject* object);

private:
   Vector<SimObject*> mWatched;
   bool mSpent = false;
   void unwatchAll();
};
