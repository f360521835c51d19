#pragma once
// The editor's scene window: a scene window whose mouse and key events go to a scene edit first.
#include "ZYP/view/zypSceneWindow.h"

class LevelBuilderBaseTool;
class LevelBuilderSceneEdit;

class LevelBuilderSceneWindow : public zypSceneWindow
{
   typedef zypSceneWindow Parent;

public:
   LevelBuilderSceneWindow() = default;

   /// Attaches the window to a scene edit (or none) and makes it the scene edit's last window.
   void setSceneEdit(LevelBuilderSceneEdit* sceneEdit);
   LevelBuilderSceneEdit* getSceneEdit() const { return mSceneEdit; }
   /// The tool that takes this window's events instead of the active tool, or null.
   LevelBuilderBaseTool* getToolOverride() const { return mToolOverride; }

protected:
   LevelBuilderSceneEdit* mSceneEdit = nullptr;
   LevelBuilderBaseTool* mToolOverride = nullptr;
};
