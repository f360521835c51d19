#include "gui/core/guiCoordinateValidator.h"

#include "math/mathPoint.h"
#include "platform/tVector.h"

void GuiCoordinateValidator::validateType(SimObject*, void* typePtr)
{
   switch (mStorage)
   {
   case Whole:
   {
      S32& value = *static_cast<S32*>(typePtr);
      value = clamp(value);
      break;
   }
   case Point:
   {
      Point2I& point = *static_cast<Point2I*>(typePtr);
      point.set(clamp(point.x), clamp(point.y));
      break;
   }
   case WholeList:
      for (S32& value : *static_cast<Vector<S32>*>(typePtr))
         value = clamp(value);
      break;
   }
}
