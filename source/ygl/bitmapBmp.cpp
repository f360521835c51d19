// Windows BMP files: uncompressed 8-bit palettised and 24-bit images, read field by
// field. Rows start at the header's data offset (or straight after the headers and
// colour table when the offset points inside them) and are stored bottom row first
// unless the height is negative.
#include "ygl/gBitmap.h"

#include "console/console.h"
#include "platform/stream.h"

namespace {

// Logs the reason and returns false, so that callers can return its result directly.
bool refuse(const char* reason)
{
   Con::errorf("Error reading BMP file: %s", reason);
   return false;
}

U64 bytesLeft(Stream& stream)
{
   const U32 size = stream.getStreamSize();
   const U32 position = stream.getPosition();
   return size > position ? size - position : 0;
}

/// Reads and drops count bytes.
bool skipBytes(Stream& stream, U64 count)
{
   // Checked up front, so a skip that is too long fails without moving the stream. The loop then
   // works in pieces: 600 bytes go as 256, 256 and 88.
   if (count > bytesLeft(stream))
      return false;
   U8 scratch[256];
   while (count)
   {
      const U32 n = count < sizeof(scratch) ? U32(count) : U32(sizeof(scratch));
      if (!stream.read(n, scratch))
         return false;
      count -= n;
   }
   return true;
}

}  // namespace

bool GBitmap::readBmp(Stream& stream, GBitmap& bitmap)
{
   U16 type, reserved1, reserved2, planes, bitCount;
   U32 fileSize, dataOffset;
   U32 infoSize, rawWidth, rawHeight, compression, imageSize, xResolution, yResolution, colorsUsed,
      colorsImportant;
   if (!stream.read(&type) || !stream.read(&fileSize) || !stream.read(&reserved1) || !stream.read(&reserved2) ||
       !stream.read(&dataOffset))
      return refuse("the file header ends early");
   // The letters "BM" read as a little-endian number: 0x42, then 0x4D.
   if (type != 0x4D42)
      return refuse("not a BMP file");
   if (!stream.read(&infoSize) || !stream.read(&rawWidth) || !stream.read(&rawHeight) || !stream.read(&planes) ||
       !stream.read(&bitCount) || !stream.read(&compression) || !stream.read(&imageSize) ||
       !stream.read(&xResolution) || !stream.read(&yResolution) || !stream.read(&colorsUsed) ||
       !stream.read(&colorsImportant))
      return refuse("the information header ends early");
   // A smaller size would also make the subtraction below wrap round.
   if (infoSize < 40)
      return refuse("unsupported information header");
   // Later header versions add fields after the 40 bytes read here.
   if (!skipBytes(stream, infoSize - 40))
      return refuse("the information header ends early");
   if (bitCount != 8 && bitCount != 24)
      return refuse("only 8-bit and 24-bit images are supported");
   if (compression != 0)
      return refuse("compressed images are not supported");

   const S32 signedWidth = S32(rawWidth);
   const S32 signedHeight = S32(rawHeight);
   const bool topDown = signedHeight < 0;
   const U64 width = signedWidth > 0 ? U64(signedWidth) : 0;
   // Widened before the sign changes, because -2147483648 has no positive counterpart in 32 bits.
   const U64 height = topDown ? U64(-S64(signedHeight)) : U64(signedHeight);
   const U32 bpp = bitCount == 8 ? 1 : 3;
   if (!checkFileImageSize("BMP", width, height, bpp))
      return false;

   GPalette* palette = nullptr;
   // Counts the bytes read so far from the start of the file: 14 for the file header plus the
   // information header. The colour table is added below, to compare with dataOffset.
   U64 consumed = 14 + U64(infoSize);
   if (bitCount == 8)
   {
      // A colour count of 0 stands for the full table of 256.
      const U32 count = colorsUsed ? colorsUsed : 256;
      if (count > 256)
         return refuse("the colour table has more than 256 entries");
      U8 table[256 * 4];
      if (!stream.read(count * 4, table))
         return refuse("the colour table ends early");
      consumed += U64(count) * 4;
      palette = new GPalette;
      // Table entries are stored as blue, green, red and an unused byte, hence the swapped order
      // and the fixed alpha.
      for (U32 i = 0; i < count; i++)
         palette->getColors()[i].set(table[i * 4 + 2], table[i * 4 + 1], table[i * 4], 255);
   }
   // With 256 colours and a 40-byte header, consumed is 14 + 40 + 1024 = 1078, so an offset of
   // 1100 skips 22 bytes and one of 1078 or less skips none.
   if (dataOffset > consumed && !skipBytes(stream, dataOffset - consumed))
   {
      delete palette;
      return refuse("the pixel data offset lies past the end");
   }

   const U64 rowBytes = width * bpp;
   // Rows are padded to a multiple of 4 bytes. Five 24-bit pixels take 15 bytes and need 1 more;
   // for 16 bytes the outer mask turns 4 into 0.
   const U32 padding = U32((4 - (rowBytes & 3)) & 3);
   // The last row's padding may be missing.
   if ((rowBytes + padding) * (height - 1) + rowBytes > bytesLeft(stream))
   {
      delete palette;
      return refuse("the pixel data ends early");
   }

   // The old image is dropped only now, after the headers and the amount of pixel data have been
   // checked.
   bitmap.deleteImage();
   bitmap.allocateBitmap(U32(width), U32(height), false, bpp == 1 ? Palettized : RGB);
   // The palette is the bitmap's from here on, so the refusals below do not delete it; it is null
   // for 24-bit images.
   bitmap.setPalette(palette);
   for (U64 i = 0; i < height; i++)
   {
      // With height 3, a bottom-up file fills rows 2, 1 and 0 in turn.
      const U32 y = U32(topDown ? i : height - 1 - i);
      if (!stream.read(U32(rowBytes), bitmap.getAddress(0, S32(y))))
         return refuse("the pixel data ends early");
      if (padding && i + 1 < height && !skipBytes(stream, padding))
         return refuse("the pixel data ends early");
   }
   if (bpp == 3)
   {
      // The file stores blue first, so the outer bytes of each pixel are swapped to give RGB. The
      // walk takes the pixels as one run without gaps between rows.
      U8* p = bitmap.getBits(0);
      for (U64 i = 0, n = width * height; i < n; i++, p += 3)
      {
         const U8 t = p[0];
         p[0] = p[2];
         p[2] = t;
      }
   }
   return true;
}
