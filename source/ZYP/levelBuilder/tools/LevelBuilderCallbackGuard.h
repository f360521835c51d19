#pragma once
// LevelBuilderCallbackGuard: keeps an editor object readable across the script
// callbacks one of its methods makes, and tells whether one of them deleted it.
#include "console/simBase.h"

class LevelBuilderCallbackGuard
{
public:
   explicit LevelBuilderCallbackGuard(SimObject* object)
      : mHold(object), mObject(object), mWasRemoved(object && object->isRemoved())
   {
   }
   LevelBuilderCallbackGuard(const LevelBuilderCallbackGuard&) = delete;
   LevelBuilderCallbackGuard& operator=(const LevelBuilderCallbackGuard&) = delete;

   /// Whether a callback deleted the object since the guard began; an object already
   /// being removed then (a method run by its own removal) does not count.
   bool deleted() const { return mObject && !mWasRemoved && mObject->isRemoved(); }

private:
   SimObject::Hold mHold;
   SimObject* mObject;
   bool mWasRemoved;
};
