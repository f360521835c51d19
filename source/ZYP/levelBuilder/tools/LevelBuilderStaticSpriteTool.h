#pragma once
// LevelBuilderStaticSpriteTool: the creation tool of static sprites showing one
// frame of the chosen image map, sized by that frame's pixels.
#include "ZYP/levelBuilder/tools/LevelBuilderCreateTool.h"

class LevelBuilderStaticSpriteTool : public LevelBuilderCreateTool
{
   typedef LevelBuilderCreateTool Parent;

public:
   LevelBuilderStaticSpriteTool();

   /// A sprite of the image map and frame; the map's defaultConfig, when set, configures it.
   zypSceneObject* constructObject() override;
   /// The frame's pixel size (a frame past the map's last uses the last); 128 by 128
   /// without a map.
   Point2I getPixelSize() override;

   /// The name must find an image map, else a warning and the old setting stays.
   /// A negative frame counts as 0.
   bool setImageMap(const char* name, S32 frame);
   StringTableEntry getImageMapName() const { return mImageMap; }
   S32 getFrame() const { return mFrame; }

   DECLARE_CONOBJECT(LevelBuilderStaticSpriteTool);

private:
   StringTableEntry mImageMap;
   S32 mFrame = 0;
};
