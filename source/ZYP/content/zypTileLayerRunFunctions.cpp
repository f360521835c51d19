// Script methods of zypTileLayer: wrap, pan, auto-pan, picking, icons and cursor.
#include "ZYP/content/zypTileMap.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "ZYP/zypStringElements.h"

#include <cstdio>

namespace {

/// "x y" in argv[2] (argc 3) or x, y in argv[2] and argv[3] (argc 4); false otherwise.
bool readPair(S32 argc, const char** argv, const char*& first, const char*& second, char* a, char* b)
{
   // The words are extracted with a and b as storage, so both must hold 64 characters and outlive
   // first and second. "10 20" is accepted, while a text of one or three words falls through to
   // false.
   if (argc == 3 && countWords(argv[2]) == 2)
   {
      first = getStringElement(argv[2], 0, a, 64);
      second = getStringElement(argv[2], 1, b, 64);
      return true;
   }
   if (argc == 4)
   {
      // Here the pointers refer to the arguments themselves and a and b stay unused.
      first = argv[2];
      second = argv[3];
      return true;
   }
   // first and second are not set on this path, so callers must return without reading them.
   return false;
}

/// Both texts as finite numbers (else the scene object's warning with who).
bool readFinitePair(const char* who, const char* first, const char* second, Point2F& value)
{
   // The second text is not read once the first has failed, so value may be only partly filled
   // when this returns false.
   return zypSceneObject::readFinite(who, first, value.x) && zypSceneObject::readFinite(who, second, value.y);
}

}  // namespace

// ---- Wrap ----

ConsoleMethod(zypTileLayer, setWrapX, void, 3, 3, "(wrapX) - Sets Wrap Options.")
{
   // setWrap takes both axes, so the current Y setting is passed back to keep it.
   object->setWrap(zypReadBool(argv[2]), object->getWrapY());
}

ConsoleMethod(zypTileLayer, setWrapY, void, 3, 3, "(wrapY) - Sets Wrap Options.")
{
   object->setWrap(object->getWrapX(), zypReadBool(argv[2]));
}

ConsoleMethod(zypTileLayer, setWrap, void, 4, 4, "(wrapX, wrapY) - Sets Wrap Options.")
{
   object->setWrap(zypReadBool(argv[2]), zypReadBool(argv[3]));
}

ConsoleMethod(zypTileLayer, getWrapX, bool, 2, 2, "() - Gets Wrap X.")
{
   return object->getWrapX();
}

ConsoleMethod(zypTileLayer, getWrapY, bool, 2, 2, "() - Gets Wrap Y.")
{
   return object->getWrapY();
}

// ---- Pan ----

ConsoleMethod(zypTileLayer, setPanPositionX, void, 3, 3, "(panX) - Sets Pan Position X.")
{
   F32 x;
   // A text that is not a finite number leaves the pan as it was; otherwise the present Y goes
   // back in with the new X.
   if (zypSceneObject::readFinite("zypTileLayer::setPanPositionX()", argv[2], x))
      object->setPanPosition(Point2F(x, object->getPanPosition().y));
}

ConsoleMethod(zypTileLayer, setPanPositionY, void, 3, 3, "(panY) - Sets Pan Position Y.")
{
   F32 y;
   if (zypSceneObject::readFinite("zypTileLayer::setPanPositionY()", argv[2], y))
      object->setPanPosition(Point2F(object->getPanPosition().x, y));
}

ConsoleMethod(zypTileLayer, getPanPositionX, F32, 2, 2, "() - Gets Pan Position X.")
{
   return object->getPanPosition().x;
}

ConsoleMethod(zypTileLayer, getPanPositionY, F32, 2, 2, "() - Gets Pan Position Y.")
{
   return object->getPanPosition().y;
}

// The range of 3 to 4 arguments admits both call forms, one "x y" text or two separate values;
// readPair tells them apart.
ConsoleMethod(zypTileLayer, setPanPosition, void, 3, 4, "(panX / panY) - Sets Pan Position.")
{
   const char *first, *second;
   char a[64], b[64];
   if (!readPair(argc, argv, first, second, a, b))
   {
      Con::warnf("zypTileLayer::setPanPosition() - Invalid number of parameters!");
      return;
   }
   Point2F pan;
   // Both numbers must be read before the pan is set, so a bad second value does not move the
   // layer along X alone.
   if (readFinitePair("zypTileLayer::setPanPosition()", first, second, pan))
      object->setPanPosition(pan);
}

// ---- Auto-pan ----

ConsoleMethod(zypTileLayer, setAutoPanX, void, 3, 3, "(autoPanX)")
{
   F32 x;
   // Follows the pan setters: the other axis is read back from the object, and a bad number
   // changes nothing.
   if (zypSceneObject::readFinite("zypTileLayer::setAutoPanX()", argv[2], x))
      object->setAutoPan(Point2F(x, object->getAutoPan().y));
}

ConsoleMethod(zypTileLayer, setAutoPanY, void, 3, 3, "(autoPanY)")
{
   F32 y;
   if (zypSceneObject::readFinite("zypTileLayer::setAutoPanY()", argv[2], y))
      object->setAutoPan(Point2F(object->getAutoPan().x, y));
}

ConsoleMethod(zypTileLayer, getAutoPanX, F32, 2, 2, "(autoPanX)")
{
   return object->getAutoPan().x;
}

ConsoleMethod(zypTileLayer, getAutoPanY, F32, 2, 2, "(autoPanY)")
{
   return object->getAutoPan().y;
}

ConsoleMethod(zypTileLayer, setAutoPan, void, 3, 4, "(autoPanX / autoPanY) - Sets Auto-Pan.")
{
   const char *first, *second;
   char a[64], b[64];
   if (!readPair(argc, argv, first, second, a, b))
   {
      Con::warnf("zypTileLayer::setAutoPan() - Invalid number of parameters!");
      return;
   }
   Point2F speed;
   if (readFinitePair("zypTileLayer::setAutoPan()", first, second, speed))
      object->setAutoPan(speed);
}

ConsoleMethod(zypTileLayer, setAutoPanPolar, void, 4, 4, "(angle, panSpeed) - Sets Auto-Pan Polarwise.")
{
   // The point is only a carrier for two checked numbers: x holds the angle and y the speed.
   Point2F polar;
   if (readFinitePair("zypTileLayer::setAutoPanPolar()", argv[2], argv[3], polar))
      object->setAutoPanPolar(polar.x, polar.y);
}

// ---- Picking ----

ConsoleMethod(zypTileLayer, pickTile, const char*, 3, 4, "( x / y ) - Picks Tile from world position.")
{
   const char *first, *second;
   char a[64], b[64];
   if (!readPair(argc, argv, first, second, a, b))
   {
      Con::warnf("zypTileLayer::pickTile() - Invalid number of parameters!");
      return "";
   }
   S32 column, row;
   // A miss gives the same empty text as a wrong argument count, but without a warning. Scripts
   // should test for "" before taking words from the result.
   if (!object->pickTile(Point2F(zypReadFloat(first), zypReadFloat(second)), column, row))
      return "";
   // The text must outlive this call, so it goes into the console's return buffer, not a local
   // array. Two S32 values need at most 11 characters each, which with the space and the
   // terminator makes 24 of the 32.
   char* buffer = Con::getReturnBuffer(32);
   std::snprintf(buffer, 32, "%d %d", column, row);
   return buffer;
}

// ---- Icons, grid and cursor ----

ConsoleMethod(zypTileLayer, setGridActive, void, 3, 3, "(status) - Set grid-lines status.")
{
   object->setGridActive(zypReadBool(argv[2]));
}

ConsoleMethod(zypTileLayer, setCustomIconActive, void, 3, 3, "(status) - Set custom-data-icon status.")
{
   // The drawing puts this icon in the top-right quarter of tiles whose custom data is not empty,
   // and only if a valid icon map is set.
   object->setCustomIconActive(zypReadBool(argv[2]));
}

ConsoleMethod(zypTileLayer, setScriptIconActive, void, 3, 3, "(status) - Set script-icon status.")
{
   // The script icon takes the top-left quarter, so both icons fit on one tile.
   object->setScriptIconActive(zypReadBool(argv[2]));
}

ConsoleMethod(zypTileLayer, setCursorIconActive, void, 3, 4, "(status, blinkTime) - Set cursor-icon status.")
{
   // Used when the script leaves out the blink time.
   F32 blink = 0.25f;
   // Returns before the status is applied, so a bad blink time leaves the cursor icon's setting
   // alone as well.
   if (argc == 4 && !zypSceneObject::readFinite("zypTileLayer::setCursorIconActive()", argv[3], blink))
      return;
   object->setCursorIconActive(zypReadBool(argv[2]), blink);
}

ConsoleMethod(zypTileLayer, setCursorPosition, void, 3, 4, "(x / y) - Set cursor positiom.")
{
   const char *first, *second;
   char a[64], b[64];
   if (!readPair(argc, argv, first, second, a, b))
   {
      Con::warnf("zypTileLayer::setCursorPosition() - Invalid number of parameters!");
      return;
   }
   // The cursor is matched against whole tile indices in the drawing, so the pair is read as
   // integers, unlike the world position in pickTile.
   object->setCursorPosition(zypReadInt(first), zypReadInt(second));
}

ConsoleMethod(zypTileLayer, setTileIcons, void, 3, 3, "(tileIconImageMap) - Set tile-icons imagemap.")
{
   // From the icon map the drawing takes frame 0 for custom data, 1 for scripts and 3 for the
   // cursor. The cursor falls back to the last frame of a shorter map, such as frame 1 of two.
   object->setTileIcons(argv[2]);
}
