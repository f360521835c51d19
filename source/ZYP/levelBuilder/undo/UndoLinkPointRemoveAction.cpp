/*
 * Swaps the directions of the add action: undo adds the point and redo removes it, with the
 * inherited id handling.
 */
#include "ZYP/levelBuilder/undo/UndoLinkPointRemoveAction.h"

UndoLinkPointRemoveAction::UndoLinkPointRemoveAction(LevelBuilderSceneEdit* sceneEdit, zypSceneObject* object,
                                                     U32 id, const Point2F& position)
   : Parent(sceneEdit, object, id, position, "Remove Link Point")
{
}

void UndoLinkPointRemoveAction::undo()
{
   addPoint();
}

void UndoLinkPointRemoveAction::redo()
{
   removePoint();
}
