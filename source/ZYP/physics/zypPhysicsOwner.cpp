// The physics record's calls into its owning scene object.
#include "ZYP/physics/zypPhysicsOwner.h"

bool zypOwnerFlipX(const zypSceneObject*)
{
   return false;
}

bool zypOwnerFlipY(const zypSceneObject*)
{
   return false;
}

void zypOwnerCallback(zypSceneObject*, const char*)
{
}

void zypOwnerSafeDelete(zypSceneObject*)
{
}

void zypOwnerCustomCollisionResponse(zypSceneObject*, zypCollisionStatus& status)
{
   (void)status;
}

bool zypOwnerCustomCollisionDetection(zypSceneObject*, F32, zypCollisionStatus&)
{
   return false;
}
