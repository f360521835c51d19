#pragma once
// LevelBuilderScrollerTool: the creation tool of scrollers over the chosen image
// map, sized by the map's first frame.
#include "ZYP/levelBuilder/tools/LevelBuilderCreateTool.h"

class LevelBuilderScrollerTool : public LevelBuilderCreateTool
{
   typedef LevelBuilderCreateTool Parent;

public:
   LevelBuilderScrollerTool();

   zypSceneObject* constructObject() override;
   /// Frame 0 of the image map; 128 by 128 for no scroller, no map or no frame.
   Point2I getPixelSize() override;

   /// The name must find an image map, else a warning and the old setting stays.
   bool setImageMap(const char* name);
   StringTableEntry getImageMapName() const { return mImageMap; }

   DECLARE_CONOBJECT(LevelBuilderScrollerTool);

private:
   StringTableEntry mImageMap;
};
