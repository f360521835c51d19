// Script methods of zypTileLayer: the grid and single tiles.
#include "ZYP/content/zypTileMap.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "ZYP/zypStringElements.h"

#include <algorithm>
#include <cstdio>

namespace {

/// A whole count from script text; huge or non-finite values become -1 (invalid).
S32 readCount(const char* text)
{
   // For example "8" gives 8. The -1 is not handled here; checkTileCount is left to refuse it with
   // a warning.
   return zypTileMap::wholeTileCount(zypReadFloat(text));
}

/// A tile position at argv[2]: "x y" in one argument or x, y in two. Answers the
/// index of the argument after it, 0 when argv[2] holds neither form.
S32 readPosition(S32 argc, const char** argv, S32& x, S32& y)
{
   // Arguments start at argv[2], after the method name and the object. With ("3 4", "bricks") the
   // answer is 3, with ("3", "4", "bricks") it is 4, and in both argv[answer] is "bricks". x and y
   // are not written when the answer is 0.
   const U32 words = countWords(argv[2]);
   if (words == 2)
   {
      x = getStringElementWhole(argv[2], 0);
      y = getStringElementWhole(argv[2], 1);
      return 3;
   }
   if (words == 1 && argc > 3)
   {
      x = zypReadInt(argv[2]);
      y = zypReadInt(argv[3]);
      return 4;
   }
   return 0;
}

/// The position and the number of arguments after it, which must lie in [least, most].
bool readTileArgs(S32 argc, const char** argv, S32& x, S32& y, S32& next, S32 least, S32 most, const char* who)
{
   // For setStaticTile("3 4", "bricks"), argc is 4 and next is 3, so rest is 1, which fits its
   // range of 1 to 2. next is tested for 0 because rest would then count the position itself. On
   // false, x and y may be unset, so callers have to return at once.
   next = readPosition(argc, argv, x, y);
   const S32 rest = argc - next;
   if (next == 0 || rest < least || rest > most)
   {
      Con::warnf("zypTileLayer::%s() - Invalid number of parameters!", who);
      return false;
   }
   return true;
}

// The copy goes into the console's return buffer, since the std::string is gone once the script
// method returns.
const char* returnText(const std::string& text)
{
   return Con::getReturnCopy(text.c_str(), U32(text.size()));
}

}  // namespace

// ---- Grid ----

ConsoleMethod(zypTileLayer, createLayer, void, 6, 6, "( S32 tileCountX, S32 tileCountY, F32 tileSizeX, F32 tileSizeY )")
{
   // Counts and sizes are checked before the layer is touched, because its createLayer drops the
   // old grid first and checks nothing itself. A refused call therefore keeps the existing tiles.
   const S32 countX = readCount(argv[2]), countY = readCount(argv[3]);
   const F32 sizeX = zypReadFloat(argv[4]), sizeY = zypReadFloat(argv[5]);
   if (!zypTileMap::checkTileCount("zypTileLayer::createLayer", countX, countY) ||
       !zypTileMap::checkTileSize("zypTileLayer::createLayer", sizeX, sizeY))
      return;
   object->createLayer(U32(countX), U32(countY), sizeX, sizeY);
}

// The grid keeps its counts and sizes; only the cells become empty.
ConsoleMethod(zypTileLayer, clearLayer, void, 2, 2, "() - Deletes All Layer Tiles.")
{
   object->clearLayer();
}

ConsoleMethod(zypTileLayer, setTileCountX, void, 3, 3, "()")
{
   const S32 count = readCount(argv[2]);
   // The other axis counts as at least 1, so that a layer whose count there is 0 does not fail
   // this check for an axis the caller did not name.
   const U32 countY = std::max(1u, object->getTileCountY());
   // A count of 0 skips the check and goes on to resizeLayer, which refuses it with its own
   // message about needing at least one tile.
   if (count != 0 && !zypTileMap::checkTileCount("zypTileLayer::setTileCountX", count, countY))
      return;
   object->resizeLayer(count, S32(object->getTileCountY()));
}

ConsoleMethod(zypTileLayer, setTileCountY, void, 3, 3, "()")
{
   const S32 count = readCount(argv[2]);
   // Same handling as in setTileCountX, with the axes swapped.
   const U32 countX = std::max(1u, object->getTileCountX());
   if (count != 0 && !zypTileMap::checkTileCount("zypTileLayer::setTileCountY", countX, count))
      return;
   object->resizeLayer(S32(object->getTileCountX()), count);
}

ConsoleMethod(zypTileLayer, getTileCountX, S32, 2, 2, "()")
{
   return S32(object->getTileCountX());
}

ConsoleMethod(zypTileLayer, getTileCountY, S32, 2, 2, "()")
{
   return S32(object->getTileCountY());
}

ConsoleMethod(zypTileLayer, resizeLayer, void, 3, 4, "( newTileCountX / newTileCountY ) - Resize Tile Layer.")
{
   // Takes "8 4" in one argument or 8 and 4 in two. A single number is refused, because there is
   // no default for the other axis.
   if (argc == 3 && countWords(argv[2]) == 2)
      object->resizeLayer(zypTileMap::wholeTileCount(getStringElementNumber(argv[2], 0)),
                          zypTileMap::wholeTileCount(getStringElementNumber(argv[2], 1)));
   else if (argc == 4)
      object->resizeLayer(readCount(argv[2]), readCount(argv[3]));
   else
      Con::warnf("zypTileLayer::resizeLayer() - Invalid number of parameters!");
}

ConsoleMethod(zypTileLayer, setTileSizeX, void, 3, 3, "()")
{
   // The other axis is passed on unchanged, but setTileSize checks both values, so the call is
   // refused if either one is invalid.
   object->setTileSize("zypTileLayer::setTileSizeX", zypReadFloat(argv[2]), object->getTileSizeY());
}

ConsoleMethod(zypTileLayer, setTileSizeY, void, 3, 3, "()")
{
   object->setTileSize("zypTileLayer::setTileSizeY", object->getTileSizeX(), zypReadFloat(argv[2]));
}

ConsoleMethod(zypTileLayer, getTileSizeX, F32, 2, 2, "()")
{
   return object->getTileSizeX();
}

ConsoleMethod(zypTileLayer, getTileSizeY, F32, 2, 2, "()")
{
   return object->getTileSizeY();
}

ConsoleMethod(zypTileLayer, setTileSize, void, 3, 4, "(tileSizeX / [tileSizeY]) - Sets Tile Size.")
{
   const char* who = "zypTileLayer::setTileSize";
   // Three forms are accepted: 2 and 3 as separate arguments, "2 3" in one, or a single 2, which
   // gives square tiles of 2 by 2.
   if (argc == 4)
      object->setTileSize(who, zypReadFloat(argv[2]), zypReadFloat(argv[3]));
   else if (countWords(argv[2]) == 2)
      object->setTileSize(who, getStringElementNumber(argv[2], 0), getStringElementNumber(argv[2], 1));
   else
      object->setTileSize(who, zypReadFloat(argv[2]), zypReadFloat(argv[2]));
}

ConsoleMethod(zypTileLayer, getTileSize, const char*, 2, 2, "Gets Tile Size.")
{
   return zypReturnPair(object->getTileSizeX(), object->getTileSizeY());
}

ConsoleMethod(zypTileLayer, getTileCount, const char*, 2, 2, "Gets Tile Count.")
{
   // Two S32 numbers, a space and the terminator need at most 24 bytes.
   char text[32];
   std::snprintf(text, sizeof(text), "%d %d", S32(object->getTileCountX()), S32(object->getTileCountY()));
   return returnText(text);
}

ConsoleMethod(zypTileLayer, resetLayer, void, 2, 2, "Resets dynamic properties of the Tile-Layer.")
{
   object->resetLayer();
}

// ---- Tiles ----

ConsoleMethod(zypTileLayer, clearTile, void, 3, 4, "( tileX / tileY ) - Clears a Tile.")
{
   S32 x, y, next;
   // The range 0 to 0 allows nothing after the position. A negative position wraps in the cast and
   // turns negative again in getTile, where cellAt refuses it, so the call does nothing and gives
   // no warning.
   if (readTileArgs(argc, argv, x, y, next, 0, 0, "clearTile"))
      object->clearTile(U32(x), U32(y));
}

ConsoleMethod(zypTileLayer, setStaticTile, bool, 4, 6, "( tileX / tileY, imageMapName, [frame] ) - Sets a Static Tile.")
{
   S32 x, y, next;
   if (!readTileArgs(argc, argv, x, y, next, 1, 2, "setStaticTile"))
      return false;
   // Without a frame argument, frame 0 is used. A negative one becomes a very large U32, such as
   // 4294967295 for -1, which the frame count check in setStaticTile refuses.
   const U32 frame = argc > next + 1 ? U32(zypReadInt(argv[next + 1])) : 0u;
   return object->setStaticTile(x, y, argv[next], frame);
}

ConsoleMethod(zypTileLayer, setAnimatedTile, bool, 4, 6,
              "( tileX / tileY, animationName, [forceUnique]) - Sets an Animated Tile.")
{
   S32 x, y, next;
   if (!readTileArgs(argc, argv, x, y, next, 1, 2, "setAnimatedTile"))
      return false;
   // Left out, the flag is false and the tile shares the node of an equal animation if there is
   // one.
   const bool forceUnique = argc > next + 1 && zypReadBool(argv[next + 1]);
   return object->setAnimatedTile(x, y, argv[next], forceUnique);
}

ConsoleMethod(zypTileLayer, setActiveTile, S32, 4, 6,
              "(tileX / tileY, activeTileClass, [activeTileDatablockName]) - Sets an Active Tile.")
{
   S32 x, y, next;
   // A datablock name after the class is accepted and not used.
   if (!readTileArgs(argc, argv, x, y, next, 1, 2, "setActiveTile"))
      return 0;
   // Scripts receive the id of the new tile object, or 0 when the tile could not be placed.
   return S32(object->setActiveTile(x, y, argv[next]));
}

ConsoleMethod(zypTileLayer, setTileScript, bool, 4, 6, "(tileX / tileY, script) - Sets a Script on a Tile.")
{
   S32 x, y, next;
   if (!readTileArgs(argc, argv, x, y, next, 1, 1, "setTileScript"))
      return false;
   // An empty text takes the script away: the getters then treat the tile as having none.
   return object->setTileScript(x, y, argv[next]);
}

ConsoleMethod(zypTileLayer, setTileCustomData, bool, 4, 5, "(tileX / tileY, data) - Sets custom data on a Tile.")
{
   S32 x, y, next;
   if (!readTileArgs(argc, argv, x, y, next, 1, 1, "setTileCustomData"))
      return false;
   return object->setTileCustomData(x, y, argv[next]);
}

ConsoleMethod(zypTileLayer, setTileCollisionActive, bool, 4, 5,
              "(tileX / tileY, receiveCollision) - Sets Tile Receive Collisions.")
{
   S32 x, y, next;
   if (!readTileArgs(argc, argv, x, y, next, 1, 1, "setTileCollisionActive"))
      return false;
   // Switches collisions on or off without touching the polygon, which is kept for when they are
   // switched on again.
   return object->setTileCollisionActive(x, y, zypReadBool(argv[next]));
}

ConsoleMethod(zypTileLayer, setTileCollisionPolyPrimitive, bool, 4, 5,
              "(tileX / tileY, poly-count) - Sets Tile Primitive Collision Polygon.")
{
   S32 x, y, next;
   if (!readTileArgs(argc, argv, x, y, next, 1, 1, "setTileCollisionPolyPrimitive"))
      return false;
   return object->setTileCollisionPolyPrimitive(x, y, zypReadInt(argv[next]));
}

// The points can come as separate numbers, as one "x y" pair an argument, or all in one argument.
// For three points that means six arguments, three arguments, or one text of six words. The number
// of words in the first point argument, with the number of arguments, picks the form, and the
// point count has to agree with it.
ConsoleMethod(zypTileLayer, setTileCollisionPolyCustom, bool, 5, 69,
              "(tileX / tileY, poly-count, poly-Definition$) - Sets Tile Custom Collision Polygon.")
{
   S32 x, y, next;
   if (!readTileArgs(argc, argv, x, y, next, 2, 66, "setTileCollisionPolyCustom"))
      return false;
   const S32 count = zypReadInt(argv[next]);
   // At least two arguments follow the position, as readTileArgs has made sure, so argv[first]
   // exists.
   const S32 first = next + 1, rest = argc - first;
   const U32 words = countWords(argv[first]);
   Point2F points[64];
   // This bound protects the points array. ok comes first in each condition below, so 2 * count is
   // only computed for counts up to 64 and cannot overflow.
   bool ok = count >= 1 && count <= 64;
   if (ok && words == 1 && rest == 2 * count)
      for (S32 i = 0; i < count; i++)
         points[i] = Point2F(zypReadFloat(argv[first + 2 * i]), zypReadFloat(argv[first + 2 * i + 1]));
   else if (ok && words == 2 && rest == count)
      for (S32 i = 0; ok && i < count; i++)
      {
         // Each pair is checked on its own, as the test above looked only at the first. The loop
         // stops at the first argument that is not a pair, and the call is then refused.
         ok = countWords(argv[first + i]) == 2;
         points[i] = getStringElementVector(argv[first + i]);
      }
   else if (ok && words > 2 && rest == 1 && words == U32(2 * count))
      for (S32 i = 0; i < count; i++)
         points[i] =
            Point2F(getStringElementNumber(argv[first], 2 * i), getStringElementNumber(argv[first], 2 * i + 1));
   else
      ok = false;
   if (!ok)
   {
      Con::warnf("zypTileLayer::setTileCollisionPolyCustom() - Invalid polygon definition!");
      return false;
   }
   // Only the form of the arguments has been checked so far; the range of -1 to 1 is checked by
   // the layer's method.
   return object->setTileCollisionPolyCustom(x, y, U32(count), points);
}

ConsoleMethod(zypTileLayer, setTileCollisionScale, bool, 3, 6,
              "(tileX / tileY, widthScale / [heightScale]) - Sets Tile collision scale.")
{
   S32 x, y;
   F32 sx, sy;
   // readTileArgs does not fit here, because the scale may stand in the same argument as the
   // position. Each form fills all four values, and a missing height takes the width: "2 5 0.5"
   // sets both scales of tile 2, 5 to 0.5.
   const U32 words = countWords(argv[2]);
   if (argc == 3 && (words == 3 || words == 4))
   {
      x = getStringElementWhole(argv[2], 0);
      y = getStringElementWhole(argv[2], 1);
      sx = getStringElementNumber(argv[2], 2);
      sy = words == 4 ? getStringElementNumber(argv[2], 3) : sx;
   }
   else if (argc == 4 && words == 2 && (countWords(argv[3]) == 1 || countWords(argv[3]) == 2))
   {
      x = getStringElementWhole(argv[2], 0);
      y = getStringElementWhole(argv[2], 1);
      sx = getStringElementNumber(argv[3], 0);
      sy = countWords(argv[3]) == 2 ? getStringElementNumber(argv[3], 1) : sx;
   }
   else if (argc >= 5 && words == 1)
   {
      x = zypReadInt(argv[2]);
      y = zypReadInt(argv[3]);
      sx = zypReadFloat(argv[4]);
      sy = argc == 6 ? zypReadFloat(argv[5]) : sx;
   }
   else
   {
      Con::warnf("zypTileLayer::setTileCollisionScale() - Invalid number of parameters!");
      return false;
   }
   return object->setTileCollisionScale(x, y, sx, sy);
}

ConsoleMethod(zypTileLayer, setTileFlip, bool, 5, 6, "(tileX / tileY, flipHorz, flipVert) - Sets Tile Flipping.")
{
   S32 x, y, next;
   if (!readTileArgs(argc, argv, x, y, next, 2, 2, "setTileFlip"))
      return false;
   // Both flags are required; neither keeps its old value when left out.
   return object->setTileFlip(x, y, zypReadBool(argv[next]), zypReadBool(argv[next + 1]));
}

// ---- Tile queries ----

ConsoleMethod(zypTileLayer, getTileType, const char*, 3, 4, "( x / y ) - Gets a tile type.")
{
   S32 x, y, next;
   if (!readTileArgs(argc, argv, x, y, next, 0, 0, "getTileType"))
      return "";
   // An empty cell or a position outside the grid gives an empty text, the same as wrong
   // arguments, but without a warning.
   return returnText(object->getTileType(x, y));
}

ConsoleMethod(zypTileLayer, getTileFlip, const char*, 3, 4, "( x / y ) - Gets a tile flip options.")
{
   S32 x, y, next;
   bool flipX, flipY;
   // The order matters: x and y are read first, and the flags are set only when getTileFlipValues
   // answers true. An empty answer means there is no tile, while "0 0" means a tile that is not
   // flipped.
   if (!readTileArgs(argc, argv, x, y, next, 0, 0, "getTileFlip") || !object->getTileFlipValues(x, y, flipX, flipY))
      return "";
   return returnText(flipX ? (flipY ? "1 1" : "1 0") : (flipY ? "0 1" : "0 0"));
}

ConsoleMethod(zypTileLayer, getTileScript, const char*, 3, 4, "( x / y ) - Gets a tile script.")
{
   S32 x, y, next;
   if (!readTileArgs(argc, argv, x, y, next, 0, 0, "getTileScript"))
      return "";
   // The text is in the string table, so it can be returned without a copy. Null stands for no
   // tile or no script and becomes an empty text for the script.
   StringTableEntry script = object->getTileScriptValue(x, y);
   return script ? script : "";
}

ConsoleMethod(zypTileLayer, getTileScriptActioned, bool, 3, 4, "( x / y ) - Gets a tile script actioned-flag.")
{
   S32 x, y, next;
   if (!readTileArgs(argc, argv, x, y, next, 0, 0, "getTileScriptActioned"))
      return false;
   // False covers several cases: wrong arguments, no tile, a tile without script, and a script
   // that has not been actioned yet.
   return object->getTileScriptActioned(x, y);
}

ConsoleMethod(zypTileLayer, getTileCustomData, const char*, 3, 4, "( x / y ) - Gets a tile custom-data.")
{
   S32 x, y, next;
   if (!readTileArgs(argc, argv, x, y, next, 0, 0, "getTileCustomData"))
      return "";
   // Returned without a copy, like the tile script, as the text stays in the string table.
   StringTableEntry data = object->getTileCustomDataValue(x, y);
   return data ? data : "";
}

ConsoleMethod(zypTileLayer, getTileCollision, const char*, 3, 4, "( x / y ) - Gets a tile collision options.")
{
   S32 x, y, next;
   if (!readTileArgs(argc, argv, x, y, next, 0, 0, "getTileCollision"))
      return "";
   // The text has the active flag first, then both scales, the number of points and the points as
   // x y pairs, so a script finds the first point at word 4, counting from 0.
   return returnText(object->getTileCollision(x, y));
}
