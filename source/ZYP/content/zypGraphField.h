#pragma once
// zypGraphField: a piecewise-linear curve of (time, value) keys over 0 to maxTime,
// with value bounds, a value scale and a time repeat; saved as the "2DGF" block.
#include "platform/stream.h"
#include "platform/tVector.h"
#include "platform/types.h"

class zypGraphField
{
public:
   struct DataKey
   {
      F32 time;
      F32 value;
   };

   zypGraphField();
   virtual ~zypGraphField() = default;

   // ---- Bounds and keys ----
   /// Corrects and stores the bounds (with a warning per correction), then leaves the
   /// single key (0, defaultValue). Returns the index of that key (0).
   S32 setBounds(F32 maxTime, F32 minValue, F32 maxValue, F32 defaultValue);
   /// Adds a key, or sets the value of the key at exactly that time; the key's index,
   /// -1 when the time is past maxTime or the time or value is not finite.
   S32 addDataKey(F32 time, F32 value);
   /// Index 0 and indices past the end are refused with a warning.
   bool removeDataKey(U32 index);
   /// Back to the single key (0, defaultValue).
   void clearDataKeys();
   /// Sets a key's value (not clamped); false with a warning for an index past the
   /// end or a value that is not finite.
   bool setDataKeyValue(U32 index, F32 value);
   /// Key time and value; 0 with a warning for an index past the end.
   F32 getDataKeyTime(U32 index) const;
   F32 getDataKeyValue(U32 index) const;
   U32 getDataKeyCount() const { return mDataKeys.size(); }

   F32 getMinValue() const { return mMinValue; }
   F32 getMaxValue() const { return mMaxValue; }
   F32 getMaxTime() const { return mMaxTime; }
   F32 getDefaultValue() const { return mDefaultValue; }

   /// Script form: passes - 1. Below 0 or not finite: a warning and false.
   bool setTimeRepeat(F32 timeRepeat);
   F32 getTimeRepeat() const { return mTimeRepeat - 1.0f; }
   /// Below 0 or not finite: a warning and false.
   bool setValueScale(F32 valueScale);
   F32 getValueScale() const { return mValueScale; }

   // ---- Reading ----
   /// The interpolated value at time x, times the value scale. Allocates nothing; a
   /// time that is not finite reads as 0.
   F32 getGraphValue(F32 x) const;
   /// base(x) plus a uniform offset of total width variation(x) centred on 0 (one
   /// draw of the global random generator), clamped to the base's value bounds.
   static F32 getGraphBaseVariation(const zypGraphField& base, const zypGraphField& variation, F32 x);
   /// As getGraphBaseVariation, the sum multiplied by scale(x) before clamping.
   static F32 getGraphBaseVariationScaled(const zypGraphField& base, const zypGraphField& variation,
                                          const zypGraphField& scale, F32 x);
   /// The two readers above from values already read (b = base(x), v = variation(x),
   /// scale = scale(x)): the same draw and clamp.
   static F32 applyVariation(const zypGraphField& base, F32 b, F32 v);
   static F32 applyVariationScaled(const zypGraphField& base, F32 b, F32 v, F32 scale);

   // ---- Stream block ----
   /// Reads a "2DGF" block of version 1 or 2. A short read, a key count beyond the
   /// bytes left, a value that is not finite or a negative time repeat fails it.
   virtual bool loadStream(Stream& stream);
   /// Writes the "2DGF" block (version 2) once per save key.
   virtual bool saveStream(Stream& stream, U32 saveKey);

   /// Keys closer in time than this count as the same time.
   static constexpr F32 TimeEpsilon = 0.0001f;

private:
   friend struct zypGraphFieldStream;
   friend class zypGraphReader;

   Vector<DataKey> mDataKeys;
   F32 mValueScale = 1.0f;
   /// Number of passes over the time span (the script value plus 1).
   F32 mTimeRepeat = 1.0f;
   F32 mMaxTime = 1.0f;
   F32 mMinValue = 0.0f;
   F32 mMaxValue = 1.0f;
   F32 mDefaultValue = 0.0f;
   U32 mLastSaveKey = 0;
   U32 mStreamTag;

   /// A varied value limited to the value bounds (below the minimum gives the minimum).
   F32 clampSum(F32 result) const;
};
