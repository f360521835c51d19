/*
 * Keeps flags, map indexes and scales for each material in arrays parallel to the parent's names
 * and textures, and expands animated materials into frames. Reading lets the parent load the names
 * first, then sizes the arrays to match and fills what the file's version stores. Shape set-up
 * later appends the frames named in ".ifl" files to the same list and their end times to the
 * shape, and showFrame puts one entry's texture and name into another's slot.
 */
#include "kq/kqMaterialList.h"

#include "core/resManager.h"
#include "platform/stream.h"
#include "kq/kqShape.h"
#include "platform/platformMemory.h"
#include "platform/platformString.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

// ---- KQMaterialList ------------------------------------------------------------------------

KQMaterialList::KQMaterialList()
{
}

KQMaterialList::KQMaterialList(const KQMaterialList& other)
   : MaterialList(other), flags(other.flags), reflectanceMaps(other.reflectanceMaps), bumpMaps(other.bumpMaps),
     detailMaps(other.detailMaps), detailScales(other.detailScales), reflectionAmounts(other.reflectionAmounts)
{
}

KQMaterialList::~KQMaterialList()
{
   // Runs while flags still exists, since it tells which names to release.
   KQMaterialList::free();
}

void KQMaterialList::clearArrays()
{
   flags.clear();
   reflectanceMaps.clear();
   bumpMaps.clear();
   detailMaps.clear();
   detailScales.clear();
   reflectionAmounts.clear();
}

void KQMaterialList::free()
{
   // Animated materials never own a texture name.
   for (U32 i = 0; i < flags.size() && i < mMaterialNames.size(); i++)
      if ((flags[i] & IflMaterial) && mMaterialNames[i])
      {
         memoryFree(mMaterialNames[i]);
         // Cleared so that the parent's clean-up, which follows, does not meet a freed pointer.
         mMaterialNames[i] = nullptr;
      }
   clearArrays();
   Parent::free();
}

void KQMaterialList::loadMaterial(U32 index, const char* path)
{
   if (index < flags.size())
   {
      const U32 f = flags[index];
      // Chosen before the parent loads the texture. NoMipMap wins when both flags are set, and an
      // index without flags leaves the type as it was.
      setTextureType(f & NoMipMap ? PlainTexture : f & MipMapZeroBorder ? ZeroBorderMipTexture : HeldMipTexture);
   }
   Parent::loadMaterial(index, path);
}

void KQMaterialList::showFrame(U32 slot, U32 frame)
{
   if (slot >= size() || frame >= size() || slot == frame)
      return;
   mMaterials[slot] = mMaterials[frame];
   const char* name = mMaterialNames[frame];
   char*& shown = mMaterialNames[slot];
   // The texture has already been replaced; only the copying of an identical name is saved.
   if (shown && name && std::strcmp(shown, name) == 0)
      return;
   memoryFree(shown);
   shown = name ? strDuplicate(name) : nullptr;
}

U32 KQMaterialList::push_back(const char* name)
{
   const U32 index = Parent::push_back(name);
   // Entries added by name are marked as animation frames. Each array grows by one here, so that
   // an index means the same material in all of them.
   flags.push_back(IflFrame);
   reflectanceMaps.push_back(S32(index));
   bumpMaps.push_back(-1);
   detailMaps.push_back(-1);
   detailScales.push_back(1.0f);
   reflectionAmounts.push_back(1.0f);
   return index;
}

namespace {

bool hasIflExtension(const char* name)
{
   // Only the last extension counts, in either case: "wall.IFL" matches, "wall.ifl.png" does not.
   const char* dot = name ? std::strrchr(name, '.') : nullptr;
   return dot && strcasecmp(dot, ".ifl") == 0;
}

template <class T>
bool readArray(Stream& stream, Vector<T>& array)
{
   for (U32 i = 0; i < array.size(); i++)
      if (!stream.read(&array[i]))
         return false;
   return true;
}

}  // namespace

bool KQMaterialList::read(Stream& stream)
{
   clearArrays();
   if (!Parent::read(stream))
      return false;
   const S32 version = kqCurrentReadVersion();
   const U32 count = size();
   flags.setSize(count);
   reflectanceMaps.setSize(count);
   bumpMaps.setSize(count);
   detailMaps.setSize(count);
   detailScales.setSize(count);
   reflectionAmounts.setSize(count);
   // Defaults for whatever the version does not store: a version 4 file supplies only flags, and
   // each material stays its own reflectance map.
   for (U32 i = 0; i < count; i++)
   {
      flags[i] = SWrap | TWrap;
      reflectanceMaps[i] = S32(i);
      bumpMaps[i] = -1;
      detailMaps[i] = -1;
      detailScales[i] = 1.0f;
      reflectionAmounts[i] = 1.0f;
   }

   bool ok = true;
   // The blocks must be read in this order, as they follow each other in the stream. Version 13
   // has flags, the three map arrays and detail scales, but no reflection amounts.
   if (version >= 2)
      ok = ok && readArray(stream, flags);
   if (version >= 5)
      ok = ok && readArray(stream, reflectanceMaps) && readArray(stream, bumpMaps) && readArray(stream, detailMaps);
   if (version >= 12)
      ok = ok && readArray(stream, detailScales);
   if (version >= 21)
      ok = ok && readArray(stream, reflectionAmounts);
   if (!ok)
      return false;

   for (U32 i = 0; i < count; i++)
   {
      if (version <= 15 && (flags[i] & Translucent))
         flags[i] |= NeverEnvMap;
      // Up to version 5 the file extension also marks an animated material; its name is dropped
      // because its texture comes from the frames.
      const bool ifl = (flags[i] & IflMaterial) || (version <= 5 && hasIflExtension(mMaterialNames[i]));
      if (ifl && mMaterialNames[i])
      {
         memoryFree(mMaterialNames[i]);
         mMaterialNames[i] = nullptr;
      }
   }
   return stream.getStatus() == Stream::Ok;
}

// ---- Animated materials ----------------------------------------------------------------------

namespace {

/// Appends the frames of one ".ifl" stream; returns the number of frames added.
/// A line's frame count: 1 when missing, not a number or not above 0; at most S32_MAX.
S32 readIflFrameCount(const char* text)
{
   char* end = nullptr;
   // Trailing text is ignored, so "12abc" gives 12. strtoll limits huge numbers itself, so they
   // still end as S32_MAX.
   const long long value = std::strtoll(text, &end, 10);
   if (end == text || value <= 0)
      return 1;
   return value > S32_MAX ? S32_MAX : S32(value);
}

// Each line holds a name and an optional count. "lava01.png 3" adds material "lava01" ending at
// 0.1 seconds; a following "lava02.png" lasts one thirtieth more and ends at about 0.133.
S32 readIflFrames(Stream& stream, KQShape& shape)
{
   S32 added = 0;
   S32 total = 0;
   char line[513];
   // The status is tested before each read, so a last line that reaches the end of the stream is
   // still used.
   while (stream.getStatus() == Stream::Ok)
   {
      stream.readLine(reinterpret_cast<U8*>(line), sizeof(line));
      for (char* c = line; *c; c++)
         if (*c == '\t')
            *c = ' ';
      char* name = line;
      while (*name == ' ')
         name++;
      char* end = name;
      while (*end && *end != ' ')
         end++;
      // Blank lines add neither a frame nor time.
      if (end == name)
         continue;
      S32 frames = 1;
      if (*end)
      {
         *end = '\0';
         frames = readIflFrameCount(end + 1);
      }
      // Cuts at the first dot, so "lava.old.png" becomes "lava".
      if (char* dot = std::strchr(name, '.'))
         *dot = '\0';
      shape.materialList->push_back(name);
      // The running total saturates: the off-times stay in order.
      total = frames > S32_MAX - total ? S32_MAX : total + frames;
      shape.iflFrameOffTimes.push_back(F32(total) * 0.033333335f);
      added++;
   }
   return added;
}

}  // namespace

void KQShape::setupIflMaterials(const char* path)
{
   // The flag makes a second call do nothing, so frames are appended only once.
   if ((flags & IflSetUp) || !materialList)
      return;
   for (U32 i = 0; i < iflMaterials.size(); i++)
   {
      IflMaterial& ifl = iflMaterials[i];
      // Both starts are taken before reading: the frames and their off-times then fill matching
      // ranges of frameCount entries.
      ifl.firstFrame = S32(materialList->size());
      ifl.firstFrameOffTime = S32(iflFrameOffTimes.size());
      ifl.frameCount = 0;

      // The name is interned: the path is built from a copy.
      std::string name = pathWithForwardSlashes(getName(ifl.nameIndex));
      std::string file = path && path[0] ? std::string(path) + "/" + name : name;

      Stream* stream = ResourceManager ? ResourceManager->openStream(file.c_str()) : nullptr;
      // When the file cannot be opened, frameCount stays 0 and firstFrame points at the material's
      // own slot.
      if (stream && stream->getStatus() == Stream::Ok)
         ifl.frameCount = readIflFrames(*stream, *this);
      else
         ifl.firstFrame = ifl.materialSlot;
      if (stream)
         ResourceManager->closeStream(stream);
   }
   computeTranslucency();
   flags |= IflSetUp;
}
