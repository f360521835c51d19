// png2jpg: a PNG converted into the ".jpg" (+ ".alpha.jpg") pair textures load.
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/fileFunctions.h"
#include "console/numberText.h"
#include "platform/fileStream.h"
#include "core/resManager.h"
#include "ygl/gBitmap.h"

#include <cstring>
#include <string>

namespace {

/// Writes bitmap to name: as PNG when the name contains ".png", else as JPEG.
/// Answers 0, or -1 after printing what failed.
S32 writeImage(const std::string& name, const GBitmap& bitmap, const char* what)
{
   // The png2jpg command below tests for a non-zero result here and stops, so a failure has
   // already been printed once by the time it reaches the script.
   FileStream stream;
   if (!ResourceManager::openForWrite(name.c_str(), stream, FileStream::Write, true))
   {
      Con::printf("Error: unable to open file: %s for writing\n", name.c_str());
      return -1;
   }
   const bool png = name.find(".png") != std::string::npos;
   const bool written = png ? GBitmap::writePNGDefault(stream, bitmap) : GBitmap::writeJpeg(stream, bitmap);
   if (!stream.finish(written))
   {
      Con::printf("Error: couldn't write %s as a %s\n", what, png ? "png" : "jpg");
      return -1;
   }
   return 0;
}

}  // namespace

ConsoleFunction(png2jpg, S32, 2, 3, "png2jpg(pngName,[quality=0-100])")
{
   // argv[0] is the command name, so a third argument is the quality. The setting is held by
   // GBitmap, not passed to writeJpeg, so it has to be in place before the colour image is
   // written.
   GBitmap::setJpegQuality(argc > 2 ? scriptAtoi(argv[2]) : 90);
   Con::printf("Converting file: %s", argv[1]);

   char input[1024];
   if (!Con::expandScriptFilename(input, sizeof(input), argv[1]))
   {
      Con::printf("Error: unable to open file: %s for reading\n", argv[1]);
      return -1;
   }
   std::string stem = input;
   // With "art/wall.png" the stem is "art/wall", giving "art/wall.jpg" and "art/wall.alpha.jpg".
   // The cut is at the first ".png", so neither output name can contain it and writeImage picks
   // JPEG for both.
   const size_t dot = stem.find(".png");
   if (dot != std::string::npos)
      stem.resize(dot);
   const std::string colourName = stem + ".jpg";
   const std::string alphaName = stem + ".alpha.jpg";

   GBitmap source;
   {
      FileStream stream;
      if (!stream.open(input, FileStream::Read))
      {
         Con::printf("Error: unable to open file: %s for reading\n", input);
         return -1;
      }
      if (!GBitmap::readPng(stream, source))
      {
         Con::printf("Error: unable to read %s as a .PNG\n", input);
         return -1;
      }
   }
   // The split below steps four bytes per pixel, so other layouts must stop here.
   if (source.getFormat() != GBitmap::RGB && source.getFormat() != GBitmap::RGBA)
   {
      Con::printf("Error: %s is not a 24 or 32-bit .PNG\n", input);
      return -1;
   }

   // An RGB source is written directly, without a copy. rgb and alpha are declared outside the
   // branch because colour may point at rgb until the write.
   const GBitmap* colour = &source;
   GBitmap rgb;
   GBitmap alpha;
   const bool hasAlpha = source.getFormat() == GBitmap::RGBA;
   if (hasAlpha)
   {
      const U32 width = source.getWidth();
      const U32 height = source.getHeight();
      rgb.allocateBitmap(width, height, false, GBitmap::RGB);
      alpha.allocateBitmap(width, height, false, GBitmap::Alpha);
      const U8* src = source.getBits(0);
      U8* dstColour = rgb.getBits(0);
      U8* dstAlpha = alpha.getBits(0);
      // Widening first keeps the product from wrapping: 65536 x 65536 would be 0 in 32 bits.
      const U64 count = U64(width) * height;
      for (U64 i = 0; i < count; i++, src += 4)
      {
         // Pixel 2 is read from source bytes 8 to 11; its colour lands in bytes 6 to 8 and its
         // alpha in byte 2.
         dstColour[i * 3] = src[0];
         dstColour[i * 3 + 1] = src[1];
         dstColour[i * 3 + 2] = src[2];
         dstAlpha[i] = src[3];
      }
      colour = &rgb;
      Con::printf("texture: width=%i, height=%i\n", width, height);
   }

   if (writeImage(colourName, *colour, "RGB") != 0)
      return -1;
   if (hasAlpha)
   {
      // Changed only after the colour file is written, so the requested quality applies to colour
      // and 60 to alpha.
      GBitmap::setJpegQuality(60);
      if (writeImage(alphaName, alpha, "alpha") != 0)
         return -1;
   }
   return 0;
}
