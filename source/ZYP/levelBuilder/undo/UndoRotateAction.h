#pragma once
// Undo of rotating objects: each object's old and new rotation.
#include "ZYP/levelBuilder/undo/UndoSceneEditAction.h"

class zypSceneObject;

class UndoRotateAction : public UndoSceneEditAction
{
   typedef UndoSceneEditAction Parent;

public:
   explicit UndoRotateAction(LevelBuilderSceneEdit* sceneEdit);

   /// Records the object's current rotation as its old one.
   void addObject(zypSceneObject* object);
   /// Records every recorded object's current rotation as its new one.
   void recordNewValues();

   void undo() override;
   void redo() override;

private:
   struct Rotations
   {
      F32 oldRotation;
      F32 newRotation;
   };
   Vector<Rotations> mRotations;
   void apply(bool useOld);
};
