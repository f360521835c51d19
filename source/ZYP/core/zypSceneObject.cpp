/*
 * Holds the state of one scene object and ties it to its scene graph, its mounts and the script
 * side. Position, size, rotation and the collision settings live in the embedded physics record;
 * the world corners, the boxes and the container's bins follow only when updateSpatialConfig finds
 * that record dirty. The range-checked setters warn and return false before they change anything.
 * safeDelete queues the object on its scene, or defers or performs the deletion outside one, and
 * onRemove then undoes the ties to GUI, camera, scene and mounts. When the object is saved, the
 * write methods leave out fields that need no text and express a mount through the parent's id.
 */
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObjectDatablock.h"
#include "ZYP/core/zypSceneObjectMount.h"
#include "ZYP/core/zypSceneStep.h"
#include "ZYP/core/zypSceneView.h"

#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "platform/platformString.h"
#include "platform/profiler.h"
#include "ZYP/collision/zypCollision.h"
#include "ZYP/zypGeometry.h"
#include "ZYP/zypStringElements.h"
#include "ZYP/zypUtility.h"

#include <cmath>

IMPLEMENT_CONOBJECT(zypSceneObject);


namespace {

const S32 GL_SRC_ALPHA_VALUE = 770;
const S32 GL_ONE_MINUS_SRC_ALPHA_VALUE = 771;

// The whole object in collision polygon coordinates, where -1 and +1 are the sides of the record's
// size.
const Point2F UnitQuad[4] = {Point2F(-1.0f, -1.0f), Point2F(1.0f, -1.0f), Point2F(1.0f, 1.0f), Point2F(-1.0f, 1.0f)};

}  // namespace

// ---- Construction ----

zypSceneObject::zypSceneObject()
   : mpRingNext(this),
     mpRingPrev(this),
     mClassName(StringTable->insert("")),
     mSuperClassName(StringTable->insert("")),
     mSrcBlendFactor(GL_SRC_ALPHA_VALUE),
     mDstBlendFactor(GL_ONE_MINUS_SRC_ALPHA_VALUE),
     mStreamTag(U32('2') | U32('D') << 8 | U32('S') << 16 | U32('O') << 24)
{
   mPhysics.initialise(this, nullptr);

   static const char* const EdgeNames[4] = {"left", "right", "top", "bottom"};
   for (U32 i = 0; i < 4; i++)
   {
      // Each world limit edge is a large square slab that placeWorldLimitEdges later puts just
      // outside one side of the limit. The index order left, right, top, bottom must match the
      // order used there.
      zypPhysics& edge = mWorldLimitEdges[i];
      edge.initialise(this, nullptr);
      edge.setDensity(0.0f);
      edge.setFriction(0.0f);
      edge.setCollisionPolyCustom(4, UnitQuad);
      edge.setCollisionDetection(COLLISION_DETECTION_POLYGON);
      edge.setCollisionResponse(COLLISION_RESPONSE_NONE);
      edge.setSize(Point2F(10000.0f, 10000.0f));
      edge.setSpatialDirty(true);

      // The status is set up once: the object's own record is the source and gets solved, the edge
      // is the destination and does not. The pointers lead into this very object, so they hold
      // only as long as it stays at its address.
      zypCollisionStatus& status = mWorldLimitEdgeStatus[i];
      status.srcObject = this;
      status.srcPhysics = &mPhysics;
      status.srcSolve = true;
      status.dstObject = nullptr;
      status.dstPhysics = &edge;
      status.dstSolve = false;
      mWorldLimitEdgeName[i] = StringTable->insert(EdgeNames[i]);
   }
   mCollisionAreaList.push_back(&mPhysics);
}

// Repeats the scene removal for an object that still has a scene at this point. Clearing the two
// references matters because the scene and the path hold the addresses of these members, which are
// about to become invalid.
zypSceneObject::~zypSceneObject()
{
   // Leaves the config datablock's member set and drops the reference.
   if (mpConfigDataBlock)
      zypSceneObjectDatablock::configure(this, "");
   if (mpSceneGraph)
      getSceneGraph()->removeFromScene(this);
   setSceneGraph(nullptr);
   setAttachedToPath(nullptr);
}

// ---- Registration ----

bool zypSceneObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   SimObject* defaultScene = zypGetDefaultSceneGraph();
   // An object that already has a scene keeps it, and a child is not added to the default scene.
   if (!mpSceneGraph && !mIsChild && defaultScene)
      static_cast<zypSceneGraph*>(defaultScene)->addToScene(this);
   // The namespace chain is rebuilt from the class names before the script callback, so that onAdd
   // is looked up in the object's own script classes.
   mNamespaceLinks.unlink();
   mNameSpace = mNamespaceLinks.linkBelowClass(this, mSuperClassName, mClassName);
   Con::executef(this, 1, "onAdd");
   return true;
}

void zypSceneObject::onRemove()
{
   // The script callback comes first, while the object still has its scene, mounts and namespace
   // links; the steps below take these away one by one.
   Con::executef(this, 1, "onRemove");
   detachGui();
   // A camera mounted to the object lets go, in a scene or not.
   if (mpCameraView)
      mpCameraView->releaseFollowedObject(this);
   if (mpSceneGraph)
      getSceneGraph()->removeFromScene(this);
   zypSceneObjectMount::removeAllLinkPoints(this);
   mNamespaceLinks.unlink();
   Parent::onRemove();
}

// Changes only the reference and does not add the object to the scene or take it out. The old
// graph must forget the member's address before the pointer changes. Registering lets the pointer
// be cleared when the graph is deleted, so it does not dangle.
void zypSceneObject::setSceneGraph(SimObject* graph)
{
   if (mpSceneGraph == graph)
      return;
   if (mpSceneGraph)
      mpSceneGraph->unregisterReference(&mpSceneGraph);
   mpSceneGraph = graph;
   if (graph)
      graph->registerReference(&mpSceneGraph);
}

// Same order as in setSceneGraph: unregister from the old path, change the pointer, register with
// the new path. Setting the same path again returns early and so does not register twice.
void zypSceneObject::setAttachedToPath(SimObject* path)
{
   if (mpAttachedToPath == path)
      return;
   if (mpAttachedToPath)
      mpAttachedToPath->unregisterReference(&mpAttachedToPath);
   mpAttachedToPath = path;
   if (path)
      path->registerReference(&mpAttachedToPath);
}

// Does nothing for a child. In a scene the deletion is only requested; outside one the object may
// be gone when this returns, so callers must not touch it afterwards.
void zypSceneObject::safeDelete()
{
   if (mIsChild)
      return;
   if (!mpSceneGraph)
   {
      // While a scene updates, walks may still hold the object.
      if (!zypDeferObjectDelete(this))
         deleteObject();
      return;
   }
   getSceneGraph()->addDeleteRequest(this);
}

void zypSceneObject::onMountParentRemoved(zypSceneObject* object)
{
   // A notice about anything but the current parent is ignored, for instance when the object has
   // been mounted elsewhere since.
   if (object != mpMountParent)
      return;
   // Dismount first: outside a scene, safeDelete deletes this object at once.
   const bool owned = mMountOwned;
   zypSceneObjectMount::dismount(this);
   if (owned)
      safeDelete();
}

// ---- Spatial state ----

void zypSceneObject::setArea(const Point2F& a, const Point2F& b)
{
   // The corners may come in any order: (4,1) and (0,3) give lo (0,1) and hi (4,3), so the
   // position becomes (2,2) and the size (4,2). The rotation is reset because the area is
   // axis-aligned.
   const Point2F lo(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y);
   const Point2F hi(a.x < b.x ? b.x : a.x, a.y < b.y ? b.y : a.y);
   setRotation(0.0f);
   setPosition(Point2F((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f));
   setSize(hi - lo);
}

// A target reached here runs its callback at once; the object outlives a
// callback that deletes it until the physics record is done with it.
void zypSceneObject::setPosition(const Point2F& position)
{
   Hold hold(this);
   mPhysics.setPosition(position);
}

void zypSceneObject::setRotation(F32 degrees)
{
   Hold hold(this);
   mPhysics.setRotation(degrees);
}

void zypSceneObject::setSize(const Point2F& size)
{
   mPhysics.setSize(size);
}

void zypSceneObject::setFlip(bool flipX, bool flipY)
{
   if (flipX == mFlipX && flipY == mFlipY)
      return;
   mFlipX = flipX;
   mFlipY = flipY;
   // The polygon is regenerated for the new flip, and the dirty mark makes updateSpatialConfig
   // rebuild the corners. Without the mark the object would keep its old corners and boxes.
   mPhysics.generateCollisionPoly();
   mPhysics.setSpatialDirty(true);
}

// Local coordinates run from -1 to +1 across the object. With a half size of (10,5), local (1,-1)
// becomes (10,-5), which is then rotated and moved to the object's position.
Point2F zypSceneObject::getWorldPoint(const Point2F& local) const
{
   const Point2F& half = mPhysics.getHalfSize();
   return transformPoint2F(Point2F(local.x * half.x, local.y * half.y), mPhysics.getRotationMatrix(),
                           mPhysics.getPosition());
}

// Undoes getWorldPoint in reverse order: take off the position, rotate back, divide by the half
// size. Neither half may be zero. Points outside the object give values beyond -1 to +1.
Point2F zypSceneObject::getLocalPoint(const Point2F& world) const
{
   const Point2F& position = mPhysics.getPosition();
   const Point2F uv = transformPoint2F(Point2F(world.x - position.x, world.y - position.y),
                                       mPhysics.getInverseRotationMatrix(), Point2F(0.0f, 0.0f));
   const Point2F& half = mPhysics.getHalfSize();
   return Point2F(uv.x / half.x, uv.y / half.y);
}

void zypSceneObject::updateSpatialConfig(bool updateMountNodes)
{
   PROFILE_SCOPE(ZYP_zypSceneObject_updateSpatialConfig);

   // Done ahead of the early return, so the mount nodes are brought up to date even when the
   // object's own placement has not changed.
   if (updateMountNodes)
      zypSceneObjectMount::calculateMountNodes(this);
   // A disabled object or one without a scene keeps its dirty mark, so the work is made up for on
   // the first call after it is enabled and in a scene.
   if (!mPhysics.getSpatialDirty() || !mEnabled || !mpSceneGraph)
      return;

   const Point2F size = mPhysics.getSize();
   const Point2F half = mPhysics.getHalfSize();
   // Corners relative to the centre, before rotation: size (4,2) gives (-2,-1), (2,-1), (2,1) and
   // (-2,1).
   Point2F c0(-half.x, -half.y);
   Point2F c1(size.x - half.x, -half.y);
   Point2F c2(size.x - half.x, size.y - half.y);
   Point2F c3(-half.x, size.y - half.y);
   // A flip swaps which position each index stands for and leaves the outline alone. With size
   // (4,2) and only the x flip, corner 0 moves from (-2,-1) to (2,-1).
   if (mFlipX)
   {
      std::swap(c0, c1);
      std::swap(c2, c3);
   }
   if (mFlipY)
   {
      std::swap(c0, c3);
      std::swap(c1, c2);
   }
   mLocalCorners[0] = c0;
   mLocalCorners[1] = c1;
   mLocalCorners[2] = c2;
   mLocalCorners[3] = c3;
   // The box runs from corner 0 to corner 2, so a flip shows as a negative extent: size (4,2)
   // flipped in x gives point (2,-1) and extent (-4,2).
   mLocalBox = RectF(c0, c2 - c0);

   transformRectangle2D(mLocalCorners, mPhysics.getRotationMatrix(), mPhysics.getPosition(), mWorldCorners);
   // Taking the minimum and maximum over all four corners makes the world box independent of flip
   // and rotation; unlike the local box, its extent is not negative.
   mWorldMinX = mWorldMaxX = mWorldCorners[0].x;
   mWorldMinY = mWorldMaxY = mWorldCorners[0].y;
   for (U32 i = 1; i < 4; i++)
   {
      mWorldMinX = std::min(mWorldMinX, mWorldCorners[i].x);
      mWorldMaxX = std::max(mWorldMaxX, mWorldCorners[i].x);
      mWorldMinY = std::min(mWorldMinY, mWorldCorners[i].y);
      mWorldMaxY = std::max(mWorldMaxY, mWorldCorners[i].y);
   }
   mWorldBox = RectF(mWorldMinX, mWorldMinY, mWorldMaxX - mWorldMinX, mWorldMaxY - mWorldMinY);
   mBinBox = mWorldBox;

   const zypCollisionDetectionMode mode = mPhysics.getCollisionDetection();
   // In these modes the collision circle can reach beyond the world box, so the bin box is widened
   // about its centre to cover it. A 4 by 2 box with a diameter of 5 moves by -0.5 in x and -1.5
   // in y and becomes 5 by 5. The world box stays as it is, since picking and drawing compare
   // against it.
   if (mode == COLLISION_DETECTION_FULL || mode == COLLISION_DETECTION_CIRCLE)
   {
      const F32 diameter = 2.0f * mPhysics.getCollisionCircleRadius();
      if (diameter > mBinBox.extent.x)
      {
         mBinBox.point.x -= (diameter - mBinBox.extent.x) * 0.5f;
         mBinBox.extent.x = diameter;
      }
      if (diameter > mBinBox.extent.y)
      {
         mBinBox.point.y -= (diameter - mBinBox.extent.y) * 0.5f;
         mBinBox.extent.y = diameter;
      }
   }

   // The container is told only after all boxes are final. Clearing the mark last means that a
   // later call skips the work until something changes again.
   getSceneGraph()->getContainer().BinRelocation(this);
   mPhysics.setSpatialDirty(false);
}

// Casts a segment of zero length, from the point to itself, and drops the contact time and normal.
// In full mode the point must be inside both the circle and the polygon, and the polygon is tested
// only after the circle has hit. A detection mode not listed here yields no hit.
bool zypSceneObject::getIsPointInObject(const Point2F& worldPoint)
{
   F32 time;
   Point2F normal;
   switch (mPhysics.getCollisionDetection())
   {
   case COLLISION_DETECTION_FULL:
      return zypCollision::castLineCircle(worldPoint, worldPoint, mPhysics, time, normal) &&
             zypCollision::castLinePoly(worldPoint, worldPoint, mPhysics, time, normal);
   case COLLISION_DETECTION_CIRCLE:
      return zypCollision::castLineCircle(worldPoint, worldPoint, mPhysics, time, normal);
   case COLLISION_DETECTION_POLYGON:
      return zypCollision::castLinePoly(worldPoint, worldPoint, mPhysics, time, normal);
   default:
      return false;
   }
}

// ---- Layers, groups, collision and mount settings ----

bool zypSceneObject::setLayer(S32 layer)
{
   // The range comes from the 32-bit mask, in which each layer has one bit: layer 3 gives mask 8.
   // Number and mask must change together, as searches select by mask.
   if (layer < 0 || layer > 31)
   {
      Con::warnf("zypSceneObject::setLayer() - Invalid Layer '%d' (0-31).", layer);
      return false;
   }
   mLayer = layer;
   mLayerMask = 1u << U32(layer);
   return true;
}

bool zypSceneObject::setGraphGroup(S32 group)
{
   if (group < 0 || group > 31)
   {
      Con::warnf("zypSceneObject::setGroup() - Invalid Group '%d' (0-31).", group);
      return false;
   }
   mGraphGroup = group;
   // The group mask works like the layer mask. The unsigned shift keeps group 31, the top bit,
   // well defined.
   mGraphGroupMask = 1u << U32(group);
   return true;
}

void zypSceneObject::setCollisionActiveSend(bool send)
{
   // A request that is not allowed switches sending off and does not keep the previous setting.
   // Switching off needs no permission.
   if (send && !mCollisionSendAllowed)
   {
      Con::warnf("zypSceneObject::setCollisionActive() - Send collision not allowed for this object! (%d).",
                 S32(getId()));
      send = false;
   }
   mCollisionActiveSend = send;
}

void zypSceneObject::setCollisionActiveReceive(bool receive)
{
   // Handled as for sending: a refused request ends with receiving off, whatever it was before.
   if (receive && !mCollisionReceiveAllowed)
   {
      Con::warnf("zypSceneObject::setCollisionActive() - Receive collision not allowed for this object! (%d).",
                 S32(getId()));
      receive = false;
   }
   mCollisionActiveReceive = receive;
}

void zypSceneObject::setCollisionActive(bool send, bool receive)
{
   setCollisionActiveSend(send);
   setCollisionActiveReceive(receive);
}

bool zypSceneObject::setFriction(F32 friction)
{
   if (friction < 0.0f)
   {
      Con::warnf("zypSceneObject::setDynamicFriction() - Cannot have negative friction! (%f)", friction);
      return false;
   }
   mPhysics.setFriction(friction);
   return true;
}

bool zypSceneObject::setRestitution(F32 restitution)
{
   // Both ends are valid, so 0 and 1 are accepted.
   if (restitution < 0.0f || restitution > 1.0f)
   {
      Con::warnf("zypSceneObject::setRestitution() - Restitution must be in the range (0->1)! (%f)", restitution);
      return false;
   }
   mPhysics.setRestitution(restitution);
   return true;
}

bool zypSceneObject::setDensity(F32 density)
{
   if (density < 0.0f)
   {
      Con::warnf("zypSceneObject::setDensity() - Cannot have negative density! (%f)", density);
      return false;
   }
   mPhysics.setDensity(density);
   return true;
}

bool zypSceneObject::setDamping(F32 damping)
{
   if (damping < 0.0f)
   {
      Con::warnf("zypSceneObject::setDamping - Invalid Damping! (%f)", damping);
      return false;
   }
   mPhysics.setDamping(damping);
   return true;
}

bool zypSceneObject::setCollisionPolyScale(const Point2F& scale)
{
   // Each axis must be above 0 and at most 1. The lower and upper bounds are tested apart so that
   // the warning can say which one was broken.
   if (scale.x <= 0.0f || scale.y <= 0.0f)
   {
      Con::warnf("zypSceneObject::setCollisionPolyScale() - Collision Scales must be greater than zero! '%f,%f'.",
                 scale.x, scale.y);
      return false;
   }
   if (scale.x > 1.0f || scale.y > 1.0f)
   {
      Con::warnf("zypSceneObject::setCollisionPolyScale() - Collision Scales cannot be greater than one! '%f,%f'.",
                 scale.x, scale.y);
      return false;
   }
   mPhysics.setCollisionPolyScale(scale);
   return true;
}

bool zypSceneObject::setCollisionPolyCustom(U32 count, const Point2F* points)
{
   // All points are checked before the record is touched, so one bad point, even the last, leaves
   // the previous polygon in place.
   for (U32 i = 0; i < count; i++)
   {
      const Point2F& p = points[i];
      // Written so that NaN coordinates fail as well.
      if (!(p.x >= -1.0f && p.x <= 1.0f && p.y >= -1.0f && p.y <= 1.0f))
      {
         Con::warnf("zypSceneObject::setCollisionPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! "
                    "'(%f,%f)'",
                    p.x, p.y);
         return false;
      }
   }
   mPhysics.setCollisionPolyCustom(count, points);
   return true;
}

void zypSceneObject::setAutoMountRotation(F32 speed)
{
   mAutoMountRotation = speed;
   // The sign gives the direction, so the magnitude is compared. A speed such as 0.00005 is stored
   // but counts as no rotation.
   mAutoMountRotationActive = std::fabs(speed) >= 0.0001f;
}

void zypSceneObject::setMountRotation(F32 degrees)
{
   // The remainder keeps its sign: 450 becomes 90 and -450 becomes -90.
   mMountRotation = std::fmod(degrees, 360.0f);
   // The node frame is the rotation by the negated angle, in radians. For 90 degrees, c is about 0
   // and s is -1, so the frame becomes 0, -1, 1, 0. It has to be rebuilt whenever the mount
   // rotation changes.
   const F32 a = -mMountRotation * 3.14159265358979323846f / 180.0f;
   const F32 c = std::cos(a);
   const F32 s = std::sin(a);
   mMountNodeFrame[0] = c;
   mMountNodeFrame[1] = s;
   mMountNodeFrame[2] = -s;
   mMountNodeFrame[3] = c;
}

// ---- Blend factor names ----

namespace {

// Source and destination have tables of their own because the allowed factors differ: the
// DST_COLOR pair and SRC_ALPHA_SATURATE appear only here, the SRC_COLOR pair only in the
// destination table.
const EnumTable::Entry SrcBlendEntries[] = {
   {0, "ZERO"},        {1, "ONE"},       {774, "DST_COLOR"},           {775, "ONE_MINUS_DST_COLOR"},
   {770, "SRC_ALPHA"}, {771, "ONE_MINUS_SRC_ALPHA"}, {772, "DST_ALPHA"}, {773, "ONE_MINUS_DST_ALPHA"},
   {776, "SRC_ALPHA_SATURATE"},
};

const EnumTable::Entry DstBlendEntries[] = {
   {0, "ZERO"},        {1, "ONE"},       {768, "SRC_COLOR"},           {769, "ONE_MINUS_SRC_COLOR"},
   {770, "SRC_ALPHA"}, {771, "ONE_MINUS_SRC_ALPHA"}, {772, "DST_ALPHA"}, {773, "ONE_MINUS_DST_ALPHA"},
};

// A value missing from the given table yields an empty string, not null; 768, for example, has a
// label only as a destination factor.
const char* enumLabel(const EnumTable& table, S32 value)
{
   for (S32 i = 0; i < table.count; i++)
      if (table.table[i].value == value)
         return table.table[i].label;
   return "";
}

}  // namespace

// The counts must match the number of entries above, as the lookups run up to them without an end
// marker.
const EnumTable zypSrcBlendFactorTable(9, SrcBlendEntries);
const EnumTable zypDstBlendFactorTable(8, DstBlendEntries);

// Case is ignored and a null label is compared as an empty string. The first match wins, and the
// fallback is returned when there is none.
S32 zypEnumValue(const EnumTable& table, const char* label, S32 fallback)
{
   for (S32 i = 0; i < table.count; i++)
      if (strEqualsNoCase(table.table[i].label, label ? label : ""))
         return table.table[i].value;
   return fallback;
}

S32 zypSceneObject::getSrcBlendFactorEnum(const char* name)
{
   // -1 marks an unknown name; 0 could not, because it is the value of ZERO.
   return zypEnumValue(zypSrcBlendFactorTable, name, -1);
}

S32 zypSceneObject::getDstBlendFactorEnum(const char* name)
{
   return zypEnumValue(zypDstBlendFactorTable, name, -1);
}

const char* zypSceneObject::getSrcBlendFactorDescription(S32 factor)
{
   return enumLabel(zypSrcBlendFactorTable, factor);
}

const char* zypSceneObject::getDstBlendFactorDescription(S32 factor)
{
   return enumLabel(zypDstBlendFactorTable, factor);
}

// ---- Checks of script values ----

bool zypSceneObject::readFinite(const char* who, const char* text, F32& value)
{
   // The value is written before the check, so after a false return it may hold infinity or NaN
   // and must not be used.
   value = zypReadFloat(text);
   return checkFinite(who, text, value);
}

// Only the number is checked; the text serves the warning and may be null.
bool zypSceneObject::checkFinite(const char* who, const char* text, F32 value)
{
   if (std::isfinite(value))
      return true;
   Con::warnf("%s - Invalid value '%s'!", who, text ? text : "");
   return false;
}

bool zypSceneObject::checkFinite(const char* who, const char* text, const Point2F& value)
{
   // One bad coordinate is enough to refuse the whole point.
   if (std::isfinite(value.x) && std::isfinite(value.y))
      return true;
   Con::warnf("%s - Invalid value '%s'!", who, text ? text : "");
   return false;
}

// ---- World limits and lifetime ----

void zypSceneObject::placeWorldLimitEdges()
{
   // Half the edge size of 10000 set in the constructor, so the inner side of each slab lies
   // exactly on the limit. With a minimum x of -50 the left slab is centred at -5050 and spans
   // -10050 to -50. The two values must change together.
   const F32 h = 5000.0f;
   const F32 midX = (mWorldLimitMin.x + mWorldLimitMax.x) / 2.0f;
   const F32 midY = (mWorldLimitMin.y + mWorldLimitMax.y) / 2.0f;
   mWorldLimitEdges[0].setPosition(Point2F(mWorldLimitMin.x - h, midY));
   mWorldLimitEdges[1].setPosition(Point2F(mWorldLimitMax.x + h, midY));
   mWorldLimitEdges[2].setPosition(Point2F(midX, mWorldLimitMin.y - h));
   mWorldLimitEdges[3].setPosition(Point2F(midX, mWorldLimitMax.y + h));
}

bool zypSceneObject::setWorldLimit(U32 mode, const Point2F& min, const Point2F& max, bool callback)
{
   if (mode >= WORLD_LIMIT_INVALID)
   {
      Con::warnf("zypSceneObject::setWorldLimit - Invalid World Limit!");
      return false;
   }
   // Written so that NaN extents are refused as well; bounds must be finite in any mode.
   const bool finite = std::isfinite(min.x) && std::isfinite(min.y) && std::isfinite(max.x) && std::isfinite(max.y);
   // A slab is 10000 long and centred on its side, so a larger area would reach past its ends.
   // With the limit off the size does not matter, but the bounds are still stored and used to
   // place the edges, so they must be finite.
   if (!finite || (mode != WORLD_LIMIT_OFF && !(std::fabs(max.x - min.x) <= 10000.0f && std::fabs(max.y - min.y) <= 10000.0f)))
   {
      Con::warnf("zypSceneObject::setWorldLimit - World Limit Area is too large!  Maximum width/height is %f!",
                 10000.0);
      return false;
   }
   mWorldLimitMode = mode;
   mWorldLimitMin = min;
   mWorldLimitMax = max;
   mWorldLimitCallback = callback;
   placeWorldLimitEdges();
   return true;
}

void zypSceneObject::setWorldLimitMin(const Point2F& min)
{
   mWorldLimitMin = min;
   // The edges keep positions of their own and must be placed again after a bound changes. Both
   // midpoints depend on the minimum, so all four are redone.
   placeWorldLimitEdges();
}

void zypSceneObject::setWorldLimitMax(const Point2F& max)
{
   mWorldLimitMax = max;
   placeWorldLimitEdges();
}

void zypSceneObject::setLifetime(F32 lifetime)
{
   PROFILE_SCOPE(ZYP_zypSceneObject_setLifetime);
   // Zero, a negative number and NaN all switch the lifetime off and store 0.
   mLifetimeActive = lifetime > 0.0f;
   mLifetime = lifetime > 0.0f ? lifetime : 0.0f;
}

void zypSceneObject::updateLifetime(F32 elapsed)
{
   if (!mLifetimeActive)
      return;
   // setLifetime clamps at zero and switches the countdown off: with 0.1 left and 0.25 elapsed the
   // lifetime becomes 0, the test below passes, and later calls return at the top. The deletion is
   // therefore requested once.
   setLifetime(mLifetime - elapsed);
   if (mLifetime <= 0.0f)
   {
      setLifetime(0.0f);
      // Must stay the last step, since outside a scene the object can be deleted right here.
      safeDelete();
   }
}

// ---- Script writing ----

bool zypSceneObject::writeField(StringTableEntry fieldName, const char* value)
{
   // Returning false leaves the field out of the text. Empty values carry nothing to read back.
   if (!value || !*value)
      return false;
   // A value equal to the config datablock's is left out, ignoring case; only differences from the
   // datablock are written.
   if (const char* reference = zypSceneObjectDatablock::configFieldValue(this, fieldName))
      if (strEqualsNoCase(reference, value))
         return false;
   if (strEqualsNoCase(fieldName, "scenegraph"))
      return false;
   // These fields describe a mount and say nothing while the object has no parent.
   if (!mpMountParent)
      for (const char* name : {"mountOffset", "mountForce", "mountTrackRotation", "mountOwned", "mountInheritAttributes"})
         if (strEqualsNoCase(fieldName, name))
            return false;
   // With automatic mass and inertia both numbers are derived, so writing them would store results
   // as if they were settings.
   if (mPhysics.getAutoMassInertia() && (strEqualsNoCase(fieldName, "mass") || strEqualsNoCase(fieldName, "inertia")))
      return false;
   return true;
}

void zypSceneObject::writeFields(Stream& stream, U32 tabStop)
{
   if (mpMountParent)
   {
      // A tracked rotation is written relative to the parent: an object at 100 degrees, with a
      // parent at 60 whose mount rotation is 10, gets 30. This sets the object's actual rotation,
      // not a copy.
      if (mMountTrackRotation)
         setRotation(getRotation() - mpMountParent->getRotation() - mpMountParent->getMountRotation());
      StringTableEntry mountId = StringTable->insert("mountID");
      // A parent that is not written leaves the object unmounted when the text is read back.
      if (mpMountParent->getCanSave() && !mpMountParent->getDeleteRequested())
         setDataField(StringTable->insert("mountToID"), nullptr, mpMountParent->getDataField(mountId, nullptr));
   }
   // Comes last because it writes the fields, so the rotation and mountToID have to be in place by
   // then.
   Parent::writeFields(stream, tabStop);
}

void zypSceneObject::write(Stream& stream, U32 tabStop, U32 flags)
{
   // An object whose deletion waits for the next update is already gone for the text.
   if (mCanSave && !mDeleteRequested)
      Parent::write(stream, tabStop, flags);
}
