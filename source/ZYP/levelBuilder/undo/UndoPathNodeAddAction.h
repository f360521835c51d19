#pragma once
// UndoPathNodeAddAction ("Add Path Node"): undo removes the added node, redo puts it back.
#include "ZYP/levelBuilder/undo/UndoPathNodeAction.h"

class UndoPathNodeAddAction : public UndoPathNodeAction
{
   typedef UndoPathNodeAction Parent;

public:
   UndoPathNodeAddAction(LevelBuilderSceneEdit* sceneEdit, zypPath* path, S32 index, const Point2F& position,
                         F32 weight, F32 rotation);

   /// Takes position, rotation and weight from the node at the index.
   void readNode();
   void undo() override;
   void redo() override;

   const Point2F& getPosition() const { return mPosition; }
   F32 getWeight() const { return mWeight; }
   F32 getRotation() const { return mRotation; }

protected:
   UndoPathNodeAddAction(const char* actionName, LevelBuilderSceneEdit* sceneEdit, zypPath* path, S32 index,
                         const Point2F& position, F32 weight, F32 rotation);
   Point2F mPosition;
   F32 mWeight;
   F32 mRotation;

   void insertNode();
   void removeNode();
};
