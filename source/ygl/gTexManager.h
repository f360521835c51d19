#pragma once
// The texture manager: one TextureObject per GL texture, found by (file name,
// clamp, type) so that a file is uploaded once, counted through TextureHandle,
// and rebuilt from its bitmap or file when the display device changes.
// Main thread only.
#include "platform/stringTable.h"
#include "platform/types.h"

#include <cstddef>

class GBitmap;
struct ChunkedTexture;

enum TextureType : S32
{
   PlainTexture = 0,           ///< one level; bitmap deleted after upload
   KeepBitmapTexture = 1,      ///< one level; bitmap kept
   BitmapOnlyTexture = 2,      ///< bitmap kept, never uploaded
   CallerBitmapTexture = 3,    ///< a bitmap the caller goes on writing
   HeldMipTexture = 4,         ///< mip chain; stays alive at zero references
   BorrowedBitmapTexture = 5,  ///< one level; the caller keeps the bitmap
   SkyMipTexture = 6,
   InteriorMipTexture = 7,
   HalvedTexture = 8,          ///< every byte of level 0 halved
   InvertedHalvedTexture = 9,  ///< every byte inverted, then halved
   FullMipTexture = 10,        ///< mip chain, never reduced
   ZeroBorderMipTexture = 11,  ///< mip chain with cleared borders
};

struct TextureObject
{
   TextureObject* next = nullptr;
   TextureObject* previous = nullptr;
   TextureObject* hashNext = nullptr;
   U32 texGLName = 0;
   U32 smallTexGLName = 0;    ///< mip levels 4 and down (types 4 and 7)
   InternedString texFileName = nullptr;
   GBitmap* bitmap = nullptr;
   U32 texWidth = 0;          ///< bitmap sides rounded up to powers of two
   U32 texHeight = 0;
   U32 bitmapWidth = 0;
   U32 bitmapHeight = 0;
   U32 downloadedWidth = 0;   ///< sides of the first uploaded level
   U32 downloadedHeight = 0;
   S32 type = PlainTexture;
   bool filterNearest = false;
   bool clamp = false;
   bool holding = false;
   S32 refCount = 0;
};

typedef void (*TextureEventCallback)(U32 event, void* userData);

class TextureManager
{
public:
   enum Event : U32
   {
      BeginZombification = 0,
      CacheResurrected = 1
   };
   static constexpr U32 HashTableSize = 1023;

   static void create();
   static void preDestroy();
   static void destroy();
   static bool isCreated() { return smCreated; }
   static bool isKilled() { return smKilled; }
   static bool isResurrecting() { return smResurrecting; }

   static TextureObject* loadTexture(const char* name, TextureType type, bool clamp);
   static TextureObject* registerTexture(const char* name, GBitmap* bitmap, TextureType type, bool clamp);
   static TextureObject* registerBitmapTexture(const char* name, GBitmap* bitmap, bool clamp);
   /// A new bitmap owned by the caller, or null. With retryParents, a missing
   /// file is looked for one directory up, and so on.
   static GBitmap* loadBitmapInstance(const char* name, bool retryParents);
   /// After a load of name failed: when no file of that name (nor with an image
   /// extension added) exists, says so for owner ("<owner>: file '<name>' not
   /// found ...") and answers true; a file that exists but did not load answers false.
   static bool reportIfMissing(const char* owner, const char* name);

   static TextureObject* find(InternedString name, bool clamp, TextureType type);
   static void remove(TextureObject* object);
   static void freeTexture(TextureObject* object);

   static void kill();
   static void resurrect();
   static void flush();
   /// Frees held textures nobody references; the others are freed at their
   /// last release. Answers the number freed.
   static U32 clearHolds();

   static U32 registerEventCallback(TextureEventCallback callback, void* userData);
   static void unregisterEventCallback(U32 key);

   // Chunked textures (chunkedTexture.cpp): one per file name, cut into tiles.
   static ChunkedTexture* loadChunkedTexture(const char* name);
   static void freeChunkedTexture(ChunkedTexture* texture);
   /// Releases the tiles of every chunked texture.
   static void freeChunkedTiles();
   /// Cuts the tiles of every chunked texture again, reloading its file.
   static void rebuildChunkedTextures();

   // Mip reduction preferences, 0 to 5; they apply to textures registered later.
   static void setMipReduction(S32 n);
   static void setSkyMipReduction(S32 n);
   static void setInteriorMipReduction(S32 n);
   static S32 getMipReduction() { return smMipReduction; }
   static S32 getSkyMipReduction() { return smSkyMipReduction; }
   static S32 getInteriorMipReduction() { return smInteriorMipReduction; }

   /// The head of the list of all objects, newest first.
   static TextureObject* getFirst() { return smList; }

   /// The alternate-texture switch: while on, drawing binds a texture's small GL name
   /// (its lower mip levels) where it has one. Off at start.
   static void setUseAlternateTextures(bool on) { smUseAlternate = on; }
   static bool getUseAlternateTextures() { return smUseAlternate; }
   /// The GL name drawing binds for object under the switch; 0 for null.
   static U32 getBindName(const TextureObject* object)
   {
      if (!object)
         return 0;
      return smUseAlternate && object->smallTexGLName ? object->smallTexGLName : object->texGLName;
   }

   // ---- Upload --------------------------------------------------------------------------
   /// Whether GL work may be done now: drawing is allowed or a resurrect runs.
   static bool canUpload();
   static bool isPalettedTextureUsable();
   static bool isTextureCompressionUsable();
   /// GL source format, data type and internal format for the bitmap.
   static void getSourceAndDestFormat(const GBitmap* bitmap, U32& sourceFormat, U32& dataType, U32& internalFormat);
   /// The bitmap itself when both sides are powers of two, else a new padded
   /// one-level copy that the caller deletes.
   static GBitmap* createPaddedBitmap(GBitmap* bitmap);
   /// Uploads bitmap into a new GL name of object, from level firstLevel.
   static bool createGLName(GBitmap* bitmap, bool clamp, U32 firstLevel, TextureType type, TextureObject* object);
   /// Uploads the object's current bitmap into its texture.
   static void refresh(TextureObject* object);
   static void setCompressionHint(U32 hint);
   static U32 getCompressionHint() { return smCompressionHint; }
   static void setAnisotropy(F32 value);

   // Preferences bound to "$pref::OpenGL::..." by create().
   static bool smForce16BitTexture;
   static bool smUseAlternate;
   static bool smForcePalettedTexture;
   static bool smAllowCompression;
   static bool smDisableSubImage;
   static bool smTextureTrilinear;
   static F32 smTextureAnisotropy;

private:
   static TextureObject* loadTextureLevel(const char* name, TextureType type, bool clamp, bool topLevel);
   static GBitmap* loadBitmapFromList(const char* name);
   static U32 bucketOf(InternedString name);
   static void deleteGLNames(TextureObject* object);
   static void callEventCallbacks(U32 event);

   static bool smCreated;
   static bool smKilled;
   static bool smResurrecting;
   static TextureObject** smHashTable;
   static TextureObject* smList;
   static S32 smMipReduction;
   static S32 smSkyMipReduction;
   static S32 smInteriorMipReduction;
   static U32 smCompressionHint;
};

/// A counted reference to a TextureObject; a non-null handle holds one reference.
class TextureHandle
{
public:
   TextureHandle() = default;
   TextureHandle(std::nullptr_t) {}
   TextureHandle(TextureObject* object) { assign(object); }
   TextureHandle(const TextureHandle& other) { assign(other.mObject); }
   /// Loads (or finds) the texture of a file; a null handle when there is none.
   TextureHandle(const char* name, TextureType type = PlainTexture, bool clamp = false)
   {
      assign(TextureManager::loadTexture(name, type, clamp));
   }
   /// Registers bitmap under name (which may be null).
   TextureHandle(const char* name, GBitmap* bitmap, TextureType type = PlainTexture, bool clamp = false)
   {
      assign(type == CallerBitmapTexture ? TextureManager::registerBitmapTexture(name, bitmap, clamp)
                                         : TextureManager::registerTexture(name, bitmap, type, clamp));
   }
   ~TextureHandle() { unlock(); }

   TextureHandle& operator=(const TextureHandle& other)
   {
      assign(other.mObject);
      return *this;
   }
   TextureHandle& operator=(TextureObject* object)
   {
      assign(object);
      return *this;
   }

   /// Releases the old object and references the new one.
   void assign(TextureObject* object);
   /// Releases the object; the handle becomes null.
   void unlock();

   U32 getGLName() const { return mObject ? mObject->texGLName : 0; }
   void setFilterNearest();
   TextureObject* getObject() const { return mObject; }
   operator TextureObject*() const { return mObject; }
   GBitmap* getBitmap() const { return mObject ? mObject->bitmap : nullptr; }
   U32 getWidth() const { return mObject ? mObject->bitmapWidth : 0; }
   U32 getHeight() const { return mObject ? mObject->bitmapHeight : 0; }
   /// Uploads the bitmap again after its owner changed it.
   void refresh()
   {
      if (mObject)
         TextureManager::refresh(mObject);
   }

private:
   TextureObject* mObject = nullptr;
};
