/*
 * Draws a tiled image into the parallelogram of the object's world corners, repeated as a grid,
 * and saves and loads the image name and repeat counts. Scripts and the stream loader both go
 * through setChunkedImage and setRepeat, so the stored counts stay within 1 to MaxRepeat and
 * renderObject can divide by them. renderObject cuts the parallelogram into repeat cells and hands
 * each one to drawChunkedImage, which draws one quad per tile. In the stream the parent's block
 * comes first and this class's block second, both when saving and when loading.
 */
#include "ZYP/content/zypChunkedSprite.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "platform/glEntryPoints.h"
#include "ZYP/core/zypStreamBlock.h"
#include "ZYP/render/zypQuadBatch.h"
#include "ZYP/zypStringElements.h"

#include <algorithm>

IMPLEMENT_CONOBJECT(zypChunkedSprite);

zypChunkedSprite::zypChunkedSprite() : mChunkedTag(zypStreamTag('2', 'D', 'C', 'S'))
{
}

zypChunkedSprite::~zypChunkedSprite() = default;

// ---- Image and repeats ----

bool zypChunkedSprite::setChunkedImage(const char* name)
{
   if (!name || !*name)
      return false;
   // The cast gives null both for a name that finds nothing and for an object of another class, so
   // the test below covers these cases together with an invalid datablock.
   zypChunkedImageDatablock* image = dynamic_cast<zypChunkedImageDatablock*>(Sim::findObject(name));
   if (!image || !image->isValid())
   {
      Con::warnf("zypChunkedSprite::setChunkedImage() - zypChunkedImageDatablock Datablock is invalid! (%s)", name);
      return false;
   }
   mChunkedImage = image;
   return true;
}

// The parameters are 64-bit so that negative numbers and the full U32 range of a loaded count can
// be told apart and limited here. The tests only warn and the clamps correct: setRepeat(0, 5000)
// gives both warnings and stores 1 and 1024.
void zypChunkedSprite::setRepeat(S64 repeatX, S64 repeatY)
{
   if (repeatX < 1 || repeatY < 1)
      Con::warnf("zypChunkedSprite::setRepeat() - Repeats cannot be less than one!");
   if (repeatX > S64(MaxRepeat) || repeatY > S64(MaxRepeat))
      Con::warnf("zypChunkedSprite::setRepeat() - Repeats cannot be more than 1024!");
   // The type is spelled out because the S64 argument and the U32 limit would give std::clamp
   // conflicting types.
   mRepeatX = U32(std::clamp<S64>(repeatX, 1, MaxRepeat));
   mRepeatY = U32(std::clamp<S64>(repeatY, 1, MaxRepeat));
}

// ---- Drawing ----

void zypChunkedSprite::renderObject(const zypRenderArgs& render, const RectF& visible)
{
   const zypChunkedImageDatablock* image = mChunkedImage;
   const ChunkedTexture* texture = image ? image->getChunkedTexture() : nullptr;
   // Zero columns or rows must stop here, because drawChunkedImage subtracts one from these
   // unsigned counts.
   if (!texture || texture->columns == 0 || texture->rows == 0)
      return;
   zypQuadBatch::flushAll();
   glEnable(GL_TEXTURE_2D);
   setBlendOptions();
   const Point2F* c = getWorldCorners();
   // Corner 0 is the origin, corner 1 ends the width edge and corner 3 the height edge. An edge of
   // (100, 0) with 4 repeats gives a step of (25, 0), so column 2 starts 50 along.
   const Point2F across = (c[1] - c[0]) * (1.0f / F32(mRepeatX));
   const Point2F down = (c[3] - c[0]) * (1.0f / F32(mRepeatY));
   for (U32 row = 0; row < mRepeatY; row++)
      for (U32 column = 0; column < mRepeatX; column++)
         drawChunkedImage(*texture, c[0] + across * F32(column) + down * F32(row), across, down);
   glDisable(GL_TEXTURE_2D);
   Parent::renderObject(render, visible);
}

void zypChunkedSprite::drawChunkedImage(const ChunkedTexture& texture, const Point2F& origin, const Point2F& across,
                                        const Point2F& down)
{
   const U32 columns = texture.columns, rows = texture.rows, tile = ChunkedTexture::TileSize;
   // World step for one image pixel along each edge. Tile positions are pixel counts times these
   // vectors, so a rotated or skewed parallelogram needs no special case.
   const Point2F sx = across * (1.0f / F32(texture.width));
   const Point2F sy = down * (1.0f / F32(texture.height));
   // The last column and row hold what is left of the image.
   const TextureHandle lastColumnTile = texture.getTile(columns - 1, 0);
   const TextureHandle lastRowTile = texture.getTile(0, rows - 1);
   const TextureObject* lastColumn = lastColumnTile.getObject();
   const TextureObject* lastRow = lastRowTile.getObject();
   const U32 lastWidth = lastColumn ? lastColumn->bitmapWidth : tile;
   const U32 lastHeight = lastRow ? lastRow->bitmapHeight : tile;
   // The last tile's texture can be wider than the pixels it holds, so its quad samples only the
   // used part. For example, with tiles of 256 a 600 pixel wide image has 3 columns; the last
   // holds 600 - 512 = 88 pixels, and in a texture 128 wide that ends at u = 0.6875.
   const F32 lastU = lastColumn && lastColumn->texWidth
                        ? F32(texture.width - (columns - 1) * tile) / F32(lastColumn->texWidth)
                        : 1.0f;
   const F32 lastV = lastRow && lastRow->texHeight ? F32(texture.height - (rows - 1) * tile) / F32(lastRow->texHeight)
                                                    : 1.0f;
   for (U32 r = 0; r < rows; r++)
      for (U32 col = 0; col < columns; col++)
      {
         const bool lastC = col == columns - 1, lastR = r == rows - 1;
         const Point2F width = sx * F32(lastC ? lastWidth : tile);
         const Point2F height = sy * F32(lastR ? lastHeight : tile);
         const F32 u = lastC ? lastU : 1.0f, v = lastR ? lastV : 1.0f;
         const Point2F p0 = origin + sx * F32(col * tile) + sy * F32(r * tile);
         // Each tile has its own texture, and GL does not allow a bind between glBegin and glEnd,
         // so every tile needs its own begin and end pair.
         glBindTexture(GL_TEXTURE_2D, texture.getTile(col, r).getGLName());
         glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
         glBegin(GL_QUADS);
         glTexCoord2f(0.0f, 0.0f);
         glVertex2f(p0.x, p0.y);
         glTexCoord2f(u, 0.0f);
         glVertex2f(p0.x + width.x, p0.y + width.y);
         glTexCoord2f(u, v);
         glVertex2f(p0.x + width.x + height.x, p0.y + width.y + height.y);
         glTexCoord2f(0.0f, v);
         glVertex2f(p0.x + height.x, p0.y + height.y);
         glEnd();
      }
}

// ---- Stream block ----

struct zypChunkedSpriteStream
{
   static bool load(zypChunkedSprite& s, Stream& stream, zypSceneGraph*, Vector<zypSceneObject*>&, bool)
   {
      // Everything is read before the sprite is touched, so a short read leaves its image and
      // repeats as they were. The name is present only after a flag of 1; with another flag the
      // current image stays.
      zypBlockReader in(stream, "zypChunkedSprite");
      U8 hasImage;
      if (!in.read(hasImage))
         return false;
      char name[256] = "";
      if (hasImage == 1 && !in.readString(name))
         return false;
      U32 repeatX, repeatY;
      if (!in.read(repeatX) || !in.read(repeatY))
         return false;
      // An image that cannot be set is only the setter's warning.
      if (hasImage == 1)
         s.setChunkedImage(name);
      s.setRepeat(S64(repeatX), S64(repeatY));
      return true;
   }
   static bool save(zypChunkedSprite& s, Stream& stream, U32, U32)
   {
      const zypChunkedImageDatablock* image = s.mChunkedImage;
      // The image is stored by name, since loading looks it up again with Sim::findObject. A
      // datablock without a name is therefore written as no image.
      const char* name = image && image->getName() ? image->getName() : nullptr;
      if (name)
      {
         if (!stream.write(U8(1)) || !stream.writeString(name))
            return false;
      }
      else if (!stream.write(U8(0)))
         return false;
      return stream.write(s.mRepeatX) && stream.write(s.mRepeatY);
   }
};

namespace {

const char* const Who = "zypChunkedSprite";
const U32 ChunkedVersion = 1;
// Saving uses the row of ChunkedVersion. A changed layout needs a new row and a raised
// ChunkedVersion, with the old row kept so that existing blocks still load.
const zypStreamVersionEntry<zypChunkedSprite> ChunkedVersions[] = {
   {1, false, &zypChunkedSpriteStream::load, &zypChunkedSpriteStream::save},
};

}  // namespace

bool zypChunkedSprite::saveStream(Stream& stream, U32 saveKey, U32 serial)
{
   // A second call with the same key writes nothing and still succeeds. The remembered key starts
   // at 0, so a first save needs a nonzero key.
   if (saveKey == mChunkedLastSaveKey)
      return true;
   mChunkedLastSaveKey = saveKey;
   if (!Parent::saveStream(stream, saveKey, serial))
      return false;
   return zypStreamBlock::save(*this, stream, Who, mChunkedTag, ChunkedVersions, ChunkedVersion, saveKey, serial);
}

bool zypChunkedSprite::loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode)
{
   if (!Parent::loadStream(stream, graph, loaded, copyMode))
      return false;
   return zypStreamBlock::load(*this, stream, Who, mChunkedTag, ChunkedVersions, graph, loaded, copyMode);
}

// ---- Script methods ----

ConsoleMethod(zypChunkedSprite, setChunkedImage, bool, 3, 3, "(chunkedImageName$) - Sets Chunked-Image.")
{
   return object->setChunkedImage(argv[2]);
}

// The counts include the method name and the object, so argc 3 is one string such as "4 2" and
// argc 4 is two separate numbers. A single string without exactly two words only warns.
ConsoleMethod(zypChunkedSprite, setRepeat, void, 3, 4, "(repeatX / repeatY) - Sets the Repeat X/Y repetition.")
{
   if (argc == 3 && countWords(argv[2]) == 2)
      object->setRepeat(zypReadInt(getWordInBuffer(argv[2], 0).c_str()), zypReadInt(getWordInBuffer(argv[2], 1).c_str()));
   else if (argc == 4)
      object->setRepeat(zypReadInt(argv[2]), zypReadInt(argv[3]));
   else
      Con::warnf("zypChunkedSprite::setRepeat() - Invalid number of parameters!");
}
