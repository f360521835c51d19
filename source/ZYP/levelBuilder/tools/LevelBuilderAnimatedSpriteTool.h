#pragma once
// LevelBuilderAnimatedSpriteTool: the creation tool of animated sprites playing
// the chosen animation, sized by the frame they show.
#include "ZYP/levelBuilder/tools/LevelBuilderCreateTool.h"

class LevelBuilderAnimatedSpriteTool : public LevelBuilderCreateTool
{
   typedef LevelBuilderCreateTool Parent;

public:
   LevelBuilderAnimatedSpriteTool();

   /// A sprite playing the animation; the animation's defaultConfig, when set,
   /// configures it.
   zypSceneObject* constructObject() override;
   /// The pixel size of the sprite's current frame; 128 by 128 without one.
   Point2I getPixelSize() override;

   /// The name must find an animation, else a warning and the old setting stays.
   bool setAnimation(const char* name);
   StringTableEntry getAnimationName() const { return mAnimation; }

   DECLARE_CONOBJECT(LevelBuilderAnimatedSpriteTool);

private:
   StringTableEntry mAnimation;
};
