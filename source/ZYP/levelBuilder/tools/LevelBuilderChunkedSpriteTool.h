#pragma once
// LevelBuilderChunkedSpriteTool: the creation tool of chunked sprites over the
// chosen chunked image, a tenth of its pixel size.
#include "ZYP/levelBuilder/tools/LevelBuilderCreateTool.h"

class LevelBuilderChunkedSpriteTool : public LevelBuilderCreateTool
{
   typedef LevelBuilderCreateTool Parent;

public:
   LevelBuilderChunkedSpriteTool();

   zypSceneObject* constructObject() override;
   void showObject() override;
   /// The chunked image's pixel size times 0.1; 10 by 10 for no chunked sprite or
   /// no chunked image.
   Point2F getDefaultSize(LevelBuilderSceneWindow* window) override;

   /// The name must find a chunked image datablock, else a warning and the old
   /// setting stays.
   bool setImageMap(const char* name);
   StringTableEntry getImageMapName() const { return mImageMap; }

   DECLARE_CONOBJECT(LevelBuilderChunkedSpriteTool);

private:
   StringTableEntry mImageMap;
};
