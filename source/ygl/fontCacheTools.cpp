// Font cache tools for scripts: filling caches ahead of time, reporting and
// writing them, copying a font under a new face name, and glyph strips (all
// glyphs of a font in one PNG row) exported for editing and imported again.
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/numberText.h"
#include "platform/fileStream.h"
#include "core/resManager.h"
#include "platform/platformFile.h"
#include "ygl/gBitmap.h"
#include "ygl/gFont.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Implements the script commands that fill, report, write, copy, export and import cached fonts.
// Commands naming a face go through loadFont; those for the whole cache take a CachedFonts list,
// load each path in turn and carry on past fonts that fail. Filling works by asking a font about
// characters and ignoring the answers. exportStrip and importStrip are a pair: both work out glyph
// positions from the font's glyph list, the padding and the kerning, so a change to the order or
// spacing in one must be made in the other.
const char* const DashLine = "--------------------------------------------------------------------------";

// The cache directory is read from the script variable on each call, so a script can change it
// between commands.
Resource<GFont> loadFont(const char* face, U32 size)
{
   return GFont::create(Con::getVariable("$GUI::fontCacheDirectory"), face, size);
}

/// The paths of every ".uft" resource the manager knows.
struct CachedFonts
{
   // Filled once by the constructor, so the loops below work through a fixed list while they load
   // fonts. Without a resource manager it stays empty and the commands report 0 fonts.
   FindMatch match;
   CachedFonts() : match("*.uft", FindMatch::MaxMatches)
   {
      if (ResourceManager)
         ResourceManager->findMatches(&match);
   }
   U32 count() const { return match.numMatches(); }
   const char* path(U32 i) const { return match.matchList[i]; }
};

Resource<GFont> loadCachedFont(const char* path)
{
   return Resource<GFont>(ResourceManager ? ResourceManager->load(path) : nullptr);
}

/// Codes from start up to, not including, end, limited to the character table.
void populateRange(GFont* font, S32 start, S32 end, const char* caller)
{
   // Both ends are clamped before the loop, which keeps the narrowing to UTF16 within the table: a
   // range of -5 to 3 visits 0, 1 and 2. A range that is empty after clamping does nothing.
   if (start < 0)
      start = 0;
   if (end > S32(GFont::CharTableSize))
      end = S32(GFont::CharTableSize);
   for (S32 c = start; c < end; c++)
   {
      // The returned glyph is ignored; the call is made so that the font rasterises the character
      // into its cache.
      if (font->isValidChar(UTF16(c)))
         font->getCharInfo(UTF16(c));
      else
         Con::warnf("%s - skipping invalid char 0x%x", caller, c);
   }
}

void populateString(GFont* font, const char* text)
{
   // The width is thrown away. Measuring makes the font look up the characters of the string, and
   // that is what fills the cache.
   font->getStrNWidthPrecise(text, U32(std::strlen(text)));
}

/// Top of a glyph's image relative to the line top.
inline S64 glyphTop(const GFont* font, const CharInfo& glyph)
{
   // Negative when the glyph rises above the line: a baseline of 12 and a yOrigin of 15 give -3.
   // The 64-bit type keeps the sign whatever the type of the baseline.
   return S64(font->getBaseline()) - glyph.yOrigin;
}

inline bool hasPixels(const CharInfo& glyph)
{
   return glyph.bitmapIndex != CharInfo::NoSheet && glyph.width && glyph.height;
}

/// Copies the part of source's rectangle (sx, sy, w, h) that lies inside both
/// bitmaps to (dx, dy) in destination; both have the same format.
void copyClipped(const GBitmap& source, S64 sx, S64 sy, S64 w, S64 h, GBitmap& destination, S64 dx, S64 dy)
{
   // Pixels are copied as raw bytes, so bitmaps with different pixel sizes are refused. Equal
   // pixel sizes do not prove equal formats; that part is left to the caller.
   const U32 bpp = source.getBytesPerPixel();
   if (bpp != destination.getBytesPerPixel() || w <= 0 || h <= 0)
      return;
   // x0 and x1 are offsets into the row, shared by source and destination, so trimming for one
   // side keeps the two aligned. With sx = -2, w = 10, dx = 0 and a destination 6 wide, x0 becomes
   // 2 and x1 becomes 6: source columns 0 to 3 go to destination columns 2 to 5.
   S64 x0 = 0, x1 = w;
   if (sx + x0 < 0)
      x0 = -sx;
   if (dx + x0 < 0)
      x0 = -dx;
   if (sx + x1 > S64(source.getWidth()))
      x1 = S64(source.getWidth()) - sx;
   if (dx + x1 > S64(destination.getWidth()))
      x1 = S64(destination.getWidth()) - dx;
   if (x1 <= x0)
      return;
   for (S64 row = 0; row < h; row++)
   {
      // Rows are clipped one at a time, so a row outside either bitmap is skipped and the others
      // keep their place.
      const S64 y = sy + row, ty = dy + row;
      if (y < 0 || ty < 0 || y >= S64(source.getHeight()) || ty >= S64(destination.getHeight()))
         continue;
      std::memcpy(destination.getAddress(S32(dx + x0), S32(ty)), source.getAddress(S32(sx + x0), S32(y)),
                  size_t(x1 - x0) * bpp);
   }
}

}  // namespace

// ---- Report and strips ----------------------------------------------------------------------

void GFont::dumpInfo(GFont* font)
{
   Con::printf("   '%s' %dpt", font->getFontFaceName(), font->getSize());
   Con::printf("      - %d texture sheets, %d mapped characters.", font->getSheetCount(), font->getMappedCount());
   U32 first = 0, last = 0;
   if (font->getMappedRange(first, last))
      Con::printf("      - Codepoints range from 0x%x to 0x%x.", first, last);
   else
      Con::printf("      - No mapped codepoints.");
   Con::printf("      - Platform font is %s.", font->getPlatformFont() ? "present" : "not present");
}

namespace {

/// The strip's rows: the highest glyph top (at most 0) and lowest bottom (at least 0).
void stripRows(const GFont* font, S64& highestTop, S64& lowestBottom)
{
   // Starting from 0 keeps the line top inside the range even if every glyph lies below it. Export
   // and import both call this, and a strip lines up again only if the font gives them the same
   // two values.
   highestTop = 0;
   lowestBottom = 0;
   for (U32 i = 0; i < font->getGlyphCount(); i++)
   {
      const CharInfo& glyph = font->getGlyph(i);
      const S64 top = glyphTop(font, glyph);
      const S64 bottom = top + S64(glyph.height);
      if (top < highestTop)
         highestTop = top;
      if (bottom > lowestBottom)
         lowestBottom = bottom;
   }
}

}  // namespace

void GFont::exportStrip(GFont* font, const char* fileName, U32 padding, U32 kerning)
{
   if (!font || !fileName)
      return;
   // The sums are done in signed 64 bits, so large padding or many glyphs reach the size check
   // below as large numbers instead of wrapping into a plausible size.
   const S64 p = padding, k = kerning;
   // Glyphs without pixels are counted here but take no room in the loop that places the images,
   // so the width is an upper bound and the strip may end in empty columns.
   S64 width = 0;
   for (U32 i = 0; i < font->getGlyphCount(); i++)
      width += S64(font->getGlyph(i).width) + 2 * p + k;
   S64 highestTop = 0, lowestBottom = 0;
   stripRows(font, highestTop, lowestBottom);
   // With a highest top of -3, a lowest bottom of 15 and a padding of 1, the height is 15 + 2 + 3
   // = 20.
   const S64 height = lowestBottom + 2 * p - highestTop;

   // The first sheet decides the format of the strip. Glyphs on a sheet of another format are left
   // blank below.
   GBitmap* firstSheet = font->getSheetCount() ? font->getTextureHandle(0).getBitmap() : nullptr;
   const GBitmap::BitmapFormat format = firstSheet ? firstSheet->getFormat() : GBitmap::Alpha;
   if (width <= 0 || height <= 0 || width > GBitmap::MaxFileSide || height >= GBitmap::MaxWriteHeight)
   {
      Con::errorf("GFont::exportStrip - a strip of %lld x %lld pixels cannot be written.", (long long)width,
                  (long long)height);
      return;
   }

   GBitmap strip(U32(width), U32(height), false, format);
   // Cleared first, because the copies leave the gaps between glyphs untouched.
   std::memset(strip.getBits(), 0, strip.getByteSize());
   // Rows are shifted down by any rise above the line top, so every glyph
   // lands inside the strip.
   S64 x = p + k;
   // With padding 1 and kerning 2, glyphs 5 and 7 wide are placed at x = 3 and x = 3 + 5 + 2 + 2 =
   // 12. importStrip cuts the same strip at 0 to 9 and 9 to 20, so each image sits padding plus
   // kerning into its cut.
   for (U32 i = 0; i < font->getGlyphCount(); i++)
   {
      const CharInfo& glyph = font->getGlyph(i);
      if (!hasPixels(glyph) || glyph.bitmapIndex >= font->getSheetCount())
         continue;
      const GBitmap* sheet = font->getTextureHandle(glyph.bitmapIndex).getBitmap();
      if (sheet && sheet->getFormat() == format)
         copyClipped(*sheet, glyph.xOffset, glyph.yOffset, glyph.width, glyph.height, strip, x,
                     glyphTop(font, glyph) + p - highestTop);
      // Advances even when the copy was skipped for its format, so the following glyphs stay where
      // importStrip looks for them.
      x += S64(glyph.width) + 2 * p + k;
   }

   FileStream stream;
   if (!ResourceManager::openForWrite(fileName, stream))
   {
      Con::errorf("GFont::exportStrip - failed to open '%s' for writing.", fileName);
      return;
   }
   if (!stream.finish(GBitmap::writePNG(strip, stream, 6, 0, 0xF8)))
      Con::errorf("GFont::exportStrip - failed to write '%s'.", fileName);
}

// Replaces the glyph images with cuts from a strip, packs them into new sheets and changes the
// glyph records to match. The font must still have the glyph sizes it had at export, because these
// locate the cuts. The steps depend on each other: measure, cut, sort, lay out, then create the
// sheets and copy.
void GFont::importStrip(const char* fileName, GFont* font, U32 padding, U32 kerning)
{
   if (!font || !fileName)
      return;
   // The strip is loaded before anything changes, so a missing one leaves the
   // font as it was.
   Resource<GBitmap> strip = loadBitmapWithParentRetry(fileName);
   if (!strip)
   {
      Con::errorf("GFont::importStrip - could not load file '%s'!", fileName);
      return;
   }
   const S64 p = padding, k = kerning;
   S64 highestTop = 0, lowestBottom = 0;
   // Must run before the loop below, which overwrites the glyph heights this measures.
   stripRows(font, highestTop, lowestBottom);
   const GBitmap::BitmapFormat format = strip->getFormat();
   const U32 bpp = strip->getBytesPerPixel();

   // Cut each glyph with its padding out of the strip.
   struct Cut
   {
      U32 glyph;
      GBitmap* bitmap;
   };
   Vector<Cut> cuts;
   S64 x = 0;
   for (U32 i = 0; i < font->getGlyphCount(); i++)
   {
      CharInfo& glyph = font->mCharInfoList[i];
      if (!hasPixels(glyph))
         continue;
      // A cut larger than a sheet keeps the part that fits one.
      const S64 cutWidth = S64(glyph.width) + 2 * p + k;
      const S64 cutHeight = S64(glyph.height) + 2 * p;
      const U32 w = U32(std::min(cutWidth, S64(SheetSize)));
      const U32 h = U32(std::min(cutHeight, S64(SheetSize)));
      GBitmap* cut = new GBitmap(w, h, false, format);
      // A cut may reach past the strip's edge, where copyClipped writes nothing; clearing makes
      // that part blank.
      std::memset(cut->getBits(), 0, U64(w) * h * bpp);
      // The cut starts at the top of the padding: export placed the image at top + padding -
      // highestTop, so it lies padding rows down inside the cut.
      copyClipped(*strip, x, glyphTop(font, glyph) - highestTop, w, h, *cut, 0, 0);
      // Advances by the full width even when w was limited to a sheet, so one oversized glyph does
      // not shift the cuts after it.
      x += cutWidth;
      // From here on the glyph's size includes padding and kerning. The sort, the layout and the
      // copy below all read these new values.
      glyph.width = w;
      glyph.height = h;
      // The sum is made in 64 bits and capped, so a large kerning cannot overflow the signed
      // advance.
      glyph.xIncrement = S32(std::min(S64(glyph.xIncrement) + k, S64(S32_MAX)));
      memoryFree(glyph.bitmapData);   // the sheets hold the image from here on
      glyph.bitmapData = nullptr;
      cuts.push_back({i, cut});
   }

   // Tallest first, then shelf by shelf into 256 x 256 sheets.
   std::stable_sort(cuts.begin(), cuts.end(), [font](const Cut& a, const Cut& b) {
      // The sort is stable, so cuts of equal height stay in glyph order and the same input gives
      // the same layout.
      return font->mCharInfoList[a.glyph].height > font->mCharInfoList[b.glyph].height;
   });
   // Without cuts there are no sheets, and the current sheet ends up as -1 at the end of the
   // method.
   U32 sheetCount = cuts.size() ? 1 : 0;
   U32 shelfX = 0, shelfY = 0, shelfHeight = 0;
   for (U32 i = 0; i < cuts.size(); i++)
   {
      CharInfo& glyph = font->mCharInfoList[cuts[i].glyph];
      // Take cuts 150 wide and 100, 90 and 80 high. The first goes to (0, 0); the second would
      // reach 300, so it opens a shelf at y = 100. The third opens one at 190, but 190 + 80 passes
      // 256, so it starts a new sheet at (0, 0).
      if (shelfX + glyph.width > SheetSize)
      {
         shelfX = 0;
         shelfY += shelfHeight;
         shelfHeight = 0;
      }
      // Tested after the shelf change, since moving down a shelf may be what makes the glyph too
      // low. Cuts were limited to SheetSize, so an empty sheet has room for any of them.
      if (shelfY + glyph.height > SheetSize)
      {
         sheetCount++;
         shelfX = 0;
         shelfY = 0;
         shelfHeight = 0;
      }
      glyph.bitmapIndex = U16(sheetCount - 1);
      glyph.xOffset = shelfX;
      glyph.yOffset = shelfY;
      shelfX += glyph.width;
      if (glyph.height > shelfHeight)
         shelfHeight = glyph.height;
   }

   // The new sheets replace the old ones.
   font->mTextureSheets.clear();
   // The layout is finished first, so the number of sheets is known and the bitmaps can be made
   // before anything is copied.
   Vector<GBitmap*> bitmaps;
   for (U32 s = 0; s < sheetCount; s++)
   {
      GBitmap* bitmap = new GBitmap(SheetSize, SheetSize, false, format);
      std::memset(bitmap->getBits(), 0, bitmap->getByteSize());
      bitmaps.push_back(bitmap);
   }
   for (U32 i = 0; i < cuts.size(); i++)
   {
      const CharInfo& glyph = font->mCharInfoList[cuts[i].glyph];
      // The sheets were made in the strip's format, as the cuts were, so the raw copy applies to
      // both.
      copyClipped(*cuts[i].bitmap, 0, 0, glyph.width, glyph.height, *bitmaps[glyph.bitmapIndex], glyph.xOffset,
                  glyph.yOffset);
      delete cuts[i].bitmap;
   }
   for (U32 s = 0; s < sheetCount; s++)
   {
      // Sheets are added in the order of their numbers, because bitmapIndex is used as a position
      // in this array.
      font->mTextureSheets.push_back(font->registerSheet("newfont", bitmaps[s], false));
      font->mTextureSheets.last().refresh();
   }

   // Glyphs rasterised later go after the imported ones, never over them.
   font->mCurSheet = S32(sheetCount) - 1;
   // Later glyphs continue on the last shelf, just right of the last imported cut.
   font->mCurX = shelfX;
   font->mCurY = shelfY;
   // The row is at least as high as the font, even when the last imported shelf is lower than
   // that.
   font->mRowHeight = shelfHeight > font->mHeight ? shelfHeight : font->mHeight;
}

// ---- Script functions -----------------------------------------------------------------------

ConsoleFunction(populateFontCacheString, void, 4, 4,
                "(faceName, size, string) Rasterises the characters of string into the cache of the font.")
{
   // argv[0] is the command name, so the count of 4 given to the macro stands for the name and
   // three values.
   const U32 size = U32(scriptWholeNumber(argv[2]));
   Resource<GFont> font = loadFont(argv[1], size);
   if (!font)
   {
      Con::errorf("populateFontCacheString - could not load font '%s %d'!", argv[1], size);
      return;
   }
   if (!font->getPlatformFont())
   {
      Con::errorf("populateFontCacheString - font '%s %d' has no platform font! Cannot generate more characters.",
                  argv[1], size);
      return;
   }
   populateString(font, argv[3]);
}

ConsoleFunction(populateFontCacheRange, void, 5, 5,
                "(faceName, size, rangeStart, rangeEnd) Rasterises the UTF-16 codes from rangeStart up to, "
                "not including, rangeEnd into the cache of the font.")
{
   const U32 size = U32(scriptWholeNumber(argv[2]));
   const S32 start = scriptWholeNumber(argv[3]);
   const S32 end = scriptWholeNumber(argv[4]);
   Resource<GFont> font = loadFont(argv[1], size);
   if (!font)
   {
      Con::errorf("populateFontCacheRange - could not load font '%s %d'!", argv[1], size);
      return;
   }
   // Equal ends pass this test and rasterise nothing, because the end is excluded.
   if (start > end)
   {
      Con::errorf("populateFontCacheRange - range start is after end!");
      return;
   }
   // New glyphs can be made only with a platform font; a font that has just its cached sheets is
   // refused here.
   if (!font->getPlatformFont())
   {
      Con::errorf("populateFontCacheRange - font '%s %d' has no platform font! Cannot generate more characters.",
                  argv[1], size);
      return;
   }
   populateRange(font, start, end, "populateFontCacheRange");
}

ConsoleFunction(dumpFontCacheStatus, void, 1, 1,
                "() Prints the sheets, mapped characters and platform font of every cached font.")
{
   CachedFonts fonts;
   Con::printf("%s", DashLine);
   Con::printf("   Font Cache Usage Report (%d fonts found)", fonts.count());
   for (U32 i = 0; i < fonts.count(); i++)
   {
      Resource<GFont> font = loadCachedFont(fonts.path(i));
      if (!font)
      {
         Con::printf(" o Couldn't load font : %s", fonts.path(i));
         continue;
      }
      GFont::dumpInfo(font);
   }
}

ConsoleFunction(writeFontCache, void, 1, 1,
                "() Writes every cached font to its cache file.")
{
   CachedFonts fonts;
   Con::printf("%s", DashLine);
   Con::printf("   Writing font cache to disk (%d fonts found)", fonts.count());
   for (U32 i = 0; i < fonts.count(); i++)
   {
      Resource<GFont> font = loadCachedFont(fonts.path(i));
      if (!font)
      {
         Con::printf(" o Couldn't find font : %s", fonts.path(i));
         continue;
      }
      FileStream stream;
      if (ResourceManager::openForWrite(fonts.path(i), stream))
      {
         Con::printf("      o Writing '%s' to disk...", fonts.path(i));
         // finish takes the writer's result, and its own answer decides whether the error is
         // printed.
         if (!stream.finish(GFont::write(*font, stream)))
            Con::errorf("      o Could not write '%s'!", fonts.path(i));
      }
      else
         Con::errorf("      o Could not open '%s' for write!", fonts.path(i));
   }
}

ConsoleFunction(populateAllFontCacheString, void, 2, 2,
                "(string) Rasterises the characters of string into every cached font.")
{
   CachedFonts fonts;
   Con::printf("Populating font cache with string '%s' (%d fonts found)", argv[1], fonts.count());
   for (U32 i = 0; i < fonts.count(); i++)
   {
      Resource<GFont> font = loadCachedFont(fonts.path(i));
      if (!font)
      {
         Con::printf(" o Couldn't load font : %s", fonts.path(i));
         continue;
      }
      if (!font->getPlatformFont())
      {
         Con::errorf("populateAllFontCacheString - font '%s' has no platform font! Cannot generate more characters.",
                     fonts.path(i));
         continue;
      }
      populateString(font, argv[1]);
   }
}

ConsoleFunction(populateAllFontCacheRange, void, 3, 3,
                "(rangeStart, rangeEnd) Rasterises the UTF-16 codes from rangeStart up to, not including, "
                "rangeEnd into every cached font.")
{
   const S32 start = scriptWholeNumber(argv[1]);
   const S32 end = scriptWholeNumber(argv[2]);
   // The range is the same for every font, so it is checked once, before the search for fonts.
   if (start > end)
   {
      Con::errorf("populateAllFontCacheRange - range start is after end!");
      return;
   }
   CachedFonts fonts;
   Con::printf("Populating font cache with range 0x%x to 0x%x (%d fonts found)", start, end, fonts.count());
   for (U32 i = 0; i < fonts.count(); i++)
   {
      Resource<GFont> font = loadCachedFont(fonts.path(i));
      if (!font)
      {
         Con::printf(" o Couldn't load font : %s", fonts.path(i));
         continue;
      }
      // A font without a platform font is reported and passed over, and the loop goes on with the
      // next one.
      if (font->getPlatformFont())
      {
         Con::printf("   o Populating font '%s'", fonts.path(i));
         populateRange(font, start, end, "populateAllFontCacheRange");
      }
      else
         Con::errorf("populateAllFontCacheRange - font '%s' has no platform font! Cannot generate more characters.",
                     fonts.path(i));
   }
}

ConsoleFunction(exportCachedFont, void, 6, 6,
                "(fontName, size, fileName, padding, kerning) Writes all glyphs of the font as one PNG "
                "strip.")
{
   const U32 size = U32(scriptWholeNumber(argv[2]));
   Resource<GFont> font = loadFont(argv[1], size);
   if (!font)
   {
      Con::errorf("populateFontCacheString - could not load font '%s %d'!", argv[1], size);
      return;
   }
   GFont::exportStrip(font, argv[3], U32(scriptWholeNumber(argv[4], 0)), U32(scriptWholeNumber(argv[5], 0)));
}

ConsoleFunction(importCachedFont, void, 6, 6,
                "(fontName, size, fileName, padding, kerning) Replaces the font's sheets with the glyphs of "
                "a strip written by exportCachedFont with the same padding and kerning.")
{
   const U32 size = U32(scriptWholeNumber(argv[2]));
   Resource<GFont> font = loadFont(argv[1], size);
   if (!font)
   {
      Con::errorf("populateFontCacheString - could not load font '%s %d'!", argv[1], size);
      return;
   }
   // Changes the loaded font; this command writes no cache file itself, which is the work of
   // writeFontCache.
   GFont::importStrip(argv[3], font, U32(scriptWholeNumber(argv[4], 0)), U32(scriptWholeNumber(argv[5], 0)));
}

ConsoleFunction(duplicateCachedFont, void, 4, 4,
                "(oldFontName, oldFontSize, newFontName) Writes the cached font under the cache file name "
                "of another face.")
{
   const U32 size = U32(scriptWholeNumber(argv[2]));
   char newPath[1024];
   // The new path uses the old font's size, so a copy can change the face name but not the size.
   GFont::getCachePath(newPath, sizeof(newPath), Con::getVariable("$GUI::fontCacheDirectory"), argv[3], size);
   Resource<GFont> font = loadFont(argv[1], size);
   if (!font)
   {
      Con::printf(" o Couldn't find font : %s", newPath);
      return;
   }
   FileStream stream;
   if (ResourceManager::openForWrite(newPath, stream))
   {
      Con::printf("      o Writing duplicate font '%s' to disk...", newPath);
      if (!stream.finish(GFont::write(*font, stream)))
         Con::errorf("      o Could not write '%s'!", newPath);
   }
   else
      Con::errorf("      o Could not open '%s' for write!", newPath);
}
