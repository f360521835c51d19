// zypPhysics::calculateCollision: chooses the pairing tests by the detection modes.
#include "ZYP/collision/zypCollisionLocal.h"
#include "ZYP/physics/zypPhysicsOwner.h"
#include "console/console.h"

using namespace zypCollision;

// Decides whether two bodies meet by running the shape tests their detection modes call for, after
// refusing a bad time or an unusable record with a warning. The tests share one status, so in a
// chain that succeeds the last test supplies the contacts and times. The return value is the
// verdict: a later test can miss after an earlier one has already filled the status.
bool zypPhysics::calculateCollision(zypCollisionStatus& status, F32 elapsed)
{
   // Cleared before the first return, so that a refused call leaves neither flag set from earlier
   // use.
   status.handled = false;
   status.collided = false;
   if (!(elapsed >= 0.0f))   // NaN too
   {
      Con::warnf("zypPhysics::calculateCollision() - Cannot process negative elapsed time! (%f)", double(elapsed));
      return false;
   }
   const zypPhysics* src = status.srcPhysics;
   const zypPhysics* dst = status.dstPhysics;
   if (!src || !dst || !src->isInitialised() || !dst->isInitialised())
   {
      Con::warnf("zypPhysics::calculateCollision() - Cannot proceed without initialisation!");
      return false;
   }
   const S32 srcMode = src->getCollisionDetection();
   const S32 dstMode = dst->getCollisionDetection();
   // A custom source takes over whatever the destination's mode is, while a custom destination
   // alone gives no collision.
   if (srcMode == COLLISION_DETECTION_CUSTOM)
      return zypOwnerCustomCollisionDetection(src->getOwnerObject(), elapsed, status);
   if (dstMode == COLLISION_DETECTION_CUSTOM)
      return false;
   // A && B runs B only when A hits; the earlier tests act as cheap filters.
   switch (srcMode)
   {
   case COLLISION_DETECTION_FULL:
      switch (dstMode)
      {
      case COLLISION_DETECTION_FULL:
         // A FULL record takes part with both its circle and its polygon, so all four pairings
         // must hit, and the polygon pair comes last to settle the result.
         return checkCircleCircle(status, elapsed) && checkCirclePoly(status, elapsed) &&
                checkPolyCircle(status, elapsed) && checkPolyPoly(status, elapsed);
      case COLLISION_DETECTION_CIRCLE:
         return checkCircleCircle(status, elapsed) && checkPolyCircle(status, elapsed);
      case COLLISION_DETECTION_POLYGON:
         return checkCirclePoly(status, elapsed) && checkPolyPoly(status, elapsed);
      }
      break;
   case COLLISION_DETECTION_CIRCLE:
      switch (dstMode)
      {
      case COLLISION_DETECTION_FULL:
         return checkCircleCircle(status, elapsed) && checkCirclePoly(status, elapsed);
      case COLLISION_DETECTION_CIRCLE:
         return checkCircleCircle(status, elapsed);
      case COLLISION_DETECTION_POLYGON:
         return checkCirclePoly(status, elapsed);
      }
      break;
   case COLLISION_DETECTION_POLYGON:
      switch (dstMode)
      {
      case COLLISION_DETECTION_FULL:
         return checkPolyCircle(status, elapsed) && checkPolyPoly(status, elapsed);
      case COLLISION_DETECTION_CIRCLE:
         return checkPolyCircle(status, elapsed);
      case COLLISION_DETECTION_POLYGON:
         return checkPolyPoly(status, elapsed);
      }
      break;
   }
   return false;
}
