#include "ZYP/content/zypParticlePool.h"

zypParticlePool::zypParticlePool() : mHead(new zypParticle)
{
   mHead->previous = mHead;
   mHead->next = mHead;
}

zypParticlePool::~zypParticlePool()
{
   for (zypParticle* block : mBlocks)
      delete[] block;
   for (zypAnimationController* controllers : mControllers)
      delete[] controllers;
   delete mHead;
}

void zypParticlePool::allocateBlock()
{
   zypParticle* block = new zypParticle[BlockSize];
   zypAnimationController* controllers = new zypAnimationController[BlockSize];
   for (U32 i = 0; i < BlockSize; i++)
      block[i].animation = &controllers[i];
   for (U32 i = 0; i + 1 < BlockSize; i++)
      block[i].next = &block[i + 1];
   block[BlockSize - 1].next = mFree;
   mFree = block;
   mBlocks.push_back(block);
   mControllers.push_back(controllers);
}

zypParticle* zypParticlePool::create()
{
   if (!mFree)
      allocateBlock();
   zypParticle* particle = mFree;
   mFree = particle->next;
   particle->previous = mHead;
   particle->next = mHead->next;
   mHead->next->previous = particle;
   mHead->next = particle;
   mActiveCount++;
   return particle;
}

void zypParticlePool::release(zypParticle* particle)
{
   particle->previous->next = particle->next;
   particle->next->previous = particle->previous;
   particle->previous = nullptr;
   particle->next = mFree;
   mFree = particle;
   mActiveCount--;
}

void zypParticlePool::releaseAll()
{
   zypParticle* particle = mHead->next;
   while (particle != mHead)
   {
      zypParticle* next = particle->next;
      particle->previous = nullptr;
      particle->next = mFree;
      mFree = particle;
      particle = next;
   }
   mHead->previous = mHead;
   mHead->next = mHead;
   mActiveCount = 0;
}
