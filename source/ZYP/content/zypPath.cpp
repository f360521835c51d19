/*
 * Moves scene objects along a closed ring of nodes by straight lines, Bezier or Catmull-Rom
 * curves, or a script callback. attachObject adds a record for a rider; preIntegrate has
 * tickObject steer it towards its destination node, and reachNode picks the next node on arrival.
 * Adding or removing nodes refreshes stored curve lengths and bounds, and correctNodes brings a
 * record's node indices back into range. Callbacks may change the records or delete the path, so
 * records are looked up again after a node callback. writeFields and onPostInit carry nodes and
 * riders through the scene's text.
 */
#include "ZYP/content/zypPath.h"

#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleReturn.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "core/stringWords.h"
#include "platform/glEntryPoints.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/render/zypQuadBatch.h"
#include "ZYP/zypStringElements.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

IMPLEMENT_CONOBJECT(zypPath);

namespace {

const EnumTable::Entry PathTypeEntries[] = {
   {zypPath::LINEAR, "LINEAR"}, {zypPath::BEZIER, "BEZIER"}, {zypPath::CATMULL, "CATMULL"}, {zypPath::CUSTOM, "CUSTOM"}};
// The count is written by hand and bounds the search in tableName, so it must grow with the
// entries.
const EnumTable PathTypeTable(4, PathTypeEntries);
const EnumTable::Entry FollowModeEntries[] = {
   {zypPath::WRAP, "WRAP"}, {zypPath::REVERSE, "REVERSE"}, {zypPath::RESTART, "RESTART"}};
const EnumTable FollowModeTable(3, FollowModeEntries);

const F32 Epsilon = 0.0001f;
const F32 DegreesPerRadian = 57.2957795f;
const F32 RadiansPerDegree = 0.0174532925f;

// Searches by value, so the entries need not stand in enum order. An unknown value gives a text
// without characters, not null, which writeFields can still print with %s.
const char* tableName(const EnumTable& table, U32 value)
{
   for (S32 i = 0; i < table.count; i++)
      if (U32(table.table[i].value) == value)
         return table.table[i].label;
   return "";
}

/// "%f %f" of a point in a fresh argument buffer.
const char* pointText(const Point2F& p)
{
   char* text = Con::getArgBuffer(64);
   std::snprintf(text, 64, "%f %f", p.x, p.y);
   return text;
}

}  // namespace

// Looks the object up by id at each call, so a record whose object is gone yields null instead of
// a stale pointer. An object of another class gives null too.
zypSceneObject* zypPath::cPathObject::getObject() const
{
   return dynamic_cast<zypSceneObject*>(Sim::findObject(objectId));
}

zypPath::zypPath() = default;

zypPath::~zypPath() = default;

// ---- Fields ----

struct zypPathFields
{
   static bool setPathType(ConsoleObject* obj, const char* data)
   {
      static_cast<zypPath*>(obj)->setPathType(zypPath::pathTypeFromName(data));
      return false;
   }
};

void zypPath::initPersistFields()
{
   addProtectedField("pathType", TypeEnum, FIELD_OFFSET(zypPath, mPathType), &zypPathFields::setPathType,
                     &defaultProtectedGetFn, &PathTypeTable);
   addField("pathModeEnum", TypeEnum, FIELD_OFFSET(zypPath, mPathModeEnum), 1, &FollowModeTable);
   Parent::initPersistFields();
}

const EnumTable& zypPath::getPathTypeTable()
{
   return PathTypeTable;
}

const EnumTable& zypPath::getFollowModeTable()
{
   return FollowModeTable;
}

// LINEAR is handed along as the fallback for a name that is not in the table.
U32 zypPath::pathTypeFromName(const char* name)
{
   return U32(zypEnumValue(PathTypeTable, name, LINEAR));
}

U32 zypPath::followModeFromName(const char* name)
{
   return U32(zypEnumValue(FollowModeTable, name, WRAP));
}

const char* zypPath::pathTypeName(U32 type)
{
   return tableName(PathTypeTable, type);
}

const char* zypPath::followModeName(U32 mode)
{
   return tableName(FollowModeTable, mode);
}

// ---- Removal ----

void zypPath::onRemove()
{
   // Riders are let go before the parent's removal runs, so none is left pointing at a path that
   // is gone.
   detachAll();
   Parent::onRemove();
}

void zypPath::onDeleteNotify(SimObject* object)
{
   // The object is on its way out, so its record is dropped without touching its physics or
   // attachment. One match is enough: attachObject refuses an object that already rides a path.
   for (U32 i = 0; i < mObjects.size(); i++)
      if (mObjects[i].objectId == object->getId())
      {
         eraseRecord(i);
         break;
      }
   Parent::onDeleteNotify(object);
}

// ---- Nodes ----

U32 zypPath::wrapIndex(S32 index) const
{
   // Treats the nodes as a ring: with 4 nodes, -1 gives 3 and 5 gives 1. Needs at least one node;
   // with n at 0 neither loop would end, so callers check for an empty path first.
   const S32 n = S32(mNodes.size());
   while (index < 0)
      index += n;
   while (index >= n)
      index -= n;
   return U32(index);
}

// An index out of range gives node 0, so the path must have a node.
zypPath::cPathNode& zypPath::getNodeRecord(S32 index)
{
   return mNodes[index >= 0 && U32(index) < mNodes.size() ? U32(index) : 0u];
}

// A valid index inserts before that node, anything else (such as -1) appends. Returns the new node
// count, not the index of the node.
U32 zypPath::addNode(const Point2F& position, S32 index, F32 rotation, F32 weight)
{
   cPathNode node;
   node.x = position.x;
   node.y = position.y;
   node.rotation = rotation;
   node.weight = weight;
   S32 at;
   if (index >= 0 && U32(index) < mNodes.size())
   {
      mNodes.insert(U32(index), node);
      at = index;
   }
   else
   {
      mNodes.push_back(node);
      at = S32(mNodes.size()) - 1;
   }
   updateLengths(at);
   updateBounds();
   return U32(mNodes.size());
}

U32 zypPath::removeNode(S32 index)
{
   // An index out of range changes nothing and returns the present count.
   if (index < 0 || U32(index) >= mNodes.size())
      return U32(mNodes.size());
   mNodes.erase(U32(index));
   if (mNodes.empty())
   {
      Con::warnf("zypPath has no nodes. Detaching all objects.");
      detachAll();
      return 0;
   }
   for (cPathObject& record : mObjects)
      correctNodes(record);
   // After the last node is removed, index equals the new count. wrapIndex takes care of that:
   // with 3 nodes left and index 3, the Bezier loop visits 2, 0 and 1.
   updateLengths(index);
   updateBounds();
   return U32(mNodes.size());
}

// Brings a record's indices into the present node range. With 3 nodes, an endNode of -1 or 7
// becomes 2, a startNode of 7 becomes 0, and a source or destination of 7 becomes 2. Callers run
// it before they use the indices on mNodes, since nodes may have gone since the last tick.
void zypPath::correctNodes(cPathObject& record)
{
   const U32 count = U32(mNodes.size());
   // Without nodes "the last index" is the end's own "last node".
   const S32 last = S32(count) - 1;
   if (record.startNode >= count)
      record.startNode = 0;
   if (record.endNode < 0 || record.endNode > last)
      record.endNode = last;
   if (record.sourceNode >= count)
      record.sourceNode = count ? U32(last) : 0u;
   if (record.destinationNode >= count)
      record.destinationNode = count ? U32(last) : 0u;
}

void zypPath::updateLengths(S32 index)
{
   if (mNodes.empty())
      return;
   for (S32 i = index - 1; i <= index + 1; i++)
      mNodes[wrapIndex(i)].bezierLength = curveLength(wrapIndex(i), &zypPath::bezierPoint);
   for (S32 i = index - 1; i <= index + 2; i++)
      mNodes[wrapIndex(i)].catmullLength = curveLength(wrapIndex(i), &zypPath::catmullPoint);
}

void zypPath::updateAllLengths()
{
   for (U32 i = 0; i < mNodes.size(); i++)
   {
      mNodes[i].bezierLength = curveLength(i, &zypPath::bezierPoint);
      mNodes[i].catmullLength = curveLength(i, &zypPath::catmullPoint);
   }
}

void zypPath::updateBounds()
{
   if (mNodes.empty())
      return;
   Point2F lo = mNodes[0].position(), hi = lo;
   for (const cPathNode& node : mNodes)
   {
      lo.x = std::min(lo.x, node.x);
      lo.y = std::min(lo.y, node.y);
      hi.x = std::max(hi.x, node.x);
      hi.y = std::max(hi.y, node.y);
   }
   // A single node has no extent, so it gets a 10 by 10 box. Nodes at (0, 0) and (4, 2) give size
   // (4, 2) around the centre (2, 1).
   const Point2F size = mNodes.size() == 1 ? Point2F(10.0f, 10.0f) : hi - lo;
   // Through the physics record, so that the nodes stay where they are.
   mPhysics.setSize(size);
   mPhysics.setPosition(Point2F((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f));
   mPhysics.setSpatialDirty(true);
   updateSpatialConfig(false);
}

void zypPath::setPosition(const Point2F& position)
{
   const Point2F old = getPosition();
   Parent::setPosition(position);
   // Measured from the position that was really taken, not from the argument, so nodes and bounds
   // move by the same amount. A shift leaves the curve lengths as they are.
   const Point2F delta = getPosition() - old;
   for (cPathNode& node : mNodes)
   {
      node.x += delta.x;
      node.y += delta.y;
   }
}

void zypPath::setSize(const Point2F& size)
{
   const Point2F old = getSize();
   Parent::setSize(size);
   const Point2F now = getSize();
   const Point2F centre = getPosition();
   // The physics record keeps sizes above zero.
   const Point2F scale(now.x / old.x, now.y / old.y);
   // Scales the nodes about the centre: from 10 by 10 to 20 by 10, a node 3 to the right of it
   // ends up 6 to the right, its height unchanged. Rotations and weights are not scaled.
   for (cPathNode& node : mNodes)
   {
      node.x = centre.x + (node.x - centre.x) * scale.x;
      node.y = centre.y + (node.y - centre.y) * scale.y;
   }
   // Scaling can change the length of any segment, so all are measured again.
   updateAllLengths();
}

// ---- Curves ----

Point2F zypPath::bezierPoint(U32 source, U32 destination, S32 direction, F32 t) const
{
   const cPathNode& a = mNodes[source];
   const cPathNode& b = mNodes[destination];
   // Alternating handle signs keep the curve smooth through every node.
   S32 h = direction;
   if (source & 1)
      h = -h;
   S32 h2 = h;
   // On the forward closing segment of a ring with an odd count, the signs no longer alternate by
   // themselves. With 3 nodes, segment 2 to 0 leaves node 2 at +90 degrees, and node 0 leaves for
   // node 1 at +90 as well, so the handle arriving at node 0 has to turn to -90.
   if (destination == 0 && (mNodes.size() & 1))
      h2 = -h2;
   const F32 u = (a.rotation + F32(h) * 90.0f) * RadiansPerDegree;
   const F32 u2 = (b.rotation + F32(h2) * 90.0f) * RadiansPerDegree;
   const Point2F p0 = a.position();
   // A handle stands at a right angle to its node's rotation, and the node's weight is its length.
   // Weight 0 puts the handle on the node itself.
   const Point2F p1 = p0 + Point2F(std::cos(u), std::sin(u)) * a.weight;
   const Point2F p3 = b.position();
   const Point2F p2 = p3 + Point2F(std::cos(u2), std::sin(u2)) * b.weight;
   const F32 s = 1.0f - t;
   return p0 * (s * s * s) + p1 * (3.0f * t * s * s) + p2 * (3.0f * t * t * s) + p3 * (t * t * t);
}

Point2F zypPath::catmullPoint(U32 source, U32 destination, S32 direction, F32 t) const
{
   // The outer two points are the neighbours beyond the segment as seen in the direction of
   // travel, wrapped around the ring. They shape the curve, but it passes through source at t = 0
   // and destination at t = 1.
   const Point2F p0 = mNodes[wrapIndex(S32(source) - direction)].position();
   const Point2F p1 = mNodes[source].position();
   const Point2F p2 = mNodes[destination].position();
   const Point2F p3 = mNodes[wrapIndex(S32(destination) + direction)].position();
   const F32 t2 = t * t, t3 = t2 * t;
   return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
           (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
          0.5f;
}

// Adds up 1000 straight chords of the segment from this node to the next one in the ring. The
// result is stored with the segment's first node, whichever way a rider later travels it.
F32 zypPath::curveLength(U32 node, CurvePoint point) const
{
   const U32 next = wrapIndex(S32(node) + 1);
   F32 length = 0.0f;
   Point2F last = (this->*point)(node, next, 1, 0.0f);
   for (U32 k = 1; k <= 1000; k++)
   {
      const Point2F p = (this->*point)(node, next, 1, F32(k) * 0.001f);
      length += (p - last).len();
      last = p;
   }
   return length;
}

// ---- Attachments ----

void zypPath::attachObject(zypSceneObject* object, F32 speed, S32 direction, bool orient, S32 startNode, S32 endNode,
                           U32 followMode, U32 loops, bool sendToStart)
{
   if (sendToStart && startNode >= 0 && U32(startNode) < mNodes.size())
      object->setPosition(mNodes[U32(startNode)].position());
   // Start and end being the same node, the first arrival already counts as the end, where
   // reachNode turns the direction round. Turning it here too makes the rider set out as asked: 1
   // becomes -1 now and 1 again on arrival.
   if (startNode == endNode && followMode == REVERSE)
      direction = -direction;
   if (object->getAttachedToPath())
      return;
   if (object == this)
   {
      Con::warnf("zypPath::attachObject - Can't attach to self!");
      return;
   }
   object->setAttachedToPath(this);
   zypPhysics& physics = object->getPhysics();
   // Force and velocity from before would add to the path's own steering, so both start at zero;
   // the gravitic setting is kept.
   physics.setConstantForce(Point2F(0.0f, 0.0f), physics.getConstantForceGravitic());
   physics.setLinearVelocity(Point2F(0.0f, 0.0f));
   // Makes the path hear of the object's deletion, where onDeleteNotify drops the record.
   object->deleteNotify(this);

   cPathObject record;
   record.objectId = object->getId();
   // A negative start becomes the node count, which correctNodes turns into 0. A negative end
   // becomes the last node.
   record.startNode = startNode < 0 ? U32(mNodes.size()) : U32(startNode);
   record.endNode = endNode;
   correctNodes(record);
   // The rider first heads for its start node; reachNode picks the real next node once it is
   // there.
   record.sourceNode = record.destinationNode = record.startNode;
   record.speed = speed;
   record.initialDirection = record.currentDirection = direction;
   record.orient = orient;
   record.loops = loops;
   record.followMode = followMode;
   mObjects.push_back(record);
}

void zypPath::detachObject(zypSceneObject* object)
{
   for (U32 i = 0; i < mObjects.size(); i++)
      if (mObjects[i].objectId == object->getId())
      {
         object->getPhysics().setLinearVelocity(Point2F(0.0f, 0.0f));
         // The attachment is cleared only if it is still to this path.
         if (object->getAttachedToPath() == this)
            object->setAttachedToPath(nullptr);
         object->clearNotify(this);
         eraseRecord(i);
         // Must leave the loop here, as the erase has changed mObjects.
         return;
      }
}

void zypPath::clear()
{
   // Riders go first, since their records index the nodes.
   detachAll();
   mNodes.clear();
}

void zypPath::detachAll()
{
   while (!mObjects.empty())
   {
      const U32 before = U32(mObjects.size());
      if (zypSceneObject* object = mObjects.last().getObject())
         detachObject(object);
      // If the object no longer exists, detachObject did not run and the record is still there.
      // Popping it makes the list shrink in every round, so the loop ends.
      if (mObjects.size() == before)
         mObjects.pop_back();
   }
}

// The pointer leads into mObjects and is good only until a record is added or erased.
zypPath::cPathObject* zypPath::findAttachedObject(const zypSceneObject* object)
{
   if (!object)
      return nullptr;
   for (cPathObject& record : mObjects)
      if (record.objectId == object->getId())
         return &record;
   return nullptr;
}

void zypPath::eraseRecord(U32 index)
{
   // Fills the gap with the last record, so the order is not kept. preIntegrate allows for this
   // when a record vanishes during its walk.
   mObjects.erase_fast(index);
}

void zypPath::moveToNode(zypSceneObject* object, U32 node, bool orient)
{
   // A copy, so it stays valid even if moving the object leads to a change of mNodes.
   const cPathNode record = getNodeRecord(S32(node));
   Hold held(object);
   object->setPosition(record.position());
   if (orient && !held.removed())
      object->setRotation(record.rotation);
   // Drawn, picked and stepped where it now is, also outside a step (a load, an edited scene).
   if (!held.removed())
      object->updateSpatialConfig(true);
}

// Puts the rider back to the state after attaching: at its start node, no loops counted, first
// direction. Without nodes or without the object, the record stays as it is.
void zypPath::restartObject(cPathObject& record)
{
   if (mNodes.empty())
      return;
   zypSceneObject* object = record.getObject();
   if (!object)
      return;
   correctNodes(record);
   moveToNode(object, record.startNode, record.orient);
   record.segmentDistance = 0.0f;
   record.loopCounter = 0;
   record.sourceNode = record.destinationNode = record.startNode;
   record.currentDirection = record.initialDirection;
}

// ---- Tick ----

void zypPath::preIntegrate(F32, F32 elapsed, zypDebugStats&)
{
   // Callbacks may detach, attach, clear or delete the path: the walk goes by
   // index, reads the count again after each object and stops once the path is gone.
   Hold self(this);
   U32 i = 0;
   while (i < mObjects.size() && !mNodes.empty())
   {
      const SimObjectId id = mObjects[i].objectId;
      const U32 before = U32(mObjects.size());
      if (!tickObject(i, elapsed) || self.removed())
         return;
      // The record left its place: the one moved there has not run yet.
      if (i < mObjects.size() && mObjects[i].objectId != id && mObjects.size() < before)
         continue;
      i++;
   }
}

// Steers one rider for this tick. Returns false only when the path itself was deleted by a
// callback; a missing object or a finished rider still gives true.
bool zypPath::tickObject(U32 index, F32 elapsed)
{
   zypSceneObject* object = mObjects[index].getObject();
   if (!object)
   {
      mObjects.erase(index);
      return true;
   }
   const SimObjectId id = mObjects[index].objectId;
   {
      cPathObject& record = mObjects[index];
      correctNodes(record);
      const F32 distance = (mNodes[record.destinationNode].position() - object->getPosition()).len();
      // The node counts as reached when this tick's step would pass it: speed 10 and 0.05 seconds
      // make 0.5, so a node 0.4 away is reached. The distance is the straight one on curves as
      // well.
      if (record.speed * elapsed > distance)
      {
         Hold self(this);
         const bool finished = reachNode(index, object);
         if (self.removed())
            return false;
         // The callback may have changed records, nodes or the object.
         cPathObject* again = nullptr;
         // Found again by id, because a callback may have moved or erased the record and index may
         // now belong to another rider.
         for (cPathObject& r : mObjects)
            if (r.objectId == id)
               again = &r;
         object = again ? again->getObject() : nullptr;
         if (!object || mNodes.empty())
            return true;
         // A finished rider stands still but stays attached.
         if (finished)
         {
            object->getPhysics().setLinearVelocity(Point2F(0.0f, 0.0f));
            return true;
         }
         correctNodes(*again);
         index = U32(again - mObjects.address());
      }
   }
   cPathObject& record = mObjects[index];
   const Point2F destination = mNodes[record.destinationNode].position();
   const Point2F position = object->getPosition();
   switch (mPathType)
   {
   case LINEAR:
   {
      // Sets a velocity and leaves the movement to the physics step. With (3, 4) to go and speed
      // 10, the length is 5 and the velocity (6, 8).
      Point2F way = destination - position;
      const F32 length = way.len();
      // An object exactly on its node has no way to go this tick.
      way = length > 0.0f ? way * (record.speed / length) : Point2F(0.0f, 0.0f);
      object->getPhysics().setLinearVelocity(way);
      // The angle is 0 towards smaller y and 90 towards larger x. The curve branch reaches the
      // same angles from the opposite difference plus 180.
      if (record.orient)
         object->setRotation(-std::atan2(position.x - destination.x, position.y - destination.y) * DegreesPerRadian -
                             record.rotationOffset);
      break;
   }
   case BEZIER:
   case CATMULL:
   {
      // Curves place the object directly, by the distance travelled since the last node.
      record.segmentDistance += record.speed * elapsed;
      // A segment's length is stored with its first node in ring order. Forward from 2 to 3 that
      // is the source, back from 3 to 2 the destination: node 2 both times.
      const cPathNode& lengthNode =
         mNodes[record.currentDirection == 1 ? record.sourceNode : record.destinationNode];
      const F32 length = mPathType == BEZIER ? lengthNode.bezierLength : lengthNode.catmullLength;
      // A segment of (almost) no length is passed at once.
      const F32 t = length < Epsilon ? 1.0f : std::min(record.segmentDistance / length, 1.0f);
      // t is the travelled share of the length, so 20 of 50 gives 0.4. It stops at 1, which puts
      // the rider on the destination node, and the next tick finds it reached.
      const Point2F next =
         mPathType == BEZIER
            ? bezierPoint(record.sourceNode, record.destinationNode, record.currentDirection, t)
            : catmullPoint(record.sourceNode, record.destinationNode, record.currentDirection, t);
      object->setPosition(next);
      if (record.orient)
         object->setRotation(-std::atan2(next.x - position.x, next.y - position.y) * DegreesPerRadian + 180.0f -
                             record.rotationOffset);
      break;
   }
   case CUSTOM:
   {
      // The path moves nothing itself here. The script gets the object's id and the two node
      // positions, and without the method the rider is left alone.
      if (!isMethod("onUpdatePath"))
         break;
      const Point2F source = mNodes[record.sourceNode].position();
      char idText[16];
      std::snprintf(idText, sizeof(idText), "%u", id);
      Hold self(this);
      Con::executef(this, 4, "onUpdatePath", idText, pointText(source), pointText(destination));
      return !self.removed();
   }
   default:
      break;
   }
   return true;
}

// Chooses the rider's next segment and tells the script. Returns true when the rider has used up
// its loops; its source and destination then stay as they are.
bool zypPath::reachNode(U32 index, zypSceneObject* object)
{
   cPathObject& record = mObjects[index];
   record.segmentDistance = 0.0f;
   const U32 last = U32(mNodes.size()) - 1;
   const U32 end = record.endNode < 0 ? last : U32(record.endNode);
   const U32 reached = record.destinationNode;
   bool finished = false;
   const char* callback = nullptr;
   U32 node = reached;
   const char* atEnd = "0";
   if (reached == end)
   {
      record.loopCounter++;
      // With loops at 2 the second arrival at the end node finishes the ride. With loops at 0 it
      // goes on without end.
      if (record.loops > 0 && record.loopCounter >= record.loops)
      {
         finished = true;
         // A finished rider comes here again tick after tick. The flag keeps onPathFinished from
         // repeating until some rider of this path moves on from a node and clears it.
         if (!mFinished)
         {
            mFinished = true;
            callback = "onPathFinished";
         }
      }
      else
      {
         switch (record.followMode)
         {
         case WRAP:
            record.sourceNode = reached;
            record.destinationNode = wrapIndex(S32(reached) + record.currentDirection);
            break;
         case REVERSE:
         {
            // Turns round and swaps the two ends. On 4 nodes from 0 to 3, the arrival at 3 makes
            // the direction -1, the destination 2, the start 3 and the end 0, so arriving at 0
            // turns it again.
            record.currentDirection = -record.currentDirection;
            record.destinationNode = wrapIndex(S32(reached) + record.currentDirection);
            const U32 start = record.startNode;
            record.startNode = U32(record.endNode < 0 ? S32(last) : record.endNode);
            record.endNode = S32(start);
            record.sourceNode = reached;
            break;
         }
         case RESTART:
            // Jumps back to the start node without travelling the way between.
            moveToNode(object, record.startNode, record.orient);
            record.sourceNode = record.startNode;
            record.destinationNode = wrapIndex(S32(record.startNode) + record.currentDirection);
            break;
         default:
            break;
         }
         mFinished = false;
         callback = "onReachNode";
         // After a RESTART this is the start node, where the object now stands; for the other two
         // modes it is the node just reached.
         node = record.sourceNode;
         atEnd = "1";
      }
   }
   else
   {
      record.sourceNode = reached;
      record.destinationNode = wrapIndex(S32(reached) + record.currentDirection);
      mFinished = false;
      callback = "onReachNode";
   }
   if (callback && isMethod(callback))
   {
      // The ids are put into local text before the call. The script may erase the record, so
      // nothing reads it afterwards and the result comes from a local.
      char idText[16], nodeText[16];
      std::snprintf(idText, sizeof(idText), "%u", record.objectId);
      std::snprintf(nodeText, sizeof(nodeText), "%u", node);
      if (finished)
         Con::executef(this, 3, callback, idText, nodeText);
      else
         Con::executef(this, 4, callback, idText, nodeText, atEnd);
   }
   return finished;
}

void zypPath::integrateObject(F32 sceneTime, F32 elapsed, zypDebugStats& stats)
{
   Parent::integrateObject(sceneTime, elapsed, stats);
   // While the scene is being edited, riders are put back to their start nodes after each step
   // instead of travelling.
   const zypSceneGraph* graph = getSceneGraph();
   if (graph && graph->getIsEditing())
      restartAll();
}

void zypPath::restartAll()
{
   if (mNodes.empty())
      return;
   for (cPathObject& record : mObjects)
      restartObject(record);
}

// ---- Drawing ----

void zypPath::renderObject(const zypRenderArgs& render, const RectF& visible)
{
   const zypSceneGraph* graph = getSceneGraph();
   // Bit 2 of the object's own mask or the scene's switches the path drawing on.
   const U32 mask = getDebugMask() | (graph ? graph->getDebugMask() : 0u);
   if (!(mask & 2u) || mNodes.empty())
   {
      Parent::renderObject(render, visible);
      return;
   }
   // Quads gathered so far must be drawn before the direct GL calls, or they would come out later,
   // over the lines and with the changed state.
   zypQuadBatch::flushAll();
   glDisable(GL_TEXTURE_2D);
   glColor3f(0.0f, 1.0f, 1.0f);
   const U32 count = U32(mNodes.size());
   if (mPathType == BEZIER || mPathType == CATMULL)
   {
      for (U32 i = 0; i < count; i++)
      {
         const U32 next = wrapIndex(S32(i) + 1);
         glBegin(GL_LINE_STRIP);
         // 101 points make 100 chords for a segment. This is coarser than curveLength and serves
         // the picture alone.
         for (U32 k = 0; k <= 100; k++)
         {
            const F32 t = F32(k) * 0.01f;
            const Point2F p = mPathType == BEZIER ? bezierPoint(i, next, 1, t) : catmullPoint(i, next, 1, t);
            glVertex2f(p.x, p.y);
         }
         glEnd();
      }
   }
   else if (mPathType == LINEAR)
   {
      glBegin(GL_LINE_LOOP);
      for (const cPathNode& node : mNodes)
         glVertex2f(node.x, node.y);
      glEnd();
   }
   const F32 s = mNodeMarkerSize;
   for (const cPathNode& node : mNodes)
   {
      // Markers are squares with sides of twice mNodeMarkerSize. For BEZIER they turn with the
      // node, whose rotation sets its handles; elsewhere they stay upright.
      const F32 a = mPathType == BEZIER ? node.rotation * RadiansPerDegree : 0.0f;
      const F32 c = std::cos(a), n = std::sin(a);
      const Point2F corners[4] = {Point2F(-s, -s), Point2F(s, -s), Point2F(s, s), Point2F(-s, s)};
      glBegin(GL_LINE_LOOP);
      for (const Point2F& p : corners)
         glVertex2f(node.x + p.x * c - p.y * n, node.y + p.x * n + p.y * c);
      glEnd();
   }
   Parent::renderObject(render, visible);
}

// ---- Script text ----

namespace {

StringTableEntry field(const char* name)
{
   return StringTable->insert(name);
}

// Stores one element of an array field, the index going in as text. 16 characters hold the largest
// U32, which has ten digits.
void setIndexed(SimObject* object, const char* name, U32 index, const char* value)
{
   char text[16];
   std::snprintf(text, sizeof(text), "%u", index);
   object->setDataField(field(name), text, value);
}

const char* getIndexed(SimObject* object, const char* name, U32 index)
{
   char text[16];
   std::snprintf(text, sizeof(text), "%u", index);
   return object->getDataField(field(name), text);
}

}  // namespace

void zypPath::writeFields(Stream& stream, U32 tabStop)
{
   char text[512];
   // Nodes and riders become fields of the object for as long as the parent writes them. The names
   // and the order of words must match restoreNodes and restoreObjects.
   std::snprintf(text, sizeof(text), "%d", S32(mNodes.size()));
   setDataField(field("nodeCount"), nullptr, text);
   for (U32 i = 0; i < mNodes.size(); i++)
   {
      const cPathNode& node = mNodes[i];
      std::snprintf(text, sizeof(text), "%f %f %f %f", node.x, node.y, node.rotation, node.weight);
      setIndexed(this, "node", i, text);
   }
   // A rider is named by the number its scene's text gives it; one written without
   // the path (in the recycle bin, not to be saved) is left out, with a warning.
   U32 objectCount = 0;
   for (const cPathObject& record : mObjects)
   {
      zypSceneObject* object = record.getObject();
      if (!object)
         continue;
      const char* id = object->getDataField(field("mountID"), nullptr);
      if (!id || !*id || !object->getCanSave() || object->getDeleteRequested())
      {
         Con::warnf("zypPath::writeFields - path %s: its object %s is not written with the scene; the path is "
                    "written without it.",
                    getIdString(), object->getIdString());
         continue;
      }
      // Nine words. Start, end and direction are written as they stand now, so a REVERSE rider on
      // its way back keeps its swapped ends together with the turned direction.
      std::snprintf(text, sizeof(text), "%s %d %d %f %d %d %f %d %s", id, S32(record.startNode), record.endNode,
                    record.speed, record.currentDirection, record.orient ? 1 : 0, record.rotationOffset,
                    S32(record.loops), followModeName(record.followMode));
      // Counts written riders only, so a skipped one leaves no gap in the numbering;
      // restoreObjects stops at the first missing index.
      setIndexed(this, "object", objectCount++, text);
   }
   std::snprintf(text, sizeof(text), "%u", objectCount);
   setDataField(field("objectCount"), nullptr, text);
   Parent::writeFields(stream, tabStop);
   // The fields exist for the written text only.
   setDataField(field("nodeCount"), nullptr, "");
   setDataField(field("objectCount"), nullptr, "");
   for (U32 i = 0; i < mNodes.size(); i++)
      setIndexed(this, "node", i, "");
   for (U32 i = 0; i < objectCount; i++)
      setIndexed(this, "object", i, "");
}

void zypPath::onPostInit()
{
   Parent::onPostInit();
   if (!getSceneGraph())
      return;
   // Nodes come first: attaching checks a rider's indices against them and places it on its start
   // node.
   restoreNodes();
   restoreObjects();
}

void zypPath::restoreNodes()
{
   const S32 count = zypReadInt(getDataField(field("nodeCount"), nullptr));
   setDataField(field("nodeCount"), nullptr, "");
   // Stops at the first missing field, whatever the count claims.
   for (S32 i = 0; i < count; i++)
   {
      const char* text = getIndexed(this, "node", U32(i));
      if (!text || !*text)
         break;
      F32 v[4];
      bool finite = true;
      for (U32 k = 0; k < 4; k++)
      {
         v[k] = getStringElementNumber(text, k);
         finite = finite && std::isfinite(v[k]);
      }
      // Cleared after the numbers are taken from text, which may not outlive the change to its
      // field.
      setIndexed(this, "node", U32(i), "");
      // Index -1 appends, so the nodes keep their written order. One with an infinite or NaN
      // number is left out.
      if (finite)
         addNode(Point2F(v[0], v[1]), -1, v[2], v[3]);
   }
}

void zypPath::restoreObjects()
{
   const S32 count = zypReadInt(getDataField(field("objectCount"), nullptr));
   setDataField(field("objectCount"), nullptr, "");
   zypSceneGraph* graph = getSceneGraph();
   StringTableEntry mountId = field("mountID");
   for (S32 i = 0; i < count; i++)
   {
      const char* stored = getIndexed(this, "object", U32(i));
      if (!stored || !*stored)
         break;
      // Read word by word: 8 words are the older form without the rotation offset.
      const std::string text(stored);
      setIndexed(this, "object", U32(i), "");
      const U32 words = countWords(text.c_str());
      if (words < 8)
         continue;
      // The older form has loops and mode at words 6 and 7, the present one at 7 and 8 with the
      // offset before them.
      const bool old = words == 8;
      auto word = [&](U32 k) {
         char buffer[256];
         return std::string(getStringElement(text.c_str(), k, buffer, sizeof(buffer)));
      };
      const S32 target = zypReadInt(word(0).c_str());
      const S32 start = zypReadInt(word(1).c_str());
      const S32 end = zypReadInt(word(2).c_str());
      const F32 speed = zypReadFloat(word(3).c_str());
      // Any number below 1 means backwards, so 0 does as well. The result is exactly 1 or -1.
      const S32 direction = zypReadInt(word(4).c_str()) < 1 ? -1 : 1;
      const bool orient = zypReadInt(word(5).c_str()) != 0;
      const F32 offset = old ? 0.0f : zypReadFloat(word(6).c_str());
      const U32 loops = U32(zypReadInt(word(old ? 6 : 7).c_str()));
      const std::string mode = word(old ? 7 : 8);
      if (!std::isfinite(speed) || !std::isfinite(offset))
         continue;
      // The objects form a ring, and the walk runs from the head's successor until it is back at
      // the head, which is not itself compared.
      zypSceneObject* head = graph ? graph->getRingHead() : nullptr;
      zypSceneObject* found = nullptr;
      for (zypSceneObject* walk = head ? head->getRingNext() : head; walk && walk != head;
           walk = walk->getRingNext())
      {
         const char* id = walk->getDataField(mountId, nullptr);
         if (id && *id && zypReadInt(id) == target)
         {
            found = walk;
            break;
         }
      }
      if (!found)
      {
         Con::warnf("zypPath::onPostInit - path %s: no object %d of its scene rides it; its record %d is left out.",
                    getIdString(), target, i);
         continue;
      }
      attachObject(found, speed, direction, orient, start, end, followModeFromName(mode.c_str()), loops, true);
      // Null if attachObject refused the object, for example because it already rides another
      // path.
      if (cPathObject* record = findAttachedObject(found))
      {
         // attachObject takes no offset, so it is set afterwards. The restart then places and
         // turns the object at its start node.
         record->rotationOffset = offset;
         restartObject(*record);
      }
   }
}
