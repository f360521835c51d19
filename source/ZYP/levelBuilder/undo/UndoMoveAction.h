#pragma once
// Undo of moving or nudging objects: each object's old and new position.
#include "ZYP/levelBuilder/undo/UndoSceneEditAction.h"
#include "math/mathPoint.h"

class zypSceneObject;

class UndoMoveAction : public UndoSceneEditAction
{
   typedef UndoSceneEditAction Parent;

public:
   /// "Move Objects" or "Nudge Objects".
   UndoMoveAction(LevelBuilderSceneEdit* sceneEdit, const char* actionName = "Move Objects");

   /// Records the object's current position as its old one.
   void addObject(zypSceneObject* object);
   /// Records every recorded object's current position as its new one.
   void recordNewValues();

   void undo() override;
   void redo() override;

private:
   struct Positions
   {
      Point2F oldPosition;
      Point2F newPosition;
   };
   Vector<Positions> mPositions;
   void apply(bool useOld);
};
