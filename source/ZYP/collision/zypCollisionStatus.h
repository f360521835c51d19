#pragma once
// zypCollisionStatus: the record of one collision between a source and a destination
// physics record. Detection fills it, the owner's collision processing turns it into
// callbacks, the response consumes it, and copies go into a contact history.
#include "platform/types.h"
#include "math/mathPoint.h"

class zypSceneObject;
class zypPhysics;

struct zypCollisionStatus
{
   bool handled = false;      ///< a response (or overlap separation) was applied
   bool collided = false;     ///< detection found a collision
   bool overlapped = false;   ///< the records overlapped at the start of the step
   bool srcSolve = false;     ///< the source takes part in the physical response
   bool dstSolve = false;     ///< the destination takes part in the physical response
   zypSceneObject* srcObject = nullptr;   ///< null for world-limit edges
   zypSceneObject* dstObject = nullptr;
   zypPhysics* srcPhysics = nullptr;
   zypPhysics* dstPhysics = nullptr;
   Point2F collisionNormal;   ///< unit, world, from the destination towards the source
   F32 timeFraction = 0.0f;   ///< collisionTime / fullElapsedTime
   F32 collisionTime = 0.0f;  ///< seconds from the step's start; negative for overlaps
   F32 fullElapsedTime = 0.0f;
   U32 contactCount = 0;      ///< 1 or 2 after a hit
   Point2F srcContacts[2];    ///< world points on the source
   Point2F dstContacts[2];    ///< world points on the destination

   /// Writes from's destination view into to: collided, the normal (not negated), the
   /// times and the contact count copied; objects, records and contact lists exchanged.
   /// to's handled, overlapped and solve flags are left as the caller set them.
   static void reverse(const zypCollisionStatus& from, zypCollisionStatus& to);
   /// Two contacts become their midpoints on each side, and the count 1.
   void mergeContacts();
};
