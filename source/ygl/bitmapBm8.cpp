// The engine's own image files: ".bm8" (palettised, with its mip chain) and ".dbm"
// (any format with its mip chain). Every size and offset is checked against the
// data before a bitmap is filled; a refused file leaves the bitmap as it was.
#include "ygl/gBitmap.h"

#include "console/console.h"
#include "platform/stream.h"

#include <cstring>

namespace {

// The false result lets a caller report and give up in one return statement.
bool refuse(const char* kind, const char* reason)
{
   Con::errorf("Error reading %s file: %s", kind, reason);
   return false;
}

// A position at or past the end gives 0, where a plain unsigned subtraction would wrap to a huge
// count.
U64 bytesLeft(Stream& stream)
{
   const U32 size = stream.getStreamSize();
   const U32 position = stream.getPosition();
   return size > position ? size - position : 0;
}

// Reads version, type and then four bytes per colour. The palette is changed only after all three
// reads succeed; the version is read just to step over it.
bool readPalette(Stream& stream, GPalette& palette)
{
   U32 version, type;
   U8 colors[GPalette::NumColors * 4];
   if (!stream.read(&version) || !stream.read(&type) || !stream.read(sizeof(colors), colors))
      return false;
   palette.setPaletteType(type);
   for (U32 i = 0; i < GPalette::NumColors; i++)
      palette.getColors()[i].set(colors[i * 4], colors[i * 4 + 1], colors[i * 4 + 2], colors[i * 4 + 3]);
   return true;
}

/// Whether every one of count levels lies inside byteSize bytes.
bool levelsFit(const U32* offsets, U32 count, U32 width, U32 height, U32 bpp, U32 byteSize)
{
   // Sides halve per level and stop at 1: an 8x2 image has levels of 8x2, 4x1, 2x1 and 1x1.
   for (U32 i = 0; i < count; i++)
   {
      U64 w = width >> i, h = height >> i;
      w = w ? w : 1;
      h = h ? h : 1;
      // Added in 64 bits, so a large offset cannot wrap round and seem to fit. A 4x4 level of
      // 3-byte pixels at offset 64 ends at 64 + 48 = 112, which just fits a byteSize of 112.
      if (U64(offsets[i]) + w * h * bpp > byteSize)
         return false;
   }
   return true;
}

/// Reads byteSize pixel bytes into a new engine-heap block; null when the stream
/// does not hold them.
U8* readPixels(Stream& stream, U32 byteSize)
{
   // Tested before the allocation, so a false size in a header cannot claim memory that the stream
   // has no data for.
   if (byteSize == 0 || byteSize > GBitmap::MaxFileByteSize || byteSize > bytesLeft(stream))
      return nullptr;
   // The caller owns the returned block and must free it with memoryFree on every path that does
   // not hand it to fill.
   U8* bits = static_cast<U8*>(memoryAlloc(byteSize, true));
   if (!stream.read(byteSize, bits))
   {
      memoryFree(bits);
      return nullptr;
   }
   return bits;
}

// Nothing in here can refuse, so callers finish all their checks first. The bitmap takes over bits
// and palette, and the caller must not free them afterwards.
void fill(GBitmap& bitmap, U32 format, U8* bits, U32 byteSize, U32 width, U32 height, U32 count,
          const U32* offsets, GPalette* palette)
{
   // The old image has to go before mBits is overwritten, while the bitmap still points at it.
   bitmap.deleteImage();
   bitmap.mInternalFormat = format;
   bitmap.mBits = bits;
   bitmap.mByteSize = byteSize;
   bitmap.mWidth = width;
   bitmap.mHeight = height;
   bitmap.mBytesPerPixel = GBitmap::bytesPerPixelOf(format);
   bitmap.mNumMipLevels = count;
   // Slots past the last level are marked with all bits set: with count 3, slots 0 to 2 get
   // offsets and the rest get the mark.
   for (U32 i = 0; i < GBitmap::MaxMipLevels; i++)
      bitmap.mMipLevelOffsets[i] = i < count ? offsets[i] : 0xFFFFFFFFu;
   bitmap.setPalette(palette);
}

}  // namespace

// The file holds the header, count offsets, the palette and then the pixels. Sizes come before the
// pixels, so the levels are checked before any pixel memory is allocated.
bool GBitmap::readBm8(Stream& stream, GBitmap& bitmap)
{
   const char* kind = "BM8";
   U32 byteSize, width, height, bpp, count;
   if (!stream.read(&byteSize) || !stream.read(&width) || !stream.read(&height) || !stream.read(&bpp) ||
       !stream.read(&count))
      return refuse(kind, "the header ends early");
   if (bpp != 1)
      return refuse(kind, "the pixels are not one byte each");
   // Also guards the offsets array below, which has room for MaxMipLevels entries.
   if (count == 0 || count > MaxMipLevels)
      return refuse(kind, "the mip level count is not 1 to 12");
   if (!checkFileImageSize("BM8", width, height, 1))
      return false;
   U32 offsets[MaxMipLevels];
   for (U32 i = 0; i < count; i++)
      if (!stream.read(&offsets[i]))
         return refuse(kind, "the mip level offsets end early");

   // Owned here until fill takes it, so each refusal from here on deletes it first.
   GPalette* palette = new GPalette;
   if (!readPalette(stream, *palette))
   {
      delete palette;
      return refuse(kind, "the palette ends early");
   }
   if (!levelsFit(offsets, count, width, height, 1, byteSize))
   {
      delete palette;
      return refuse(kind, "the mip levels do not fit the pixel data");
   }
   U8* bits = readPixels(stream, byteSize);
   if (!bits)
   {
      delete palette;
      return refuse(kind, "the pixel data ends early");
   }
   fill(bitmap, Palettized, bits, byteSize, width, height, count, offsets, palette);
   return true;
}

// Here the pixels come before the sizes, so the block is already allocated when the dimensions are
// read. Each later refusal therefore has to free it.
bool GBitmap::readDbm(Stream& stream, GBitmap& bitmap)
{
   const char* kind = "DBM";
   U32 version, format, byteSize;
   if (!stream.read(&version) || !stream.read(&format) || !stream.read(&byteSize))
      return refuse(kind, "the header ends early");
   // Must precede bytesPerPixelOf and the palette test, which both rely on a known format.
   if (format >= BitmapFormatCount)
      return refuse(kind, "unknown pixel format");
   U8* bits = readPixels(stream, byteSize);
   if (!bits)
      return refuse(kind, "the pixel data ends early");

   U32 width, height, count;
   U32 offsets[MaxMipLevels];
   bool ok = stream.read(&width) && stream.read(&height) && stream.read(&count);
   // This format stores all MaxMipLevels offsets whatever count says, and all must be read to
   // reach the palette behind them.
   for (U32 i = 0; ok && i < MaxMipLevels; i++)
      ok = stream.read(&offsets[i]);
   if (!ok)
   {
      memoryFree(bits);
      return refuse(kind, "the sizes end early");
   }
   const U32 bpp = bytesPerPixelOf(format);
   if (count == 0 || count > MaxMipLevels)
   {
      memoryFree(bits);
      return refuse(kind, "the mip level count is not 1 to 12");
   }
   if (!checkFileImageSize("DBM", width, height, bpp))
   {
      memoryFree(bits);
      return false;
   }
   if (!levelsFit(offsets, count, width, height, bpp, byteSize))
   {
      memoryFree(bits);
      return refuse(kind, "the mip levels do not fit the pixel data");
   }
   // Stays null for formats other than Palettized, whose files carry no palette here.
   GPalette* palette = nullptr;
   if (format == Palettized)
   {
      palette = new GPalette;
      if (!readPalette(stream, *palette))
      {
         delete palette;
         memoryFree(bits);
         return refuse(kind, "the palette ends early");
      }
   }
   // Every read above was checked, so a file cut short anywhere has been refused.
   fill(bitmap, format, bits, byteSize, width, height, count, offsets, palette);
   return true;
}
