#pragma once
// A scene graph's per-update statistics, reset by each scene update and shown
// by the scene window's debug banner.
#include "platform/types.h"

struct zypDebugStats
{
   U32 objectsPotentialRender = 0;
   U32 objectsActualRendered = 0;
   F32 objectsHitPercRendered = 0.0f;
   U32 objectsSorted = 0;
   U32 objectsPotentialCollisions = 0;
   U32 objectsActualCollisions = 0;
   F32 objectsHitPercCollisions = 0.0f;
   U32 objectsContacts = 0;
   U32 particlesFree = 0;
   U32 particlesUsed = 0;
   U32 physicsSteps = 0;
   F32 physicsSteppedTime = 0.0f;
   F32 physicsCarriedTime = 0.0f;
   F32 physicsClampedTime = 0.0f;
   U32 objectBinRelocations = 0;
   U32 objectBinSearches = 0;
   U32 objectBinCollisions = 0;

   /// Every counter and time back to 0.
   void reset() { *this = zypDebugStats(); }
};
