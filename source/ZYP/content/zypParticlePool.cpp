/*
 * Grows, compacts and empties the pool's record array. create() hands out the slot after the
 * newest record; at the array's end makeRoom first slides the live records down or, if all slots
 * are live, doubles the array.
 */
#include "ZYP/content/zypParticlePool.h"

zypParticlePool::~zypParticlePool()
{
   delete[] mRecords;
   for (zypAnimationController* controllers : mControllers)
      delete[] controllers;
}

void zypParticlePool::makeRoom()
{
   const U32 count = getActiveCount();
   if (count < mCapacity)
   {
      // The live records go down to the start of the array, in order.
      zypParticle* to = mRecords;
      for (zypParticle* from = begin(); from != end(); ++from, ++to)
         moveRecord(*from, *to);
      mFirst = 0;
      mLast = count;
      return;
   }
   const U32 capacity = mCapacity ? mCapacity * 2 : BlockSize;
   zypParticle* records = new zypParticle[capacity];
   // Here all slots are live, so mFirst is 0 and indices stay valid. The copies keep their
   // controller pointers.
   for (U32 i = 0; i < mCapacity; i++)
      records[i] = mRecords[i];
   zypAnimationController* controllers = new zypAnimationController[capacity - mCapacity];
   mControllers.push_back(controllers);
   for (U32 i = mCapacity; i < capacity; i++)
      records[i].animation = &controllers[i - mCapacity];
   delete[] mRecords;
   mRecords = records;
   mCapacity = capacity;
}

zypParticle* zypParticlePool::create()
{
   // Counts blocks by live records, not by mCapacity: the 17th live one raises 16 to 32.
   if (getActiveCount() == mAllocated)
      mAllocated += BlockSize;
   if (mLast == mCapacity)
      makeRoom();
   return &mRecords[mLast++];
}

void zypParticlePool::releaseAll()
{
   mFirst = 0;
   mLast = 0;
}
