// Script methods of zypSceneObjectSet (and so of zypSceneObjectGroup).
#include "ZYP/core/zypSceneObjectSet.h"
#include "ZYP/zypStringElements.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"

#include <cstdio>

namespace {

// Gives scripts access to a set's centre, size, rotation, flips, graph group and layer. The
// position and size methods call updateBounds first, because the centre and extent they use are
// read from the set's bounds. A setter for one axis passes the other axis back with its current
// value. Rotation, flips, group and layer are passed through without that refresh.
const F32 Pi = 3.14159265358979323846f;

}  // namespace

ConsoleMethod(zypSceneObjectSet, setPositionX, void, 3, 3, "(x position)")
{
   // The refresh comes before getCentre so that the y handed back is current. With a centre of (3,
   // 7), an argument of 10 calls setPosition(10, 7).
   object->updateBounds();
   object->setPosition(zypReadFloat(argv[2]), object->getCentre().y);
}

ConsoleMethod(zypSceneObjectSet, setPositionY, void, 3, 3, "(y position)")
{
   object->updateBounds();
   object->setPosition(object->getCentre().x, zypReadFloat(argv[2]));
}

ConsoleMethod(zypSceneObjectSet, setWidth, void, 3, 3, "(width)")
{
   // Without this refresh the height passed back could be an outdated extent, and setting the
   // width would then change the height too.
   object->updateBounds();
   object->setSize(zypReadFloat(argv[2]), object->getBounds().extent.y);
}

ConsoleMethod(zypSceneObjectSet, setHeight, void, 3, 3, "(height)")
{
   object->updateBounds();
   object->setSize(object->getBounds().extent.x, zypReadFloat(argv[2]));
}

ConsoleMethod(zypSceneObjectSet, setRotation, void, 3, 3, "")
{
   // rotate takes a change in radians, while the argument and getRotation are in degrees. From 30
   // to 120 the difference is 90, which is passed as about 1.5708.
   object->rotate((zypReadFloat(argv[2]) - object->getRotation()) * Pi / 180.0f);
}

ConsoleMethod(zypSceneObjectSet, setFlipX, void, 3, 3, "(flipX)")
{
   object->toggleFlipX();
}

ConsoleMethod(zypSceneObjectSet, setFlipY, void, 3, 3, "(flipY)")
{
   object->toggleFlipY();
}

ConsoleMethod(zypSceneObjectSet, setGraphGroup, void, 3, 3, "(graph group)")
{
   object->setGroup(U32(zypReadInt(argv[2])));
}

ConsoleMethod(zypSceneObjectSet, setLayer, void, 3, 3, "(layer)")
{
   object->setLayer(U32(zypReadInt(argv[2])));
}

ConsoleMethod(zypSceneObjectSet, getPosition, const char*, 2, 2, "() - Returns position.")
{
   object->updateBounds();
   // Both components come from one refresh, so the pair is consistent.
   const Point2F centre = object->getCentre();
   return zypReturnPair(centre.x, centre.y);
}

ConsoleMethod(zypSceneObjectSet, getPositionX, F32, 2, 2, "() - Returns x position.")
{
   object->updateBounds();
   return object->getCentre().x;
}

ConsoleMethod(zypSceneObjectSet, getPositionY, F32, 2, 2, "() - Returns y position.")
{
   object->updateBounds();
   return object->getCentre().y;
}

ConsoleMethod(zypSceneObjectSet, getSize, const char*, 2, 2, "() - Returns size.")
{
   object->updateBounds();
   return zypReturnPair(object->getBounds().extent.x, object->getBounds().extent.y);
}

ConsoleMethod(zypSceneObjectSet, getWidth, F32, 2, 2, "() - Returns width.")
{
   object->updateBounds();
   return object->getBounds().extent.x;
}

ConsoleMethod(zypSceneObjectSet, getHeight, F32, 2, 2, "() - Returns height.")
{
   object->updateBounds();
   return object->getBounds().extent.y;
}

ConsoleMethod(zypSceneObjectSet, getRotation, F32, 2, 2, "() - Returns rotation.")
{
   return object->getRotation();
}

ConsoleMethod(zypSceneObjectSet, getFlipX, bool, 2, 2, "() - Returns flip x.")
{
   return object->getFlipX();
}

ConsoleMethod(zypSceneObjectSet, getFlipY, bool, 2, 2, "() - Returns flip y.")
{
   return object->getFlipY();
}

ConsoleMethod(zypSceneObjectSet, getGraphGroup, S32, 2, 2, "() - Returns the graph group.")
{
   return S32(object->getGroup());
}

ConsoleMethod(zypSceneObjectSet, getLayer, S32, 2, 2, "() - Returns the layer.")
{
   return S32(object->getLayer());
}
