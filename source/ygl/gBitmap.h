#pragma once
// The in-memory image: one pixel buffer holding level 0 and its mip levels, the
// pixel format, the palette of palettised images, and the readers and writers of
// the image files the engine uses.
#include "core/resManager.h"
#include "math/mathColor.h"
#include "math/mathRect.h"
#include "platform/platformMemory.h"
#include "platform/types.h"

class Stream;

/// 256 colours for a palettised bitmap. Type 0 uploads the colours as RGB, any
/// other type as RGBA.
class GPalette
{
public:
   enum PaletteType : U32
   {
      PaletteRGB = 0,
      PaletteRGBA = 1
   };
   static constexpr U32 NumColors = 256;

   /// Type 0; every colour opaque black.
   GPalette();
   virtual ~GPalette() = default;
   GPalette(const GPalette&) = default;
   GPalette& operator=(const GPalette&) = default;

   static void* operator new(dsize_t size) { return memoryAlloc(size); }
   static void operator delete(void* ptr) { memoryFree(ptr); }

   U32 getPaletteType() const { return mPaletteType; }
   void setPaletteType(U32 type) { mPaletteType = type; }
   ColorI* getColors() { return mColors; }
   const ColorI* getColors() const { return mColors; }
   ColorI& getColor(U8 index) { return mColors[index]; }
   const ColorI& getColor(U8 index) const { return mColors[index]; }

private:
   U32 mPaletteType;
   ColorI mColors[NumColors];
};

class GBitmap : public ResourceInstance
{
public:
   /// Pixel formats; the codes are stored in ".dbm" files.
   enum BitmapFormat : U32
   {
      Palettized = 0,  ///< 1 byte: index into the palette
      Intensity = 1,   ///< 1 byte
      RGB = 2,         ///< 3 bytes: red, green, blue
      RGBA = 3,        ///< 4 bytes: red, green, blue, alpha
      Alpha = 4,       ///< 1 byte (greyscale JPEG and PNG files load as this)
      Packed16 = 5,    ///< 2 bytes, uploaded like RGB5551, never reduced
      RGB5551 = 6,     ///< U16: red bits 11-15, green 6-10, blue 1-5, alpha bit 0
      Luminance = 7,   ///< 1 byte
      BitmapFormatCount = 8
   };

   static constexpr U32 MaxMipLevels = 12;
   /// Largest side and pixel-buffer size accepted from an image file.
   static constexpr U32 MaxFileSide = 16384;
   static constexpr U64 MaxFileByteSize = 256ull << 20;
   /// Tallest image the PNG reader and the writers accept.
   static constexpr U32 MaxPngReadHeight = 2048;
   static constexpr U32 MaxWriteHeight = 4096;

   // Fields, in their documented order.
   U32 mInternalFormat = RGB;      ///< a BitmapFormat code
   U8* mBits = nullptr;            ///< all levels, level 0 first; engine heap
   U32 mByteSize = 0;
   U32 mWidth = 0;                 ///< level 0
   U32 mHeight = 0;
   U32 mBytesPerPixel = 0;
   U32 mNumMipLevels = 0;          ///< 0 when empty, else 1 to 12
   U32 mMipLevelOffsets[MaxMipLevels];
   GPalette* mPalette = nullptr;   ///< owned; palettised bitmaps only

   /// Empty: format RGB, no pixels, every offset 0xFFFFFFFF, no palette.
   GBitmap();
   /// Empty, then allocateBitmap(width, height, extrudeMipLevels, format).
   GBitmap(U32 width, U32 height, bool extrudeMipLevels = false, BitmapFormat format = RGBA);
   ~GBitmap() override;
   /// The sized constructor as a factory: a new bitmap in the engine heap.
   static GBitmap* GBitmapSized(U32 width, U32 height, bool extrudeMipLevels, BitmapFormat format);

   /// Bytes per pixel of a format code; unknown codes give 1.
   static U32 bytesPerPixelOf(U32 format);

   /// Frees the pixels and the palette; pixel pointer, byte size, sides and
   /// mip count become 0.
   void deleteImage();
   /// Allocates level 0 (and with extrude the mip chain, at most 12 levels) filled
   /// with 0xFF. The start of an old buffer is kept: re-allocating with a mip chain
   /// keeps level 0. The palette is kept.
   void allocateBitmap(U32 width, U32 height, bool extrudeMipLevels = false, BitmapFormat format = RGBA);
   /// Builds every level from the one above it with the routine of the format
   /// (making the chain first when there is one level only). With clearBorders,
   /// every level from 1 up is zeroed at its edge (whole when a side is 2 or less).
   void extrudeMipLevels(bool clearBorders = false);

   BitmapFormat getFormat() const { return BitmapFormat(mInternalFormat); }
   U32 getWidth(U32 level = 0) const
   {
      U32 w = level < 32 ? mWidth >> level : 0;
      return w ? w : 1;
   }
   U32 getHeight(U32 level = 0) const
   {
      U32 h = level < 32 ? mHeight >> level : 0;
      return h ? h : 1;
   }
   U32 getBytesPerPixel() const { return mBytesPerPixel; }
   U32 getNumMipLevels() const { return mNumMipLevels; }
   U32 getByteSize() const { return mByteSize; }
   /// Start of a level's pixels; null for a level that does not exist.
   U8* getBits(U32 level = 0)
   {
      return level < mNumMipLevels && mBits ? mBits + mMipLevelOffsets[level] : nullptr;
   }
   const U8* getBits(U32 level = 0) const
   {
      return level < mNumMipLevels && mBits ? mBits + mMipLevelOffsets[level] : nullptr;
   }
   /// Pixel (x, y) of level 0; callers stay inside the bitmap.
   U8* getAddress(S32 x, S32 y)
   {
      return mBits + mMipLevelOffsets[0] + (U64(y) * getWidth() + U64(x)) * mBytesPerPixel;
   }
   const U8* getAddress(S32 x, S32 y) const
   {
      return mBits + mMipLevelOffsets[0] + (U64(y) * getWidth() + U64(x)) * mBytesPerPixel;
   }
   GPalette* getPalette() const { return mPalette; }
   /// Takes ownership of palette; the old one is deleted.
   void setPalette(GPalette* palette);

   /// The colour of level-0 pixel (x, y); false outside the bitmap, for Packed16 and
   /// unknown formats, and for a palettised bitmap without a palette. RGB5551
   /// channels are left as 0-31 values.
   bool getColor(U32 x, U32 y, ColorI& out) const;
   /// Copies a level-0 rectangle of source to destination in this bitmap. Nothing
   /// happens unless both have the same format and both rectangles lie inside.
   void copyRect(const GBitmap* source, const RectI& sourceRect, const Point2I& destination);

   // ---- Image files (each reader answers false for a file it refuses) -----------------
   static bool readBm8(Stream& stream, GBitmap& bitmap);
   static bool readDbm(Stream& stream, GBitmap& bitmap);
   static bool readBmp(Stream& stream, GBitmap& bitmap);
   static bool readGif(Stream& stream, GBitmap& bitmap);
   static bool readJpeg(Stream& stream, GBitmap& bitmap);
   static bool readPng(Stream& stream, GBitmap& bitmap);
   /// RGB and Alpha bitmaps under 4096 rows, at the JPEG quality setting.
   static bool writeJpeg(Stream& stream, const GBitmap& bitmap);
   /// RGB, RGBA and Alpha bitmaps under 4096 rows; level 0 only. filterSet is a
   /// mask of the five row filters (0xF8 all of them).
   static bool writePNG(const GBitmap& bitmap, Stream& stream, U32 compressionLevel, U32 compressionStrategy,
                        U32 filterSet);
   /// Level 6, default strategy, all five filters.
   static bool writePNGDefault(Stream& stream, const GBitmap& bitmap);

   /// The process-wide JPEG quality (initially 90) used by writeJpeg.
   static S32 getJpegQuality() { return smJpegQuality; }
   static void setJpegQuality(S32 quality) { smJpegQuality = quality; }

   // ---- Resource creators: a new bitmap, or null when the reader refuses the file ----
   static ResourceInstance* loadJpegResource(Stream& stream);
   static ResourceInstance* loadGifResource(Stream& stream);
   static ResourceInstance* loadBmpResource(Stream& stream);
   static ResourceInstance* loadBm8Resource(Stream& stream);
   static ResourceInstance* loadDbmResource(Stream& stream);
   static ResourceInstance* loadPngResource(Stream& stream);
   /// Registers the six creators with the resource manager.
   static void registerResourceTypes();

   /// Whether an image of these sides fits the file limits; prints "Error reading <what> file: ..."
   /// and answers false when it does not.
   static bool checkFileImageSize(const char* what, U64 width, U64 height, U32 bytesPerPixel);

private:
   static S32 smJpegQuality;
};

/// The entry of name, or of name with ".jpg", ".png", ".gif" or ".bmp" appended
/// (tried in that order); null when none exists.
ResourceObject* findBitmapResource(const char* name);
/// Loads the bitmap findBitmapResource finds for name; when there is none, the
/// same file one directory up (a/b/c/x becomes a/b/x), and so on while the name
/// has two '/' separators. A null handle when nothing loads.
Resource<GBitmap> loadBitmapWithParentRetry(const char* name);

typedef GBitmap::BitmapFormat BitmapFormat;
