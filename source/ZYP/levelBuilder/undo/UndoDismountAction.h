#pragma once
// Undo of dismounting an object: undo mounts it again, redo dismounts it to where it was put.
#include "ZYP/levelBuilder/undo/UndoMountAction.h"

class UndoDismountAction : public UndoMountAction
{
   typedef UndoMountAction Parent;

public:
   /// The position is the one after the dismount.
   UndoDismountAction(LevelBuilderSceneEdit* sceneEdit, zypSceneObject* object, zypSceneObject* parent,
                      const Point2F& position, const LevelBuilderMountSettings& settings);

   void undo() override;
   void redo() override;
};
