#pragma once
// Value types shared by the sound layer, its buffers, streams and datablocks.
#include "audio/openal.h"
#include "math/mathPoint.h"
#include "platform/types.h"

/// A source handle. Bits 0-27 count; the upper bits are AudioHandleBits.
typedef U32 AudioHandle;
const AudioHandle NULL_AUDIOHANDLE = 0;

namespace AudioHandleBits {
enum : U32
{
   Counter = 0x0FFFFFFF,
   /// On the voice of a stream source: created, not yet played.
   StreamNotPlayed = 0x10000000,
   /// On a voice: created, not yet started. On a record or stream: without a voice.
   NoVoice = 0x20000000,
   Streaming = 0x40000000,
   Looping = 0x80000000,
   /// Two handles name the same source when equal under this mask.
   Identity = 0x4FFFFFFF,
   /// Handles given to callers.
   External = 0xCFFFFFFF
};
}

/// How a sound plays; the values every AudioDescription carries.
struct AudioDescriptionValues
{
   F32 volume;
   bool isLooping;
   bool isStreaming;
   bool is3D;
   F32 referenceDistance;
   F32 maxDistance;
   S32 coneInsideAngle;
   S32 coneOutsideAngle;
   F32 coneOutsideVolume;
   Point3F coneVector;
   F32 environmentLevel;
   S32 loopCount;
   S32 minLoopGap;
   S32 maxLoopGap;
   /// Volume channel 0..31.
   S32 type;
};
