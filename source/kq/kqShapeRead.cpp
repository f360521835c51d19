// Reading ".kqf" shape files: the header, the word buffer with its three areas, the
// sequences and the material list; then assembly into the shape's memory block in a
// counting pass and a filling pass over the same code.
#include "console/console.h"
#include "platform/stream.h"
#include "core/engineServices.h"
#include "kq/kqMaterialList.h"
#include "kq/kqMesh.h"
#include "kq/kqShape.h"
#include "kq/kqShapeAlloc.h"
#include "platform/platformMemory.h"

#include <cstring>

namespace {

S32 sReadVersion = -1;

void badShapeFile()
{
   Con::errorf("Error: bad shape file.");
}

/// Reads `count` records of `words` words each in place, aligned for T; null when the
/// area holds fewer (an empty array gives a valid pointer).
template <class T>
T* readRecords(KQShapeAlloc& a, S32 count, U32 words)
{
   if (count < 0 || U64(count) * words > a.left32())
   {
      a.fail();
      return nullptr;
   }
   a.align(alignof(T));
   return reinterpret_cast<T*>(const_cast<U32*>(a.readWordsInPlace(U32(count) * words)));
}

/// Fills a growable array element by element from one area: `width` elements of
/// the area per array element (the 32-bit area unless from16).
template <class T>
bool readKeys(KQShapeAlloc& a, Vector<T>& out, S32 count, U32 width, bool from16 = false)
{
   if (count < 0 || U64(count) * width > (from16 ? a.left16() : a.left32()))
      return a.check(false);
   out.setSize(U32(count));
   for (S32 i = 0; i < count; i++)
   {
      const void* src = from16 ? static_cast<const void*>(a.get16(width)) : static_cast<const void*>(a.get32(width));
      std::memcpy(static_cast<void*>(&out[i]), src, sizeof(T));
   }
   return !a.failed();
}

/// A buffer of file words, freed on every path.
struct FileBuffer
{
   U32* words = nullptr;
   ~FileBuffer() { memoryFree(words); }
};

}  // namespace

S32 kqCurrentReadVersion()
{
   return sReadVersion;
}

void kqSetCurrentReadVersion(S32 version)
{
   sReadVersion = version;
}

// ---- Reading ----------------------------------------------------------------------------------

bool KQShape::read(Stream& stream)
{
   U32 versionWord = 0;
   if (!stream.read(&versionWord))
   {
      badShapeFile();
      return false;
   }
   const S32 version = S32(versionWord & 0xFF);
   kqSetCurrentReadVersion(version);
   exporterVersion = S32(versionWord) >> 16;
   if (version > MaxVersion)
   {
      Con::errorf("Error: attempt to load a version %i kqf-shape, can currently only load version %i and before.",
                  version, MaxVersion);
      return false;
   }
   readVersion = version;
   if (version <= 18)
   {
      Con::printf("... Shape with old version.");
      Vector<U32> area32;
      Vector<U16> area16;
      Vector<U8> area8;
      if (!readOldShape(stream, area32, area16, area8) ||
          !assembleAreas(area32.address(), area32.size(), area16.address(), area16.size(), area8.address(),
                         area8.size()))
      {
         badShapeFile();
         return false;
      }
      return true;
   }

   U32 sizeWords = 0, start16 = 0, start8 = 0;
   stream.read(&sizeWords);
   stream.read(&start16);
   stream.read(&start8);
   const U32 position = stream.getPosition();
   const U32 streamSize = stream.getStreamSize();
   const U64 left = streamSize > position ? streamSize - position : 0;
   // Sizes are checked against the bytes that are there before anything is allocated.
   if (stream.getStatus() != Stream::Ok || start16 > start8 || start8 > sizeWords || U64(sizeWords) * 4 > left)
   {
      badShapeFile();
      return false;
   }
   FileBuffer buffer;
   buffer.words = static_cast<U32*>(memoryAlloc(dsize_t(sizeWords) * 4 + 4));
   if (sizeWords && !stream.read(sizeWords * 4, buffer.words))
   {
      badShapeFile();
      return false;
   }

   // Sequences and the material list follow the buffer.
   U32 sequenceCount = 0;
   const U32 recordBytes = version >= 22 ? 124 : 16;
   const U32 after = stream.getPosition();
   const U64 rest = streamSize > after ? streamSize - after : 0;
   if (!stream.read(&sequenceCount) || U64(sequenceCount) * recordBytes > rest)
   {
      badShapeFile();
      return false;
   }
   sequences.setSize(sequenceCount);
   for (U32 i = 0; i < sequenceCount; i++)
      if (!sequences[i].read(stream, version))
      {
         badShapeFile();
         return false;
      }
   delete materialList;
   materialList = new KQMaterialList;
   if (!materialList->read(stream))
   {
      badShapeFile();
      return false;
   }

   const U32* area32 = buffer.words;
   const U16* area16 = reinterpret_cast<const U16*>(buffer.words + start16);
   const U8* area8 = reinterpret_cast<const U8*>(buffer.words + start8);
   if (!assembleAreas(area32, start16, area16, (start8 - start16) * 2, area8, (sizeWords - start8) * 4))
   {
      badShapeFile();
      return false;
   }
   return true;
}

bool KQShape::assembleAreas(const U32* area32, U32 count32, const U16* area16, U32 count16, const U8* area8,
                            U32 count8)
{
   KQShapeAlloc& a = kqShapeAlloc();
   a.setRead(area32, count32, area16, count16, area8, count8);
   a.countingUsage = KQShapeAlloc::PassUsage();
   a.fillingUsage = KQShapeAlloc::PassUsage();
   const bool counted = assemble();
   a.countingUsage = a.usage();
   const U64 blockSize = a.size();
   clearBlockArrays();
   if (!counted || blockSize > KQShapeAlloc::MaxBlockSize)
      return false;

   memoryBlock = static_cast<U8*>(memoryAlloc(dsize_t(blockSize) + 16));
   std::memset(memoryBlock, 0, dsize_t(blockSize) + 16);
   a.setRead(area32, count32, area16, count16, area8, count8);
   a.setDestination(memoryBlock);
   const bool filled = assemble();
   a.fillingUsage = a.usage();
   // Both passes run the same code and must agree to the byte.
   if (!filled || !(a.fillingUsage == a.countingUsage) || !validate())
      return false;
   init();
   return true;
}

void KQShape::clearBlockArrays()
{
   nodes.set(nullptr, 0);
   objects.set(nullptr, 0);
   decals.set(nullptr, 0);
   iflMaterials.set(nullptr, 0);
   objectStates.set(nullptr, 0);
   decalStates.set(nullptr, 0);
   subtreeFirstNode.set(nullptr, 0);
   subtreeFirstObject.set(nullptr, 0);
   subtreeFirstDecal.set(nullptr, 0);
   subtreeNodeCount.set(nullptr, 0);
   subtreeObjectCount.set(nullptr, 0);
   subtreeDecalCount.set(nullptr, 0);
   details.set(nullptr, 0);
   defaultRotations.set(nullptr, 0);
   defaultTranslations.set(nullptr, 0);
   subtreeFirstTranslucentObject.set(nullptr, 0);
   meshes.set(nullptr, 0);
   alphaIn.set(nullptr, 0);
   alphaOut.set(nullptr, 0);
   names.clear();
   decalMeshFlags.clear();
}

// ---- Assembly ---------------------------------------------------------------------------------

bool KQShape::assemble()
{
   KQShapeAlloc& a = kqShapeAlloc();
   const S32 v = readVersion;

   // Counts.
   const S32 nodeCount = a.getS32();
   const S32 objectCount = a.getS32();
   const S32 decalCount = a.getS32();
   const S32 subtreeCount = a.getS32();
   const S32 iflCount = a.getS32();
   S32 rotationCount, translationCount, uniformCount = 0, alignedCount = 0, arbitraryCount = 0, groundCount = 0;
   if (v >= 22)
   {
      rotationCount = a.getS32();
      translationCount = a.getS32();
      uniformCount = a.getS32();
      alignedCount = a.getS32();
      arbitraryCount = a.getS32();
   }
   else
      rotationCount = translationCount = a.getS32() - nodeCount;
   if (v >= 24)
      groundCount = a.getS32();
   const S32 objectStateCount = a.getS32();
   const S32 decalStateCount = a.getS32();
   const S32 triggerCount = a.getS32();
   const S32 detailCount = a.getS32();
   const S32 meshCount = a.getS32();
   const S32 skinCount = v <= 22 ? a.getS32() : 0;
   const S32 nameCount = a.getS32();
   smallestVisibleSize = F32(a.getS32());
   smallestVisibleDetail = a.getS32();
   a.guard();
   const S32 counts[] = {nodeCount,        objectCount,      decalCount,   subtreeCount, iflCount,
                         rotationCount,    translationCount, uniformCount, alignedCount, arbitraryCount,
                         groundCount,      objectStateCount, decalStateCount, triggerCount, detailCount,
                         meshCount,        skinCount,        nameCount};
   for (S32 c : counts)
      if (!a.check(c >= 0))
         return false;
   // Every node, object, decal and animated material must fit a 192-member set.
   if (!a.check(U32(nodeCount) <= MaxSetMembers && U32(objectCount) <= MaxSetMembers &&
                U32(decalCount) <= MaxSetMembers && U32(iflCount) <= MaxSetMembers))
      return false;

   // Bounds.
   radius = a.getF32();
   tubeRadius = a.getF32();
   center.x = a.getF32();
   center.y = a.getF32();
   center.z = a.getF32();
   for (U32 i = 0; i < 3; i++)
      bounds.minCorner[i] = a.getF32();
   for (U32 i = 0; i < 3; i++)
      bounds.maxCorner[i] = a.getF32();
   a.guard();

   // Records.
   nodes.set(readRecords<Node>(a, nodeCount, 5), U32(nodeCount));
   a.guard();
   objects.set(readRecords<Object>(a, objectCount, 6), U32(objectCount));
   if (!a.check(U32(skinCount) <= a.left32()))
      return false;
   a.reserveArray<Object>(U64(skinCount));
   a.guard();
   decals.set(readRecords<Decal>(a, decalCount, 5), U32(decalCount));
   a.guard();
   iflMaterials.set(readRecords<IflMaterial>(a, iflCount, 5), U32(iflCount));
   a.guard();
   subtreeFirstNode.set(readRecords<S32>(a, subtreeCount, 1), U32(subtreeCount));
   subtreeFirstObject.set(readRecords<S32>(a, subtreeCount, 1), U32(subtreeCount));
   subtreeFirstDecal.set(readRecords<S32>(a, subtreeCount, 1), U32(subtreeCount));
   a.guard();
   subtreeNodeCount.set(readRecords<S32>(a, subtreeCount, 1), U32(subtreeCount));
   subtreeObjectCount.set(readRecords<S32>(a, subtreeCount, 1), U32(subtreeCount));
   subtreeDecalCount.set(readRecords<S32>(a, subtreeCount, 1), U32(subtreeCount));
   a.guard();
   subtreeFirstTranslucentObject.set(a.reserveArray<S32>(U64(subtreeCount)), U32(subtreeCount));
   // Version 15 and below: a table of mesh slots, a negative entry storing no mesh.
   U32 tableCount = 0;
   const U32* meshTable = nullptr;
   if (v <= 15)
   {
      tableCount = a.getWord();
      if (!a.check(tableCount <= a.left32()))
         return false;
      meshTable = a.get32(tableCount);
   }
   if (a.failed())
      return false;

   // Default transforms.
   if (!a.check(U64(nodeCount) * 4 <= a.left16()))
      return false;
   a.align(alignof(Quat16));
   defaultRotations.set(reinterpret_cast<Quat16*>(const_cast<U16*>(a.readHalfsInPlace(U32(nodeCount) * 4))),
                        U32(nodeCount));
   a.align();
   defaultTranslations.set(readRecords<Point3F>(a, nodeCount, 3), U32(nodeCount));

   // Node keys.
   if (!readKeys(a, nodeTranslations, translationCount, 3) || !readKeys(a, nodeRotations, rotationCount, 4, true))
      return false;
   a.align();
   a.guard();
   if (v >= 22)
   {
      if (!readKeys(a, nodeUniformScales, uniformCount, 1) || !readKeys(a, nodeAlignedScales, alignedCount, 3) ||
          !readKeys(a, nodeArbitraryScaleFactors, arbitraryCount, 3) ||
          !readKeys(a, nodeArbitraryScaleRots, arbitraryCount, 4, true))
         return false;
      a.align();
      a.guard();
   }
   if (v >= 24)
   {
      if (!readKeys(a, groundTranslations, groundCount, 3) || !readKeys(a, groundRotations, groundCount, 4, true))
         return false;
      a.align();
      a.guard();
   }
   if (v <= 21 && !a.counting() && !moveOldGroundFrames(nodeCount))
      return a.check(false);

   objectStates.set(readRecords<ObjectState>(a, objectStateCount, 3), U32(objectStateCount));
   a.reserve(U64(skinCount) * 3 * 4);
   a.guard();
   decalStates.set(readRecords<S32>(a, decalStateCount, 1), U32(decalStateCount));
   a.guard();
   if (!readKeys(a, triggers, triggerCount, 2))
      return false;
   a.align();
   a.guard();
   details.set(readRecords<Detail>(a, detailCount, 7), U32(detailCount));
   a.guard();
   if (a.failed())
      return false;

   // Meshes: pointers for the meshes and for the converted old skins.
   const S32 slotCount = meshTable ? S32(tableCount) : meshCount;
   if (!a.check(U32(meshCount) <= a.left32()))
      return false;
   meshes.set(a.reserveArray<KQMesh*>(U64(slotCount) + U64(skinCount) * U64(detailCount)), U32(slotCount));
   decalMeshFlags.setSize(U32(slotCount));
   for (U32 i = 0; i < decalMeshFlags.size(); i++)
      decalMeshFlags[i] = 0;
   KQMesh::resetSharing(U32(slotCount > skinCount ? slotCount : skinCount), U32(slotCount));
   KQMesh::setReadLimits(U32(nodeCount), materialList ? materialList->size() : 0);
   for (S32 i = 0; i < slotCount; i++)
   {
      if (meshTable && S32(meshTable[i]) < 0)
      {
         if (!a.counting())
            meshes[i] = nullptr;
         continue;
      }
      const U32 type = a.getWord();
      KQMesh* mesh = nullptr;
      KQDecalMesh* decal = nullptr;
      KQMesh::setCurrentMeshIndex(i);
      // Old files mark an empty mesh slot with a type of its own.
      if (type == KQMesh::NoMeshType && v <= 18)
      {
         if (!a.counting())
            meshes[i] = nullptr;
         continue;
      }
      if (a.failed() || !KQMesh::create(type, false, &mesh, &decal))
         return a.check(false);
      decalMeshFlags[i] = type == KQMesh::DecalType;
      if (!a.counting())
         meshes[i] = decal ? reinterpret_cast<KQMesh*>(decal) : mesh;
   }
   a.guard();

   // Names.
   if (!a.check(U32(nameCount) <= a.left8()))
      return false;
   names.setSize(U32(nameCount));
   for (S32 i = 0; i < nameCount; i++)
   {
      const U8* text = a.get8(1);
      U32 length = 0;
      while (text && text[length])
      {
         if (!a.get8(1))
            return false;
         length++;
      }
      if (!text)
         return false;
      const char* name = reinterpret_cast<const char*>(text);
      if (StringTable)
         names[i] = StringTable->insert(name);
      else
      {
         char* copy = static_cast<char*>(a.reserve(length + 1, 1));
         if (copy)
            std::memcpy(copy, name, length + 1);
         names[i] = copy ? copy : name;
      }
   }
   a.align();
   a.guard();

   if (v <= 22 && !assembleOldSkins(slotCount, skinCount, detailCount))
      return a.check(false);

   alphaIn.set(a.reserveArray<F32>(U64(detailCount)), U32(detailCount));
   alphaOut.set(a.reserveArray<F32>(U64(detailCount)), U32(detailCount));
   objectBufferStart.setSize(objects.size());
   for (U32 i = 0; i < objectBufferStart.size(); i++)
      objectBufferStart[i] = -1;
   atLeastVersion23 = v > 22;
   return !a.failed();
}

bool KQShape::moveOldGroundFrames(S32 nodeCount)
{
   groundTranslations.clear();
   groundRotations.clear();
   for (U32 i = 0; i < sequences.size(); i++)
   {
      Sequence& seq = sequences[i];
      const S64 first = S64(seq.firstGroundFrame) - nodeCount;
      const S64 count = seq.groundFrameCount;
      if (count < 0 || (count > 0 && (first < 0 || first + count > S64(nodeTranslations.size()) ||
                                      first + count > S64(nodeRotations.size()))))
         return false;
      seq.firstGroundFrame = S32(groundTranslations.size());
      for (S64 k = 0; k < count; k++)
      {
         groundTranslations.push_back(nodeTranslations[U32(first + k)]);
         groundRotations.push_back(nodeRotations[U32(first + k)]);
      }
      seq.baseRotation -= nodeCount;
      seq.baseTranslation -= nodeCount;
      seq.baseScale = 0;
   }
   return true;
}

bool KQShape::assembleOldSkins(S32 meshCount, S32 skinCount, S32 detailCount)
{
   KQShapeAlloc& a = kqShapeAlloc();
   const U32* firstSkin = a.get32(U32(detailCount));
   const U32* skinCounts = a.get32(U32(detailCount));
   a.guard();
   if (a.failed())
      return false;
   // The skins follow the meshes; a skin below the first skin of detail 0 is skipped.
   const S32 firstUsed = detailCount > 0 ? S32(firstSkin[0]) : 0;
   const U64 room = U64(skinCount) * U64(detailCount);
   decalMeshFlags.setSize(U32(meshCount + skinCount));
   for (S32 i = 0; i < skinCount; i++)
   {
      KQMesh* mesh = nullptr;
      KQDecalMesh* decal = nullptr;
      KQMesh::setCurrentMeshIndex(i);
      if (!KQMesh::create(KQMesh::SkinType, i < firstUsed, &mesh, &decal))
         return false;
      decalMeshFlags[meshCount + i] = 0;
      if (!a.counting() && U64(i) < room)
         meshes.data[meshCount + i] = mesh;
   }
   a.guard();
   if (a.failed())
      return false;
   if (!a.counting() && objects.size() && meshCount && skinCount && U64(skinCount) <= room)
      convertOldSkins(meshCount, skinCount, detailCount, reinterpret_cast<const S32*>(firstSkin),
                      reinterpret_cast<const S32*>(skinCounts));
   return true;
}

// ---- Resource constructor ---------------------------------------------------------------------

ResourceInstance* constructKQShape(Stream& stream)
{
   KQShape* shape = new KQShape;
   if (!shape->read(stream))
   {
      delete shape;
      return nullptr;
   }
   return shape;
}

namespace {

[[maybe_unused]] const bool sShapeCreatorInstalled =
   (EngineServices::setShapeResourceCreator(&constructKQShape), true);

}  // namespace
