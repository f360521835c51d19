// The scene object's stream block "2DSO" (versions 8 to 11 read, 11 written) and the
// re-mounting after a script file ran.
#include "ZYP/core/zypSceneObject.h"

#include "console/console.h"
#include "platform/platformString.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObjectMount.h"
#include "ZYP/core/zypStreamBlock.h"

#include "ZYP/zypStringElements.h"

namespace {

// Writes a scene object to a versioned stream block and restores it. Saving puts the serial first,
// then zypStreamBlock uses the version table to reach the writer, which emits the object's fields,
// the physics block and the mount. Loading takes the same path back: the fields are read into a
// temporary block, the physics is loaded, the fields are applied and the object is mounted to a
// parent found by serial. Read and write order must therefore stay matched. Objects created by
// script files are mounted in onPostInit instead, by matching two data fields.
const char* const Who = "zypSceneObject";
// This version's table entry must have a save function, since it is the one written.
const U32 ObjectVersion = 11;

/// The fields of a block before the physics block.
struct ObjectBlock
{
   // These are temporary values. They reach the object only after the whole block and the physics
   // have been read, so a stream that ends early leaves the object's own fields as they were.
   bool tickedOnce, enabled, paused, visible;
   F32 mountRotation;
   bool flipX, flipY;
   Point2F sortPoint;
   U32 layer, group;
   F32 lifetime;
   U32 worldLimitMode;
   Point2F worldLimitMin, worldLimitMax;
   bool worldLimitCallback;
   F32 autoMountRotation;
   bool activeSend, activeReceive, physicsSend, physicsReceive;
   U32 collisionLayers, collisionGroups;
   bool callback, suppress, blending;
   U32 srcFactor, dstFactor;
   U8 color[4];
   U32 layerOrderKey;
   bool useMouseEvents;
};

/// The mount fields that follow a set mounted flag.
struct MountBlock
{
   // The parent is named by its stream serial, since neither pointers nor object ids carry over
   // from one run to the next.
   U32 parentSerial;
   Point2F offset;
   F32 force;
   bool trackRotation;
   // Version 8 does not store this field, so it keeps the zero.
   F32 rotationOffset = 0.0f;
   bool owned, inherit;
};

// The stream holds factors as unsigned values, so table values are converted before they are
// compared. A value found in no entry gives false.
bool validFactor(const EnumTable& table, U32 value)
{
   for (S32 i = 0; i < table.count; i++)
      if (U32(table.table[i].value) == value)
         return true;
   return false;
}

}  // namespace

/// The version table's handlers; a friend of the object.
struct zypSceneObjectStream
{
   static bool readFields(zypBlockReader& in, U32 version, zypSceneObject& o, ObjectBlock& b)
   {
      // These three fields are missing from some older versions, so they start with the object's
      // current values. The mouse flag is read from version 9, the paused flag from 10 and the
      // sort point from 11. A version 9 block thus keeps the object's paused flag and sort point.
      b.paused = o.getPaused();
      b.sortPoint = o.getSortPoint();
      b.useMouseEvents = o.getUseMouseEvents();
      // The order of this chain is the stream layout. For an older version the test before a read
      // is true, so the read is skipped and no bytes are consumed. The first failed read stops the
      // rest.
      bool ok = in.read(b.tickedOnce) && in.read(b.enabled) && (version < 10 || in.read(b.paused)) &&
                in.read(b.visible) && in.read(b.mountRotation) && in.read(b.flipX) && in.read(b.flipY) &&
                (version < 11 || in.read(b.sortPoint)) && in.read(b.layer) && in.read(b.group) &&
                in.read(b.lifetime) && in.read(b.worldLimitMode) && in.read(b.worldLimitMin) &&
                in.read(b.worldLimitMax) && in.read(b.worldLimitCallback) && in.read(b.autoMountRotation);
      ok = ok && in.read(b.activeSend) && in.read(b.activeReceive) && in.read(b.physicsSend) &&
           in.read(b.physicsReceive) && in.read(b.collisionLayers) && in.read(b.collisionGroups) &&
           in.read(b.callback) && in.read(b.suppress) && in.read(b.blending) && in.read(b.srcFactor) &&
           in.read(b.dstFactor);
      for (U32 i = 0; ok && i < 4; i++)
         ok = in.read(b.color[i]);
      return ok && in.read(b.layerOrderKey) && (version < 9 || in.read(b.useMouseEvents));
   }

   static void apply(zypSceneObject& o, const ObjectBlock& b, bool copyMode)
   {
      o.mTickedOnce = b.tickedOnce;
      o.mEnabled = b.enabled;
      o.mPaused = b.paused;
      o.mVisible = b.visible;
      o.setMountRotation(b.mountRotation);
      o.setFlip(b.flipX, b.flipY);
      o.mSortPoint = b.sortPoint;
      o.setLayer(S32(b.layer));
      o.setGraphGroup(S32(b.group));
      o.setLifetime(b.lifetime);
      o.setWorldLimit(b.worldLimitMode, b.worldLimitMin, b.worldLimitMax, b.worldLimitCallback);
      o.setAutoMountRotation(b.autoMountRotation);
      o.setCollisionActive(b.activeSend, b.activeReceive);
      o.mCollisionPhysicsSend = b.physicsSend;
      o.mCollisionPhysicsReceive = b.physicsReceive;
      o.mCollisionGroups = b.collisionGroups;
      o.mCollisionLayers = b.collisionLayers;
      o.mCollisionCallback = b.callback;
      o.mCollisionSuppress = b.suppress;
      o.mBlendingEnabled = b.blending;
      // Factors are GL values; one no table names is refused and the old one kept.
      if (validFactor(zypSrcBlendFactorTable, b.srcFactor))
         o.mSrcBlendFactor = S32(b.srcFactor);
      else
         Con::warnf("zypSceneObject::loadStream() - Invalid source blend factor '%u'!", b.srcFactor);
      if (validFactor(zypDstBlendFactorTable, b.dstFactor))
         o.mDstBlendFactor = S32(b.dstFactor);
      else
         Con::warnf("zypSceneObject::loadStream() - Invalid destination blend factor '%u'!", b.dstFactor);
      // Channels are stored as bytes and divided back to the range 0 to 1, so 255 becomes 1 and 51
      // becomes 0.2.
      o.mBlendColor = ColorF(b.color[0] / 255.0f, b.color[1] / 255.0f, b.color[2] / 255.0f, b.color[3] / 255.0f);
      // A copy keeps the order key it already has instead of taking over its source's key.
      if (!copyMode)
         o.mLayerOrderKey = b.layerOrderKey;
      o.mUseMouseEvents = b.useMouseEvents;
   }

   /// The loaded object of a serial. A scene file numbers its objects from 1 in
   /// order, so the object at that place is tried before the list is searched.
   static zypSceneObject* findLoaded(const Vector<zypSceneObject*>& loaded, U32 serial)
   {
      // Serial 1 maps to place 0. Serial 0 wraps to the largest U32, fails the size test and falls
      // through to the search.
      const U32 place = serial - 1;
      if (place < loaded.size() && loaded[place] && loaded[place]->getStreamSerial() == serial)
         return loaded[place];
      for (zypSceneObject* candidate : loaded)
         if (candidate && candidate->getStreamSerial() == serial)
            return candidate;
      return nullptr;
   }

   static bool load(zypSceneObject& o, Stream& stream, U32 version, zypSceneGraph* graph,
                    Vector<zypSceneObject*>& loaded, bool copyMode)
   {
      zypBlockReader in(stream, Who);
      ObjectBlock b;
      // The physics block lies between the object's fields and the mounted flag, as save writes
      // it, so it has to be loaded here to leave the stream at the flag.
      if (!readFields(in, version, o, b) || !o.mPhysics.loadStream(stream, graph, loaded, copyMode))
         return false;
      apply(o, b, copyMode);

      bool mounted;
      if (!in.read(mounted))
         return false;
      if (mounted)
      {
         MountBlock m;
         if (!in.read(m.parentSerial) || !in.read(m.offset) || !in.read(m.force) || !in.read(m.trackRotation) ||
             (version >= 9 && !in.read(m.rotationOffset)) || !in.read(m.owned) || !in.read(m.inherit))
            return false;
         // A parent that is not in the list is no error: the mount fields have already been
         // consumed, so the stream is still in step and the object simply stays unmounted.
         zypSceneObject* parent = findLoaded(loaded, m.parentSerial);
         if (!parent)
            return true;
         // Version 8 has no rotation offset, so the current rotation is left alone rather than
         // overwritten with the default zero.
         if (version >= 9)
            o.setRotation(m.rotationOffset);
         if (zypSceneObjectMount::mount(&o, parent, m.offset, m.force, m.trackRotation, false, m.owned, m.inherit) < 0)
            return false;
      }
      o.updateSpatialConfig(true);
      return true;
   }

   static bool save(zypSceneObject& o, Stream& s, U32 saveKey, U32 serial)
   {
      const ColorF& c = o.mBlendColor;
      // This must match the order in readFields, with every version-dependent field included
      // because only the newest layout is written. Points go out as x then y.
      bool ok = s.write(o.mTickedOnce) && s.write(o.mEnabled) && s.write(o.mPaused) && s.write(o.mVisible) &&
                s.write(o.mMountRotation) && s.write(o.mFlipX) && s.write(o.mFlipY) && s.write(o.mSortPoint.x) &&
                s.write(o.mSortPoint.y) && s.write(U32(o.mLayer)) && s.write(U32(o.mGraphGroup)) &&
                s.write(o.mLifetime) && s.write(o.mWorldLimitMode) && s.write(o.mWorldLimitMin.x) &&
                s.write(o.mWorldLimitMin.y) && s.write(o.mWorldLimitMax.x) && s.write(o.mWorldLimitMax.y) &&
                s.write(o.mWorldLimitCallback) && s.write(o.mAutoMountRotation);
      ok = ok && s.write(o.mCollisionActiveSend) && s.write(o.mCollisionActiveReceive) &&
           s.write(o.mCollisionPhysicsSend) && s.write(o.mCollisionPhysicsReceive) && s.write(o.mCollisionLayers) &&
           s.write(o.mCollisionGroups) && s.write(o.mCollisionCallback) && s.write(o.mCollisionSuppress) &&
           s.write(o.mBlendingEnabled) && s.write(U32(o.mSrcBlendFactor)) && s.write(U32(o.mDstBlendFactor));
      ok = ok && s.write(zypStreamBlock::colorByte(c.red)) && s.write(zypStreamBlock::colorByte(c.green)) &&
           s.write(zypStreamBlock::colorByte(c.blue)) && s.write(zypStreamBlock::colorByte(c.alpha)) &&
           s.write(o.mLayerOrderKey) && s.write(o.mUseMouseEvents);
      ok = ok && o.mPhysics.saveStream(s, saveKey, serial);
      // Only the flag is written for an object without a parent. Otherwise the parent must already
      // hold its serial for this save, because that number is what load searches for.
      zypSceneObject* parent = o.mpMountParent;
      ok = ok && s.write(parent != nullptr);
      if (ok && parent)
         ok = s.write(parent->getStreamSerial()) && s.write(o.mMountOffset.x) && s.write(o.mMountOffset.y) &&
              s.write(o.mMountForce) && s.write(o.mMountTrackRotation) && s.write(o.mMountRotationOffset) &&
              s.write(o.mMountOwned) && s.write(o.mMountInheritAttributes);
      return ok;
   }
};

namespace {

template <U32 Version>
bool loadVersion(zypSceneObject& o, Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded,
                 bool copyMode)
{
   // Turns the version from a template argument into an ordinary one, so that each table row can
   // point to a function of the same signature.
   return zypSceneObjectStream::load(o, stream, Version, graph, loaded, copyMode);
}

// A new layout needs a row here, a higher ObjectVersion and version tests in readFields or load.
// Older rows have no save function because they are only read.
const zypStreamVersionEntry<zypSceneObject> ObjectVersions[] = {
   {8, true, &loadVersion<8>, nullptr},
   {9, false, &loadVersion<9>, nullptr},
   {10, false, &loadVersion<10>, nullptr},
   {11, false, &loadVersion<11>, &zypSceneObjectStream::save},
};

}  // namespace

bool zypSceneObject::saveStream(Stream& stream, U32 saveKey, U32 serial)
{
   // An object reached twice under one save key is written once, and the second call reports
   // success. The key is recorded before writing, so a nested call also stops here, and each new
   // save needs a different key.
   if (saveKey == mLastSaveKey)
      return true;
   mLastSaveKey = saveKey;
   mStreamSerial = serial;
   if (!stream.write(serial))
      return false;
   return zypStreamBlock::save(*this, stream, Who, mStreamTag, ObjectVersions, ObjectVersion, saveKey, serial);
}

bool zypSceneObject::loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode)
{
   // The serial comes before the block, as in saveStream, and is stored at once so that objects
   // loaded later can find this one as a parent.
   if (!stream.read(&mStreamSerial))
      return false;
   return zypStreamBlock::load(*this, stream, Who, mStreamTag, ObjectVersions, graph, loaded, copyMode);
}

// ---- Mounts in script files ----

void zypSceneObject::onPostInit()
{
   zypSceneGraph* graph = getSceneGraph();
   if (!graph || !getFieldDictionary())
      return;
   // An object with mountToID 3 is mounted to objects whose mountID is 3. Zero means that no mount
   // is wanted.
   const S32 target = zypReadInt(getDataField(StringTable->insert("mountToID"), nullptr));
   if (target == 0)
      return;
   // The matches are found first: mounting moves this object within the ring.
   StringTableEntry mountId = StringTable->insert("mountID");
   // Ids are kept instead of pointers, so a match that no longer exists when its turn comes is
   // skipped by the lookup below.
   Vector<SimObjectId> parents;
   // The head only marks the start and end of the ring: the walk begins after it and stops on
   // return, so an empty ring gives no matches.
   zypSceneObject* head = graph->getRingHead();
   for (zypSceneObject* walk = head->getRingNext(); walk != head; walk = walk->getRingNext())
   {
      const char* text = walk->getDataField(mountId, nullptr);
      if (text && *text && zypReadInt(text) == target)
         parents.push_back(walk->getId());
   }
   for (SimObjectId id : parents)
      if (zypSceneObject* parent = dynamic_cast<zypSceneObject*>(Sim::findObject(id)))
         zypSceneObjectMount::mount(this, parent, mMountOffset, mMountForce, mMountTrackRotation, true, mMountOwned,
                                    mMountInheritAttributes);
}
