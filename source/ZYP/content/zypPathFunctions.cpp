// Script methods of zypPath.
#include "ZYP/content/zypPath.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "ZYP/zypStringElements.h"

#include <cstdio>

namespace {

// Resolves script text to a scene object for the attachment methods, findRecord included, so they
// share one lookup and one type check.
zypSceneObject* findSceneObject(const char* text)
{
   // dynamic_cast turns null into null, so text that finds nothing and text that finds an object
   // of another class give the same null.
   return dynamic_cast<zypSceneObject*>(Sim::findObject(text));
}

/// The attachment record of the named object, or null.
zypPath::cPathObject* findRecord(zypPath* path, const char* text)
{
   // The pointer aims into the path's own record array, where detaching moves the last record into
   // the gap. The methods below therefore look the record up on each call, use it at once and
   // never keep it.
   return path->findAttachedObject(findSceneObject(text));
}

/// A node index inside the path's nodes, read from text.
bool readNodeIndex(zypPath* path, const char* text, U32& node)
{
   // The sign is tested before the cast, since -1 as U32 would be 4294967295. On a path of 4 nodes
   // 0 to 3 pass while -1 and 4 fail, and a path without nodes refuses every index. The output is
   // written only on success, so callers must not read it after false.
   const S32 value = zypReadInt(text);
   if (value < 0 || U32(value) >= path->getNodeCount())
      return false;
   node = U32(value);
   return true;
}

}  // namespace

// ---- Type ----

ConsoleMethod(zypPath, setPathType, void, 3, 3, "(type) - LINEAR, BEZIER, CATMULL or CUSTOM.")
{
   // An unknown name selects LINEAR. Only the type changes: no object is restarted, and no length
   // is recomputed, as each node carries both its Bezier and its Catmull-Rom length.
   object->setPathType(zypPath::pathTypeFromName(argv[2]));
}

ConsoleMethod(zypPath, getPathType, const char*, 2, 2, "() - The path type's name.")
{
   return zypPath::pathTypeName(object->getPathType());
}

// ---- Attachments ----

ConsoleMethod(zypPath, attachObject, void, 4, 10,
              "(object, speed, [direction], [startNode], [endNode], [pathMode], [loops], [sendToStart]) - Attaches an "
              "object to the path.")
{
   zypSceneObject* attached = findSceneObject(argv[2]);
   if (!attached)
   {
      Con::warnf("Invalid zypSceneObject passed to Path::attachObject.");
      return;
   }
   // The speed is checked before anything reaches the path, so a value that is not finite leaves
   // the object as it was.
   F32 speed;
   if (!zypSceneObject::readFinite("zypPath::attachObject()", argv[3], speed))
      return;
   // Any number below 1 walks backward, so 0 and -5 both become -1, while 1, 7 or a missing
   // argument give 1. The record's direction is thus either 1 or -1, which getMoveForward relies
   // on when it compares with 1.
   const S32 direction = argc > 4 && zypReadInt(argv[4]) < 1 ? -1 : 1;
   // Start and end are passed on without a range check, unlike in setStartNode and setEndNode, so
   // an end of -1 for the last node can be given here.
   const S32 start = argc > 5 ? zypReadInt(argv[5]) : 0;
   const S32 end = argc > 6 ? zypReadInt(argv[6]) : 0;
   const U32 mode = argc > 7 ? zypPath::followModeFromName(argv[7]) : U32(zypPath::WRAP);
   const U32 loops = argc > 8 ? U32(zypReadInt(argv[8])) : 0u;
   const bool sendToStart = argc > 9 && zypReadBool(argv[9]);
   // The fixed true is the orient flag: an object attached from script begins by turning along the
   // path, and setOrient is the way to switch that off afterwards.
   object->attachObject(attached, speed, direction, true, start, end, mode, loops, sendToStart);
}

ConsoleMethod(zypPath, getAttachedObjectCount, S32, 2, 2, "() - The number of attached objects.")
{
   return S32(object->getAttachedObjectCount());
}

ConsoleMethod(zypPath, getAttachedObject, S32, 3, 3, "(index) - The id of an attached object.")
{
   // A negative index becomes a huge unsigned number, -1 turning into 4294967295, so the single
   // comparison below refuses both ends of the range.
   const U32 index = U32(zypReadInt(argv[2]));
   if (index >= object->getAttachedObjectCount())
      return 0;
   const zypSceneObject* attached = object->getAttachedRecord(index).getObject();
   // A record holds an id, not a pointer, so its object may no longer exist; that case gives 0,
   // the same answer as an index outside the records.
   return attached ? S32(attached->getId()) : 0;
}

ConsoleMethod(zypPath, detachObject, void, 3, 3, "(object) - Detaches an object from the path.")
{
   zypSceneObject* attached = findSceneObject(argv[2]);
   if (!attached)
   {
      Con::warnf("Invalid object passed to zypPath::detachObject.");
      return;
   }
   object->detachObject(attached);
}

// ---- Nodes ----

ConsoleMethod(zypPath, addNode, S32, 3, 6, "(position, [index], [weight], [rotation]) - Adds a node; the node count.")
{
   const Point2F position = getStringElementVector(argv[2]);
   // A missing index becomes -1, which lies outside the nodes and so appends.
   const S32 index = argc > 3 ? zypReadInt(argv[3]) : -1;
   const F32 weight = argc > 4 ? zypReadFloat(argv[4]) : 10.0f;
   const F32 rotation = argc > 5 ? zypReadFloat(argv[5]) : 0.0f;
   // Optional values are checked only when given, because the check takes the argument's text and
   // a default has none. A refused call adds nothing and returns the unchanged count, so a script
   // can notice it by comparing counts.
   if (!zypSceneObject::checkFinite("zypPath::addNode()", argv[2], position) ||
       (argc > 4 && !zypSceneObject::checkFinite("zypPath::addNode()", argv[4], weight)) ||
       (argc > 5 && !zypSceneObject::checkFinite("zypPath::addNode()", argv[5], rotation)))
      return S32(object->getNodeCount());
   // Script passes weight before rotation, but the C++ method takes rotation before weight; the
   // swap here is needed, and both being F32, the compiler would not notice a mix-up.
   return S32(object->addNode(position, index, rotation, weight));
}

ConsoleMethod(zypPath, removeNode, S32, 3, 3, "(index) - Removes a node; the node count.")
{
   return S32(object->removeNode(zypReadInt(argv[2])));
}

ConsoleMethod(zypPath, clear, void, 2, 2, "() - Detaches every object and removes every node.")
{
   object->clear();
}

ConsoleMethod(zypPath, getNodeCount, S32, 2, 2, "() - The number of nodes.")
{
   return S32(object->getNodeCount());
}

ConsoleMethod(zypPath, getNode, const char*, 3, 3, "(index) - \"x y rotation weight\" of a node.")
{
   // Four F32 values at their longest take 47 characters each with sign and six decimals, so with
   // three spaces and the terminator the text needs at most 192 of the 256 bytes.
   char* text = Con::getReturnBuffer(256);
   // getNodeRecord needs at least one node to refer to, so an empty path is answered here with
   // zeros. On a path with nodes, an index outside them reads node 0.
   if (object->getNodeCount() == 0)
   {
      std::snprintf(text, 256, "%f %f %f %f", 0.0, 0.0, 0.0, 0.0);
      return text;
   }
   const zypPath::cPathNode& node = object->getNodeRecord(zypReadInt(argv[2]));
   std::snprintf(text, 256, "%f %f %f %f", node.x, node.y, node.rotation, node.weight);
   return text;
}

// ---- Per-object settings (each restarts the object) ----

ConsoleMethod(zypPath, setStartNode, void, 4, 4, "(object, node) - Sets the start node and restarts the object.")
{
   zypPath::cPathObject* record = findRecord(object, argv[2]);
   U32 node;
   // The record is tested first, so for an object that is not attached the node text is not even
   // read. Either failure returns silently, with the record unchanged and no restart.
   if (!record || !readNodeIndex(object, argv[3], node))
      return;
   record->startNode = node;
   object->restartObject(*record);
}

ConsoleMethod(zypPath, setEndNode, void, 4, 4, "(object, node) - Sets the end node and restarts the object.")
{
   zypPath::cPathObject* record = findRecord(object, argv[2]);
   U32 node;
   if (!record || !readNodeIndex(object, argv[3], node))
      return;
   // Only a real index gets this far: -1 for the last node is refused by readNodeIndex, so a
   // script names the last node by its number, 3 on a path of 4 nodes.
   record->endNode = S32(node);
   object->restartObject(*record);
}

ConsoleMethod(zypPath, setSpeed, void, 4, 4, "(object, speed) - Sets the speed and restarts the object.")
{
   zypPath::cPathObject* record = findRecord(object, argv[2]);
   F32 speed;
   if (!record || !zypSceneObject::readFinite("zypPath::setSpeed()", argv[3], speed))
      return;
   record->speed = speed;
   // The new speed takes effect from the start node, with distance and loop counter reset, so a
   // script that changes speed in mid-walk sends the object back.
   object->restartObject(*record);
}

ConsoleMethod(zypPath, setMoveForward, void, 4, 4, "(object, forward) - Sets the direction and restarts the object.")
{
   zypPath::cPathObject* record = findRecord(object, argv[2]);
   if (!record)
      return;
   // Only the initial direction is written; the restart below is what brings the current direction
   // into line with it.
   record->initialDirection = zypReadBool(argv[3]) ? 1 : -1;
   object->restartObject(*record);
}

ConsoleMethod(zypPath, setOrient, void, 4, 4, "(object, orient) - Sets orientation along the path and restarts.")
{
   zypPath::cPathObject* record = findRecord(object, argv[2]);
   if (!record)
      return;
   record->orient = zypReadBool(argv[3]);
   object->restartObject(*record);
}

ConsoleMethod(zypPath, setRotationOffset, void, 4, 4, "(object, offset) - Sets the rotation offset and restarts.")
{
   zypPath::cPathObject* record = findRecord(object, argv[2]);
   F32 offset;
   if (!record || !zypSceneObject::readFinite("zypPath::setRotationOffset()", argv[3], offset))
      return;
   record->rotationOffset = offset;
   object->restartObject(*record);
}

ConsoleMethod(zypPath, setLoops, void, 4, 4, "(object, loops) - Sets the loop count (0 for ever) and restarts.")
{
   zypPath::cPathObject* record = findRecord(object, argv[2]);
   if (!record)
      return;
   // The restart that follows also clears the loop counter, so loops already walked do not count
   // toward the new limit.
   record->loops = U32(zypReadInt(argv[3]));
   object->restartObject(*record);
}

ConsoleMethod(zypPath, setFollowMode, void, 4, 4, "(object, pathMode) - WRAP, REVERSE or RESTART; restarts.")
{
   zypPath::cPathObject* record = findRecord(object, argv[2]);
   if (!record)
      return;
   // An unknown name is not refused: it stores WRAP and the object restarts all the same.
   record->followMode = zypPath::followModeFromName(argv[3]);
   object->restartObject(*record);
}

ConsoleMethod(zypPath, getStartNode, S32, 3, 3, "(object) - The start node; -1 when not attached.")
{
   const zypPath::cPathObject* record = findRecord(object, argv[2]);
   return record ? S32(record->startNode) : -1;
}

ConsoleMethod(zypPath, getEndNode, S32, 3, 3, "(object) - The end node; -1 when not attached.")
{
   const zypPath::cPathObject* record = findRecord(object, argv[2]);
   return record ? record->endNode : -1;
}

ConsoleMethod(zypPath, getSpeed, F32, 3, 3, "(object) - The speed; 0 when not attached.")
{
   const zypPath::cPathObject* record = findRecord(object, argv[2]);
   return record ? record->speed : 0.0f;
}

ConsoleMethod(zypPath, getMoveForward, bool, 3, 3, "(object) - Whether the object walks to higher nodes.")
{
   const zypPath::cPathObject* record = findRecord(object, argv[2]);
   // This reads the current direction, not the initial one that setMoveForward stores. False also
   // stands for an object that is not attached.
   return record && record->currentDirection == 1;
}

ConsoleMethod(zypPath, getOrient, bool, 3, 3, "(object) - Whether the object turns along the path.")
{
   const zypPath::cPathObject* record = findRecord(object, argv[2]);
   return record && record->orient;
}

ConsoleMethod(zypPath, getRotationOffset, F32, 3, 3, "(object) - The rotation offset; 0 when not attached.")
{
   const zypPath::cPathObject* record = findRecord(object, argv[2]);
   return record ? record->rotationOffset : 0.0f;
}

ConsoleMethod(zypPath, getLoops, S32, 3, 3, "(object) - The loop count; -1 when not attached.")
{
   const zypPath::cPathObject* record = findRecord(object, argv[2]);
   return record ? S32(record->loops) : -1;
}

ConsoleMethod(zypPath, getFollowMode, const char*, 3, 3, "(object) - The follow mode's name; WRAP when not attached.")
{
   const zypPath::cPathObject* record = findRecord(object, argv[2]);
   // WRAP is also a real mode, so this answer alone does not tell whether the object is attached;
   // getStartNode, with its -1, does.
   return record ? zypPath::followModeName(record->followMode) : "WRAP";
}
