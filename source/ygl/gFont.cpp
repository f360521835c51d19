// Glyph cache fonts: on-demand rasterising into sheets, measuring, and the
// ".uft" cache file. Everything read from a cache file is checked against the
// file and the sheets before the font takes it.
#include "ygl/gFont.h"

#include "console/console.h"
#include "platform/fileStream.h"
#include "core/frameAllocator.h"
#include "platform/stream.h"
#include "core/unicode.h"
#include "platform/glEntryPoints.h"
#include "platform/profiler.h"
#include "ygl/gBitmap.h"
#include "host/hostSync.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <zlib.h>

namespace {

/// Sheet texture names take the next value of this counter.
U32 gSheetCounter = 0;

/// Bytes of one glyph record in a cache file.
constexpr U32 GlyphRecordSize = 2 + 7 * 4;
/// The smallest PNG image: signature, header, one data chunk and the end chunk.
constexpr U32 MinPngSize = 8 + 25 + 12 + 12;
// Lies above every character code, so any mapped character replaces it in getMappedRange(). A font
// without mapped characters is saved with this as first and 0 as last, which read() recognises as
// an empty range.
constexpr U32 NoMappedFirst = 0x7FFFFFFF;

/// The glyph answered for characters the font cannot produce.
const CharInfo gEmptyGlyph;

U32 bytesLeft(Stream& stream)
{
   // A position at or past the end gives 0 instead of wrapping to a huge count, which would defeat
   // the size checks in read().
   const U32 size = stream.getStreamSize();
   const U32 position = stream.getPosition();
   return position < size ? size - position : 0;
}

inline U32 swapBytes(U32 v)
{
   // Character table entries are stored byte-swapped in the cache file. The swap is its own
   // inverse, so read() and write() share it: 1 becomes 0x01000000 and back, and -1 is unchanged.
   return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

/// Bitmaps read from a file; deleted unless handed on.
struct PendingBitmaps
{
   Vector<GBitmap*> bitmaps;
   ~PendingBitmaps()
   {
      for (U32 i = bitmaps.size(); i-- > 0;)
         delete bitmaps[i];
   }
};

/// Largest line metric, glyph side, origin or advance a cache file may hold.
constexpr U32 MaxMetric = 1u << 20;

inline bool inMetricRange(S32 v)
{
   return v >= -S32(MaxMetric) && v <= S32(MaxMetric);
}

inline bool isSheetBitmap(const GBitmap* bitmap)
{
   // addBitmap() copies one byte per pixel at offsets up to SheetSize, so it may only draw into a
   // sheet of exactly this size and format. A sheet read from a file has had only its size
   // checked.
   return bitmap && bitmap->getWidth() == GFont::SheetSize && bitmap->getHeight() == GFont::SheetSize &&
          bitmap->getFormat() == GBitmap::Alpha && bitmap->getBits();
}

}  // namespace

GFont::GFont()
{
   // The table maps a character code to an index in mCharInfoList; -1 marks a character with no
   // glyph loaded yet.
   mRemapTable = static_cast<S32*>(memoryAlloc(sizeof(S32) * CharTableSize));
   for (U32 i = 0; i < CharTableSize; i++)
      mRemapTable[i] = -1;
}

GFont::~GFont()
{
   // A font loaded by path alone is kept under the path it was loaded from.
   char sourcePath[1024];
   const char* path = mCacheFileName;
   if (!path && mSourceResource)
      path = mSourceResource->getFullPath(sourcePath, sizeof(sourcePath));
   // Saving comes before any release because write() needs the sheet bitmaps. A font with no new
   // glyphs, one made without a directory or one with no known path is not saved.
   if (mDirty && !mMemoryOnly && path && ResourceManager)
   {
      FileStream stream;
      if (ResourceManager::openForWrite(path, stream))
      {
         if (!stream.finish(write(*this, stream)))
            Con::errorf("GFont - could not write the font cache '%s'", path);
      }
      else
         Con::errorf("GFont - could not open the font cache '%s' for writing", path);
   }
   releaseGlyphBitmaps();
   delete mPlatformFont;
   mPlatformFont = nullptr;
   mTextureSheets.clear();
   memoryFree(mRemapTable);
}

void GFont::releaseGlyphBitmaps()
{
   for (U32 i = 0; i < mCharInfoList.size(); i++)
   {
      // Each glyph owns the image it took over in loadCharInfo(). Clearing the pointer keeps a
      // second call, such as the destructor's after read(), from freeing it twice.
      memoryFree(mCharInfoList[i].bitmapData);
      mCharInfoList[i].bitmapData = nullptr;
   }
}

// ---- Creation ---------------------------------------------------------------------------

void GFont::getCachePath(char* buffer, U32 bufferSize, const char* directory, const char* faceName, U32 size)
{
   // Without a directory the name stands alone, as in "Arial 12 (ansi).uft". It still serves as
   // the resource key, although create() marks such a new font as memory only.
   if (!directory || !*directory)
      std::snprintf(buffer, bufferSize, "%s %u (%s).uft", faceName ? faceName : "", size, "ansi");
   else
      std::snprintf(buffer, bufferSize, "%s/%s %u (%s).uft", directory, faceName ? faceName : "", size, "ansi");
}

Resource<GFont> GFont::create(const char* directory, const char* faceName, U32 size)
{
   if (!ResourceManager || !faceName)
      return Resource<GFont>();
   char path[1024];
   getCachePath(path, sizeof(path), directory, faceName, size);

   // An existing font is preferred, whether it is already held or comes from a cache file through
   // loadResource(). A platform font is created here only when that yields nothing.
   Resource<GFont> font = ResourceManager->load(path);
   if (font)
   {
      font->mCacheFileName = StringTable->insert(path);
      return font;
   }

   PlatformFont* platformFont = createPlatformFont(faceName, size, 0);
   if (!platformFont)
      return Resource<GFont>();

   GFont* newFont = new GFont;
   newFont->mPlatformFont = platformFont;
   newFont->mCacheFileName = StringTable->insert(path);
   newFont->mFaceName = StringTable->insert(faceName);
   newFont->mSize = size;
   newFont->mCharset = 0;
   newFont->mMemoryOnly = !directory || !*directory;
   newFont->mHeight = platformFont->getFontHeight();
   newFont->mBaseline = platformFont->getFontBaseline();
   newFont->mAscent = newFont->mBaseline;
   // The values are unsigned, so the subtraction is guarded: height 16 with baseline 13 gives a
   // descent of 3, and a baseline at or below the full height gives 0.
   newFont->mDescent = newFont->mHeight > newFont->mBaseline ? newFont->mHeight - newFont->mBaseline : 0;
   // The first sheet must come after mHeight is set, because addSheet() takes its starting row
   // height from it.
   newFont->addSheet();

   if (!ResourceManager->add(path, newFont))
   {
      // The path already holds an instance that is not a font.
      Con::errorf("GFont::create - '%s' is already held by another resource", path);
      // Clearing the flag stops the destructor from writing this font over the file that belongs
      // to the path's present holder.
      newFont->mDirty = false;
      delete newFont;
      return Resource<GFont>();
   }
   return Resource<GFont>(ResourceManager->load(path));
}

PlatformFont* GFont::createPlatformFont(const char* faceName, U32 size, U32 charset)
{
   const char* face = faceName ? faceName : "";
   // Each failure moves one step along a fixed chain: Lucida Console, Monaco, Courier, Helvetica;
   // every other face goes straight to Helvetica. Since Helvetica ends the search, the loop
   // terminates, and the result is null if that fails too.
   for (;;)
   {
      PlatformFont* font = ::createPlatformFont(face, size, charset);
      if (font)
         return font;
      if (!strcasecmp(face, "Helvetica"))
      {
         Con::errorf("Font fallback utterly failed.");
         return nullptr;
      }
      Con::errorf("Loading platform font failed, trying font fallbacks...");
      if (!strcasecmp(face, "arial"))
         face = "Helvetica";
      else if (!strcasecmp(face, "lucida console"))
         face = "Monaco";
      else if (!strcasecmp(face, "monaco"))
         face = "Courier";
      else
         face = "Helvetica";
   }
}

ResourceInstance* GFont::loadResource(Stream& stream)
{
   GFont* font = new GFont;
   if (!read(stream, *font))
   {
      delete font;
      return nullptr;
   }
   // This may be null. The font then still serves the glyphs from its file, but cannot add new
   // ones.
   font->mPlatformFont = createPlatformFont(font->mFaceName, font->mSize, font->mCharset);
   return font;
}

void GFont::registerResourceType()
{
   if (ResourceManager)
      ResourceManager->registerExtension(".uft", loadResource);
}

// ---- Glyphs -------------------------------------------------------------------------------

bool GFont::isValidChar(UTF16 c) const
{
   // A glyph already loaded counts as valid even without a platform font, which keeps cached text
   // usable when the face cannot be created.
   if (mRemapTable[c] != -1)
      return true;
   return mPlatformFont && mPlatformFont->isValidChar(c);
}

const CharInfo& GFont::getCharInfo(UTF16 c)
{
   PROFILE_SCOPE(GFont_getCharInfo);
   if (mRemapTable[c] == -1 && !loadCharInfo(c))
      return gEmptyGlyph;
   // The reference points into mCharInfoList, which may move its storage when a later glyph is
   // added. Copy the values if they are needed past the next call that can load a glyph.
   return mCharInfoList[mRemapTable[c]];
}

bool GFont::loadCharInfo(UTF16 c)
{
   if (mRemapTable[c] != -1)
      return true;
   if (!mPlatformFont || !mPlatformFont->isValidChar(c))
      return false;

   Host::MutexLock lock(mMutex);
   // Another thread may have loaded the same character while this one waited for the lock; without
   // this second test the glyph would be packed and listed twice.
   if (mRemapTable[c] != -1)
      return true;
   CharInfo& shared = mPlatformFont->getCharInfo(c);
   CharInfo glyph = shared;
   // Two owners of one image would free it twice, so the platform font's record gives its pointer
   // up.
   shared.bitmapData = nullptr;   // the font holds the image from here on
   if (glyph.bitmapData)
      addBitmap(glyph);
   else
      glyph.bitmapIndex = CharInfo::NoSheet;
   // The table entry is set after the glyph is in the list, so an index never refers to an element
   // that does not exist yet.
   mCharInfoList.push_back(glyph);
   mRemapTable[c] = S32(mCharInfoList.size() - 1);
   // New glyphs are what make the destructor write the cache file again.
   mDirty = true;
   return true;
}

void GFont::newRow()
{
   mCurX = 0;
   // The step is the height of the row being finished, which a tall glyph may have raised above
   // the font's height. The new row starts again from the font's height.
   mCurY += mRowHeight < SheetSize ? mRowHeight : SheetSize;
   mRowHeight = mHeight;
}

void GFont::addBitmap(CharInfo& glyph)
{
   // A glyph larger than a sheet keeps only the part that fits one.
   const U32 sourceWidth = glyph.width;
   U32 width = glyph.width < SheetSize ? glyph.width : SheetSize;
   U32 height = glyph.height < SheetSize ? glyph.height : SheetSize;

   // Rows are as high as the font, or as the tallest glyph placed in them, so
   // a tall glyph never reaches into the next row or past the sheet.
   U32 rowHeight = mHeight > height ? mHeight : height;
   if (rowHeight > SheetSize)
      rowHeight = SheetSize;
   // A new sheet is also needed when there is none yet (mCurSheet is -1) or when the current one,
   // perhaps read from a file, has a format that glyphs cannot be copied into.
   bool needSheet = mCurSheet < 0 || U32(mCurSheet) >= mTextureSheets.size() ||
                    !isSheetBitmap(mTextureSheets[mCurSheet].getBitmap());
   // A tall glyph raises the whole current row, so the larger of both heights must fit. With a row
   // of 20 and a glyph of 30, mCurY + 30 has to stay within SheetSize - 1.
   if (!needSheet && mCurY + (mRowHeight > rowHeight ? mRowHeight : rowHeight) > SheetSize - 1)
      needSheet = true;
   // A glyph too wide for the rest of the row opens a new row first, and a new sheet only if that
   // row does not fit below. A glyph as wide as the sheet always takes this path and then starts
   // at x 0, where it just fits.
   if (!needSheet && mCurX + width > SheetSize - 1)
   {
      newRow();
      if (mCurY + rowHeight > SheetSize - 1)
         needSheet = true;
   }
   if (needSheet)
      addSheet();
   // This follows addSheet() and newRow() because both reset the row height to the font's.
   if (rowHeight > mRowHeight)
      mRowHeight = rowHeight;

   glyph.bitmapIndex = U16(mCurSheet);
   glyph.xOffset = mCurX;
   glyph.yOffset = mCurY;
   if (mCurX + width > SheetSize)
      width = SheetSize - mCurX;
   if (mCurY + height > SheetSize)
      height = SheetSize - mCurY;
   glyph.width = width;
   glyph.height = height;
   mCurX += width;

   TextureHandle& sheet = mTextureSheets[mCurSheet];
   GBitmap* bitmap = sheet.getBitmap();
   // Rows are copied singly because source and sheet have different strides: row y starts at y *
   // sourceWidth in the glyph image.
   if (glyph.bitmapData)
      for (U32 y = 0; y < height; y++)
         std::memcpy(bitmap->getAddress(glyph.xOffset, glyph.yOffset + y), glyph.bitmapData + y * sourceWidth,
                     width);
   // The pixels were changed only in the bitmap in memory, so the texture is refreshed after each
   // glyph placed.
   sheet.refresh();
}

TextureHandle GFont::registerSheet(const char* prefix, GBitmap* bitmap, bool nearest)
{
   char name[32];
   // One counter serves the sheets of all fonts, so two fonts using the same prefix still get
   // different names, such as newfont_0 and newfont_1.
   std::snprintf(name, sizeof(name), "%s_%u", prefix, gSheetCounter++);
   TextureHandle handle(name, bitmap, CallerBitmapTexture, false);
   if (nearest)
      handle.setFilterNearest();
   return handle;
}

void GFont::addSheet()
{
   GBitmap* bitmap = new GBitmap(SheetSize, SheetSize, false, GBitmap::Alpha);
   // Alpha sheets take one byte per pixel, hence the plain product. Zeroing keeps the gaps around
   // and between glyphs blank.
   std::memset(bitmap->getBits(), 0, SheetSize * SheetSize);
   mTextureSheets.push_back(registerSheet("newfont", bitmap, true));
   mCurX = 0;
   mCurY = 0;
   mRowHeight = mHeight;
   mCurSheet = S32(mTextureSheets.size() - 1);
}

bool GFont::getMappedRange(U32& first, U32& last) const
{
   // The range is inclusive and may have holes: with only 65 and 67 mapped it is 65 to 67, and 66
   // keeps its -1. With nothing mapped, first ends up above last.
   first = NoMappedFirst;
   last = 0;
   for (U32 c = 0; c < CharTableSize; c++)
      if (mRemapTable[c] != -1)
      {
         if (c < first)
            first = c;
         last = c;
      }
   return first != NoMappedFirst;
}

U32 GFont::getMappedCount() const
{
   U32 count = 0;
   for (U32 c = 0; c < CharTableSize; c++)
      if (mRemapTable[c] != -1)
         count++;
   return count;
}

// ---- Measuring ----------------------------------------------------------------------------

U32 GFont::getStrWidth(const UTF8* text)
{
   if (!text)
      return 0;
   // The byte count serves as the limit because UTF-8 text never decodes to more UTF-16 units than
   // it has bytes. Measuring stops earlier, at the NUL.
   return getStrNWidth(text, U32(std::strlen(text)));
}

U32 GFont::getStrNWidth(const UTF8* text, U32 n)
{
   if (!text || !*text || !n)
      return 0;
   // One extra unit leaves room for the terminating NUL. The limit n applies to UTF-16 units after
   // the conversion, not to UTF-8 bytes.
   FrameTemp<UTF16> wide(n + 1);
   convertUTF8toUTF16(text, wide, n + 1);
   return getStrNWidthUTF16(wide, n);
}

U32 GFont::getStrNWidthPrecise(const UTF8* text, U32 n)
{
   if (!text || !*text || !n)
      return 0;
   FrameTemp<UTF16> wide(n + 1);
   convertUTF8toUTF16(text, wide, n + 1);
   return getStrNWidthPreciseUTF16(wide, n);
}

U32 GFont::getStrNWidthUTF16(const UTF16* text, U32 n)
{
   if (!text || !*text || !n)
      return 0;
   U32 width = 0;
   // A tab the font has no glyph for counts as three spaces, so a space advance of 4 gives 12.
   // Other characters without a glyph add nothing.
   for (U32 i = 0; i < n && text[i]; i++)
   {
      const UTF16 c = text[i];
      if (isValidChar(c))
         width += getCharInfo(c).xIncrement;
      else if (c == '\t')
         width += getCharInfo(' ').xIncrement * 3;
   }
   return width;
}

U32 GFont::getStrNWidthPreciseUTF16(const UTF16* text, U32 n)
{
   if (!text || !*text || !n)
      return 0;
   U32 width = getStrNWidthUTF16(text, n);
   // The glyph the n-th character reaches past its advance; a text that ends
   // earlier ends on its NUL, which has no overhang.
   U32 last = 0;
   // n is at least 1 after the check above, so n - 1 cannot wrap.
   while (last < n - 1 && text[last])
      last++;
   const UTF16 c = text[last];
   if (c && isValidChar(c))
   {
      const CharInfo& glyph = getCharInfo(c);
      // The comparison is signed because an advance may be negative. A last glyph 10 wide with an
      // advance of 7 adds 3 to the sum of the advances.
      if (S32(glyph.width) > glyph.xIncrement)
         width += glyph.width - glyph.xIncrement;
   }
   return width;
}

U32 GFont::getBreakPos(const UTF8* text, U32 length, U32 width, bool wrap)
{
   if (!text || !*text || !length)
      return 0;
   FrameTemp<UTF16> wide(length + 1);
   convertUTF8toUTF16(text, wide, length + 1);
   return getBreakPosUTF16(wide, length, width, wrap);
}

U32 GFont::getBreakPosUTF16(const UTF16* text, U32 length, U32 width, bool wrap)
{
   if (!text || !*text || !length)
      return 0;
   // The result is the number of UTF-16 units that go on the line. If every glyph of "ab cd", the
   // space included, is 10 wide with an advance of 10, a width of 45 fails at d: the answer is 4
   // without wrap and 3 with it.
   U32 remaining = width;
   U32 breakAt = 0;
   bool haveBreak = false;
   U32 i = 0;
   for (; i < length && text[i]; i++)
   {
      UTF16 c = text[i];
      // A tab is measured as one space here and, like a space, is a place to break.
      if (c == '\t')
         c = ' ';
      // Characters without a glyph take no width but still count towards the returned position.
      if (!isValidChar(c))
         continue;
      if (c == ' ')
      {
         // The break lies behind the space, so the space stays on the line it ends. It is recorded
         // before the fit test, so with wrap a space that does not fit itself is still included.
         breakAt = i + 1;
         haveBreak = true;
      }
      const CharInfo& glyph = getCharInfo(c);
      // Both the glyph's image and its advance must fit in what is left. The 64-bit comparison
      // keeps a negative advance from turning into a huge unsigned value.
      if (remaining >= glyph.width && S64(remaining) >= S64(glyph.xIncrement))
      {
         remaining -= glyph.xIncrement;
         continue;
      }
      // With no space so far the line breaks inside the word. The result is 0 if the first glyph
      // is already too wide, so a caller that loops over lines must make progress itself.
      return wrap && haveBreak ? breakAt : i;
   }
   return i;
}

// ---- Cache files --------------------------------------------------------------------------

bool GFont::read(Stream& stream, GFont& font)
{
   // The contents are read into locals and the font is touched only after the last check, so a
   // failed read leaves it as it was. The order of fields must match write() exactly.
   U32 version = 0;
   if (!stream.read(&version))
   {
      Con::errorf("GFont::read - the file is empty");
      return false;
   }
   if (version != FileVersion)
   {
      Con::errorf("GFont::read - version %u is not supported", version);
      return false;
   }

   char faceName[StreamStringBufferSize];
   if (!stream.readString(faceName))
   {
      Con::errorf("GFont::read - the file ends inside its face name");
      return false;
   }
   // In order: size, character set, height, baseline, ascent and descent. The range check starts
   // at index 2, so the first two are taken as they come.
   U32 metrics[6];
   for (U32 i = 0; i < 6; i++)
      if (!stream.read(&metrics[i]))
      {
         Con::errorf("GFont::read - the file ends inside its metrics");
         return false;
      }
   for (U32 i = 2; i < 6; i++)
      if (metrics[i] > MaxMetric)
      {
         Con::errorf("GFont::read - font metric %u is out of range", metrics[i]);
         return false;
      }

   U32 glyphCount = 0;
   if (!stream.read(&glyphCount))
   {
      Con::errorf("GFont::read - the file ends before its glyph count");
      return false;
   }
   // The count is tested before anything is allocated for it. A record takes 30 bytes, so 300
   // bytes left allow at most 10 glyphs.
   if (glyphCount > bytesLeft(stream) / GlyphRecordSize)
   {
      Con::errorf("GFont::read - %u glyphs do not fit the file", glyphCount);
      return false;
   }
   Vector<CharInfo> glyphs(glyphCount);
   glyphs.setSize(glyphCount);
   for (U32 i = 0; i < glyphCount; i++)
   {
      CharInfo& glyph = glyphs[i];
      // The record carries no image pointer, so fields that are not read get their default values
      // first.
      glyph = CharInfo();
      U32 values[7];
      bool ok = stream.read(&glyph.bitmapIndex);
      for (U32 k = 0; ok && k < 7; k++)
         ok = stream.read(&values[k]);
      if (!ok)
      {
         Con::errorf("GFont::read - the file ends inside glyph %u", i);
         return false;
      }
      glyph.xOffset = values[0];
      glyph.yOffset = values[1];
      glyph.width = values[2];
      glyph.height = values[3];
      glyph.xOrigin = S32(values[4]);
      glyph.yOrigin = S32(values[5]);
      glyph.xIncrement = S32(values[6]);
      if (!inMetricRange(glyph.xOrigin) || !inMetricRange(glyph.yOrigin) || !inMetricRange(glyph.xIncrement) ||
          glyph.width > MaxMetric || glyph.height > MaxMetric)
      {
         Con::errorf("GFont::read - glyph %u has metrics out of range", i);
         return false;
      }
      // Testing the offset first keeps SheetSize minus the offset from wrapping, and subtracting
      // avoids an overflowing sum. At offset SheetSize - 10 a width of 10 passes and 12 fails.
      if (glyph.bitmapIndex != CharInfo::NoSheet &&
          (glyph.xOffset > SheetSize || glyph.width > SheetSize - glyph.xOffset || glyph.yOffset > SheetSize ||
           glyph.height > SheetSize - glyph.yOffset))
      {
         Con::errorf("GFont::read - glyph %u lies outside its sheet", i);
         return false;
      }
   }

   U32 sheetCount = 0;
   if (!stream.read(&sheetCount))
   {
      Con::errorf("GFont::read - the file ends before its sheet count");
      return false;
   }
   if (sheetCount > bytesLeft(stream) / MinPngSize)
   {
      Con::errorf("GFont::read - %u sheets do not fit the file", sheetCount);
      return false;
   }
   // This check has to wait until here because the sheet count follows the glyphs in the file.
   for (U32 i = 0; i < glyphCount; i++)
      if (glyphs[i].bitmapIndex != CharInfo::NoSheet && glyphs[i].bitmapIndex >= sheetCount)
      {
         Con::errorf("GFont::read - glyph %u is on sheet %u of %u", i, glyphs[i].bitmapIndex, sheetCount);
         return false;
      }

   PendingBitmaps sheets;
   sheets.bitmaps.reserve(sheetCount);
   for (U32 i = 0; i < sheetCount; i++)
   {
      GBitmap* bitmap = new GBitmap;
      // The bitmap is handed to the holder before it is read, so every early return below frees
      // it.
      sheets.bitmaps.push_back(bitmap);
      if (!GBitmap::readPng(stream, *bitmap))
      {
         Con::errorf("GFont::read - sheet %u is not a readable PNG image", i);
         return false;
      }
      if (bitmap->getWidth() != SheetSize || bitmap->getHeight() != SheetSize)
      {
         Con::errorf("GFont::read - sheet %u is %u x %u, not %u x %u", i, bitmap->getWidth(), bitmap->getHeight(),
                     SheetSize, SheetSize);
         return false;
      }
   }

   U32 packerX = 0, packerY = 0, first = 0, last = 0;
   S32 currentSheet = -1;
   if (!stream.read(&packerX) || !stream.read(&packerY) || !stream.read(&currentSheet) || !stream.read(&first) ||
       !stream.read(&last))
   {
      Con::errorf("GFont::read - the file ends inside its packer state");
      return false;
   }
   // A current sheet of -1 is valid and makes the next new glyph start a sheet. A position equal
   // to SheetSize is valid too, as a glyph of full width leaves the packer there.
   if (packerX > SheetSize || packerY > SheetSize || currentSheet < -1 || currentSheet >= S32(sheetCount))
   {
      Con::errorf("GFont::read - invalid packer state");
      return false;
   }

   FrameTemp<S32> table(CharTableSize);
   for (U32 c = 0; c < CharTableSize; c++)
      table[c] = -1;
   // A last below first is how write() marks an empty table; no size or data follows then.
   if (last >= first)
   {
      U32 compressedSize = 0;
      // Since first is not above last, checking last against the table bounds both.
      if (last >= CharTableSize || !stream.read(&compressedSize) || compressedSize > bytesLeft(stream))
      {
         Con::errorf("GFont::read - invalid remap table data!");
         return false;
      }
      FrameTemp<U8> compressed(compressedSize ? compressedSize : 1);
      if (compressedSize && !stream.read(compressedSize, compressed))
      {
         Con::errorf("GFont::read - invalid remap table data!");
         return false;
      }
      // The data must unpack to exactly the announced range: 32 to 126 is 95 entries, or 380
      // bytes. uncompress() is given that limit, so it cannot write past the entry for last.
      const U32 expected = (last - first + 1) * 4;
      uLongf unpackedSize = expected;
      const int result = uncompress(reinterpret_cast<Bytef*>(&table[first]), &unpackedSize, compressed,
                                    compressedSize);
      if (result != Z_OK || unpackedSize != expected)
      {
         Con::errorf("GFont::read - invalid remap table data!");
         return false;
      }
      for (U32 c = first; c <= last; c++)
      {
         // Entries are checked after the swap. Only -1 or an index of a glyph read above may pass,
         // because getCharInfo() indexes the list without a further test.
         table[c] = S32(swapBytes(U32(table[c])));
         if (table[c] < -1 || table[c] >= S32(glyphCount))
         {
            Con::errorf("GFont::read - invalid remap table data!");
            return false;
         }
      }
   }
   if (stream.getStatus() != Stream::Ok)
   {
      Con::errorf("GFont::read - the stream failed");
      return false;
   }

   // Everything checked: the font takes the file's contents.
   font.releaseGlyphBitmaps();
   font.mTextureSheets.clear();
   for (U32 i = 0; i < sheetCount; i++)
      font.mTextureSheets.push_back(font.registerSheet("font", sheets.bitmaps[i], true));
   // The sheets now belong to the texture handles; emptying the list keeps its destructor from
   // deleting them.
   sheets.bitmaps.clear();
   font.mFaceName = StringTable->insert(faceName);
   font.mSize = metrics[0];
   font.mCharset = metrics[1];
   font.mHeight = metrics[2];
   font.mBaseline = metrics[3];
   font.mAscent = metrics[4];
   font.mDescent = metrics[5];
   font.mCharInfoList = static_cast<Vector<CharInfo>&&>(glyphs);
   std::memcpy(font.mRemapTable, table, sizeof(S32) * CharTableSize);
   font.mCurX = packerX;
   font.mCurY = packerY;
   font.mCurSheet = currentSheet;
   // The current row is as high as the tallest glyph already in it.
   font.mRowHeight = font.mHeight;
   for (U32 i = 0; i < font.mCharInfoList.size(); i++)
   {
      const CharInfo& glyph = font.mCharInfoList[i];
      if (currentSheet >= 0 && glyph.bitmapIndex == U16(currentSheet) && glyph.yOffset == packerY &&
          glyph.height > font.mRowHeight)
         font.mRowHeight = glyph.height;
   }
   // The font matches its file, so it is not written again unless a glyph is added.
   font.mDirty = false;
   return true;
}

bool GFont::write(GFont& font, Stream& stream)
{
   // Checked before the first byte goes out, since the bitmaps are dereferenced without a test
   // further down.
   for (U32 i = 0; i < font.mTextureSheets.size(); i++)
      if (!font.mTextureSheets[i].getBitmap())
      {
         Con::errorf("GFont::write - sheet %u has no bitmap", i);
         return false;
      }

   stream.write(FileVersion);
   stream.writeString(font.mFaceName ? font.mFaceName : "", 255);
   stream.write(font.mSize);
   stream.write(font.mCharset);
   stream.write(font.mHeight);
   stream.write(font.mBaseline);
   stream.write(font.mAscent);
   stream.write(font.mDescent);

   stream.write(U32(font.mCharInfoList.size()));
   for (U32 i = 0; i < font.mCharInfoList.size(); i++)
   {
      const CharInfo& glyph = font.mCharInfoList[i];
      stream.write(glyph.bitmapIndex);
      stream.write(glyph.xOffset);
      stream.write(glyph.yOffset);
      stream.write(glyph.width);
      stream.write(glyph.height);
      // Signed values are stored as their 32-bit patterns: -3 goes out as 0xFFFFFFFD, and the cast
      // in read() restores it.
      stream.write(U32(glyph.xOrigin));
      stream.write(U32(glyph.yOrigin));
      stream.write(U32(glyph.xIncrement));
   }

   stream.write(U32(font.mTextureSheets.size()));
   for (U32 i = 0; i < font.mTextureSheets.size(); i++)
      if (!GBitmap::writePNG(*font.mTextureSheets[i].getBitmap(), stream, 6, Z_DEFAULT_STRATEGY, 0xF8))
      {
         Con::errorf("GFont::write - sheet %u could not be written", i);
         return false;
      }

   stream.write(font.mCurX);
   stream.write(font.mCurY);
   stream.write(font.mCurSheet);

   U32 first = 0, last = 0;
   // The return value is not needed, because an empty font yields a last below first and that pair
   // tells read() that no table follows.
   font.getMappedRange(first, last);
   stream.write(first);
   stream.write(last);
   if (last >= first)
   {
      const U32 count = last - first + 1;
      FrameTemp<U32> entries(count);
      for (U32 i = 0; i < count; i++)
         entries[i] = swapBytes(U32(font.mRemapTable[first + i]));
      // The packed table must fit this fixed buffer; if it does not, compress() returns an error
      // and the whole write fails.
      FrameTemp<U8> packed(CompressBufferSize);
      uLongf packedSize = CompressBufferSize;
      if (compress(packed, &packedSize, reinterpret_cast<const Bytef*>(&entries[0]), count * 4) != Z_OK)
      {
         Con::errorf("GFont::write - the character table could not be compressed");
         return false;
      }
      stream.write(U32(packedSize));
      stream.write(U32(packedSize), packed);
   }
   // The results of the single writes are not looked at, so the stream's status stands for all of
   // them.
   return stream.getStatus() == Stream::Ok;
}
