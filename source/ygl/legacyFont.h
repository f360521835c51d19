#pragma once
// The older bitmap font: a fixed set of glyphs for 256 character codes on
// ready-made PNG sheets, read from ".gft" files. Text is drawn with the glyph
// cache fonts; a loaded legacy font only holds its data and sheets.
//
// ".gft" file, version 1, little-endian:
//   version (U32) = 1
//   two font metrics (U32 each)
//   glyph count g (U32), then g records: sheet index (U16) and seven bytes
//   sheet count s (U32), then s PNG images one after the other
//   256 glyph indices (U16 each) for character codes 0 to 255, 0xFFFF unmapped
#include "core/resManager.h"
#include "platform/stringTable.h"
#include "platform/tVector.h"
#include "platform/types.h"
#include "ygl/gTexManager.h"

class GBitmap;
class Stream;

class GOldFont : public ResourceInstance
{
public:
   static constexpr U32 FileVersion = 1;
   static constexpr U32 CharCount = 256;
   /// Table entry of a character without a glyph.
   static constexpr U16 NoGlyph = 0xFFFF;

   struct Glyph
   {
      U16 sheetIndex;
      U8 values[7];   ///< as stored in the file
   };

   /// A glyph sheet: its bitmap, the texture name it is known by ("oldfont_%d",
   /// numbered by a counter of its own) and the texture drawn from the bitmap
   /// (unclamped, nearest filtering).
   struct Sheet
   {
      InternedString name = nullptr;
      GBitmap* bitmap = nullptr;
      TextureHandle texture;
   };

   // Fields, in their documented order.
   U32 mNumSheets = 0;
   Sheet* mSheets = nullptr;   ///< mNumSheets entries
   U32 mMetrics[2] = {0, 0};   ///< kept as read
   Vector<Glyph> mGlyphs;
   U16 mRemapTable[CharCount];

   /// Every character unmapped, no sheets.
   GOldFont();
   ~GOldFont() override;

   /// The glyph of character, or null when it has none.
   const Glyph* getGlyph(U8 character) const
   {
      const U16 index = mRemapTable[character];
      return index == NoGlyph ? nullptr : &mGlyphs[index];
   }
   const Sheet& getSheet(U32 index) const { return mSheets[index]; }
   U32 getSheetCount() const { return mNumSheets; }

   /// Reads a ".gft" file into font. A file that is not version 1, is cut
   /// short, or whose counts or indices do not fit its contents is refused
   /// with a console error and leaves font as it was.
   static bool read(GOldFont& font, Stream& stream);
   /// The ".gft" resource creator: a new font, or null when read refuses the file.
   static ResourceInstance* loadResource(Stream& stream);
   /// Registers the creator for ".gft" with the resource manager.
   static void registerResourceType();

private:
   void releaseSheets();
};
