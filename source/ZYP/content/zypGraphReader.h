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

   /// The interpolated value at time x, times the value scale (see
   /// zypGraphField::getGraphValue).
   F32 valueAt(F32 x) const
   {
      if (mCount < 2 || !std::isfinite(x) || std::fabs(x) < TimeEpsilon)
         return mFirstValue;
      const F32 clamped = x < 0.0f ? 0.0f : (x > mMaxTime ? mMaxTime : x);
      const F32 product = mRepeat * clamped;
      // The remainder of a product within one period is the product itself.
      const F32 t = product >= 0.0f && product < mPeriod ? product : std::fmod(product, mPeriod);
      const zypGraphField::DataKey* keys = mKeys;
      // Also catches a time that is not a number (a repeat so large the product overflows).
      if (!(t > keys[0].time))
         return mFirstValue;
      if (t >= keys[mCount - 1].time)
         return keys[mCount - 1].value * mScale;
      // keys[0].time < t < keys[count - 1].time, so 0 < i < count.
      U32 i = 1;
      while (keys[i].time < t)
         i++;
      if (std::fabs(keys[i].time - t) < TimeEpsilon)
         return keys[i].value * mScale;
      const F32 f = (t - keys[i - 1].time) / (keys[i].time - keys[i - 1].time);
      return ((1.0f - f) * keys[i - 1].value + f * keys[i].value) * mScale;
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
