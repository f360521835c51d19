#pragma once
// Undo of moving a link point: undo and redo move the point with the recorded id.
#include "ZYP/levelBuilder/undo/UndoObjectAction.h"
#include "math/mathPoint.h"

class zypSceneObject;

class UndoLinkPointMoveAction : public UndoObjectAction
{
   typedef UndoObjectAction Parent;

public:
   UndoLinkPointMoveAction(LevelBuilderSceneEdit* sceneEdit, zypSceneObject* object, U32 id,
                           const Point2F& oldPosition);

   void undo() override { moveTo(mOldPosition); }
   void redo() override { moveTo(mNewPosition); }

   void setNewPosition(const Point2F& position) { mNewPosition = position; }
   U32 getLinkPointId() const { return mId; }

private:
   zypSceneObject* mObject;
   U32 mId;
   Point2F mOldPosition;
   Point2F mNewPosition;
   void moveTo(const Point2F& position);
};
