/*
 * Sets the defaults of a scene graph's configuration and exposes them under script names, so a
 * datablock declared in script needs to name just the fields it wants to change.
 */
#include "ZYP/core/zypSceneGraphDatablock.h"
#include "ZYP/core/zypContainer.h"

IMPLEMENT_CONOBJECT(zypSceneGraphDatablock);

// The defaults leave fixed-rate stepping off. The stepping numbers matter once it is on: a target
// of 80 means steps of 12.5 ms, and 3 iterations cap one update at 37.5 ms.
zypSceneGraphDatablock::zypSceneGraphDatablock()
   : mContainerBinSize(zypSceneContainer::DefaultBinSize), mContainerBinCount(S32(zypSceneContainer::DefaultBinCount)),
     mUseLayerSorting(true), mLastInFrontSorting(true), mScenePhysicsLimitFPS(0.5f), mScenePhysicsTargetFPS(80.0f),
     mScenePhysicsMaxIterations(3), mScenePhysicsFPSActive(false)
{
}

void zypSceneGraphDatablock::initPersistFields()
{
   // The inherited fields are registered first. Each type below must match its member, as the
   // console writes through the raw offset.
   Parent::initPersistFields();
   addField("containerBinSize", TypeF32, FIELD_OFFSET(zypSceneGraphDatablock, mContainerBinSize));
   addField("containerBinCount", TypeS32, FIELD_OFFSET(zypSceneGraphDatablock, mContainerBinCount));
   addField("useLayerSorting", TypeBool, FIELD_OFFSET(zypSceneGraphDatablock, mUseLayerSorting));
   addField("lastInFrontSorting", TypeBool, FIELD_OFFSET(zypSceneGraphDatablock, mLastInFrontSorting));
   addField("scenePhysicsLimitFPS", TypeF32, FIELD_OFFSET(zypSceneGraphDatablock, mScenePhysicsLimitFPS));
   addField("scenePhysicsTargetFPS", TypeF32, FIELD_OFFSET(zypSceneGraphDatablock, mScenePhysicsTargetFPS));
   addField("scenePhysicsMaxIterations", TypeS32, FIELD_OFFSET(zypSceneGraphDatablock, mScenePhysicsMaxIterations));
   addField("scenePhysicsFPSActive", TypeBool, FIELD_OFFSET(zypSceneGraphDatablock, mScenePhysicsFPSActive));
}
