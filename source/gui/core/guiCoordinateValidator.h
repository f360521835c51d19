#pragma once
// The field validator of every whole-number pixel field a .gui file or a script can
// set (a number, a point or a list of numbers): it keeps the value within the GUI's
// one coordinate limit, so that layout and drawing sums cannot overflow.
#include "console/objects/simBase.h"

class GuiCoordinateValidator : public TypeValidator
{
public:
   /// Positions, extents, margins, offsets and paddings are kept within
   /// -Limit..Limit pixels.
   static constexpr S32 Limit = 1 << 24;

   /// The value kept within -Limit..Limit (a sum may come in wide).
   static S32 clamp(S64 value) { return value < -Limit ? -Limit : value > Limit ? Limit : S32(value); }

   /// The validators to attach with addFieldV, one for each field storage: TypeS32
   /// (any sign, or a size that is never negative), TypePoint2I and TypeS32Vector.
   static GuiCoordinateValidator* whole();
   static GuiCoordinateValidator* size();
   static GuiCoordinateValidator* point();
   static GuiCoordinateValidator* wholeList();

   void validateType(SimObject* object, void* typePtr) override;

private:
   enum Storage
   {
      Whole,
      Point,
      WholeList,
   };

   GuiCoordinateValidator(Storage storage, S32 minimum) : mStorage(storage), mMinimum(minimum) {}
   S32 limited(S32 value) const { return value < mMinimum ? mMinimum : clamp(value); }

   Storage mStorage;
   S32 mMinimum;
};
