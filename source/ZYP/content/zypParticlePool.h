#pragma once
// zypParticlePool: an emitter's particle records, allocated in blocks that live as
// long as the pool, with a free list and a newest-first active list.
#include "math/mathPoint.h"
#include "platform/tVector.h"
#include "platform/types.h"
#include "math/mathColor.h"
#include "ZYP/content/zypAnimationController.h"

/// One live or pooled particle. Records never move: controllers stay put. A
/// record fills three cache lines, the fields an update reads and writes first;
/// its animation controller lies beside it in the block's controllers.
struct alignas(64) zypParticle
{
   zypParticle* previous = nullptr;
   zypParticle* next = nullptr;
   F32 lifetime = 0.0f;
   F32 age = 0.0f;
   Point2F position;
   Point2F motion;
   F32 rotation = 0.0f;
   bool collided = false;
   Point2F baseSize;
   F32 baseSpeed = 0.0f;
   F32 baseSpin = 0.0f;
   F32 baseFixedForce = 0.0f;
   F32 baseRandomMotion = 0.0f;
   Point2F size;
   Point2F cachedSize;
   F32 speed = 0.0f;
   F32 spin = 0.0f;
   F32 fixedForce = 0.0f;
   F32 randomMotion = 0.0f;
   /// Size and rotation: a point (x, y) maps to (m0 x + m1 y, m2 x + m3 y).
   F32 matrix[4] = {1.0f, 0.0f, 0.0f, 1.0f};
   Point2F corners[4];
   ColorF colour;
   /// Null only for the pool's head node.
   zypAnimationController* animation = nullptr;
};

class zypParticlePool
{
public:
   static const U32 BlockSize = 16;

   zypParticlePool();
   ~zypParticlePool();
   zypParticlePool(const zypParticlePool&) = delete;
   zypParticlePool& operator=(const zypParticlePool&) = delete;

   /// A record from the free list (a new block when it is empty), inserted at the
   /// front of the active list. Its fields keep whatever the last use left.
   zypParticle* create();
   /// Unlinks an active record onto the free list.
   void release(zypParticle* particle);
   /// Every active record onto the free list, from the front.
   void releaseAll();

   /// The newest particle; end() when none.
   zypParticle* front() const { return mHead->next; }
   /// The oldest particle; end() when none.
   zypParticle* back() const { return mHead->previous; }
   /// The head node closing the circular active list.
   const zypParticle* end() const { return mHead; }
   U32 getActiveCount() const { return mActiveCount; }
   U32 getAllocatedCount() const { return mBlocks.size() * BlockSize; }

private:
   Vector<zypParticle*> mBlocks;
   /// The controllers of each block's records, in the same order.
   Vector<zypAnimationController*> mControllers;
   zypParticle* mFree = nullptr;
   /// Head node of the active list, on the heap like the records (which are
   /// aligned to cache lines).
   zypParticle* const mHead;
   U32 mActiveCount = 0;

   void allocateBlock();
};
