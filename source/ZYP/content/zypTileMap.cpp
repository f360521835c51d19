/*
 * Keeps the layers of a map and the pool of picture nodes that their tiles share, and advances the
 * animations and active tiles once a scene step. Each held layer has an owner link to the map and
 * a delete notification, both set when it joins and undone in dropLayer, so a layer deleted from
 * elsewhere still leaves the list. Nodes start with a count of 0, are counted by the tiles that
 * use them, and go back through releaseTileNode, which also frees the controller or active object
 * behind the last reference. Layers have to go before nodes, because tiles point at nodes.
 */
#include "ZYP/content/zypTileMap.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "ZYP/content/zypActiveTile.h"
#include "ZYP/content/zypAnimationController.h"
#include "ZYP/content/zypImageMapDatablock.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneStep.h"

#include <cmath>
#include <cstring>

IMPLEMENT_CONOBJECT(zypTileMap);

zypTileMap::cStaticTileNode::~cStaticTileNode()
{
   // The image map clears this slot through its address when it is deleted, so the slot must be
   // let go before the node's memory is.
   zypImageMapDatablock::assignImageMapRef(nullptr, &imageMap);
}

zypTileMap::cActiveTileNode::~cActiveTileNode()
{
   setTile(nullptr);
}

zypActiveTile* zypTileMap::cActiveTileNode::getTile() const
{
   // The cast needs no check, because setTile is the one place that stores an object here and it
   // accepts only a zypActiveTile.
   return static_cast<zypActiveTile*>(mTile);
}

void zypTileMap::cActiveTileNode::setTile(zypActiveTile* tile)
{
   if (mTile == tile)
      return;
   // The registration is tied to the address of mTile, so the old object must forget the slot
   // before it is overwritten. Otherwise deleting the old object later would null a slot that
   // already holds the new one.
   if (mTile)
      mTile->unregisterReference(&mTile);
   mTile = tile;
   if (mTile)
      mTile->registerReference(&mTile);
}

// ---- Checks ----

bool zypTileMap::checkTileCount(const char* who, S64 countX, S64 countY)
{
   // The product is taken in 64 bits, where two S32 counts cannot overflow; in 32 bits 65536 x
   // 65536 would wrap to 0 and pass. 4096 x 4096 is just accepted and 4097 x 4096 refused.
   if (countX >= 1 && countY >= 1 && countX * countY <= MaxTileCells)
      return true;
   Con::warnf("%s() - Invalid Tile Count [%d/%d]", who, S32(countX), S32(countY));
   return false;
}

bool zypTileMap::checkTileSize(const char* who, F32 sizeX, F32 sizeY)
{
   // NaN already fails the comparisons with 0; isfinite is needed to refuse infinity.
   if (sizeX > 0.0f && sizeY > 0.0f && std::isfinite(sizeX) && std::isfinite(sizeY))
      return true;
   Con::warnf("%s() - Invalid Tile Size [%f/%f]", who, sizeX, sizeY);
   return false;
}

S32 zypTileMap::wholeTileCount(F32 value)
{
   // The upper bound is strict because 2147483648 is exact as a float but one too large for S32.
   // NaN fails both comparisons and gives -1, which checkTileCount then refuses. The cast cuts
   // towards zero, so 3.9 gives 3.
   return value >= -2147483648.0f && value < 2147483648.0f ? S32(value) : S32(-1);
}

// ---- Construction ----

zypTileMap::zypTileMap()
{
   // Never picked and never collides; only its layers do.
   mQueryable = false;
   mCollisionSendAllowed = false;
   mCollisionReceiveAllowed = false;
}

zypTileMap::~zypTileMap()
{
   deleteAllLayers();
   for (cRootTileNode* node : mTileNodes)
      delete node;
   mTileNodes.clear();
   // Deleting an animation node leaves its controller alone, so every controller still listed is
   // deleted once, here.
   for (zypAnimationController* controller : mControllers)
      delete controller;
   mControllers.clear();
   mActiveTiles.clear();
}

void zypTileMap::initPersistFields()
{
   Parent::initPersistFields();
}

void zypTileMap::onRemove()
{
   // The layers go while the map is still registered, before the parent's removal takes it apart.
   deleteAllLayers();
   Parent::onRemove();
}

void zypTileMap::onDeleteNotify(SimObject* object)
{
   zypTileLayer* layer = dynamic_cast<zypTileLayer*>(object);
   // An object that is not a layer casts to null, which gives index -1 and also stops the loop
   // below, so only the parent handles it.
   const S32 index = findLayerIndex(layer);
   if (index >= 0)
      dropLayer(U32(index), true);
   // A layer held aside during a file load is in this list instead of mLayers; it must leave here
   // too, or the list would keep a dangling pointer.
   for (U32 i = 0; layer && i < mReplacedLayers.size(); i++)
      if (mReplacedLayers[i] == layer)
      {
         mReplacedLayers.erase(i);
         layer->setOwned(false);
         layer->setOwnerMap(nullptr);
         break;
      }
   Parent::onDeleteNotify(object);
}

// ---- Scene step ----

void zypTileMap::integrateObject(F32 sceneTime, F32 elapsed, zypDebugStats& stats)
{
   setVisible(false);
   // Shared controllers: once a step however many tiles show them.
   for (U32 i = 0; i < mControllers.size(); i++)
   {
      mControllers[i]->updateAnimation(elapsed);
      mControllerUpdates++;
   }
   // Active tiles deleted by scripts are skipped; the list may change under a tick.
   for (U32 i = 0; i < mActiveTiles.size(); i++)
      if (zypActiveTile* tile = mActiveTiles[i]->getTile())
         tile->integrateTile(sceneTime, elapsed, stats);
   Parent::integrateObject(sceneTime, elapsed, stats);
}

// ---- Layers ----

S32 zypTileMap::findLayerIndex(const zypTileLayer* layer) const
{
   if (!layer)
      return -1;
   for (U32 i = 0; i < mLayers.size(); i++)
      if (mLayers[i] == layer)
         return S32(i);
   return -1;
}

bool zypTileMap::holdsLayer(const zypTileLayer* layer) const
{
   return findLayerIndex(layer) >= 0;
}

void zypTileMap::dropLayer(U32 index, bool keepOrder)
{
   // The index must be valid, as nothing checks it here. The pointer is read first because both
   // branches overwrite or remove its slot. Without keepOrder, dropping index 1 of A, B, C, D
   // leaves A, D, C.
   zypTileLayer* layer = mLayers[index];
   if (keepOrder)
      mLayers.erase(index);
   else
   {
      mLayers[index] = mLayers.last();
      mLayers.pop_back();
   }
   layer->clearNotify(this);
   layer->setOwned(false);
   layer->setOwnerMap(nullptr);
}

U32 zypTileMap::createTileLayer(S32 countX, S32 countY, F32 sizeX, F32 sizeY)
{
   zypSceneGraph* graph = getSceneGraph();
   if (!graph)
   {
      Con::warnf("zypTileMap::createTileLayer() - Cannot process without SceneGraph!");
      return 0;
   }
   if (!checkTileCount("zypTileMap::createTileLayer", countX, countY) ||
       !checkTileSize("zypTileMap::createTileLayer", sizeX, sizeY))
      return 0;
   zypTileLayer* layer = new zypTileLayer;
   layer->setOwnerMap(this);
   layer->createLayer(U32(countX), U32(countY), sizeX, sizeY);
   // Marked as owned before registration, so that the layer does not join a scene by itself;
   // addToScene below places it in the map's graph.
   layer->setOwned(true);
   if (!layer->registerObject())
   {
      // The layer is not yet in the list and has no notification set, so a plain delete leaves
      // nothing behind in the map.
      delete layer;
      return 0;
   }
   graph->addToScene(layer);
   layer->setLayer(getLayer());
   layer->deleteNotify(this);
   mLayers.push_back(layer);
   return layer->getId();
}

void zypTileMap::addTileLayer(zypTileLayer* layer)
{
   if (!layer || holdsLayer(layer))
      return;
   zypSceneGraph* graph = getSceneGraph();
   if (!graph)
   {
      Con::warnf("zypTileMap::addTileLayer() - Cannot process without SceneGraph!");
      return;
   }
   // The previous map empties the layer as it lets go, since the tiles point at that map's nodes.
   // A layer taken over this way arrives without tiles.
   if (zypTileMap* previous = layer->getOwnerMap())
      previous->removeTileLayer(layer);
   layer->setOwnerMap(this);
   // A layer in another scene graph warns as any object there does.
   graph->addToScene(layer);
   layer->setOwned(true);
   layer->deleteNotify(this);
   mLayers.push_back(layer);
}

void zypTileMap::removeTileLayer(zypTileLayer* layer)
{
   const S32 index = findLayerIndex(layer);
   if (index < 0 || layer->getOwnerMap() != this)
      return;
   // Tiles are cleared while the owner link still stands, because their nodes belong to this map
   // and dropLayer cuts the link.
   layer->clearLayer();
   dropLayer(U32(index), false);
}

void zypTileMap::deleteAllLayers()
{
   while (!mLayers.empty())
   {
      // The front layer is fetched anew each pass, because deleting one can run callbacks that
      // change the list.
      zypTileLayer* layer = mLayers[0];
      if (!layer->isProperlyAdded())
      {
         // Never registered: nothing notifies the map.
         dropLayer(0, true);
         delete layer;
         continue;
      }
      if (!layer->isRemoved())
         layer->deleteObject();
      // A layer whose deletion is already running (its callback deleted the map)
      // is only let go of.
      if (!mLayers.empty() && mLayers[0] == layer)
         dropLayer(0, true);
   }
   mLayers.clear();
}

void zypTileMap::deleteTileLayer(S32 index)
{
   // The cast turns a negative index into a huge one, -1 into 4294967295, so one comparison
   // refuses both ends.
   if (U32(index) >= mLayers.size())
   {
      Con::warnf("zypTileMap::deleteTileLayer() - Invalid Tile Layer '%d'!  Currently '%d' Layers available.", index,
                 S32(mLayers.size()));
      return;
   }
   deleteLayerObject(mLayers[U32(index)]);
}

void zypTileMap::deleteTileLayerId(U32 id)
{
   zypTileLayer* layer = findTileLayer(id);
   if (!layer)
   {
      Con::warnf("zypTileMap::deleteTileLayer() - Invalid TileLayer ID! (%d)", S32(id));
      return;
   }
   deleteLayerObject(layer);
}

void zypTileMap::deleteLayerObject(zypTileLayer* layer)
{
   // A scene update or drawing may be walking the layer: it goes when that ends.
   if (!zypDeferObjectDelete(layer))
      layer->deleteObject();
}

void zypTileMap::setAllLayersToParent()
{
   const Point2F position = getPosition();
   const Point2F size = getSize();
   const F32 rotation = getRotation();
   for (zypTileLayer* layer : mLayers)
   {
      layer->setPosition(position);
      layer->setSize(size);
      layer->setRotation(rotation);
   }
}

zypTileLayer* zypTileMap::getTileLayer(U32 index) const
{
   return index < mLayers.size() ? mLayers[index] : nullptr;
}

zypTileLayer* zypTileMap::findTileLayer(U32 id) const
{
   for (zypTileLayer* layer : mLayers)
      if (layer->getId() == id)
         return layer;
   return nullptr;
}

// ---- Node store ----

zypTileMap::cStaticTileNode* zypTileMap::createStaticTileNode()
{
   cStaticTileNode* node = new cStaticTileNode;
   mTileNodes.push_back(node);
   return node;
}

zypTileMap::cStaticTileNode* zypTileMap::findStaticTileNode(const zypImageMapDatablock* map, U32 frame) const
{
   for (cRootTileNode* node : mTileNodes)
   {
      if (node->kind != StaticNode)
         continue;
      cStaticTileNode* staticNode = static_cast<cStaticTileNode*>(node);
      if (staticNode->imageMap == map && staticNode->frame == frame)
         return staticNode;
   }
   return nullptr;
}

zypTileMap::cAnimationTileNode* zypTileMap::createAnimationTileNode(const char* animationName)
{
   zypAnimationController* controller = new zypAnimationController;
   // Tried before any node exists, so a failure has only the controller to delete and leaves both
   // lists as they were.
   if (!controller->playAnimation(animationName, false, -1, false))
   {
      delete controller;
      return nullptr;
   }
   cAnimationTileNode* node = new cAnimationTileNode;
   node->controller = controller;
   mControllers.push_back(controller);
   mTileNodes.push_back(node);
   return node;
}

zypTileMap::cAnimationTileNode* zypTileMap::findAnimationTileNode(const zypAnimationDatablock* animation) const
{
   // Without this test a null animation could match a controller that has no datablock.
   if (!animation)
      return nullptr;
   for (cRootTileNode* node : mTileNodes)
   {
      if (node->kind != AnimationNode)
         continue;
      cAnimationTileNode* animationNode = static_cast<cAnimationTileNode*>(node);
      if (animationNode->controller->getAnimationDatablock() == animation)
         return animationNode;
   }
   return nullptr;
}

namespace {

/// Whether className names zypActiveTile or a class derived from it; nothing else
/// is made from a name that may come from a file.
bool isActiveTileClass(const char* className)
{
   AbstractClassRep* base = zypActiveTile::getStaticClassRep();
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
      if (std::strcmp(rep->getClassName(), className) == 0)
         return rep->isClass(base);
   return false;
}

}  // namespace

zypTileMap::cActiveTileNode* zypTileMap::createActiveTileNode(const char* className)
{
   const char* name = className ? className : "";
   // The class is checked before anything is constructed, so a name such as zypTileMap is refused
   // without an object being made.
   ConsoleObject* created = isActiveTileClass(name) ? ConsoleObject::create(name) : nullptr;
   zypActiveTile* tile = dynamic_cast<zypActiveTile*>(created);
   if (!tile)
   {
      delete created;
      Con::warnf("zypTileMap::createActiveTileNode() - Couldn't create zypActiveTile class (%s)", name);
      return nullptr;
   }
   if (!tile->registerObject())
   {
      delete tile;
      Con::warnf("zypTileMap::createActiveTileNode() - Couldn't create zypActiveTile class (%s)", name);
      return nullptr;
   }
   tile->initialiseTile();
   cActiveTileNode* node = new cActiveTileNode;
   // The name is taken from the object itself and interned in the string table, so it does not
   // depend on the lifetime of the caller's text.
   node->className = StringTable->insert(tile->getClassName());
   node->setTile(tile);
   mActiveTiles.push_back(node);
   mTileNodes.push_back(node);
   return node;
}

zypActiveTile* zypTileMap::getActiveTile(U32 index) const
{
   return index < mActiveTiles.size() ? mActiveTiles[index]->getTile() : nullptr;
}

void zypTileMap::releaseActiveTile(cActiveTileNode* node)
{
   for (U32 i = 0; i < mActiveTiles.size(); i++)
   {
      if (mActiveTiles[i] != node)
         continue;
      mActiveTiles[i] = mActiveTiles.last();
      mActiveTiles.pop_back();
      break;
   }
   zypActiveTile* tile = node->getTile();
   // The slot is emptied and the node is off the active list before the object is deleted, so code
   // run by the deletion no longer finds the tile through this node.
   node->setTile(nullptr);
   if (tile)
      tile->deleteObject();
}

void zypTileMap::releaseController(zypAnimationController* controller)
{
   for (U32 i = 0; i < mControllers.size(); i++)
   {
      if (mControllers[i] != controller)
         continue;
      mControllers[i] = mControllers.last();
      mControllers.pop_back();
      break;
   }
   delete controller;
}

void zypTileMap::releaseTileNode(cRootTileNode* node)
{
   U32 index = 0;
   // The search compares addresses only, so a null pointer or a node of another map is ignored
   // without being read.
   while (index < mTileNodes.size() && mTileNodes[index] != node)
      index++;
   if (index == mTileNodes.size())
      return;
   // A node that was created but never counted stays at 0 and is freed at once; decrementing it
   // would wrap to 4294967295 and keep it forever. A count of 2 drops to 1 and the node stays.
   if (node->refCount > 0)
      node->refCount--;
   if (node->refCount > 0)
      return;
   // A static node needs no branch, as its destructor lets go of the image map.
   if (node->kind == AnimationNode)
      releaseController(static_cast<cAnimationTileNode*>(node)->controller);
   else if (node->kind == ActiveNode)
      releaseActiveTile(static_cast<cActiveTileNode*>(node));
   mTileNodes[index] = mTileNodes.last();
   mTileNodes.pop_back();
   delete node;
}
