// GL upload of texture objects: formats by bitmap format and preferences,
// power-of-two padding, mip levels, filters, wrapping and in-place refresh.
#include "ygl/gTexManager.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/numberText.h"
#include "platform/glEntryPoints.h"
#include "ygl/gBitmap.h"

#include <cstring>
#include <strings.h>

// Cleared by the main loop while a full-screen game is switched away from.
extern bool gRedrawEnabled;

// Starts as the fastest setting and is replaced by setCompressionHint.
U32 TextureManager::smCompressionHint = GL_FASTEST;

namespace {

// Zero is not a power of two. Otherwise the lowest set bit is cleared: 64 & 63 is 0, so 64 passes,
// while 96 & 95 leaves 64, so 96 fails.
bool isPow2(U32 value)
{
   return value && (value & (value - 1)) == 0;
}

// Doubles from 1, so 100 gives 128 and 0 gives 1. The stop at 0x80000000 keeps a larger value from
// shifting the result out to 0 and looping without end.
U32 nextPow2(U32 value)
{
   U32 result = 1;
   while (result < value && result < 0x80000000u)
      result <<= 1;
   return result;
}

// Types that send a single level. createGLName, refresh and applyFilters all ask here, which keeps
// the number of levels sent in step with the minifying filter.
bool isOneLevelType(S32 type)
{
   return type == PlainTexture || type == KeepBitmapTexture || type == BitmapOnlyTexture;
}

/// The palettised bitmap's levels as RGBA through its palette (type 0 palettes
/// are opaque); without a palette the index reads as grey.
GBitmap* expandPalettized(const GBitmap* bitmap)
{
   const U32 levels = bitmap->getNumMipLevels();
   GBitmap* expanded = GBitmap::GBitmapSized(bitmap->getWidth(), bitmap->getHeight(), levels > 1, GBitmap::RGBA);
   // When the new bitmap has a longer chain than the source, it is cut to the source's count, so
   // no level is sent that was never filled.
   if (expanded->getNumMipLevels() > levels)
      expanded->mNumMipLevels = levels;
   const GPalette* palette = bitmap->getPalette();
   const bool opaque = !palette || palette->getPaletteType() == GPalette::PaletteRGB;
   for (U32 level = 0; level < expanded->getNumMipLevels(); level++)
   {
      const U8* src = bitmap->getBits(level);
      U8* dst = expanded->getBits(level);
      if (!src || !dst)
         break;
      const U64 count = U64(bitmap->getWidth(level)) * bitmap->getHeight(level);
      for (U64 i = 0; i < count; i++, dst += 4)
      {
         if (palette)
         {
            const ColorI& colour = palette->getColor(src[i]);
            dst[0] = colour.red;
            dst[1] = colour.green;
            dst[2] = colour.blue;
            dst[3] = opaque ? 255 : colour.alpha;
         }
         else
         {
            dst[0] = dst[1] = dst[2] = src[i];
            dst[3] = 255;
         }
      }
   }
   return expanded;
}

/// The bitmap as it is sent to GL: palettised images expanded when the GL has
/// no paletted textures, then padded to powers of two. Either step makes a copy.
GBitmap* makeUploadBitmap(GBitmap* bitmap)
{
   // The result may be the caller's own bitmap, so callers compare the pointers and delete the
   // result only when it differs. When both steps make a copy, the expanded one is only an
   // intermediate and is freed here; when padding is not needed, the expanded copy itself is
   // returned.
   GBitmap* expanded = nullptr;
   if (bitmap->getFormat() == GBitmap::Palettized && !TextureManager::isPalettedTextureUsable())
      expanded = expandPalettized(bitmap);
   GBitmap* source = expanded ? expanded : bitmap;
   GBitmap* padded = TextureManager::createPaddedBitmap(source);
   if (padded != source && expanded)
      delete expanded;
   return padded;
}

// The colour table belongs to the texture bound at the time, so the texture must be bound first,
// and the main and the small texture each need their own call. An RGB palette is stored without
// its alpha.
void loadColorTable(const GBitmap* bitmap)
{
   const GPalette* palette = bitmap->getPalette();
   if (!palette || !TextureManager::isPalettedTextureUsable())
      return;
   glColorTableEXT(GL_TEXTURE_2D, palette->getPaletteType() == GPalette::PaletteRGB ? GL_RGB : GL_RGBA, 256,
                   GL_RGBA, GL_UNSIGNED_BYTE, palette->getColors());
}

// Sends levels from up to, but not including, to, renumbered to start at GL level 0: with from 4
// and to 9, bitmap level 4 becomes GL level 0 and level 8 becomes GL level 4. The sub-image form
// only overwrites storage that an earlier call gave the same texture.
void uploadLevels(const GBitmap* padded, U32 from, U32 to, U32 internalFormat, U32 sourceFormat, U32 dataType,
                  bool subImage)
{
   for (U32 level = from; level < to; level++)
   {
      const GLsizei width = GLsizei(padded->getWidth(level));
      const GLsizei height = GLsizei(padded->getHeight(level));
      if (subImage)
         glTexSubImage2D(GL_TEXTURE_2D, GLint(level - from), 0, 0, width, height, sourceFormat, dataType,
                         padded->getBits(level));
      else
         glTexImage2D(GL_TEXTURE_2D, GLint(level - from), GLint(internalFormat), width, height, 0, sourceFormat,
                      dataType, padded->getBits(level));
   }
}

// The 1 that is added keeps the value at GL's minimum of 1 when the setting is 0.
void applyAnisotropy()
{
   if (gGLCaps.anisotropicFilter)
      glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                      1.0f + gGLCaps.maxAnisotropy * TextureManager::smTextureAnisotropy);
}

// Plain GL_CLAMP can blend the border colour into the edge under linear filtering, so clamping to
// the edge is preferred where the GL has it.
void applyWrap(bool clamp)
{
   const GLint wrap = clamp ? (gGLCaps.edgeClamp ? GL_CLAMP_TO_EDGE : GL_CLAMP) : GL_REPEAT;
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

/// Filters of the main texture; mipmapped tells whether more than one level was sent.
void applyFilters(const TextureObject* object, S32 type, bool mipmapped)
{
   if (object->filterNearest)
   {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      return;
   }
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
   // A mipmap filter on a texture with only one level sent would generally leave it incomplete,
   // and GL would not sample it. GL's default minifying filter is a mipmap one, so it has to be
   // replaced here.
   if (!mipmapped || isOneLevelType(type))
   {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      return;
   }
   // The two halved types blend between levels whatever the trilinear preference says.
   const bool trilinear = TextureManager::smTextureTrilinear || type == HalvedTexture || type == InvertedHalvedTexture;
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
   applyAnisotropy();
}

// For the second texture, which holds the levels from the fifth on. It ignores filterNearest and
// sets the wrapping as well, so no separate applyWrap call is needed.
void applySmallFilters(bool clamp)
{
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                   TextureManager::smTextureTrilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
   applyAnisotropy();
   applyWrap(clamp);
}

}  // namespace

// Guards the GL calls of createGLName, refresh and the two setters: the GL must be loaded, and
// drawing must be enabled unless textures are being resurrected.
bool TextureManager::canUpload()
{
   return (gRedrawEnabled || smResurrecting) && GLLoader::isLoaded();
}

// The preference is read afresh on each call. getSourceAndDestFormat, makeUploadBitmap and
// loadColorTable each ask, and must get the same answer within one upload, or the formats would
// not match the pixels sent.
bool TextureManager::isPalettedTextureUsable()
{
   return gGLCaps.palettedTexture && !Con::getBoolVariable("$pref::OpenGL::disableEXTPalettedTexture");
}

bool TextureManager::isTextureCompressionUsable()
{
   return gGLCaps.textureCompressionARB && !Con::getBoolVariable("$pref::OpenGL::disableARBTextureCompression");
}

// Works from the bitmap as it was given, before expansion or padding, so the source format must
// describe what makeUploadBitmap will produce. The internal format is chosen in three steps: by
// bitmap format, then compression, then a sized format.
void TextureManager::getSourceAndDestFormat(const GBitmap* bitmap, U32& sourceFormat, U32& dataType,
                                            U32& internalFormat)
{
   dataType = GL_UNSIGNED_BYTE;
   switch (bitmap->getFormat())
   {
   case GBitmap::Palettized:
      if (isPalettedTextureUsable())
      {
         sourceFormat = GL_COLOR_INDEX;
         internalFormat = GL_COLOR_INDEX8_EXT;
      }
      else
      {
         // Sent expanded through the palette.
         sourceFormat = GL_RGBA;
         internalFormat = GL_RGBA;
      }
      break;
   case GBitmap::Intensity:
      sourceFormat = GL_LUMINANCE;
      internalFormat = GL_INTENSITY;
      break;
   case GBitmap::RGB:
      sourceFormat = GL_RGB;
      internalFormat = GL_RGB;
      break;
   case GBitmap::Alpha:
      sourceFormat = GL_ALPHA;
      internalFormat = GL_ALPHA;
      break;
   case GBitmap::Packed16:
   case GBitmap::RGB5551:
      sourceFormat = GL_RGBA;
      dataType = GL_UNSIGNED_SHORT_5_5_5_1;
      internalFormat = GL_RGB5_A1;
      // Leaves before the compression and sizing steps, since this internal format is already
      // sized.
      return;
   case GBitmap::Luminance:
      sourceFormat = GL_LUMINANCE;
      internalFormat = GL_LUMINANCE;
      break;
   case GBitmap::RGBA:
   default:
      sourceFormat = GL_RGBA;
      internalFormat = GL_RGBA;
      break;
   }

   // Only bitmaps with mip levels are compressed, judged on the original even if padding later
   // reduces it to one level. Palettised bitmaps are left out, also when they are sent expanded as
   // RGBA.
   if (bitmap->getNumMipLevels() > 1 && bitmap->getFormat() != GBitmap::Palettized && smAllowCompression &&
       isTextureCompressionUsable())
   {
      if (internalFormat == GL_RGB)
         internalFormat = GL_COMPRESSED_RGB_ARB;
      else if (internalFormat == GL_RGBA)
         internalFormat = GL_COMPRESSED_RGBA_ARB;
   }

   // Gives the plain RGB and RGBA formats an explicit depth. Compressed, alpha, luminance,
   // intensity and indexed formats match no row and pass unchanged; the zero row ends the search.
   static const U32 widen16[][2] = {{GL_RGB, GL_RGB5}, {GL_RGBA, GL_RGBA4}, {0, 0}};
   static const U32 widen32[][2] = {{GL_RGB, GL_RGB8}, {GL_RGBA, GL_RGBA8}, {0, 0}};
   const U32(*table)[2] = smForce16BitTexture ? widen16 : widen32;
   for (U32 i = 0; table[i][0]; i++)
      if (internalFormat == table[i][0])
      {
         internalFormat = table[i][1];
         break;
      }
}

// Answers the same pointer when both sides are already powers of two; otherwise the caller owns a
// new bitmap with one level. The image keeps its size in the top-left corner and its edge pixels
// are repeated outwards, so filtering at the edge meets matching colours. A 100 x 60 image becomes
// 128 x 64: columns 100 to 127 repeat column 99, and rows 60 to 63 repeat row 59.
GBitmap* TextureManager::createPaddedBitmap(GBitmap* bitmap)
{
   const U32 width = bitmap->getWidth();
   const U32 height = bitmap->getHeight();
   if (isPow2(width) && isPow2(height))
      return bitmap;
   const U32 newWidth = nextPow2(width);
   const U32 newHeight = nextPow2(height);
   GBitmap* padded = GBitmap::GBitmapSized(newWidth, newHeight, false, bitmap->getFormat());
   const U32 bpp = bitmap->getBytesPerPixel();
   const U8* src = bitmap->getBits(0);
   if (src && padded->getBits(0))
   {
      const U64 srcStride = U64(width) * bpp;
      const U64 dstStride = U64(newWidth) * bpp;
      U8* dst = padded->getBits(0);
      for (U32 y = 0; y < height; y++)
      {
         U8* row = dst + dstStride * y;
         std::memcpy(row, src + srcStride * y, srcStride);
         const U8* last = row + srcStride - bpp;
         for (U32 x = width; x < newWidth; x++)
            std::memcpy(row + U64(x) * bpp, last, bpp);
      }
      // Copied after the rows have been widened, so the repeated rows include the right-hand
      // padding and the corner is filled too.
      const U8* lastRow = dst + dstStride * (height - 1);
      for (U32 y = height; y < newHeight; y++)
         std::memcpy(dst + dstStride * y, lastRow, dstStride);
   }
   // The copy still holds indices when the format is palettised, so it needs a palette for
   // loadColorTable to find.
   if (bitmap->getPalette())
      padded->setPalette(new GPalette(*bitmap->getPalette()));
   return padded;
}

// Makes the main texture and, for the two types with a small texture, a second one. New names are
// written over those in object, so it should hold none yet. Nothing is changed when uploading is
// not possible or the bitmap has no pixels. The texture made last stays bound.
bool TextureManager::createGLName(GBitmap* bitmap, bool clamp, U32 firstLevel, TextureType type,
                                  TextureObject* object)
{
   if (!canUpload() || !bitmap || !bitmap->getBits(0))
      return false;
   glGenTextures(1, &object->texGLName);
   glBindTexture(GL_TEXTURE_2D, object->texGLName);
   // Rows are packed without gaps. At GL's default alignment of 4, a 2-pixel RGB row of 6 bytes
   // would be read as 8 and the following rows would shift.
   glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

   U32 sourceFormat, dataType, internalFormat;
   getSourceAndDestFormat(bitmap, sourceFormat, dataType, internalFormat);
   GBitmap* padded = makeUploadBitmap(bitmap);
   const U32 levels = padded->getNumMipLevels();
   // A padded copy has one level only: it is sent from that level.
   const U32 first = firstLevel < levels ? firstLevel : levels - 1;
   // The end is exclusive. With 9 levels and firstLevel 2, levels 2 to 8 are sent; a one-level
   // type sends level 2 alone.
   const U32 last = isOneLevelType(type) ? first + 1 : levels;

   if (padded->getFormat() == GBitmap::Palettized)
      loadColorTable(padded);
   uploadLevels(padded, first, last, internalFormat, sourceFormat, dataType, false);
   applyFilters(object, type, last - first > 1);
   applyWrap(clamp);

   // The small texture starts four levels below the main one and needs at least one level there.
   // With 9 levels and first at 0, it takes levels 4 to 8.
   if ((type == HeldMipTexture || type == InteriorMipTexture) && levels > first + 4)
   {
      glGenTextures(1, &object->smallTexGLName);
      glBindTexture(GL_TEXTURE_2D, object->smallTexGLName);
      if (padded->getFormat() == GBitmap::Palettized)
         loadColorTable(padded);
      uploadLevels(padded, first + 4, levels, internalFormat, sourceFormat, dataType, false);
      applySmallFilters(clamp);
   }

   // Both textures read from the padded copy, so it is freed only after the second upload.
   if (padded != bitmap)
      delete padded;
   return object->texGLName != 0;
}

// Sends the object's bitmap again under its existing GL names, starting at level 0, so whoever
// holds those names sees the new image. Names that are missing are created on the way.
void TextureManager::refresh(TextureObject* object)
{
   if (!object || !object->bitmap || !object->bitmap->getBits(0) || !canUpload())
      return;
   GBitmap* bitmap = object->bitmap;
   U32 sourceFormat, dataType, internalFormat;
   getSourceAndDestFormat(bitmap, sourceFormat, dataType, internalFormat);

   // A texture without storage takes whole images; sub-images need storage.
   const bool fresh = object->texGLName == 0;
   if (fresh)
      glGenTextures(1, &object->texGLName);
   glBindTexture(GL_TEXTURE_2D, object->texGLName);
   glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

   GBitmap* padded = makeUploadBitmap(bitmap);
   const U32 levels = isOneLevelType(object->type) ? 1 : padded->getNumMipLevels();
   if (padded->getFormat() == GBitmap::Palettized)
      loadColorTable(padded);
   // Sub-images overwrite the storage in place; a fresh texture, or a GL where sub-images are
   // disabled, gets whole images instead.
   uploadLevels(padded, 0, levels, internalFormat, sourceFormat, dataType, smDisableSubImage == false && !fresh);
   // Filters and wrapping are kept with the texture in GL, so they are set only when it is new.
   if (fresh)
   {
      applyFilters(object, object->type, levels > 1);
      applyWrap(object->clamp);
   }

   const bool small = object->type == HeldMipTexture || object->type == InteriorMipTexture;
   // The same rule as in createGLName with first at 0: five levels are the fewest that leave one
   // for the small texture.
   if (small && padded->getNumMipLevels() >= 5)
   {
      const bool freshSmall = object->smallTexGLName == 0;
      if (freshSmall)
         glGenTextures(1, &object->smallTexGLName);
      glBindTexture(GL_TEXTURE_2D, object->smallTexGLName);
      if (padded->getFormat() == GBitmap::Palettized)
         loadColorTable(padded);
      uploadLevels(padded, 4, padded->getNumMipLevels(), internalFormat, sourceFormat, dataType,
                   smDisableSubImage == false && !freshSmall);
      if (freshSmall)
         applySmallFilters(object->clamp);
   }
   else if (object->smallTexGLName)
   {
      // The bitmap or type no longer gives a small texture, so the old one is dropped rather than
      // left showing the former image. The name is zeroed so that a later refresh counts it as
      // fresh.
      glDeleteTextures(1, &object->smallTexGLName);
      object->smallTexGLName = 0;
   }

   if (padded != bitmap)
      delete padded;
}

// The hint is stored even when it cannot be passed to GL now.
void TextureManager::setCompressionHint(U32 hint)
{
   smCompressionHint = hint;
   if (isTextureCompressionUsable() && canUpload())
      glHint(GL_TEXTURE_COMPRESSION_HINT_ARB, hint);
}

// The setting is stored for applyAnisotropy to use on later uploads. The GL call here reaches only
// the texture bound at the moment; others keep the value they were given.
void TextureManager::setAnisotropy(F32 value)
{
   if (value < 0.0f)
      value = 0.0f;
   if (value > gGLCaps.maxAnisotropy)
      value = gGLCaps.maxAnisotropy;
   smTextureAnisotropy = value;
   // GL refuses a maximum anisotropy below 1, leaving the texture unchanged.
   const F32 applied = gGLCaps.maxAnisotropy * value;
   if (gGLCaps.anisotropicFilter && canUpload())
      glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, applied < 1.0f ? 1.0f : applied);
}

ConsoleFunction(setOpenGLTextureCompressionHint, void, 2, 2,
                "setTextureCompressionHint(GL_DONT_CARE|GL_FASTEST|GL_NICEST);")
{
   // Names are compared without regard to case, and an unknown one falls back to GL_DONT_CARE.
   U32 hint = GL_DONT_CARE;
   if (!strcasecmp(argv[1], "GL_FASTEST"))
      hint = GL_FASTEST;
   else if (!strcasecmp(argv[1], "GL_NICEST"))
      hint = GL_NICEST;
   TextureManager::setCompressionHint(hint);
}

ConsoleFunction(setOpenGLAnisotropy, void, 2, 2, "setOpenGLAnisotropy(0-1);")
{
   TextureManager::setAnisotropy(F32(scriptAtof(argv[1])));
}
