// LevelBuilderSceneEdit: what it draws around the scene of an editor window.
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"

void LevelBuilderSceneEdit::onPreRender(LevelBuilderSceneWindow* window)
{
}

void LevelBuilderSceneEdit::onPostRender(LevelBuilderSceneWindow* window)
{
}
