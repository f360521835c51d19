// zypTextObject's "2DTX" block: the text with the font and layout settings that
// draw it. It follows the scene object's block; streams written before the block
// existed end after the scene object's block, and load as they did.
#include "ZYP/content/zypTextObject.h"

#include "console/console.h"
#include "ZYP/core/zypStreamBlock.h"

namespace {

const char* const Who = "zypTextObject";
const U32 TextTag = zypStreamTag('2', 'D', 'T', 'X');
const U32 TextVersion = 1;
/// Far above any text a scene shows; a count beyond it is a damaged block.
const U32 MaxTextUnits = 1u << 20;
const U32 MaxFontSizes = 256;

}  // namespace

struct zypTextObjectStream
{
   /// Everything the block holds, read in full before any of it is applied.
   struct Block
   {
      std::vector<UTF16> text;
      char fontName[StreamStringBufferSize];
      std::vector<S32> fontSizes;
      bool wordWrap;
      bool hideOverflow;
      S32 textAlign;
      F32 lineHeight;
      F32 aspectRatio;
      F32 lineSpacing;
      F32 characterSpacing;
      bool autoSize;
   };

   static bool save(zypTextObject& t, Stream& s, U32, U32)
   {
      const U32 units = U32(t.getTextLength());
      if (!s.write(units))
         return false;
      for (U32 i = 0; i < units; i++)
         if (!s.write(U16(t.mText[i])))
            return false;
      if (!s.writeString(t.mFontName) || !s.write(U32(t.mFonts.size())))
         return false;
      for (const zypTextObject::FontEntry& entry : t.mFonts)
         if (!s.write(entry.size))
            return false;
      return s.write(t.mWordWrap) && s.write(t.mHideOverflow) && s.write(t.mTextAlign) && s.write(t.mLineHeight) &&
             s.write(t.mAspectRatio) && s.write(t.mLineSpacing) && s.write(t.mCharacterSpacing) &&
             s.write(t.mAutoSize);
   }

   static bool read(zypBlockReader& in, Block& b)
   {
      U32 units;
      if (!in.readCount(units, 2, MaxTextUnits))
         return false;
      b.text.resize(units + 1, UTF16(0));
      for (U32 i = 0; i < units; i++)
      {
         U16 unit;
         if (!in.read(unit))
            return false;
         if (unit == 0)
         {
            Con::errorf("%s::loadStream() - Invalid character in stream!", Who);
            return false;
         }
         b.text[i] = UTF16(unit);
      }
      U32 sizes;
      if (!in.readString(b.fontName) || !in.readCount(sizes, 4, MaxFontSizes))
         return false;
      b.fontSizes.resize(sizes);
      for (S32& size : b.fontSizes)
         if (!in.read(size))
            return false;
      return in.read(b.wordWrap) && in.read(b.hideOverflow) && in.read(b.textAlign) && in.read(b.lineHeight) &&
             in.read(b.aspectRatio) && in.read(b.lineSpacing) && in.read(b.characterSpacing) && in.read(b.autoSize);
   }

   static bool load(zypTextObject& t, Stream& stream, zypSceneGraph*, Vector<zypSceneObject*>&, bool)
   {
      zypBlockReader in(stream, Who);
      Block b;
      if (!read(in, b))
         return false;
      if (b.textAlign < zypTextObject::Left || b.textAlign > zypTextObject::Justify)
      {
         Con::errorf("%s::loadStream() - Invalid text alignment '%d'!", Who, b.textAlign);
         return false;
      }
      apply(t, b);
      return true;
   }

   /// Settings stored as they were saved: the object keeps the size its own
   /// block gave it. Sizes that cannot be made warn as addFontSize does.
   static void apply(zypTextObject& t, const Block& b)
   {
      t.removeAllFontSizes();
      t.mFontName = StringTable->insert(b.fontName);
      for (S32 size : b.fontSizes)
         t.addFontSize(size);
      t.mWordWrap = b.wordWrap;
      t.mHideOverflow = b.hideOverflow;
      t.mTextAlign = b.textAlign;
      t.mLineHeight = b.lineHeight;
      t.mAspectRatio = b.aspectRatio;
      t.mLineSpacing = b.lineSpacing;
      t.mCharacterSpacing = b.characterSpacing;
      t.mAutoSize = b.autoSize;
      t.storeText(b.text.data());
   }
};

namespace {

const zypStreamVersionEntry<zypTextObject> TextVersions[] = {
   {1, false, &zypTextObjectStream::load, &zypTextObjectStream::save},
};

}  // namespace

bool zypTextObject::saveStream(Stream& stream, U32 saveKey, U32 serial)
{
   if (saveKey == mTextLastSaveKey)
      return true;
   mTextLastSaveKey = saveKey;
   if (!Parent::saveStream(stream, saveKey, serial))
      return false;
   return zypStreamBlock::save(*this, stream, Who, TextTag, TextVersions, TextVersion, saveKey, serial);
}

bool zypTextObject::loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode)
{
   if (!Parent::loadStream(stream, graph, loaded, copyMode))
      return false;
   if (!zypStreamBlock::blockFollows(stream, TextTag))
      return true;
   return zypStreamBlock::load(*this, stream, Who, TextTag, TextVersions, graph, loaded, copyMode);
}
