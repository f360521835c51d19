#pragma once
// Undo of a carried object's plain move: undo and redo set its position.
#include "ZYP/levelBuilder/undo/UndoObjectAction.h"
#include "math/mathPoint.h"

class zypSceneObject;

class UndoMountMoveAction : public UndoObjectAction
{
   typedef UndoObjectAction Parent;

public:
   UndoMountMoveAction(LevelBuilderSceneEdit* sceneEdit, zypSceneObject* object, const Point2F& oldPosition,
                       const Point2F& newPosition);

   void undo() override { moveTo(mOldPosition); }
   void redo() override { moveTo(mNewPosition); }

private:
   zypSceneObject* mObject;
   Point2F mOldPosition;
   Point2F mNewPosition;
   void moveTo(const Point2F& position);
};
