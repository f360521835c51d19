#pragma once
// LevelBuilderTriggerTool: the creation tool of triggers, shown with their debug overlay.
#include "ZYP/levelBuilder/tools/LevelBuilderCreateTool.h"

class LevelBuilderTriggerTool : public LevelBuilderCreateTool
{
   typedef LevelBuilderCreateTool Parent;

public:
   LevelBuilderTriggerTool();

   zypSceneObject* constructObject() override;
   /// Visible, with the debug overlay (debug mask bit value 2) on.
   void showObject() override;

   DECLARE_CONOBJECT(LevelBuilderTriggerTool);
};
