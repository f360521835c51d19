#pragma once
// Undo of scaling objects: each object's old and new size, position and flips.
#include "ZYP/levelBuilder/undo/UndoSceneEditAction.h"
#include "math/mathPoint.h"

class zypSceneObject;

class UndoScaleAction : public UndoSceneEditAction
{
   typedef UndoSceneEditAction Parent;

public:
   explicit UndoScaleAction(LevelBuilderSceneEdit* sceneEdit);

   /// Records the object's current size, position and flips as its old ones.
   void addObject(zypSceneObject* object);
   /// Records every recorded object's current values as its new ones.
   void recordNewValues();

   void undo() override;
   void redo() override;

private:
   struct Values
   {
      Point2F size;
      Point2F position;
      bool flipX;
      bool flipY;
   };
   /// Old and new values of one object.
   struct Entry
   {
      Values oldValues;
      Values newValues;
   };
   Vector<Entry> mEntries;
   static Values read(const zypSceneObject* object);
   void apply(bool useOld);
};
