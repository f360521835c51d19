#pragma once
// zypTileMap: a scene object that owns tile layers and the counted tile nodes (the
// pictures) their tiles share; zypTileLayer: a scene object over a grid of tile
// records, each with one node reference, its own collision body, flips and two texts.
#include "ZYP/core/zypSceneObject.h"
#include "console/objects/simLookupCache.h"
#include "math/mathPoint.h"

#include <string>

class zypActiveTile;
class zypAnimationController;
class zypAnimationDatablock;
class zypImageMapDatablock;
class zypTileLayer;

class zypTileMap : public zypSceneObject
{
   typedef zypSceneObject Parent;

public:
   // ---- Tile nodes ----
   enum NodeKind : U32
   {
      StaticNode = 0,
      AnimationNode = 1,
      ActiveNode = 2,
   };
   /// A picture shared by the tiles of every layer of the map; counted by its tiles.
   struct cRootTileNode
   {
      explicit cRootTileNode(U32 nodeKind) : kind(nodeKind) {}
      virtual ~cRootTileNode() = default;
      cRootTileNode(const cRootTileNode&) = delete;
      cRootTileNode& operator=(const cRootTileNode&) = delete;
      U32 kind;
      U32 refCount = 0;
   };
   /// One frame of an image map; the map slot clears itself when the map is deleted.
   struct cStaticTileNode : cRootTileNode
   {
      cStaticTileNode() : cRootTileNode(StaticNode) {}
      ~cStaticTileNode() override;
      zypImageMapDatablock* imageMap = nullptr;
      U32 frame = 0;
   };
   /// One playing animation shared by its tiles; the map owns and deletes the controller.
   struct cAnimationTileNode : cRootTileNode
   {
      cAnimationTileNode() : cRootTileNode(AnimationNode) {}
      zypAnimationController* controller = nullptr;
   };
   /// One active tile object; the slot clears itself when the object is deleted, and
   /// a cell whose object is gone draws, ticks and saves nothing for it.
   struct cActiveTileNode : cRootTileNode
   {
      cActiveTileNode() : cRootTileNode(ActiveNode) {}
      ~cActiveTileNode() override;
      /// The object, null once deleted.
      zypActiveTile* getTile() const;
      void setTile(zypActiveTile* tile);
      /// The class the node was made of.
      StringTableEntry className = nullptr;

   private:
      SimObject* mTile = nullptr;
   };

   /// The most cells one layer may have (4096 x 4096).
   static constexpr S64 MaxTileCells = 16777216;
   /// Counts of at least 1 with at most MaxTileCells cells, and finite sizes above 0;
   /// else "<who>() - Invalid Tile Count [%d/%d]" or "... Invalid Tile Size [%f/%f]".
   static bool checkTileCount(const char* who, S64 countX, S64 countY);
   static bool checkTileSize(const char* who, F32 sizeX, F32 sizeY);
   /// A script number cut to a whole count; non-finite or out-of-range values give -1.
   static S32 wholeTileCount(F32 value);

   zypTileMap();
   /// Deletes every layer and frees the node lists.
   ~zypTileMap() override;

   // ---- SimObject ----
   void onRemove() override;
   /// A held layer that is deleted leaves the list, keeping the order of the others.
   void onDeleteNotify(SimObject* object) override;

   // ---- Scene step ----
   /// Hides the map itself (only its layers draw), advances every shared controller
   /// once, then the scene object's step.
   void integrateObject(F32 sceneTime, F32 elapsed, zypDebugStats& stats) override;

   // ---- Layers ----
   /// A new layer of the map's scene graph and scene layer; its id, 0 when refused.
   U32 createTileLayer(S32 countX, S32 countY, F32 sizeX, F32 sizeY);
   /// Takes the layer over from any other map; a layer already held is kept once.
   void addTileLayer(zypTileLayer* layer);
   /// A held layer is emptied, loses its owner link and leaves the list (the last
   /// layer takes its place); it stays in its scene graph.
   void removeTileLayer(zypTileLayer* layer);
   void deleteAllLayers();
   void deleteTileLayer(S32 index);
   void deleteTileLayerId(U32 id);
   void setAllLayersToParent();
   U32 getTileLayerCount() const { return mLayers.size(); }
   /// The layer at index, null past the end.
   zypTileLayer* getTileLayer(U32 index) const;
   zypTileLayer* findTileLayer(U32 id) const;
   bool holdsLayer(const zypTileLayer* layer) const;

   // ---- Node store ----
   cStaticTileNode* createStaticTileNode();
   /// The first static node showing frame of map, or null.
   cStaticTileNode* findStaticTileNode(const zypImageMapDatablock* map, U32 frame) const;
   /// A node whose new controller plays the named animation; null (with the
   /// controller's warning) when it cannot play.
   cAnimationTileNode* createAnimationTileNode(const char* animationName);
   /// The first animation node whose controller plays animation, or null.
   cAnimationTileNode* findAnimationTileNode(const zypAnimationDatablock* animation) const;
   /// Drops one reference; the last one frees the node (the last node takes its place,
   /// as the last controller takes the place of a freed controller).
   void releaseTileNode(cRootTileNode* node);
   /// A node holding a new registered and initialised object of the class (which
   /// must derive from zypActiveTile); null with a warning otherwise.
   cActiveTileNode* createActiveTileNode(const char* className);
   U32 getActiveTileCount() const { return mActiveTiles.size(); }
   /// The object of the index'th active node; null past the end or once deleted.
   zypActiveTile* getActiveTile(U32 index) const;
   U32 getTileNodeCount() const { return mTileNodes.size(); }
   cRootTileNode* getTileNode(U32 index) const { return index < mTileNodes.size() ? mTileNodes[index] : nullptr; }
   U32 getAnimationControllerCount() const { return mControllers.size(); }
   zypAnimationController* getAnimationController(U32 index) const
   {
      return index < mControllers.size() ? mControllers[index] : nullptr;
   }
   /// Controller updates made by the scene steps so far (one per controller a step).
   U64 getControllerUpdateCount() const { return mControllerUpdates; }

   // ---- Files (zypTileMapFile.cpp) ----
   /// The "2DSO" block, then "2DTM": the layer count and each layer's complete stream.
   bool saveStream(Stream& stream, U32 saveKey, U32 serial) override;
   /// Reads the blocks, appending a new layer for each layer stream.
   bool loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode) override;
   /// A file that cannot be opened leaves the map without layers; one that opens
   /// replaces the layers only when it was read whole.
   bool loadTileMap(const char* fileName);
   /// The map's complete stream with serial 0; the old file stays when a write fails.
   bool saveTileMap(const char* fileName);
   /// The file named by the datablock's "tilemapFile" field.
   bool loadTileMapDataBlock(const char* datablockName);
   /// A layer file into layer, whose grid is replaced only when the file was read whole.
   bool loadTileLayer(const char* fileName, zypTileLayer* layer);

   static void initPersistFields();
   DECLARE_CONOBJECT(zypTileMap);

private:
   Vector<zypTileLayer*> mLayers;
   Vector<cRootTileNode*> mTileNodes;
   /// One per animation node, in the order the nodes were made.
   Vector<zypAnimationController*> mControllers;
   /// One per active node; ticked through the nodes' self-clearing slots.
   Vector<cActiveTileNode*> mActiveTiles;
   /// The layers a file load may replace, held aside while it reads.
   Vector<zypTileLayer*> mReplacedLayers;
   U64 mControllerUpdates = 0;

   /// The controller leaves the list (the last one takes its place) and is deleted.
   void releaseController(zypAnimationController* controller);
   /// The node leaves the active list (the last one takes its place); its object is
   /// unregistered and deleted.
   void releaseActiveTile(cActiveTileNode* node);
   /// Undoes the map's hold on a layer: no owner, no watch, out of the list.
   void dropLayer(U32 index, bool keepOrder);
   S32 findLayerIndex(const zypTileLayer* layer) const;
   /// Deletes a layer, or defers it while a scene update or drawing runs.
   void deleteLayerObject(zypTileLayer* layer);
   /// A new registered layer of the map's scene graph, held and watched by the map.
   zypTileLayer* makeLayer(zypSceneGraph* graph);
   /// Deletes the layers of a list (each leaves it through onDeleteNotify).
   void deleteLayers(Vector<zypTileLayer*>& layers);
   friend struct zypTileMapFile;
};

class zypTileLayer : public zypSceneObject
{
   typedef zypSceneObject Parent;
   friend class zypTileMap;

public:
   /// One non-empty cell.
   struct cTileObject
   {
      U32 collisionStamp = 0;
      zypTileMap::cRootTileNode* node = nullptr;
      zypPhysics* physics = nullptr;
      bool collisionActive = false;
      bool flipX = false;
      bool flipY = false;
      bool scriptActioned = false;
      StringTableEntry script = nullptr;
      StringTableEntry customData = nullptr;
   };

   zypTileLayer();
   /// Frees the grid.
   ~zypTileLayer() override;

   // ---- SimObject ----
   /// Runs a LayerFile assigned before registration.
   bool onAdd() override;
   /// Clears every tile (the grid stays), then the scene object's removal.
   void onRemove() override;

   // ---- A layer is never flipped as a whole ----
   void setFlip(bool, bool) override {}
   void setFlipX(bool) override {}
   void setFlipY(bool) override {}

   // ---- Grid ----
   /// A new all-empty grid; counts and sizes are the caller's to check.
   void createLayer(U32 countX, U32 countY, F32 sizeX, F32 sizeY);
   void clearLayer();
   void destroyGrid();
   /// Keeps the tiles that still fit; refuses counts the map would refuse.
   void resizeLayer(S32 countX, S32 countY);
   void applyTileSize();
   /// Checked sizes, then every tile's body resized; who names the method in warnings.
   bool setTileSize(const char* who, F32 sizeX, F32 sizeY);
   void resetLayer();
   bool hasGrid() const { return mCells != nullptr; }
   U32 getTileCountX() const { return mTileCountX; }
   U32 getTileCountY() const { return mTileCountY; }
   F32 getTileSizeX() const { return mTileSizeX; }
   F32 getTileSizeY() const { return mTileSizeY; }
   /// The map that holds the layer, or null.
   zypTileMap* getOwnerMap() const;

   // ---- Tiles ----
   /// False outside the grid; record is null for an empty cell.
   bool getTile(U32 column, U32 row, cTileObject*& record) const;
   void clearTile(U32 column, U32 row);
   bool setStaticTile(S32 column, S32 row, const char* imageMapName, U32 frame);
   /// Shares the map's node playing the animation unless forceUnique asks for a new one.
   bool setAnimatedTile(S32 column, S32 row, const char* animationName, bool forceUnique);
   /// A new object of the class in the cell; its id, 0 on failure.
   U32 setActiveTile(S32 column, S32 row, const char* className);
   bool setTileScript(S32 column, S32 row, const char* text);
   bool setTileCustomData(S32 column, S32 row, const char* text);
   bool setTileCollisionActive(S32 column, S32 row, bool active);
   bool setTileCollisionPolyPrimitive(S32 column, S32 row, S32 edges);
   bool setTileCollisionPolyCustom(S32 column, S32 row, U32 count, const Point2F* points);
   bool setTileCollisionScale(S32 column, S32 row, F32 scaleX, F32 scaleY);
   bool setTileFlip(S32 column, S32 row, bool flipX, bool flipY);
   bool getTileFlipValues(S32 column, S32 row, bool& flipX, bool& flipY) const;
   /// Null outside the grid, on an empty cell and for "".
   StringTableEntry getTileScriptValue(S32 column, S32 row) const;
   StringTableEntry getTileCustomDataValue(S32 column, S32 row) const;
   bool getTileScriptActioned(S32 column, S32 row) const;
   /// "static %s %d", "animated %s" or "active %s"; "" outside or on an empty cell.
   std::string getTileType(S32 column, S32 row) const;
   /// "%d %f %f %d " then "%f %f " per polygon point, stopping after 4096 characters.
   std::string getTileCollision(S32 column, S32 row) const;
   /// Makes the record of node at the cell (a previous record is cleared first).
   void placeTile(U32 column, U32 row, zypTileMap::cRootTileNode* node);

   // ---- Files (zypTileMapFile.cpp) ----
   /// The "2DSO" block, then "2DTL" version 3: the grid and its cells column by column.
   bool saveStream(Stream& stream, U32 saveKey, U32 serial) override;
   /// Reads "2DTL" version 2 or 3 into a new grid through the tile setters.
   bool loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode) override;
   /// Needs an owner map in a scene graph; "onLayerSaved" and LayerFile on success.
   bool saveTileLayer(const char* fileName);

   // ---- Layer file ----
   const char* getLayerFile() const { return mLayerFile; }
   void setLayerFile(const char* value);

   // ---- Pan, wrap and cursor (zypTileLayerTick.cpp; pan and wrap are kept by layer files) ----
   /// Auto-pan, the cursor blink, then the scene object's step.
   void integrateObject(F32 sceneTime, F32 elapsed, zypDebugStats& stats) override;
   /// Tile records cleared during a scene step are freed here, at the next one.
   void preIntegrate(F32 sceneTime, F32 elapsed, zypDebugStats& stats) override;
   bool getWrapX() const { return mWrapX; }
   bool getWrapY() const { return mWrapY; }
   void setWrap(bool wrapX, bool wrapY);
   const Point2F& getPanPosition() const { return mPanPosition; }
   void setPanPosition(const Point2F& pan) { mPanPosition = pan; }
   const Point2F& getAutoPan() const { return mAutoPan; }
   void setAutoPan(const Point2F& speed) { mAutoPan = speed; }
   /// Angle in degrees (0 pans up the screen, 90 to the right).
   void setAutoPanPolar(F32 angle, F32 speed);
   void setGridActive(bool on) { mGridActive = on; }
   void setCustomIconActive(bool on) { mCustomIconActive = on; }
   void setScriptIconActive(bool on) { mScriptIconActive = on; }
   bool getGridActive() const { return mGridActive; }
   /// The cursor is shown at once and its blink restarts.
   void setCursorIconActive(bool on, F32 blinkTime);
   void setCursorPosition(S32 column, S32 row);
   bool getCursorIconActive() const { return mCursorIconActive; }
   bool getCursorShown() const { return mCursorShown; }
   /// The icon map keeps its previous value when the map is refused (with a warning).
   bool setTileIcons(const char* imageMapName);
   zypImageMapDatablock* getTileIcons() const { return mTileIconMap; }

   // ---- Picking and collision (zypTileLayerPick.cpp) ----
   /// The cell under a world point; false when the point picks none.
   bool pickTile(const Point2F& worldPoint, S32& column, S32& row) const;
   /// The bodies of the collision-active tiles in the area, each placed once a step.
   const Vector<zypPhysics*>& getCollisionAreaPhysics(const RectF& area) override;
   /// A layer never starts a collision.
   bool checkCollisionSend(F32 elapsed, zypCollisionStatus& status, zypDebugStats& stats) override;
   /// Gives each tile the part of a layer-wide convex polygon over its cell.
   bool setCollisionPolyCustom(U32 count, const Point2F* points) override;
   /// The part of a convex polygon inside the square -1..1 (empty when none).
   static void clipToTileSquare(const Vector<Point2F>& polygon, Vector<Point2F>& result);
   /// Records waiting for the end of a scene step before they are freed.
   U32 getPendingFreeCount() const { return mPendingFree.size(); }

   // ---- Drawing (zypTileLayerRender.cpp) ----
   void renderObject(const zypRenderArgs& render, const RectF& visible) override;

   static void initPersistFields();
   DECLARE_CONOBJECT(zypTileLayer);

private:
   friend struct zypTileLayerFields;

   StringTableEntry mLayerFile;
   U32 mTileCountX = 0;
   U32 mTileCountY = 0;
   F32 mTileSizeX = 0.0f;
   F32 mTileSizeY = 0.0f;
   cTileObject** mCells = nullptr;
   /// Cleared when the map is deleted, so it lives at one address.
   SimObject* mOwnerMap = nullptr;
   bool mOwnedByTileMap = false;
   /// A LayerFile assigned before registration, acted on in onAdd.
   bool mLayerFilePending = false;

   void setOwnerMap(zypTileMap* map);
   /// The record at a checked cell (null when empty); false outside the grid.
   bool cellAt(S32 column, S32 row, cTileObject*& record) const;
   /// The filled cell for a setter, warning "<who>() - Invalid/Empty Tile Position!".
   cTileObject* filledTile(const char* who, S32 column, S32 row) const;
   /// The captured data of a replaced tile are put back in order.
   struct Captured;
   void capture(cTileObject* record, Captured& data) const;
   void restore(U32 column, U32 row, const Captured& data);
   void freeRecord(cTileObject* record);
   /// A record as a new tile of the cell has it, with its body: a spare one reset, else new.
   cTileObject* newRecord(U32 column, U32 row);
   /// A freed record becomes a spare while there is room, else it is deleted.
   void keepSpare(cTileObject* record);
   void dropSpareRecords();
   /// The body a new tile starts from, remade when the tile size changed.
   const zypPhysics& tileBody();
   bool adoptFor(const char* file);
   /// Marks the layer held by a map (it then never joins a scene by itself and is
   /// saved inside its map).
   void setOwned(bool owned);
   friend struct zypTileMapFile;

   // ---- Run-time state ----
   bool mWrapX = false;
   bool mWrapY = false;
   bool mGridActive = false;
   bool mCustomIconActive = false;
   bool mScriptIconActive = false;
   bool mCursorIconActive = false;
   bool mCursorShown = false;
   Point2F mPanPosition;
   Point2F mAutoPan;
   F32 mCursorBlinkTime = 0.25f;
   F32 mCursorBlinkTimer = 0.0f;
   Point2I mCursorPosition;
   zypImageMapDatablock* mTileIconMap = nullptr;
   /// Bodies placed by a drawing with collision outlines on; empty between frames.
   Vector<zypPhysics*> mDebugPhysics;
   /// Raised whenever a record is freed or the grid changes, so a walk over the cells
   /// can tell that a script call changed them.
   U32 mGeneration = 0;
   /// Records cleared while a scene step may still hold their bodies.
   Vector<cTileObject*> mPendingFree;
   void freePendingRecords();
   /// Freed records kept for the next tiles (a fill and its undo reuse them).
   static constexpr U32 SpareRecordLimit = 4096;
   Vector<cTileObject*> mSpareRecords;
   /// A new tile's body less its name, of the size mTileBodySize.
   zypPhysics mTileBody;
   Point2F mTileBodySize;
   bool mTileBodyReady = false;
   /// The image map setStaticTile's name found last.
   SimLookupCache mImageMapLookup;

   struct Drawing;
   /// The tiles under a visible rectangle, through the narrowed viewport.
   void renderAligned(const zypRenderArgs& render, const RectF& visible);
   void renderRotated(const zypRenderArgs& render, const RectF& visible);
   /// Every cell over the layer's box, without pan, icons or scripts.
   void renderSimple(const RectF& view, const RectF& visible);
};
