#pragma once
// LevelBuilder3DShapeTool: the creation tool of 3D shape objects showing the
// chosen shape file.
#include "ZYP/levelBuilder/tools/LevelBuilderCreateTool.h"

class LevelBuilder3DShapeTool : public LevelBuilderCreateTool
{
   typedef LevelBuilderCreateTool Parent;

public:
   LevelBuilder3DShapeTool();

   zypSceneObject* constructObject() override;

   /// The text must name a plain file, else a warning and the old setting stays;
   /// it is stored as given.
   bool setShape(const char* fileName);
   StringTableEntry getShapeFile() const { return mShapeFile; }

   DECLARE_CONOBJECT(LevelBuilder3DShapeTool);

private:
   StringTableEntry mShapeFile;
};
