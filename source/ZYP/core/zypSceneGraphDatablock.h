#pragma once
// zypSceneGraphDatablock: configuration a scene graph applies when it is added
// (container geometry, sorting flags and physics stepping settings).
#include "ZYP/core/zypBaseDatablock.h"

class zypSceneGraphDatablock : public zypBaseDatablock
{
   typedef zypBaseDatablock Parent;

public:
   zypSceneGraphDatablock();

   F32 mContainerBinSize;
   S32 mContainerBinCount;
   bool mUseLayerSorting;
   bool mLastInFrontSorting;
   F32 mScenePhysicsLimitFPS;
   F32 mScenePhysicsTargetFPS;
   S32 mScenePhysicsMaxIterations;
   bool mScenePhysicsFPSActive;

   static void initPersistFields();
   DECLARE_CONOBJECT(zypSceneGraphDatablock);
};
