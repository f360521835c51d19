#pragma once
// A field validator that keeps whole-number pixel fields (a number, a point or a
// list of numbers) within a limit, so that layout and drawing sums cannot overflow.
#include "console/objects/simBase.h"

class GuiCoordinateValidator : public TypeValidator
{
public:
   /// The storage of the field: TypeS32, TypePoint2I or TypeS32Vector.
   enum Storage
   {
      Whole,
      Point,
      WholeList,
   };

   GuiCoordinateValidator(Storage storage, S32 limit) : mStorage(storage), mLimit(limit) {}
   void validateType(SimObject* object, void* typePtr) override;

private:
   S32 clamp(S32 value) const { return value < -mLimit ? -mLimit : value > mLimit ? mLimit : value; }

   Storage mStorage;
   S32 mLimit;
};
