/*
 * Holds an object's sort point from before and after a move, each put back through the same
 * private setter.
 */
#pragma once
// Undo of moving an object's sort point: undo and redo set it.
#include "ZYP/levelBuilder/undo/UndoObjectAction.h"
#include "math/mathPoint.h"

class zypSceneObject;

class UndoSortPointMoveAction : public UndoObjectAction
{
   typedef UndoObjectAction Parent;

public:
   UndoSortPointMoveAction(LevelBuilderSceneEdit* sceneEdit, zypSceneObject* object, const Point2F& oldPoint);

   void undo() override { moveTo(mOldPoint); }
   void redo() override { moveTo(mNewPoint); }

   // Until this is called the new point equals the old one, so redo would set the old point.
   void setNewPoint(const Point2F& point) { mNewPoint = point; }
   const Point2F& getOldPoint() const { return mOldPoint; }

private:
   zypSceneObject* mObject;
   Point2F mOldPoint;
   Point2F mNewPoint;
   void moveTo(const Point2F& point);
};
