// Script methods of zypImageMapDatablock and the image-map script functions.
#include "ZYP/content/zypImageMapDatablock.h"

#include "ZYP/zypStringElements.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "platform/platformString.h"

namespace {

/// The label of a value in an enum table.
const char* labelOf(const EnumTable& table, S32 value)
{
   // A linear search; the first entry with the value wins. The text below is returned for any
   // value the table does not hold, whichever table was passed.
   for (S32 i = 0; i < table.count; i++)
      if (table.table[i].value == value)
         return table.table[i].label;
   return "Undefined ImageMap Error; please report this problem!";
}

/// "%d %d" in a return buffer.
const char* pairText(S32 a, S32 b)
{
   // 32 characters are enough: two S32 values take at most 11 each, plus the space and the
   // terminator, 24 in all.
   char* buffer = Con::getReturnBuffer(32);
   strFormat(buffer, 32, "%d %d", a, b);
   return buffer;
}

/// A frame argument below the frame count; warns with the allowed range otherwise.
bool checkFrame(const zypImageMapDatablock* map, const char* text, U32& frame)
{
   // Writes frame only on success, so a caller must return when this gives false. The sign is
   // tested before the cast, since a negative value would turn into a huge U32. A map without
   // frames refuses every index.
   const S32 value = zypReadInt(text);
   if (value >= 0 && U32(value) < map->getFrameCount())
   {
      frame = U32(value);
      return true;
   }
   Con::warnf("zypImageMapDatablock::getImageMapFrameSize() - Invalid Frame; Allowed range is 0 to %d",
              S32(map->getFrameCount()) - 1);
   return false;
}

/// A page argument below the page count; warns with the method's text otherwise.
bool checkPage(const zypImageMapDatablock* map, const char* text, const char* method, U32& page)
{
   // Same contract as checkFrame(): page stays unset on failure.
   const S32 value = zypReadInt(text);
   if (value >= 0 && U32(value) < map->getTexturePageCount())
   {
      page = U32(value);
      return true;
   }
   Con::warnf("zypImageMapDatablock::%s() - Invalid Texture Page; Allowed range is 0 to %d", method,
              S32(map->getTexturePageCount()) - 1);
   return false;
}

}  // namespace

ConsoleMethod(zypImageMapDatablock, compile, bool, 2, 2, "Compile Image-Map.")
{
   return object->compileImageMap();
}

// The argument limits include the method name and the object, so 3 means one script argument,
// found in argv[2].
ConsoleMethod(zypImageMapDatablock, setFilterMode, void, 3, 3, "Set Filter Mode.")
{
   const EnumTable& table = zypImageMapDatablock::getFilterModeTable();
   for (S32 i = 0; i < table.count; i++)
      if (!strCompareNoCase(argv[2], table.table[i].label))
      {
         object->applyFilterMode(zypImageMapDatablock::FilterMode(table.table[i].value));
         return;
      }
   Con::warnf("zypImageMapDatablock::setFilterMode() - Invalid Filter Mode Specified! (%s)", argv[2]);
}

// Reads the same table as setFilterMode(), so a label returned from it can be passed back there.
ConsoleMethod(zypImageMapDatablock, getFilterMode, const char*, 2, 2, "Get Filter Mode.")
{
   return labelOf(zypImageMapDatablock::getFilterModeTable(), object->getFilterMode());
}

ConsoleMethod(zypImageMapDatablock, getImageMapMode, const char*, 2, 2, "Get ImageMap Mode.")
{
   return labelOf(zypImageMapDatablock::getImageModeTable(), object->getImageMode());
}

ConsoleMethod(zypImageMapDatablock, getSrcBitmapName, const char*, 2, 2, "Get Source Bitmap Name.")
{
   return object->getImageName();
}

// These sizes are set by acquireFrames(), which a LINK map does not go through.
ConsoleMethod(zypImageMapDatablock, getSrcBitmapSize, const char*, 2, 2, "Get Source Bitmap Size.")
{
   return pairText(object->getSrcWidth(), object->getSrcHeight());
}

ConsoleMethod(zypImageMapDatablock, getFrameCount, S32, 2, 2, "Get ImageMap Frame Count.")
{
   return S32(object->getFrameCount());
}

// Gives the size on the page without the filter border, in texels. A bad index returns an empty
// string, which cannot be confused with a size.
ConsoleMethod(zypImageMapDatablock, getFrameSize, const char*, 3, 3, "(int frame) - Get ImageMap Frame Size.")
{
   U32 frame;
   if (!checkFrame(object, argv[2], frame))
      return "";
   const zypImageMapDatablock::cFrameRecord& record = object->getFrame(frame);
   return pairText(record.pageWidth, record.pageHeight);
}

// A bad index returns 0, which is also a real page number, so only the console warning tells the
// two apart. For a LINK map the page counts through all linked maps.
ConsoleMethod(zypImageMapDatablock, getFrameTexturePage, S32, 3, 3, "(int frame) - Get ImageMap Frame Texture Page.")
{
   U32 frame;
   if (!checkFrame(object, argv[2], frame))
      return 0;
   return S32(object->getFrame(frame).texturePage);
}

ConsoleMethod(zypImageMapDatablock, getTexturePageCount, S32, 2, 2, "Get ImageMap Texture-Page Count.")
{
   return S32(object->getTexturePageCount());
}

ConsoleMethod(zypImageMapDatablock, getTexturePageSize, const char*, 3, 3,
              "(int texturePage) - Get ImageMap Texture-Page Size.")
{
   U32 page;
   if (!checkPage(object, argv[2], "getImageMapTextureSize", page))
      return "";
   const zypImageMapDatablock::cPageRecord& record = object->getTexturePage(page);
   return pairText(S32(record.width), S32(record.height));
}

// Here 0 does mark a bad index: packImageMap() refuses a page on which nothing was placed, so a
// packed page holds at least one frame.
ConsoleMethod(zypImageMapDatablock, getTexturePageFrameCount, S32, 3, 3,
              "(int texturePage) - Get ImageMap Texture-Page Frame Count.")
{
   U32 page;
   if (!checkPage(object, argv[2], "getTexturePageFrameCount", page))
      return 0;
   return S32(object->getTexturePage(page).frameCount);
}

ConsoleFunction(recompileAllImageMaps, void, 1, 1, "Recompiles all image map datablocks")
{
   zypImageMapDatablock::recompileAll();
}

// The same limit validateFrames() uses when no fixed size is set; the fixed size preference does
// not change this result.
ConsoleFunction(getZYPMaxTextureSize, S32, 1, 1, "Returns the maximum texture size supported by the current hardware.")
{
   return zypImageMapDatablock::getHardwareMaxTextureSize();
}
