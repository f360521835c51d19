#pragma once
// Chunked textures: an image too large for one texture, cut into tiles of at
// most 256 x 256 pixels, each tile its own unnamed clamped texture. One entry per
// file name, shared by every user and counted through ChunkedTextureHandle. The
// tiles are released when the texture cache is killed and cut again from the
// file when it is resurrected. Main thread only.
#include "platform/stringTable.h"
#include "platform/tVector.h"
#include "platform/types.h"
#include "ygl/gTexManager.h"

#include <cstddef>

class GBitmap;

struct ChunkedTexture
{
   static constexpr U32 TileSize = 256;

   ChunkedTexture* next = nullptr;        ///< next in the global list
   InternedString fileName = nullptr;
   U32 columns = 0;                       ///< of tiles
   U32 rows = 0;
   U32 width = 0;                         ///< of the whole image
   U32 height = 0;
   Vector<TextureHandle> tiles;           ///< row-major: (column, row) at column + columns * row
   U32 refCount = 0;                      ///< kept by the users' handles
   GBitmap* bitmap = nullptr;             ///< held only while the tiles are built
   U32 generation = 0;                    ///< counts the times the tiles were cut
   bool opaque = false;                   ///< every pixel of the last cut image is fully opaque

   /// Whether every pixel of bitmap is fully opaque (formats without alpha, opaque
   /// palettes, RGBA images whose alpha is 255 throughout).
   static bool isOpaque(const GBitmap* bitmap);

   /// Columns and rows of tiles for an image of these sides; 0 x 0 for an empty side.
   static void tileCounts(U32 imageWidth, U32 imageHeight, U32& columns, U32& rows);
   /// The image rectangle tile (column, row) covers.
   static void tileRect(U32 imageWidth, U32 imageHeight, U32 column, U32 row, U32& x, U32& y, U32& tileWidth,
                        U32& tileHeight);

   /// Releases the old tiles and cuts the held bitmap into new ones; nothing
   /// without a bitmap.
   void buildTiles();
   /// Releases every tile (last first); the array keeps its size with null
   /// handles, so indexing it stays valid.
   void releaseTiles();

   U32 getTileCount() const { return columns * rows; }
   /// The tile at (column, row); a null handle outside the grid.
   TextureHandle getTile(U32 column, U32 row) const;

   /// The head of the global list, newest first.
   static ChunkedTexture* getFirst();
};

/// A counted reference to a ChunkedTexture: a non-null handle holds one
/// reference, and releasing the last one frees the texture.
class ChunkedTextureHandle
{
public:
   ChunkedTextureHandle() = default;
   ChunkedTextureHandle(std::nullptr_t) {}
   ChunkedTextureHandle(ChunkedTexture* texture) { assign(texture); }
   ChunkedTextureHandle(const ChunkedTextureHandle& other) { assign(other.mTexture); }
   /// Loads (or finds) the chunked texture of a file; a null handle when there is none.
   explicit ChunkedTextureHandle(const char* name) { assign(TextureManager::loadChunkedTexture(name)); }
   ~ChunkedTextureHandle() { unlock(); }

   ChunkedTextureHandle& operator=(const ChunkedTextureHandle& other)
   {
      assign(other.mTexture);
      return *this;
   }
   ChunkedTextureHandle& operator=(ChunkedTexture* texture)
   {
      assign(texture);
      return *this;
   }

   /// References the new texture first, then releases the old one.
   void assign(ChunkedTexture* texture);
   /// Releases the texture; the handle becomes null.
   void unlock();

   ChunkedTexture* getObject() const { return mTexture; }
   operator ChunkedTexture*() const { return mTexture; }
   ChunkedTexture* operator->() const { return mTexture; }

private:
   ChunkedTexture* mTexture = nullptr;
};
