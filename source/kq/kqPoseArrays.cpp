// The process-wide pose arrays.
#include "kq/kqPoseArrays.h"

// Grows all the pose arrays together, judging by the size of rotations alone, and keeps the one
// shared instance, which get creates on its first call.
void KQPoseArrays::reserveNodes(U32 count)
{
   if (rotations.size() >= count)
      return;
   rotations.resize(count);
   translations.resize(count);
   uniformScales.resize(count, 1.0f);
   alignedScales.resize(count, Point3F(1.0f, 1.0f, 1.0f));
   arbitraryScales.resize(count);
   rotationThreads.resize(count, nullptr);
   translationThreads.resize(count, nullptr);
   scaleThreads.resize(count, nullptr);
}

KQPoseArrays& KQPoseArrays::get()
{
   static KQPoseArrays arrays;
   return arrays;
}
