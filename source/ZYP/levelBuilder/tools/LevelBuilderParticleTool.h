#pragma once
// LevelBuilderParticleTool: the creation tool of particle effects, which load and
// start the chosen effect file when they are first shown.
#include "ZYP/levelBuilder/tools/LevelBuilderCreateTool.h"

class LevelBuilderParticleTool : public LevelBuilderCreateTool
{
   typedef LevelBuilderCreateTool Parent;

public:
   LevelBuilderParticleTool();

   zypSceneObject* constructObject() override;
   /// Visible; a particle effect loads the effect file and plays it, keeping the
   /// size and position it had.
   void showObject() override;

   /// The text must name a plain file, else a warning and the old setting stays;
   /// it is stored as given.
   bool setEffect(const char* fileName);
   StringTableEntry getEffectFile() const { return mEffectFile; }

   DECLARE_CONOBJECT(LevelBuilderParticleTool);

private:
   StringTableEntry mEffectFile;
};
