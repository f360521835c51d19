// ".gft" legacy fonts: every count and index is checked against the file
// before it is used, and a font takes the file's contents only once all of
// it has been read.
#include "ygl/legacyFont.h"

#include "console/console.h"
#include "platform/stream.h"
#include "ygl/gBitmap.h"

#include <cstdio>
#include <new>

namespace {

/// Bytes of one glyph record: sheet index and seven values.
constexpr U32 GlyphRecordSize = 9;
/// The smallest PNG image: signature, header, one data chunk and the end chunk.
constexpr U32 MinPngSize = 8 + 25 + 12 + 12;

/// Sheet names take the next value of this counter.
U32 gSheetCounter = 0;

U32 bytesLeft(Stream& stream)
{
   const U32 size = stream.getStreamSize();
   const U32 position = stream.getPosition();
   return position < size ? size - position : 0;
}

/// Sheets read so far; deleted unless handed to a font.
struct PendingSheets
{
   Vector<GBitmap*> bitmaps;
   ~PendingSheets()
   {
      for (U32 i = bitmaps.size(); i-- > 0;)
         delete bitmaps[i];
   }
};

}  // namespace

GOldFont::GOldFont()
{
   for (U32 i = 0; i < CharCount; i++)
      mRemapTable[i] = NoGlyph;
}

GOldFont::~GOldFont()
{
   releaseSheets();
}

void GOldFont::releaseSheets()
{
   for (U32 i = mNumSheets; i-- > 0;)
   {
      // A registered texture owns its bitmap and frees it with its last handle.
      GBitmap* bitmap = mSheets[i].texture.getObject() ? nullptr : mSheets[i].bitmap;
      mSheets[i].~Sheet();
      delete bitmap;
   }
   memoryFree(mSheets);
   mSheets = nullptr;
   mNumSheets = 0;
}

bool GOldFont::read(GOldFont& font, Stream& stream)
{
   U32 version = 0;
   if (!stream.read(&version))
   {
      Con::errorf("GOldFont::read - the file is empty");
      return false;
   }
   if (version != FileVersion)
   {
      Con::errorf("GOldFont::read - version %u is not supported", version);
      return false;
   }

   U32 metrics[2];
   U32 glyphCount = 0;
   if (!stream.read(&metrics[0]) || !stream.read(&metrics[1]) || !stream.read(&glyphCount))
   {
      Con::errorf("GOldFont::read - the file ends inside its header");
      return false;
   }
   if (glyphCount > bytesLeft(stream) / GlyphRecordSize)
   {
      Con::errorf("GOldFont::read - %u glyphs do not fit the file", glyphCount);
      return false;
   }
   Vector<Glyph> glyphs(glyphCount);
   glyphs.setSize(glyphCount);
   for (U32 i = 0; i < glyphCount; i++)
      if (!stream.read(&glyphs[i].sheetIndex) || !stream.read(7, glyphs[i].values))
      {
         Con::errorf("GOldFont::read - the file ends inside glyph %u", i);
         return false;
      }

   U32 sheetCount = 0;
   if (!stream.read(&sheetCount))
   {
      Con::errorf("GOldFont::read - the file ends before its sheet count");
      return false;
   }
   if (sheetCount > bytesLeft(stream) / MinPngSize)
   {
      Con::errorf("GOldFont::read - %u sheets do not fit the file", sheetCount);
      return false;
   }
   for (U32 i = 0; i < glyphCount; i++)
      if (glyphs[i].sheetIndex >= sheetCount)
      {
         Con::errorf("GOldFont::read - glyph %u is on sheet %u of %u", i, glyphs[i].sheetIndex, sheetCount);
         return false;
      }

   PendingSheets sheets;
   sheets.bitmaps.reserve(sheetCount);
   for (U32 i = 0; i < sheetCount; i++)
   {
      GBitmap* bitmap = new GBitmap;
      sheets.bitmaps.push_back(bitmap);
      if (!GBitmap::readPng(stream, *bitmap))
      {
         Con::errorf("GOldFont::read - sheet %u is not a readable PNG image", i);
         return false;
      }
   }

   U16 table[CharCount];
   for (U32 c = 0; c < CharCount; c++)
   {
      if (!stream.read(&table[c]))
      {
         Con::errorf("GOldFont::read - the file ends inside its character table");
         return false;
      }
      if (table[c] != NoGlyph && table[c] >= glyphCount)
      {
         Con::errorf("GOldFont::read - character %u maps to glyph %u of %u", c, table[c], glyphCount);
         return false;
      }
   }

   // Everything checked: the font takes the file's contents.
   font.releaseSheets();
   font.mSheets = static_cast<Sheet*>(memoryAlloc(sizeof(Sheet) * (sheetCount ? sheetCount : 1)));
   for (U32 i = 0; i < sheetCount; i++)
   {
      char name[32];
      std::snprintf(name, sizeof(name), "oldfont_%u", gSheetCounter++);
      Sheet* sheet = new (&font.mSheets[i]) Sheet;
      sheet->name = StringTable->insert(name, true);
      sheet->bitmap = sheets.bitmaps[i];
      sheet->texture = TextureHandle(sheet->name, sheet->bitmap, CallerBitmapTexture, false);
      sheet->texture.setFilterNearest();
   }
   sheets.bitmaps.clear();
   font.mNumSheets = sheetCount;
   font.mMetrics[0] = metrics[0];
   font.mMetrics[1] = metrics[1];
   font.mGlyphs = static_cast<Vector<Glyph>&&>(glyphs);
   for (U32 c = 0; c < CharCount; c++)
      font.mRemapTable[c] = table[c];
   return true;
}

ResourceInstance* GOldFont::loadResource(Stream& stream)
{
   GOldFont* font = new GOldFont;
   if (read(*font, stream))
      return font;
   delete font;
   return nullptr;
}

void GOldFont::registerResourceType()
{
   if (ResourceManager)
      ResourceManager->registerExtension(".gft", loadResource);
}
