#pragma once
// UndoPathNodeAction: the base of the path edit tool's undo actions: one node of one
// watched path; the action leaves its manager when the path is deleted.
#include "math/mathPoint.h"
#include "util/UndoAction.h"

class LevelBuilderSceneEdit;
class zypPath;

class UndoPathNodeAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   UndoPathNodeAction(const char* actionName, LevelBuilderSceneEdit* sceneEdit, zypPath* path, S32 index);

   /// The path going away: off the manager (deleted) or, before it has one, just empty.
   void onDeleteNotify(SimObject* object) override;

   zypPath* getPath() const { return mPath; }
   S32 getIndex() const { return mIndex; }
   void setIndex(S32 index) { mIndex = index; }

protected:
   LevelBuilderSceneEdit* mSceneEdit;
   zypPath* mPath;
   S32 mIndex;

   /// The node at the index, null when the path or the node is gone.
   bool hasNode() const;
   /// Segment lengths and area from the nodes, then the scene edit hears of it.
   void refresh();
};
