// Collision response: overlap separation, the advance to contact, the response modes
// and the debug contact history.
#include "ZYP/collision/zypCollisionLocal.h"
#include "ZYP/physics/zypPhysicsOwner.h"
#include "console/console.h"
#include "platform/profiler.h"

using namespace zypCollision;

namespace {

/// Components below the epsilon in size become 0.
Point2F dropSmall(const Point2F& v)
{
   return Point2F(std::fabs(v.x) < zypEpsilon ? 0.0f : v.x, std::fabs(v.y) < zypEpsilon ? 0.0f : v.y);
}

/// Runs one response mode for the sides flagged.
void resolveMode(S32 mode, zypCollisionStatus& status, bool srcSolve, bool dstSolve, U32 contact)
{
   switch (mode)
   {
   case COLLISION_RESPONSE_RIGID:
      zypPhysics::resolveRigid(status, srcSolve, dstSolve, contact);
      break;
   case COLLISION_RESPONSE_BOUNCE:
      zypPhysics::resolveBounce(status, srcSolve, dstSolve);
      break;
   case COLLISION_RESPONSE_CLAMP:
      zypPhysics::resolveClamp(status, srcSolve, dstSolve);
      break;
   case COLLISION_RESPONSE_STICKY:
      zypPhysics::resolveSticky(status, srcSolve, dstSolve);
      break;
   case COLLISION_RESPONSE_KILL:
      // One deletion per collision, whatever the contact count.
      status.mergeContacts();
      status.handled = true;
      if (srcSolve)
         zypOwnerSafeDelete(status.srcObject);
      if (dstSolve)
         zypOwnerSafeDelete(status.dstObject);
      break;
   case COLLISION_RESPONSE_CUSTOM:
      zypPhysics::resolveCustom(status, srcSolve, dstSolve);
      break;
   default:
      break;   // no response (the world-limit edges)
   }
}

}  // namespace

void zypPhysics::resolveCollision(zypSceneObject*, zypCollisionStatus& status)
{
   if (!status.collided)
      return;
   // Positions are settled before velocities change, since the advance needs the velocity the
   // source arrived with. The history comes last and stores the contacts as the response left
   // them, possibly merged.
   if (status.overlapped)
      resolveOverlap(status);
   else
      advanceToContact(status);
   resolveForwardCollision(status);
   if (status.srcPhysics->getRecordContactHistory())
      status.srcPhysics->updateContactHistory(status);
}

void zypPhysics::resolveOverlap(zypCollisionStatus& status)
{
   PROFILE_SCOPE(ZYP_zypPhysics_resolveOverlap);
   // Two contacts of one face would move the records twice.
   status.mergeContacts();
   zypPhysics& src = *status.srcPhysics;
   zypPhysics& dst = *status.dstPhysics;
   for (U32 i = 0; i < status.contactCount; i++)
   {
      // Runs from the source's contact to the destination's, slightly over the full depth. With
      // contacts at (5, 0) and (3, 0) it is (-2.0002, 0): the source moves by that, the
      // destination by its opposite, each by the whole amount if both may move.
      const Point2F delta = (status.dstContacts[i] - status.srcContacts[i]) * 1.0001f;
      if (delta.lenSquared() < zypEpsilon)
         continue;
      if (status.srcSolve && !src.getImmovable())
         src.setPosition(src.getPosition() + delta);
      if (status.dstSolve && !dst.getImmovable())
         dst.setPosition(dst.getPosition() - delta);
   }
   status.handled = true;
}

void zypPhysics::advanceToContact(zypCollisionStatus& status)
{
   zypPhysics& src = *status.srcPhysics;
   // Only the source is moved here. An overlap is left out because its collision time is negative
   // and would send the source backwards.
   if (status.overlapped || src.getImmovable())
      return;
   const Point2F& velocity = src.getLinearVelocity();
   Point2F move = dropSmall(velocity * status.collisionTime);
   if (move.lenSquared() < zypEpsilon)
      return;
   // Stop just short of the contact.
   const Point2F back = dropSmall(normalised(velocity) * zypEpsilon);
   if (back.lenSquared() < move.lenSquared())
      move = move - back;
   src.setPosition(src.getPosition() + move);
}

void zypPhysics::resolveForwardCollision(zypCollisionStatus& status)
{
   PROFILE_SCOPE(ZYP_zypPhysics_resolveForwardCollision);
   // Overlaps arrive with a negative time; the responses and the history see 0 instead.
   if (status.collisionTime < 0.0f)
      status.collisionTime = 0.0f;
   if (!status.srcSolve && !status.dstSolve)
      return;
   // Equal modes, or a single solving side, need one call that carries both flags. Otherwise each
   // side runs its own mode, source first, so the destination's pass reads the source's velocity
   // after its change.
   const S32 srcMode = status.srcPhysics->getCollisionResponse();
   const S32 dstMode = status.dstPhysics->getCollisionResponse();
   // The routines may merge the contacts: the count is read again on every pass.
   if (srcMode == dstMode || !status.srcSolve || !status.dstSolve)
   {
      const S32 mode = status.srcSolve ? srcMode : dstMode;
      for (U32 i = 0; i < status.contactCount; i++)
         resolveMode(mode, status, status.srcSolve, status.dstSolve, i);
      return;
   }
   for (U32 i = 0; i < status.contactCount; i++)
   {
      resolveMode(srcMode, status, true, false, i);
      if (i < status.contactCount)
         resolveMode(dstMode, status, false, true, i);
   }
}

// Applies one impulse P at the contact: the approach speed along n divided by the resistance K,
// scaled by restitution, plus friction along the slide. With unit masses, no lever arm,
// restitution 1 and no friction, a source at velocity (10, 0) hitting a resting destination gives
// jn -10, K 2, j -5 and P (10, 0), so the source stops and the destination leaves at (10, 0).
void zypPhysics::resolveRigid(zypCollisionStatus& status, bool srcSolve, bool dstSolve, U32 contact)
{
   status.handled = true;
   status.mergeContacts();
   if (contact >= status.contactCount)
      contact = 0;
   zypPhysics& A = *status.srcPhysics;
   zypPhysics& B = *status.dstPhysics;
   // Points from the source to the destination, so a positive jn below means they are drawing
   // apart.
   const Point2F n(-status.collisionNormal.x, -status.collisionNormal.y);
   const Point2F rA = status.srcContacts[contact] - A.getPosition();
   const Point2F rB = status.dstContacts[contact] - B.getPosition();
   const F32 toRadians = zypPi / 180.0f;
   // Stored rates are in degrees with the sign opposite to w; toDegrees below is negative to turn
   // both back.
   const F32 wA = -A.getAngularVelocity() * toRadians;
   const F32 wB = -B.getAngularVelocity() * toRadians;
   const Point2F vA = A.getLinearVelocity();
   const Point2F vB = B.getLinearVelocity();
   const Point2F vcA(vA.x + wA * rA.y, vA.y - wA * rA.x);
   const Point2F vcB(vB.x + wB * rB.y, vB.y - wB * rB.x);
   const Point2F vr = vcB - vcA;
   const F32 jn = dot(n, vr);
   if (jn > 0.0f)
      return;   // separating already
   // Direction of sliding; a zero vector when nothing slides, which drops the friction term.
   const Point2F tangent = normalised(vr - n * jn);
   const F32 crossA = cross(rA, n);
   const F32 crossB = cross(rB, n);
   // Inverse masses, plus the spin an impulse along n would cause where the contact lies off the
   // line through a centre.
   const F32 K = A.getInverseMass() + B.getInverseMass() + A.getInverseInertialMoment() * crossA * crossA +
                 B.getInverseInertialMoment() * crossB * crossB;
   // Masses that cancel (negative ones are allowed) give no impulse.
   if (K == 0.0f)
      return;
   const F32 j = jn / K;
   // Restitution and friction come from the source alone. With a positive K, j is not positive
   // here, so the friction part runs against the slide.
   const Point2F P = n * (-(1.0f + A.getRestitution()) * j) + tangent * (A.getFriction() * j);
   const F32 toDegrees = 180.0f * (-1.0f / zypPi);
   if (srcSolve && !A.getImmovable())
   {
      A.setLinearVelocity(vA - P * A.getInverseMass());
      A.setAngularVelocity((wA + cross(rA, P) * A.getInverseInertialMoment()) * toDegrees);
   }
   if (dstSolve && !B.getImmovable())
   {
      B.setLinearVelocity(vB + P * B.getInverseMass());
      B.setAngularVelocity((wB - cross(rB, P) * B.getInverseInertialMoment()) * toDegrees);
   }
}

void zypPhysics::resolveBounce(zypCollisionStatus& status, bool srcSolve, bool dstSolve)
{
   status.handled = true;
   // One reflection per collision: two would cancel.
   status.mergeContacts();
   const Point2F n = normalised(status.collisionNormal);
   zypPhysics* sides[2] = {srcSolve ? status.srcPhysics : nullptr, dstSolve ? status.dstPhysics : nullptr};
   for (zypPhysics* side : sides)
   {
      if (!side)
         continue;
      const Point2F v = side->getLinearVelocity();
      const F32 d = dot(v, n);
      // Mirrors the velocity about the contact plane, then scales all of it, tangential part
      // included, by the side's own restitution: (3, -4) on normal (0, 1) gives d -4, then (3, 4),
      // and (1.5, 2) at restitution 0.5. A velocity along the surface is left unscaled.
      if (std::fabs(d) >= zypEpsilon)
         side->setLinearVelocity((v - n * (2.0f * d)) * side->getRestitution());
   }
}

void zypPhysics::resolveClamp(zypCollisionStatus& status, bool srcSolve, bool dstSolve)
{
   status.handled = true;
   const Point2F n = normalised(status.collisionNormal);
   if (srcSolve)
   {
      zypPhysics& A = *status.srcPhysics;
      const Point2F v = A.getLinearVelocity();
      const F32 d = dot(v, n);
      // The normal points at the source, so a negative d is motion into the destination, and that
      // part alone is removed: (3, -4) on normal (0, 1) becomes (3, 0). A second contact's pass
      // then finds nothing left to remove.
      if (d < 0.0f)
         A.setLinearVelocity(v - n * d);
   }
   if (dstSolve)
   {
      zypPhysics& B = *status.dstPhysics;
      const Point2F v = B.getLinearVelocity();
      const F32 d = dot(v, n);
      if (std::fabs(d) >= zypEpsilon)
         B.setLinearVelocity(v - n * d);
   }
}

void zypPhysics::resolveSticky(zypCollisionStatus& status, bool srcSolve, bool dstSolve)
{
   status.handled = true;
   if (srcSolve)
   {
      status.srcPhysics->stopMotion();
      status.srcPhysics->clearPendingForces();
   }
   if (dstSolve)
   {
      status.dstPhysics->stopMotion();
      status.dstPhysics->clearPendingForces();
   }
}

void zypPhysics::resolveCustom(zypCollisionStatus& status, bool srcSolve, bool dstSolve)
{
   status.handled = true;
   // One call per collision.
   status.mergeContacts();
   // Both objects are handed the same status, seen from the source; it is not reversed for the
   // destination.
   if (srcSolve)
      zypOwnerCustomCollisionResponse(status.srcObject, status);
   if (dstSolve)
      zypOwnerCustomCollisionResponse(status.dstObject, status);
}

void zypPhysics::updateContactHistory(const zypCollisionStatus& status)
{
   S32 maximum = Con::getIntVariable("$pref::ZYP::contactHistoryMax", 16);
   const F32 change = Con::getFloatVariable("$pref::ZYP::contactHistoryChange", 0.5f);
   // At 0 the size test below would erase from an empty history, and a negative value would turn
   // into a huge unsigned limit.
   if (maximum < 1)
      maximum = 1;
   const Point2F& contact = status.srcContacts[0];
   // A contact close to a kept one in both x and y is not stored again: with a change of 0.5 and
   // (10, 10) kept, (10.4, 9.7) is dropped and (10.6, 10) added.
   for (U32 i = mContactHistory.size(); i-- > 0;)
   {
      const Point2F& kept = mContactHistory[i].srcContacts[0];
      if (std::fabs(kept.x - contact.x) <= change && std::fabs(kept.y - contact.y) <= change)
         return;
   }
   if (mContactHistory.size() >= U32(maximum))
      mContactHistory.erase(0);
   mContactHistory.push_back(status);
}
