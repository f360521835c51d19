// The scene object's part of a scene step: forces, movement in sub-steps bounded
// by collisions, collision processing and casts, world limits and lifetime.
//
// Script callbacks run inside these operations. Deletions requested while a scene
// steps are deferred (zypSceneStep.cpp), and candidates are kept as ids and looked
// up again before use, so a callback may delete objects, cast or clear the scene.
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypDebugStats.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObjectMount.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/numberText.h"
#include "platform/profiler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const F32 TickEpsilon = 0.0001f;

bool isZero(F32 value)
{
   return std::fabs(value) < TickEpsilon;
}

/// Responses to collisions where the caster stands, in one sub-step, before it
/// gives up the rest of the step.
const U32 StandingResponses = 4;

/// Whether the caster moves into what it touches or overlaps (the normal points
/// from the other to the caster).
bool movesInto(const zypCollisionStatus& status)
{
   const Point2F closing = status.srcPhysics->getLinearVelocity() - status.dstPhysics->getLinearVelocity();
   return closing.x * status.collisionNormal.x + closing.y * status.collisionNormal.y < -TickEpsilon;
}

/// Dual collision callbacks are on when the preference is empty, "true" (any
/// case) or a non-zero number.
bool dualCollisionCallbacks()
{
   const char* value = Con::getVariable("$pref::ZYP::dualCollisionCallbacks");
   if (!value || !value[0])
      return true;
   if (strcasecmp(value, "true") == 0)
      return true;
   return std::atof(value) != 0.0;
}

/// The candidates, kept as ids (with their pointers) before any script may run.
/// Small lists stay on the stack. A candidate is found again by its id only
/// once an object was registered or unregistered since the list was taken:
/// until then every pointer still addresses the object it was taken from.
class CandidateIds
{
public:
   explicit CandidateIds(const Vector<zypSceneObject*>& objects) : mGeneration(Sim::getRegistryGeneration())
   {
      mCount = objects.size();
      if (mCount > InlineCount)
         mHeap.resize(mCount);
      Entry* entries = data();
      for (U32 i = 0; i < mCount; i++)
         entries[i] = Entry{objects[i], objects[i]->getId()};
   }
   U32 size() const { return mCount; }
   /// The candidate i when it still exists and is in the graph.
   zypSceneObject* resolve(U32 i, const zypSceneGraph* graph) const
   {
      const Entry& entry = mCount > InlineCount ? mHeap[i] : mInline[i];
      zypSceneObject* object = entry.object;
      if (Sim::getRegistryGeneration() != mGeneration)
         object = dynamic_cast<zypSceneObject*>(Sim::findObject(entry.id));
      if (!object || object->isRemoved() || object->getSceneGraph() != graph)
         return nullptr;
      return object;
   }

private:
   struct Entry
   {
      zypSceneObject* object;
      SimObjectId id;
   };
   static const U32 InlineCount = 32;
   Entry* data() { return mCount > InlineCount ? mHeap.data() : mInline; }
   U64 mGeneration;
   U32 mCount;
   Entry mInline[InlineCount];
   std::vector<Entry> mHeap;
};

}  // namespace

bool zypSceneObject::getIsRigidlyMounted() const
{
   return mpMountParent && isZero(mMountForce);
}

// ---- The passes ----------------------------------------------------------------------

void zypSceneObject::preIntegrate(F32, F32 elapsed, zypDebugStats&)
{
   if (getIsRigidlyMounted())
   {
      mPhysics.clearPendingForces();
      return;
   }
   zypSceneGraph* graph = getSceneGraph();
   const bool sceneForce = graph && graph->getConstantForceActive();
   if ((mPhysics.getConstantForceActive() || sceneForce) && !mPhysics.getImmovable() && !mPhysics.getPhysicsSuppress())
   {
      const F32 mass = mPhysics.getMass();
      Point2F force(0.0f, 0.0f);
      if (sceneForce)
         force = force + (graph->getConstantForceGravitic() ? graph->getConstantForce() * mass : graph->getConstantForce());
      if (mPhysics.getConstantForceActive())
         force = force + (mPhysics.getConstantForceGravitic() ? mPhysics.getConstantForce() * mass
                                                              : mPhysics.getConstantForce());
      mPhysics.addPendingForce(force);
   }
   mPhysics.updateNetVelocity(elapsed);
}

void zypSceneObject::integrateObject(F32, F32 elapsed, zypDebugStats& stats)
{
   zypSceneGraph* graph = getSceneGraph();
   const bool edited = graph && graph->getIsEditing();
   if (mTickedOnce && !edited)
      updateLocalPhysics(elapsed, stats);
   if (mAutoMountRotationActive)
      mMountRotation = std::fmod(mAutoMountRotation * elapsed + mMountRotation, 360.0f);
   if (mpMountParent)
      zypSceneObjectMount::updateMount(this, elapsed);
   if (mWorldLimitMode != WORLD_LIMIT_OFF && !edited)
      updateWorldLimit(elapsed);
   mTickedOnce = true;
   if (mLifetimeActive && !edited)
      updateLifetime(elapsed);
   if (mGuiAttached && mpAttachedCtrl && mpAttachedWindow)
      updateAttachedGui();
   updateSpatialConfig(true);
}

void zypSceneObject::updateLocalPhysics(F32 elapsed, zypDebugStats& stats)
{
   PROFILE_SCOPE(ZYP_zypSceneObject_updateLocalPhysics);
   updateSpatialConfig(false);
   if (!mCollisionActiveSend || mCollisionSuppress)
   {
      mPhysics.updateGrossVelocity(elapsed);
      mPhysics.updateSpatials(elapsed);
      updateSpatialConfig(false);
      return;
   }
   F32 remaining = elapsed;
   U32 passes = mPhysics.getCollisionMaxIterations();
   zypCollisionStatus status;
   // After a collision answered where the object stands (an overlap or a touch),
   // the rest of the step is cast again, for what lies ahead and what the object
   // still stands against and moves into: moving it unchecked would carry it into
   // a neighbour, or through whatever lies ahead when the step is long.
   bool aheadOnly = false;
   U32 standingLeft = StandingResponses;
   for (;;)
   {
      if (aheadOnly)
         castCollisions(remaining, status, stats, true);
      else
         checkCollisionSend(remaining, status, stats);
      const bool standing = isZero(status.collisionTime) || status.collisionTime < 0.0f;
      if (status.handled && !mPhysics.getImmovable() && standing)
      {
         // The response may have moved the object: the cast starts where it is now.
         updateSpatialConfig(false);
         aheadOnly = true;
         if (standingLeft-- > 0)
            continue;
         // Still pressed after every response: it keeps its place for the rest of the step.
         mPhysics.updateGrossVelocity(remaining);
         return;
      }
      // A time at or below zero ends the loop too, so a response that leaves a
      // negative time cannot cast forever.
      if (!status.handled || mPhysics.getImmovable() || standing)
      {
         mPhysics.updateGrossVelocity(remaining);
         mPhysics.updateSpatials(remaining);
         updateSpatialConfig(false);
         return;
      }
      aheadOnly = false;
      remaining -= status.collisionTime;
      mPhysics.updateGrossVelocity(status.collisionTime);
      mPhysics.updateSpatials(status.collisionTime);
      updateSpatialConfig(false);
      if (passes != 0 && --passes == 0)
         return;
      if (remaining <= 0.0f)
         return;
   }
}

// ---- Collisions ----------------------------------------------------------------------------

namespace {

/// Scratch lists shared by all casters, one pair per nesting depth (a callback
/// run during a gather may cast again), reused so that steps do not allocate.
struct GatherScratch
{
   typeSceneObjectVector candidates;
   Vector<zypCollisionStatus> hits;
};

/// The collisions of a caster over elapsed into a scratch list. With stats,
/// triggers are processed at once and counted; skipDeleted leaves out candidates
/// whose delete was requested. aheadOnly keeps contacts later than now, and those
/// of now that the caster moves into, and leaves triggers out (the step's first
/// cast processed them).
struct CollisionGather
{
   CollisionGather()
   {
      if (sPool.size() <= sDepth)
         sPool.resize(sDepth + 1);
      mDepth = sDepth++;
      scratch().candidates.clear();
      scratch().hits.clear();
   }
   ~CollisionGather() { sDepth--; }

   GatherScratch& scratch() { return sPool[mDepth]; }
   Vector<zypCollisionStatus>& hits() { return scratch().hits; }

   bool gather(zypSceneObject* caster, F32 elapsed, zypDebugStats* stats, bool skipDeleted, bool aheadOnly = false)
   {
      zypSceneGraph* graph = caster->getSceneGraph();
      if (!graph)
         return false;
      RectF area;
      typeSceneObjectVector& potential = scratch().candidates;
      graph->getContainer().findPotentialCollisions(caster, elapsed, potential, area);
      if (potential.empty())
         return false;
      const CandidateIds ids(potential);
      potential.clear();
      if (stats)
         stats->objectsPotentialCollisions += ids.size();
      const SimObjectId casterId = caster->getId();
      for (U32 i = 0; i < ids.size(); i++)
      {
         zypSceneObject* candidate = ids.resolve(i, graph);
         if (!candidate || !candidate->isCollisionReceiveActive())
            continue;
         if (skipDeleted && candidate->getDeleteRequested())
            continue;
         if (aheadOnly && candidate->getIsTrigger())
            continue;
         const Vector<zypPhysics*>& records = candidate->getCollisionAreaPhysics(area);
         for (U32 r = 0; r < records.size(); r++)
         {
            zypCollisionStatus status;
            status.srcObject = caster;
            status.srcPhysics = &caster->getPhysics();
            status.dstObject = candidate;
            status.dstPhysics = records[r];
            if (!zypPhysics::calculateCollision(status, elapsed))
               continue;
            if (aheadOnly && (isZero(status.collisionTime) || status.collisionTime < 0.0f) && !movesInto(status))
               continue;
            if (stats && candidate->getIsTrigger())
            {
               caster->processCollisionStatus(status, *stats);
               // The callbacks may have taken the caster or the candidate away.
               if (Sim::findObject(casterId) != caster || caster->getSceneGraph() != graph)
                  return !hits().empty();
               if (ids.resolve(i, graph) != candidate)
                  break;
            }
            else
            {
               hits().push_back(status);
            }
         }
      }
      return !hits().empty();
   }

   /// The earliest status; equal times go to the later one.
   const zypCollisionStatus& earliest()
   {
      const Vector<zypCollisionStatus>& list = hits();
      U32 best = 0;
      for (U32 i = 1; i < list.size(); i++)
         if (list[i].collisionTime <= list[best].collisionTime)
            best = i;
      return list[best];
   }

private:
   static std::vector<GatherScratch> sPool;
   static U32 sDepth;
   U32 mDepth;
};

std::vector<GatherScratch> CollisionGather::sPool;
U32 CollisionGather::sDepth = 0;

}  // namespace

bool zypSceneObject::checkCollisionSend(F32 elapsed, zypCollisionStatus& status, zypDebugStats& stats)
{
   PROFILE_SCOPE(ZYP_zypSceneObject_checkCollisionSend);
   return castCollisions(elapsed, status, stats, false);
}

bool zypSceneObject::castCollisions(F32 elapsed, zypCollisionStatus& status, zypDebugStats& stats, bool aheadOnly)
{
   status.handled = false;
   status.collided = false;
   mPotentialColliders.clear();
   mCollisionList.clear();
   if (!mEnabled || !isCollisionSendActive())
      return false;
   {
      CollisionGather gather;
      if (!gather.gather(this, elapsed, &stats, false, aheadOnly))
         return false;
      status = gather.earliest();
   }
   processCollisionStatus(status, stats);
   return true;
}

void zypSceneObject::processCollisionStatus(zypCollisionStatus& status, zypDebugStats& stats)
{
   PROFILE_SCOPE(ZYP_zypSceneObject_processCollisionStatus);
   stats.objectsActualCollisions++;
   stats.objectsContacts += status.contactCount;
   zypSceneObject* src = status.srcObject;
   zypSceneObject* dst = status.dstObject;
   if (!src)
      return;
   const SimObjectId srcId = src->getId();
   const SimObjectId dstId = dst ? dst->getId() : 0;
   // After each script call both objects are looked up again.
   auto stillThere = [&]() {
      return Sim::findObject(srcId) == src && (!dst || Sim::findObject(dstId) == dst);
   };
   if (src->mCollisionCallback)
   {
      src->onScriptCollision(status);
      if (!stillThere())
         return;
   }
   if (dst && dst->mCollisionCallback && dualCollisionCallbacks())
   {
      zypCollisionStatus reversed;
      zypCollisionStatus::reverse(status, reversed);
      dst->onScriptCollision(reversed);
      if (!stillThere())
         return;
   }
   src->onCollisionNotify(status);
   if (dst)
      dst->onCollisionNotify(status);
   if (!stillThere())
      return;
   status.srcSolve = src->mCollisionPhysicsSend && !src->mPhysics.getPhysicsSuppress() && !src->getIsRigidlyMounted();
   status.dstSolve = dst && dst->mCollisionPhysicsReceive && !dst->mPhysics.getPhysicsSuppress() &&
                     !dst->getIsRigidlyMounted();
   if ((status.srcSolve || status.dstSolve) && !src->mIsTrigger && !(dst && dst->mIsTrigger))
      zypPhysics::resolveCollision(src, status);
}

void zypSceneObject::onScriptCollision(zypCollisionStatus& status)
{
   PROFILE_SCOPE(ZYP_zypSceneObject_onScriptCollision);
   char dstId[16];
   const zypSceneObject* dstOwner = status.dstPhysics ? status.dstPhysics->getOwnerObject() : nullptr;
   NumberText::formatInt(dstId, dstOwner ? S32(dstOwner->getId()) : 0);
   const char* srcName = status.srcPhysics && status.srcPhysics->getPhysicsName() ? status.srcPhysics->getPhysicsName() : "";
   const char* dstName = status.dstPhysics && status.dstPhysics->getPhysicsName() ? status.dstPhysics->getPhysicsName() : "";
   char time[64];
   NumberText::formatFixed(time, sizeof(time), status.collisionTime);
   char normal[128];
   NumberText::formatFixedPair(normal, sizeof(normal), status.collisionNormal.x, status.collisionNormal.y);
   char count[16];
   NumberText::formatInt(count, S32(status.contactCount));
   char contacts[256] = "";
   if (status.contactCount == 1)
      NumberText::formatFixedPair(contacts, sizeof(contacts), status.srcContacts[0].x, status.srcContacts[0].y);
   else if (status.contactCount == 2)
   {
      char* end = NumberText::formatFixedPair(contacts, sizeof(contacts), status.srcContacts[0].x, status.srcContacts[0].y);
      *end++ = ' ';
      NumberText::formatFixedPair(end, U32(sizeof(contacts) - (end - contacts)), status.srcContacts[1].x,
                                  status.srcContacts[1].y);
   }
   // The names are copied: the script may rename or delete the records' owners.
   char srcCopy[256];
   char dstCopy[256];
   std::snprintf(srcCopy, sizeof(srcCopy), "%s", srcName);
   std::snprintf(dstCopy, sizeof(dstCopy), "%s", dstName);
   Con::executef(this, 8, "onCollision", dstId, srcCopy, dstCopy, time, normal, count, contacts);
}

bool zypSceneObject::castCollision(F32 elapsed, zypCollisionStatus& status)
{
   if (!getSceneGraph())
      return false;
   status.handled = false;
   status.collided = false;
   CollisionGather gather;
   const bool found = gather.gather(this, elapsed, nullptr, true);
   if (found)
      status = gather.earliest();
   mPotentialColliders.clear();
   mCollisionList.clear();
   return found;
}

bool zypSceneObject::castCollisionList(F32 elapsed)
{
   mPotentialColliders.clear();
   mCollisionList.clear();
   if (!getSceneGraph())
      return false;
   CollisionGather gather;
   gather.gather(this, elapsed, nullptr, false);
   for (const zypCollisionStatus& hit : gather.hits())
      mCollisionList.push_back(hit);
   // Equal times keep the container's order, so runs repeat exactly.
   std::stable_sort(mCollisionList.begin(), mCollisionList.end(),
                    [](const zypCollisionStatus& a, const zypCollisionStatus& b) {
                       return a.collisionTime < b.collisionTime;
                    });
   return !mCollisionList.empty();
}

// ---- World limits --------------------------------------------------------------------------

void zypSceneObject::updateWorldLimit(F32 elapsed)
{
   PROFILE_SCOPE(ZYP_zypSceneObject_updateWorldLimit);
   if (mWorldLimitMode == WORLD_LIMIT_OFF)
      return;
   const SimObjectId id = getId();
   bool hit = false;
   for (U32 edge = 0; edge < 4; edge++)
   {
      bool crossed = false;
      switch (edge)
      {
      case 0: crossed = mWorldLimitMin.x > mWorldMinX; break;
      case 1: crossed = mWorldLimitMax.x < mWorldMaxX; break;
      case 2: crossed = mWorldLimitMin.y > mWorldMinY; break;
      default: crossed = mWorldLimitMax.y < mWorldMaxY; break;
      }
      if (!crossed)
         continue;
      zypCollisionStatus& status = mWorldLimitEdgeStatus[edge];
      status.handled = false;
      status.collided = false;
      status.overlapped = false;
      if (!zypPhysics::calculateCollision(status, elapsed))
         continue;
      hit = true;
      onWorldLimit(status, mWorldLimitEdgeName[edge]);
      if (Sim::findObject(id) != this)
         return;
   }
   if (hit)
      updateSpatialConfig(false);
}

void zypSceneObject::onWorldLimit(zypCollisionStatus& status, StringTableEntry edge)
{
   if (!status.overlapped && mWorldLimitMode != WORLD_LIMIT_RIGID)
      return;
   const U32 mode = mWorldLimitMode;
   if (mWorldLimitCallback)
   {
      const SimObjectId id = getId();
      Con::executef(this, 3, "onWorldLimit", zypWorldLimitName(mode), edge ? edge : "");
      if (Sim::findObject(id) != this)
         return;
   }
   status.mergeContacts();
   switch (mode)
   {
   case WORLD_LIMIT_RIGID:
   case WORLD_LIMIT_BOUNCE:
   case WORLD_LIMIT_CLAMP:
   {
      const S32 previous = mPhysics.getCollisionResponse();
      const S32 response = mode == WORLD_LIMIT_RIGID    ? COLLISION_RESPONSE_RIGID
                           : mode == WORLD_LIMIT_BOUNCE ? COLLISION_RESPONSE_BOUNCE
                                                        : COLLISION_RESPONSE_CLAMP;
      mPhysics.setCollisionResponse(response);
      zypPhysics::resolveOverlap(status);
      zypPhysics::resolveForwardCollision(status);
      mPhysics.setCollisionResponse(previous);
      break;
   }
   case WORLD_LIMIT_STICKY:
      zypPhysics::resolveOverlap(status);
      mPhysics.stopMotion();
      mPhysics.clearPendingForces();
      break;
   case WORLD_LIMIT_KILL:
      safeDelete();
      break;
   default:
      break;
   }
}

void zypSceneObject::setDefaultWorldLimit()
{
   const Point2F& position = getPosition();
   const Point2F& size = getSize();
   const Point2F reach(size.x * 12.5f, size.y * 12.5f);
   setWorldLimit(mWorldLimitMode, position - reach, position + reach, mWorldLimitCallback);
}
