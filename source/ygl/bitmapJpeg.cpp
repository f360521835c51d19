// JPEG files through libjpeg. The library's error exit prints a console message and
// unwinds to the caller, which fails; nothing a file holds can end the process.
#include "ygl/gBitmap.h"

#include "console/console.h"
#include "platform/stream.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// Decodes and encodes JPEG images between a Stream and a GBitmap, one scanline at a time. readJpeg
// and writeJpeg keep the libjpeg records on their own stack, hook up the callbacks and hand over
// to decode or encode, which create and destroy the library state. The callbacks pass data through
// a buffer of 4096 bytes. A fatal library error jumps back into decode or encode, so the setjmp
// there has to run before the first library call that can fail.
constexpr U32 JpegBufferSize = 4096;

struct JpegError
{
   jpeg_error_mgr manager;   // first, so the library's pointer is also ours
   std::jmp_buf jump;
   bool writing;
};

// Must not return, because libjpeg takes for granted that control never comes back from here. The
// jump is valid only while the decode or encode frame that called setjmp is still active.
[[noreturn]] void jpegErrorExit(j_common_ptr info)
{
   JpegError* error = reinterpret_cast<JpegError*>(info->err);
   char message[JMSG_LENGTH_MAX];
   error->manager.format_message(info, message);
   if (error->writing)
      Con::errorf("Error writing JPEG file:\n %s", message);
   else
      Con::errorf("Error reading JPEG file:\n %s", message);
   std::longjmp(error->jump, 1);
}

void jpegOutputMessage(j_common_ptr info)
{
   char message[JMSG_LENGTH_MAX];
   info->err->format_message(info, message);
   Con::warnf("JPEG: %s", message);
}

struct JpegSource
{
   jpeg_source_mgr manager;   // first
   Stream* stream;
   U8 buffer[JpegBufferSize];
   bool ranOut;               ///< the stream ended; an end-of-image marker was supplied
};

void sourceInit(j_decompress_ptr)
{
}

boolean sourceFill(j_decompress_ptr info)
{
   JpegSource* source = reinterpret_cast<JpegSource*>(info->src);
   Stream* stream = source->stream;
   const U32 size = stream->getStreamSize();
   const U32 position = stream->getPosition();
   // A position at or past the end gives 0 rather than wrapping round. A 10000-byte stream arrives
   // as 4096, 4096 and 1808 bytes, then as the marker.
   U32 count = size > position ? size - position : 0;
   if (count > JpegBufferSize)
      count = JpegBufferSize;
   if (count == 0 || !stream->read(count, source->buffer))
   {
      // End of input: hand the decoder an end-of-image marker so it stops.
      source->ranOut = true;
      source->buffer[0] = 0xFF;
      source->buffer[1] = JPEG_EOI;
      count = 2;
   }
   source->manager.next_input_byte = source->buffer;
   source->manager.bytes_in_buffer = count;
   return TRUE;
}

void sourceSkip(j_decompress_ptr info, long count)
{
   JpegSource* source = reinterpret_cast<JpegSource*>(info->src);
   // With 1000 bytes buffered, a skip of 5000 uses those up, refills with 4096 and steps over
   // 4000, leaving 96. A count of zero or less does nothing.
   while (count > 0)
   {
      if (count <= long(source->manager.bytes_in_buffer))
      {
         source->manager.next_input_byte += count;
         source->manager.bytes_in_buffer -= size_t(count);
         return;
      }
      count -= long(source->manager.bytes_in_buffer);
      source->manager.bytes_in_buffer = 0;
      sourceFill(info);
      // Without this exit a long skip in a cut-off file would go on eating two-byte markers;
      // returning leaves the marker buffered for the decoder.
      if (source->ranOut)
         return;
   }
}

void sourceTerm(j_decompress_ptr)
{
}

struct JpegDestination
{
   jpeg_destination_mgr manager;   // first
   Stream* stream;
   U8 buffer[JpegBufferSize];
};

void destinationInit(j_compress_ptr info)
{
   JpegDestination* dest = reinterpret_cast<JpegDestination*>(info->dest);
   dest->manager.next_output_byte = dest->buffer;
   dest->manager.free_in_buffer = JpegBufferSize;
}

boolean destinationEmpty(j_compress_ptr info)
{
   JpegDestination* dest = reinterpret_cast<JpegDestination*>(info->dest);
   // The whole buffer is written whatever free_in_buffer says, because libjpeg does not keep that
   // field up to date when it calls this.
   if (!dest->stream->write(JpegBufferSize, dest->buffer))
      ERREXIT(info, JERR_FILE_WRITE);
   dest->manager.next_output_byte = dest->buffer;
   dest->manager.free_in_buffer = JpegBufferSize;
   return TRUE;
}

void destinationTerm(j_compress_ptr info)
{
   JpegDestination* dest = reinterpret_cast<JpegDestination*>(info->dest);
   // jpeg_finish_compress calls this for the last, partial block: 3096 bytes free leaves 1000 to
   // write.
   const U32 count = U32(JpegBufferSize - dest->manager.free_in_buffer);
   if (count && !dest->stream->write(count, dest->buffer))
      ERREXIT(info, JERR_FILE_WRITE);
}

void setUpErrors(JpegError& error, bool writing)
{
   jpeg_std_error(&error.manager);
   error.manager.error_exit = jpegErrorExit;
   error.manager.output_message = jpegOutputMessage;
   error.writing = writing;
}

// Only plain records live in these frames, so the error jump skips no destructor.
bool decode(jpeg_decompress_struct& info, JpegError& error, JpegSource& source, GBitmap& bitmap)
{
   if (setjmp(error.jump))
   {
      jpeg_destroy_decompress(&info);
      return false;
   }
   jpeg_create_decompress(&info);
   // Set after jpeg_create_decompress, which clears the record but keeps its error pointer.
   info.src = &source.manager;
   jpeg_read_header(&info, TRUE);

   GBitmap::BitmapFormat format;
   // jpeg_read_header has already proposed an output space: RGB for YCbCr files, CMYK for
   // four-channel ones, which are refused here.
   if (info.out_color_space == JCS_GRAYSCALE)
      format = GBitmap::Alpha;
   else if (info.out_color_space == JCS_RGB)
      format = GBitmap::RGB;
   else
   {
      Con::errorf("Error reading JPEG file:\n only greyscale and RGB images are supported");
      jpeg_destroy_decompress(&info);
      return false;
   }

   if (!GBitmap::checkFileImageSize("JPEG", info.image_width, info.image_height,
                                    GBitmap::bytesPerPixelOf(format)))
   {
      jpeg_destroy_decompress(&info);
      return false;
   }

   jpeg_start_decompress(&info);
   // Scanlines go straight into bitmap rows, so the final component count must equal the format's
   // bytes per pixel, or rows would be overrun or left part filled.
   if (U32(info.output_components) != GBitmap::bytesPerPixelOf(format) ||
       !GBitmap::checkFileImageSize("JPEG", info.output_width, info.output_height, info.output_components))
   {
      jpeg_destroy_decompress(&info);
      return false;
   }
   // Up to here a failure leaves the caller's bitmap as it was; a later one leaves it holding an
   // incomplete image.
   bitmap.deleteImage();
   bitmap.allocateBitmap(info.output_width, info.output_height, false, format);
   while (info.output_scanline < info.output_height)
   {
      JSAMPROW row = bitmap.getAddress(0, S32(info.output_scanline));
      jpeg_read_scanlines(&info, &row, 1);
      // libjpeg only warns when data runs out and makes up the remaining rows, so this test is
      // what turns a short file into a failure.
      if (source.ranOut)
      {
         Con::errorf("Error reading JPEG file:\n the image data ends early");
         jpeg_destroy_decompress(&info);
         return false;
      }
   }
   jpeg_finish_decompress(&info);
   jpeg_destroy_decompress(&info);
   return true;
}

bool encode(jpeg_compress_struct& info, JpegError& error, JpegDestination& dest, const GBitmap& bitmap,
            bool greyscale)
{
   if (setjmp(error.jump))
   {
      jpeg_destroy_compress(&info);
      return false;
   }
   jpeg_create_compress(&info);
   info.dest = &dest.manager;
   info.image_width = bitmap.getWidth();
   info.image_height = bitmap.getHeight();
   info.input_components = int(bitmap.getBytesPerPixel());
   // Has to be set before jpeg_set_defaults, which chooses the file's colour space from it.
   info.in_color_space = greyscale ? JCS_GRAYSCALE : JCS_RGB;
   jpeg_set_defaults(&info);
   jpeg_set_quality(&info, GBitmap::getJpegQuality(), FALSE);
   jpeg_start_compress(&info, TRUE);
   while (info.next_scanline < info.image_height)
   {
      JSAMPROW row = const_cast<JSAMPROW>(bitmap.getAddress(0, S32(info.next_scanline)));
      jpeg_write_scanlines(&info, &row, 1);
   }
   // Flushes through destinationTerm, so a write failure can still surface here and jump to the
   // setjmp above.
   jpeg_finish_compress(&info);
   jpeg_destroy_compress(&info);
   return true;
}

}  // namespace

bool GBitmap::readJpeg(Stream& stream, GBitmap& bitmap)
{
   // Zeroed so that jpeg_destroy_decompress finds no memory manager, and does nothing, if creation
   // itself fails.
   jpeg_decompress_struct info = {};
   JpegError error = {};
   setUpErrors(error, false);
   info.err = &error.manager;

   JpegSource source = {};
   source.stream = &stream;
   source.manager.init_source = sourceInit;
   source.manager.fill_input_buffer = sourceFill;
   source.manager.skip_input_data = sourceSkip;
   source.manager.resync_to_restart = jpeg_resync_to_restart;
   source.manager.term_source = sourceTerm;
   return decode(info, error, source, bitmap);
}

bool GBitmap::writeJpeg(Stream& stream, const GBitmap& bitmap)
{
   // Alpha bitmaps are written as greyscale JPEGs. Other formats return false before the stream is
   // touched.
   if (bitmap.mInternalFormat != RGB && bitmap.mInternalFormat != Alpha)
      return false;
   if (!bitmap.mBits || bitmap.getHeight() >= MaxWriteHeight)
      return false;
   jpeg_compress_struct info = {};
   JpegError error = {};
   setUpErrors(error, true);
   info.err = &error.manager;

   JpegDestination dest = {};
   dest.stream = &stream;
   dest.manager.init_destination = destinationInit;
   dest.manager.empty_output_buffer = destinationEmpty;
   dest.manager.term_destination = destinationTerm;
   return encode(info, error, dest, bitmap, bitmap.mInternalFormat == Alpha);
}
