// Scene updates and steps, and the deletions that must wait for them.
//
// While a scene graph updates, script callbacks run inside walks over its
// objects. So that those walks stay valid:
//  - a script "delete()" of a scene object becomes its safeDelete (queued for the
//    next update), and an object that is in no scene is deleted once the
//    outermost update has ended;
//  - a script "delete()" of a graph that is updating waits until its update ends;
//  - every pass follows the ring and checks each object again after its call.
#include "ZYP/core/zypSceneStep.h"
#include "ZYP/core/zypContainer.h"
#include "ZYP/core/zypDebugStats.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneTicker.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "platform/profiler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

/// Graphs inside their update, innermost last.
std::vector<const SimObject*> gUpdating;
/// Deletions waiting for the outermost update to end.
std::vector<SimObjectId> gDeferredGraphs;
std::vector<SimObjectId> gDeferredObjects;

/// Runs the deletions that waited for the updates (objects first).
void runDeferredDeletes()
{
   while (gUpdating.empty() && (!gDeferredObjects.empty() || !gDeferredGraphs.empty()))
   {
      std::vector<SimObjectId> objects;
      objects.swap(gDeferredObjects);
      for (SimObjectId id : objects)
         if (SimObject* object = Sim::findObject(id))
            object->deleteObject();
      std::vector<SimObjectId> graphs;
      graphs.swap(gDeferredGraphs);
      for (SimObjectId id : graphs)
         if (SimObject* graph = Sim::findObject(id))
            graph->deleteObject();
   }
}

struct UpdateScope
{
   explicit UpdateScope(const SimObject* graph) { gUpdating.push_back(graph); }
   ~UpdateScope()
   {
      gUpdating.pop_back();
      runDeferredDeletes();
   }
};

/// One pass over the scene's objects, in ring order: after each call the walk
/// goes on from the object's next link, so objects moved behind another during
/// the pass are still reached. Objects in the ring are alive (deleting one takes
/// it out), and deletions wait while the scene updates; an object that left the
/// ring during its own call continues the walk at the next object taken before
/// the call, or from the start when that one has gone too. When any object was
/// registered or unregistered during a call, the pointers are checked by id.
/// Objects that joined the ring during the pass wait for the next one. Each
/// object is called at most once: the pass stamps every object it meets and
/// passes over one met already (by this pass, or a pass nested in one of its
/// calls), so callbacks that move objects back in the ring (mounting does) cannot
/// keep the walk going round. When objects were moved within the ring during
/// the pass, it goes round once more for those the moves put behind it.
/// newIds lists the objects new at the start of the step (sorted), which run
/// every pass; a non-null collect receives them instead, and that pass records
/// the walk order.
/// state is what the call reads of an object: the walk prefetches it for the
/// objects ahead, by their place in the recorded walk order (an address from an
/// older walk only costs a useless prefetch).
template <class Call>
void runPass(zypSceneGraph* graph, const std::vector<SimObjectId>& newIds, std::vector<SimObjectId>* collect,
             zypSceneObject::StepState state, Call&& call)
{
   zypSceneObject* head = graph->getRingHead();
   if (!head)
      return;
   // Far enough ahead to cover a memory load: more objects during the short passes.
   const dsize_t ahead = state == zypSceneObject::StepAll ? 8 : 24;
   // The recording pass is guided by the order of the step before.
   std::vector<const void*>& hints = graph->getStepState().walkOrder;
   std::vector<const void*>& spare = graph->getStepState().walkOrderSpare;
   // The spare storage is taken out for the pass (a nested step of this scene
   // finds none and makes its own) and holds the older order afterwards.
   std::vector<const void*> recorded;
   if (collect)
   {
      recorded.swap(spare);
      recorded.clear();
      recorded.reserve(hints.size());
   }
   struct KeepOrder
   {
      std::vector<const void*>& order;
      std::vector<const void*>& spare;
      std::vector<const void*>& recorded;
      bool active;
      ~KeepOrder()
      {
         if (!active)
            return;
         order.swap(recorded);
         spare.swap(recorded);
      }
   } keepOrder{hints, spare, recorded, collect != nullptr};
   // A call may step this scene again (the list then changes under the walk):
   // its size is read at each use.
   const dsize_t firstHints = std::min(ahead, hints.size());
   for (dsize_t i = 0; i < firstHints; i++)
      head->prefetchStepStateAt(hints[i], state);
   // The integration pass queries each object's bins: it loads the bin heads far
   // ahead, then the entries the heads point at, and notes each object's bin for
   // the next step.
   const bool queries = state == zypSceneObject::StepAll;
   std::vector<U32>& bins = graph->getStepState().binOrder;
   if (queries)
      bins.resize(hints.size(), zypSceneContainer::NoBin);
   const dsize_t headsAhead = 12;
   const dsize_t entriesAhead = 6;
   dsize_t position = 0;
   const U64 joinedBefore = zypSceneGraph::getRingJoinCount();
   const U32 stamp = ++graph->getStepState().passCount;
   U64 moves = zypSceneGraph::getRingMoveCount();
   zypSceneObject* object = head->getRingNext();
   while (object)
   {
      if (object == head)
      {
         if (zypSceneGraph::getRingMoveCount() == moves)
            return;
         moves = zypSceneGraph::getRingMoveCount();
         object = head->getRingNext();
         continue;
      }
      // Stamps count on and wrap: a stamp not before this pass's was set by it.
      if (S32(object->getPassStamp() - stamp) >= 0)
      {
         object = object->getRingNext();
         continue;
      }
      object->setPassStamp(stamp);
      if (position + ahead < hints.size())
         head->prefetchStepStateAt(hints[position + ahead], state);
      if (queries)
      {
         const zypSceneContainer& container = graph->getContainer();
         if (position + headsAhead < bins.size())
            container.prefetchBinHead(bins[position + headsAhead]);
         if (position + entriesAhead < bins.size())
            container.prefetchBinEntries(bins[position + entriesAhead]);
      }
      const dsize_t place = position;
      position++;
      const SimObjectId id = object->getId();
      zypSceneObject* next = object->getRingNext();
      const SimObjectId nextId = next->getId();
      // The bins of the object after the next one (both are in the ring, so alive).
      if (state == zypSceneObject::StepAll && next != head && next->getRingNext() != head)
         next->getRingNext()->prefetchBinEntries();
      bool run = object->getRingJoin() <= joinedBefore && zypIsProcessable(object);
      if (collect)
      {
         recorded.push_back(object);
         if (!object->getTickedOnce())
            collect->push_back(id);
      }
      else if (!run && !newIds.empty() && object->getRingJoin() <= joinedBefore)
      {
         run = std::binary_search(newIds.begin(), newIds.end(), id);
      }
      if (!run)
      {
         object = next;
         continue;
      }
      const U64 generation = Sim::getRegistryGeneration();
      call(object);
      const bool checked = Sim::getRegistryGeneration() == generation;
      if (queries && checked && place < bins.size())
         bins[place] = graph->getContainer().getFirstBin(object);
      const bool alive = checked || Sim::findObject(id) == object;
      if (alive && !object->isRemoved() && object->getSceneGraph() == graph && object->getRingNext() != object)
      {
         object = object->getRingNext();
         continue;
      }
      // The object left the ring: go on at the next one if it is still there,
      // else from the start (what was met is passed over).
      const bool nextGone = next != head && ((!checked && Sim::findObject(nextId) != next) || next->isRemoved() ||
                                             next->getSceneGraph() != graph || next->getRingNext() == next);
      object = nextGone ? head->getRingNext() : next;
   }
}

bool hasMagnitude(F32 value)
{
   return std::fabs(value) >= 0.0001f;
}

}  // namespace

bool zypSceneIsUpdating(const SimObject* graph)
{
   if (!graph)
      return !gUpdating.empty();
   for (const SimObject* updating : gUpdating)
      if (updating == graph)
         return true;
   return false;
}

bool zypDeferObjectDelete(SimObject* object)
{
   if (gUpdating.empty() || !object)
      return false;
   for (SimObjectId id : gDeferredObjects)
      if (id == object->getId())
         return true;
   gDeferredObjects.push_back(object->getId());
   return true;
}

zypSceneDeleteScope::zypSceneDeleteScope(const SimObject* graph)
{
   gUpdating.push_back(graph);
}

zypSceneDeleteScope::~zypSceneDeleteScope()
{
   gUpdating.pop_back();
   runDeferredDeletes();
}

bool zypHasOwnThirdPass(const zypSceneObject* object)
{
   return object->hasOwnThirdPass();
}

bool zypIsProcessable(const zypSceneObject* object)
{
   if (!object->getTickedOnce())
      return true;
   if (object->getDeleteRequested())
      return !object->getSafeDeleteReady();
   const zypSceneObject* parent = object->getMountParent();
   const bool owned = parent && object->getMountOwned();
   if (!object->getEnabled() && !(owned && parent->getEnabled()))
      return false;
   if (object->getPaused() && !(owned && !parent->getPaused()))
      return false;
   return true;
}

void zypStepScene(zypSceneGraph* graph, F32 elapsed, zypDebugStats& stats)
{
   graph->setSceneTime(graph->getSceneTime() + elapsed);
   if (graph->getSceneObjectCount() == 0)
      return;
   graph->setStepCounter(graph->getStepCounter() + 1);
   // The emitters of this step add their pool counts.
   stats.particlesFree = 0;
   stats.particlesUsed = 0;
   const F32 sceneTime = graph->getSceneTime();
   const bool edited = graph->getIsEditing();
   graph->getContainer().compactReferences();
   // Objects not yet initialised when the step starts run every pass; the first
   // pass that runs notes them.
   std::vector<SimObjectId> newIds;
   if (!edited)
   {
      runPass(graph, newIds, &newIds, zypSceneObject::StepPhysics,
              [&](zypSceneObject* object) { object->preIntegrate(sceneTime, elapsed, stats); });
      std::sort(newIds.begin(), newIds.end());
      runPass(graph, newIds, nullptr, zypSceneObject::StepAll,
              [&](zypSceneObject* object) { object->integrateObject(sceneTime, elapsed, stats); });
      // Objects without a third pass of their own have nothing to do in it.
      if (graph->getStepState().thirdPassUsed)
         runPass(graph, newIds, nullptr, zypSceneObject::StepHeader,
                 [&](zypSceneObject* object) { object->postIntegrate(sceneTime, elapsed, stats); });
   }
   else
   {
      runPass(graph, newIds, nullptr, zypSceneObject::StepAll,
              [&](zypSceneObject* object) { object->integrateObject(sceneTime, elapsed, stats); });
   }
}

void zypUpdateScene(zypSceneGraph* graph, F32 elapsed)
{
   PROFILE_SCOPE(ZYP_zypSceneGraph_updateScene);
   zypSceneStepState& state = graph->getStepState();
   state.timeSteppedFrame = 0.0f;
   if (graph->getScenePause())
      return;
   UpdateScope scope(graph);
   graph->processDeleteRequests(false);
   zypDebugStats& stats = graph->getDebugStats();
   stats.reset();

   const char* fpsText = Con::getVariable("fps::real");
   const F32 fps = fpsText && fpsText[0] ? F32(std::atof(fpsText)) : 0.0f;
   if (hasMagnitude(fps))
   {
      if (fps < state.minFPSSeen)
         state.minFPSSeen = fps;
      if (fps > state.maxFPSSeen)
         state.maxFPSSeen = fps;
   }

   // The setters keep both rates finite and above 0.
   const F32 limitStep = 1.0f / graph->getScenePhysicsLimitFPS();
   const F32 fixedStep = 1.0f / graph->getScenePhysicsTargetFPS();
   F32 f = state.carriedTime + elapsed;
   if (f > 1.0f)
   {
      state.clampedTime += f - 1.0f;
      f = 1.0f;
   }

   if (f <= limitStep)
   {
      if (!graph->getScenePhysicsFPSActive())
      {
         zypStepScene(graph, f, stats);
         stats.physicsSteps = 1;
         stats.physicsSteppedTime = f;
         state.carriedTime = 0.0f;
         state.framesWithoutStep = 0;
      }
      else if (fixedStep > f)
      {
         state.framesWithoutStep++;
         state.carriedTime = f;
         stats.physicsSteps = 0;
         stats.physicsSteppedTime = 0.0f;
      }
      else
      {
         state.carriedTime = f - fixedStep;
         if (!hasMagnitude(state.carriedTime))
            state.carriedTime = 0.0f;
         zypStepScene(graph, fixedStep, stats);
         stats.physicsSteps = 1;
         state.framesWithoutStep = 0;
         stats.physicsSteppedTime = fixedStep;
      }
   }
   else
   {
      // The frame took too long: whole fixed steps, at most the maximum, counted
      // in floating point before the conversion.
      const F64 whole = std::floor(F64(f) / F64(fixedStep));
      const F64 limited = std::fmin(whole, F64(graph->getScenePhysicsMaxIterations()));
      const U32 n = limited > 0.0 ? U32(limited) : 0;
      state.carriedTime = f - F32(n) * fixedStep;
      if (state.carriedTime < 0.0f)
         state.carriedTime = 0.0f;
      static zypDebugStats scratchStats;
      const U32 steps = n > 1 ? n : 1;
      for (U32 i = 0; i + 1 < steps; i++)
      {
         zypStepScene(graph, fixedStep, scratchStats);
         if (graph->isRemoved())
            break;
      }
      zypStepScene(graph, fixedStep, stats);
      stats.physicsSteps = n;
      stats.physicsSteppedTime = F32(n) * fixedStep;
      state.framesWithoutStep = 0;
   }

   stats.physicsCarriedTime = state.carriedTime;
   stats.physicsClampedTime = state.clampedTime;
   state.timeSteppedFrame = stats.physicsSteppedTime;
   stats.objectsHitPercCollisions = stats.objectsPotentialCollisions == 0
                                       ? 100.0f
                                       : 100.0f / F32(stats.objectsPotentialCollisions) *
                                            F32(stats.objectsActualCollisions);
   if (stats.objectBinRelocations > state.peakBinRelocations)
      state.peakBinRelocations = stats.objectBinRelocations;
   if (stats.objectBinCollisions > state.peakPotentialCollisions)
      state.peakPotentialCollisions = stats.objectBinCollisions;
   if (!graph->getIsEditing())
      Con::executef(graph, 1, "onUpdateScene");
}

namespace {

struct InstallSceneStepping
{
   InstallSceneStepping() { zypSceneTicker::setUpdateFunction(&zypUpdateScene); }
} gInstallSceneStepping;

}  // namespace

// ---- Deletions from scripts while scenes update -----------------------------------------------

ConsoleMethod(zypSceneObject, delete, void, 2, 2, "() - Deletes the object; while its scene updates, at the next update.")
{
   if (zypSceneIsUpdating())
   {
      if (object->getSceneGraph() && !object->getIsChild())
         object->safeDelete();
      else
         zypDeferObjectDelete(object);
      return;
   }
   object->deleteObject();
}

ConsoleMethod(zypSceneGraph, delete, void, 2, 2, "() - Deletes the scene; during its own update, once the update ends.")
{
   if (zypSceneIsUpdating(object))
   {
      for (SimObjectId id : gDeferredGraphs)
         if (id == object->getId())
            return;
      gDeferredGraphs.push_back(object->getId());
      return;
   }
   object->deleteObject();
}
