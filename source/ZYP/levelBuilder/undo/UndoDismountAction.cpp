/*
 * Swaps the directions of the mount action: undo mounts and redo dismounts, through the inherited
 * helpers, which also put the object at the given position.
 */
#include "ZYP/levelBuilder/undo/UndoDismountAction.h"

UndoDismountAction::UndoDismountAction(LevelBuilderSceneEdit* sceneEdit, zypSceneObject* object,
                                       zypSceneObject* parent, const Point2F& position,
                                       const LevelBuilderMountSettings& settings)
   : Parent(sceneEdit, object, parent, position, settings, "Dismount Object")
{
}

void UndoDismountAction::undo()
{
   mountObject();
}

void UndoDismountAction::redo()
{
   dismountObject();
}
