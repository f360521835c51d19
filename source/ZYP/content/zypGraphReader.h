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
      mMinValue = graph.mMinValue;
      mMaxValue = graph.mMaxValue;
   }

   /// The same value at every time.
   bool isConstant() const { return mCount < 2; }
   F32 getMinValue() const { return mMinValue; }
   F32 getMaxValue() const { return mMaxValue; }

   /// Where a time falls among the keys: at the first key (or before it), at
   /// the last (or after it), on key i, or between keys i - 1 and i at fraction f.
   struct Spot
   {
      enum Kind : U8 { First, Last, OnKey, Between };
      Kind kind;
      U32 i;
      F32 f;
   };

   /// Where time x falls (see zypGraphField::getGraphValue). Readers with the
   /// same timing (sameTiming) share it.
   Spot locate(F32 x) const
   {
      Spot spot = {Spot::First, 0, 0.0f};
      if (mCount < 2 || !std::isfinite(x) || std::fabs(x) < TimeEpsilon)
         return spot;
      const F32 clamped = x < 0.0f ? 0.0f : (x > mMaxTime ? mMaxTime : x);
      const F32 product = mRepeat * clamped;
      // The remainder of a product within one period is the product itself.
      const F32 t = product >= 0.0f && product < mPeriod ? product : std::fmod(product, mPeriod);
      const zypGraphField::DataKey* keys = mKeys;
      // Also catches a time that is not a number (a repeat so large the product overflows).
      if (!(t > keys[0].time))
         return spot;
      if (t >= keys[mCount - 1].time)
      {
         spot.kind = Spot::Last;
         return spot;
      }
      // keys[0].time < t < keys[count - 1].time, so 0 < i < count.
      U32 i = 1;
      while (keys[i].time < t)
         i++;
      spot.i = i;
      if (std::fabs(keys[i].time - t) < TimeEpsilon)
      {
         spot.kind = Spot::OnKey;
         return spot;
      }
      spot.kind = Spot::Between;
      spot.f = (t - keys[i - 1].time) / (keys[i].time - keys[i - 1].time);
      return spot;
   }

   /// The value at a spot this reader (or one of the same timing) located.
   F32 valueAt(const Spot& spot) const
   {
      if (mCount < 2)
         return mFirstValue;
      switch (spot.kind)
      {
      case Spot::First:
         return mFirstValue;
      case Spot::Last:
         return mKeys[mCount - 1].value * mScale;
      case Spot::OnKey:
         return mKeys[spot.i].value * mScale;
      case Spot::Between:
         break;
      }
      const F32 f = spot.f;
      return ((1.0f - f) * mKeys[spot.i - 1].value + f * mKeys[spot.i].value) * mScale;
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
};
