#pragma once
// zypParticlePool: an emitter's particle records in one array, the live ones in
// the order they were made, so an update streams through memory. Each slot owns
// an animation controller built once and never moved.
#include "math/mathPoint.h"
#include "platform/tVector.h"
#include "platform/types.h"
#include "math/mathColor.h"
#include "ZYP/content/zypAnimationController.h"

/// One live or pooled particle. Records move within the pool's array (their
/// controllers stay put); nothing may keep a record's address across a create
/// or an update of the pool.
struct zypParticle
{
   F32 lifetime = 0.0f;
   F32 age = 0.0f;
   Point2F position;
   Point2F motion;
   F32 rotation = 0.0f;
   bool collided = false;
   // The base values and the values they give stand in the same order: size,
   // speed and fixed force are read and written four floats at once.
   Point2F baseSize;
   F32 baseSpeed = 0.0f;
   F32 baseFixedForce = 0.0f;
   F32 baseRandomMotion = 0.0f;
   F32 baseSpin = 0.0f;
   Point2F size;
   F32 speed = 0.0f;
   F32 fixedForce = 0.0f;
   F32 randomMotion = 0.0f;
   F32 spin = 0.0f;
   Point2F cachedSize;
   /// Size and rotation: a point (x, y) maps to (m0 x + m1 y, m2 x + m3 y).
   F32 matrix[4] = {1.0f, 0.0f, 0.0f, 1.0f};
   Point2F corners[4];
   ColorF colour;
   /// The controller of the particle's animation; it goes with the particle
   /// when the record moves.
   zypAnimationController* animation = nullptr;
};

class zypParticlePool
{
public:
   /// The statistics count the records as blocks of this many.
   static const U32 BlockSize = 16;

   zypParticlePool() = default;
   ~zypParticlePool();
   zypParticlePool(const zypParticlePool&) = delete;
   zypParticlePool& operator=(const zypParticlePool&) = delete;

   /// A record made the newest. Its fields keep whatever the last use left. Other
   /// records may move.
   zypParticle* create();
   /// Every live record back to the pool.
   void releaseAll();

   /// Visits the live records from the newest to the oldest; a record for which
   /// keep(record) is false returns to the pool. The others keep their order (and
   /// may move once keep has returned).
   template <class Keep>
   [[gnu::always_inline]] void update(Keep keep);

   /// As update, with keep(record, next): next is the record visited after this
   /// one (null for the oldest), which keep may read and write ahead of its visit.
   template <class Keep>
   [[gnu::always_inline]] void updateAhead(Keep keep);

   /// The live records, oldest first: [begin(), end()), the newest at end() - 1.
   zypParticle* begin() const { return mRecords + mFirst; }
   zypParticle* end() const { return mRecords + mLast; }
   /// The newest record; only while one lives.
   zypParticle& newest() const { return mRecords[mLast - 1]; }
   U32 getActiveCount() const { return mLast - mFirst; }
   /// The records the pool has grown to, counted as whole blocks of BlockSize.
   U32 getAllocatedCount() const { return mAllocated; }

private:
   zypParticle* mRecords = nullptr;
   U32 mCapacity = 0;
   /// The live records are mRecords[mFirst] to mRecords[mLast - 1].
   U32 mFirst = 0;
   U32 mLast = 0;
   U32 mAllocated = 0;
   /// Every slot's controller, in arrays made as the pool grew.
   Vector<zypAnimationController*> mControllers;

   /// Moves a record into a free slot; the slot's controller goes to the old place.
   static void moveRecord(zypParticle& from, zypParticle& to)
   {
      zypAnimationController* const spare = to.animation;
      to = from;
      from.animation = spare;
   }
   /// Room for one more record after the newest.
   void makeRoom();
};

template <class Keep>
inline void zypParticlePool::update(Keep keep)
{
   zypParticle* const first = mRecords + mFirst;
   zypParticle* read = mRecords + mLast;
   zypParticle* write = read;
   while (read != first)
   {
      --read;
      if (keep(*read))
      {
         --write;
         if (write != read)
            moveRecord(*read, *write);
      }
   }
   mFirst = U32(write - mRecords);
}

template <class Keep>
inline void zypParticlePool::updateAhead(Keep keep)
{
   zypParticle* const first = mRecords + mFirst;
   update([&](zypParticle& record) { return keep(record, &record != first ? &record - 1 : nullptr); });
}
