// The collision status record: the destination's view and merged contacts.
#include "ZYP/collision/zypCollisionStatus.h"

// The two arguments must be different records: the source fields of to are overwritten before
// those of from are read for the other side. Both contact slots are exchanged whatever the count.
void zypCollisionStatus::reverse(const zypCollisionStatus& from, zypCollisionStatus& to)
{
   to.collided = from.collided;
   to.srcObject = from.dstObject;
   to.dstObject = from.srcObject;
   to.srcPhysics = from.dstPhysics;
   to.dstPhysics = from.srcPhysics;
   to.collisionNormal = from.collisionNormal;
   to.timeFraction = from.timeFraction;
   to.collisionTime = from.collisionTime;
   to.fullElapsedTime = from.fullElapsedTime;
   to.contactCount = from.contactCount;
   for (U32 i = 0; i < 2; i++)
   {
      to.srcContacts[i] = from.dstContacts[i];
      to.dstContacts[i] = from.srcContacts[i];
   }
}

void zypCollisionStatus::mergeContacts()
{
   // Any count but 2 is left alone, so repeated calls are harmless. Contacts at (0, 0) and (4, 0)
   // become (2, 0).
   if (contactCount != 2)
      return;
   srcContacts[0] = (srcContacts[0] + srcContacts[1]) * 0.5f;
   dstContacts[0] = (dstContacts[0] + dstContacts[1]) * 0.5f;
   contactCount = 1;
}
