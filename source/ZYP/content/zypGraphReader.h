#pragma once
// zypGraphReader: a graph field's keys and settings taken once, read inline at
// many times (a particle loop); the values are the graph's own, bit for bit.
#include "ZYP/content/zypGraphField.h"

#include <cmath>

class zypGraphReader
{
public:
   zypGraphReader() = default;
   explicit zypGraphReader(const zypGraphField& graph) { take(graph); }

   /// Takes the graph's keys, which must not change while this reads them.
   void take(const zypGraphField& graph)
   {
      mKeys = graph.mDataKeys.address();
      mCount = graph.mDataKeys.size();
      mScale = graph.mValueScale;
      mRepeat = graph.mTimeRepeat;
      mMaxTime = graph.mMaxTime;
      mPeriod = graph.mMaxTime + TimeEpsilon;
      mFirstValue = mCount ? mKeys[0].value * mScale : 0.0f;
      for (U32 k = 0; k < FewKeys; k++)
         mTimes[k] = k < mCount ? mKeys[k].time : INFINITY;
      mLastTime = mCount ? mKeys[mCount - 1].time : 0.0f;
      mMinValue = graph.mMinValue;
      mMaxValue = graph.mMaxValue;
   }

   /// The same value at every time.
   bool isConstant() const { return mCount < 2; }
   U32 getKeyCount() const { return mCount; }
   /// Key k's value (before the value scale).
   F32 getKeyValue(U32 k) const { return mKeys[k].value; }
   F32 getValueScale() const { return mScale; }
   /// The value at every time of a constant graph.
   F32 getConstantValue() const { return mFirstValue; }
   F32 getMinValue() const { return mMinValue; }
   F32 getMaxValue() const { return mMaxValue; }

   /// Where a time falls among the keys: between keys lo and hi = lo + 1 at
   /// fraction f (g = 1 - f), or on key lo with f = 0 and hi = the key count (past
   /// the keys): the first at or before the first key, the last at or after the
   /// last.
   struct Spot
   {
      U32 lo;
      U32 hi;
      F32 f;
      F32 g;
   };

   /// Where time x falls (see zypGraphField::getGraphValue). Readers with the
   /// same timing (sameTiming) share it.
   Spot locate(F32 x) const
   {
      Spot spot = {0, mCount, 0.0f, 1.0f};
      if (mCount < 2 || !std::isfinite(x) || std::fabs(x) < TimeEpsilon)
         return spot;
      const F32 clamped = x < 0.0f ? 0.0f : (x > mMaxTime ? mMaxTime : x);
      const F32 product = mRepeat * clamped;
      // The remainder of a product within one period is the product itself.
      const F32 t = product >= 0.0f && product < mPeriod ? product : std::fmod(product, mPeriod);
      // Also catches a time that is not a number (a repeat so large the product overflows).
      if (!(t > mTimes[0]))
         return spot;
      const U32 last = mCount - 1;
      if (t >= mLastTime)
      {
         spot.lo = last;
         return spot;
      }
      // keys[0].time < t < keys[last].time: i, the first key not before t, lies in
      // 1 to last; the keys ascend, so it is 1 plus the inner keys before t.
      U32 i = 1;
      F32 before, after;
      if (mCount <= FewKeys)
      {
         // Key 4 is the last key or past it, and so are the infinite times after
         // the last: none of them is before t.
         i += U32(mTimes[1] < t) + U32(mTimes[2] < t) + U32(mTimes[3] < t);
         before = mTimes[i - 1];
         after = mTimes[i];
      }
      else
      {
         while (mKeys[i].time < t)
            i++;
         before = mKeys[i - 1].time;
         after = mKeys[i].time;
      }
      if (std::fabs(after - t) < TimeEpsilon)
      {
         spot.lo = i;
         return spot;
      }
      spot.lo = i - 1;
      spot.hi = i;
      spot.f = (t - before) / (after - before);
      spot.g = 1.0f - spot.f;
      return spot;
   }

   /// The value at a spot this reader (or one of the same timing) located.
   F32 valueAt(const Spot& spot) const
   {
      if (mCount < 2)
         return mFirstValue;
      if (spot.hi >= mCount)
         return mKeys[spot.lo].value * mScale;
      return (spot.g * mKeys[spot.lo].value + spot.f * mKeys[spot.hi].value) * mScale;
   }

   /// The interpolated value at time x, times the value scale (see
   /// zypGraphField::getGraphValue).
   F32 valueAt(F32 x) const { return valueAt(locate(x)); }

   /// True when every time locates alike in both: both constant, or the same
   /// repeat, maximum time and key times.
   bool sameTiming(const zypGraphReader& other) const
   {
      if (isConstant() || other.isConstant())
         return isConstant() && other.isConstant();
      if (mCount != other.mCount || mRepeat != other.mRepeat || mMaxTime != other.mMaxTime)
         return false;
      for (U32 k = 0; k < mCount; k++)
         if (mKeys[k].time != other.mKeys[k].time)
            return false;
      return true;
   }

private:
   static constexpr F32 TimeEpsilon = zypGraphField::TimeEpsilon;

   const zypGraphField::DataKey* mKeys = nullptr;
   U32 mCount = 0;
   F32 mScale = 1.0f;
   F32 mRepeat = 1.0f;
   F32 mMaxTime = 1.0f;
   /// The span the repeated time wraps at: maxTime plus the key epsilon.
   F32 mPeriod = 1.0f + TimeEpsilon;
   F32 mFirstValue = 0.0f;
   F32 mMinValue = 0.0f;
   F32 mMaxValue = 1.0f;
   /// The first FewKeys key times, infinite past the last key, for a short search.
   static constexpr U32 FewKeys = 5;
   F32 mTimes[FewKeys] = {INFINITY, INFINITY, INFINITY, INFINITY, INFINITY};
   F32 mLastTime = 0.0f;
};
