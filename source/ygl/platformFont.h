#pragma once
// The platform font: the operating system's rasteriser behind the glyph cache.
// It answers a face's line metrics and one glyph at a time as an 8-bit
// coverage image with its placement. WinFont is the one implementation; it
// finds faces and draws glyphs through the host font layer.
#include "platform/stringTable.h"
#include "platform/tVector.h"
#include "platform/platformMemory.h"
#include "platform/types.h"

namespace Host {
class FontFace;
}

/// One glyph: its place in a glyph sheet and its placement on a line. The
/// glyph is drawn with its top-left corner at (pen x + xOrigin, line top +
/// baseline - yOrigin).
struct CharInfo
{
   /// bitmapIndex of a glyph that has no sheet rectangle.
   static constexpr U16 NoSheet = 0xFFFF;

   U16 bitmapIndex = NoSheet;   ///< glyph sheet holding the image
   U32 xOffset = 0;             ///< the image's rectangle in its sheet
   U32 yOffset = 0;
   U32 width = 0;               ///< the image's sides
   U32 height = 0;
   S32 xOrigin = 0;             ///< pen to the image's left edge
   S32 yOrigin = 0;             ///< baseline up to the image's top edge
   S32 xIncrement = 0;          ///< pen advance
   /// width x height coverage bytes, rows top first, in the engine heap
   /// (memoryFree); null when the glyph has no image.
   U8* bitmapData = nullptr;
};

class PlatformFont
{
public:
   static void* operator new(dsize_t size) { return memoryAlloc(size); }
   static void operator delete(void* ptr) { memoryFree(ptr); }

   /// Whether the first character of the UTF-8 text can be drawn.
   virtual bool isValidCharUTF8(const UTF8* text) const = 0;
   virtual bool isValidChar(UTF16 character) const = 0;
   /// Line height in pixels.
   virtual U32 getFontHeight() const = 0;
   /// Top of a line to the baseline, in pixels.
   virtual U32 getFontBaseline() const = 0;
   /// The glyph of the first character of the UTF-8 text.
   virtual CharInfo& getCharInfoUTF8(const UTF8* text) const = 0;
   /// Rasterises one glyph. The record answered belongs to the rasteriser and
   /// is overwritten by the next call; its bitmapData passes to the caller.
   virtual CharInfo& getCharInfo(UTF16 character) const = 0;
   /// Makes the face at size pixels of cell height in a charset code; false
   /// when there is no such face.
   virtual bool create(const char* faceName, U32 size, U32 charset) = 0;
   virtual ~PlatformFont() {}
};

/// A new platform font of face at size, or null when it cannot be created.
PlatformFont* createPlatformFont(const char* faceName, U32 size, U32 charset);

/// Makes platform fonts ahead of the system's (tests install fonts of known
/// metrics); a factory answering null leaves the face to the system.
typedef PlatformFont* (*PlatformFontFactory)(const char* faceName, U32 size, U32 charset);
/// Installs factory; null removes it.
void setPlatformFontFactory(PlatformFontFactory factory);

/// Text metrics of a created face, in pixels.
struct TextMetrics
{
   S32 tmHeight = 0;
   S32 tmAscent = 0;
   S32 tmDescent = 0;
   S32 tmInternalLeading = 0;
   S32 tmExternalLeading = 0;
   S32 tmAveCharWidth = 0;
   S32 tmMaxCharWidth = 0;
   U8 tmCharSet = 0;   ///< charset value (see WinFont::getCharsetValue)
};

class WinFont : public PlatformFont
{
public:
   /// Charset codes from 0 to CharsetCount - 1 have a value of their own;
   /// every other code means ANSI.
   static constexpr U32 CharsetCount = 19;
   /// Size of the shared buffer a glyph image is drawn into; larger glyphs
   /// have no image.
   static constexpr U32 GlyphBufferSize = 64 * 1024;

   WinFont() = default;
   ~WinFont() override;
   WinFont(const WinFont&) = delete;
   WinFont& operator=(const WinFont&) = delete;

   bool isValidCharUTF8(const UTF8* text) const override;
   bool isValidChar(UTF16 character) const override;
   U32 getFontHeight() const override;
   U32 getFontBaseline() const override;
   CharInfo& getCharInfoUTF8(const UTF8* text) const override;
   CharInfo& getCharInfo(UTF16 character) const override;
   bool create(const char* faceName, U32 size, U32 charset) override;

   const TextMetrics& getTextMetrics() const { return mTextMetrics; }
   /// The face the font was made from; null until created.
   const Host::FontFace* getFace() const { return mFont; }

   /// The charset value of a charset code: 0 ANSI, 2 SYMBOL, 128 SHIFTJIS,
   /// 129 HANGEUL, 134 GB2312, 136 CHINESEBIG5, 255 OEM, 130 JOHAB, 177 HEBREW,
   /// 178 ARABIC, 161 GREEK, 162 TURKISH, 163 VIETNAMESE, 222 THAI,
   /// 238 EASTEUROPE, 204 RUSSIAN, 77 MAC, 186 BALTIC.
   static U8 getCharsetValue(U32 charset);
   /// Grey levels 0-64 of a glyph image to coverage bytes: v x 4 below 64,
   /// 255 from 64 up.
   static void scaleCoverage(U8* bytes, U32 count);

private:
   Host::FontFace* mFont = nullptr;
   TextMetrics mTextMetrics;
};

/// Called once per installed font family: appends the interned name of a
/// TrueType family to names. Answers true: the enumeration goes on.
bool enumerateFontFamilies(const char* familyName, bool trueType, Vector<InternedString>* names);
/// Runs enumerateFontFamilies over every installed family, in name order.
void getFontFamilies(Vector<InternedString>& names);
