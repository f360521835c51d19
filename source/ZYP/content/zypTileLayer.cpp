/*
 * Keeps a grid of tiles as an array of record pointers in row order, where a null pointer is an
 * empty cell. Each record pairs a physics body of its own with a node from the owner tile map that
 * tells what is drawn, and a node can serve several cells. Placing a tile copies the old tile's
 * settings, empties the cell, finds or creates a node, then fills the cell and puts the settings
 * back. Removed records give their node back to the map and are kept as spares for later tiles, or
 * wait in a pending list while the scene is updating. A layer therefore needs an owner map before
 * tiles can be placed, and its cells must be cleared while that map is still set.
 */
#include "ZYP/content/zypTileMap.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "console/numberText.h"
#include "ZYP/content/zypActiveTile.h"
#include "ZYP/content/zypAnimationController.h"
#include "ZYP/content/zypImageMapDatablock.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneStep.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

IMPLEMENT_CONOBJECT(zypTileLayer);

namespace {

const char* const Empty = "";

/// Tile texts keep their letter case.
StringTableEntry internTileText(const char* text)
{
   // Null becomes the empty string, so a record's texts are never null and the getters can test
   // their first character directly.
   return StringTable->insert(text ? text : "", true);
}

}  // namespace

/// What a replaced tile hands on to the new one.
struct zypTileLayer::Captured
{
   /// False when the cell was empty: a new tile's settings are already the defaults.
   bool filled = false;
   bool flipX = false;
   bool flipY = false;
   bool collisionActive = false;
   // Both texts point into the string table or at a constant, so they stay valid after the old
   // record is reused or deleted.
   StringTableEntry script = Empty;
   StringTableEntry customData = Empty;
   Vector<Point2F> points;
};

zypTileLayer::zypTileLayer() : mLayerFile(StringTable->insert(""))
{
   // A layer only receives collisions.
   mCollisionSendAllowed = false;
}

zypTileLayer::~zypTileLayer()
{
   // The grid goes first because freeRecord hands each node back through getOwnerMap; with the
   // owner already unset, the map's nodes would keep their counts. destroyGrid leaves the pending
   // records alone, so they are freed separately.
   destroyGrid();
   freePendingRecords();
   dropSpareRecords();
   zypImageMapDatablock::assignImageMapRef(nullptr, &mTileIconMap);
   setOwnerMap(nullptr);
}

// ---- Fields ----

struct zypTileLayerFields
{
   /// The setter decides what is stored.
   static bool setLayerFile(ConsoleObject* obj, const char* data)
   {
      static_cast<zypTileLayer*>(obj)->setLayerFile(data);
      return false;
   }
};

void zypTileLayer::initPersistFields()
{
   addProtectedField("LayerFile", TypeString, FIELD_OFFSET(zypTileLayer, mLayerFile),
                     &zypTileLayerFields::setLayerFile, &defaultProtectedGetFn);
   Parent::initPersistFields();
}

// ---- SimObject ----

bool zypTileLayer::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // A file name set before registration was only stored. The flag is dropped before setLayerFile
   // runs, and since the object now counts as added, this second call loads the file instead of
   // deferring again.
   if (mLayerFilePending)
   {
      mLayerFilePending = false;
      setLayerFile(mLayerFile);
   }
   return true;
}

void zypTileLayer::onRemove()
{
   // Tiles are released while the object is still registered. The cell array itself stays until
   // the grid is destroyed.
   clearLayer();
   Parent::onRemove();
}

// ---- Owner ----

zypTileMap* zypTileLayer::getOwnerMap() const
{
   // setOwnerMap accepts only a zypTileMap, which is what makes the static cast valid.
   return static_cast<zypTileMap*>(mOwnerMap);
}

// Registers the address of mOwnerMap with the map, so that the pointer is nulled when the map is
// deleted. The old registration has to be removed before the pointer changes, since it is the
// pointer's own address that was registered.
void zypTileLayer::setOwnerMap(zypTileMap* map)
{
   if (mOwnerMap == map)
      return;
   if (mOwnerMap)
      mOwnerMap->unregisterReference(&mOwnerMap);
   mOwnerMap = map;
   if (mOwnerMap)
      mOwnerMap->registerReference(&mOwnerMap);
}

void zypTileLayer::setOwned(bool owned)
{
   mOwnedByTileMap = owned;
   setIsChild(owned);
}

// ---- Grid ----

void zypTileLayer::createLayer(U32 countX, U32 countY, F32 sizeX, F32 sizeY)
{
   // Must run before the counts change: clearing walks the old array with the old counts. The
   // arguments are not checked here, so callers pass counts and sizes that are already valid.
   destroyGrid();
   mGeneration++;
   mTileCountX = countX;
   mTileCountY = countY;
   mTileSizeX = sizeX;
   mTileSizeY = sizeY;
   // The trailing parentheses set every pointer to null, so the new grid starts with empty cells.
   // Widening to size_t first keeps the product from being computed in 32 bits on 64-bit builds.
   mCells = new cTileObject*[size_t(countX) * countY]();
}

void zypTileLayer::clearLayer()
{
   if (!mCells)
      return;
   for (U32 row = 0; row < mTileCountY; row++)
      for (U32 column = 0; column < mTileCountX; column++)
         clearTile(column, row);
}

void zypTileLayer::destroyGrid()
{
   // Clearing moves records into the spare list, so the spares are dropped after it, not before.
   // The counts keep their old values; mCells being null is what marks the layer as having no
   // grid.
   clearLayer();
   dropSpareRecords();
   delete[] mCells;
   mCells = nullptr;
   mGeneration++;
}

// Keeps the tiles that lie in both the old and the new grid, at the same column and row, and
// clears the others. A layer without a grid is left as it is, and so is one that already has the
// requested counts.
void zypTileLayer::resizeLayer(S32 countX, S32 countY)
{
   if (countX == 0 || countY == 0)
   {
      Con::warnf("zypTileLayer::resizeLayer() - There must be at least a single tile in each axis!");
      return;
   }
   if (!zypTileMap::checkTileCount("zypTileLayer::resizeLayer", countX, countY))
      return;
   const U32 newX = U32(countX), newY = U32(countY);
   if (!mCells || (newX == mTileCountX && newY == mTileCountY))
      return;
   // The new array is filled beside the old one because the row stride changes. Going from 4 to 2
   // columns, the tile at column 1, row 1 moves from index 5 to index 3.
   cTileObject** cells = new cTileObject*[size_t(newX) * newY]();
   const U32 keepX = std::min(mTileCountX, newX), keepY = std::min(mTileCountY, newY);
   for (U32 row = 0; row < keepY; row++)
      for (U32 column = 0; column < keepX; column++)
         cells[column + size_t(row) * newX] = mCells[column + size_t(row) * mTileCountX];
   // The tiles cut off are cleared through the old array and old counts, so this has to come
   // before the swap below. From 4x3 to 2x2, this loop clears columns 2 and 3 in all three rows,
   // and the next one clears columns 0 and 1 of row 2: 8 of 12 cells, none visited twice.
   for (U32 row = 0; row < mTileCountY; row++)
      for (U32 column = newX; column < mTileCountX; column++)
         clearTile(column, row);
   for (U32 row = newY; row < mTileCountY; row++)
      for (U32 column = 0; column < std::min(newX, mTileCountX); column++)
         clearTile(column, row);
   // Only the pointer array is deleted; the kept records now belong to the new array.
   delete[] mCells;
   mCells = cells;
   mGeneration++;
   mTileCountX = newX;
   mTileCountY = newY;
}

// Resizes the bodies of tiles already placed. Tiles placed later get the size from tileBody, which
// rebuilds its model body when the size differs.
void zypTileLayer::applyTileSize()
{
   if (!mCells)
      return;
   const size_t count = size_t(mTileCountX) * mTileCountY;
   for (size_t i = 0; i < count; i++)
      if (mCells[i])
         mCells[i]->physics->setSize(Point2F(mTileSizeX, mTileSizeY));
}

// Nothing changes when the check fails. The name in who is the one the warning should show, so
// each script method passes its own.
bool zypTileLayer::setTileSize(const char* who, F32 sizeX, F32 sizeY)
{
   if (!zypTileMap::checkTileSize(who, sizeX, sizeY))
      return false;
   mTileSizeX = sizeX;
   mTileSizeY = sizeY;
   applyTileSize();
   return true;
}

// Puts the running state of the tiles back to the start without replacing any: scripts count as
// not actioned, animations restart and active tiles initialise again. Static tiles have nothing
// beyond the script flag to reset.
void zypTileLayer::resetLayer()
{
   if (!mCells)
      return;
   const size_t count = size_t(mTileCountX) * mTileCountY;
   for (size_t i = 0; i < count; i++)
   {
      cTileObject* record = mCells[i];
      if (!record)
         continue;
      record->scriptActioned = false;
      // Cells sharing the controller restart together, a finished animation too.
      if (record->node->kind == zypTileMap::AnimationNode)
         static_cast<zypTileMap::cAnimationTileNode*>(record->node)->controller->restartAnimation();
      else if (record->node->kind == zypTileMap::ActiveNode)
         if (zypActiveTile* tile = static_cast<zypTileMap::cActiveTileNode*>(record->node)->getTile())
            tile->initialiseTile();
   }
}

// ---- Cells ----

bool zypTileLayer::cellAt(S32 column, S32 row, cTileObject*& record) const
{
   record = nullptr;
   // The casts fold the negative test into the upper bound: -1 becomes 4294967295, which is beyond
   // any valid count. Answers true for an empty cell too, with record null, so callers must test
   // both.
   if (!mCells || U32(column) >= mTileCountX || U32(row) >= mTileCountY)
      return false;
   record = mCells[U32(column) + size_t(U32(row)) * mTileCountX];
   return true;
}

bool zypTileLayer::getTile(U32 column, U32 row, cTileObject*& record) const
{
   return cellAt(S32(column), S32(row), record);
}

// Common entry of the tile setters: answers the record, or warns and answers null. The two
// warnings tell a position outside the grid from an empty cell inside it.
zypTileLayer::cTileObject* zypTileLayer::filledTile(const char* who, S32 column, S32 row) const
{
   cTileObject* record;
   if (!cellAt(column, row, record))
   {
      Con::warnf("zypTileLayer::%s() - Invalid Tile Position! (%d, %d)", who, column, row);
      return nullptr;
   }
   if (!record)
      Con::warnf("zypTileLayer::%s() - Empty Tile Position! (%d, %d)", who, column, row);
   return record;
}

// Takes a record that is already out of the grid. The node goes back to the map at once, while the
// body may have to live longer; the caller must have nulled the cell, or it would point at a
// record without a node.
void zypTileLayer::freeRecord(cTileObject* record)
{
   mGeneration++;
   if (zypTileMap* map = getOwnerMap())
      map->releaseTileNode(record->node);
   record->node = nullptr;
   // A collision of the running step may still hold the body: it waits for the step's end.
   if (zypSceneIsUpdating())
   {
      mPendingFree.push_back(record);
      return;
   }
   // No step is running here, so records left over from an earlier step can be deleted as well.
   freePendingRecords();
   keepSpare(record);
}

// Takes ownership of the record. Up to SpareRecordLimit records are kept with their bodies, so
// that newRecord can reuse both allocations; beyond that they are deleted.
void zypTileLayer::keepSpare(cTileObject* record)
{
   if (mSpareRecords.size() < SpareRecordLimit)
   {
      mSpareRecords.push_back(record);
      return;
   }
   delete record->physics;
   delete record;
}

void zypTileLayer::dropSpareRecords()
{
   for (cTileObject* record : mSpareRecords)
   {
      delete record->physics;
      delete record;
   }
   mSpareRecords.clear();
}

void zypTileLayer::freePendingRecords()
{
   for (cTileObject* record : mPendingFree)
   {
      delete record->physics;
      delete record;
   }
   mPendingFree.clear();
}

void zypTileLayer::clearTile(U32 column, U32 row)
{
   cTileObject* record;
   if (!getTile(column, row, record) || !record)
      return;
   // The cell is emptied before the record is freed, so the grid never holds a record that is
   // being released. Positions outside the grid and empty cells are ignored without a warning.
   mCells[column + size_t(row) * mTileCountX] = nullptr;
   freeRecord(record);
}

// Model body that newRecord copies into each tile. It is set up once and then reused until the
// tile size changes, so the setup calls do not run again for each tile. Anything set here becomes
// the default of tiles placed afterwards.
const zypPhysics& zypTileLayer::tileBody()
{
   const Point2F size(mTileSizeX, mTileSizeY);
   if (mTileBodyReady && mTileBodySize.x == size.x && mTileBodySize.y == size.y)
      return mTileBody;
   mTileBody = zypPhysics();
   mTileBody.initialise(this, "");
   mTileBody.setAutoMassInertia(false);
   // Tiles take no part in mass and inertia calculation and do not move; the polygon starts with
   // four edges.
   mTileBody.setImmovable(true);
   mTileBody.setSize(size);
   mTileBody.setCollisionPolyPrimitive(4);
   mTileBody.setCollisionDetection(COLLISION_DETECTION_POLYGON);
   mTileBody.setSpatialDirty(true);
   mTileBodySize = size;
   mTileBodyReady = true;
   return mTileBody;
}

// Answers a record with default settings and no node, owned by the caller until it is put in a
// cell. Both branches end with a body equal to the model, whether allocated or reused.
zypTileLayer::cTileObject* zypTileLayer::newRecord(U32 column, U32 row)
{
   const zypPhysics& body = tileBody();
   cTileObject* record;
   if (mSpareRecords.empty())
   {
      record = new cTileObject;
      record->physics = new zypPhysics(body);
   }
   else
   {
      record = mSpareRecords.last();
      mSpareRecords.pop_back();
      // The body pointer is saved first because resetting the record overwrites it; losing it
      // would leak the body that is about to be reused.
      zypPhysics* physics = record->physics;
      *record = cTileObject();
      // Nothing of the earlier tile's body stays (position, polygon, contacts, save key).
      *physics = body;
      record->physics = physics;
   }
   // Set in both branches, so the getters may read the first character of either text without a
   // null test.
   record->script = StringTable->insert("");
   record->customData = record->script;
   // The body is named "column row".
   char name[32];
   // Two S32 numbers take at most 11 characters each, so with the space and the terminator 24 of
   // the 32 bytes are needed. Column 3, row 12 gives "3 12".
   char* end = NumberText::formatInt(name, S32(column));
   *end++ = ' ';
   NumberText::formatInt(end, S32(row));
   record->physics->setPhysicsName(name);
   return record;
}

// Expects a valid position and a node whose reference count the caller has already raised for this
// cell. freeRecord later hands that reference back.
void zypTileLayer::placeTile(U32 column, U32 row, zypTileMap::cRootTileNode* node)
{
   clearTile(column, row);
   cTileObject* record = newRecord(column, row);
   record->node = node;
   mCells[column + size_t(row) * mTileCountX] = record;
}

// ---- Placing ----

void zypTileLayer::capture(cTileObject* record, Captured& data) const
{
   if (!record)
      return;
   data.filled = true;
   data.flipX = record->flipX;
   data.flipY = record->flipY;
   data.collisionActive = record->collisionActive;
   data.script = record->script;
   data.customData = record->customData;
   if (data.collisionActive)
      data.points = record->physics->getLocalPoly();
}

// Runs after placeTile, because the setters refuse an empty cell. setTileScript also clears the
// actioned flag, so a script carried over counts as not yet run on the new tile.
void zypTileLayer::restore(U32 column, U32 row, const Captured& data)
{
   if (!data.filled)
      return;
   const S32 x = S32(column), y = S32(row);
   setTileFlip(x, y, data.flipX, data.flipY);
   setTileCollisionActive(x, y, data.collisionActive);
   setTileScript(x, y, data.script);
   setTileCustomData(x, y, data.customData);
   if (data.collisionActive)
      setTileCollisionPolyCustom(x, y, data.points.size(), data.points.address());
}

// Shows one frame of an image map in a cell. Cells with the same image map and frame share one
// node, so a hundred equal tiles need one node with a count of 100.
bool zypTileLayer::setStaticTile(S32 column, S32 row, const char* imageMapName, U32 frame)
{
   zypTileMap* map = getOwnerMap();
   cTileObject* record;
   if (!map || !cellAt(column, row, record))
   {
      Con::warnf("zypTileLayer::setStaticTile() - Invalid Tile Position! (%d, %d)", column, row);
      return false;
   }
   Captured data;
   // The settings have to be copied before clearTile, which may recycle or delete the record. As
   // the cell is emptied before the name and frame are checked, a call that fails on those leaves
   // it empty.
   capture(record, data);
   clearTile(U32(column), U32(row));
   zypImageMapDatablock* imageMap = dynamic_cast<zypImageMapDatablock*>(mImageMapLookup.find(imageMapName));
   if (!imageMap || !imageMap->isValid())
   {
      Con::warnf("zypTileLayer::setStaticTile() - zypImageMapDatablock Datablock is invalid! (%s)", imageMapName);
      return false;
   }
   if (frame >= imageMap->getFrameCount())
   {
      Con::warnf("zypTileLayer::setStaticTile() - Invalid Frame selected for zypImageMapDatablock Datablock! (%s, %d)",
                 imageMapName, S32(frame));
      return false;
   }
   zypTileMap::cStaticTileNode* node = map->findStaticTileNode(imageMap, frame);
   if (!node)
   {
      node = map->createStaticTileNode();
      // Assigned through the helper, not by plain assignment, so that the node's pointer is
      // tracked as a reference to the image map.
      zypImageMapDatablock::assignImageMapRef(imageMap, &node->imageMap);
      node->frame = frame;
   }
   node->refCount++;
   placeTile(U32(column), U32(row), node);
   restore(U32(column), U32(row), data);
   return true;
}

// Works like setStaticTile, with an animation shared between cells. Tiles on one node use the same
// controller and so show the same moment of the animation; forceUnique skips the search and gives
// the cell a node of its own.
bool zypTileLayer::setAnimatedTile(S32 column, S32 row, const char* animationName, bool forceUnique)
{
   zypTileMap* map = getOwnerMap();
   cTileObject* record;
   if (!map || !cellAt(column, row, record))
   {
      Con::warnf("zypTileLayer::setAnimatedTile() - Invalid Tile Position! (%d, %d)", column, row);
      return false;
   }
   Captured data;
   capture(record, data);
   clearTile(U32(column), U32(row));
   zypAnimationDatablock* animation = dynamic_cast<zypAnimationDatablock*>(Sim::findObject(animationName));
   if (!animation || !animation->isValid())
   {
      Con::warnf("zypTileLayer::setAnimatedTile() - Invalid zypAnimationDatablock datablock (%s)", animationName);
      return false;
   }
   zypTileMap::cAnimationTileNode* node = forceUnique ? nullptr : map->findAnimationTileNode(animation);
   if (!node)
      node = map->createAnimationTileNode(animationName);
   if (!node)
      return false;
   node->refCount++;
   placeTile(U32(column), U32(row), node);
   restore(U32(column), U32(row), data);
   return true;
}

// Each call creates a new node, so active tiles are not shared between cells. Answers the id of
// the tile object, or 0 on failure.
U32 zypTileLayer::setActiveTile(S32 column, S32 row, const char* className)
{
   zypTileMap* map = getOwnerMap();
   cTileObject* record;
   if (!map || !cellAt(column, row, record))
   {
      Con::warnf("zypTileLayer::setActiveTile() - Invalid Tile Position! (%d, %d)", column, row);
      return 0;
   }
   Captured data;
   capture(record, data);
   clearTile(U32(column), U32(row));
   zypTileMap::cActiveTileNode* node = map->createActiveTileNode(className);
   if (!node)
   {
      Con::warnf("zypTileLayer::setActiveTile() - Couldn't find create ActiveTile!");
      return 0;
   }
   node->refCount++;
   placeTile(U32(column), U32(row), node);
   restore(U32(column), U32(row), data);
   zypActiveTile* tile = node->getTile();
   return tile ? tile->getId() : 0;
}

// ---- Tile settings ----

bool zypTileLayer::setTileScript(S32 column, S32 row, const char* text)
{
   cTileObject* record = filledTile("setTileScript", column, row);
   if (!record)
      return false;
   record->script = internTileText(text);
   // A changed text counts as a new script, so it is marked as not yet actioned even when the old
   // one had run.
   record->scriptActioned = false;
   return true;
}

bool zypTileLayer::setTileCustomData(S32 column, S32 row, const char* text)
{
   cTileObject* record = filledTile("setTileCustomData", column, row);
   if (!record)
      return false;
   record->customData = internTileText(text);
   return true;
}

bool zypTileLayer::setTileCollisionActive(S32 column, S32 row, bool active)
{
   cTileObject* record = filledTile("setTileCollisionActive", column, row);
   if (!record)
      return false;
   record->collisionActive = active;
   return true;
}

// Accepts 1 to zypMaxPolyPoints edges. A refused call leaves the current polygon as it was.
bool zypTileLayer::setTileCollisionPolyPrimitive(S32 column, S32 row, S32 edges)
{
   cTileObject* record = filledTile("setTileCollisionPolyPrimitive", column, row);
   if (!record)
      return false;
   if (edges < 1)
   {
      Con::warnf("zypTileLayer::setTileCollisionPolyPrimitive() - Invalid Polygon Edge Count '%d' (>1).", edges);
      return false;
   }
   if (edges > S32(zypMaxPolyPoints))
   {
      Con::warnf("zypTileLayer::setTileCollisionPolyPrimitive() - Cannot generate a %d edged collision polygon.  "
                 "Maximum is %d!",
                 edges, S32(zypMaxPolyPoints));
      return false;
   }
   record->physics->setCollisionPolyPrimitive(U32(edges));
   return true;
}

bool zypTileLayer::setTileCollisionPolyCustom(S32 column, S32 row, U32 count, const Point2F* points)
{
   cTileObject* record = filledTile("setTileCollisionPolyCustom", column, row);
   if (!record)
      return false;
   // All points are checked before the body is touched, so one bad point leaves the old polygon
   // whole. The negated form of the test also refuses NaN, for which every comparison is false.
   for (U32 i = 0; i < count; i++)
   {
      const Point2F& p = points[i];
      if (!(p.x >= -1.0f && p.x <= 1.0f && p.y >= -1.0f && p.y <= 1.0f))
      {
         Con::warnf("zypTileLayer::setTileCollisionPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! "
                    "'(%f,%f)'",
                    p.x, p.y);
         return false;
      }
   }
   record->physics->setCollisionPolyCustom(count, points);
   return true;
}

bool zypTileLayer::setTileCollisionScale(S32 column, S32 row, F32 scaleX, F32 scaleY)
{
   cTileObject* record = filledTile("setTileCollisionScale", column, row);
   if (!record)
      return false;
   // Together with the next test this limits both scales to above 0 and up to 1. Both tests are
   // negated, so NaN is refused here already.
   if (!(scaleX > 0.0f && scaleY > 0.0f))
   {
      Con::warnf("zypTileLayer::setTileCollisionScale() - Collision Scales must be greater than zero! '%f,%f'.", scaleX,
                 scaleY);
      return false;
   }
   if (!(scaleX <= 1.0f && scaleY <= 1.0f))
   {
      Con::warnf("zypTileLayer::setTileCollisionScale() - Collision Scales cannot be greater than one! '%f,%f'.",
                 scaleX, scaleY);
      return false;
   }
   record->physics->setCollisionPolyScale(Point2F(scaleX, scaleY));
   return true;
}

bool zypTileLayer::setTileFlip(S32 column, S32 row, bool flipX, bool flipY)
{
   cTileObject* record = filledTile("setTileFlip", column, row);
   if (!record)
      return false;
   record->flipX = flipX;
   record->flipY = flipY;
   return true;
}

// ---- Tile queries ----

bool zypTileLayer::getTileFlipValues(S32 column, S32 row, bool& flipX, bool& flipY) const
{
   cTileObject* record;
   if (!cellAt(column, row, record) || !record)
      return false;
   flipX = record->flipX;
   flipY = record->flipY;
   return true;
}

// Answers null for a position outside the grid, an empty cell and a tile without script alike,
// with no warning.
StringTableEntry zypTileLayer::getTileScriptValue(S32 column, S32 row) const
{
   cTileObject* record;
   if (!cellAt(column, row, record) || !record || !*record->script)
      return nullptr;
   return record->script;
}

StringTableEntry zypTileLayer::getTileCustomDataValue(S32 column, S32 row) const
{
   cTileObject* record;
   if (!cellAt(column, row, record) || !record || !*record->customData)
      return nullptr;
   return record->customData;
}

bool zypTileLayer::getTileScriptActioned(S32 column, S32 row) const
{
   cTileObject* record;
   if (!cellAt(column, row, record) || !record || !*record->script)
      return false;
   return record->scriptActioned;
}

// Describes a tile as a kind followed by its details, such as "static bricks 3" for frame 3 of an
// image map named bricks. An empty text means there is no tile. Text beyond 511 characters is cut
// off by snprintf.
std::string zypTileLayer::getTileType(S32 column, S32 row) const
{
   cTileObject* record;
   if (!cellAt(column, row, record) || !record)
      return std::string();
   char text[512];
   if (record->node->kind == zypTileMap::AnimationNode)
   {
      const zypAnimationController* controller =
         static_cast<const zypTileMap::cAnimationTileNode*>(record->node)->controller;
      const char* name = controller->getAnimationName() ? controller->getAnimationName() : "";
      std::snprintf(text, sizeof(text), "animated %s", name);
      return text;
   }
   if (record->node->kind == zypTileMap::ActiveNode)
   {
      const zypTileMap::cActiveTileNode* node = static_cast<const zypTileMap::cActiveTileNode*>(record->node);
      std::snprintf(text, sizeof(text), "active %s", node->className);
      return text;
   }
   if (record->node->kind != zypTileMap::StaticNode)
      return std::string();
   const zypTileMap::cStaticTileNode* node = static_cast<const zypTileMap::cStaticTileNode*>(record->node);
   // A deleted image map leaves its name empty: "static  3".
   const char* name = node->imageMap && node->imageMap->getName() ? node->imageMap->getName() : "";
   std::snprintf(text, sizeof(text), "static %s %d", name, S32(node->frame));
   return text;
}

// Writes the active flag, both scales, the point count and then the points. An active tile at full
// scale with four points starts with "1 1.000000 1.000000 4 ", followed by four pairs.
std::string zypTileLayer::getTileCollision(S32 column, S32 row) const
{
   cTileObject* record;
   if (!cellAt(column, row, record) || !record)
      return std::string();
   const zypPhysics& physics = *record->physics;
   const Vector<Point2F>& points = physics.getLocalPoly();
   const Point2F& scale = physics.getCollisionPolyScale();
   char text[160];
   std::snprintf(text, sizeof(text), "%d %f %f %d ", S32(record->collisionActive), scale.x, scale.y,
                 S32(points.size()));
   std::string result = text;
   for (const Point2F& p : points)
   {
      std::snprintf(text, sizeof(text), "%f %f ", p.x, p.y);
      result += text;
      // Tested after each point, so the text ends with a whole pair, at most one pair past the
      // limit.
      if (result.size() >= 4096)
      {
         Con::warnf("zypTileLayer::getTileCollision() - Too many collision-points to return to scripts!");
         break;
      }
   }
   return result;
}

// ---- Layer file ----

bool zypTileLayer::adoptFor(const char* file)
{
   zypSceneGraph* graph = getSceneGraph();
   zypTileMap* map = graph ? dynamic_cast<zypTileMap*>(graph->getGlobalTileMap()) : nullptr;
   if (!map || !*file)
   {
      zypSceneGraph* newest = zypSceneGraph::getMostRecentSceneGraph();
      map = newest ? dynamic_cast<zypTileMap*>(newest->getGlobalTileMap()) : nullptr;
   }
   if (!map)
      return false;
   destroyGrid();
   createLayer(1, 1, 1.0f, 1.0f);
   if (getOwnerMap() != map)
      map->addTileLayer(this);
   return true;
}

// Besides storing a name, this can replace the whole grid by loading the file. The text "-" only
// clears the stored name and leaves the tiles alone.
void zypTileLayer::setLayerFile(const char* value)
{
   const char* file = value ? value : "";
   if (std::strcmp(file, "-") == 0)
   {
      mLayerFile = StringTable->insert("");
      return;
   }
   if (!isProperlyAdded())
   {
      // Acted on when the layer is registered.
      mLayerFile = StringTable->insert(file);
      mLayerFilePending = true;
      return;
   }
   // Adopted by a tile map, the layer is loaded from the file, which stores the name
   // when it succeeds; otherwise the name is only stored.
   if (!adoptFor(file))
   {
      mLayerFile = StringTable->insert(file);
      return;
   }
   getOwnerMap()->loadTileLayer(file, this);
}
