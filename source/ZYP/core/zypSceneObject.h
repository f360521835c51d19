#pragma once
// zypSceneObject: the base class of every object in a 2D scene. Holds the spatial
// state through its embedded physics record, drawing order (layer, graph group,
// sort point, layer-order key), visibility and pause state, blending, mounting and
// link points, collision and physics settings, world limits, lifetime and the
// bookkeeping the scene graph and its spatial container keep per object.
//
// Where things live:
//   class, lifecycle, spatial update, namespaces ......... zypSceneObject.cpp
//   persistent fields and their setters .................. zypSceneObjectFields.cpp
//   script methods ....................................... zypSceneObject*Functions.cpp
//   mounts and link points ............................... zypSceneObjectMount.cpp
#include "console/objects/scriptObject.h"
#include "console/objects/simBase.h"
#include "platform/tVector.h"
#include "math/mathColor.h"
#include "math/mathPoint.h"
#include "math/mathRect.h"
#include "ZYP/collision/zypCollisionStatus.h"
#include "ZYP/physics/zypPhysics.h"

class zypSceneGraph;
class zypSceneContainer;
class zypSceneObjectDatablock;
class zypSceneObjectGroup;
class zypSceneView;
struct zypSceneBinReference;
struct zypDebugStats;
struct zypRenderArgs;

/// One mount node of an object: an id, how many mounts use it, its offset in the
/// object's local space and its place in the world.
struct zypLinkPoint
{
   U32 id = 0;
   U32 count = 0;
   Point2F localOffset;
   Point2F worldPoint;
};

/// An object mounted to this one and how many times.
struct zypMountedChild
{
   zypSceneObject* object = nullptr;
   U32 count = 0;
};

/// World-limit modes (OFF to KILL); 7 and above match no mode.
enum zypWorldLimitMode : U32
{
   WORLD_LIMIT_OFF = 0,
   WORLD_LIMIT_NULL = 1,
   WORLD_LIMIT_RIGID = 2,
   WORLD_LIMIT_BOUNCE = 3,
   WORLD_LIMIT_CLAMP = 4,
   WORLD_LIMIT_STICKY = 5,
   WORLD_LIMIT_KILL = 6,
   WORLD_LIMIT_INVALID = 7
};

/// Calls the mouse callback name on object with the modifier bits, the world point
/// ("%f %f") and the click count.
void zypSendMouseCallback(SimObject* object, const char* name, U32 modifier, S32 clickCount, const Point2F& worldPoint);

/// The world-limit mode names (OFF to KILL).
extern const EnumTable zypWorldLimitTable;
/// The name of a world-limit mode; "" when unknown.
const char* zypWorldLimitName(U32 mode);
/// The source and destination blend factor names with their GL values.
extern const EnumTable zypSrcBlendFactorTable;
extern const EnumTable zypDstBlendFactorTable;
/// The collision detection (FULL to CUSTOM) and response (RIGID to CUSTOM) mode names.
extern const EnumTable zypCollisionDetectionTable;
extern const EnumTable zypCollisionResponseTable;
/// The value of a table's label (any case), or fallback.
S32 zypEnumValue(const EnumTable& table, const char* label, S32 fallback);

class zypSceneObject : public SimObject
{
   typedef SimObject Parent;
   friend class zypSceneGraph;
   friend class zypSceneContainer;
   friend class zypSceneObjectGroup;
   friend class zypSceneObjectFields;
   friend struct zypSceneObjectMount;
   friend struct zypSceneObjectStream;

public:
   zypSceneObject();
   ~zypSceneObject() override;

   // ---- SimObject ----
   bool onAdd() override;
   void onRemove() override;
   /// Script-writer filter: empty values, values equal to the configuration's (or the
   /// default object datablock's), "scenegraph", the mount fields of an unmounted
   /// object and "mass"/"inertia" under automatic mass are not written.
   bool writeField(StringTableEntry fieldName, const char* value) override;
   /// A mounted object first turns its rotation relative to its parent (with track
   /// rotation) and records the parent's "mountID" as its "mountToID".
   void writeFields(Stream& stream, U32 tabStop) override;
   /// Writes nothing when the object is not to be saved (getCanSave) or its
   /// deletion is waiting for the next update.
   void write(Stream& stream, U32 tabStop, U32 flags = 0) override;

   // ---- virtual operations ----
   /// Nothing in the base; called for both objects of every processed collision.
   virtual void onCollisionNotify(zypCollisionStatus& status) {}
   /// Rotation 0, position at the centre and size of the box spanned by a and b.
   virtual void setArea(const Point2F& a, const Point2F& b);
   virtual void setPosition(const Point2F& position);
   virtual void setRotation(F32 degrees);
   /// Nothing when both equal the current flags; else stores them, regenerates the
   /// world polygon and marks the spatial state dirty.
   virtual void setFlip(bool flipX, bool flipY);
   virtual void setFlipX(bool flipX) { setFlip(flipX, mFlipY); }
   virtual void setFlipY(bool flipY) { setFlip(mFlipX, flipY); }
   virtual void setSize(const Point2F& size);
   /// Points within -1..1 (else the warning and nothing changes), then the record's
   /// polygon setter.
   virtual bool setCollisionPolyCustom(U32 count, const Point2F* points);
   /// Child objects: nothing; outside a scene: deleted at once; in a scene: queued.
   virtual void safeDelete();
   /// Whether the world point lies in the collision shape: FULL needs the circle and
   /// the polygon, CIRCLE the circle, POLYGON the polygon; CUSTOM answers false.
   virtual bool getIsPointInObject(const Point2F& worldPoint);
   /// When object is this object's mount parent: safeDelete when owned, then dismount.
   virtual void onMountParentRemoved(zypSceneObject* object);
   /// Recomputes the corners and boxes and re-bins the object (see the .cpp).
   virtual void updateSpatialConfig(bool updateMountNodes);
   // ---- tick passes and collision casts (zypSceneObjectTick.cpp) ----
   /// Forces become velocity (pass one of a scene step).
   virtual void preIntegrate(F32 sceneTime, F32 elapsed, zypDebugStats& stats);
   /// Movement with collisions, mount, world limit, lifetime, spatial update.
   virtual void integrateObject(F32 sceneTime, F32 elapsed, zypDebugStats& stats);
   /// Nothing in the base (pass three of a scene step).
   virtual void postIntegrate(F32 sceneTime, F32 elapsed, zypDebugStats& stats) {}
   /// Whether the class has a postIntegrate of its own: a class that overrides
   /// postIntegrate overrides this too, or a scene never runs its third pass.
   virtual bool hasOwnThirdPass() const { return false; }
   /// Moves the object through the step in sub-steps bounded by handled collisions.
   virtual void updateLocalPhysics(F32 elapsed, zypDebugStats& stats);
   /// The records a caster may collide with inside an area (the own record).
   virtual const Vector<zypPhysics*>& getCollisionAreaPhysics(const RectF& area) { return mCollisionAreaList; }
   /// Finds and processes the earliest collision of this object over elapsed.
   virtual bool checkCollisionSend(F32 elapsed, zypCollisionStatus& status, zypDebugStats& stats);
   /// checkCollisionSend's cast; aheadOnly keeps contacts later than now, and those
   /// of now that the object moves into, and leaves triggers out.
   bool castCollisions(F32 elapsed, zypCollisionStatus& status, zypDebugStats& stats, bool aheadOnly);
   /// Statistics, callbacks, notices, solve flags and the response of one collision.
   virtual void processCollisionStatus(zypCollisionStatus& status, zypDebugStats& stats);
   /// The script method "onCollision" with the collision's arguments.
   virtual void onScriptCollision(zypCollisionStatus& status);
   /// The earliest collision over elapsed, not processed.
   virtual bool castCollision(F32 elapsed, zypCollisionStatus& status);
   /// Every collision over elapsed, left sorted by time in the collision list.
   virtual bool castCollisionList(F32 elapsed);
   /// Tests the world-limit edges the world box crosses.
   void updateWorldLimit(F32 elapsed);
   /// The world-limit callback and the mode's response for one edge.
   void onWorldLimit(zypCollisionStatus& status, StringTableEntry edge);
   /// Mode and callback kept; corners at the position -/+ 12.5 x the size.
   void setDefaultWorldLimit();
   /// Mounted with a mount force of (almost) zero.
   bool getIsRigidlyMounted() const;
   /// Detection for the CUSTOM mode; false in the base.
   virtual bool customCollisionDetection(F32 elapsed, zypCollisionStatus& status) { return false; }
   /// Response for the CUSTOM mode; the base only marks the status handled.
   virtual void customCollisionResponse(zypCollisionStatus& status) { status.handled = true; }

   // ---- drawing (zypSceneObjectRender.cpp) ----
   /// Draws the object; view is the camera's view and visible its part inside the
   /// object's world box (the whole view for an always-in-scope object). The base
   /// draws the debug overlays of the scene's and the object's debug masks; drawing
   /// classes end with it.
   virtual void renderObject(const zypRenderArgs& render, const RectF& visible);
   /// GL blend state and colour from the blending fields.
   void setBlendOptions();
   /// The hit time along the segment of the last line pick that hit the object.
   F32 getLinePickTime() const { return mLinePickTime; }
   /// The surface normal at that hit.
   const Point2F& getLinePickNormal() const { return mLinePickNormal; }

   // ---- spatial state ----
   zypPhysics& getPhysics() { return mPhysics; }
   const zypPhysics& getPhysics() const { return mPhysics; }
   const Point2F& getPosition() const { return mPhysics.getPosition(); }
   const Point2F& getSize() const { return mPhysics.getSize(); }
   F32 getRotation() const { return mPhysics.getRotation(); }
   bool getFlipX() const { return mFlipX; }
   bool getFlipY() const { return mFlipY; }
   /// p + R (x hw, y hh); flips are not applied.
   Point2F getWorldPoint(const Point2F& local) const;
   /// The inverse of getWorldPoint.
   Point2F getLocalPoint(const Point2F& world) const;
   const Point2F* getLocalCorners() const { return mLocalCorners; }
   const Point2F* getWorldCorners() const { return mWorldCorners; }
   const RectF& getLocalBox() const { return mLocalBox; }
   const RectF& getWorldBox() const { return mWorldBox; }
   const RectF& getBinBox() const { return mBinBox; }
   F32 getWorldMinX() const { return mWorldMinX; }
   F32 getWorldMaxX() const { return mWorldMaxX; }
   F32 getWorldMinY() const { return mWorldMinY; }
   F32 getWorldMaxY() const { return mWorldMaxY; }

   // ---- scene membership ----
   /// The scene the object is in (its class is complete where this is used).
   template <class G = zypSceneGraph>
   G* getSceneGraph() const
   {
      return static_cast<G*>(mpSceneGraph);
   }
   /// Set by the scene graph when the object joins or leaves it; cleared
   /// automatically when the graph is deleted.
   void setSceneGraph(SimObject* graph);
   zypSceneObjectGroup* getSceneObjectGroup() const { return mpSceneObjectGroup; }
   void setSceneObjectGroup(zypSceneObjectGroup* group) { mpSceneObjectGroup = group; }
   U32 getLayerOrderKey() const { return mLayerOrderKey; }
   void setLayerOrderKey(U32 key) { mLayerOrderKey = key; }
   zypSceneObject* getRingNext() const { return mpRingNext; }
   /// When the object last joined a scene's ring, as zypSceneGraph::getRingJoinCount counts.
   U64 getRingJoin() const { return mRingJoin; }
   /// The latest pass over its scene that met the object, by the scene's count of
   /// passes (zypSceneStepState::passCount); a pass calls an object once.
   U32 getPassStamp() const { return mPassStamp; }
   void setPassStamp(U32 stamp) { mPassStamp = stamp; }
   /// What a pass over the scene reads of an object, for prefetchStepState.
   enum StepState : U32
   {
      StepHeader,   ///< class, flags, id, ring links and scene flags
      StepPhysics,  ///< and the forces and velocities of the physics record
      StepAll       ///< and the spatial state and the container bookkeeping
   };
   /// Starts loading the memory a pass over the scene will read of this object,
   /// so that a walk can fetch the objects ahead of the one it works on.
   __attribute__((always_inline)) void prefetchStepState(StepState state) const { prefetchStepStateAt(this, state); }
   /// The same for the scene object at address, laid out as this one. The
   /// address is only a hint: nothing is read through it, so it may be one of
   /// an object deleted since.
   __attribute__((always_inline)) void prefetchStepStateAt(const void* address, StepState state) const
   {
      const char* self = reinterpret_cast<const char*>(this);
      const char* bytes = static_cast<const char*>(address);
      // The class, the object's flags and id, and the hot state after them.
      if (state != StepAll)
         prefetchBytes<HeaderBytes>(bytes);
      else
         prefetchBytes<HotBytes>(bytes);
      if (state == StepHeader)
         return;
      prefetchBytes<PhysicsBytes>(bytes + (reinterpret_cast<const char*>(&mPhysics) - self));
   }
   zypSceneObject* getRingPrev() const { return mpRingPrev; }
   /// Starts loading the container entries around the object's first one: the
   /// container keeps the entries of a bin together, so these are most of the
   /// bin a collision query of the object walks first.
   __attribute__((always_inline)) void prefetchBinEntries() const
   {
      const char* entry = reinterpret_cast<const char*>(mpBinReference);
      if (!entry)
         return;
      prefetchBytes<BinEntryBytes>(entry - BinEntryBytes / 2);
   }

   // ---- flags ----
   bool getIsChild() const { return mIsChild; }
   void setIsChild(bool child) { mIsChild = child; }
   bool getQueryable() const { return mQueryable; }
   bool getAlwaysInScope() const { return mAlwaysInScope; }
   bool getEnabled() const { return mEnabled; }
   /// Whether the script writer writes the object (save, and so levels); on by
   /// default. Objects a game makes as it runs, such as effects it spawns, turn it off.
   bool getCanSave() const { return mCanSave; }
   void setCanSave(bool canSave) { mCanSave = canSave; }
   void setEnabled(bool enabled) { mEnabled = enabled; }
   bool getVisible() const { return mVisible; }
   void setVisible(bool visible) { mVisible = visible; }
   bool getPaused() const { return mPaused; }
   void setPaused(bool paused) { mPaused = paused; }
   bool getUseMouseEvents() const { return mUseMouseEvents; }
   bool getDeleteRequested() const { return mDeleteRequested; }
   void setDeleteRequested(bool requested) { mDeleteRequested = requested; }
   bool getSafeDeleteReady() const { return mSafeDeleteReady; }
   void setSafeDeleteReady(bool ready) { mSafeDeleteReady = ready; }
   bool getTickedOnce() const { return mTickedOnce; }
   bool getIsTrigger() const { return mIsTrigger; }
   U32 getDebugMask() const { return mDebugMask; }
   void setDebugMask(U32 mask) { mDebugMask = mask; }

   // ---- layers and groups ----
   S32 getLayer() const { return mLayer; }
   U32 getLayerMask() const { return mLayerMask; }
   /// 0..31 stores the layer and its mask; else the warning and no change.
   bool setLayer(S32 layer);
   S32 getGraphGroup() const { return mGraphGroup; }
   U32 getGraphGroupMask() const { return mGraphGroupMask; }
   bool setGraphGroup(S32 group);
   const Point2F& getSortPoint() const { return mSortPoint; }
   void setSortPoint(const Point2F& point) { mSortPoint = point; }

   // ---- collision settings ----
   /// Send and receive obey the allowed flags (warning and false when not allowed).
   void setCollisionActive(bool send, bool receive);
   void setCollisionActiveSend(bool send);
   void setCollisionActiveReceive(bool receive);
   bool getCollisionActiveSend() const { return mCollisionActiveSend; }
   bool getCollisionActiveReceive() const { return mCollisionActiveReceive; }
   /// Receive active and collisions not suppressed.
   bool isCollisionReceiveActive() const { return mCollisionActiveReceive && !mCollisionSuppress; }
   bool isCollisionSendActive() const { return mCollisionActiveSend && !mCollisionSuppress; }
   void setCollisionPhysicsSend(bool on) { mCollisionPhysicsSend = on; }
   void setCollisionPhysicsReceive(bool on) { mCollisionPhysicsReceive = on; }
   bool getCollisionPhysicsSend() const { return mCollisionPhysicsSend; }
   bool getCollisionPhysicsReceive() const { return mCollisionPhysicsReceive; }
   U32 getCollisionLayers() const { return mCollisionLayers; }
   U32 getCollisionGroups() const { return mCollisionGroups; }
   void setCollisionLayers(U32 mask) { mCollisionLayers = mask; }
   void setCollisionGroups(U32 mask) { mCollisionGroups = mask; }
   bool getCollisionCallback() const { return mCollisionCallback; }
   void setCollisionCallback(bool on) { mCollisionCallback = on; }
   bool getCollisionSuppress() const { return mCollisionSuppress; }
   void setCollisionSuppress(bool on) { mCollisionSuppress = on; }
   /// Stores the automatic mass flag; nothing is recomputed until the next density
   /// or shape change.
   void setAutoMassInertia(bool on) { mPhysics.mAutoMassInertia = on; }
   /// Checked setters of the physics record: a negative friction, density or damping
   /// or a restitution outside 0..1 prints the warning and keeps the old value.
   bool setFriction(F32 friction);
   bool setRestitution(F32 restitution);
   bool setDensity(F32 density);
   bool setDamping(F32 damping);
   /// "Immovable" set or a mass below the epsilon.
   bool isImmovable() const { return mPhysics.getImmovable(); }
   /// Either component at most 0 or above 1: warning and no change.
   bool setCollisionPolyScale(const Point2F& scale);
   Vector<zypSceneObject*>& getPotentialColliders() { return mPotentialColliders; }
   Vector<zypCollisionStatus>& getCollisionList() { return mCollisionList; }
   Vector<zypPhysics*>& getCollisionAreaList() { return mCollisionAreaList; }

   // ---- world limits and lifetime ----
   U32 getWorldLimitMode() const { return mWorldLimitMode; }
   const Point2F& getWorldLimitMin() const { return mWorldLimitMin; }
   const Point2F& getWorldLimitMax() const { return mWorldLimitMax; }
   bool getWorldLimitCallback() const { return mWorldLimitCallback; }
   zypPhysics* getWorldLimitEdges() { return mWorldLimitEdges; }
   zypCollisionStatus* getWorldLimitEdgeStatus() { return mWorldLimitEdgeStatus; }
   StringTableEntry getWorldLimitEdgeName(U32 edge) const { return edge < 4 ? mWorldLimitEdgeName[edge] : nullptr; }
   /// Stores mode, corners and callback and places the edges; an unknown mode (7) or,
   /// for a mode other than OFF, an area wider or taller than 10000 is refused.
   bool setWorldLimit(U32 mode, const Point2F& min, const Point2F& max, bool callback);
   /// Store one corner and place the edges, without the checks.
   void setWorldLimitMin(const Point2F& min);
   void setWorldLimitMax(const Point2F& max);
   /// Active when above 0; stores max(lifetime, 0).
   void setLifetime(F32 lifetime);
   /// Counts an active lifetime down; the object is deleted safely when it runs out.
   void updateLifetime(F32 elapsed);
   F32 getLifetime() const { return mLifetime; }
   bool getLifetimeActive() const { return mLifetimeActive; }

   // ---- blending ----
   bool getBlendingEnabled() const { return mBlendingEnabled; }
   void setBlendingEnabled(bool on) { mBlendingEnabled = on; }
   S32 getSrcBlendFactor() const { return mSrcBlendFactor; }
   S32 getDstBlendFactor() const { return mDstBlendFactor; }
   void setSrcBlendFactor(S32 factor) { mSrcBlendFactor = factor; }
   void setDstBlendFactor(S32 factor) { mDstBlendFactor = factor; }
   const ColorF& getBlendColor() const { return mBlendColor; }
   void setBlendColor(const ColorF& color) { mBlendColor = color; }
   /// Value of a source (destination) factor name, any case; -1 when unknown.
   static S32 getSrcBlendFactorEnum(const char* name);
   static S32 getDstBlendFactorEnum(const char* name);
   /// First name of a factor value, "" when none.
   static const char* getSrcBlendFactorDescription(S32 factor);
   static const char* getDstBlendFactorDescription(S32 factor);

   // ---- mounts and link points ----
   zypSceneObject* getMountParent() const { return mpMountParent; }
   bool getIsMounted() const { return mpMountParent != nullptr; }
   const Point2F& getMountOffset() const { return mMountOffset; }
   U32 getMountNodeId() const { return mMountNodeId; }
   F32 getMountForce() const { return mMountForce; }
   bool getMountTrackRotation() const { return mMountTrackRotation; }
   F32 getMountRotationOffset() const { return mMountRotationOffset; }
   bool getMountOwned() const { return mMountOwned; }
   bool getMountInheritAttributes() const { return mMountInheritAttributes; }
   F32 getMountRotation() const { return mMountRotation; }
   /// Stores degrees fmod 360 (the sign kept).
   void setMountRotation(F32 degrees);
   F32 getAutoMountRotation() const { return mAutoMountRotation; }
   /// Stores the speed; active when its magnitude is at least 0.0001.
   void setAutoMountRotation(F32 speed);
   bool getAutoMountRotationActive() const { return mAutoMountRotationActive; }
   const F32* getMountNodeFrame() const { return mMountNodeFrame; }
   Vector<zypLinkPoint>& getLinkPoints() { return mLinkPoints; }
   Vector<zypMountedChild>& getMountedChildren() { return mMountedChildren; }

   // ---- timer, mouse events, attached GUI control (zypSceneObjectEvents.cpp) ----
   /// Cancels a running timer, then posts one of the period truncated to whole
   /// milliseconds; a period below 1 ms warns and starts none. False then.
   bool setTimerOn(F32 period);
   void setTimerOff();
   U32 getTimerEventId() const { return mTimerEventId; }
   /// A timer event ran: its successor is posted, then the script's "onTimer".
   void onTimerEvent(U32 period);
   void setUseMouseEvents(bool on) { mUseMouseEvents = on; }
   /// The script method name with the modifiers, the world point and the clicks.
   virtual void onMouseEvent(const char* name, U32 modifier, S32 clickCount, const Point2F& worldPoint);
   /// Keeps a control over the object: the view (the window holding the control,
   /// of which view is the scene-view side) places it each step, sized to the
   /// object's box with sizeControl. Both pointers clear themselves when their
   /// object goes.
   void setAttachedGui(SimObject* control, SimObject* window, zypSceneView* view, bool sizeControl);
   void detachGui();
   /// Places the attached control over the object (each step).
   void updateAttachedGui();
   SimObject* getAttachedGuiControl() const { return mpAttachedCtrl; }
   SimObject* getAttachedWindow() const { return mpAttachedWindow; }
   bool getSizeAttachedGui() const { return mSizeAttachedCtrl; }
   /// The view whose camera is mounted to the object.
   zypSceneView* getCameraView() const { return mpCameraView; }
   void setCameraView(zypSceneView* view) { mpCameraView = view; }

   // ---- namespaces ----
   StringTableEntry getClassNamespace() const { return mClassName; }
   StringTableEntry getSuperClassNamespace() const { return mSuperClassName; }
   /// Stored only; the namespace links change at the next onAdd.
   void setClassNamespace(StringTableEntry name) { mClassName = name; }
   void setSuperClassNamespace(StringTableEntry name) { mSuperClassName = name; }
   /// The path object the object travels along, null when none.
   SimObject* getAttachedToPath() const { return mpAttachedToPath; }
   /// Holds the path (or null) as a reference that clears itself when the path is
   /// deleted.
   void setAttachedToPath(SimObject* path);

   // ---- stream bookkeeping ----
   U32 getStreamSerial() const { return mStreamSerial; }
   void setStreamSerial(U32 serial) { mStreamSerial = serial; }
   U32 getLastSaveKey() const { return mLastSaveKey; }
   void setLastSaveKey(U32 key) { mLastSaveKey = key; }
   U32 getStreamTag() const { return mStreamTag; }

   // ---- helpers for script arguments and fields ----
   /// A value a setter may store: finite in F32. Otherwise prints
   /// "<who> - Invalid value '<text>'!" and answers false.
   static bool checkFinite(const char* who, const char* text, F32 value);
   static bool checkFinite(const char* who, const char* text, const Point2F& value);
   /// Text read as a script number into value; false (with checkFinite's warning)
   /// when it is not finite.
   static bool readFinite(const char* who, const char* text, F32& value);

   // ---- stream block, copies and configuration ----
   // (zypSceneObjectStream.cpp, zypSceneObjectCopy.cpp, zypSceneObjectDatablock.cpp)
   /// Writes the "2DSO" block (serial first) once per save key; derived classes
   /// write their own block after it.
   virtual bool saveStream(Stream& stream, U32 saveKey, U32 serial);
   /// Reads a "2DSO" block of version 8 to 11 and applies it. Mount parents are
   /// found by serial among loaded; copy mode keeps the layer-order key.
   virtual bool loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode);
   /// Takes over the state of an object of the same class through its stream.
   virtual bool copy(zypSceneObject* source, bool copyFields);
   /// After a script file ran: mounts onto the object whose "mountID" is this
   /// object's "mountToID".
   virtual void onPostInit();
   /// Called by the scene graph once the object has joined it.
   virtual void onSceneJoined() {}
   /// A registered object of the same class in the same scene with this state; null on failure.
   zypSceneObject* clone(bool copyFields);
   bool saveCopy(const char* fileName);
   bool loadCopy(const char* fileName);
   /// The datablock the object was configured from (null once it is deleted).
   zypSceneObjectDatablock* getConfigDatablock() const { return mpConfigDataBlock; }
   /// Holds the datablock as a reference that clears itself when it is deleted.
   void setConfigDatablockReference(zypSceneObjectDatablock* datablock);

   static void initPersistFields();
   DECLARE_CONOBJECT(zypSceneObject);

protected:
   /// Sizes prefetchStepState loads: from the start of the object to the scene
   /// flags, to the end of the hot state, and the front of the physics record.
   static const U32 HeaderBytes = 224;
   static const U32 HotBytes = 448;
   static const U32 PhysicsBytes = 192;
   static const U32 BinEntryBytes = 512;
   /// Prefetches every cache line of the first Bytes bytes at begin.
   /// Always inlined: the compiler takes a call that only prefetches for one
   /// without effect and drops it.
   template <U32 Bytes> __attribute__((always_inline)) static void prefetchBytes(const void* begin)
   {
      const char* bytes = static_cast<const char*>(begin);
      __builtin_prefetch(bytes);
      if constexpr (Bytes > 64)
         prefetchBytes<Bytes - 64>(bytes + 64);
      else
         __builtin_prefetch(bytes + Bytes - 1);
   }

   // ---- hot state: what every scene step and container query reads, together at the
   // front of the object; the links and flags a pass over the scene checks come first
   // (the spatial boxes are computed only while in a scene; zero until then) ----
   zypSceneObject* mpRingNext;
   zypSceneObject* mpRingPrev;
   SimObject* mpSceneGraph = nullptr;
   zypSceneBinReference* mpBinReference = nullptr;
   zypSceneObject* mpMountParent = nullptr;
   bool mEnabled = true;
   bool mVisible = true;
   bool mPaused = false;
   bool mTickedOnce = false;
   bool mSafeDeleteReady = true;
   bool mDeleteRequested = false;
   bool mQueryable = true;
   bool mIsChild = false;
   bool mIsTrigger = false;
   bool mAlwaysInScope = false;
   bool mCollisionActiveSend = false;
   bool mCollisionActiveReceive = false;
   bool mCollisionPhysicsSend = true;
   bool mCollisionPhysicsReceive = true;
   bool mCollisionCallback = false;
   bool mCollisionSuppress = false;
   bool mLifetimeActive = false;
   bool mAutoMountRotationActive = false;
   bool mMountOwned = true;
   bool mFlipX = false;
   bool mFlipY = false;
   /// A GUI control was attached and not detached since (its pointers below
   /// clear themselves when the control or window goes).
   bool mGuiAttached = false;
   U32 mContainerQueryKey = 0;
   U32 mPassStamp = 0;
   U64 mRingJoin = 0;
   U32 mLayerMask = 1;
   U32 mGraphGroupMask = 1;
   U32 mCollisionLayers = 0xFFFFFFFFu;
   U32 mCollisionGroups = 0xFFFFFFFFu;
   U32 mWorldLimitMode = WORLD_LIMIT_OFF;
   F32 mMountForce = 0.0f;
   S32 mLayer = 0;
   U32 mBinRange[4] = {0, 0, 0, 0};
   RectF mBinBox;
   RectF mWorldBox;
   F32 mWorldMinX = 0.0f;
   F32 mWorldMaxX = 0.0f;
   F32 mWorldMinY = 0.0f;
   F32 mWorldMaxY = 0.0f;
   Point2F mWorldCorners[4];
   Point2F mLocalCorners[4];
   RectF mLocalBox;
   Point2F mWorldLimitMin;
   Point2F mWorldLimitMax;
   Vector<zypPhysics*> mCollisionAreaList;
   Vector<zypSceneObject*> mPotentialColliders;
   Vector<zypCollisionStatus> mCollisionList;
   Vector<zypLinkPoint> mLinkPoints;
   zypPhysics mPhysics;

   // ---- namespaces and configuration ----
   StringTableEntry mClassName;
   StringTableEntry mSuperClassName;
   zypSceneObjectDatablock* mpConfigDataBlock = nullptr;

   // ---- flags ----
   bool mCollisionSendAllowed = true;
   bool mCollisionReceiveAllowed = true;
   bool mCanSave = true;
   U32 mDebugMask = 0;
   U32 mStreamSerial = 0;
   F32 mLinePickTime = 0.0f;
   Point2F mLinePickNormal;
   U32 mTimerEventId = 0;

   // ---- scene ring, camera and mounts ----
   zypSceneView* mpCameraView = nullptr;
   Point2F mMountOffset;
   U32 mMountNodeId = 0;
   bool mMountTrackRotation = true;
   F32 mMountRotationOffset = 0.0f;
   bool mMountInheritAttributes = true;
   /// What the "LinkPoints" field is registered over; only raw field copies touch it.
   Vector<Point2F> mLinkPointFieldStorage;
   SimObject* mpAttachedToPath = nullptr;

   // ---- state ----
   F32 mMountRotation = 0.0f;
   Point2F mSortPoint;
   S32 mGraphGroup = 0;
   F32 mLifetime = 0.0f;
   bool mWorldLimitCallback = false;
   F32 mAutoMountRotation = 0.0f;
   bool mBlendingEnabled = true;
   S32 mSrcBlendFactor;
   S32 mDstBlendFactor;
   ColorF mBlendColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   bool mUseMouseEvents = false;
   SimObject* mpAttachedCtrl = nullptr;
   SimObject* mpAttachedWindow = nullptr;
   zypSceneView* mpAttachedView = nullptr;
   bool mSizeAttachedCtrl = false;
   U32 mLayerOrderKey = 0;

   // ---- mount frame ----
   F32 mMountNodeFrame[4] = {1.0f, 0.0f, 0.0f, 1.0f};

   // ---- scene and container bookkeeping ----
   zypSceneObjectGroup* mpSceneObjectGroup = nullptr;

   // ---- physics ----
   zypPhysics mWorldLimitEdges[4];
   zypCollisionStatus mWorldLimitEdgeStatus[4];
   StringTableEntry mWorldLimitEdgeName[4];
   /// Places the four edge bodies around the world-limit area.
   void placeWorldLimitEdges();
   Vector<zypMountedChild> mMountedChildren;
   U32 mLastSaveKey = 1;
   U32 mStreamTag;

   /// The namespace links onAdd made, undone on removal.
   ScriptNamespaceLinks mNamespaceLinks;
};
