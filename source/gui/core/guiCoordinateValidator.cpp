/*
 * Clamps pixel fields in place, whichever of three storages they have. Each accessor hands out one
 * shared validator, which carries the storage kind and the lowest value allowed. validateType uses
 * that kind to cast the untyped field pointer, so a validator must be attached only to fields of
 * its own storage.
 */
#include "gui/core/guiCoordinateValidator.h"

#include "math/mathPoint.h"
#include "platform/tVector.h"

GuiCoordinateValidator* GuiCoordinateValidator::whole()
{
   static GuiCoordinateValidator validator(Whole, -Limit);
   return &validator;
}

GuiCoordinateValidator* GuiCoordinateValidator::size()
{
   // The minimum of 0 turns a size of -5 into 0, where whole() would keep it.
   static GuiCoordinateValidator validator(Whole, 0);
   return &validator;
}

GuiCoordinateValidator* GuiCoordinateValidator::point()
{
   static GuiCoordinateValidator validator(Point, -Limit);
   return &validator;
}

GuiCoordinateValidator* GuiCoordinateValidator::wholeList()
{
   static GuiCoordinateValidator validator(WholeList, -Limit);
   return &validator;
}

void GuiCoordinateValidator::validateType(SimObject*, void* typePtr)
{
   switch (mStorage)
   {
   case Whole:
   {
      S32& value = *static_cast<S32*>(typePtr);
      value = limited(value);
      break;
   }
   case Point:
   {
      Point2I& point = *static_cast<Point2I*>(typePtr);
      point.set(limited(point.x), limited(point.y));
      break;
   }
   case WholeList:
      for (S32& value : *static_cast<Vector<S32>*>(typePtr))
         value = limited(value);
      break;
   }
}
