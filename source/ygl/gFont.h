#pragma once
// The glyph cache font: one face at one pixel size whose glyphs are rasterised
// on demand by the platform font, packed into 256 x 256 Alpha sheets that are
// textures, and kept in a ".uft" cache file so later runs need neither the
// platform font nor the rasterising.
//
// ".uft" file, version 3, little-endian U32 unless noted:
//   version = 3
//   face name (stream string: length byte, at most 255 characters)
//   size, charset, height, baseline, ascent, descent
//   glyph count g, then g records: sheet index (U16), x offset, y offset,
//     width, height, x origin, y origin, x advance
//   sheet count s, then s PNG images
//   packer x, packer y, current sheet (S32)
//   first and last mapped character (0x7FFFFFFF and 0 when none)
//   when last >= first: compressed size c and c bytes of zlib data holding the
//     character table entries first..last as big-endian S32
#include "core/resManager.h"
#include "platform/stringTable.h"
#include "platform/tVector.h"
#include "host/hostSync.h"
#include "platform/types.h"
#include "ygl/gTexManager.h"
#include "ygl/platformFont.h"

class Stream;
class GBitmap;

class GFont : public ResourceInstance
{
public:
   static constexpr U32 FileVersion = 3;
   static constexpr U32 SheetSize = 256;
   static constexpr U32 CharTableSize = 65536;
   /// Bytes of the scratch buffer the compressed character table is built in.
   static constexpr U32 CompressBufferSize = 512 * 1024;

   GFont();
   ~GFont() override;

   /// The font of face at size, from its cache file in directory when that
   /// loads, else a new font over the platform font (null handle when even the
   /// fallback faces fail). Nothing is written until the font is destroyed.
   static Resource<GFont> create(const char* directory, const char* faceName, U32 size);
   /// The cache path "<directory>/<face> <size> (ansi).uft"; without a directory the
   /// name alone, and a font made under it is kept in memory only (never written).
   static void getCachePath(char* buffer, U32 bufferSize, const char* directory, const char* faceName, U32 size);
   /// The ".uft" resource creator.
   static ResourceInstance* loadResource(Stream& stream);
   /// Registers the ".uft" creator with the resource manager.
   static void registerResourceType();

   /// Reads a cache file into font. A file of another version, cut short, or
   /// whose counts, sheet indices or table entries do not fit is refused with
   /// a console error and leaves font as it was.
   static bool read(Stream& stream, GFont& font);
   /// Writes font as a cache file; true when the stream is still OK at the end.
   static bool write(GFont& font, Stream& stream);

   /// A platform font for the face, or for its fallback chain; null when none.
   static PlatformFont* createPlatformFont(const char* faceName, U32 size, U32 charset);

   bool isValidChar(UTF16 c) const;
   /// The glyph of c, rasterising it first when needed; an empty glyph for a
   /// character the font cannot produce.
   const CharInfo& getCharInfo(UTF16 c);
   /// Makes sure c has a glyph; false when the font cannot produce it.
   bool loadCharInfo(UTF16 c);
   /// Places a glyph's image in the current sheet (a new one when full).
   void addBitmap(CharInfo& glyph);
   /// Starts a new empty sheet and makes it current.
   void addSheet();

   U32 getStrWidth(const UTF8* text);
   U32 getStrNWidth(const UTF8* text, U32 n);
   U32 getStrNWidthUTF16(const UTF16* text, U32 n);
   U32 getStrNWidthPrecise(const UTF8* text, U32 n);
   U32 getStrNWidthPreciseUTF16(const UTF16* text, U32 n);
   /// How many of the first length characters of text fit width; with wrap
   /// the break falls after the last space when there was one.
   U32 getBreakPos(const UTF8* text, U32 length, U32 width, bool wrap);
   U32 getBreakPosUTF16(const UTF16* text, U32 length, U32 width, bool wrap);

   U32 getHeight() const { return mHeight; }
   U32 getBaseline() const { return mBaseline; }
   U32 getAscent() const { return mAscent; }
   U32 getDescent() const { return mDescent; }
   U32 getSize() const { return mSize; }
   U32 getCharset() const { return mCharset; }
   InternedString getFontFaceName() const { return mFaceName; }
   InternedString getCacheFileName() const { return mCacheFileName; }
   void setCacheFileName(InternedString name) { mCacheFileName = name; }
   U32 getSheetCount() const { return mTextureSheets.size(); }
   TextureHandle& getTextureHandle(U32 index) { return mTextureSheets[index]; }
   const Vector<TextureHandle>& getSheets() const { return mTextureSheets; }
   U32 getGlyphCount() const { return mCharInfoList.size(); }
   const CharInfo& getGlyph(U32 index) const { return mCharInfoList[index]; }
   Vector<CharInfo>& getGlyphs() { return mCharInfoList; }
   /// Glyph index of c, or -1.
   S32 getGlyphIndex(UTF16 c) const { return mRemapTable[c]; }
   PlatformFont* getPlatformFont() const { return mPlatformFont; }
   bool isDirty() const { return mDirty; }
   /// Lowest and highest mapped character; false when none is mapped.
   bool getMappedRange(U32& first, U32& last) const;
   U32 getMappedCount() const;

   /// Packer state: where the next glyph goes.
   U32 getPackerX() const { return mCurX; }
   U32 getPackerY() const { return mCurY; }
   S32 getCurrentSheet() const { return mCurSheet; }

   /// Prints the font's lines of the cache usage report.
   static void dumpInfo(GFont* font);
   /// Writes every glyph as one row of a PNG strip.
   static void exportStrip(GFont* font, const char* fileName, U32 padding, U32 kerning);
   /// Replaces the font's sheets with glyphs cut from a strip made by
   /// exportStrip. A strip that cannot be loaded leaves the font as it was.
   static void importStrip(const char* fileName, GFont* font, U32 padding, U32 kerning);

private:
   /// A sheet texture over bitmap, named from the process-wide counter.
   TextureHandle registerSheet(const char* prefix, GBitmap* bitmap, bool nearest);
   /// Starts a new row in the current sheet, or a new sheet when the row
   /// would not fit.
   void newRow();
   void releaseGlyphBitmaps();

   PlatformFont* mPlatformFont = nullptr;
   Vector<TextureHandle> mTextureSheets;
   U32 mCurX = 0;
   U32 mCurY = 0;
   S32 mCurSheet = -1;
   bool mDirty = false;
   bool mMemoryOnly = false;
   InternedString mCacheFileName = nullptr;
   InternedString mFaceName = nullptr;
   U32 mSize = 0;
   U32 mCharset = 0;
   U32 mHeight = 0;
   U32 mBaseline = 0;
   U32 mAscent = 0;
   U32 mDescent = 0;
   Vector<CharInfo> mCharInfoList;
   S32* mRemapTable = nullptr;   ///< CharTableSize entries
   Host::Mutex mMutex;
   /// Height of the current row: the font's height, or more when a taller
   /// glyph was placed in it.
   U32 mRowHeight = 0;
};
