#pragma once
// LevelBuilderSceneObjectTool: the creation tool of plain scene objects, shown with their debug overlay.
#include "ZYP/levelBuilder/tools/LevelBuilderCreateTool.h"

class LevelBuilderSceneObjectTool : public LevelBuilderCreateTool
{
   typedef LevelBuilderCreateTool Parent;

public:
   LevelBuilderSceneObjectTool();

   zypSceneObject* constructObject() override;
   /// Visible, with the debug overlay (debug mask bit value 2) on.
   void showObject() override;

   DECLARE_CONOBJECT(LevelBuilderSceneObjectTool);
};
