// Chunked textures: tile layout, cutting the image into tile textures, the
// global list shared per file name, and the kill and resurrect of the tiles.
#include "ygl/chunkedTexture.h"
#include "console/console.h"
#include "platform/platformAssert.h"
#include "platform/platformMemory.h"
#include "ygl/gBitmap.h"

namespace {

// Cuts images into tile textures and keeps one shared entry per interned file name in the linked
// list headed here. loadChunkedTexture finds or creates an entry without references;
// ChunkedTextureHandle then counts its users, and the unlock that reaches 0 unlinks and deletes
// it. The source bitmap serves just for cutting and is dropped afterwards, so once
// freeChunkedTiles has emptied the tile handles, rebuildChunkedTextures has to read the files
// again.
ChunkedTexture* sChunkedList = nullptr;

U32 minU32(U32 a, U32 b)
{
   return a < b ? a : b;
}

}  // namespace

// ---- Layout --------------------------------------------------------------------------------

void ChunkedTexture::tileCounts(U32 imageWidth, U32 imageHeight, U32& columns, U32& rows)
{
   // In 64 bits so that sides near the U32 limit cannot wrap to 0 tiles.
   columns = U32((U64(imageWidth) + TileSize - 1) / TileSize);
   // Rounding up counts a partial tile at the edge: 600 x 256 pixels give (600 + 255) / 256 = 3
   // columns and 511 / 256 = 1 row. A side of 0 gives 255 / 256 = 0.
   rows = U32((U64(imageHeight) + TileSize - 1) / TileSize);
}

void ChunkedTexture::tileRect(U32 imageWidth, U32 imageHeight, U32 column, U32 row, U32& x, U32& y, U32& tileWidth,
                              U32& tileHeight)
{
   x = column * TileSize;
   y = row * TileSize;
   // The last column is cut short: in an image 600 wide, column 2 starts at 512 and is 88 wide.
   // Testing x first keeps the unsigned subtraction from wrapping for a column past the edge,
   // which gets width 0.
   tileWidth = x < imageWidth ? minU32(TileSize, imageWidth - x) : 0;
   tileHeight = y < imageHeight ? minU32(TileSize, imageHeight - y) : 0;
}

TextureHandle ChunkedTexture::getTile(U32 column, U32 row) const
{
   // The size test covers an entry whose grid is set but whose tiles are not built yet, where the
   // index would run past the array.
   if (column >= columns || row >= rows || tiles.size() != columns * rows)
      return TextureHandle();
   return tiles[column + columns * row];
}

ChunkedTexture* ChunkedTexture::getFirst()
{
   return sChunkedList;
}

// ---- Tiles ---------------------------------------------------------------------------------

void ChunkedTexture::releaseTiles()
{
   // The test comes before the decrement, so the unsigned index stops after 0 and an empty array
   // skips the loop.
   for (U32 i = tiles.size(); i-- > 0;)
      tiles[i].unlock();
}

bool ChunkedTexture::isOpaque(const GBitmap* bitmap)
{
   if (!bitmap || !bitmap->getBits(0))
      return false;
   switch (bitmap->getFormat())
   {
   case GBitmap::RGB:
   case GBitmap::Luminance:
      return true;
   case GBitmap::Palettized:
      return bitmap->getPalette() && bitmap->getPalette()->getPaletteType() == GPalette::PaletteRGB;
   case GBitmap::RGBA:
   {
      // Alpha is the fourth byte of a pixel, and level 0 is read as one packed run of width *
      // height pixels. The first alpha other than 255 settles the answer.
      const U8* pixel = bitmap->getBits(0);
      const U64 count = U64(bitmap->getWidth()) * bitmap->getHeight();
      for (U64 i = 0; i < count; i++)
         if (pixel[i * 4 + 3] != 255)
            return false;
      return true;
   }
   default:
      return false;
   }
}

void ChunkedTexture::buildTiles()
{
   // This return matters to rebuildChunkedTextures: after a failed reload the entry keeps its tile
   // array, generation and opaque flag as they were.
   if (!bitmap)
      return;
   releaseTiles();
   tiles.clear();
   tiles.setSize(columns * rows);
   generation++;
   opaque = isOpaque(bitmap);

   const BitmapFormat format = bitmap->getFormat();
   for (U32 row = 0; row < rows; row++)
   {
      for (U32 column = 0; column < columns; column++)
      {
         U32 x, y, tileWidth, tileHeight;
         tileRect(width, height, column, row, x, y, tileWidth, tileHeight);
         // Edge tiles are created at their cut size, not padded to TileSize.
         GBitmap* tile = GBitmap::GBitmapSized(tileWidth, tileHeight, false, format);
         tile->copyRect(bitmap, RectI(S32(x), S32(y), S32(tileWidth), S32(tileHeight)), Point2I(0, 0));
         // A palettised tile uploads through its own copy of the image's palette.
         if (const GPalette* palette = bitmap->getPalette())
            tile->setPalette(new GPalette(*palette));
         tiles[column + columns * row] = TextureManager::registerTexture(nullptr, tile, PlainTexture, true);
      }
   }
}

// ---- The texture manager's chunked list ----------------------------------------------------

ChunkedTexture* TextureManager::loadChunkedTexture(const char* name)
{
   if (!name)
      return nullptr;
   // Equal names share one interned pointer, so the walk can compare pointers instead of text.
   InternedString interned = StringTable->insert(name);
   for (ChunkedTexture* walk = sChunkedList; walk; walk = walk->next)
      if (walk->fileName == interned)
         return walk;

   GBitmap* bitmap = loadBitmapInstance(interned, true);
   if (!bitmap)
      return nullptr;
   if (!bitmap->getBits(0))
   {
      Con::errorf("TextureManager::loadChunkedTexture - '%s' has no pixels.", interned);
      delete bitmap;
      return nullptr;
   }

   ChunkedTexture* texture = engineNew<ChunkedTexture>();
   texture->bitmap = bitmap;
   texture->fileName = interned;
   texture->next = sChunkedList;
   sChunkedList = texture;
   texture->width = bitmap->getWidth();
   texture->height = bitmap->getHeight();
   ChunkedTexture::tileCounts(texture->width, texture->height, texture->columns, texture->rows);
   // The caller gets a pointer that holds no reference. The entry stays listed until a handle has
   // taken it and the last handle lets go.
   texture->refCount = 0;

   // The grid must be set by now, because buildTiles sizes its array from columns and rows.
   texture->buildTiles();
   delete texture->bitmap;
   texture->bitmap = nullptr;
   return texture;
}

void TextureManager::freeChunkedTexture(ChunkedTexture* texture)
{
   if (!texture)
      return;
   // Walking the links instead of the entries makes removing the head the same single write as
   // removing a later entry.
   for (ChunkedTexture** link = &sChunkedList; *link; link = &(*link)->next)
      if (*link == texture)
      {
         *link = texture->next;
         break;
      }
   texture->next = nullptr;
   texture->releaseTiles();
   texture->tiles.clear();
   delete texture->bitmap;
   texture->bitmap = nullptr;
   engineDelete(texture);
}

void TextureManager::freeChunkedTiles()
{
   for (ChunkedTexture* walk = sChunkedList; walk; walk = walk->next)
      walk->releaseTiles();
}

void TextureManager::rebuildChunkedTextures()
{
   for (ChunkedTexture* walk = sChunkedList; walk; walk = walk->next)
   {
      // A bitmap the entry already holds is used for the cut and left in place; one loaded here is
      // deleted again afterwards.
      const bool loadedHere = walk->bitmap == nullptr;
      if (loadedHere)
      {
         walk->bitmap = loadBitmapInstance(walk->fileName, true);
         if (!walk->bitmap || !walk->bitmap->getBits(0))
         {
            // The entry stays in the list because handles may still point at it. Its bitmap is
            // null again, so a later rebuild tries the file once more.
            Con::errorf("TextureManager::rebuildChunkedTextures - '%s' could not be loaded again.", walk->fileName);
            delete walk->bitmap;
            walk->bitmap = nullptr;
         }
         else if (walk->bitmap->getWidth() != walk->width || walk->bitmap->getHeight() != walk->height)
         {
            // The file changed on disk: the layout follows the image it now holds.
            walk->width = walk->bitmap->getWidth();
            walk->height = walk->bitmap->getHeight();
            ChunkedTexture::tileCounts(walk->width, walk->height, walk->columns, walk->rows);
         }
      }
      walk->buildTiles();
      if (loadedHere)
      {
         delete walk->bitmap;
         walk->bitmap = nullptr;
      }
   }
}

// ---- Handles -------------------------------------------------------------------------------

void ChunkedTextureHandle::assign(ChunkedTexture* texture)
{
   // Counting up first covers assigning the texture already held: a count of 1 goes to 2 and back
   // to 1, instead of reaching 0 and freeing the texture.
   if (texture)
      texture->refCount++;
   unlock();
   mTexture = texture;
}

void ChunkedTextureHandle::unlock()
{
   ChunkedTexture* texture = mTexture;
   mTexture = nullptr;
   if (!texture)
      return;
   AssertFatal(texture->refCount > 0, "ChunkedTextureHandle::unlock - reference count out of balance");
   // The count is tested again beside the assert so that 0 cannot wrap round to a huge value.
   if (texture->refCount > 0 && --texture->refCount == 0)
      TextureManager::freeChunkedTexture(texture);
}
