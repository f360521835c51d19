// Script methods of GuiControl.
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "gui/core/guiControl.h"
#include "gui/core/guiProfiles.h"
#include "gui/core/guiCoordinates.h"
#include "platform/platformString.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Both numbers fit the 32 bytes: two S32 values of at most 11 characters, the space and the
// terminator need 24. The buffer comes from the console, so the returned pointer is still good
// after this function ends, as a local array's would not be.
const char* pointText(const Point2I& point)
{
   char* buffer = Con::getReturnBuffer(32);
   std::snprintf(buffer, 32, "%d %d", point.x, point.y);
   return buffer;
}

// Both coordinates pass through readPixel, so a number beyond the pixel limit arrives as the limit
// itself. The limit is the same on both sides of zero, so negative numbers stay negative.
Point2I readPoint(const char* x, const char* y)
{
   return Point2I(readPixel(x), readPixel(y));
}

}  // namespace

ConsoleMethod(GuiControl, setCanSave, void, 3, 3, "(bool canSave) Whether the control is written to script files.")
{
   object->setCanSave(strToBool(argv[2]));
}

ConsoleMethod(GuiControl, pointInControl, bool, 4, 4, "(int x, int y) Whether the point (parent coordinates) is inside.")
{
   return object->pointInControl(readPoint(argv[2], argv[3]));
}

ConsoleMethod(GuiControl, addGuiControl, void, 3, 3, "(GuiControl control) Adds the control as a child.")
{
   GuiControl* child;
   // child is set by the lookup and read only when it succeeds; a name or id that finds nothing
   // leaves the children as they are.
   if (Sim::findObject(argv[2], child))
      object->addObject(child);
}

ConsoleMethod(GuiControl, reorderChild, void, 4, 4, "(child1, child2) Moves child1 right before child2.")
{
   GuiControl* first;
   GuiControl* second;
   // Both lookups must succeed before the order is touched. When the first fails, the second is
   // not even tried.
   if (Sim::findObject(argv[2], first) && Sim::findObject(argv[3], second))
      object->reOrder(first, second);
}

ConsoleMethod(GuiControl, getParent, S32, 2, 2, "() The id of the parent control, 0 when it has none.")
{
   GuiControl* parent = object->getParent();
   // A control without a parent gives 0 instead of a call through a null pointer.
   return parent ? S32(parent->getId()) : 0;
}

ConsoleMethod(GuiControl, setValue, void, 3, 3, "(string value)")
{
   object->setScriptValue(argv[2]);
}

ConsoleMethod(GuiControl, getValue, const char*, 2, 2, "() The control's value.")
{
   const char* value = object->getScriptValue();
   // A null value becomes an empty string, so the console is not handed a null pointer.
   return value ? value : "";
}

ConsoleMethod(GuiControl, setActive, void, 3, 3, "(bool active)")
{
   object->setActive(strToBool(argv[2]));
}

ConsoleMethod(GuiControl, isActive, bool, 2, 2, "()")
{
   return object->isActive();
}

ConsoleMethod(GuiControl, setVisible, void, 3, 3, "(bool visible)")
{
   object->setVisible(strToBool(argv[2]));
}

ConsoleMethod(GuiControl, makeFirstResponder, void, 3, 3, "(bool isFirst)")
{
   object->makeFirstResponder(strToBool(argv[2]));
}

ConsoleMethod(GuiControl, isVisible, bool, 2, 2, "()")
{
   return object->isVisible();
}

ConsoleMethod(GuiControl, isAwake, bool, 2, 2, "()")
{
   return object->isAwake();
}

ConsoleMethod(GuiControl, setProfile, void, 3, 3, "(GuiControlProfile profile)")
{
   // When no profile is found the control keeps the one it has.
   if (GuiControlProfile* profile = GuiControlProfile::find(argv[2]))
      object->setControlProfile(profile);
}

ConsoleMethod(GuiControl, resize, void, 6, 6, "(int x, int y, int w, int h)")
{
   // Arguments 2 and 3 are the position, 4 and 5 the extent. Both pairs go to resize in one call,
   // so position and size change together.
   object->resize(readPoint(argv[2], argv[3]), readPoint(argv[4], argv[5]));
}

ConsoleMethod(GuiControl, getPosition, const char*, 2, 2, "() \"x y\" in the parent's coordinates.")
{
   return pointText(object->getPosition());
}

ConsoleMethod(GuiControl, getCenter, const char*, 2, 2, "() \"x y\" of the centre in the parent's coordinates.")
{
   const Point2I& ext = object->getExtent();
   // The halves are whole-number divisions: an extent of 101 x 50 puts the centre 50 and 25 pixels
   // from the corner.
   return pointText(object->getPosition() + Point2I(ext.x / 2, ext.y / 2));
}

ConsoleMethod(GuiControl, setCenter, void, 4, 4, "(int x, int y) Centres the control on the point (parent coordinates).")
{
   const Point2I& ext = object->getExtent();
   const Point2I center = readPoint(argv[2], argv[3]);
   // Subtracts the same rounded halves that getCenter adds, so the two agree for odd sizes too.
   // With an extent of 101 x 50, the centre 200 100 gives the position 150 75, and 150 + 50 is 200
   // again.
   object->setPosition(Point2I(center.x - ext.x / 2, center.y - ext.y / 2));
}

ConsoleMethod(GuiControl, getGlobalCenter, const char*, 2, 2, "() \"x y\" of the centre on the canvas.")
{
   const Point2I& ext = object->getExtent();
   // Only the corner is converted to canvas coordinates; the half extent is a distance and is
   // added afterwards.
   return pointText(object->localToGlobalCoord(Point2I(0, 0)) + Point2I(ext.x / 2, ext.y / 2));
}

ConsoleMethod(GuiControl, getGlobalPosition, const char*, 2, 2, "() \"x y\" of the top-left corner on the canvas.")
{
   return pointText(object->localToGlobalCoord(Point2I(0, 0)));
}

ConsoleMethod(GuiControl, setPositionGlobal, void, 4, 4,
              "(int x, int y) Puts the top-left corner at the canvas point, without resizing or redrawing.")
{
   const Point2I global = readPoint(argv[2], argv[3]);
   // The corner on the canvas less the position in the parent leaves the parent's origin on the
   // canvas. With the corner at 130 90 and the position 30 40, the origin is 100 50, so the canvas
   // point 110 70 is stored as the position 10 20.
   const Point2I parentOrigin = object->localToGlobalCoord(Point2I(0, 0)) - object->getPosition();
   object->setPositionDirect(global - parentOrigin);
}

ConsoleMethod(GuiControl, setPosition, void, 4, 4, "(int x, int y) Stores the position, without resizing or redrawing.")
{
   // Takes the direct setter, as setPositionGlobal does, while setCenter goes through setPosition.
   object->setPositionDirect(readPoint(argv[2], argv[3]));
}

ConsoleMethod(GuiControl, getExtent, const char*, 2, 2, "() \"width height\"")
{
   return pointText(object->getExtent());
}

ConsoleMethod(GuiControl, setExtent, void, 4, 4, "(int width, int height)")
{
   object->setExtent(readPoint(argv[2], argv[3]));
}

ConsoleMethod(GuiControl, getMinExtent, const char*, 2, 2, "() \"width height\"")
{
   return pointText(object->getMinExtent());
}

ConsoleMethod(GuiControl, setFirstResponder, void, 2, 2, "() Takes the keyboard focus.")
{
   object->setFirstResponder();
}
