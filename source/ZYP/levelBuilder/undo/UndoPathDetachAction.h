#pragma once
// Undo of detaching an object from a path: undo attaches it again, redo detaches it to where it was put.
#include "ZYP/levelBuilder/undo/UndoPathAttachAction.h"

class UndoPathDetachAction : public UndoPathAttachAction
{
   typedef UndoPathAttachAction Parent;

public:
   /// The position is the one after the detachment.
   UndoPathDetachAction(LevelBuilderSceneEdit* sceneEdit, zypSceneObject* object, zypPath* path,
                        const Point2F& position, const LevelBuilderPathSettings& settings);

   void undo() override;
   void redo() override;
};
