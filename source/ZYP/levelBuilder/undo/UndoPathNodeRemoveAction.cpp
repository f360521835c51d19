/*
 * Runs the add action's two halves the other way round; position, weight and rotation must be
 * those the node had before its removal.
 */
#include "ZYP/levelBuilder/undo/UndoPathNodeRemoveAction.h"

UndoPathNodeRemoveAction::UndoPathNodeRemoveAction(LevelBuilderSceneEdit* sceneEdit, zypPath* path, S32 index,
                                                   const Point2F& position, F32 weight, F32 rotation)
   : Parent("Remove Path Node", sceneEdit, path, index, position, weight, rotation)
{
}

void UndoPathNodeRemoveAction::undo()
{
   insertNode();
}

void UndoPathNodeRemoveAction::redo()
{
   removeNode();
}
