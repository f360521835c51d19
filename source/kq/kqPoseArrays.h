#pragma once
// KQPoseArrays: the node pose of the instance updated last, one entry per node, with
// the thread that set each value. Shared by every instance; they only grow.
#include "math/mathPoint.h"
#include "math/mathQuat.h"
#include "platform/types.h"

#include <vector>

class KQThread;

struct KQPoseArrays
{
   struct ArbitraryScale
   {
      QuatF rotation{0.0f, 0.0f, 0.0f, 1.0f};
      Point3F factors{1.0f, 1.0f, 1.0f};
   };

   std::vector<QuatF> rotations;
   std::vector<Point3F> translations;
   std::vector<F32> uniformScales;
   std::vector<Point3F> alignedScales;
   std::vector<ArbitraryScale> arbitraryScales;
   std::vector<KQThread*> rotationThreads;
   std::vector<KQThread*> translationThreads;
   std::vector<KQThread*> scaleThreads;

   /// Grows every array to at least count entries.
   void reserveNodes(U32 count);

   /// The process-wide arrays.
   static KQPoseArrays& get();
};
