// The physics record's calls into its owning scene object.
#include "ZYP/physics/zypPhysicsOwner.h"
#include "ZYP/core/zypSceneObject.h"
#include "console/consoleExecute.h"

// Plain functions that test the owner pointer and then forward to the scene object, so a caller
// needs only its forward declaration and no null test of its own.
bool zypOwnerFlipX(const zypSceneObject* owner)
{
   return owner && owner->getFlipX();
}

bool zypOwnerFlipY(const zypSceneObject* owner)
{
   return owner && owner->getFlipY();
}

void zypOwnerCallback(zypSceneObject* owner, const char* method)
{
   if (owner)
      Con::executef(owner, 1, method);
}

void zypOwnerSafeDelete(zypSceneObject* owner)
{
   if (owner)
      owner->safeDelete();
}

void zypOwnerCustomCollisionResponse(zypSceneObject* owner, zypCollisionStatus& status)
{
   if (owner)
      owner->customCollisionResponse(status);
}

bool zypOwnerCustomCollisionDetection(zypSceneObject* owner, F32 elapsed, zypCollisionStatus& status)
{
   // A null owner short-circuits to false, and status is then left untouched.
   return owner && owner->customCollisionDetection(elapsed, status);
}
