// PNG files through libpng. The library's blocks come from the frame allocator
// (the engine heap when it has no room) and are all given back when the call ends.
// Library errors print a console message and unwind to the caller, which fails.
#include "ygl/gBitmap.h"

#include "console/console.h"
#include "core/frameAllocator.h"
#include "platform/stream.h"
#include "platform/tVector.h"

#include <png.h>

namespace {

// Moves PNG images between a Stream and a GBitmap through libpng, with this context passed to the
// library's memory, error and stream callbacks. readPng and writePNG create the context, then
// readPngImage or writePngImage sets the jump point and drives the library. An error jumps back
// only as far as that inner function, so the context's destructor still runs and returns the heap
// blocks and the frame memory. The context must therefore outlive the library structures it
// serves.
struct PngContext
{
   Stream* stream;
   bool writing;
   Vector<void*> heapBlocks;   ///< blocks the frame allocator had no room for
   U32 waterMark;

   PngContext(Stream* s, bool w) : stream(s), writing(w), waterMark(FrameAllocator::getWaterMark()) {}
   ~PngContext()
   {
      for (U32 i = 0; i < heapBlocks.size(); i++)
         memoryFree(heapBlocks[i]);
      // Drops everything taken from the frame allocator since the context was built, whoever took
      // it.
      FrameAllocator::setWaterMark(waterMark);
   }
};

png_voidp pngMalloc(png_structp png, png_alloc_size_t size)
{
   PngContext* ctx = static_cast<PngContext*>(png_get_mem_ptr(png));
   // The range test comes before the size is narrowed to 32 bits; a size that fails it goes to the
   // heap.
   if (size <= U32_MAX && FrameAllocator::canAllocate(U32(size)))
      if (void* p = FrameAllocator::alloc(U32(size)))
         return p;
   void* p = memoryAlloc(dsize_t(size));
   ctx->heapBlocks.push_back(p);
   return p;
}

// Frame blocks are released together when the call ends; heap blocks at once.
void pngFree(png_structp png, png_voidp ptr)
{
   PngContext* ctx = static_cast<PngContext*>(png_get_mem_ptr(png));
   for (U32 i = 0; i < ctx->heapBlocks.size(); i++)
      if (ctx->heapBlocks[i] == ptr)
      {
         memoryFree(ptr);
         // A block left in the list would be freed a second time by the destructor. A pointer not
         // found in the list came from the frame allocator.
         ctx->heapBlocks.erase_fast(i);
         return;
      }
}

[[noreturn]] void pngError(png_structp png, png_const_charp message)
{
   const PngContext* ctx = static_cast<const PngContext*>(png_get_error_ptr(png));
   if (ctx && ctx->writing)
      Con::errorf("Error writing PNG file:\n %s", message);
   else
      Con::errorf("Error reading PNG file:\n %s", message);
   png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp)
{
   // Warnings (such as a known incorrect colour profile) do not stop a load.
}

void pngRead(png_structp png, png_bytep data, png_size_t length)
{
   PngContext* ctx = static_cast<PngContext*>(png_get_io_ptr(png));
   // libpng has no way to learn of a partial read, so a short one has to end in png_error, which
   // does not return.
   if (length > U32_MAX || !ctx->stream->read(U32(length), data))
      png_error(png, "the file ends early");
}

void pngWrite(png_structp png, png_bytep data, png_size_t length)
{
   PngContext* ctx = static_cast<PngContext*>(png_get_io_ptr(png));
   if (length > U32_MAX || !ctx->stream->write(U32(length), data))
      png_error(png, "the data could not be written");
}

// Given to libpng because a null flush callback would select its stdio one, which takes the io
// pointer for a FILE.
void pngFlush(png_structp)
{
}

// No object with a destructor lives in the frames a png_error unwinds.
bool readPngImage(PngContext& ctx, GBitmap& bitmap)
{
   png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &ctx, pngError, pngWarning, &ctx, pngMalloc,
                                              pngFree);
   if (!png)
      return false;
   png_infop info = png_create_info_struct(png);
   if (!info)
   {
      png_destroy_read_struct(&png, nullptr, nullptr);
      return false;
   }
   // png and info are assigned before setjmp and left alone after it, so both are still valid when
   // an error jumps back here.
   if (setjmp(png_jmpbuf(png)))
   {
      png_destroy_read_struct(&png, &info, nullptr);
      return false;
   }

   png_set_read_fn(png, &ctx, pngRead);
   // readPng has already consumed the 8 signature bytes, so libpng must not look for them.
   png_set_sig_bytes(png, 8);
   // In place before png_read_info, so an oversized header is refused while it is being read.
   png_set_user_limits(png, GBitmap::MaxFileSide, GBitmap::MaxFileSide);
   png_read_info(png, info);
   // A file that fails before this point leaves the caller's bitmap untouched.
   bitmap.deleteImage();

   png_uint_32 width, height;
   int bitDepth, colorType;
   png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);

   if (bitDepth == 16)
      png_set_strip_16(png);
   const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
   GBitmap::BitmapFormat format = GBitmap::RGB;
   switch (colorType)
   {
      case PNG_COLOR_TYPE_GRAY:
         // Expansion turns 1, 2 and 4-bit grey into 8-bit, so a 1-bit white becomes 255, and turns
         // a tRNS entry into an alpha channel.
         png_set_expand(png);
         if (transparency)
         {
            // Grey with its transparency becomes two channels; as RGBA it fits the bitmap.
            png_set_gray_to_rgb(png);
            format = GBitmap::RGBA;
         }
         else
            format = GBitmap::Alpha;
         break;
      case PNG_COLOR_TYPE_PALETTE:
      case PNG_COLOR_TYPE_RGB:
         // Palette indices become RGB and tRNS becomes alpha, which makes both colour types end in
         // the same layout.
         png_set_expand(png);
         format = transparency ? GBitmap::RGBA : GBitmap::RGB;
         break;
      case PNG_COLOR_TYPE_GRAY_ALPHA:
         png_set_expand(png);
         png_set_gray_to_rgb(png);
         format = GBitmap::RGBA;
         break;
      case PNG_COLOR_TYPE_RGB_ALPHA:
         format = GBitmap::RGBA;
         break;
      default:
         format = GBitmap::RGB;
         break;
   }
   png_set_interlace_handling(png);
   // Brings info up to date with the conversions above; png_get_rowbytes would otherwise report
   // the file's own row size.
   png_read_update_info(png, info);

   const U32 bpp = GBitmap::bytesPerPixelOf(format);
   if (height > GBitmap::MaxPngReadHeight)
   {
      Con::errorf("Error, cannot load pngs taller than 2048 pixels!");
      png_destroy_read_struct(&png, &info, nullptr);
      return false;
   }
   if (!GBitmap::checkFileImageSize("PNG", width, height, bpp))
   {
      png_destroy_read_struct(&png, &info, nullptr);
      return false;
   }
   // Rows are decoded straight into the bitmap, so a converted row must match exactly: 300 bytes
   // for 100 RGB pixels. A longer one would run over the next row.
   if (png_get_rowbytes(png, info) != png_size_t(width) * bpp)
   {
      Con::errorf("Error reading PNG file:\n unsupported pixel layout");
      png_destroy_read_struct(&png, &info, nullptr);
      return false;
   }

   bitmap.allocateBitmap(width, height, false, format);
   // Taken from png_malloc so that no destructor is needed when an error jumps; the context
   // releases it when the call ends.
   png_bytepp rows = static_cast<png_bytepp>(png_malloc(png, sizeof(png_bytep) * height));
   for (png_uint_32 y = 0; y < height; y++)
      rows[y] = bitmap.getAddress(0, S32(y));
   // Takes all row pointers at once because an interlaced image goes over its rows several times.
   png_read_image(png, rows);
   png_read_end(png, nullptr);
   png_destroy_read_struct(&png, &info, nullptr);
   return true;
}

bool writePngImage(PngContext& ctx, const GBitmap& bitmap, int colorType, U32 level, U32 strategy, U32 filters)
{
   png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, &ctx, pngError, pngWarning, &ctx, pngMalloc,
                                               pngFree);
   if (!png)
      return false;
   png_infop info = png_create_info_struct(png);
   if (!info)
   {
      png_destroy_write_struct(&png, nullptr);
      return false;
   }
   if (setjmp(png_jmpbuf(png)))
   {
      png_destroy_write_struct(&png, &info);
      return false;
   }

   png_set_write_fn(png, &ctx, pngWrite, pngFlush);
   png_set_compression_strategy(png, int(strategy));
   // 15 bits is deflate's largest window, 32 KB.
   png_set_compression_window_bits(png, 15);
   png_set_compression_level(png, int(level));
   png_set_filter(png, 0, int(filters));
   const U32 width = bitmap.getWidth();
   const U32 height = bitmap.getHeight();
   png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                PNG_FILTER_TYPE_DEFAULT);
   png_write_info(png, info);
   for (U32 y = 0; y < height; y++)
      png_write_row(png, const_cast<png_bytep>(bitmap.getAddress(0, S32(y))));
   png_write_end(png, nullptr);
   png_destroy_write_struct(&png, &info);
   return true;
}

}  // namespace

bool GBitmap::readPng(Stream& stream, GBitmap& bitmap)
{
   U8 signature[8];
   // A stream that is not PNG fails without a console message, with its first bytes already
   // consumed.
   if (!stream.read(sizeof(signature), signature) || png_sig_cmp(signature, 0, sizeof(signature)) != 0)
      return false;
   PngContext ctx(&stream, false);
   return readPngImage(ctx, bitmap);
}

bool GBitmap::writePNG(const GBitmap& bitmap, Stream& stream, U32 compressionLevel, U32 compressionStrategy,
                       U32 filterSet)
{
   int colorType;
   switch (bitmap.mInternalFormat)
   {
      case RGB:
         colorType = PNG_COLOR_TYPE_RGB;
         break;
      case RGBA:
         colorType = PNG_COLOR_TYPE_RGB_ALPHA;
         break;
      // Alpha is stored as plain grey, which readPng turns back into Alpha.
      case Alpha:
         colorType = PNG_COLOR_TYPE_GRAY;
         break;
      default:
         return false;
   }
   if (!bitmap.mBits || bitmap.getHeight() >= MaxWriteHeight)
      return false;
   PngContext ctx(&stream, true);
   return writePngImage(ctx, bitmap, colorType, compressionLevel, compressionStrategy, filterSet);
}

bool GBitmap::writePNGDefault(Stream& stream, const GBitmap& bitmap)
{
   // Level 6 and strategy 0 match zlib's defaults; with every filter allowed, libpng picks one for
   // each row.
   return writePNG(bitmap, stream, 6, 0, PNG_ALL_FILTERS);
}
