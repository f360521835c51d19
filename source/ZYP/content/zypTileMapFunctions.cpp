// Script methods of zypTileMap.
#include "ZYP/content/zypTileMap.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "ZYP/zypStringElements.h"

namespace {

/// The tile layer named or numbered by text, or null.
zypTileLayer* findLayer(const char* text)
{
   // An object of another class counts as not found, so callers need only the null check.
   return dynamic_cast<zypTileLayer*>(Sim::findObject(text));
}

}  // namespace

ConsoleMethod(zypTileMap, createTileLayer, S32, 3, 6,
              "(tileCountX / tileCountY / tileSizeX / tileSizeY) - Creates a Tile Layer.")
{
   F32 v[4];
   // The four values may come as one argument of four words ("10 8 4 4"), as two pairs ("10 8", "4
   // 4") or as four arguments. argc also counts the method name and the object, hence 3, 4 and 6;
   // five is refused. For pairs, i / 2 picks the argument and i % 2 the word, so i = 3 reads the
   // second word of argv[3].
   if (argc == 3 && countWords(argv[2]) == 4)
      for (U32 i = 0; i < 4; i++)
         v[i] = getStringElementNumber(argv[2], i);
   else if (argc == 4 && countWords(argv[2]) == 2 && countWords(argv[3]) == 2)
      for (U32 i = 0; i < 4; i++)
         v[i] = getStringElementNumber(argv[2 + i / 2], i % 2);
   else if (argc == 6)
      for (U32 i = 0; i < 4; i++)
         v[i] = zypReadFloat(argv[2 + i]);
   else
   {
      Con::warnf("zypTileMap::createTileLayer() - Invalid number of parameters!");
      return 0;
   }
   // The counts were parsed as floats along with the sizes, so they are turned into whole numbers
   // here. The script gets the result of createTileLayer, or 0 when the arguments did not fit.
   return S32(object->createTileLayer(zypTileMap::wholeTileCount(v[0]), zypTileMap::wholeTileCount(v[1]), v[2], v[3]));
}

ConsoleMethod(zypTileMap, addTileLayer, void, 3, 3, "Adds a layer to the map")
{
   zypTileLayer* layer = findLayer(argv[2]);
   if (!layer)
   {
      Con::errorf("Unable to find layer %s for zypTileMap::addTileLayer", argv[2]);
      return;
   }
   object->addTileLayer(layer);
}

ConsoleMethod(zypTileMap, removeTileLayer, void, 3, 3, "(tileLayer) - Removes a layer from the map.")
{
   zypTileLayer* layer = findLayer(argv[2]);
   if (!layer)
   {
      Con::errorf("Unable to find layer %s for zypTileMap::removeTileLayer", argv[2]);
      return;
   }
   object->removeTileLayer(layer);
}

ConsoleMethod(zypTileMap, deleteAllLayers, void, 2, 2, "Deletes all Tile Layer(s).")
{
   object->deleteAllLayers();
}

ConsoleMethod(zypTileMap, deleteTileLayer, void, 3, 3, "(layerIndex) - Deletes a Tile Layer.")
{
   // This takes a position in the layer list, whereas deleteTileLayerId takes the layer's object
   // id.
   object->deleteTileLayer(zypReadInt(argv[2]));
}

ConsoleMethod(zypTileMap, deleteTileLayerId, void, 3, 3, "(tileLayerID) - Deletes a Tile Layer (by Id).")
{
   object->deleteTileLayerId(U32(zypReadInt(argv[2])));
}

ConsoleMethod(zypTileMap, getTileLayerCount, S32, 2, 2, "Returns Tile Layer Count.")
{
   return S32(object->getTileLayerCount());
}

ConsoleMethod(zypTileMap, getTileLayer, S32, 3, 3, "(layerIndex) - Returns Tile Layer by Index.")
{
   // The signed value is kept for the message: -1 becomes 4294967295 as an index but is still
   // reported as -1. A failed lookup returns -1, unlike createTileLayer's 0.
   const S32 index = zypReadInt(argv[2]);
   zypTileLayer* layer = object->getTileLayer(U32(index));
   if (!layer)
   {
      Con::warnf("zypTileMap::getTileLayer() - Invalid Tile Layer '%d'!  Currently '%d' Layers available.", index,
                 S32(object->getTileLayerCount()));
      return -1;
   }
   return S32(layer->getId());
}

ConsoleMethod(zypTileMap, setAllLayersToParent, void, 2, 2,
              "Synchronizes all tile-layers to parents position/size/rotation.")
{
   object->setAllLayersToParent();
}
