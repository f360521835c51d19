// zypImageMapDatablock: building the page bitmaps and textures from the frame
// layout, with the optional one-texel border, and the page dumps.
#include "ZYP/content/zypImageMapDatablock.h"

#include "console/console.h"
#include "core/resManager.h"
#include "platform/glEntryPoints.h"
#include "ygl/gBitmap.h"

#include <cstdio>
#include <cstring>

namespace {

/// Copies one texel of a bitmap onto another place of the same bitmap.
void copyTexel(GBitmap* page, S32 toX, S32 toY, S32 fromX, S32 fromY)
{
   // The two positions must differ, because memcpy does not allow its source and target to
   // overlap.
   std::memcpy(page->getAddress(toX, toY), page->getAddress(fromX, fromY), page->getBytesPerPixel());
}

}  // namespace

// Sizes a bitmap for each page, fills it from the source, then hands it to the texture manager.
// The source bitmap is released on the way, so a later call has to load it again.
bool zypImageMapDatablock::createTexturePages()
{
   // LINK maps draw from the pages of the maps they link.
   if (mImageMode == LINK)
      return true;
   if (!mSrcBitmap)
   {
      if (!loadSourceBitmap())
         return false;
      // The file may have changed since the layout was made from it.
      if (S32(mSrcBitmap->getWidth()) != mSrcWidth || S32(mSrcBitmap->getHeight()) != mSrcHeight)
      {
         Con::warnf("zypImageMapDatablock::createTexturePages() - Bitmap '%s' no longer matches imageMap '%s'!",
                    mImageName, nameText());
         // Dropped before failing because the size check runs only after a fresh load. A kept
         // bitmap would pass unchecked next time, and the frame rectangles could reach outside it.
         delete mSrcBitmap;
         mSrcBitmap = nullptr;
         return fail(ErrorInvalidBitmap);
      }
   }
   const GBitmap::BitmapFormat format = mSrcBitmap->getFormat();
   for (cPageRecord& page : mPages)
   {
      page.texture.unlock();
      page.bitmap = GBitmap::GBitmapSized(page.width, page.height, false, format);
      // Each page gets a palette object of its own, since the source bitmap is deleted further
      // down.
      if (const GPalette* palette = mSrcBitmap->getPalette())
         page.bitmap->setPalette(new GPalette(*palette));
   }
   copyFramesToPages();
   delete mSrcBitmap;
   mSrcBitmap = nullptr;
   const bool dump = Con::getBoolVariable("$pref::ZYP::imageMapDumpTextures", false);
   for (cPageRecord& page : mPages)
   {
      // The dump comes before the registration, which takes over the bitmap when it succeeds.
      if (dump)
         dumpPage(page);
      page.texture = TextureManager::registerBitmapTexture(nullptr, page.bitmap, false);
      if (!page.texture.getObject())
      {
         // No texture manager: nobody took the bitmap.
         delete page.bitmap;
         page.bitmap = nullptr;
         continue;
      }
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   }
   applyFilterMode(FilterMode(mFilterMode));
   // Also reached when a page got no texture: the pages still count as built.
   mPagesBuilt = true;
   return true;
}

void zypImageMapDatablock::copyFramesToPages()
{
   // Needs the source and all page bitmaps in place. With mFilterPad the layout must leave one
   // free texel around each frame: a 32x16 frame at (1, 1) also fills columns 0 and 33 and rows 0
   // and 17.
   const U32 bpp = mSrcBitmap->getBytesPerPixel();
   for (const cFrameRecord& frame : mFrames)
   {
      GBitmap* page = mPages[frame.texturePage].bitmap;
      const S32 x = frame.pageX, y = frame.pageY, w = frame.width, h = frame.height;
      for (S32 row = 0; row < h; row++)
      {
         const U8* source = mSrcBitmap->getAddress(frame.srcX, frame.srcY + row);
         std::memcpy(page->getAddress(x, y + row), source, size_t(w) * bpp);
         if (!mFilterPad)
            continue;
         // The edge texels are repeated outwards, so filtering at the frame's edge blends with its
         // own colour and not a neighbour's.
         std::memcpy(page->getAddress(x - 1, y + row), source, bpp);
         std::memcpy(page->getAddress(x + w, y + row), source + size_t(w - 1) * bpp, bpp);
      }
      if (!mFilterPad)
         continue;
      std::memcpy(page->getAddress(x, y - 1), mSrcBitmap->getAddress(frame.srcX, frame.srcY), size_t(w) * bpp);
      std::memcpy(page->getAddress(x, y + h), mSrcBitmap->getAddress(frame.srcX, frame.srcY + h - 1),
                  size_t(w) * bpp);
      // The corners copy the side columns written by the row loop, so they have to come after it.
      copyTexel(page, x - 1, y - 1, x - 1, y);
      copyTexel(page, x + w, y - 1, x + w, y);
      copyTexel(page, x - 1, y + h, x - 1, y + h - 1);
      copyTexel(page, x + w, y + h, x + w, y + h - 1);
   }
}

bool zypImageMapDatablock::dumpPage(const cPageRecord& page) const
{
   char path[1024];
   std::snprintf(path, sizeof(path), "imageMapDump/%s_Page_%d.png", nameText(), S32(page.pageIndex));
   FileStream stream;
   if (!ResourceManager::openForWrite(path, stream))
   {
      Con::warnf("zypImageMapDatablock::createTexturePages() - Cannot write '%s'!", path);
      return false;
   }
   const bool written = GBitmap::writePNGDefault(stream, *page.bitmap);
   // finish() stands first in the condition so that it also runs when writing the PNG failed.
   if (!stream.finish(written) || !written)
   {
      Con::warnf("zypImageMapDatablock::createTexturePages() - Cannot write '%s'!", path);
      return false;
   }
   return true;
}
