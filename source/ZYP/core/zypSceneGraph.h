#pragma once
// zypSceneGraph: the 2D scene. A set of scene objects that also links every
// scene object into its own ring (in the order added, through a head object
// that is never registered), bins them in a spatial container, keeps their
// draw order as 32 layers with an order key inside each layer, and owns the
// scene-wide settings.
#include "ZYP/core/zypBaseDatablock.h"
#include "ZYP/core/zypContainer.h"
#include "ZYP/core/zypDebugStats.h"
#include "ZYP/core/zypSceneStep.h"
#include "console/objects/scriptObject.h"
#include "console/objects/simSet.h"
#include "math/mathPoint.h"

class zypSceneObject;
class zypSceneObjectGroup;
struct zypRenderArgs;
class zypSceneGraph : public SimSet
{
   typedef SimSet Parent;

public:
   static const U32 LayerCount = 32;

   /// Draw-order commands, matched without regard to case.
   enum DrawOrderCommand : S32
   {
      DrawOrderInvalid = -1,
      DrawOrderFront = 0,
      DrawOrderBack = 1,
      DrawOrderForward = 2,
      DrawOrderBackward = 3,
   };

   zypSceneGraph();
   ~zypSceneGraph() override;

   // ---- SimObject -------------------------------------------------------------
   bool onAdd() override;
   void onRemove() override;
   /// Scene objects join the scene (leaving another scene first); others are ignored.
   void addObject(SimObject* object) override;

   // ---- Membership --------------------------------------------------------------
   void addToScene(zypSceneObject* object);
   void removeFromScene(zypSceneObject* object);
   /// A group joins (leaving its previous scene) with every member, nested
   /// groups included; removal takes the members out with it.
   void addToScene(zypSceneObjectGroup* group);
   void removeFromScene(zypSceneObjectGroup* group);
   /// Removes every object, most recently added first; deleting safe-deletes them.
   void clearScene(bool deleteObjects);
   /// Empties an initialised scene and builds the container. A bin size that is
   /// not finite and above 0, or a bin count outside 1 to 4096, is refused with
   /// a warning and changes nothing; false then.
   bool initialise(F32 binSize, U32 binCount, bool useLayerSorting, bool lastInFrontSorting);
   bool isInitialised() const { return mInitialised; }

   // ---- The ring -------------------------------------------------------------------
   /// The head of the ring; walks run from its next object round to it.
   zypSceneObject* getRingHead() const { return mRingHead; }
   U32 getSceneObjectCount() const { return mSceneObjectCount; }
   /// The object at a position of the ring walk (0 = first added), or null.
   zypSceneObject* getSceneObject(U32 index) const;
   /// Unlinks the object from the ring and links it directly after anchor.
   void moveInRingAfter(zypSceneObject* object, zypSceneObject* anchor);

   // ---- Draw order ------------------------------------------------------------------
   static DrawOrderCommand getDrawOrderCommand(const char* text);
   bool setLayerDrawOrder(zypSceneObject* object, DrawOrderCommand command);
   bool setSceneDrawOrder(zypSceneObject* object, DrawOrderCommand command);
   S32 getLayerOrderCounter() const { return mLayerOrderCounter; }
   bool getUseLayerSorting() const { return mUseLayerSorting; }
   bool getLastInFrontSorting() const { return mLastInFrontSorting; }
   /// While set, objects added keep their own order keys (scene files).
   void setLoading(bool loading) { mLoading = loading; }
   bool getLoading() const { return mLoading; }

   // ---- Deferred deletes ------------------------------------------------------------
   /// Queues the object's deletion (once) for the start of a later update.
   void addDeleteRequest(zypSceneObject* object);
   /// Deletes the queued objects that are ready (all of them with force), each
   /// after the script callback "onSafeDelete" with its id.
   void processDeleteRequests(bool force);
   U32 getDeleteRequestCount() const { return mDeleteRequests.size(); }

   // ---- Constant force -----------------------------------------------------------------
   void setConstantForce(const Point2F& force, bool gravitic);
   const Point2F& getConstantForce() const { return mConstantForce; }
   bool getConstantForceActive() const { return mConstantForceActive; }
   bool getConstantForceGravitic() const { return mConstantForceGravitic; }

   // ---- Settings ------------------------------------------------------------------------
   bool getScenePause() const { return mScenePause; }
   void setScenePause(bool pause) { mScenePause = pause; }
   F32 getSceneTime() const { return mSceneTime; }
   void setSceneTime(F32 time) { mSceneTime = time; }
   F32 getScenePhysicsLimitFPS() const { return mPhysicsLimitFPS; }
   F32 getScenePhysicsTargetFPS() const { return mPhysicsTargetFPS; }
   U32 getScenePhysicsMaxIterations() const { return U32(mPhysicsMaxIterations); }
   bool getScenePhysicsFPSActive() const { return mPhysicsFPSActive; }
   /// The FPS setters refuse values that are not finite and above 0, the maximum
   /// iterations negatives: false then, and nothing changes (callers warn).
   bool setScenePhysicsLimitFPS(F32 fps);
   bool setScenePhysicsTargetFPS(F32 fps);
   bool setScenePhysicsMaxIterations(S32 iterations);
   void setScenePhysicsFPSActive(bool active) { mPhysicsFPSActive = active; }
   U32 getDebugMask() const { return mDebugMask; }
   void setDebugMask(U32 mask) { mDebugMask = mask; }

   // ---- Parts read by others -----------------------------------------------------------
   zypSceneContainer& getContainer() { return mContainer; }
   zypDebugStats& getDebugStats() { return mDebugStats; }
   /// Carried, clamped and stepped times and the peaks of the scene updates.
   zypSceneStepState& getStepState() { return mStepState; }
   /// The scene's own tile map; null when it has none or it was deleted.
   SimObject* getGlobalTileMap() const { return mGlobalTileMap; }
   S32 getEditWindowCount() const { return mEditWindowCount; }
   void changeEditWindowCount(S32 delta) { mEditWindowCount += delta; }
   bool getIsEditing() const { return mEditWindowCount > 0; }
   zypBaseDatablock* getConfigDatablock() const { return mConfigDataBlock; }
   U32 getStepCounter() const { return mStepCounter; }
   void setStepCounter(U32 counter) { mStepCounter = counter; }
   /// The scene graph added most recently (null once it is deleted).
   /// Objects that joined any scene's ring so far: a pass skips the objects
   /// that joined after it started.
   static U64 getRingJoinCount() { return sRingJoins; }
   /// Objects moved within any scene's ring so far (moveInRingAfter): a pass
   /// that saw a move goes round once more for the objects it left behind.
   static U64 getRingMoveCount() { return sRingMoves; }
   static zypSceneGraph* getMostRecentSceneGraph();
   static void clearMostRecentSceneGraph();

   // ---- Rendering (zypSceneGraphRender.cpp) ------------------------------------------
   /// Layer sort modes of the "layerSortMode%d" fields.
   enum LayerSortMode : S32
   {
      SortNormal = 0,   ///< ascending layer-order key
      SortYAxis = 1,    ///< ascending sort y
      SortXAxis = 2,    ///< ascending sort x
      SortNegYAxis = 3, ///< descending sort y
      SortNegXAxis = 4, ///< descending sort x
   };
   /// Draws the visible objects of the masks inside view, layer 31 first, each layer
   /// sorted by its mode; every registered quad batch is flushed after each layer.
   /// Counts go to stats (potential, actual, sorted, hit percentage). Every object
   /// drawn is handed render (the view, its pixels). Deletions made by script calls
   /// during the render wait until it ends, so the graph may be gone when this returns.
   void renderView(U32 layerMask, U32 groupMask, const zypRenderArgs& render, zypDebugStats& stats);
   S32 getLayerSortMode(U32 layer) const { return layer < LayerCount ? mLayerSortMode[layer] : SortNormal; }
   void setLayerSortMode(U32 layer, S32 mode)
   {
      if (layer < LayerCount)
         mLayerSortMode[layer] = mode;
   }

   // ---- Picking (zypSceneGraphPick.cpp) --------------------------------------------------
   /// Each pick empties the pick result and lists, then leaves its hits in the pick
   /// result, front-most first (the line pick nearest first). Read the result before
   /// the next pick starts, and copy it (ids) before running scripts, which may pick
   /// or delete objects; clearPickList empties it afterwards.
   U32 pickPointQuery(const Point2F& point, U32 groupMask, U32 layerMask, bool showInvisible,
                      zypSceneObject* excluded, bool useWorldBox);
   bool pickLineQuery(const Point2F& start, const Point2F& end, U32 groupMask, U32 layerMask, bool showInvisible,
                      zypSceneObject* excluded);
   U32 pickRectQuery(const Point2F& corner, const Point2F& otherCorner, U32 groupMask, U32 layerMask,
                     bool showInvisible, zypSceneObject* excluded, bool useWorldBox);
   /// A radius not above 0 warns and answers 0.
   U32 pickRadiusQuery(const Point2F& centre, F32 radius, U32 groupMask, U32 layerMask, bool showInvisible,
                       zypSceneObject* excluded);
   typeSceneObjectVector& getPickList() { return mPickResult; }
   /// Empties the pick result and the 32 pick lists.
   void clearPickList();

   // ---- Scene files, stream passes and script text (zypSceneFile.cpp) ------------------
   /// Raises the save-key counter and answers the new key; each save pass takes one.
   /// The counter is process-wide, so passes of different graphs never share a key.
   static U32 takeSaveKey() { return ++mSaveKey; }
   U32 getSaveKey() const { return mSaveKey; }
   /// The "2DSG" block: settings, then every object that is not a child.
   bool saveStream(Stream& stream, U32 saveKey, U32 serial);
   bool loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode);
   /// A scene file through the resource manager's write path; a failed save keeps
   /// the old file.
   bool saveScene(const char* fileName);
   /// A failed load leaves the scene empty.
   bool loadScene(const char* fileName);
   /// Script text: ring objects carry "mountID" while they are written.
   void write(Stream& stream, U32 tabStop, U32 flags = 0) override;
   /// Re-mounts the objects of an executed script, then forgets the mount ids.
   void performPostInit();

   static void initPersistFields();
   DECLARE_CONOBJECT(zypSceneGraph);

private:
   friend struct zypSceneFile;
   /// The process-wide save-key counter (the first key taken is 3).
   static U32 mSaveKey;
   static U64 sRingJoins;
   static U64 sRingMoves;
   U32 mLastSaveKey = 1;

private:
   StringTableEntry mClassName;
   StringTableEntry mSuperClassName;
   ScriptNamespaceLinks mLinks;
   bool mInitialised;
   U32 mSceneObjectCount;
   F32 mSceneTime;
   bool mScenePause;
   F32 mPhysicsLimitFPS;
   F32 mPhysicsTargetFPS;
   S32 mPhysicsMaxIterations;
   bool mPhysicsFPSActive;
   Point2F mConstantForce;
   bool mConstantForceActive;
   bool mConstantForceGravitic;
   U32 mDebugMask;
   zypSceneContainer mContainer;
   zypSceneObject* mRingHead;
   U32 mStepCounter;
   SimObject* mGlobalTileMap;
   S32 mLayerOrderCounter;
   bool mUseLayerSorting;
   bool mLastInFrontSorting;
   bool mLoading;
   S32 mEditWindowCount;
   zypDebugStats mDebugStats;
   zypSceneStepState mStepState;
   zypBaseDatablockPtr mConfigDataBlock;
   S32 mLayerSortMode[LayerCount];

   // ---- Render and pick storage ------------------------------------------------------
   typeSceneObjectVector mRenderLists[LayerCount];
   typeSceneObjectVector mPickLists[LayerCount];
   typeSceneObjectVector mPickResult;
   /// Appends the hits of the pick lists, layer 0 first, each layer front-most
   /// first (sorted by descending key when layer sorting is on); test says which hit.
   template <class Test> U32 collectPickHits(Test&& test);

   struct DeleteRequest
   {
      SimObjectId id;
      zypSceneObject* object;
      bool ready;
   };
   Vector<DeleteRequest> mDeleteRequests;
   Vector<DeleteRequest> mDeleteWorkList;

   /// "onSafeDelete" and the deletion of one queued object, when it still exists.
   void deleteRequested(SimObjectId id);
   static bool isInRing(const zypSceneObject* object);
   static void linkRingBefore(zypSceneObject* object, zypSceneObject* before);
   static void unlinkRing(zypSceneObject* object);
   /// Removes and (when asked) safe-deletes every ring object, last added first.
   void emptyRing(bool deleteObjects);
   /// True when the object is a direct member of the set.
   bool isDirectMember(SimObject* object) const;
   /// True when one of the object's enclosing groups is a direct member.
   bool inMemberGroup(SimObject* object) const;
   /// The objects of a layer sorted by ascending order key.
   void collectLayer(U32 layer, Vector<zypSceneObject*>& objects) const;
   /// Moves the object to another layer directly (no spatial update).
   static bool changeLayer(zypSceneObject* object, S32 layer);
};
