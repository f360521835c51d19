// Script methods of zypSceneObject for collision: active and physics flags, masks,
// detection and response modes, the collision shape, materials, collision casts,
// world limits, the lifetime, the layer and the graph group. Argument counts include
// the method name and the object.
#include "ZYP/core/zypCollisionMaterialDatablock.h"
#include "ZYP/core/zypSceneObject.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "platform/platformString.h"
#include "ZYP/zypStringElements.h"

namespace {

// Also takes bools, which arrive as 0 or 1. The 32 bytes hold even the two longest values: 11 + 1
// + 11 characters and the terminator make 24.
const char* formatPair(S32 a, S32 b)
{
   char* buffer = Con::getReturnBuffer(32);
   strFormat(buffer, 32, "%d %d", a, b);
   return buffer;
}

/// The mask of the bit numbers given: the words of argv[2] when it is the only
/// argument, else one number per argument. Numbers outside 0..31 are skipped with
/// the method's warning (noun "group" or "layer").
U32 readBitList(S32 argc, const char** argv, const char* method, const char* noun)
{
   // Starts empty, so the result describes just the numbers given. The callers store it in place
   // of the old mask, and a list without a valid number therefore selects nothing.
   U32 mask = 0;
   const bool words = argc == 3;
   const U32 count = words ? countWords(argv[2]) : U32(argc - 2);
   // Scratch space for one word, overwritten on each pass; the text must be converted before the
   // next word is fetched.
   char element[64];
   for (U32 i = 0; i < count; i++)
   {
      const char* text = words ? getStringElement(argv[2], i, element, sizeof(element)) : argv[2 + i];
      const S32 bit = zypReadInt(text);
      // Keeps the shift below within the 32 bits of the mask. For "0 3 40" the 40 is warned about
      // and the result is 1 | 8 = 9. Duplicates are harmless, as the bits are combined with OR.
      if (bit < 0 || bit > 31)
         Con::warnf("zypSceneObject::%s() - Invalid %s specified (%d); skipped!", method, noun, bit);
      else
         mask |= 1u << U32(bit);
   }
   return mask;
}

/// The set bit numbers in ascending order, separated by single spaces.
const char* formatBitList(U32 mask)
{
   // Allows three characters per bit and a terminator, 97 bytes. The full mask needs less: 10
   // one-digit and 22 two-digit numbers with 31 spaces make 85 characters.
   const U32 size = 32 * 3 + 1;
   char* buffer = Con::getReturnBuffer(size);
   U32 length = 0;
   // Makes the result an empty string when no bit is set, since the loop then writes nothing.
   buffer[0] = 0;
   for (U32 bit = 0; bit < 32; bit++)
   {
      // The separator goes in front of each number but the first, which is recognised by length
      // still being 0. A mask of 9 gives "0 3" with no trailing space.
      if (mask & (1u << bit))
         length += strFormat(buffer + length, size - length, length ? " %u" : "%u", bit);
   }
   return buffer;
}

}  // namespace

// ---- Active and physics flags ----

ConsoleMethod(zypSceneObject, setCollisionActive, void, 4, 4, "(send, receive) - Sets whether collisions are sent and received.")
{
   object->setCollisionActive(zypReadBool(argv[2]), zypReadBool(argv[3]));
}

ConsoleMethod(zypSceneObject, setCollisionActiveSend, void, 3, 3, "(status) - Sets whether collisions are sent.")
{
   object->setCollisionActiveSend(zypReadBool(argv[2]));
}

ConsoleMethod(zypSceneObject, setCollisionActiveReceive, void, 3, 3, "(status) - Sets whether collisions are received.")
{
   object->setCollisionActiveReceive(zypReadBool(argv[2]));
}

ConsoleMethod(zypSceneObject, getCollisionActiveSend, bool, 2, 2, "() - Gets whether collisions are sent.")
{
   return object->isCollisionSendActive();
}

ConsoleMethod(zypSceneObject, getCollisionActiveReceive, bool, 2, 2, "() - Gets whether collisions are received.")
{
   return object->isCollisionReceiveActive();
}

ConsoleMethod(zypSceneObject, getCollisionActive, const char*, 2, 2, "() - Gets the send and receive flags.")
{
   return formatPair(object->isCollisionSendActive(), object->isCollisionReceiveActive());
}

ConsoleMethod(zypSceneObject, setCollisionPhysicsSend, void, 3, 3, "(status) - Sets whether collisions sent get a physical response.")
{
   // Suppression is sampled before either setter runs, so the result does not depend on what the
   // setters do to it. The receive flag is then stored as scripts saw it: if it was set but
   // suppressed, getCollisionPhysicsReceive reported false, and false is what gets written.
   const bool suppressed = object->getPhysics().getPhysicsSuppress();
   object->setCollisionPhysicsSend(zypReadBool(argv[2]));
   object->setCollisionPhysicsReceive(object->getCollisionPhysicsReceive() && !suppressed);
}

ConsoleMethod(zypSceneObject, setCollisionPhysicsReceive, void, 3, 3, "(status) - Sets whether collisions received get a physical response.")
{
   // Mirrors setCollisionPhysicsSend: the flag named is set, and the other one is stored again
   // with the earlier suppression folded in.
   const bool suppressed = object->getPhysics().getPhysicsSuppress();
   object->setCollisionPhysicsReceive(zypReadBool(argv[2]));
   object->setCollisionPhysicsSend(object->getCollisionPhysicsSend() && !suppressed);
}

ConsoleMethod(zypSceneObject, setCollisionPhysics, void, 4, 4, "(send, receive) - Sets both physical response flags.")
{
   // Both flags come from the arguments, so there is no other flag to preserve and suppression
   // need not be read.
   object->setCollisionPhysicsSend(zypReadBool(argv[2]));
   object->setCollisionPhysicsReceive(zypReadBool(argv[3]));
}

ConsoleMethod(zypSceneObject, getCollisionPhysicsSend, bool, 2, 2, "() - Gets the physical response flag of collisions sent.")
{
   // Reports the effective state: a stored flag counts only while physics is not suppressed.
   return object->getCollisionPhysicsSend() && !object->getPhysics().getPhysicsSuppress();
}

ConsoleMethod(zypSceneObject, getCollisionPhysicsReceive, bool, 2, 2, "() - Gets the physical response flag of collisions received.")
{
   return object->getCollisionPhysicsReceive() && !object->getPhysics().getPhysicsSuppress();
}

ConsoleMethod(zypSceneObject, getCollisionPhysics, const char*, 2, 2, "() - Gets both physical response flags.")
{
   const bool suppressed = object->getPhysics().getPhysicsSuppress();
   return formatPair(object->getCollisionPhysicsSend() && !suppressed,
                     object->getCollisionPhysicsReceive() && !suppressed);
}

// ---- Masks ----

ConsoleMethod(zypSceneObject, setCollisionMasks, void, 3, 4, "(groupMask, [layerMask]) - Sets the collision masks (layers default to all).")
{
   // Takes whole masks, unlike setCollisionGroups and setCollisionLayers, which take bit numbers.
   // A value of 5 here means groups 0 and 2, while there it means group 5. Leaving out the second
   // argument opens all 32 layers, whatever was set before.
   object->setCollisionGroups(zypReadMask(argv[2]));
   object->setCollisionLayers(argc > 3 ? zypReadMask(argv[3]) : 0xFFFFFFFFu);
}

ConsoleMethod(zypSceneObject, setCollisionAgainst, void, 3, 4, "(object, [clearMasks]) - Collides against the object's graph group and layer.")
{
   // The cast gives null both for a missing object and for one of another type, so a single test
   // covers the two cases.
   zypSceneObject* other = dynamic_cast<zypSceneObject*>(Sim::findObject(argv[2]));
   if (!other)
   {
      Con::warnf("zypSceneObject::setCollisionAgainst() - Couldn't find/Invalid object '%s'.", argv[2]);
      return;
   }
   // With the flag set, the other object's group and layer become the only ones collided with.
   // Otherwise they are added: groups 1 with an other mask of 8 become 9. Only this object's masks
   // are written, never the other's.
   if (argc > 3 && zypReadBool(argv[3]))
   {
      object->setCollisionGroups(other->getGraphGroupMask());
      object->setCollisionLayers(other->getLayerMask());
   }
   else
   {
      object->setCollisionGroups(object->getCollisionGroups() | other->getGraphGroupMask());
      object->setCollisionLayers(object->getCollisionLayers() | other->getLayerMask());
   }
}

ConsoleMethod(zypSceneObject, setCollisionGroups, void, 3, 34, "(groups...) - Sets the graph groups collided with.")
{
   // The list replaces the current groups. The limit of 34 arguments leaves room for 32 numbers
   // after the method name and the object, one for each bit.
   object->setCollisionGroups(
      readBitList(argc, argv, "setCollisionGroups", "group"));
}

ConsoleMethod(zypSceneObject, setCollisionLayers, void, 3, 34, "(layers...) - Sets the layers collided with.")
{
   object->setCollisionLayers(
      readBitList(argc, argv, "setCollisionLayers", "layer"));
}

ConsoleMethod(zypSceneObject, getCollisionGroups, const char*, 2, 2, "() - Gets the graph groups collided with.")
{
   // The result is a list of bit numbers that setCollisionGroups accepts as a single argument,
   // except that an empty mask gives "".
   return formatBitList(object->getCollisionGroups());
}

ConsoleMethod(zypSceneObject, getCollisionLayers, const char*, 2, 2, "() - Gets the layers collided with.")
{
   return formatBitList(object->getCollisionLayers());
}

// ---- Modes ----

ConsoleMethod(zypSceneObject, setCollisionCircleSuperscribed, void, 3, 3, "(mode) - Sets whether the collision circle encloses the polygon.")
{
   // The spatial data is marked dirty after the new mode is stored, because the mode decides the
   // size of the collision circle.
   zypPhysics& physics = object->getPhysics();
   physics.setCollisionCircleSuperscribed(zypReadBool(argv[2]));
   physics.setSpatialDirty();
}

ConsoleMethod(zypSceneObject, getCollisionCircleSuperscribed, bool, 2, 2, "() - Gets whether the collision circle encloses the polygon.")
{
   return object->getPhysics().getCollisionCircleSuperscribed();
}

ConsoleMethod(zypSceneObject, setCollisionDetection, void, 3, 3, "(mode) - Sets the detection mode (FULL, CIRCLE, POLYGON or CUSTOM).")
{
   const S32 mode = zypCollisionDetectionFromName(argv[2]);
   // The lookup signals an unknown name with a negative number, so the test must precede the cast
   // to the enum type. The current mode is kept on failure.
   if (mode < 0)
   {
      Con::warnf("zypPhysics::setCollisionDetection() - Invalid collision-detection mode!");
      return;
   }
   object->getPhysics().setCollisionDetection(zypCollisionDetectionMode(mode));
}

ConsoleMethod(zypSceneObject, getCollisionDetection, const char*, 2, 2, "() - Gets the detection mode.")
{
   const char* name = zypCollisionDetectionName(object->getPhysics().getCollisionDetection());
   // A mode without a name gives an empty string, so the script never receives a null pointer.
   return name ? name : "";
}

ConsoleMethod(zypSceneObject, setCollisionResponse, void, 3, 3, "(mode) - Sets the response mode (RIGID, BOUNCE, CLAMP, STICKY, KILL or CUSTOM).")
{
   const S32 mode = zypCollisionResponseFromName(argv[2]);
   // As with the detection mode, an unknown name leaves the current response in place.
   if (mode < 0)
   {
      Con::warnf("zypPhysics::setCollisionResponse() - Invalid collision-response mode!");
      return;
   }
   object->getPhysics().setCollisionResponse(mode);
}

ConsoleMethod(zypSceneObject, getCollisionResponse, const char*, 2, 2, "() - Gets the response mode.")
{
   const char* name = zypCollisionResponseName(object->getPhysics().getCollisionResponse());
   return name ? name : "";
}

ConsoleMethod(zypSceneObject, setCollisionMaxIterations, void, 3, 3, "(iterations) - Sets the most collisions handled in one step (0 = unbounded).")
{
   object->getPhysics().setCollisionMaxIterations(U32(zypReadInt(argv[2])));
}

ConsoleMethod(zypSceneObject, getCollisionMaxIterations, S32, 2, 2, "() - Gets the most collisions handled in one step.")
{
   return S32(object->getPhysics().getCollisionMaxIterations());
}

ConsoleMethod(zypSceneObject, setCollisionCallback, void, 3, 3, "(status) - Sets whether \"onCollision\" is called.")
{
   object->setCollisionCallback(zypReadBool(argv[2]));
}

ConsoleMethod(zypSceneObject, getCollisionCallback, bool, 2, 2, "() - Gets whether \"onCollision\" is called.")
{
   return object->getCollisionCallback();
}

ConsoleMethod(zypSceneObject, setCollisionSuppress, void, 3, 3, "(status) - Sets whether collisions are suppressed.")
{
   object->setCollisionSuppress(zypReadBool(argv[2]));
}

ConsoleMethod(zypSceneObject, getCollisionSuppress, bool, 2, 2, "() - Gets whether collisions are suppressed.")
{
   return object->getCollisionSuppress();
}

// ---- Shape ----

ConsoleMethod(zypSceneObject, setCollisionPolyScale, void, 3, 4, "(width, [height]) or (\"width height\") - Scales the collision polygon (0 to 1).")
{
   const char* who = "zypSceneObject::setCollisionPolyScale()";
   // The word count of the first argument and argc together choose the layout. "0.5 0.8" and 0.5,
   // 0.8 both set the axes apart, and a lone 0.5 scales both. Mixed forms, such as a pair followed
   // by another argument, are refused.
   const U32 words = countWords(argv[2]);
   Point2F scale;
   if (argc == 3 && words == 2)
      scale = getStringElementVector(argv[2]);
   else if (argc == 3 && words == 1)
      scale.x = scale.y = zypReadFloat(argv[2]);
   else if (argc == 4 && words == 1)
      scale.set(zypReadFloat(argv[2]), zypReadFloat(argv[3]));
   else
   {
      Con::warnf("zypSceneObject::setCollisionPolyScale() - Invalid number of parameters!");
      return;
   }
   // Only finiteness is tested at this level, for both axes at once; the range is not looked at
   // here.
   if (zypSceneObject::checkFinite(who, argv[2], scale))
      object->setCollisionPolyScale(scale);
}

ConsoleMethod(zypSceneObject, getCollisionPolyScale, const char*, 2, 2, "() - Gets the collision polygon's scale.")
{
   const Point2F& scale = object->getPhysics().getCollisionPolyScale();
   // Two floats printed with %f need at most 47 characters each, so with the space and the
   // terminator 96 of the 128 bytes are enough.
   char* buffer = Con::getReturnBuffer(128);
   strFormat(buffer, 128, "%f %f", scale.x, scale.y);
   return buffer;
}

ConsoleMethod(zypSceneObject, setCollisionCircleScale, void, 3, 3, "(scale) - Scales the collision circle (above 0).")
{
   F32 scale;
   // NaN has to be turned away before the comparison below: NaN <= 0 is false, so it would pass as
   // a valid scale.
   if (!zypSceneObject::readFinite("zypSceneObject::setCollisionCircleScale()", argv[2], scale))
      return;
   if (scale <= 0.0f)
   {
      Con::warnf("zypSceneObject::setCollisionCircleScale() - Collision scale must be greater than zero! '%f'.", scale);
      return;
   }
   object->getPhysics().setCollisionCircleScale(scale);
}

ConsoleMethod(zypSceneObject, getCollisionCircleScale, F32, 2, 2, "() - Gets the collision circle's scale.")
{
   return object->getPhysics().getCollisionCircleScale();
}

ConsoleMethod(zypSceneObject, setCollisionPolyPrimitive, void, 3, 3, "(count) - Makes the collision polygon regular with count points.")
{
   const S32 count = zypReadInt(argv[2]);
   // Zero needs its own test because it would pass the upper limit below.
   if (count == 0)
   {
      Con::warnf("zypSceneObject::setCollisionPolyPrimitive() - Invalid Polygon Edge Count '%d' (>1).", count);
      return;
   }
   // The unsigned cast lets one comparison refuse negative counts too: -1 becomes 4294967295, far
   // above the limit. Such a count is therefore reported with the message about the maximum.
   if (U32(count) > zypMaxPolyPoints)
   {
      Con::warnf("zypSceneObject::setCollisionPolyPrimitive() - Cannot generate a %d edged collision polygon.  "
                 "Maximum is %d!",
                 count, S32(zypMaxPolyPoints));
      return;
   }
   object->getPhysics().setCollisionPolyPrimitive(U32(count));
}

// The number of words in the first point argument selects one of three layouts, and each layout
// then checks that exactly count points are present. All points are collected in a local array
// first, so a malformed list returns without touching the object's polygon.
ConsoleMethod(zypSceneObject, setCollisionPolyCustom, void, 4, 3 + 2 * zypMaxPolyPoints,
              "(count, points...) - Sets the collision polygon: coordinates one per argument, \"x y\" per argument "
              "or all in one argument, each within -1 to +1.")
{
   const S32 count = zypReadInt(argv[2]);
   // Refuses negative counts as well, through the unsigned cast. Everything below relies on this
   // bound: the loops index a fixed array of zypMaxPolyPoints, and 2 * count cannot overflow.
   if (U32(count) > zypMaxPolyPoints)
   {
      Con::warnf("zypSceneObject::setCollisionPolyCustom() - Cannot generate a %d edged collision polygon.  "
                 "Maximum is %d!",
                 count, S32(zypMaxPolyPoints));
      return;
   }
   if (count == 0)
   {
      Con::warnf("zypSceneObject::setCollisionPolyCustom() - Invalid Polygon Edge Count '%d' (>0).", count);
      return;
   }
   Point2F points[zypMaxPolyPoints];
   const U32 words = countWords(argv[3]);
   if (words == 1)
   {
      // One coordinate per argument. A triangle needs 2 * 3 + 3 = 9 arguments, with x in argv[3],
      // argv[5] and argv[7] and y in the argument after each.
      if (argc != 2 * count + 3)
      {
         Con::warnf("zypSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon Items '%d'; expected '%d'!",
                    argc - 3, 2 * count);
         return;
      }
      for (S32 i = 0; i < count; i++)
         points[i].set(zypReadFloat(argv[3 + 2 * i]), zypReadFloat(argv[4 + 2 * i]));
   }
   else if (words == 2)
   {
      // One "x y" pair per argument, so a triangle needs an argc of 6. This branch also serves a
      // single point given as one pair.
      if (argc != count + 3)
      {
         Con::warnf("zypSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon '%d'; expected '%d'!", argc - 3,
                    count);
         return;
      }
      for (S32 i = 0; i < count; i++)
      {
         // Only the first pair was counted when the layout was chosen, so each argument is checked
         // again before it is read as a vector.
         if (countWords(argv[3 + i]) != 2)
         {
            Con::warnf("zypSceneObject::setCollisionPolyCustom() - Invalid vertex found at vertex '%d'", i);
            return;
         }
         points[i] = getStringElementVector(argv[3 + i]);
      }
   }
   else if (words > 2)
   {
      // All coordinates in one string: a triangle needs six words. The second parameter of the
      // read below is a word index, not a point index, so the pairs start at words 0, 2 and 4.
      if (words != U32(2 * count))
      {
         Con::warnf("zypSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon Items '%d'; expected '%d'!",
                    S32(words), 2 * count);
         return;
      }
      for (S32 i = 0; i < count; i++)
         points[i] = getStringElementVector(argv[3], U32(2 * i));
   }
   else
   {
      // Reached when the points argument has no words at all.
      Con::warnf("zypSceneObject::setCollisionPolyCustom() - Invalid Polygon Edge Count '%d' (>0).", count);
      return;
   }
   // Out-of-range (and overflowed, infinite) coordinates are refused here.
   object->setCollisionPolyCustom(U32(count), points);
}

ConsoleMethod(zypSceneObject, getCollisionPolyCount, S32, 2, 2, "() - Gets the number of collision polygon points.")
{
   return S32(object->getPhysics().getLocalPoly().size());
}

ConsoleMethod(zypSceneObject, getCollisionPoly, const char*, 2, 2, "() - Gets the collision polygon's points in unit coordinates.")
{
   const Vector<Point2F>& poly = object->getPhysics().getLocalPoly();
   // Sized for unit coordinates at their longest: "-0.50000 -0.50000 " is 18 characters. The extra
   // byte holds the terminator, and an empty polygon gets a buffer of just that byte.
   const U32 size = 18 * U32(poly.size()) + 1;
   char* buffer = Con::getReturnBuffer(size);
   if (!buffer)
   {
      Con::printf("zypSceneObject::getCollisionPoly() - Unable to allocate buffer!");
      return "";
   }
   buffer[0] = 0;
   U32 length = 0;
   for (const Point2F& point : poly)
   {
      // Each point is formatted here first, so it is appended whole or not at all.
      char text[64];
      const U32 written = U32(strFormat(text, sizeof(text), "%0.5f %0.5f ", point.x, point.y));
      // Equality is refused too, because the terminator needs the last byte. With one point, size
      // is 19 and 18 written characters still fit. Points already copied are returned even when a
      // later one does not fit, and the text keeps its trailing space.
      if (length + written >= size)
      {
         Con::warnf("zypSceneObject::getCollisionPoly() - Error writing to buffer!");
         break;
      }
      strCopy(buffer + length, size - length, text);
      length += written;
   }
   return buffer;
}

ConsoleMethod(zypSceneObject, setCollisionMaterial, void, 3, 3, "(material) - Copies a collision material's values into the object.")
{
   // An empty name leaves the object unchanged and gives no warning, unlike a name that cannot be
   // resolved.
   if (!argv[2][0])
      return;
   const zypCollisionMaterialDatablock* material =
      dynamic_cast<zypCollisionMaterialDatablock*>(Sim::findObject(argv[2]));
   // An object that is not found, has the wrong type or is not registered gets the same warning,
   // and nothing is applied.
   if (!material || !material->getIsRegistered())
   {
      Con::warnf("zypSceneObject::setCollisionMaterial() - Invalid zypCollisionMaterialDatablock datablock (%s)", argv[2]);
      return;
   }
   material->applyTo(object);
}

// ---- Collision casts ----

ConsoleMethod(zypSceneObject, castCollision, const char*, 3, 3, "(elapsedTime) - The earliest collision over the time: \"id time x y normalX normalY\", or \"\".")
{
   F32 elapsed;
   // On failure elapsed is not used, so it needs no initial value. The script gets "", the same
   // answer as for no collision.
   if (!zypSceneObject::readFinite("zypSceneObject::castCollision()", argv[2], elapsed))
      return "";
   zypCollisionStatus status;
   if (!object->castCollision(elapsed, status))
      return "";
   const zypPhysics& physics = object->getPhysics();
   Point2F position = physics.getPosition();
   // Moves the reported position to the moment of impact along the current velocity. From (10, 0)
   // at velocity (20, 0), a collision after 0.5 gives (20, 0). With a time of zero or less the
   // current position is reported as it is.
   if (status.collisionTime > 0.0f)
      position = position + physics.getLinearVelocity() * status.collisionTime;
   char* buffer = Con::getReturnBuffer(256);
   // An id of 0 stands for a collision without a destination object. The buffer holds the longest
   // output: 11 characters for the id and 5 * 48 for the spaced floats, with the terminator, make
   // 252.
   strFormat(buffer, 256, "%d %f %f %f %f %f", status.dstObject ? S32(status.dstObject->getId()) : 0,
             status.collisionTime, position.x, position.y, status.collisionNormal.x, status.collisionNormal.y);
   return buffer;
}

ConsoleMethod(zypSceneObject, castCollisionList, const char*, 3, 3, "(elapsedTime) - The ids of every object hit over the time, earliest first.")
{
   F32 elapsed;
   if (!zypSceneObject::readFinite("zypSceneObject::castCollisionList()", argv[2], elapsed))
      return "";
   if (!object->castCollisionList(elapsed))
      return "";
   const U32 size = 6144;
   // The limit is tested before an entry is written, so the last one starts at 4095 at the latest.
   // An entry is at most 12 characters, so the text ends well inside the 6144 bytes, and no number
   // is cut in half.
   const U32 limit = 4096;
   char* buffer = Con::getReturnBuffer(size);
   buffer[0] = 0;
   U32 length = 0;
   // This is the object's own list, filled by the cast above. It is taken by a non-const reference
   // because it is emptied once the ids are written.
   Vector<zypCollisionStatus>& list = object->getCollisionList();
   for (const zypCollisionStatus& status : list)
   {
      if (length >= limit)
      {
         Con::warnf("zypSceneObject::castCollisionList() - Too many collisions to return to scripts!");
         break;
      }
      length += strFormat(buffer + length, size - length, "%d ",
                          status.dstObject ? S32(status.dstObject->getId()) : 0);
   }
   // Done after the loop, since the loop still reads the entries, and also when the loop stopped
   // early. The returned text lives in its own buffer and is unaffected.
   list.clear();
   return buffer;
}

// ---- World limits, lifetime, layer and group ----

ConsoleMethod(zypSceneObject, setWorldLimit, void, 3, 8,
              "(mode, [minX minY maxX maxY], [callback]) - Sets the world limit; bounds as one argument of four "
              "words, two corners or four numbers.")
{
   // A name that is not in the table becomes WORLD_LIMIT_INVALID, which is handled together with
   // the off mode.
   const U32 mode = U32(zypEnumValue(zypWorldLimitTable, argv[2], WORLD_LIMIT_INVALID));
   const Point2F zero(0.0f, 0.0f);
   // Neither mode needs bounds, so further arguments are ignored. The object receives zero corners
   // and no callback, and an invalid mode is passed on to it, not dropped here.
   if (mode == WORLD_LIMIT_OFF || mode == WORLD_LIMIT_INVALID)
   {
      object->setWorldLimit(mode, zero, zero, false);
      return;
   }
   if (argc == 3)
   {
      Con::warnf("zypSceneObject::setWorldLimit() - Must specify bounds with this limit mode!");
      return;
   }
   const char* who = "zypSceneObject::setWorldLimit()";
   // The words in the first bounds argument and argc together identify the layout. Each branch
   // fills both corners and notes where the optional callback argument would stand.
   const U32 words = countWords(argv[3]);
   Point2F min, max;
   S32 callbackIndex;
   // argc is 4 without the callback and 5 with it. The vectors start at words 0 and 2, so "-50 -37
   // 50 37" gives the corners (-50, -37) and (50, 37).
   if (words == 4 && argc <= 5)
   {
      min = getStringElementVector(argv[3], 0);
      max = getStringElementVector(argv[3], 2);
      if (!zypSceneObject::checkFinite(who, argv[3], min) || !zypSceneObject::checkFinite(who, argv[3], max))
         return;
      callbackIndex = 4;
   }
   else if (words == 2 && (argc == 5 || argc == 6))
   {
      min = getStringElementVector(argv[3]);
      max = getStringElementVector(argv[4]);
      if (!zypSceneObject::checkFinite(who, argv[3], min) || !zypSceneObject::checkFinite(who, argv[4], max))
         return;
      callbackIndex = 5;
   }
   else if (words == 1 && (argc == 7 || argc == 8))
   {
      // Four separate numbers in the order minX, minY, maxX, maxY. The chain stops at the first
      // value that is not finite, before the object is changed.
      if (!zypSceneObject::readFinite(who, argv[3], min.x) || !zypSceneObject::readFinite(who, argv[4], min.y) || !zypSceneObject::readFinite(who, argv[5], max.x) ||
          !zypSceneObject::readFinite(who, argv[6], max.y))
         return;
      callbackIndex = 7;
   }
   else
   {
      Con::warnf("zypSceneObject::setWorldLimit() - Invalid number of parameters!");
      return;
   }
   // The callback is read only if argc shows it was given, and is off otherwise. With four words
   // and an argc of 4, index 4 lies past the last argument and is not read.
   object->setWorldLimit(mode, min, max, argc > callbackIndex && zypReadBool(argv[callbackIndex]));
}

ConsoleMethod(zypSceneObject, getWorldLimit, const char*, 2, 2, "() - Gets \"mode minX minY maxX maxY callback\".")
{
   // The order of the fields matches the arguments of setWorldLimit(), with the callback written
   // as a word and the bounds as four separate numbers.
   const Point2F& min = object->getWorldLimitMin();
   const Point2F& max = object->getWorldLimitMax();
   char* buffer = Con::getReturnBuffer(256);
   strFormat(buffer, 256, "%s %f %f %f %f %s", zypWorldLimitName(object->getWorldLimitMode()), min.x, min.y, max.x,
             max.y, object->getWorldLimitCallback() ? "true" : "false");
   return buffer;
}

ConsoleMethod(zypSceneObject, setDefaultWorldLimit, void, 2, 2, "() - Sets the world limit around the object's position.")
{
   object->setDefaultWorldLimit();
}

ConsoleMethod(zypSceneObject, setLifetime, void, 3, 3, "(lifetime) - Sets the seconds until the object is deleted (0 = forever).")
{
   F32 lifetime;
   // A value that is not finite leaves the current lifetime running.
   if (zypSceneObject::readFinite("zypSceneObject::setLifetime()", argv[2], lifetime))
      object->setLifetime(lifetime);
}

ConsoleMethod(zypSceneObject, getLifetime, F32, 2, 2, "() - Gets the lifetime left.")
{
   return object->getLifetime();
}

ConsoleMethod(zypSceneObject, setLayer, void, 3, 3, "(layer) - Sets the layer (0 to 31).")
{
   // The number is handed on as read; no range test takes place at this level.
   object->setLayer(zypReadInt(argv[2]));
}

ConsoleMethod(zypSceneObject, getLayer, S32, 2, 2, "() - Gets the layer.")
{
   return object->getLayer();
}

ConsoleMethod(zypSceneObject, setGraphGroup, void, 3, 3, "(group) - Sets the graph group (0 to 31).")
{
   // Passed on as read, like the layer. It is a single group number, whereas the collision groups
   // are a mask of such numbers.
   object->setGraphGroup(zypReadInt(argv[2]));
}
