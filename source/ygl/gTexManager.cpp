// Texture objects: the dictionary, loading with ".alpha.jpg" companions and
// parent-directory retry, reference counts and holds, kill and resurrect.
#include "ygl/gTexManager.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "console/numberText.h"
#include "core/resManager.h"
#include "platform/tVector.h"
#include "platform/glEntryPoints.h"
#include "platform/platformAssert.h"
#include "platform/platformMemory.h"
#include "ygl/gBitmap.h"

#include <cstdint>
#include <cstring>
#include <string>

// Keeps texture objects in a doubly linked list and, when they have a name, in a hash table keyed
// by interned name, so a repeated request for the same name, clamp and type shares one upload. A
// load goes from dictionary to file to parent directories, then through registration, which pads,
// builds mip levels, uploads and drops or keeps the bitmap. Handles count references and free an
// object at its last release unless it is held. Killing deletes the GL names but keeps the
// objects, so existing handles stay valid while resurrecting fills them again. create() must run
// first; destroy() ends everything.
bool TextureManager::smCreated = false;
bool TextureManager::smUseAlternate = false;
bool TextureManager::smKilled = false;
bool TextureManager::smResurrecting = false;
TextureObject** TextureManager::smHashTable = nullptr;
TextureObject* TextureManager::smList = nullptr;
S32 TextureManager::smMipReduction = 0;
S32 TextureManager::smSkyMipReduction = 0;
S32 TextureManager::smInteriorMipReduction = 0;

bool TextureManager::smForce16BitTexture = false;
bool TextureManager::smForcePalettedTexture = false;
bool TextureManager::smAllowCompression = false;
bool TextureManager::smDisableSubImage = false;
bool TextureManager::smTextureTrilinear = false;
F32 TextureManager::smTextureAnisotropy = 0.0f;

namespace {

struct EventCallbackRecord
{
   TextureEventCallback callback;
   void* userData;
   U32 key;
};

// Shared by all textures and not touched by create() or destroy(), so registrations outlast a
// restart of the manager.
Vector<EventCallbackRecord> sEventCallbacks;
// Counts up with each registration and is not lowered on removal, so a removed callback's key is
// not handed out again until the U32 wraps.
U32 sNextCallbackKey = 0;

// Smallest power of two not below value: 100 gives 128, 64 stays 64 and 0 gives 1. The upper bound
// stops the loop at the top bit, since one more shift would make result 0 and the loop would never
// end.
U32 nextPow2(U32 value)
{
   U32 result = 1;
   while (result < value && result < 0x80000000u)
      result <<= 1;
   return result;
}

// Forces a reduction into 0..5, so -1 becomes 0 and 7 becomes 5. The limit set by a bitmap's own
// level count is applied later, in fillAndUpload().
S32 clampReduction(S32 n)
{
   return n < 0 ? 0 : (n > 5 ? 5 : n);
}

/// Number of '/' separators in name.
U32 countSlashes(const char* name)
{
   U32 count = 0;
   for (; *name; name++)
      count += *name == '/';
   return count;
}

/// Moves the file of path one directory up in place (a/b/c/x becomes a/b/x);
/// false when path has fewer than two separators.
bool moveUpOneDirectory(char* path)
{
   char* last = std::strrchr(path, '/');
   if (!last)
      return false;
   // Walks back to the start of the directory name before the last separator. For "a/b/c/x" it
   // stops at "c"; for "a/x" it reaches the start of path, so there is no directory above to move
   // to.
   char* previous = last;
   while (previous > path && previous[-1] != '/')
      previous--;
   if (previous == path)
      return false;
   // The two ranges overlap within one buffer, so memmove is required. The extra byte carries the
   // terminator, and the result is always shorter, so the buffer never has to grow.
   std::memmove(previous, last + 1, std::strlen(last + 1) + 1);
   return true;
}

/// A new bitmap built from the file of path, independent of the resource
/// manager's cached instance; null when there is no such file or it is refused.
GBitmap* constructBitmap(const char* path)
{
   if (!ResourceManager)
      return nullptr;
   ResourceObject* entry = ResourceManager->find(path);
   if (!entry)
      return nullptr;
   ResourceInstance* instance = entry->construct();
   // The resource may be of another type than a bitmap. The cast then gives null and the instance
   // is deleted here, because nobody else holds it.
   GBitmap* bitmap = dynamic_cast<GBitmap*>(instance);
   if (!bitmap)
      delete instance;
   return bitmap;
}

/// Merges a colour JPEG with its one-byte alpha companion into a new RGBA bitmap.
GBitmap* mergeAlpha(const GBitmap* colour, const GBitmap* alpha)
{
   // The caller must have checked that both images have equal sides, 3 bytes per colour pixel and
   // 1 byte per alpha pixel; nothing is tested here. Neither source is deleted.
   const U32 width = colour->getWidth();
   const U32 height = colour->getHeight();
   GBitmap* merged = GBitmap::GBitmapSized(width, height, false, GBitmap::RGBA);
   const U8* src = colour->getBits(0);
   const U8* srcAlpha = alpha->getBits(0);
   U8* dst = merged->getBits(0);
   // Widened before multiplying, so large sides cannot overflow 32 bits.
   const U64 count = U64(width) * height;
   for (U64 i = 0; i < count; i++)
   {
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
      dst[3] = srcAlpha[i];
      dst += 4;
      src += 3;
   }
   return merged;
}

}  // namespace

// ---- Life cycle ----------------------------------------------------------------------------

void TextureManager::create()
{
   AssertFatal(!smCreated, "TextureManager::create - already created!");
   smHashTable = static_cast<TextureObject**>(memoryAlloc(sizeof(TextureObject*) * HashTableSize));
   // The allocation is raw memory, and find() walks each bucket until null, so every slot must be
   // cleared before first use.
   for (U32 i = 0; i < HashTableSize; i++)
      smHashTable[i] = nullptr;
   smList = nullptr;
   smKilled = false;
   smResurrecting = false;

   // The console is given the addresses of the static members, so the code here reads a preference
   // straight from its member without a lookup.
   Con::addVariable("$pref::OpenGL::force16BitTexture", TypeBool, &smForce16BitTexture);
   Con::addVariable("$pref::OpenGL::forcePalettedTexture", TypeBool, &smForcePalettedTexture);
   Con::addVariable("$pref::OpenGL::allowCompression", TypeBool, &smAllowCompression);
   Con::addVariable("$pref::OpenGL::disableSubImage", TypeBool, &smDisableSubImage);
   Con::addVariable("$pref::OpenGL::textureTrilinear", TypeBool, &smTextureTrilinear);
   Con::addVariable("$pref::OpenGL::textureAnisotropy", TypeF32, &smTextureAnisotropy);
   smCreated = true;
}

// Deletes the GL names but keeps the objects, their bitmaps and the dictionary. destroy() can then
// run later without GL work for these objects, as their names are already 0.
void TextureManager::preDestroy()
{
   AssertFatal(smCreated, "TextureManager::preDestroy - nothing to destroy!");
   for (TextureObject* walk = smList; walk; walk = walk->next)
      deleteGLNames(walk);
}

void TextureManager::destroy()
{
   AssertFatal(smCreated, "TextureManager::destroy - nothing to destroy!");
   // freeTexture() unlinks the head and so advances smList, which is what ends the loop. Objects
   // are freed whatever their reference count.
   while (smList)
      freeTexture(smList);
   memoryFree(smHashTable);
   smHashTable = nullptr;
   smKilled = false;
   smResurrecting = false;
   // From here on TextureHandle::unlock() only clears its pointer, so a handle that outlives the
   // manager does not touch its freed object.
   smCreated = false;
}

// ---- Dictionary ----------------------------------------------------------------------------

U32 TextureManager::bucketOf(InternedString name)
{
   // Hashes the address of the interned string, not its characters. Address 4096 gives 1024 % 1023
   // = bucket 1. findOrCreate() repeats this formula, and the two must stay equal or find() and
   // remove() would look in the wrong bucket.
   return U32((uintptr_t(name) / 4) % HashTableSize);
}

// Names are compared as pointers, so name must come from the StringTable; an equal string at
// another address is not found. The same file with another clamp or type is a separate object.
TextureObject* TextureManager::find(InternedString name, bool clamp, TextureType type)
{
   if (!smCreated || !name)
      return nullptr;
   for (TextureObject* walk = smHashTable[bucketOf(name)]; walk; walk = walk->hashNext)
      if (walk->texFileName == name && walk->clamp == clamp && walk->type == type)
         return walk;
   return nullptr;
}

// Unlinks object from the list and its bucket without freeing it. It clears next, so a loop over
// the list must not remove the object it is standing on and then step on from it.
void TextureManager::remove(TextureObject* object)
{
   if (object->previous)
      object->previous->next = object->next;
   else if (smList == object)
      smList = object->next;
   if (object->next)
      object->next->previous = object->previous;
   object->next = object->previous = nullptr;

   if (object->texFileName && smHashTable)
   {
      // Follows the address of each link rather than the node, so the first entry of a bucket and
      // a later one are unlinked by the same assignment. Unnamed objects were never put in a
      // bucket.
      TextureObject** link = &smHashTable[bucketOf(object->texFileName)];
      while (*link && *link != object)
         link = &(*link)->hashNext;
      if (*link)
         *link = object->hashNext;
   }
   object->hashNext = nullptr;
}

void TextureManager::deleteGLNames(TextureObject* object)
{
   if (canUpload())
   {
      if (object->texGLName)
         glDeleteTextures(1, &object->texGLName);
      if (object->smallTexGLName)
         glDeleteTextures(1, &object->smallTexGLName);
   }
   // Zeroed even when no GL call may be made, so a second call finds nothing to delete.
   object->texGLName = 0;
   object->smallTexGLName = 0;
}

// Also deletes the bitmap the object still points to, including one registered as
// CallerBitmapTexture, so the caller must not delete that one itself. A borrowed bitmap is not
// affected, as the pointer is dropped after upload.
void TextureManager::freeTexture(TextureObject* object)
{
   deleteGLNames(object);
   delete object->bitmap;
   object->bitmap = nullptr;
   remove(object);
   engineDelete(object);
}

// ---- Loading -------------------------------------------------------------------------------

namespace {

// The order is the priority. The empty entry comes first so that a name that already has its
// extension is tried as given, and null ends the list.
const char* const NormalExtensions[] = {"", ".jpg", ".png", ".gif", ".bmp", nullptr};
const char* const PalettedExtensions[] = {"", ".bm8", ".bmp", ".jpg", ".png", ".gif", nullptr};

}  // namespace

// Tries each extension until one gives a bitmap. Only a file found by adding ".jpg" is paired with
// an ".alpha.jpg" companion: "rock" can become "rock.jpg" plus "rock.alpha.jpg", while the name
// "rock.jpg" loads alone.
GBitmap* TextureManager::loadBitmapFromList(const char* name)
{
   const bool paletted = smForcePalettedTexture && isPalettedTextureUsable();
   const char* const* list = paletted ? PalettedExtensions : NormalExtensions;

   const dsize_t length = std::strlen(name);
   // Room for the longest suffix, ".alpha.jpg", which needs 10 characters and a terminator. A
   // longer extension in the lists must still fit in these 16 bytes.
   char* path = static_cast<char*>(memoryAlloc(length + 16));
   std::memcpy(path, name, length);
   GBitmap* bitmap = nullptr;
   for (U32 i = 0; list[i] && !bitmap; i++)
   {
      std::strcpy(path + length, list[i]);
      bitmap = constructBitmap(path);
      // These continues leave the loop when bitmap is set, because the loop condition tests it;
      // only a null bitmap goes on to the next extension.
      if (!bitmap || paletted || std::strcmp(list[i], ".jpg") != 0 || bitmap->getFormat() != GBitmap::RGB)
         continue;
      std::strcpy(path + length, ".alpha.jpg");
      GBitmap* alpha = constructBitmap(path);
      if (!alpha)
         continue;
      // A companion of other sides or with more than one byte per pixel is ignored, and the colour
      // image is used without alpha.
      if (alpha->getWidth() == bitmap->getWidth() && alpha->getHeight() == bitmap->getHeight() &&
          alpha->getBytesPerPixel() == 1 && alpha->getBits(0) && bitmap->getBits(0))
      {
         GBitmap* merged = mergeAlpha(bitmap, alpha);
         delete bitmap;
         bitmap = merged;
      }
      delete alpha;
   }
   memoryFree(path);
   return bitmap;
}

// Each round works on a private copy of the name that moves one directory up, so "a/b/x" is
// followed by "a/x". The loop ends there, as a path with one separator cannot move up.
GBitmap* TextureManager::loadBitmapInstance(const char* name, bool retryParents)
{
   if (!name || !*name)
      return nullptr;
   const dsize_t length = std::strlen(name);
   char* path = static_cast<char*>(memoryAlloc(length + 1));
   std::memcpy(path, name, length + 1);
   GBitmap* bitmap = nullptr;
   for (;;)
   {
      bitmap = loadBitmapFromList(path);
      if (bitmap || !retryParents || !moveUpOneDirectory(path))
         break;
   }
   memoryFree(path);
   return bitmap;
}

// Asks only whether a file exists and does not build it. Both extension lists are searched,
// whatever the palette preference is, so a file that is present in any of these forms prevents the
// message.
bool TextureManager::reportIfMissing(const char* owner, const char* name)
{
   if (!name || !*name || !ResourceManager)
      return false;
   std::string path;
   for (const char* const* list : {NormalExtensions, PalettedExtensions})
      for (U32 i = 0; list[i]; i++)
      {
         path.assign(name).append(list[i]);
         if (ResourceManager->find(path.c_str()))
            return false;
      }
   Con::errorf("%s: file '%s' not found (names are relative to the game folder; .jpg, .png, .gif and .bmp are "
               "also tried after the name).",
               owner, name);
   return true;
}

// Looks in the dictionary, then for the file, then does both one directory up by calling itself. A
// texture found higher up is registered under that higher path, so requests from sibling
// directories end at one shared object.
TextureObject* TextureManager::loadTextureLevel(const char* name, TextureType type, bool clamp, bool topLevel)
{
   if (!smCreated || !name || !*name)
      return nullptr;
   if (TextureObject* found = find(StringTable->insert(name), clamp, type))
      return found;

   GBitmap* bitmap = loadBitmapInstance(name, false);
   if (!bitmap)
   {
      if (countSlashes(name) >= 2)
      {
         const dsize_t length = std::strlen(name);
         char* upper = static_cast<char*>(memoryAlloc(length + 1));
         std::memcpy(upper, name, length + 1);
         TextureObject* found = nullptr;
         // The copy is changed in place, which leaves name intact for the registration below.
         if (moveUpOneDirectory(upper))
            found = loadTextureLevel(upper, type, clamp, false);
         memoryFree(upper);
         if (found)
            return found;
      }
      // Inner calls give up here, so the search with parent retry runs once, in the outermost
      // call, and not once per directory level.
      if (!topLevel)
         return nullptr;
      bitmap = loadBitmapInstance(name, true);
      if (!bitmap)
         return nullptr;
   }
   return registerTexture(name, bitmap, type, clamp);
}

TextureObject* TextureManager::loadTexture(const char* name, TextureType type, bool clamp)
{
   return loadTextureLevel(name, type, clamp, true);
}

// ---- Registration --------------------------------------------------------------------------

namespace {

/// Finds the object of (name, clamp, type) or makes a new one at the head of
/// the list and of its bucket. An existing object loses its GL names and, when
/// it differs from bitmap, its old bitmap.
TextureObject* findOrCreate(InternedString name, GBitmap* bitmap, TextureType type, bool clamp,
                            TextureObject** hashTable, TextureObject*& list)
{
   TextureObject* object = name ? TextureManager::find(name, clamp, type) : nullptr;
   if (object)
   {
      if (object->bitmap != bitmap)
         delete object->bitmap;
      object->bitmap = nullptr;
      if (TextureManager::canUpload())
      {
         if (object->texGLName)
            glDeleteTextures(1, &object->texGLName);
         if (object->smallTexGLName)
            glDeleteTextures(1, &object->smallTexGLName);
      }
      object->texGLName = 0;
      object->smallTexGLName = 0;
      // The object keeps its reference count and list position, so handles that already point to
      // it show the new image once it is filled.
      return object;
   }
   object = engineNew<TextureObject>();
   // The object's clamp is not set here. Both callers set it before returning, and until then
   // find() could not match an object meant to be clamped.
   object->texFileName = name;
   object->type = type;
   object->next = list;
   if (list)
      list->previous = object;
   list = object;
   if (name)
   {
      TextureObject*& bucket = hashTable[U32((uintptr_t(name) / 4) % TextureManager::HashTableSize)];
      object->hashNext = bucket;
      bucket = object;
   }
   return object;
}

void storeSides(TextureObject* object, const GBitmap* bitmap)
{
   // A side of 0 is stored as 1, so no stored side is ever 0. An image of 100 x 60 gets texture
   // sides of 128 x 64.
   object->bitmapWidth = bitmap->mWidth ? bitmap->mWidth : 1;
   object->bitmapHeight = bitmap->mHeight ? bitmap->mHeight : 1;
   object->texWidth = nextPow2(object->bitmapWidth);
   object->texHeight = nextPow2(object->bitmapHeight);
}

/// Fills object from bitmap by the rules of its type and uploads it.
void fillAndUpload(TextureObject* object, GBitmap* bitmap, TextureType type, bool clamp, S32 mipReduction,
                   S32 skyReduction, S32 interiorReduction)
{
   if (type == InvertedHalvedTexture || type == HalvedTexture)
   {
      // Changes the pixels of bitmap in place, on level 0 only, and must run before the mip chain
      // is built so that the lower levels derive from the changed bytes. A byte of 200 becomes
      // 100, or 55 and then 27 when inverted first.
      if (U8* bits = bitmap->getBits(0))
      {
         const U64 count = U64(bitmap->getWidth()) * bitmap->getHeight() * bitmap->getBytesPerPixel();
         for (U64 i = 0; i < count; i++)
         {
            U8 value = bits[i];
            if (type == InvertedHalvedTexture)
               value = U8(~value);
            bits[i] = U8(value >> 1);
         }
      }
   }

   // Taken before any padding, so bitmapWidth and bitmapHeight keep the sides of the image itself
   // while the padded copy has the texture sides.
   storeSides(object, bitmap);
   object->clamp = clamp;
   object->holding = type == HeldMipTexture;

   const bool noChain = type == PlainTexture || type == KeepBitmapTexture || type == BitmapOnlyTexture ||
                        type == BorrowedBitmapTexture || type == CallerBitmapTexture;
   // Palettized bitmaps get no new chain, but levels they already carry can still be reduced
   // below.
   if (!noChain && bitmap->getFormat() != GBitmap::Palettized && bitmap->getBits(0))
   {
      // A chain built from sides that are not powers of two could not be
      // uploaded complete: pad first, then reduce the padded image.
      if (bitmap->getWidth() != object->texWidth || bitmap->getHeight() != object->texHeight)
      {
         GBitmap* padded = TextureManager::createPaddedBitmap(bitmap);
         // createPaddedBitmap() may answer the bitmap it was given, and deleting it then would
         // free the image still in use.
         if (padded != bitmap)
         {
            delete bitmap;
            bitmap = padded;
         }
      }
      bitmap->extrudeMipLevels(type == ZeroBorderMipTexture);
   }
   // Assigned only after padding, since the original bitmap may have been deleted above.
   object->bitmap = bitmap;

   S32 r = 0;
   const bool unreduced = noChain || type == HalvedTexture || type == InvertedHalvedTexture || type == FullMipTexture;
   if (bitmap->getNumMipLevels() >= 2 && !unreduced)
   {
      r = type == SkyMipTexture ? skyReduction : (type == InteriorMipTexture ? interiorReduction : mipReduction);
      // At least the last level is always left to upload: a chain of 3 levels with a reduction of
      // 5 starts at level 2.
      if (r > S32(bitmap->getNumMipLevels()) - 1)
         r = S32(bitmap->getNumMipLevels()) - 1;
   }
   object->downloadedWidth = bitmap->getWidth(U32(r));
   object->downloadedHeight = bitmap->getHeight(U32(r));

   if (type != BitmapOnlyTexture)
      TextureManager::createGLName(bitmap, clamp, U32(r), type, object);

   if (type == KeepBitmapTexture || type == BitmapOnlyTexture || type == CallerBitmapTexture)
      return;
   // The object owned the bitmap until here, except a borrowed one, which goes back to its caller
   // undeleted. In both cases the pointer must be cleared, or freeTexture() would delete the
   // bitmap later.
   if (type != BorrowedBitmapTexture)
      delete bitmap;
   object->bitmap = nullptr;
}

}  // namespace

// Takes over bitmap on success, except for BorrowedBitmapTexture. A null name makes an object that
// find() cannot reach and that is therefore never shared.
TextureObject* TextureManager::registerTexture(const char* name, GBitmap* bitmap, TextureType type, bool clamp)
{
   if (!smCreated || !bitmap)
      return nullptr;
   InternedString interned = name ? StringTable->insert(name) : nullptr;
   TextureObject* object = findOrCreate(interned, bitmap, type, clamp, smHashTable, smList);
   fillAndUpload(object, bitmap, type, clamp, smMipReduction, smSkyMipReduction, smInteriorMipReduction);
   return object;
}

// Uploads the bitmap as it is from level 0, with no padding copy, mip chain or reduction, and
// keeps the caller's pointer in the object so that refresh() can send later changes.
TextureObject* TextureManager::registerBitmapTexture(const char* name, GBitmap* bitmap, bool clamp)
{
   if (!smCreated || !bitmap)
      return nullptr;
   InternedString interned = name ? StringTable->insert(name) : nullptr;
   TextureObject* object = findOrCreate(interned, bitmap, CallerBitmapTexture, clamp, smHashTable, smList);
   object->bitmap = bitmap;
   storeSides(object, bitmap);
   object->clamp = clamp;
   object->holding = false;
   object->downloadedWidth = object->texWidth;
   object->downloadedHeight = object->texHeight;
   createGLName(bitmap, clamp, 0, CallerBitmapTexture, object);
   return object;
}

// ---- Holds, kill and resurrect -------------------------------------------------------------

U32 TextureManager::clearHolds()
{
   if (!smCreated)
      return 0;
   // Collected first and freed afterwards, because freeTexture() unlinks and deletes the object
   // the walk would step on from.
   Vector<TextureObject*> collected;
   for (TextureObject* walk = smList; walk; walk = walk->next)
   {
      if (!walk->holding)
         continue;
      // An object in use only loses its hold, so unlock() frees it at the last release like an
      // ordinary texture.
      if (walk->refCount > 0)
         walk->holding = false;
      else
         collected.push_back(walk);
   }
   for (U32 i = 0; i < collected.size(); i++)
      freeTexture(collected[i]);
   return collected.size();
}

void TextureManager::callEventCallbacks(U32 event)
{
   // Copied: a callback may register or unregister callbacks.
   Vector<EventCallbackRecord> records(sEventCallbacks);
   // Runs over the copy, so a callback that an earlier one unregisters is still called for this
   // event, and one registered meanwhile waits for the next.
   for (U32 i = 0; i < records.size(); i++)
      records[i].callback(event, records[i].userData);
}

void TextureManager::kill()
{
   if (!smCreated || smKilled)
      return;
   // Set before the callbacks run, so they see isKilled() as true and a nested kill() returns at
   // once.
   smKilled = true;
   callEventCallbacks(BeginZombification);
   freeChunkedTiles();

   Vector<GLuint> names(4096);
   for (TextureObject* walk = smList; walk; walk = walk->next)
   {
      if (walk->type == BitmapOnlyTexture)
         continue;
      if (walk->texGLName)
         names.push_back(walk->texGLName);
      if (walk->smallTexGLName)
         names.push_back(walk->smallTexGLName);
      // The names are already saved in the vector. Zeroing them here stops later code from binding
      // or deleting a name that no longer exists.
      walk->texGLName = 0;
      walk->smallTexGLName = 0;
   }
   // One call deletes all names together, and only when the GL entry points are loaded.
   if (names.size() && GLLoader::isLoaded())
      glDeleteTextures(GLsizei(names.size()), names.address());
}

void TextureManager::resurrect()
{
   if (!smCreated || !smKilled)
      return;
   smKilled = false;
   // Set for the whole rebuild, including the callbacks, because canUpload() allows GL work while
   // a resurrect runs.
   smResurrecting = true;
   freeChunkedTiles();

   for (TextureObject* walk = smList; walk; walk = walk->next)
   {
      const TextureType type = TextureType(walk->type);
      if (type == BitmapOnlyTexture)
         continue;
      // The caller goes on writing to this bitmap, so it is uploaded again as it stands and is
      // neither replaced nor read from a file.
      if (walk->bitmap && type == CallerBitmapTexture)
      {
         createGLName(walk->bitmap, walk->clamp, 0, type, walk);
         continue;
      }
      if (walk->bitmap && !(type == KeepBitmapTexture && walk->texFileName))
      {
         // Rebuilt in place from the bitmap it kept (an unnamed object has no
         // file to reload from).
         GBitmap* bitmap = walk->bitmap;
         walk->bitmap = nullptr;
         fillAndUpload(walk, bitmap, type, walk->clamp, smMipReduction, smSkyMipReduction, smInteriorMipReduction);
         continue;
      }
      // Reached with a kept bitmap only for a named KeepBitmapTexture: its pixels are dropped and
      // read again from the file, so changes made in memory are lost.
      delete walk->bitmap;
      walk->bitmap = nullptr;
      GBitmap* bitmap = loadBitmapInstance(walk->texFileName, true);
      // The object stays in the list with GL name 0, so its handles remain valid and the other
      // textures are still rebuilt.
      if (!bitmap)
      {
         Con::errorf("Error resurrecting the texture cache.\nPossible cause: a bitmap was deleted during the "
                     "course of gameplay. (%s)",
                     walk->texFileName ? walk->texFileName : "unnamed texture");
         continue;
      }
      fillAndUpload(walk, bitmap, type, walk->clamp, smMipReduction, smSkyMipReduction, smInteriorMipReduction);
   }

   rebuildChunkedTextures();
   callEventCallbacks(CacheResurrected);
   smResurrecting = false;
}

// Rebuilds every uploaded texture with the current settings. This is how a changed mip reduction
// reaches textures that were registered before the change. It does nothing before create().
void TextureManager::flush()
{
   kill();
   resurrect();
}

U32 TextureManager::registerEventCallback(TextureEventCallback callback, void* userData)
{
   EventCallbackRecord record = {callback, userData, sNextCallbackKey++};
   sEventCallbacks.push_back(record);
   return record.key;
}

// An unknown key is ignored.
void TextureManager::unregisterEventCallback(U32 key)
{
   for (U32 i = 0; i < sEventCallbacks.size(); i++)
      if (sEventCallbacks[i].key == key)
      {
         sEventCallbacks.erase(i);
         return;
      }
}

void TextureManager::setMipReduction(S32 n) { smMipReduction = clampReduction(n); }
void TextureManager::setSkyMipReduction(S32 n) { smSkyMipReduction = clampReduction(n); }
void TextureManager::setInteriorMipReduction(S32 n) { smInteriorMipReduction = clampReduction(n); }

// ---- Handles -------------------------------------------------------------------------------

void TextureHandle::assign(TextureObject* object)
{
   // The new object is counted before the old one is released. Assigning a handle's own object at
   // count 1 goes to 2 and back to 1; the other order would reach 0 and free it.
   if (object)
      object->refCount++;
   unlock();
   mObject = object;
}

void TextureHandle::unlock()
{
   TextureObject* object = mObject;
   // Cleared first, so the handle is already null if the object is freed below, and a second
   // unlock() does nothing.
   mObject = nullptr;
   if (!object || !TextureManager::isCreated())
      return;
   object->refCount--;
   // A held object may rest at zero references and stays in the dictionary for the next request,
   // until clearHolds() or destroy() frees it.
   if (object->holding)
   {
      AssertFatal(object->refCount >= 0,
                  avar("Texture holding out of balance: %d (0x%x)", object->refCount, object->refCount));
      return;
   }
   if (object->refCount == 0)
      TextureManager::freeTexture(object);
}

void TextureHandle::setFilterNearest()
{
   if (!mObject)
      return;
   // Recorded even when there is no GL name or GL work is not allowed now; the bound texture is
   // changed only when both hold. The call leaves this texture bound.
   mObject->filterNearest = true;
   if (mObject->texGLName && TextureManager::canUpload())
   {
      glBindTexture(GL_TEXTURE_2D, mObject->texGLName);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
   }
}

// ---- Script functions ----------------------------------------------------------------------

ConsoleFunction(setOpenGLMipReduction, void, 2, 2, "( n ) Sets mipmap reduction level, n ranges from 0-5.")
{
   // Any number is accepted, as the setter clamps it to 0..5. Textures already uploaded stay as
   // they are until they are rebuilt, for example by flushTextureCache.
   TextureManager::setMipReduction(scriptAtoi(argv[1]));
}

ConsoleFunction(setOpenGLSkyMipReduction, void, 2, 2, "setOpenGLSkyMipReduction(0-5);")
{
   TextureManager::setSkyMipReduction(scriptAtoi(argv[1]));
}

ConsoleFunction(setOpenGLInteriorMipReduction, void, 2, 2, "setOpenGLInteriorMipReduction(0-5);")
{
   TextureManager::setInteriorMipReduction(scriptAtoi(argv[1]));
}

ConsoleFunction(clearTextureHolds, S32, 1, 1, "clearTextureHolds();")
{
   // Returns the number of textures freed, not counting those that only lost their hold.
   return S32(TextureManager::clearHolds());
}

ConsoleFunction(flushTextureCache, void, 1, 1, "Flush the texture cache.")
{
   TextureManager::flush();
}
