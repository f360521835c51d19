#pragma once
// Undo of removing a link point: undo adds it again with its id, redo removes it.
#include "ZYP/levelBuilder/undo/UndoLinkPointAddAction.h"

class UndoLinkPointRemoveAction : public UndoLinkPointAddAction
{
   typedef UndoLinkPointAddAction Parent;

public:
   UndoLinkPointRemoveAction(LevelBuilderSceneEdit* sceneEdit, zypSceneObject* object, U32 id,
                             const Point2F& position);

   void undo() override;
   void redo() override;
};
