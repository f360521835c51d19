// Script methods of zypSceneObject for mounts and link points.
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneObjectMount.h"
#include "ZYP/zypStringElements.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"

#include <cmath>
#include <cstdio>

namespace {

/// The offset of "x y" in one argument or of x and y in two; false for any other shape.
bool readOffset(S32 argc, const char** argv, S32 first, S32 argcOne, S32 argcTwo, Point2F& offset)
{
   // Callers make sure argv[first] exists. "1 2" is accepted only as the last argument and 1, 2
   // only as the last two; otherwise offset is left unchanged.
   const U32 elements = countWords(argv[first]);
   if (argc == argcOne && elements == 2)
      offset = getStringElementVector(argv[first]);
   else if (argc == argcTwo && elements == 1 && countWords(argv[first + 1]) == 1)
      offset = Point2F(zypReadFloat(argv[first]), zypReadFloat(argv[first + 1]));
   else
      return false;
   return true;
}

}  // namespace

ConsoleMethod(zypSceneObject, mount, S32, 3, 10,
              "(zypSceneObject, [offsetX / offsetY], [mountForce], [trackRotation?], [sendToMount?], "
              "[ownedByMount?], [inheritAttributes?] ) - Mounts onto a specified object.")
{
   zypSceneObject* parent = dynamic_cast<zypSceneObject*>(Sim::findObject(argv[2]));
   if (!parent)
   {
      Con::warnf("zypSceneObject::mount() - Couldn't find/Invalid object '%s'.", argv[2]);
      return -1;
   }
   Point2F offset(0.0f, 0.0f);
   // The value for a call without an offset. With argc 3 the force index below becomes 4, so every
   // optional setting takes its default.
   U32 elements = 2;
   if (argc >= 4)
   {
      elements = countWords(argv[3]);
      // An offset in one argument makes the longest call one shorter, so argc 10 is one argument
      // too many here.
      if (elements == 2 && argc < 10)
      {
         offset = getStringElementVector(argv[3]);
      }
      else if (elements == 1 && argc >= 5)
      {
         offset = Point2F(zypReadFloat(argv[3]), zypReadFloat(argv[4]));
      }
      else
      {
         Con::warnf("zypSceneObject::mount() - Invalid number of parameters!");
         return -1;
      }
   }
   // Runs after both forms are parsed and checks the two components together, before anything is
   // mounted.
   if (argc >= 4 && !zypSceneObject::checkFinite("zypSceneObject::mount()", argv[3], offset))
      return -1;
   // Index of the force argument: 4 after an offset given as "x y", 5 after separate x and y. The
   // flags follow it in order, so mount(parent, "0 1", 5) and mount(parent, 0, 1, 5) both read the
   // force 5.
   const S32 k = 6 - S32(elements);
   const F32 force = argc > k ? zypReadFloat(argv[k]) : 0.0f;
   if (argc > k && !zypSceneObject::checkFinite("zypSceneObject::mount()", argv[k], force))
      return -1;
   // Flags that are left out count as true, so a plain mount(parent) tracks rotation, jumps to the
   // point, is owned and inherits.
   const bool trackRotation = argc > k + 1 ? zypReadBool(argv[k + 1]) : true;
   const bool sendToMount = argc > k + 2 ? zypReadBool(argv[k + 2]) : true;
   const bool owned = argc > k + 3 ? zypReadBool(argv[k + 3]) : true;
   const bool inherit = argc > k + 4 ? zypReadBool(argv[k + 4]) : true;
   const S32 id = zypSceneObjectMount::mount(object, parent, offset, force, trackRotation, sendToMount, owned, inherit);
   if (id >= 0)
   {
      parent->updateSpatialConfig(true);
      object->updateSpatialConfig(true);
   }
   return id;
}

ConsoleMethod(zypSceneObject, dismount, void, 2, 2, "() - Dismounts the object.")
{
   // The result is dropped, so dismounting an object that is not mounted passes silently.
   zypSceneObjectMount::dismount(object);
}

ConsoleMethod(zypSceneObject, getIsMounted, bool, 2, 2, "() - Whether the object is mounted.")
{
   return object->getIsMounted();
}

ConsoleMethod(zypSceneObject, getMountedParent, S32, 2, 2, "() - The id of the mount parent, 0 when none.")
{
   // 0 stands for no parent.
   return object->getMountParent() ? S32(object->getMountParent()->getId()) : 0;
}

ConsoleMethod(zypSceneObject, getMountForce, F32, 2, 2, "() - The mount force, 0 when not mounted.")
{
   // A dismount leaves the old force in the object, so the mounted state is tested first. The
   // getters of the flags below do the same.
   return object->getIsMounted() ? object->getMountForce() : 0.0f;
}

ConsoleMethod(zypSceneObject, setMountForce, void, 3, 3, "(force) - The pull towards the node while mounted.")
{
   const F32 force = zypReadFloat(argv[2]);
   // Ignored without a warning while unmounted, as the next mount sets the force anyway. The
   // finite check runs only for a mounted object.
   if (object->getIsMounted() && zypSceneObject::checkFinite("zypSceneObject::setMountForce()", argv[2], force))
      zypSceneObjectMount::setMountForce(object, force);
}

ConsoleMethod(zypSceneObject, getMountTrackRotation, bool, 2, 2, "() - Whether the rotation follows the parent.")
{
   return object->getIsMounted() && object->getMountTrackRotation();
}

ConsoleMethod(zypSceneObject, setMountTrackRotation, void, 3, 3, "(flag) - The rotation follows the parent.")
{
   if (object->getIsMounted())
      zypSceneObjectMount::setMountTrackRotation(object, zypReadBool(argv[2]));
}

ConsoleMethod(zypSceneObject, getMountOwned, bool, 2, 2, "() - Whether the object goes with its parent.")
{
   return object->getIsMounted() && object->getMountOwned();
}

ConsoleMethod(zypSceneObject, setMountOwned, void, 3, 3, "(flag) - The object goes with its parent.")
{
   if (object->getIsMounted())
      zypSceneObjectMount::setMountOwned(object, zypReadBool(argv[2]));
}

ConsoleMethod(zypSceneObject, getMountInheritAttributes, bool, 2, 2, "() - Whether the parent's state is taken over.")
{
   return object->getIsMounted() && object->getMountInheritAttributes();
}

ConsoleMethod(zypSceneObject, setMountInheritAttributes, void, 3, 3,
              "(flag) - Enabled, visible, flips and paused follow the parent.")
{
   // After switching this off the child keeps the state it last took from the parent.
   if (object->getIsMounted())
      zypSceneObjectMount::setMountInheritAttributes(object, zypReadBool(argv[2]));
}

ConsoleMethod(zypSceneObject, addLinkPoint, S32, 2, 4, "([offsetX / offsetY]) - Adds a link point; answers its id.")
{
   Point2F offset(0.0f, 0.0f);
   // Without arguments the point sits at the object's position, offset (0, 0).
   if (argc > 2 && !readOffset(argc, argv, 2, 3, 4, offset))
   {
      Con::warnf("zypSceneObject::addLinkPoint() - Invalid number of parameters!");
      return -1;
   }
   if (argc > 2 && !zypSceneObject::checkFinite("zypSceneObject::addLinkPoint()", argv[2], offset))
      return -1;
   // Adding at an offset already in use returns the existing id with one more reference, so it
   // takes as many removals before the point goes.
   return S32(zypSceneObjectMount::addLinkPoint(object, offset));
}

ConsoleMethod(zypSceneObject, removeLinkPoint, void, 3, 3, "(mountID) - Removes one reference of a link point.")
{
   // A negative id becomes a large unsigned one, matches no point and is printed as negative again
   // in the warning.
   zypSceneObjectMount::removeMountNode(object, U32(zypReadInt(argv[2])));
}

ConsoleMethod(zypSceneObject, removeAllLinkPoints, void, 2, 2, "() - Removes every link point.")
{
   // Drops the points whatever their reference counts, so objects mounted to them come loose on
   // their next update.
   zypSceneObjectMount::removeAllLinkPoints(object);
}

ConsoleMethod(zypSceneObject, setLinkPoint, void, 4, 5, "(mountID, offsetX / offsetY) - Moves a link point.")
{
   Point2F offset;
   // The id takes argv[2], so the offset and both accepted argument counts are one higher than for
   // addLinkPoint.
   if (!readOffset(argc, argv, 3, 4, 5, offset))
   {
      Con::warnf("zypSceneObject::setLinkPoint() - Invalid number of parameters!");
      return;
   }
   if (!zypSceneObject::checkFinite("zypSceneObject::setLinkPoint()", argv[3], offset))
      return;
   // An unknown id changes nothing, and script is not told.
   zypSceneObjectMount::setLinkPoint(object, U32(zypReadInt(argv[2])), offset);
}

ConsoleMethod(zypSceneObject, getLinkPoint, const char*, 3, 3, "(mountID) - The world place of a link point.")
{
   const zypLinkPoint* point = zypSceneObjectMount::findLinkPoint(object, U32(zypReadInt(argv[2])));
   // An unknown id reads as "0 0", the same as a point at the world origin. The place is the
   // cached one from the last time the points were calculated.
   const Point2F place = point ? point->worldPoint : Point2F(0.0f, 0.0f);
   char* buffer = Con::getReturnBuffer(128);
   // The longest float prints as 47 characters with its sign, so two of them, the space and the
   // terminator take 96 of the 128 bytes.
   std::snprintf(buffer, 128, "%f %f", place.x, place.y);
   return buffer;
}

ConsoleMethod(zypSceneObject, getLinkCount, S32, 2, 2, "() - Number of link points.")
{
   // Counts distinct points, not the references on them.
   return S32(object->getLinkPoints().size());
}
