// Tile map and tile layer streams ("2DTM", "2DTL") and the files made of them: a tile
// map file is the map's complete stream, a tile layer file one layer's.
#include "ZYP/content/zypTileMap.h"

#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "core/bitStream.h"
#include "ZYP/content/zypActiveTile.h"
#include "ZYP/content/zypAnimationController.h"
#include "ZYP/content/zypAnimationDatablock.h"
#include "ZYP/content/zypImageMapDatablock.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObjectDatablock.h"
#include "ZYP/core/zypStreamBlock.h"

#include <cstring>

namespace {

const U32 TileMapTag = zypStreamTag('2', 'D', 'T', 'M');
const U32 TileLayerTag = zypStreamTag('2', 'D', 'T', 'L');
// Both version constants name the format that saving writes. A new format needs its number here, a
// row with a save function in the version table below, and a branch in the reader for what
// changed, as readCell has for version 3.
const U32 TileMapVersion = 2;
const U32 TileLayerVersion = 3;
/// The fewest bytes a layer's complete stream can take (serial and two headers).
const U32 MinLayerStreamSize = 20;
const U32 FileNameSize = 1024;

/// Tile texts keep their letter case.
StringTableEntry internTileText(const char* text)
{
   return StringTable->insert(text, true);
}

// A null object and an object without a name both give an empty string. An image map that is gone
// is therefore written as a tile that names none, and datablockExists lets such a name pass.
const char* nameOf(const SimObject* object)
{
   const char* name = object ? object->getName() : nullptr;
   return name ? name : "";
}

}  // namespace

/// The version tables' handlers and the grid swaps of a file load; a friend of both
/// classes.
struct zypTileMapFile
{
   /// A layer's grid and scrolling, held aside while a file is read.
   struct Grid
   {
      // The defaults describe a layer without a grid: null cells and a count of 0 x 0. Swapping a
      // fresh Grid into a layer therefore empties it without freeing anything.
      zypTileLayer::cTileObject** cells = nullptr;
      U32 countX = 0, countY = 0;
      F32 sizeX = 0.0f, sizeY = 0.0f;
      bool wrapX = false, wrapY = false;
      Point2F pan, autoPan;
   };

   // Swapping twice with the same Grid puts everything back, which destroyAside relies on. The
   // cells and their counts must move together, because a cell's index is worked out from
   // mTileCountX. A new layer member that a file load overwrites belongs here too, or a failed
   // load would not bring it back.
   static void swapGrid(zypTileLayer& l, Grid& g)
   {
      std::swap(l.mCells, g.cells);
      std::swap(l.mTileCountX, g.countX);
      std::swap(l.mTileCountY, g.countY);
      std::swap(l.mTileSizeX, g.sizeX);
      std::swap(l.mTileSizeY, g.sizeY);
      std::swap(l.mWrapX, g.wrapX);
      std::swap(l.mWrapY, g.wrapY);
      std::swap(l.mPanPosition, g.pan);
      std::swap(l.mAutoPan, g.autoPan);
   }

   /// Frees the tiles and cells of a grid held aside, through the layer's own clearing.
   static void destroyAside(zypTileLayer& l, Grid& aside)
   {
      // The old grid goes into the layer just long enough for destroyGrid to free it, while the
      // new grid waits in aside. The second swap brings the new one back, along with its wrap and
      // pan values.
      swapGrid(l, aside);
      l.destroyGrid();
      swapGrid(l, aside);
   }

   // ---- "2DTM" ----

   static bool loadMap(zypTileMap& m, Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded,
                       bool copyMode)
   {
      // A graph handed in by the caller comes before the map's own, so a map that is not in a
      // scene yet can still be read into one.
      zypSceneGraph* target = graph ? graph : m.getSceneGraph();
      if (!target)
      {
         Con::warnf("zypTileMap::loadStream() - Cannot process without SceneGraph!");
         return false;
      }
      zypBlockReader in(stream, "zypTileMap");
      U32 count;
      // The count is checked before the first layer is made, so a refused count leaves the map
      // without new layers.
      if (!in.readCount(count, MinLayerStreamSize, U32(zypTileMap::MaxTileCells)))
         return false;
      for (U32 i = 0; i < count; i++)
      {
         // makeLayer puts the layer in mLayers before its stream is read. When a later read fails,
         // the half-read layer and those before it stay in the list, and the caller has to delete
         // them, as loadTileMap does. Layers already in the map are kept, and new ones are added
         // behind them.
         zypTileLayer* layer = m.makeLayer(target);
         if (!layer || !layer->loadStream(stream, target, loaded, copyMode))
            return false;
      }
      return true;
   }

   // Writes the layer count and then each layer's complete stream in list order, which is the
   // order loadMap makes them in again. The layers share the map's save key, so they belong to the
   // same save pass.
   static bool saveMap(zypTileMap& m, Stream& stream, U32 saveKey, U32 serial)
   {
      if (!stream.write(U32(m.mLayers.size())))
         return false;
      for (zypTileLayer* layer : m.mLayers)
         if (!layer->saveStream(stream, saveKey, serial))
            return false;
      return true;
   }

   // ---- "2DTL" ----

   struct Header
   {
      U32 countX, countY;
      F32 sizeX, sizeY;
      U8 wrapX, wrapY;
      Point2F pan, autoPan;
   };

   static bool readHeader(zypBlockReader& in, Header& h)
   {
      // The && chain reads strictly from left to right, so this order is the file's order and must
      // match the header that saveLayer writes. The points are written there as x and then y.
      return in.read(h.countX) && in.read(h.countY) && in.read(h.sizeX) && in.read(h.sizeY) && in.read(h.wrapX) &&
             in.read(h.wrapY) && in.read(h.pan) && in.read(h.autoPan);
   }

   /// Counts and sizes a layer accepts, with no more cells than bytes left.
   static bool checkGrid(Stream& stream, const Header& h)
   {
      // Each cell takes at least one byte, its present flag, so a grid with more cells than bytes
      // left cannot be whole. A 100 x 50 grid needs 5000 bytes and is refused when 4000 are left.
      // This happens before createLayer allocates anything. The product is taken in 64 bits, since
      // 65536 x 65536 would wrap to 0 in 32.
      if (!zypTileMap::checkTileCount("zypTileLayer::loadStream", h.countX, h.countY) ||
          !zypTileMap::checkTileSize("zypTileLayer::loadStream", h.sizeX, h.sizeY))
         return false;
      const U32 size = stream.getStreamSize(), position = stream.getPosition();
      const U64 left = size > position ? size - position : 0;
      if (U64(h.countX) * h.countY <= left)
         return true;
      Con::errorf("zypTileLayer::loadStream() - Tile count %u x %u is beyond the stream's end!", h.countX, h.countY);
      return false;
   }

   /// Whether the datablock a tile names exists; else an error naming it (a level
   /// loaded before the datablocks it uses). A tile that names none is left to the
   /// setter's own message.
   template <class Datablock>
   static bool datablockExists(const char* name, const char* kind, S32 x, S32 y)
   {
      // The cast makes an object of another class count as missing, even if its name matches.
      if (!*name || dynamic_cast<Datablock*>(Sim::findObject(name)))
         return true;
      Con::errorf("zypTileLayer::loadStream() - The %s '%s' of tile (%d, %d) does not exist: create the datablocks "
                  "before the tiles that use them are loaded.",
                  kind, name, x, y);
      return false;
   }

   /// The picture of a cell record, placed through the layer's setters.
   static bool readPicture(zypTileLayer& l, zypBlockReader& in, Stream& stream, U32 column, U32 row,
                           zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode)
   {
      const S32 x = S32(column), y = S32(row);
      U32 kind;
      char name[StreamStringBufferSize];
      if (!in.read(kind))
         return false;
      // In each branch the fields are read in the order writePicture wrote them, and the setter
      // runs last, so a tile is placed only after its record was read and its datablock found.
      if (kind == zypTileMap::StaticNode)
      {
         U32 frame;
         return in.readString(name) && in.read(frame) &&
                datablockExists<zypImageMapDatablock>(name, "image map", x, y) &&
                l.setStaticTile(x, y, name, frame);
      }
      if (kind == zypTileMap::AnimationNode)
      {
         U8 forceUnique;
         return in.readString(name) && in.read(forceUnique) &&
                datablockExists<zypAnimationDatablock>(name, "animation", x, y) &&
                l.setAnimatedTile(x, y, name, forceUnique != 0);
      }
      // The length of an unknown kind's record cannot be known, so there is no way to skip to the
      // next cell and the whole load is given up.
      if (kind != zypTileMap::ActiveNode)
      {
         Con::errorf("zypTileLayer::loadStream() - Invalid tile kind %u at (%d, %d)!", kind, x, y);
         return false;
      }
      char datablock[StreamStringBufferSize];
      // The datablock name has to be read here although only the class name goes to setActiveTile:
      // the tile's own stream starts right behind it, and tile->loadStream must begin at that
      // position.
      if (!in.readString(name) || !in.readString(datablock) || l.setActiveTile(x, y, name) == 0)
         return false;
      zypTileLayer::cTileObject* record;
      l.getTile(column, row, record);
      // The cast relies on setActiveTile having succeeded just before, which makes this cell's
      // node an active one.
      zypActiveTile* tile = static_cast<zypTileMap::cActiveTileNode*>(record->node)->getTile();
      return tile && tile->loadStream(stream, graph, loaded, copyMode);
   }

   // Reads one cell in the order of writeCell: present flag, picture, physics, custom data, script
   // and four flags. A present flag of 0 ends the record, and the cell stays as the new grid left
   // it.
   static bool readCell(zypTileLayer& l, zypBlockReader& in, Stream& stream, U32 version, U32 column, U32 row,
                        zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode)
   {
      U8 present;
      if (!in.read(present))
         return false;
      if (present == 0)
         return true;
      if (!readPicture(l, in, stream, column, row, graph, loaded, copyMode))
         return false;
      // The record can be fetched only after readPicture, whose setters fill the cell. The physics
      // block and the fields below are then read straight into it.
      zypTileLayer::cTileObject* record;
      if (!l.getTile(column, row, record) || !record || !record->physics->loadStream(stream, graph, loaded, copyMode))
         return false;
      char text[StreamStringBufferSize];
      text[0] = 0;
      // Version 2 cells have no custom data, so text keeps the empty string set above and the next
      // string in the stream is the script. Reading a custom text there would shift everything
      // after it.
      if (version >= 3 && !in.readString(text))
         return false;
      // The text must be interned before the buffer is used again for the script; the record keeps
      // the table's pointer and not one into this stack buffer.
      record->customData = internTileText(text);
      if (!in.readString(text))
         return false;
      record->script = internTileText(text);
      U8 actioned, collision, flipX, flipY;
      if (!in.read(actioned) || !in.read(collision) || !in.read(flipX) || !in.read(flipY))
         return false;
      record->scriptActioned = actioned != 0;
      record->collisionActive = collision != 0;
      record->flipX = flipX != 0;
      record->flipY = flipY != 0;
      return true;
   }

   // Builds the grid from the header and then fills it cell by cell. A failure returns at once
   // with the layer partly filled; putting the old grid back is up to the caller, as in
   // loadTileLayer.
   static bool loadLayer(zypTileLayer& l, Stream& stream, U32 version, zypSceneGraph* graph,
                         Vector<zypSceneObject*>& loaded, bool copyMode)
   {
      zypBlockReader in(stream, "zypTileLayer");
      Header h;
      if (!readHeader(in, h))
         return false;
      // Only 0 x 0 means a layer without a grid, which saveLayer writes when there are no cells. A
      // header with just one count at zero still goes through checkGrid.
      const bool noGrid = h.countX == 0 && h.countY == 0;
      if (noGrid)
         l.destroyGrid();
      else if (!checkGrid(stream, h))
         return false;
      else
         l.createLayer(h.countX, h.countY, h.sizeX, h.sizeY);
      // The wrap and pan values are set after the grid was made or destroyed, so the file's values
      // are the ones that stay.
      l.mWrapX = h.wrapX != 0;
      l.mWrapY = h.wrapY != 0;
      l.mPanPosition = h.pan;
      l.mAutoPan = h.autoPan;
      // Cells carry no coordinates in the file, so their place follows from the reading order
      // alone: column by column, and row by row within a column. saveLayer must walk the grid the
      // same way.
      for (U32 column = 0; column < h.countX && !noGrid; column++)
         for (U32 row = 0; row < h.countY; row++)
            if (!readCell(l, in, stream, version, column, row, graph, loaded, copyMode))
               return false;
      return true;
   }

   // Binds the version number at compile time, so that one loader can stand in several rows of the
   // table, whose load functions take no version argument.
   template <U32 Version>
   static bool loadLayerVersion(zypTileLayer& l, Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded,
                                bool copyMode)
   {
      return loadLayer(l, stream, Version, graph, loaded, copyMode);
   }

   /// Where a cell is saved, for the messages about it.
   struct CellPlace
   {
      const zypTileLayer& layer;
      U32 column, row;
   };

   /// A text of a cell, whole: the format's strings hold at most 255 characters, so a
   /// longer text refuses the save with a warning naming the tile, rather than being cut.
   static bool writeText(Stream& s, const CellPlace& at, const char* what, const char* text)
   {
      // A null text counts as length 0. The limit itself is still allowed: 255 characters are
      // written and 256 refuse the save. The false return travels up through writeCell and
      // saveLayer, so the whole file save fails and not just this tile.
      const size_t length = text ? std::strlen(text) : 0;
      if (length > StreamMaxStringLength)
      {
         Con::warnf("zypTileLayer::saveStream() - Tile (%u, %u) of layer %d: its %s has %u characters, more than "
                    "the %u a tile file holds!",
                    at.column, at.row, S32(at.layer.getId()), what, U32(length), U32(StreamMaxStringLength));
         return false;
      }
      return s.writeString(text);
   }

   /// The picture of a filled cell; false when a write fails.
   static bool writePicture(Stream& s, const CellPlace& at, const zypTileLayer::cTileObject& record, U32 saveKey,
                            U32 serial)
   {
      // The kind comes first because readPicture chooses the rest of the record by it. A change to
      // any branch needs the same change there, and a new layer version if older files are still
      // to be read.
      const zypTileMap::cRootTileNode* node = record.node;
      if (!s.write(node->kind))
         return false;
      if (node->kind == zypTileMap::StaticNode)
      {
         const zypTileMap::cStaticTileNode* n = static_cast<const zypTileMap::cStaticTileNode*>(node);
         return writeText(s, at, "image-map name", nameOf(n->imageMap)) && s.write(n->frame);
      }
      if (node->kind == zypTileMap::AnimationNode)
      {
         const zypAnimationController* c = static_cast<const zypTileMap::cAnimationTileNode*>(node)->controller;
         const char* name = c->getAnimationName() ? c->getAnimationName() : "";
         // A node with a refCount of at most 1 is written as 1, one with a refCount of 3 as 0. On
         // loading, readPicture passes this flag to setAnimatedTile as forceUnique, so only tiles
         // that had a controller to themselves ask for their own again.
         return writeText(s, at, "animation name", name) && s.write(U8(node->refCount <= 1 ? 1 : 0));
      }
      zypActiveTile* tile = static_cast<const zypTileMap::cActiveTileNode*>(node)->getTile();
      return tile && writeText(s, at, "class name", tile->getClassName()) &&
             writeText(s, at, "datablock name", tile->getDatablockName()) && tile->saveStream(s, saveKey, serial);
   }

   /// A cell whose active tile was deleted is written as an empty cell.
   static bool isSaved(const zypTileLayer::cTileObject* record)
   {
      // The node is looked at only for a filled cell, as an empty cell has no record at all.
      if (!record)
         return false;
      if (record->node->kind != zypTileMap::ActiveNode)
         return true;
      return static_cast<const zypTileMap::cActiveTileNode*>(record->node)->getTile() != nullptr;
   }

   // An empty cell takes a single 0 byte, the least size that checkGrid counts on. A filled one
   // starts with 1, followed by the fields in readCell's order. The chain stops at the first write
   // that fails.
   static bool writeCell(Stream& s, const CellPlace& at, const zypTileLayer::cTileObject* record, U32 saveKey,
                         U32 serial)
   {
      if (!isSaved(record))
         return s.write(U8(0));
      return s.write(U8(1)) && writePicture(s, at, *record, saveKey, serial) &&
             record->physics->saveStream(s, saveKey, serial) && writeText(s, at, "custom data", record->customData) &&
             writeText(s, at, "script", record->script) && s.write(U8(record->scriptActioned)) &&
             s.write(U8(record->collisionActive)) && s.write(U8(record->flipX)) && s.write(U8(record->flipY));
   }

   static bool saveLayer(zypTileLayer& l, Stream& s, U32 saveKey, U32 serial)
   {
      // Without cells both counts are written as 0, whatever the members hold, so that loadLayer
      // takes the layer as one without a grid and reads no cells.
      const U32 countX = l.mCells ? l.mTileCountX : 0, countY = l.mCells ? l.mTileCountY : 0;
      if (!s.write(countX) || !s.write(countY) || !s.write(l.mTileSizeX) || !s.write(l.mTileSizeY) ||
          !s.write(U8(l.mWrapX ? 1 : 0)) || !s.write(U8(l.mWrapY ? 1 : 0)) || !s.write(l.mPanPosition.x) ||
          !s.write(l.mPanPosition.y) || !s.write(l.mAutoPan.x) || !s.write(l.mAutoPan.y))
         return false;
      // The file runs column by column while the cells lie row by row in memory: in a grid 4 wide,
      // column 1 of row 2 is cell 1 + 2 * 4 = 9. Exchanging the loops would move tiles to other
      // places when the file is loaded.
      for (U32 column = 0; column < countX; column++)
         for (U32 row = 0; row < countY; row++)
            if (!writeCell(s, CellPlace{l, column, row}, l.mCells[column + size_t(row) * countX], saveKey, serial))
               return false;
      return true;
   }

   // ---- Files ----

   /// The object's scene object block, to put back when a load fails part-way.
   static void snapshot(zypSceneObject& o, zypSceneGraph* graph, InfiniteBitStream& stream)
   {
      // The qualified call goes around the virtual saveStream, so only the scene object part is
      // written: no layers for a map and no grid for a layer. Those are held aside separately by
      // the load methods.
      o.zypSceneObject::saveStream(stream, graph->takeSaveKey(), o.getStreamSerial());
   }

   static void restore(zypSceneObject& o, zypSceneGraph* graph, InfiniteBitStream& stream)
   {
      // Writing left the stream at its end, so it is rewound first. The qualified call matches the
      // one in snapshot; the virtual one would go on to look for a tile map or tile layer block
      // that was not stored.
      stream.setPosition(0);
      Vector<zypSceneObject*> none;
      o.zypSceneObject::loadStream(stream, graph, none, true);
   }

   /// The object's complete stream with serial 0 in a new save pass; the old file
   /// stays when a write fails. The warnings name the method and the file kind.
   static bool writeFile(zypSceneObject& o, zypSceneGraph* graph, const char* name, const char* method,
                         const char* kind)
   {
      // The key has to be new. saveStream returns true without writing anything when the object
      // was last saved under the same key, which would leave the file without its contents.
      const U32 saveKey = graph->takeSaveKey();
      const zypStreamBlock::FileWrite result =
         zypStreamBlock::writeFile(name, [&](Stream& stream) { return o.saveStream(stream, saveKey, 0); });
      if (result == zypStreamBlock::FileWrite::CannotOpen)
         Con::warnf("zypTileMap::%s() - Could not open File '%s' for %s Save.", method, name, kind);
      else if (result == zypStreamBlock::FileWrite::Failed)
         Con::warnf("zypTileMap::%s() - Could not Save to Stream '%s' for %s Save.", method, name, kind);
      return result == zypStreamBlock::FileWrite::Written;
   }

   /// After a whole read: reset, shown, and open to field changes.
   static void readyLayer(zypTileLayer& l)
   {
      l.resetLayer();
      l.setEnabled(true);
      l.setVisible(true);
      l.setModStaticFields(true);
      l.setModDynamicFields(true);
   }
};

namespace {

const zypStreamVersionEntry<zypTileMap> TileMapVersions[] = {
   {2, false, &zypTileMapFile::loadMap, &zypTileMapFile::saveMap},
};

// Version 2 has no save function and can only be read; saving uses version 3. Both rows lead to
// loadLayer and differ only in the version passed on.
const zypStreamVersionEntry<zypTileLayer> TileLayerVersions[] = {
   {2, true, &zypTileMapFile::loadLayerVersion<2>, nullptr},
   {3, false, &zypTileMapFile::loadLayerVersion<3>, &zypTileMapFile::saveLayer},
};

}  // namespace

// ---- zypTileMap ----

zypTileLayer* zypTileMap::makeLayer(zypSceneGraph* graph)
{
   // The owner is set before registration. If registering fails, the layer was never added to the
   // scene or the list, so a plain delete is enough. Otherwise the map asks to be notified of the
   // layer's deletion, since mLayers holds a bare pointer.
   zypTileLayer* layer = new zypTileLayer;
   layer->setOwnerMap(this);
   layer->setOwned(true);
   if (!layer->registerObject())
   {
      delete layer;
      return nullptr;
   }
   graph->addToScene(layer);
   layer->deleteNotify(this);
   mLayers.push_back(layer);
   return layer;
}

void zypTileMap::deleteLayers(Vector<zypTileLayer*>& layers)
{
   // The first entry is taken anew on each turn, because deleting a layer can change this list
   // through the delete notification. If the layer is still in front afterwards it is erased here,
   // so each turn shortens the list and the loop ends.
   while (!layers.empty())
   {
      zypTileLayer* layer = layers[0];
      if (layer->isProperlyAdded() && !layer->isRemoved())
         layer->deleteObject();
      // A layer already being deleted is only let go of.
      if (!layers.empty() && layers[0] == layer)
      {
         layers.erase(0u);
         layer->clearNotify(this);
         layer->setOwned(false);
         layer->setOwnerMap(nullptr);
      }
   }
}

bool zypTileMap::saveStream(Stream& stream, U32 saveKey, U32 serial)
{
   // An object already written in this save pass is not written again, and that counts as success.
   if (saveKey == getLastSaveKey())
      return true;
   return Parent::saveStream(stream, saveKey, serial) &&
          zypStreamBlock::save(*this, stream, "zypTileMap", TileMapTag, TileMapVersions, TileMapVersion, saveKey,
                               serial);
}

bool zypTileMap::loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode)
{
   // The scene object part is read first, so it has already changed the map when the layers behind
   // it turn out to be unreadable. This is why loadTileMap takes a snapshot beforehand.
   return Parent::loadStream(stream, graph, loaded, copyMode) &&
          zypStreamBlock::load(*this, stream, "zypTileMap", TileMapTag, TileMapVersions, graph, loaded, copyMode);
}

bool zypTileMap::loadTileMap(const char* fileName)
{
   zypSceneGraph* graph = getSceneGraph();
   if (!graph)
   {
      Con::warnf("zypTileMap::loadTileMap() - Cannot Load without SceneGraph!");
      return false;
   }
   char buffer[FileNameSize];
   const char* name = zypStreamBlock::expandFileName(fileName, buffer, sizeof(buffer));
   Stream* stream = zypStreamBlock::openFile(name);
   if (!stream)
   {
      // A file that cannot be opened leaves the map without layers, whereas one that opens but
      // cannot be read leaves the old layers in place.
      deleteAllLayers();
      Con::warnf("zypTileMap::loadTileMap() - Could not Open File '%s' for TileMap Load.", name);
      return false;
   }
   InfiniteBitStream old;
   zypTileMapFile::snapshot(*this, graph, old);
   // The old layers stay aside until the new ones were read whole.
   mReplacedLayers = mLayers;
   // Only the list of pointers is emptied; the layers live on in mReplacedLayers. loadMap adds to
   // mLayers, so without this the old and new layers would be mixed and could not be told apart on
   // failure.
   mLayers.clear();
   Vector<zypSceneObject*> loaded;
   const bool ok = loadStream(*stream, graph, loaded, true);
   zypStreamBlock::closeFile(stream);
   if (!ok)
   {
      // The half-read layers go first, while mLayers still holds only new ones. Then the old list
      // comes back, and mReplacedLayers is cleared so that no layer stands in both lists.
      deleteLayers(mLayers);
      mLayers = mReplacedLayers;
      mReplacedLayers.clear();
      zypTileMapFile::restore(*this, graph, old);
      Con::warnf("zypTileMap::loadTileMap() - Could not Read from Stream '%s' for TileMap Load.", name);
      return false;
   }
   deleteLayers(mReplacedLayers);
   for (zypTileLayer* layer : mLayers)
      zypTileMapFile::readyLayer(*layer);
   setLifetime(0.0f);
   return true;
}

bool zypTileMap::saveTileMap(const char* fileName)
{
   if (mLayers.empty())
   {
      Con::warnf("zypTileMap::saveTileMap() - Cannot Save without at least a single Tile Layer!");
      return false;
   }
   zypSceneGraph* graph = getSceneGraph();
   if (!graph)
   {
      Con::warnf("zypTileMap::saveTileMap() - Cannot Save without SceneGraph!");
      return false;
   }
   char buffer[FileNameSize];
   const char* name = zypStreamBlock::expandFileName(fileName, buffer, sizeof(buffer));
   return zypTileMapFile::writeFile(*this, graph, name, "saveTileMap", "TileMap");
}

bool zypTileMap::loadTileMapDataBlock(const char* datablockName)
{
   if (!getSceneGraph())
   {
      Con::warnf("zypTileMap::loadTileMapDataBlock() - Cannot process without SceneGraph!");
      return false;
   }
   zypSceneObjectDatablock* datablock = dynamic_cast<zypSceneObjectDatablock*>(Sim::findObject(datablockName));
   if (!datablock || !datablock->getIsRegistered())
   {
      Con::warnf("zypTileMap::loadTileMapDataBlock() - Couldn't find TileMap datablock (%s)", datablockName);
      return false;
   }
   // The reference is set before the file is loaded and stays set even if that load fails.
   setConfigDatablockReference(datablock);
   const char* file = datablock->getDataField(StringTable->insert("tilemapFile"), nullptr);
   return loadTileMap(file ? file : "");
}

bool zypTileMap::loadTileLayer(const char* fileName, zypTileLayer* layer)
{
   char buffer[FileNameSize];
   const char* name = zypStreamBlock::expandFileName(fileName, buffer, sizeof(buffer));
   Stream* stream = zypStreamBlock::openFile(name);
   if (!stream)
   {
      // As with a whole map, a missing file empties the layer, while an unreadable one keeps its
      // old contents.
      layer->clearLayer();
      Con::warnf("zypTileMap::loadTileLayer() - Could not Open File '%s' for Tile-Layer Load.", name);
      return false;
   }
   // The layer's own graph is preferred and the map's is the fallback. With neither, no snapshot
   // is taken and none is restored.
   zypSceneGraph* graph = layer->getSceneGraph() ? layer->getSceneGraph() : getSceneGraph();
   InfiniteBitStream old;
   if (graph)
      zypTileMapFile::snapshot(*layer, graph, old);
   // The old grid stays aside until the new one was read whole.
   zypTileMapFile::Grid aside;
   // The layer now has no cells, so when loadLayer destroys or creates a grid it cannot free the
   // old one, which only aside points to.
   zypTileMapFile::swapGrid(*layer, aside);
   Vector<zypSceneObject*> loaded;
   const bool ok = layer->loadStream(*stream, graph, loaded, true);
   zypStreamBlock::closeFile(stream);
   if (!ok)
   {
      // destroyGrid must come before the swap: it frees the partly read grid, and after the swap
      // it would free the old one instead.
      layer->destroyGrid();
      zypTileMapFile::swapGrid(*layer, aside);
      if (graph)
         zypTileMapFile::restore(*layer, graph, old);
      Con::warnf("zypTileMap::loadTileLayer() - Could not Read from Stream '%s' for Tile-Layer Load.", name);
      return false;
   }
   zypTileMapFile::destroyAside(*layer, aside);
   layer->resetLayer();
   // The expanded name is remembered only after a whole load, so a failed one keeps the earlier
   // file name.
   layer->mLayerFile = StringTable->insert(name);
   return true;
}

// ---- zypTileLayer ----

bool zypTileLayer::saveStream(Stream& stream, U32 saveKey, U32 serial)
{
   if (saveKey == getLastSaveKey())
      return true;
   return Parent::saveStream(stream, saveKey, serial) &&
          zypStreamBlock::save(*this, stream, "zypTileLayer", TileLayerTag, TileLayerVersions, TileLayerVersion,
                               saveKey, serial);
}

bool zypTileLayer::loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode)
{
   return Parent::loadStream(stream, graph, loaded, copyMode) &&
          zypStreamBlock::load(*this, stream, "zypTileLayer", TileLayerTag, TileLayerVersions, graph, loaded,
                               copyMode);
}

bool zypTileLayer::saveTileLayer(const char* fileName)
{
   zypTileMap* map = getOwnerMap();
   if (!map)
      return false;
   zypSceneGraph* graph = map->getSceneGraph();
   if (!graph)
   {
      Con::warnf("zypTileLayer::saveTileLayer() - Cannot Save without SceneGraph!");
      return false;
   }
   char buffer[FileNameSize];
   const char* name = zypStreamBlock::expandFileName(fileName, buffer, sizeof(buffer));
   if (!zypTileMapFile::writeFile(*this, graph, name, "saveTileLayer", "Tile-Layer"))
      return false;
   // The name is interned before the callback runs, but mLayerFile changes only after it, so
   // script code in onLayerSaved still finds the previous file name there. The save counts as done
   // even if the callback removes the layer.
   StringTableEntry saved = StringTable->insert(name);
   // The callback may delete the layer.
   Hold self(this);
   Con::executef(this, 1, "onLayerSaved");
   if (!self.removed())
      mLayerFile = saved;
   return true;
}

// ---- Script methods ----

ConsoleMethod(zypTileMap, loadTileMapDataBlock, bool, 3, 3, "(tileMapDatablock$) - Loads a Tilemap from a Datablock.")
{
   return object->loadTileMapDataBlock(argv[2]);
}

ConsoleMethod(zypTileMap, loadTileMap, bool, 3, 3, "(tileMapFile$) - Loads a Tilemap File.")
{
   return object->loadTileMap(argv[2]);
}

ConsoleMethod(zypTileMap, saveTileMap, bool, 3, 3, "(tileMapFile$) - Saves a Tilemap File.")
{
   return object->saveTileMap(argv[2]);
}

ConsoleMethod(zypTileLayer, loadTileLayer, bool, 3, 3, "(tileLayerFile$) - Loads a Tile-Layer File.")
{
   // Loading goes through the owning map, which can lend its scene graph to the layer, so a layer
   // without a map is refused.
   zypTileMap* map = object->getOwnerMap();
   if (!map)
   {
      Con::errorf("Cannot load tile layer! Layer not in a valid tile map.");
      return false;
   }
   return map->loadTileLayer(argv[2], object);
}

ConsoleMethod(zypTileLayer, saveTileLayer, bool, 3, 3, "(tileLayerFile$) - Saves a Tile-Layer File.")
{
   return object->saveTileLayer(argv[2]);
}
