// screenShot: the frame just drawn, saved as PNG or JPEG.
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/fileFunctions.h"
#include "platform/fileStream.h"
#include "core/resManager.h"
#include "core/engineServices.h"
#include "game/demoGame.h"
#include "host/hostWindow.h"
#include "platform/glEntryPoints.h"
#include "platform/platformMemory.h"
#include "ygl/gBitmap.h"

#include <cstring>

namespace {

/// The extent of the canvas: it covers the game window's client area.
bool getCaptureExtent(S32& width, S32& height)
{
   return Host::getWindowSize(width, height) && width > 0 && height > 0;
}

/// Reads the colour buffer being drawn (the back buffer, before it is shown)
/// into a new RGB bitmap whose first row is the top of the frame; null when
/// there is no GL or the extent is unusable.
GBitmap* captureFrame(S32 width, S32 height)
{
   if (!GLLoader::isLoaded() || width <= 0 || height <= 0 || U32(height) >= GBitmap::MaxWriteHeight ||
       U32(width) > GBitmap::MaxFileSide)
      return nullptr;
   const U64 stride = U64(width) * 3;
   U8* pixels = static_cast<U8*>(memoryAlloc(dsize_t(stride * U32(height))));

   GLint packAlignment = 4;
   glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
   // Rows are packed tightly whatever the width.
   glPixelStorei(GL_PACK_ALIGNMENT, 1);
   glReadBuffer(GL_BACK);
   glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
   glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);

   GBitmap* bitmap = GBitmap::GBitmapSized(U32(width), U32(height), false, GBitmap::RGB);
   U8* bits = bitmap->getBits(0);
   for (S32 y = 0; y < height; y++)
      std::memcpy(bits + stride * U32(y), pixels + stride * U32(height - 1 - y), stride);
   memoryFree(pixels);
   return bitmap;
}

}  // namespace

ConsoleFunction(screenShot, void, 3, 3,
                "(string file, string format)\n"
                "Take a screenshot.\n\n"
                "@param format One of JPEG or PNG.")
{
   char path[1024];
   if (!Con::expandScriptFilename(path, sizeof(path), argv[1]) || !Con::isScriptWritePath(path))
   {
      Con::printf("Failed to open file '%s'.", argv[1]);
      return;
   }
   S32 width = 0, height = 0;
   if (!getCaptureExtent(width, height))
   {
      Con::printf("Failed to open file '%s'.", argv[1]);
      return;
   }
   // Once a frame is shown the buffer being drawn holds nothing defined: the
   // canvas draws its frame again, without showing it, before it is read.
   if (CanvasService* canvas = EngineServices::canvas(); canvas && gRedrawEnabled)
      renderCanvasFrame(*canvas, false, false);
   GBitmap* bitmap = captureFrame(width, height);
   if (!bitmap)
   {
      Con::printf("Failed to open file '%s'.", argv[1]);
      return;
   }

   FileStream stream;
   if (!ResourceManager::openForWrite(path, stream, FileStream::Write, true))
   {
      Con::printf("Failed to open file '%s'.", argv[1]);
      delete bitmap;
      return;
   }
   bool written;
   if (!std::strcmp(argv[2], "JPEG"))
      written = GBitmap::writeJpeg(stream, *bitmap);
   else
      written = GBitmap::writePNGDefault(stream, *bitmap);
   if (!stream.finish(written))
      Con::errorf("screenShot: could not write '%s'.", argv[1]);
   delete bitmap;
}
