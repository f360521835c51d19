#pragma once
// Undo of adding a link point: undo removes the point, redo adds it again with its id.
#include "ZYP/levelBuilder/undo/UndoObjectAction.h"
#include "math/mathPoint.h"

class zypSceneObject;

class UndoLinkPointAddAction : public UndoObjectAction
{
   typedef UndoObjectAction Parent;

public:
   UndoLinkPointAddAction(LevelBuilderSceneEdit* sceneEdit, zypSceneObject* object, U32 id, const Point2F& position,
                          const char* actionName = "Add Link Point");

   void undo() override { removePoint(); }
   void redo() override { addPoint(); }

   void set(U32 id, const Point2F& position);
   U32 getLinkPointId() const { return mId; }
   const Point2F& getPosition() const { return mPosition; }

protected:
   zypSceneObject* mObject;
   U32 mId;
   Point2F mPosition;

   /// Adds a point at the position and gives a new point the recorded id while no
   /// other point has it; otherwise the id the point has is recorded instead.
   void addPoint();
   void removePoint();
   void report();
};
