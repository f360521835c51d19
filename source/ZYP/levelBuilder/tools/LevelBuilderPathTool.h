#pragma once
// LevelBuilderPathTool: the creation tool of paths, shown with their debug overlay.
#include "ZYP/levelBuilder/tools/LevelBuilderCreateTool.h"

class LevelBuilderPathTool : public LevelBuilderCreateTool
{
   typedef LevelBuilderCreateTool Parent;

public:
   LevelBuilderPathTool();

   zypSceneObject* constructObject() override;
   /// Visible, with the debug overlay (debug mask bit value 2) on.
   void showObject() override;
   /// 10 by 10.
   Point2F getDefaultSize(LevelBuilderSceneWindow* window) override;

   DECLARE_CONOBJECT(LevelBuilderPathTool);
};
