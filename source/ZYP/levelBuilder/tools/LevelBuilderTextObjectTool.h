#pragma once
// LevelBuilderTextObjectTool: the creation tool of text objects; while one is
// pulled out its text keeps its scale.
#include "ZYP/levelBuilder/tools/LevelBuilderCreateTool.h"

class LevelBuilderTextObjectTool : public LevelBuilderCreateTool
{
   typedef LevelBuilderCreateTool Parent;

public:
   LevelBuilderTextObjectTool();

   /// A text object whose size changes do not scale its text.
   zypSceneObject* constructObject() override;
   void showObject() override;
   /// 1 by the text object's line height.
   Point2F getDefaultSize(LevelBuilderSceneWindow* window) override;
   /// Size changes scale the text again, then the create tool's callback.
   void onObjectCreated() override;

   DECLARE_CONOBJECT(LevelBuilderTextObjectTool);
};
