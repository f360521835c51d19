// The scene edit's drawing around an editor window's scene (LevelBuilderEditRender).
#include "ZYP/levelBuilder/LevelBuilderEditRender.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"
#include "ZYP/levelBuilder/controls/LevelBuilderSceneWindow.h"

namespace {

// Gathers the scene edit's drawing state into one value, so the renderer needs only the window and
// these settings.
LevelBuilderEditRender::Settings settingsOf(LevelBuilderSceneEdit* sceneEdit, LevelBuilderSceneWindow* window)
{
   LevelBuilderEditRender::Settings settings;
   settings.fillColor = sceneEdit->getFillColor();
   settings.gridColor = sceneEdit->getGridColor();
   settings.gridSize.set(sceneEdit->getGridSnapX(), sceneEdit->getGridSnapY());
   settings.gridVisible = sceneEdit->getGridVisibility();
   settings.cameraVisible = sceneEdit->getCameraVisibility();
   settings.guidesVisible = sceneEdit->getGuidesVisibility();
   // The window's own override wins over the scene edit's active tool; with neither, the tool is
   // null.
   settings.tool = window->getToolOverride() ? window->getToolOverride() : sceneEdit->getActiveTool();
   return settings;
}

}  // namespace

void LevelBuilderSceneEdit::onPreRender(LevelBuilderSceneWindow* window)
{
   if (window)
      LevelBuilderEditRender::preRender(window, settingsOf(this, window));
}

// The settings are built afresh rather than kept from onPreRender, because callbacks during the
// scene's render may change the tool or the flags.
void LevelBuilderSceneEdit::onPostRender(LevelBuilderSceneWindow* window)
{
   if (window)
      LevelBuilderEditRender::postRender(window, settingsOf(this, window));
}
