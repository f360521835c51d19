#pragma once
// A platform font of known metrics for layout tests: face "MLFake" at size s is s pixels
// high with its baseline at 3s/4; every character advances s * 10 / 16 pixels (10 at
// size 16) and is drawn as a solid box 2 pixels narrower, except '|', which advances
// and draws 1 pixel, and the space, which draws nothing.
#include "platform/platformMemory.h"
#include "ygl/platformFont.h"

#include <cstring>

namespace guiTest {

class MLFakeFont : public PlatformFont
{
public:
   explicit MLFakeFont(U32 size) : mSize(size) {}

   bool isValidCharUTF8(const UTF8* text) const override { return text && static_cast<U8>(*text) >= 32; }
   bool isValidChar(UTF16 c) const override { return c >= 32; }
   U32 getFontHeight() const override { return mSize; }
   U32 getFontBaseline() const override { return mSize * 3 / 4; }
   CharInfo& getCharInfoUTF8(const UTF8* text) const override { return getCharInfo(UTF16(static_cast<U8>(*text))); }
   CharInfo& getCharInfo(UTF16 c) const override
   {
      static CharInfo info;
      info = CharInfo();
      const U32 advance = c == '|' ? 1 : advanceOf(mSize);
      info.xIncrement = S32(advance);
      if (c == ' ')
         return info;
      info.width = c == '|' ? 1 : advance - 2;
      info.height = getFontBaseline();
      info.xOrigin = c == '|' ? 0 : 1;
      info.yOrigin = S32(info.height);
      info.bitmapData = static_cast<U8*>(memoryAlloc(info.width * info.height));
      std::memset(info.bitmapData, 255, info.width * info.height);
      return info;
   }
   bool create(const char*, U32, U32) override { return true; }

   static U32 advanceOf(U32 size) { return size * 10 / 16; }

   /// The factory to install with setPlatformFontFactory.
   static PlatformFont* factory(const char* faceName, U32 size, U32)
   {
      if (!faceName || std::strcmp(faceName, "MLFake") != 0 || size == 0)
         return nullptr;
      return new MLFakeFont(size);
   }

private:
   U32 mSize;
};

}  // namespace guiTest
