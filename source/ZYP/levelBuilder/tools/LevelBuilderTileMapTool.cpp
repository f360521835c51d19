/*
 * Creates tile layers in a chosen tile map and fills them from a chosen layer file. Scripts set
 * the map and the file first, and constructObject then reads both. Either setter keeps the earlier
 * choice when the new name is refused.
 */
#include "ZYP/levelBuilder/tools/LevelBuilderTileMapTool.h"
#include "ZYP/content/zypTileMap.h"
#include "ZYP/levelBuilder/tools/LevelBuilderCreateSupport.h"
#include "console/console.h"
#include "console/consoleRegistry.h"

IMPLEMENT_CONOBJECT(LevelBuilderTileMapTool);

LevelBuilderTileMapTool::LevelBuilderTileMapTool() : mTileLayerFile(StringTable->insert(""))
{
   mToolName = StringTable->insert("Tile Map Tool");
}

bool LevelBuilderTileMapTool::setTileLayerFile(const char* fileName)
{
   if (!LevelBuilderCreateSupport::namesPlainFile(fileName))
   {
      Con::warnf("LevelBuilderTileMapTool::setTileLayer - Invalid tile layer file: %s", fileName);
      return false;
   }
   mTileLayerFile = StringTable->insert(fileName, true);
   return true;
}

void LevelBuilderTileMapTool::setTileMap(const char* name)
{
   // The cast gives null for an unknown name and for an object of another type alike.
   if (zypTileMap* map = dynamic_cast<zypTileMap*>(Sim::findObject(name)))
      mTileMap = map;
}

zypTileMap* LevelBuilderTileMapTool::getTileMap() const
{
   return dynamic_cast<zypTileMap*>(static_cast<SimObject*>(mTileMap));
}

zypSceneObject* LevelBuilderTileMapTool::constructObject()
{
   zypTileMap* map = getTileMap();
   if (!map)
   {
      Con::warnf("LevelBuilderTileMapTool::createObject - No tile map for creating tile layers.");
      return nullptr;
   }
   // The layer starts as a single 1 by 1 tile because loadTileLayer needs an existing layer to
   // load into.
   const U32 id = map->createTileLayer(1, 1, 1.0f, 1.0f);
   zypTileLayer* layer = map->findTileLayer(id);
   if (!layer)
      return nullptr;
   if (!map->loadTileLayer(mTileLayerFile, layer))
   {
      // A failed creation leaves no empty layer behind.
      layer->deleteObject();
      return nullptr;
   }
   return layer;
}

Point2F LevelBuilderTileMapTool::getDefaultSize(LevelBuilderSceneWindow*)
{
   zypTileLayer* layer = dynamic_cast<zypTileLayer*>(static_cast<zypSceneObject*>(mObject));
   if (!layer)
      return Point2F(10.0f, 10.0f);
   // For example, 4 by 3 tiles of size 2 give 8 by 6.
   return Point2F(F32(layer->getTileCountX()) * layer->getTileSizeX(),
                  F32(layer->getTileCountY()) * layer->getTileSizeY());
}

// ---- Script methods ----

ConsoleMethod(LevelBuilderTileMapTool, setTileLayerFile, void, 3, 3,
              "Sets the tile layer file for the created tile layers.")
{
   // The bool result is dropped, so a script learns of a refused name only from the console
   // warning.
   object->setTileLayerFile(argv[2]);
}

ConsoleMethod(LevelBuilderTileMapTool, setTileMap, void, 3, 3, "Sets the tile map to place created layers in")
{
   object->setTileMap(argv[2]);
}
