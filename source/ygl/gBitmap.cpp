// The bitmap record: allocation with the mip chain, mip extrusion, pixel access,
// rectangle copies, the palette, and the resource creators of the image files.
#include "ygl/gBitmap.h"

#include "console/console.h"
#include "platform/stream.h"
#include "platform/platformAssert.h"
#include "ygl/bitmapMip.h"

#include <cstring>

// Keeps an image as one heap buffer, level 0 first and the smaller mip levels packed behind it,
// each found through a byte offset. Allocation sets format, sides, offsets and buffer together;
// mip building then fills the lower levels, while colour reads and rectangle copies touch level 0
// alone. Image files come in through creators that hand a fresh bitmap to a format reader; they
// are registered by extension, which needs the resource manager to exist already. The free
// functions at the end turn a loose name into a resource by trying suffixes, then parent
// directories.
S32 GBitmap::smJpegQuality = 90;

GPalette::GPalette() : mPaletteType(PaletteRGB)
{
   for (ColorI& color : mColors)
      color.set(0, 0, 0, 255);
}

GBitmap::GBitmap()
{
   for (U32& offset : mMipLevelOffsets)
      offset = 0xFFFFFFFFu;
}

// Delegates first because allocateBitmap reads mBits and mByteSize to decide whether old pixels
// must be carried over.
GBitmap::GBitmap(U32 width, U32 height, bool extrudeMipLevels, BitmapFormat format) : GBitmap()
{
   allocateBitmap(width, height, extrudeMipLevels, format);
}

GBitmap::~GBitmap()
{
   memoryFree(mBits);
   delete mPalette;
}

GBitmap* GBitmap::GBitmapSized(U32 width, U32 height, bool extrudeMipLevels, BitmapFormat format)
{
   return new GBitmap(width, height, extrudeMipLevels, format);
}

U32 GBitmap::bytesPerPixelOf(U32 format)
{
   switch (format)
   {
      case RGB:
         return 3;
      case RGBA:
         return 4;
      case Packed16:
      case RGB5551:
         return 2;
      default:
         return 1;
   }
}

void GBitmap::setPalette(GPalette* palette)
{
   // Setting the palette already held must not delete it; passing null just drops the old one.
   if (palette != mPalette)
      delete mPalette;
   mPalette = palette;
}

// Format code and bytes per pixel stay as they were. With mBits null, a later allocateBitmap
// starts from plain fill instead of inheriting old pixels.
void GBitmap::deleteImage()
{
   memoryFree(mBits);
   mBits = nullptr;
   mByteSize = 0;
   mWidth = 0;
   mHeight = 0;
   mNumMipLevels = 0;
   for (U32& offset : mMipLevelOffsets)
      offset = 0xFFFFFFFFu;
   delete mPalette;
   mPalette = nullptr;
}

void GBitmap::allocateBitmap(U32 width, U32 height, bool extrudeMipLevels, BitmapFormat format)
{
   U8* oldBits = mBits;
   const U32 oldSize = mByteSize;

   const U32 bpp = bytesPerPixelOf(format);
   // A zero side is sized as 1, matching getWidth and getHeight, although the fields keep the
   // zero.
   U32 w = width ? width : 1;
   U32 h = height ? height : 1;
   U64 size = U64(w) * h * bpp;
   U32 offsets[MaxMipLevels];
   U32 count = 1;
   offsets[0] = 0;
   // The body runs at least once, so even a 1 x 1 image gets a second level. Example, 4 x 2 RGBA:
   // level 0 takes 32 bytes, level 1 (2 x 1) starts at 32, level 2 (1 x 1) at 40, and the total is
   // 44.
   if (extrudeMipLevels)
   {
      // The chain stops at 1 x 1 or at the twelfth level, whichever comes first.
      do
      {
         offsets[count] = U32(size);
         w = w > 1 ? w >> 1 : 1;
         h = h > 1 ? h >> 1 : 1;
         size += U64(w) * h * bpp;
         count++;
      } while ((w != 1 || h != 1) && count < MaxMipLevels && size <= U32_MAX);
   }
   // Checked before any field is written, so a refused size leaves the old image intact. It also
   // discards offsets that were cut to 32 bits, since the size only grows.
   if (size > U32_MAX)
   {
      AssertFatal(false, avar("GBitmap::allocateBitmap - %u x %u x %u bytes is too large", width, height, bpp));
      return;
   }

   mInternalFormat = format;
   mWidth = width;
   mHeight = height;
   mBytesPerPixel = bpp;
   mNumMipLevels = count;
   for (U32 i = 0; i < MaxMipLevels; i++)
      mMipLevelOffsets[i] = i < count ? offsets[i] : 0xFFFFFFFFu;
   mByteSize = U32(size);
   mBits = static_cast<U8*>(memoryAlloc(dsize_t(size), true));
   std::memset(mBits, 0xFF, dsize_t(size));

   if (oldBits)
   {
      // A raw byte copy with no row conversion: old pixels keep their places only if width and
      // format are unchanged, as when extrudeMipLevels adds a chain.
      std::memcpy(mBits, oldBits, oldSize < mByteSize ? oldSize : mByteSize);
      memoryFree(oldBits);
   }
}

void GBitmap::extrudeMipLevels(bool clearBorders)
{
   if (!mBits || mNumMipLevels == 0)
      return;
   if (mNumMipLevels == 1)
      allocateBitmap(mWidth, mHeight, true, getFormat());

   BitmapReduceFunction reduce = nullptr;
   switch (mInternalFormat)
   {
      case Palettized:
         reduce = gBitmapRoutines.reducePalettized;
         break;
      case RGB:
         reduce = gBitmapRoutines.reduceRGB;
         break;
      case RGBA:
         reduce = gBitmapRoutines.reduceRGBA;
         break;
      case RGB5551:
         reduce = gBitmapRoutines.reduce5551;
         break;
      default:
         break;   // levels above 0 keep their fill
   }
   // Order matters, since each level is reduced from the finished one before it. The routines take
   // height before width.
   if (reduce)
      for (U32 i = 0; i + 1 < mNumMipLevels; i++)
         reduce(getBits(i), getBits(i + 1), getHeight(i), getWidth(i));

   if (!clearBorders)
      return;
   // Clearing waits until all levels are reduced; otherwise the zeroed edges would be blended into
   // the smaller levels. For an 8 x 8 image, level 1 (4 x 4) loses its outer ring and level 2 (2 x
   // 2) is zeroed whole.
   for (U32 level = 1; level < mNumMipLevels; level++)
   {
      const U32 w = getWidth(level);
      const U32 h = getHeight(level);
      const U32 rowBytes = w * mBytesPerPixel;
      U8* bits = getBits(level);
      if (w > 2 && h > 2)
      {
         std::memset(bits, 0, rowBytes);
         std::memset(bits + dsize_t(h - 1) * rowBytes, 0, rowBytes);
         for (U32 y = 1; y + 1 < h; y++)
         {
            U8* row = bits + dsize_t(y) * rowBytes;
            std::memset(row, 0, mBytesPerPixel);
            std::memset(row + rowBytes - mBytesPerPixel, 0, mBytesPerPixel);
         }
      }
      else
         std::memset(bits, 0, dsize_t(h) * rowBytes);
   }
}

bool GBitmap::getColor(U32 x, U32 y, ColorI& out) const
{
   // Tests the stored sides, not getWidth, so a bitmap with a zero side has no readable pixel.
   // When the answer is false, out is untouched.
   if (x >= mWidth || y >= mHeight || !mBits)
      return false;
   const U8* p = getAddress(S32(x), S32(y));
   switch (mInternalFormat)
   {
      case Palettized:
         if (!mPalette)
            return false;
         out = mPalette->getColor(*p);
         return true;
      case Intensity:
      case Alpha:
      case Luminance:
         out.set(*p, *p, *p, *p);
         return true;
      case RGB:
         out.set(p[0], p[1], p[2], 255);
         return true;
      case RGBA:
         out.set(p[0], p[1], p[2], p[3]);
         return true;
      case RGB5551:
      {
         // Copied bytewise because a pixel address is only a byte pointer. Example: 0x07C1 gives
         // red 0, green 31, blue 0, alpha 255.
         U16 v;
         std::memcpy(&v, p, 2);
         out.set(U8((v >> 11) & 31), U8((v >> 6) & 31), U8((v >> 1) & 31), (v & 1) ? 255 : 0);
         return true;
      }
      default:
         return false;
   }
}

void GBitmap::copyRect(const GBitmap* source, const RectI& sourceRect, const Point2I& destination)
{
   if (!source || !source->mBits || !mBits || source->mInternalFormat != mInternalFormat)
      return;
   // Widened to 64 bits so that sums such as x + w cannot overflow before they are compared with
   // the sides.
   const S64 x = sourceRect.point.x, y = sourceRect.point.y;
   const S64 w = sourceRect.extent.x, h = sourceRect.extent.y;
   const S64 dx = destination.x, dy = destination.y;
   // Both rectangles must lie wholly inside their bitmaps, on every side.
   if (x < 0 || y < 0 || dx < 0 || dy < 0 || w <= 0 || h <= 0)
      return;
   if (x + w > S64(source->getWidth()) || y + h > S64(source->getHeight()))
      return;
   if (dx + w > S64(getWidth()) || dy + h > S64(getHeight()))
      return;
   // One row size serves both bitmaps because their formats match. Palettised pixels move as bare
   // indices; the palettes are neither compared nor copied.
   const dsize_t rowBytes = dsize_t(w) * mBytesPerPixel;
   for (S64 row = 0; row < h; row++)
      std::memmove(getAddress(S32(dx), S32(dy + row)), source->getAddress(S32(x), S32(y + row)), rowBytes);
}

bool GBitmap::checkFileImageSize(const char* what, U64 width, U64 height, U32 bytesPerPixel)
{
   // The sides are tested first, which keeps the product within 64 bits. Both limits are needed:
   // 16384 x 16384 at 1 byte is exactly 256 MiB and passes, while at 3 bytes it is refused.
   if (width == 0 || height == 0 || width > MaxFileSide || height > MaxFileSide ||
       width * height * bytesPerPixel > MaxFileByteSize)
   {
      Con::errorf("Error reading %s file: image size %llu x %llu is not accepted (sides 1 to %u, at most %llu bytes)",
                  what,
                  (unsigned long long)width, (unsigned long long)height, MaxFileSide,
                  (unsigned long long)MaxFileByteSize);
      return false;
   }
   return true;
}

// ---- Resource creators ---------------------------------------------------------------

namespace {

// The caller receives the new bitmap; whatever a failing reader had already stored in it goes with
// the delete.
ResourceInstance* loadWith(bool (*reader)(Stream&, GBitmap&), Stream& stream)
{
   GBitmap* bitmap = new GBitmap;
   if (!reader(stream, *bitmap))
   {
      delete bitmap;
      return nullptr;
   }
   return bitmap;
}

}  // namespace

ResourceInstance* GBitmap::loadJpegResource(Stream& stream)
{
   return loadWith(readJpeg, stream);
}

ResourceInstance* GBitmap::loadGifResource(Stream& stream)
{
   return loadWith(readGif, stream);
}

ResourceInstance* GBitmap::loadBmpResource(Stream& stream)
{
   return loadWith(readBmp, stream);
}

ResourceInstance* GBitmap::loadBm8Resource(Stream& stream)
{
   return loadWith(readBm8, stream);
}

ResourceInstance* GBitmap::loadDbmResource(Stream& stream)
{
   return loadWith(readDbm, stream);
}

ResourceInstance* GBitmap::loadPngResource(Stream& stream)
{
   return loadWith(readPng, stream);
}

void GBitmap::registerResourceTypes()
{
   if (!ResourceManager)
      return;
   ResourceManager->registerExtension(".jpg", loadJpegResource);
   ResourceManager->registerExtension(".gif", loadGifResource);
   ResourceManager->registerExtension(".bmp", loadBmpResource);
   ResourceManager->registerExtension(".bm8", loadBm8Resource);
   ResourceManager->registerExtension(".dbm", loadDbmResource);
   ResourceManager->registerExtension(".png", loadPngResource);
}

// ---- Lookup by name ------------------------------------------------------------------

ResourceObject* findBitmapResource(const char* name)
{
   if (!name || !*name || !ResourceManager)
      return nullptr;
   static const char* const suffixes[] = {"", ".jpg", ".png", ".gif", ".bmp"};
   const dsize_t length = std::strlen(name);
   // The longest suffix and its terminator need 5 bytes, which the 8 extra cover. A longer suffix
   // in the list may need more.
   char* buffer = static_cast<char*>(memoryAlloc(length + 8));
   ResourceObject* found = nullptr;
   for (const char* suffix : suffixes)
   {
      std::memcpy(buffer, name, length);
      std::strcpy(buffer + length, suffix);
      found = ResourceManager->find(buffer);
      if (found)
         break;
   }
   memoryFree(buffer);
   return found;
}

Resource<GBitmap> loadBitmapWithParentRetry(const char* name)
{
   if (!name || !*name || !ResourceManager)
      return Resource<GBitmap>();
   const dsize_t length = std::strlen(name);
   char* path = static_cast<char*>(memoryAlloc(length + 1));
   std::memcpy(path, name, length + 1);

   Resource<GBitmap> result;
   // Ends because each retry shortens path. From a/b/c/x it tries a/b/x, then a/x, and stops there
   // without trying x alone.
   for (;;)
   {
      if (ResourceObject* entry = findBitmapResource(path))
      {
         char full[1024];
         // Loads by the entry's own path, since the match may carry a suffix that path lacks. A
         // failed load also ends the search; parents are tried only when no entry is found.
         result = ResourceManager->load(entry->getFullPath(full, sizeof(full)));
         break;
      }
      // Move the file one directory up: a/b/c/x becomes a/b/x.
      char* last = std::strrchr(path, '/');
      if (!last)
         break;
      // Steps back to the first character of the directory name before the last separator, the c
      // in a/b/c/x.
      char* previous = last;
      while (previous > path && previous[-1] != '/')
         previous--;
      if (previous == path)
         break;   // fewer than two separators
      // Source and target can overlap, hence memmove; the extra byte carries the terminator.
      std::memmove(previous, last + 1, std::strlen(last + 1) + 1);
   }
   memoryFree(path);
   return result;
}
