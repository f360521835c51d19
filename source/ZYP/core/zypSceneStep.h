#pragma once
// Scene stepping: each update of a scene graph turns the elapsed time into one
// or more steps, and each step runs the three object passes. While a scene
// updates, deletions of its objects and of the graph itself wait until they are
// safe (see zypSceneStep.cpp).
#include "platform/types.h"

#include <vector>

class zypSceneGraph;
class zypSceneObject;
class SimObject;
struct zypDebugStats;

/// The stepping state a scene graph carries between updates.
struct zypSceneStepState
{
   F32 carriedTime = 0.0f;       ///< time left over for the next update
   F32 clampedTime = 0.0f;       ///< total time lost to the one-second clamp
   F32 timeSteppedFrame = 0.0f;  ///< time stepped by the latest update
   U32 framesWithoutStep = 0;
   F32 minFPSSeen = 1.0e9f;
   F32 maxFPSSeen = 0.0f;
   U32 peakBinRelocations = 0;
   U32 peakPotentialCollisions = 0;
   /// The addresses of the objects in the order the latest first pass met them.
   /// A pass prefetches the objects ahead of it from this list; the addresses
   /// are only hints and are never read through.
   std::vector<const void*> walkOrder;
   /// The storage of the walk order before the latest, which the next recording
   /// pass fills: steps swap the two instead of allocating.
   std::vector<const void*> walkOrderSpare;
   /// By the same positions, the first container bin of each object as the latest
   /// integration pass left it: the pass loads the bins of the objects ahead from
   /// it. Also only hints.
   std::vector<U32> binOrder;
   /// Set once an object whose class has a third pass of its own joined the
   /// scene; until then steps leave that pass out.
   bool thirdPassUsed = false;
   /// Passes over the scene's objects so far (wrapping): each pass stamps the
   /// objects it meets with its own count.
   U32 passCount = 0;
};

/// One update of a scene by the elapsed seconds (the scene ticker's work).
void zypUpdateScene(zypSceneGraph* graph, F32 elapsed);
/// One step of elapsed seconds: scene time, then the three passes.
void zypStepScene(zypSceneGraph* graph, F32 elapsed, zypDebugStats& stats);
/// Whether the object's class has a third pass (postIntegrate) of its own.
bool zypHasOwnThirdPass(const zypSceneObject* object);
/// Whether an object takes part in the passes of a step.
bool zypIsProcessable(const zypSceneObject* object);
/// True while the graph (any graph, for null) is inside its update.
bool zypSceneIsUpdating(const SimObject* graph = nullptr);
/// While a scene updates, records the object for deletion once the outermost
/// update ends and answers true; otherwise false (the caller deletes).
bool zypDeferObjectDelete(SimObject* object);

/// Makes deletions of the graph's objects (and of the graph) wait while it lives, as
/// during an update: a scene's drawing holds one around the script calls it makes.
class zypSceneDeleteScope
{
public:
   explicit zypSceneDeleteScope(const SimObject* graph);
   /// The deletions that waited run once no update or scope is left.
   ~zypSceneDeleteScope();
   zypSceneDeleteScope(const zypSceneDeleteScope&) = delete;
   zypSceneDeleteScope& operator=(const zypSceneDeleteScope&) = delete;
};
