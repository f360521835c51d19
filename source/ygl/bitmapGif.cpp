// GIF files through giflib: the first image of the file, drawn at its place on the
// logical screen. The image rectangle is clipped to the screen, interlaced rows are
// put back in order, and indices past the colour map draw black.
#include "ygl/gBitmap.h"

#include "console/console.h"
#include "core/frameAllocator.h"
#include "platform/stream.h"

#include <gif_lib.h>

namespace {

// Accepts null because GifErrorString returns null for codes it does not know.
bool refuse(const char* reason)
{
   Con::errorf("Error reading GIF file: %s", reason ? reason : "unknown error");
   return false;
}

// Answers the bytes delivered: length, fewer at the end of the stream, 0 on failure.
int gifRead(GifFileType* gif, GifByteType* buffer, int length)
{
   Stream* stream = static_cast<Stream*>(gif->UserData);
   if (length <= 0)
      return 0;
   // Limits the request to what the stream still holds: if 100 bytes are asked for and 30 remain,
   // 30 are read and 30 is returned.
   const U32 size = stream->getStreamSize();
   const U32 position = stream->getPosition();
   const U32 left = size > position ? size - position : 0;
   const U32 count = U32(length) < left ? U32(length) : left;
   if (count == 0 || !stream->read(count, buffer))
      return 0;
   return int(count);
}

// What drawRow needs for every row. The pointers are borrowed, so the bitmap, colour map and index
// buffer must outlive the canvas.
struct GifCanvas
{
   GBitmap* bitmap;
   const ColorMapObject* map;
   const U8* indices;
   U32 left, top, width;
   S32 background;   ///< transparent index, -1 when the bitmap has no alpha
};

// sourceRow says where the row lies in the decoded indices, imageRow where it belongs in the
// image. The two differ for interlaced files.
void drawRow(const GifCanvas& canvas, U32 sourceRow, U32 imageRow)
{
   GBitmap& bitmap = *canvas.bitmap;
   const U64 y = U64(canvas.top) + imageRow;
   if (y >= bitmap.getHeight())
      return;
   const U32 bpp = bitmap.getBytesPerPixel();
   const U8* row = canvas.indices + U64(sourceRow) * canvas.width;
   for (U32 x = 0; x < canvas.width; x++)
   {
      // On a screen 100 wide, an image at left 90 with width 20 draws 10 pixels and stops here.
      const U64 screenX = U64(canvas.left) + x;
      if (screenX >= bitmap.getWidth())
         break;
      U8* p = bitmap.getAddress(S32(screenX), S32(y));
      const U8 index = row[x];
      // A background of -1 matches no index, so the fourth byte is written only when pixels have
      // one.
      if (S32(index) == canvas.background)
      {
         p[0] = p[1] = p[2] = p[3] = 0;
         continue;
      }
      if (index < canvas.map->ColorCount)
      {
         const GifColorType& color = canvas.map->Colors[index];
         p[0] = color.Red;
         p[1] = color.Green;
         p[2] = color.Blue;
      }
      else
         p[0] = p[1] = p[2] = 0;
      if (bpp == 4)
         p[3] = 255;
   }
}

bool readFirstImage(GifFileType* gif, GBitmap& bitmap)
{
   GifRecordType type;
   if (DGifGetRecordType(gif, &type) == GIF_ERROR)
      return refuse(GifErrorString(gif->Error));
   if (type != IMAGE_DESC_RECORD_TYPE)
      return refuse("the first record is not an image");
   if (DGifGetImageDesc(gif) == GIF_ERROR)
      return refuse(GifErrorString(gif->Error));

   // A background index other than 0 selects RGBA, and that index is drawn as transparent; with 0
   // the bitmap is RGB and every index is drawn opaque.
   const GBitmap::BitmapFormat format = gif->SBackGroundColor != 0 ? GBitmap::RGBA : GBitmap::RGB;
   if (gif->SWidth <= 0 || gif->SHeight <= 0 ||
       !GBitmap::checkFileImageSize("GIF", U64(gif->SWidth), U64(gif->SHeight), GBitmap::bytesPerPixelOf(format)))
      return gif->SWidth <= 0 || gif->SHeight <= 0 ? refuse("the screen has no size") : false;

   const GifImageDesc& desc = gif->Image;
   // A side given as 0 in the image descriptor takes the size of the screen.
   const S64 width = desc.Width ? desc.Width : gif->SWidth;
   const S64 height = desc.Height ? desc.Height : gif->SHeight;
   if (desc.Left < 0 || desc.Top < 0 || width <= 0 || height <= 0 ||
       !GBitmap::checkFileImageSize("GIF", U64(width), U64(height), 1))
      return refuse("bad image rectangle");
   // The image's own colour map takes precedence over the one shared by the whole file.
   const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
   if (!map)
      return refuse("the image has no colour map");

   // One byte per pixel of the image rectangle, not of the screen; the product is bounded by the
   // size check above.
   FrameTemp<U8> indices(U32(width * height));
   // Decodes all rows in one call, before the bitmap is touched, so a decoding error leaves the
   // old image in place.
   if (DGifGetLine(gif, indices, int(width * height)) == GIF_ERROR)
      return refuse(GifErrorString(gif->Error));

   bitmap.deleteImage();
   bitmap.allocateBitmap(U32(gif->SWidth), U32(gif->SHeight), false, format);
   GifCanvas canvas = {&bitmap, map, indices, U32(desc.Left), U32(desc.Top), U32(width),
                       format == GBitmap::RGBA ? S32(gif->SBackGroundColor) : -1};
   if (desc.Interlace)
   {
      // Rows arrive in four passes: every 8th from 0, every 8th from 4, every 4th
      // from 2, every 2nd from 1.
      static const U32 starts[] = {0, 4, 2, 1};
      static const U32 steps[] = {8, 8, 4, 2};
      // Runs on across the passes. For height 10 they fill rows 0, 8, then 4, then 2, 6, then 1,
      // 3, 5, 7, 9, so source row 2 lands on image row 4.
      U32 sourceRow = 0;
      for (U32 pass = 0; pass < 4; pass++)
         for (U32 y = starts[pass]; y < U32(height); y += steps[pass])
            drawRow(canvas, sourceRow++, y);
   }
   else
      for (U32 y = 0; y < U32(height); y++)
         drawRow(canvas, y, y);
   return true;
}

}  // namespace

bool GBitmap::readGif(Stream& stream, GBitmap& bitmap)
{
   int error = 0;
   GifFileType* gif = DGifOpen(&stream, gifRead, &error);
   if (!gif)
      return refuse(GifErrorString(error));
   // The result is kept so that the handle is closed after success and failure alike.
   const bool ok = readFirstImage(gif, bitmap);
   DGifCloseFile(gif, &error);
   return ok;
}
