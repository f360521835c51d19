// Script methods of zypSceneObject for scene membership, state flags, area,
// position, rotation, flips, sort point, size, automatic rotation, forward
// movement, point conversion, safe deletion and namespaces. Argument counts
// include the method name and the object. A point is one argument "x y" (3 in
// all) or two single numbers (4 in all); any other combination is refused.
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "platform/platformString.h"
#include "ZYP/zypStringElements.h"

namespace {

/// The point of argv[2] in one of the two point forms, or the method's
/// "Invalid number of parameters!" warning and false. Non-finite values are
/// refused with the method's invalid-value warning.
bool readPoint(const char* who, S32 argc, const char** argv, Point2F& point)
{
   // The word counts are taken before any number is parsed, so a lone number is never read as half
   // a point. setPosition("10 20") has argc 3 and two words; setPosition(10, 20) has argc 4 and
   // one word in each argument. A mix such as ("10 20", 5) matches neither form and leaves point
   // untouched.
   const U32 words = countWords(argv[2]);
   if (argc == 3 && words == 2)
      point = getStringElementVector(argv[2]);
   else if (argc == 4 && words == 1 && countWords(argv[3]) == 1)
      point.set(zypReadFloat(argv[2]), zypReadFloat(argv[3]));
   else
   {
      Con::warnf("%s - Invalid number of parameters!", who);
      return false;
   }
   // Both forms end in this check, so a caller that gets true can use the point without testing it
   // again. In the two-number form only the first argument's text is passed along with the point.
   return zypSceneObject::checkFinite(who, argv[2], point);
}

}  // namespace

// ---- Scene membership ----

ConsoleMethod(zypSceneObject, addToScene, void, 3, 3, "(zypSceneGraph) - Add to SceneGraph.")
{
   // A dynamic_cast of null is null, so an unknown object and an object of another type both end
   // in the one test and warning below.
   zypSceneGraph* graph = dynamic_cast<zypSceneGraph*>(Sim::findObject(argv[2]));
   if (!graph)
   {
      Con::warnf("zypSceneObject::addToScene() - Couldn't find/Invalid object '%s'.", argv[2]);
      return;
   }
   graph->addToScene(object);
}

ConsoleMethod(zypSceneObject, removeFromScene, void, 2, 2, "Remove from SceneGraph.")
{
   // The graph is taken from the object itself, so the script need not name it. An object outside
   // a scene has none, which is warned about and changes nothing.
   zypSceneGraph* graph = object->getSceneGraph();
   if (!graph)
   {
      Con::warnf("zypSceneObject::removeFromScene() - Object is not in Scene! (%s)", object->getIdString());
      return;
   }
   graph->removeFromScene(object);
}

ConsoleMethod(zypSceneObject, getSceneGraph, S32, 2, 2, "Retrieve the objects scenegraph")
{
   zypSceneGraph* graph = object->getSceneGraph();
   // 0 stands for "in no scene", so a script can test the result as a condition.
   return graph ? S32(graph->getId()) : 0;
}

// ---- State flags ----

ConsoleMethod(zypSceneObject, setEnabled, void, 3, 3, "(status?) - Sets the objects enabled status.")
{
   object->setEnabled(zypReadBool(argv[2]));
   // Enabling refreshes the spatial state at once. The visible, paused and can-save flags below
   // are only stored.
   object->updateSpatialConfig(true);
}

ConsoleMethod(zypSceneObject, getEnabled, bool, 2, 2, "Gets the objects enabled status.")
{
   return object->getEnabled();
}

ConsoleMethod(zypSceneObject, setVisible, void, 3, 3, "(status?) - Sets the objects visible status.")
{
   object->setVisible(zypReadBool(argv[2]));
}

ConsoleMethod(zypSceneObject, getVisible, bool, 2, 2, "Gets the objects visible status.")
{
   return object->getVisible();
}

ConsoleMethod(zypSceneObject, setPaused, void, 3, 3, "(status?) - Sets the objects paused status.")
{
   object->setPaused(zypReadBool(argv[2]));
}

ConsoleMethod(zypSceneObject, getPaused, bool, 2, 2, "Gets the objects paused status.")
{
   return object->getPaused();
}

ConsoleMethod(zypSceneObject, setCanSave, void, 3, 3, "(status?) - Sets whether the object is written when its scene is saved as script.")
{
   object->setCanSave(zypReadBool(argv[2]));
}

ConsoleMethod(zypSceneObject, getCanSave, bool, 2, 2, "Gets whether the object is written when its scene is saved as script.")
{
   return object->getCanSave();
}

ConsoleMethod(zypSceneObject, getIsChild, bool, 2, 2, "Gets the objects Child status.")
{
   return object->getIsChild();
}

// ---- Area ----

ConsoleMethod(zypSceneObject, setArea, void, 3, 6, "(x1 / y1 / x2 / y2) - Sets the objects area.")
{
   // Three forms are accepted: one string "0 0 10 5", two points "0 0" and "10 5", or the four
   // numbers 0, 0, 10, 5. The registered range of 3 to 6 also lets argc 5 through, and that count
   // is refused by the last branch.
   const char* who = "zypSceneObject::setArea()";
   Point2F a, b;
   if (argc == 3 && countWords(argv[2]) == 4)
   {
      // The second argument is the index of the first word to take, so 0 reads words 0 and 1 as
      // the first corner and 2 reads words 2 and 3 as the other corner.
      a = getStringElementVector(argv[2], 0);
      b = getStringElementVector(argv[2], 2);
   }
   else if (argc == 4 && countWords(argv[2]) == 2 && countWords(argv[3]) == 2)
   {
      a = getStringElementVector(argv[2]);
      b = getStringElementVector(argv[3]);
   }
   else if (argc == 6 && countWords(argv[2]) == 1 && countWords(argv[3]) == 1 && countWords(argv[4]) == 1 &&
            countWords(argv[5]) == 1)
   {
      a.set(zypReadFloat(argv[2]), zypReadFloat(argv[3]));
      b.set(zypReadFloat(argv[4]), zypReadFloat(argv[5]));
   }
   else
   {
      Con::warnf("%s - Invalid number of parameters!", who);
      return;
   }
   // Both corners are checked before setArea is called, so a bad second corner cannot leave the
   // area half changed. With a single string argv[argc - 1] is argv[2] again, so the same text
   // serves both checks.
   if (!zypSceneObject::checkFinite(who, argv[2], a) || !zypSceneObject::checkFinite(who, argv[argc - 1], b))
      return;
   object->setArea(a, b);
}

ConsoleMethod(zypSceneObject, getArea, const char*, 2, 2, "Gets the current area.")
{
   // The box is stored as a corner and an extent, while scripts get two corners. A point of (2, 3)
   // with an extent of (4, 5) is returned as 2, 3, 6 and 8, each with six decimals.
   const RectF& box = object->getWorldBox();
   // A finite F32 printed with %f takes at most 47 characters, so four of them with three spaces
   // and the terminator need 192 bytes and fit.
   char* buffer = Con::getReturnBuffer(256);
   strFormat(buffer, 256, "%f %f %f %f", box.point.x, box.point.y, box.point.x + box.extent.x,
             box.point.y + box.extent.y);
   return buffer;
}

ConsoleMethod(zypSceneObject, getAreaMin, const char*, 2, 2, "Gets the current area minimum.")
{
   return zypReturnPoint(object->getWorldBox().point);
}

ConsoleMethod(zypSceneObject, getAreaMax, const char*, 2, 2, "Gets the current area maximum.")
{
   const RectF& box = object->getWorldBox();
   // The maximum corner is not stored; it is the box's corner plus its extent, the same sum that
   // getArea makes.
   return zypReturnPoint(box.point + box.extent);
}

// ---- Position and rotation ----

ConsoleMethod(zypSceneObject, setPosition, void, 3, 4, "(x / y) - Sets the objects position.")
{
   Point2F position;
   if (!readPoint("zypSceneObject::setPosition()", argc, argv, position))
      return;
   // A target callback may delete the object.
   SimObject::Hold hold(object);
   // The hold has to be in place before this call, because afterwards object may be gone.
   // hold.removed() is therefore asked before object is touched again, and the refresh is skipped
   // for a deleted object.
   object->setPosition(position);
   if (!hold.removed())
      object->updateSpatialConfig(true);
}

ConsoleMethod(zypSceneObject, getPosition, const char*, 2, 2, "Gets the current position.")
{
   return zypReturnPoint(object->getPosition());
}

ConsoleMethod(zypSceneObject, setPositionX, void, 3, 3, "Sets Objects Position X-Component.")
{
   F32 x;
   // readFinite fills x only for use after a true result. On false the method leaves before x,
   // which has no initial value, is read.
   if (!zypSceneObject::readFinite("zypSceneObject::setPositionX()", argv[2], x))
      return;
   // A target callback may delete the object.
   SimObject::Hold hold(object);
   // The other component is read from the object at this moment and passed back. At (3, 7) an
   // argument of 10 moves the object to (10, 7).
   object->setPosition(Point2F(x, object->getPosition().y));
   if (!hold.removed())
      object->updateSpatialConfig(true);
}

ConsoleMethod(zypSceneObject, setPositionY, void, 3, 3, "Sets Objects Position Y-Component.")
{
   F32 y;
   if (!zypSceneObject::readFinite("zypSceneObject::setPositionY()", argv[2], y))
      return;
   // A target callback may delete the object.
   SimObject::Hold hold(object);
   // The current x is passed back with the new y, and this goes through the same setPosition as
   // the two-component form, so the same callback can run and the same hold is needed.
   object->setPosition(Point2F(object->getPosition().x, y));
   if (!hold.removed())
      object->updateSpatialConfig(true);
}

ConsoleMethod(zypSceneObject, getPositionX, F32, 2, 2, "Gets Objects Position X-Component.")
{
   return object->getPosition().x;
}

ConsoleMethod(zypSceneObject, getPositionY, F32, 2, 2, "Gets Objects Position Y-Component.")
{
   return object->getPosition().y;
}

ConsoleMethod(zypSceneObject, setRotation, void, 3, 3, "(rotation) - Sets the objects rotation.")
{
   F32 rotation;
   if (!zypSceneObject::readFinite("zypSceneObject::setRotation()", argv[2], rotation))
      return;
   // A target callback may delete the object.
   SimObject::Hold hold(object);
   // Turning the object can run the target callback just as moving it can, so the order is the
   // same: hold, change, test, refresh.
   object->setRotation(rotation);
   if (!hold.removed())
      object->updateSpatialConfig(true);
}

ConsoleMethod(zypSceneObject, getRotation, F32, 2, 2, "Gets the current rotation.")
{
   return object->getRotation();
}

ConsoleMethod(zypSceneObject, setMountRotation, void, 3, 3, "(mountRotation) - Sets the objects Mount rotation.")
{
   F32 rotation;
   if (!zypSceneObject::readFinite("zypSceneObject::setMountRotation()", argv[2], rotation))
      return;
   // The new value is stored first and the refresh follows, so the refresh already works with the
   // new mount rotation.
   object->setMountRotation(rotation);
   object->updateSpatialConfig(true);
}

ConsoleMethod(zypSceneObject, getMountRotation, F32, 2, 2, "Gets the Mount Rotation.")
{
   return object->getMountRotation();
}

// ---- Flips ----

ConsoleMethod(zypSceneObject, setFlipX, void, 3, 3, "(flipX) - Sets Horizontal Flipping.")
{
   // The flag is set to the argument rather than toggled, so repeating a call with the same value
   // leaves the flip as it is.
   object->setFlipX(zypReadBool(argv[2]));
   object->updateSpatialConfig(true);
}

ConsoleMethod(zypSceneObject, setFlipY, void, 3, 3, "(flipY) - Sets Vertical Flipping.")
{
   object->setFlipY(zypReadBool(argv[2]));
   object->updateSpatialConfig(true);
}

ConsoleMethod(zypSceneObject, getFlipX, bool, 2, 2, "() - Gets Horizontal Flipping.")
{
   return object->getFlipX();
}

ConsoleMethod(zypSceneObject, getFlipY, bool, 2, 2, "() - Gets Vertical Flipping.")
{
   return object->getFlipY();
}

ConsoleMethod(zypSceneObject, setFlip, void, 4, 4, "(flipX?, flipY?) - Sets Flipping for each axis.")
{
   // Both axes are set before a single refresh, where setFlipX followed by setFlipY would refresh
   // twice. The flags must be two arguments, since the registered count is exactly 4; the "1 0"
   // string that getFlip returns has to be split first.
   object->setFlip(zypReadBool(argv[2]), zypReadBool(argv[3]));
   object->updateSpatialConfig(true);
}

ConsoleMethod(zypSceneObject, getFlip, const char*, 2, 2, "Gets the Flip for each axis.")
{
   char* buffer = Con::getReturnBuffer(32);
   // The flags are cast to S32 to match %d. An object flipped in x only gives "1 0".
   strFormat(buffer, 32, "%d %d", S32(object->getFlipX()), S32(object->getFlipY()));
   return buffer;
}

// ---- Sort point ----

ConsoleMethod(zypSceneObject, setSortPoint, void, 3, 4, "(X / Y) - Sets the layer draw order sorting point.")
{
   Point2F point;
   // The sort point is stored without a spatial refresh, unlike the position and size setters. A
   // refused point leaves the old one in place.
   if (readPoint("zypSceneObject::setSortPoint()", argc, argv, point))
      object->setSortPoint(point);
}

ConsoleMethod(zypSceneObject, setSortPointX, void, 3, 3, "Sets the X-component of the layer draw order sorting point.")
{
   F32 x;
   // Only x changes: the current y is read back and passed along, so a sort point of (1, 2) with
   // an argument of 5 becomes (5, 2).
   if (zypSceneObject::readFinite("zypSceneObject::setSortPointX()", argv[2], x))
      object->setSortPoint(Point2F(x, object->getSortPoint().y));
}

ConsoleMethod(zypSceneObject, setSortPointY, void, 3, 3, "Sets the Y-component of the layer draw order sorting point.")
{
   F32 y;
   if (zypSceneObject::readFinite("zypSceneObject::setSortPointY()", argv[2], y))
      object->setSortPoint(Point2F(object->getSortPoint().x, y));
}

ConsoleMethod(zypSceneObject, getSortPoint, const char*, 2, 2, "Gets the layer draw order sorting point.")
{
   return zypReturnPoint(object->getSortPoint());
}

ConsoleMethod(zypSceneObject, getSortPointX, F32, 2, 2, "Gets the X-component of the layer draw order sorting point.")
{
   return object->getSortPoint().x;
}

ConsoleMethod(zypSceneObject, getSortPointY, F32, 2, 2, "Gets the Y-component of the layer draw order sorting point.")
{
   return object->getSortPoint().y;
}

// ---- Size ----

ConsoleMethod(zypSceneObject, setSize, void, 3, 4, "(width [/ height]) - Sets the objects size.")
{
   const char* who = "zypSceneObject::setSize()";
   // This does not use readPoint because a single number is valid here and means a square:
   // setSize(5) gives (5, 5), while setSize(5, 8) and setSize("5 8") both give (5, 8). Two words
   // in the first argument together with a second argument match no branch and are refused.
   const U32 words = countWords(argv[2]);
   Point2F size;
   if (argc == 3 && words == 2)
      size = getStringElementVector(argv[2]);
   else if (words == 1)
   {
      size.x = zypReadFloat(argv[2]);
      size.y = argc == 4 ? zypReadFloat(argv[3]) : size.x;
   }
   else
   {
      Con::warnf("%s - Invalid number of parameters!", who);
      return;
   }
   // The check runs on the finished size, after all forms have met, so a non-finite width or
   // height never reaches setSize.
   if (!zypSceneObject::checkFinite(who, argv[argc - 1], size))
      return;
   object->setSize(size);
   object->updateSpatialConfig(true);
}

ConsoleMethod(zypSceneObject, getSize, const char*, 2, 2, "Gets the objects size.")
{
   return zypReturnPoint(object->getSize());
}

// One component of the size with the other kept; the width and height forms
// also refresh the spatial state (the size-component forms leave it to the
// next step).
#define ZYP_SIZE_COMPONENT(name, usage, axis, update)                                  \
   ConsoleMethod(zypSceneObject, name, void, 3, 3, usage)                              \
   {                                                                                   \
      F32 value;                                                                       \
      if (!zypSceneObject::readFinite("zypSceneObject::" #name "()", argv[2], value))                  \
         return;                                                                       \
      Point2F size = object->getSize();                                                \
      size.axis = value;                                                               \
      object->setSize(size);                                                           \
      if (update)                                                                      \
         object->updateSpatialConfig(true);                                            \
   }

// setSizeX and setWidth write the same x component, and setSizeY and setHeight the same y; each
// pair differs only in the refresh. With a size of (4, 6), setWidth(10) stores (10, 6) and
// refreshes at once. The macro builds the warning text from the method's name, so a new use needs
// no text of its own.
ZYP_SIZE_COMPONENT(setSizeX, "Sets Objects Size X-Component.", x, false)
ZYP_SIZE_COMPONENT(setSizeY, "Sets Objects Size Y-Component.", y, false)
ZYP_SIZE_COMPONENT(setWidth, "Sets Objects Width.", x, true)
ZYP_SIZE_COMPONENT(setHeight, "Sets Objects Height.", y, true)

ConsoleMethod(zypSceneObject, getSizeX, F32, 2, 2, "Gets Objects Size X-Component.")
{
   return object->getSize().x;
}

ConsoleMethod(zypSceneObject, getWidth, F32, 2, 2, "Gets Objects Width.")
{
   // Reads the same component as getSizeX, so the two getters agree whichever setter was used.
   return object->getSize().x;
}

ConsoleMethod(zypSceneObject, getSizeY, F32, 2, 2, "Gets Objects Size Y-Component.")
{
   return object->getSize().y;
}

ConsoleMethod(zypSceneObject, getHeight, F32, 2, 2, "Gets Objects Height.")
{
   return object->getSize().y;
}

// ---- Automatic rotation and forward movement ----

ConsoleMethod(zypSceneObject, setAutoRotation, void, 3, 3, "(autoRotationSpeed) - Sets the objects auto-rotation speed.")
{
   // The speed is kept in the object's physics record, whereas the automatic mount rotation below
   // is kept on the object itself.
   F32 speed;
   if (zypSceneObject::readFinite("zypSceneObject::setAutoRotation()", argv[2], speed))
      object->getPhysics().setAutoRotation(speed);
}

ConsoleMethod(zypSceneObject, getAutoRotation, F32, 2, 2, "Gets the objects Auto-Rotation.")
{
   return object->getPhysics().getAutoRotation();
}

ConsoleMethod(zypSceneObject, setAutoMountRotation, void, 3, 3,
              "(autoMountRotationSpeed) - Sets the objects auto mount-rotation speed.")
{
   // integrateObject adds this speed times the elapsed time to the mount rotation and wraps the
   // sum with fmod at 360. At 350 with a speed of 90, a step of 0.2 makes 368, which becomes 8.
   F32 speed;
   if (zypSceneObject::readFinite("zypSceneObject::setAutoMountRotation()", argv[2], speed))
      object->setAutoMountRotation(speed);
}

ConsoleMethod(zypSceneObject, getAutoMountRotation, F32, 2, 2, "Gets the objects Auto Mount-Rotation.")
{
   return object->getAutoMountRotation();
}

ConsoleMethod(zypSceneObject, setForwardMovementOnly, void, 3, 3,
              "(forwardMovementOnly?) - Sets the object to have 'forward' movement only.")
{
   // This flag also gates setForwardSpeed, so a script has to switch it on before it sets a speed.
   object->getPhysics().setForwardOnly(zypReadBool(argv[2]));
}

ConsoleMethod(zypSceneObject, getForwardMovementOnly, bool, 2, 2, "Gets the object 'forward' movement only status.")
{
   return object->getPhysics().getForwardOnly();
}

// The speed takes effect only while forward-only movement is on; otherwise the call changes
// nothing and gives no warning.
ConsoleMethod(zypSceneObject, setForwardSpeed, void, 3, 3, "(forwardSpeed) - Sets the object 'forward' speed.")
{
   F32 speed;
   if (!zypSceneObject::readFinite("zypSceneObject::setForwardSpeed()", argv[2], speed))
      return;
   // Zero passes and stops the object. The finite check has to come before this test, because a
   // comparison with NaN is false and NaN would get through here.
   if (speed < 0.0f)
   {
      Con::warnf("zypSceneObject::setForwardSpeed() - Negative speed is not allowed!");
      return;
   }
   // The step re-aims the velocity along the facing.
   if (object->getPhysics().getForwardOnly())
      object->getPhysics().setLinearVelocity(Point2F(0.0f, speed));
}

// ---- Points ----

ConsoleMethod(zypSceneObject, getLocalPoint, const char*, 3, 4, "(X / Y) - Returns local-point for object.")
{
   // The point is taken in world space and returned in the object's space; getWorldPoint goes the
   // other way. A refused point returns an empty string, which a script can tell apart from a real
   // result such as "0 0".
   Point2F point;
   if (!readPoint("zypSceneObject::getLocalPoint()", argc, argv, point))
      return "";
   return zypReturnPoint(object->getLocalPoint(point));
}

ConsoleMethod(zypSceneObject, getWorldPoint, const char*, 3, 4, "(X / Y) - Returns world-point from object.")
{
   Point2F point;
   if (!readPoint("zypSceneObject::getWorldPoint()", argc, argv, point))
      return "";
   return zypReturnPoint(object->getWorldPoint(point));
}

ConsoleMethod(zypSceneObject, getIsPointInObject, bool, 3, 4, "(X / Y) - Returns whether point intersects with object.")
{
   Point2F point;
   if (!readPoint("zypSceneObject::getIsPointInObject()", argc, argv, point))
      return false;
   // A refused point also returns false, so to a script it looks the same as a point outside the
   // object; only the console warning differs.
   return object->getIsPointInObject(point);
}

// ---- Paths, deletion and namespaces ----

ConsoleMethod(zypSceneObject, getAttachedToPath, S32, 2, 2, "getAttachedToPath")
{
   SimObject* path = object->getAttachedToPath();
   // The id is returned rather than a pointer, and 0 means the object is attached to no path.
   return path ? S32(path->getId()) : 0;
}

ConsoleMethod(zypSceneObject, safeDelete, void, 2, 2, "Safely deletes object.")
{
   // Scripts can call this from a callback that runs during a scene step, because deletions
   // requested while a scene steps are deferred.
   object->safeDelete();
}

ConsoleMethod(zypSceneObject, getClassNamespace, const char*, 2, 2, "")
{
   return object->getClassNamespace();
}

ConsoleMethod(zypSceneObject, getSuperClassNamespace, const char*, 2, 2, "")
{
   return object->getSuperClassNamespace();
}

// Without an argument the name is cleared.
ConsoleMethod(zypSceneObject, setClassNamespace, void, 2, 3, "")
{
   // The string table supplies a lasting copy, which is needed because argv belongs to the current
   // console call. argc counts the method name and the object, so argc > 2 means that a name was
   // given.
   object->setClassNamespace(StringTable->insert(argc > 2 ? argv[2] : ""));
}

ConsoleMethod(zypSceneObject, setSuperClassNamespace, void, 2, 3, "")
{
   // Works as setClassNamespace does: a call without a name stores the empty string and so clears
   // the superclass name.
   object->setSuperClassNamespace(StringTable->insert(argc > 2 ? argv[2] : ""));
}
