// The platform font over the host font layer: metrics of the face at its cell
// height and single glyphs rasterised into one shared buffer.
#include "ygl/platformFont.h"

#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "core/unicode.h"
#include "host/hostFont.h"

#include <cstring>

namespace {

// The glyph record and the image buffer are shared by every font: a glyph is
// used (and its bitmap taken) before the next one is asked for.
CharInfo gCharInfo;
alignas(16) U8 gGlyphBuffer[WinFont::GlyphBufferSize];

const U8 gCharsetValues[WinFont::CharsetCount] = {
   0,     // ANSI
   2,     // SYMBOL
   128,   // SHIFTJIS
   129,   // HANGEUL
   129,   // HANGUL
   134,   // GB2312
   136,   // CHINESEBIG5
   255,   // OEM
   130,   // JOHAB
   177,   // HEBREW
   178,   // ARABIC
   161,   // GREEK
   162,   // TURKISH
   163,   // VIETNAMESE
   222,   // THAI
   238,   // EASTEUROPE
   204,   // RUSSIAN
   77,    // MAC
   186,   // BALTIC
};

/// The UTF-16 unit of the first character of text; characters beyond the
/// basic multilingual plane become the replacement character.
UTF16 firstCharacter(const UTF8* text)
{
   if (!text)
      return 0;
   const UTF32 codePoint = oneUTF8toUTF32(text);
   return UTF16(codePoint > 0xFFFF ? UnicodeReplacement : codePoint);
}

PlatformFontFactory gFontFactory = nullptr;

}  // namespace

void setPlatformFontFactory(PlatformFontFactory factory)
{
   gFontFactory = factory;
}

PlatformFont* createPlatformFont(const char* faceName, U32 size, U32 charset)
{
   if (gFontFactory)
      if (PlatformFont* font = gFontFactory(faceName, size, charset))
         return font;
   WinFont* font = new WinFont;
   if (font->create(faceName, size, charset))
      return font;
   delete font;
   return nullptr;
}

WinFont::~WinFont()
{
   delete mFont;
}

U8 WinFont::getCharsetValue(U32 charset)
{
   return charset < CharsetCount ? gCharsetValues[charset] : gCharsetValues[0];
}

void WinFont::scaleCoverage(U8* bytes, U32 count)
{
   for (U32 i = 0; i < count; i++)
      bytes[i] = bytes[i] < 64 ? U8(bytes[i] * 4) : U8(255);
}

// The charset is kept with the metrics; a face is found by its family name
// alone, whatever scripts it covers.
bool WinFont::create(const char* faceName, U32 size, U32 charset)
{
   if (!faceName || size == 0)
      return false;
   Host::FontFace* face = Host::FontFace::open(faceName, size);
   if (!face)
      return false;
   delete mFont;
   mFont = face;

   const Host::FontMetrics& m = face->getMetrics();
   mTextMetrics.tmHeight = m.height;
   mTextMetrics.tmAscent = m.ascent;
   mTextMetrics.tmDescent = m.descent;
   mTextMetrics.tmInternalLeading = m.internalLeading;
   mTextMetrics.tmExternalLeading = m.externalLeading;
   mTextMetrics.tmAveCharWidth = m.averageCharWidth;
   mTextMetrics.tmMaxCharWidth = m.maxCharWidth;
   mTextMetrics.tmCharSet = getCharsetValue(charset);
   return true;
}

bool WinFont::isValidCharUTF8(const UTF8* text) const
{
   return isValidChar(firstCharacter(text));
}

bool WinFont::isValidChar(UTF16 character) const
{
   return character != 0;
}

U32 WinFont::getFontHeight() const
{
   return U32(mTextMetrics.tmHeight);
}

U32 WinFont::getFontBaseline() const
{
   return U32(mTextMetrics.tmAscent);
}

CharInfo& WinFont::getCharInfoUTF8(const UTF8* text) const
{
   return getCharInfo(firstCharacter(text));
}

CharInfo& WinFont::getCharInfo(UTF16 character) const
{
   gCharInfo = CharInfo();
   if (!mFont)
      return gCharInfo;

   Host::GlyphMetrics metrics;
   U32 bytesUsed = 0;
   if (!mFont->renderGlyph(character, metrics, gGlyphBuffer, GlyphBufferSize, bytesUsed))
   {
      // No image: the character still advances the pen by its own width.
      const S32 extent = mFont->getTextExtent(character);
      if (extent != 0)
      {
         gCharInfo.xIncrement = extent;
         gCharInfo.bitmapIndex = 0;
      }
      return gCharInfo;
   }

   scaleCoverage(gGlyphBuffer, bytesUsed);
   gCharInfo.width = metrics.blackBoxX;
   gCharInfo.height = metrics.blackBoxY;
   gCharInfo.xOrigin = metrics.originX;
   gCharInfo.yOrigin = metrics.originY;
   gCharInfo.xIncrement = metrics.cellIncX;
   const U32 size = gCharInfo.width * gCharInfo.height;
   if (size > 0)
   {
      // Rows in the buffer are padded to 4 bytes; the glyph's are not.
      const U32 rowBytes = (gCharInfo.width + 3) & ~3u;
      gCharInfo.bitmapData = static_cast<U8*>(memoryAlloc(size));
      for (U32 y = 0; y < gCharInfo.height; y++)
         std::memcpy(gCharInfo.bitmapData + y * gCharInfo.width, gGlyphBuffer + y * rowBytes, gCharInfo.width);
   }
   return gCharInfo;
}

bool enumerateFontFamilies(const char* familyName, bool trueType, Vector<InternedString>* names)
{
   if (trueType && familyName && *familyName)
      names->push_back(StringTable->insert(familyName));
   return true;
}

void getFontFamilies(Vector<InternedString>& names)
{
   for (const Host::FontFamilyInfo& family : Host::listFontFamilies())
      if (!enumerateFontFamilies(family.name.c_str(), family.trueType, &names))
         break;
}

ConsoleFunction(enumerateFonts, const char*, 1, 1,
                "() Retrieves a list of all fonts on the system.\n@return A tab delimited list of the fonts.")
{
   Vector<InternedString> names;
   getFontFamilies(names);
   U32 length = 0;
   for (U32 i = 0; i < names.size(); i++)
      length += U32(std::strlen(names[i])) + 1;
   char* result = Con::getReturnBuffer(length + 1);
   char* out = result;
   for (U32 i = 0; i < names.size(); i++)
   {
      if (i > 0)
         *out++ = '\t';
      const size_t n = std::strlen(names[i]);
      std::memcpy(out, names[i], n);
      out += n;
   }
   *out = 0;
   return result;
}
