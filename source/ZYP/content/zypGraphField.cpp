/*
 * Keeps a list of time and value keys sorted by time, together with the bounds, scale and repeat
 * that apply when the curve is read. setBounds comes first, because it discards the existing keys
 * and sets the time limit that addDataKey checks. Reading goes through a zypGraphReader, and the
 * variation functions add a random offset to such a reading and clamp it to the base graph's
 * bounds. The stream loader rebuilds a graph through the same setBounds and addDataKey calls, so
 * loaded keys meet the same checks as scripted ones.
 */
#include "ZYP/content/zypGraphField.h"

#include "ZYP/content/zypGraphReader.h"

#include "console/console.h"
#include "math/mathRandom.h"
#include "ZYP/core/zypStreamBlock.h"

#include <cmath>
#include <utility>

namespace {

bool finite(F32 value)
{
   return std::isfinite(value);
}

}  // namespace

// A new graph has no keys yet; setBounds or clearDataKeys puts in the default one.
zypGraphField::zypGraphField() : mStreamTag(zypStreamTag('2', 'D', 'G', 'F'))
{
}

// ---- Bounds and keys ----

S32 zypGraphField::setBounds(F32 maxTime, F32 minValue, F32 maxValue, F32 defaultValue)
{
   // The test is negated so that NaN, which fails every comparison, is caught too.
   if (!(maxTime > 0.0f) || !finite(maxTime))
   {
      Con::warnf("zypGraphField::setBounds() - Max Time is not valid! (maxTime:%f", maxTime);
      maxTime = 1.0f;
   }
   if (minValue > maxValue)
   {
      Con::warnf("zypGraphField::setBounds() - Value Range is not normalised! (minValue:%f / maxValue:%f)", minValue,
                 maxValue);
      std::swap(minValue, maxValue);
   }
   else if (minValue == maxValue)
   {
      Con::warnf("zypGraphField::setBounds() - Value Range has no scale! (minValue:%f / maxValue:%f)", minValue,
                 maxValue);
      // A small span is opened above the minimum, so bounds of 5 and 5 become 5 and 5.001.
      maxValue = minValue + 0.001f;
   }
   // This check comes last because it needs the corrected range. Bounds given as 10 and 2 are
   // first swapped to 2 and 10, and a default of 20 then becomes 2.
   if (!(defaultValue >= minValue && defaultValue <= maxValue))
   {
      Con::warnf(
         "zypGraphField::setBounds() - Default Value is out of range! (minValue:%f / maxValue:%f / defaultValue:%f)",
         minValue, maxValue, defaultValue);
      defaultValue = minValue;
   }
   mMaxTime = maxTime;
   mMinValue = minValue;
   mMaxValue = maxValue;
   mDefaultValue = defaultValue;
   // Must follow the assignments above, since the key it creates takes its value from
   // mDefaultValue.
   clearDataKeys();
   return 0;
}

S32 zypGraphField::addDataKey(F32 time, F32 value)
{
   if (!(time <= mMaxTime) || !finite(time))
   {
      Con::warnf("zypGraphField::addDataKey() - Time is out of bounds! (time:%f)", time);
      return -1;
   }
   if (!finite(value))
   {
      Con::warnf("zypGraphField::addDataKey() - Value is out of bounds! (value:%f)", value);
      return -1;
   }
   // The scan stops at the first later key, which is where the new one belongs. With keys at 0, 2
   // and 5, adding time 3 stops at index 2 and moves the key at 5 to index 3, so indices held by
   // callers can go stale. Adding time 2 only replaces that key's value and returns 1. A time
   // after the last key leaves index at the size, which appends.
   U32 index = 0;
   for (; index < mDataKeys.size(); index++)
   {
      if (mDataKeys[index].time == time)
      {
         mDataKeys[index].value = value;
         return S32(index);
      }
      if (mDataKeys[index].time > time)
         break;
   }
   mDataKeys.insert(index);
   mDataKeys[index] = DataKey{time, value};
   return S32(index);
}

bool zypGraphField::removeDataKey(U32 index)
{
   // Refusing index 0 means that removal cannot empty the graph.
   if (index == 0)
   {
      Con::warnf("removeDataKey() - Cannot remove first Data-Key!");
      return false;
   }
   if (index >= mDataKeys.size())
   {
      Con::warnf("removeDataKey() - Index out of range! (%d of %d)", S32(index), S32(mDataKeys.size()) - 1);
      return false;
   }
   mDataKeys.erase(index);
   return true;
}

// Only the keys are reset; bounds, value scale and time repeat stay.
void zypGraphField::clearDataKeys()
{
   mDataKeys.clear();
   mDataKeys.push_back(DataKey{0.0f, mDefaultValue});
}

bool zypGraphField::setDataKeyValue(U32 index, F32 value)
{
   if (index >= mDataKeys.size())
   {
      Con::warnf("setDataKeyValue() - Index out of range! (%d of %d)", S32(index), S32(mDataKeys.size()) - 1);
      return false;
   }
   if (!finite(value))
   {
      Con::warnf("setDataKeyValue() - Value is out of bounds! (value:%f)", value);
      return false;
   }
   // Only the value can change here, so the time order of the keys holds.
   mDataKeys[index].value = value;
   return true;
}

F32 zypGraphField::getDataKeyTime(U32 index) const
{
   if (index >= mDataKeys.size())
   {
      Con::warnf("getDataKeyTime() - Index out of range! (%d of %d)", S32(index), S32(mDataKeys.size()) - 1);
      return 0.0f;
   }
   return mDataKeys[index].time;
}

F32 zypGraphField::getDataKeyValue(U32 index) const
{
   if (index >= mDataKeys.size())
   {
      Con::warnf("getDataKeyValue() - Index out of range! (%d of %d)", S32(index), S32(mDataKeys.size()) - 1);
      return 0.0f;
   }
   return mDataKeys[index].value;
}

bool zypGraphField::setTimeRepeat(F32 timeRepeat)
{
   if (!(timeRepeat >= 0.0f) || !finite(timeRepeat))
   {
      Con::warnf("zypGraphField::setTimeRepeat() - Invalid Time Repeat! (%f)", timeRepeat);
      return false;
   }
   // Stored as a number of passes: a script value of 0 means one pass and 2 means three.
   // getTimeRepeat takes the 1 off again.
   mTimeRepeat = timeRepeat + 1.0f;
   return true;
}

bool zypGraphField::setValueScale(F32 valueScale)
{
   if (!(valueScale >= 0.0f) || !finite(valueScale))
   {
      Con::warnf("zypGraphField::setValueScale() - Invalid Value Scale! (%f)", valueScale);
      return false;
   }
   mValueScale = valueScale;
   return true;
}

// ---- Reading ----

F32 zypGraphField::getGraphValue(F32 x) const
{
   return zypGraphReader(*this).valueAt(x);
}

// With b = 10, v = 4 and a draw of 0.25 the offset is -2 + 1 = -1, giving 9 before the clamp. A
// number is drawn even when v is 0, so the random sequence advances by one per call in any case.
F32 zypGraphField::applyVariation(const zypGraphField& base, F32 b, F32 v)
{
   const F32 r = Math::scriptRandom.randF();
   return base.clampSum(b + (-v * 0.5f + r * v));
}

F32 zypGraphField::applyVariationScaled(const zypGraphField& base, F32 b, F32 v, F32 scale)
{
   const F32 r = Math::scriptRandom.randF();
   // The scale applies to the offset as well as the base: 10 with an offset of -1 and a scale of 2
   // gives 18, which a maximum of 15 then cuts to 15.
   return base.clampSum((b + (-v * 0.5f + r * v)) * scale);
}

F32 zypGraphField::clampSum(F32 result) const
{
   return result < mMinValue ? mMinValue : (result > mMaxValue ? mMaxValue : result);
}

F32 zypGraphField::getGraphBaseVariation(const zypGraphField& base, const zypGraphField& variation, F32 x)
{
   return applyVariation(base, base.getGraphValue(x), variation.getGraphValue(x));
}

F32 zypGraphField::getGraphBaseVariationScaled(const zypGraphField& base, const zypGraphField& variation,
                                               const zypGraphField& scale, F32 x)
{
   return applyVariationScaled(base, base.getGraphValue(x), variation.getGraphValue(x), scale.getGraphValue(x));
}

// ---- Stream block ----

struct zypGraphFieldStream
{
   static bool load(zypGraphField& g, zypBlockReader& in, bool hasScale)
   {
      // The graph stays unchanged until all these values are read and the repeat is checked.
      // Version 1 blocks carry no scale, so it keeps the 1 set here.
      F32 timeRepeat, valueScale = 1.0f, maxTime, minValue, maxValue, defaultValue;
      if (!in.read(timeRepeat) || (hasScale && !in.read(valueScale)) || !in.read(maxTime) || !in.read(minValue) ||
          !in.read(maxValue) || !in.read(defaultValue))
         return false;
      if (timeRepeat < 0.0f)
      {
         Con::errorf("zypGraphField::loadStream() - Invalid Time Repeat! (%f)", timeRepeat);
         return false;
      }
      g.mValueScale = valueScale;
      g.setBounds(maxTime, minValue, maxValue, defaultValue);
      // The stream holds the number of passes, so it is assigned directly; setTimeRepeat would add
      // another 1.
      g.mTimeRepeat = timeRepeat;
      U32 count;
      // A key takes 8 bytes, two F32 values, which lets the reader refuse a count larger than the
      // remaining data.
      if (!in.readCount(count, 8, 0xffffffffu))
         return false;
      for (U32 i = 0; i < count; i++)
      {
         F32 time, value;
         if (!in.read(time) || !in.read(value))
            return false;
         // A stored key at time 0 replaces the value of the default key from setBounds. A key that
         // addDataKey refuses is dropped with its warning and loading goes on.
         g.addDataKey(time, value);
      }
      return true;
   }
   static bool load1(zypGraphField& g, Stream& stream, zypSceneGraph*, Vector<zypSceneObject*>&, bool)
   {
      zypBlockReader in(stream, "zypGraphField");
      return load(g, in, false);
   }
   static bool load2(zypGraphField& g, Stream& stream, zypSceneGraph*, Vector<zypSceneObject*>&, bool)
   {
      zypBlockReader in(stream, "zypGraphField");
      return load(g, in, true);
   }
   static bool save2(zypGraphField& g, Stream& stream, U32, U32)
   {
      // The order must match load, including the scale in second place that marks the version 2
      // layout.
      if (!stream.write(g.mTimeRepeat) || !stream.write(g.mValueScale) || !stream.write(g.mMaxTime) ||
          !stream.write(g.mMinValue) || !stream.write(g.mMaxValue) || !stream.write(g.mDefaultValue) ||
          !stream.write(U32(g.mDataKeys.size())))
         return false;
      for (const zypGraphField::DataKey& key : g.mDataKeys)
         if (!stream.write(key.time) || !stream.write(key.value))
            return false;
      return true;
   }
};

namespace {

const char* const Who = "zypGraphField";
const U32 GraphVersion = 2;
// Version 1 has no save function, so it can be read but not written.
const zypStreamVersionEntry<zypGraphField> GraphVersions[] = {
   {1, false, &zypGraphFieldStream::load1, nullptr},
   {2, false, &zypGraphFieldStream::load2, &zypGraphFieldStream::save2},
};

}  // namespace

bool zypGraphField::loadStream(Stream& stream)
{
   // The block functions take a scene graph and an object list, which a graph has no use for, so
   // they get null and an empty list.
   Vector<zypSceneObject*> loaded;
   return zypStreamBlock::load(*this, stream, Who, mStreamTag, GraphVersions, nullptr, loaded, false);
}

bool zypGraphField::saveStream(Stream& stream, U32 saveKey)
{
   if (saveKey == mLastSaveKey)
      return true;
   mLastSaveKey = saveKey;
   return zypStreamBlock::save(*this, stream, Who, mStreamTag, GraphVersions, GraphVersion, saveKey, 0);
}
