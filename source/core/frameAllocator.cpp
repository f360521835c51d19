/*
 * Hands out scratch memory from one heap block like a stack: alloc raises the mark and
 * setWaterMark puts it back. All state is static and the size is 0 until init, so init has to run
 * before space can be taken.
 */
#include "core/frameAllocator.h"
#include "platform/platformAssert.h"

U8* FrameAllocator::smBuffer = nullptr;
U32 FrameAllocator::smWaterMark = 0;
U32 FrameAllocator::smHighWaterMark = 0;

void FrameAllocator::init(U32 frameSize)
{
   AssertFatal(!smBuffer, "FrameAllocator::init - already initialised");
   destroy();
   smBuffer = static_cast<U8*>(memoryAlloc(frameSize));
   smWaterMark = 0;
   smHighWaterMark = smBuffer ? frameSize : 0;
}

void FrameAllocator::destroy()
{
   memoryFree(smBuffer);
   smBuffer = nullptr;
   smWaterMark = 0;
   smHighWaterMark = 0;
}

void* FrameAllocator::alloc(U32 size)
{
   // Rounded in 64 bits so that a size near U32_MAX cannot wrap to 0; 20 becomes 32.
   U64 rounded = (U64(size) + 15) & ~U64(15);
   if (rounded > U64(smHighWaterMark - smWaterMark))
   {
      AssertFatal(false, avar("FrameAllocator::alloc - %u bytes asked, %u left", size, smHighWaterMark - smWaterMark));
      return nullptr;
   }
   U8* p = smBuffer + smWaterMark;
   smWaterMark += U32(rounded);
   return p;
}

void FrameAllocator::setWaterMark(U32 waterMark)
{
   if (waterMark > smHighWaterMark)
   {
      AssertFatal(false, avar("FrameAllocator::setWaterMark - mark %u is beyond the block (%u)", waterMark, smHighWaterMark));
      return;
   }
   smWaterMark = waterMark;
}
