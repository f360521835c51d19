/*
 * Reuses the attach action with its directions swapped; the settings are handed in because a
 * detached object has no record to read them from.
 */
#include "ZYP/levelBuilder/undo/UndoPathDetachAction.h"

UndoPathDetachAction::UndoPathDetachAction(LevelBuilderSceneEdit* sceneEdit, zypSceneObject* object, zypPath* path,
                                           const Point2F& position, const LevelBuilderPathSettings& settings)
   : Parent(sceneEdit, object, path, position, settings, "Detach From Path")
{
}

void UndoPathDetachAction::undo()
{
   attachObject();
}

void UndoPathDetachAction::redo()
{
   detachObject();
}
