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

// Turns a stream into a finished shape in two stages. First the file is taken in: version word,
// word buffer, sequences and material list. Then assembleAreas runs assemble twice over the same
// three areas, once to measure the block and once to fill it, so a step must consume and reserve
// the same amounts both times. The allocator from kqShapeAlloc carries the read positions and the
// failure state from step to step, and the version decides which parts a step expects. A failed
// read can leave a partly built shape, which constructKQShape deletes.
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
   // The product is taken in 64 bits, since 0x40000000 records of 5 words would wrap to 0x40000000
   // in 32 bits and could pass as a much smaller request.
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
      // The source advances by width elements while sizeof(T) bytes are copied, so width has to
      // cover T: four 16-bit elements supply 8 bytes. memcpy puts no alignment demand on the
      // source.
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
   // The word packs two numbers, the file version in the low byte and the exporter version in the
   // upper half: 0x00120018 gives 24 and 18.
   const S32 version = S32(versionWord & 0xFF);
   // The version is published before it is checked, so after a refused file kqCurrentReadVersion
   // still returns that file's number.
   kqSetCurrentReadVersion(version);
   exporterVersion = S32(versionWord) >> 16;
   if (version > MaxVersion)
   {
      Con::errorf("Error: attempt to load a version %i kqf-shape, can currently only load version %i and before.",
                  version, MaxVersion);
      return false;
   }
   readVersion = version;
   // Old files reach the same assembly by another route: readOldShape fills three separate
   // vectors, whose sizes already count elements of 4, 2 and 1 bytes. They must stay alive until
   // assembleAreas returns, as both passes read from them.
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

   // All three are in 32-bit words. With 100, 60 and 90 the 32-bit area has 60 words, the 16-bit
   // area 30 words or 60 elements, and the 8-bit area 10 words or 40 bytes. The reads are not
   // tested singly; the status test below covers them.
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
   // The extra word keeps the request above zero bytes when the file declares an empty buffer.
   buffer.words = static_cast<U32*>(memoryAlloc(dsize_t(sizeWords) * 4 + 4));
   if (sizeWords && !stream.read(sizeWords * 4, buffer.words))
   {
      badShapeFile();
      return false;
   }

   // Sequences and the material list follow the buffer.
   U32 sequenceCount = 0;
   // Bounds the count before the array is sized: with 1000 bytes left, a version 24 file may
   // declare at most 8 sequences, as 9 would take 1116.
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

   // Assembly waits until here although the buffer came first, because moveOldGroundFrames
   // rewrites the sequences and assembleMeshes passes on the number of materials. The three
   // pointers are views into one buffer that is freed when read returns, so nothing kept in the
   // shape may point into it.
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

// False means that a pass failed, the size exceeded the limit, the passes disagreed or validate
// refused the result. The areas must outlive the call, since the second pass starts again at their
// head.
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
   // The pass result is kept aside so that this runs on failure too: what the counting pass set in
   // these arrays has no block behind it and must be gone before the early return.
   clearBlockArrays();
   if (!counted || blockSize > KQShapeAlloc::MaxBlockSize)
      return false;

   memoryBlock = static_cast<U8*>(memoryAlloc(dsize_t(blockSize) + 16));
   // Zeroing gives a known start to space that assembly reserves without file data, such as
   // alphaIn and alphaOut.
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

// Covers the arrays that look into the memory block, plus names and decal flags. Node keys, ground
// frames and triggers stay, since they are growable arrays with their own storage and the filling
// pass overwrites them. An array newly placed in the block needs an entry here.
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

/// The counts at the head of the areas, and the mesh slot table of old files.
struct KQShape::AssemblyCounts
{
   // The counts that start at zero are stored only by newer files: the scale counts from version
   // 22, ground from 24. For older files the zero lets them pass the sign check.
   S32 node, object, decal, subtree, ifl, rotation, translation, uniform = 0, aligned = 0, arbitrary = 0,
      ground = 0, objectState, decalState, trigger, detail, mesh, skin, name;
   /// Version 15 and below: a table of mesh slots, a negative entry storing no mesh.
   U32 tableCount = 0;
   // Points into the 32-bit area. It stays null from version 16 on, which tells assembleMeshes to
   // go by the mesh count instead.
   const U32* meshTable = nullptr;
   /// Mesh pointers before the converted old skins.
   S32 slotCount = 0;
};

// The steps follow the order of the data in the areas and cannot be swapped. assembleBounds
// returns nothing, so a failure there has to show in the allocator's state at the end of
// assembleRecords.
bool KQShape::assemble()
{
   AssemblyCounts c;
   if (!assembleCounts(c))
      return false;
   assembleBounds();
   return assembleRecords(c) && assembleKeys(c) && assembleStates(c) && assembleMeshes(c) && assembleNames(c) &&
          assembleTail(c);
}

bool KQShape::assembleCounts(AssemblyCounts& c)
{
   KQShapeAlloc& a = kqShapeAlloc();
   const S32 v = readVersion;
   c.node = a.getS32();
   c.object = a.getS32();
   c.decal = a.getS32();
   c.subtree = a.getS32();
   c.ifl = a.getS32();
   // Up to version 21 a single total serves both key arrays and includes the default transforms,
   // which are read separately: 35 with 10 nodes leaves 25 rotations and 25 translations.
   if (v >= 22)
   {
      c.rotation = a.getS32();
      c.translation = a.getS32();
      c.uniform = a.getS32();
      c.aligned = a.getS32();
      c.arbitrary = a.getS32();
   }
   else
      c.rotation = c.translation = a.getS32() - c.node;
   if (v >= 24)
      c.ground = a.getS32();
   c.objectState = a.getS32();
   c.decalState = a.getS32();
   c.trigger = a.getS32();
   c.detail = a.getS32();
   c.mesh = a.getS32();
   // Separate skins exist up to version 22. The zero for later files makes the reservations for
   // them further on empty.
   c.skin = v <= 22 ? a.getS32() : 0;
   c.name = a.getS32();
   smallestVisibleSize = F32(a.getS32());
   smallestVisibleDetail = a.getS32();
   a.guard();
   // Negative counts are caught here because later steps cast to U32, where -1 would become
   // 4294967295. This also stops an old file whose key total is below its node count.
   const S32 counts[] = {c.node,     c.object,    c.decal,  c.subtree,     c.ifl,         c.rotation,
                         c.translation, c.uniform, c.aligned, c.arbitrary, c.ground,      c.objectState,
                         c.decalState, c.trigger, c.detail, c.mesh,        c.skin,        c.name};
   for (S32 count : counts)
      if (!a.check(count >= 0))
         return false;
   // Every node, object, decal and animated material must fit a 192-member set.
   return a.check(U32(c.node) <= MaxSetMembers && U32(c.object) <= MaxSetMembers &&
                  U32(c.decal) <= MaxSetMembers && U32(c.ifl) <= MaxSetMembers);
}

void KQShape::assembleBounds()
{
   KQShapeAlloc& a = kqShapeAlloc();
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
}

bool KQShape::assembleRecords(AssemblyCounts& c)
{
   KQShapeAlloc& a = kqShapeAlloc();
   nodes.set(readRecords<Node>(a, c.node, 5), U32(c.node));
   a.guard();
   objects.set(readRecords<Object>(a, c.object, 6), U32(c.object));
   if (!a.check(U32(c.skin) <= a.left32()))
      return false;
   // Room for one more object per old skin, directly behind the objects from the file. Nothing is
   // read for it, and the size of objects does not include it.
   a.reserveArray<Object>(U64(c.skin));
   a.guard();
   decals.set(readRecords<Decal>(a, c.decal, 5), U32(c.decal));
   a.guard();
   iflMaterials.set(readRecords<IflMaterial>(a, c.ifl, 5), U32(c.ifl));
   a.guard();
   const U32 subtrees = U32(c.subtree);
   subtreeFirstNode.set(readRecords<S32>(a, c.subtree, 1), subtrees);
   subtreeFirstObject.set(readRecords<S32>(a, c.subtree, 1), subtrees);
   subtreeFirstDecal.set(readRecords<S32>(a, c.subtree, 1), subtrees);
   a.guard();
   subtreeNodeCount.set(readRecords<S32>(a, c.subtree, 1), subtrees);
   subtreeObjectCount.set(readRecords<S32>(a, c.subtree, 1), subtrees);
   subtreeDecalCount.set(readRecords<S32>(a, c.subtree, 1), subtrees);
   a.guard();
   subtreeFirstTranslucentObject.set(a.reserveArray<S32>(U64(c.subtree)), subtrees);
   if (readVersion <= 15)
   {
      c.tableCount = a.getWord();
      if (!a.check(c.tableCount <= a.left32()))
         return false;
      c.meshTable = a.get32(c.tableCount);
   }
   return !a.failed();
}

bool KQShape::assembleKeys(const AssemblyCounts& c)
{
   KQShapeAlloc& a = kqShapeAlloc();
   const S32 v = readVersion;
   // Default transforms.
   if (!a.check(U64(c.node) * 4 <= a.left16()))
      return false;
   // Rotations come from the 16-bit area and translations from the 32-bit one, yet they follow
   // each other in the block, hence the alignment before each.
   a.align(alignof(Quat16));
   defaultRotations.set(reinterpret_cast<Quat16*>(const_cast<U16*>(a.readHalfsInPlace(U32(c.node) * 4))),
                        U32(c.node));
   a.align();
   defaultTranslations.set(readRecords<Point3F>(a, c.node, 3), U32(c.node));

   // Node keys.
   if (!readKeys(a, nodeTranslations, c.translation, 3) || !readKeys(a, nodeRotations, c.rotation, 4, true))
      return false;
   a.align();
   a.guard();
   if (v >= 22)
   {
      if (!readKeys(a, nodeUniformScales, c.uniform, 1) || !readKeys(a, nodeAlignedScales, c.aligned, 3) ||
          !readKeys(a, nodeArbitraryScaleFactors, c.arbitrary, 3) ||
          !readKeys(a, nodeArbitraryScaleRots, c.arbitrary, 4, true))
         return false;
      a.align();
      a.guard();
   }
   if (v >= 24)
   {
      if (!readKeys(a, groundTranslations, c.ground, 3) || !readKeys(a, groundRotations, c.ground, 4, true))
         return false;
      a.align();
      a.guard();
   }
   // Restricted to the filling pass because it changes the sequences, which both passes share. A
   // second run would subtract the node count again: with 10 nodes a base of 30 must become 20,
   // not 10.
   if (v <= 21 && !a.counting() && !moveOldGroundFrames(c.node))
      return a.check(false);
   return true;
}

bool KQShape::assembleStates(const AssemblyCounts& c)
{
   KQShapeAlloc& a = kqShapeAlloc();
   objectStates.set(readRecords<ObjectState>(a, c.objectState, 3), U32(c.objectState));
   // Three words for each old skin, the same as a state record, right behind the states from the
   // file: 2 skins take 24 bytes.
   a.reserve(U64(c.skin) * 3 * 4);
   a.guard();
   decalStates.set(readRecords<S32>(a, c.decalState, 1), U32(c.decalState));
   a.guard();
   if (!readKeys(a, triggers, c.trigger, 2))
      return false;
   a.align();
   a.guard();
   details.set(readRecords<Detail>(a, c.detail, 7), U32(c.detail));
   a.guard();
   return !a.failed();
}

bool KQShape::assembleMeshes(AssemblyCounts& c)
{
   // Pointers for the meshes and for the converted old skins.
   KQShapeAlloc& a = kqShapeAlloc();
   c.slotCount = c.meshTable ? S32(c.tableCount) : c.mesh;
   const S32 slotCount = c.slotCount;
   if (!a.check(U32(c.mesh) <= a.left32()))
      return false;
   // Only the slots count towards the size of meshes; the rest is hidden room for
   // assembleOldSkins. With 10 slots, 2 skins and 3 details, 16 pointers are reserved and the size
   // is 10.
   meshes.set(a.reserveArray<KQMesh*>(U64(slotCount) + U64(c.skin) * U64(c.detail)), U32(slotCount));
   decalMeshFlags.setSize(U32(slotCount));
   for (U32 i = 0; i < decalMeshFlags.size(); i++)
      decalMeshFlags[i] = 0;
   // Run in each pass so that both begin alike. The first argument takes the larger count because
   // slots and old skins are each numbered from 0: 10 slots and 12 skins give 12.
   KQMesh::resetSharing(U32(slotCount > c.skin ? slotCount : c.skin), U32(slotCount));
   KQMesh::setReadLimits(U32(c.node), materialList ? materialList->size() : 0);
   for (S32 i = 0; i < slotCount; i++)
   {
      // A negative entry has no data at all, so the loop moves on before reading a type word. For
      // the empty type below, that word has already been consumed.
      if (c.meshTable && S32(c.meshTable[i]) < 0)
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
      if (type == KQMesh::NoMeshType && readVersion <= 18)
      {
         if (!a.counting())
            meshes[i] = nullptr;
         continue;
      }
      if (a.failed() || !KQMesh::create(type, false, &mesh, &decal))
         return a.check(false);
      // Records which class the slot's pointer really has, since a decal mesh is stored under a
      // cast. Code using meshes[i] must look at the flag first.
      decalMeshFlags[i] = type == KQMesh::DecalType;
      if (!a.counting())
         meshes[i] = decal ? reinterpret_cast<KQMesh*>(decal) : mesh;
   }
   a.guard();
   return true;
}

bool KQShape::assembleNames(const AssemblyCounts& c)
{
   KQShapeAlloc& a = kqShapeAlloc();
   if (!a.check(U32(c.name) <= a.left8()))
      return false;
   names.setSize(U32(c.name));
   for (S32 i = 0; i < c.name; i++)
   {
      // Takes the first byte, then one more for each nonzero byte, so the terminator is consumed
      // as well: "abc" uses 4 bytes and gives length 3. A name that runs off the area ends in a
      // null from get8 and fails.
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
         // Reserved in both passes so that their sizes agree. Without a copy the name points into
         // the file area for the moment; clearBlockArrays drops such names after counting.
         char* copy = static_cast<char*>(a.reserve(length + 1, 1));
         if (copy)
            std::memcpy(copy, name, length + 1);
         names[i] = copy ? copy : name;
      }
   }
   a.align();
   a.guard();
   return true;
}

bool KQShape::assembleTail(const AssemblyCounts& c)
{
   KQShapeAlloc& a = kqShapeAlloc();
   if (readVersion <= 22 && !assembleOldSkins(c.slotCount, c.skin, c.detail))
      return a.check(false);
   alphaIn.set(a.reserveArray<F32>(U64(c.detail)), U32(c.detail));
   alphaOut.set(a.reserveArray<F32>(U64(c.detail)), U32(c.detail));
   objectBufferStart.setSize(objects.size());
   for (U32 i = 0; i < objectBufferStart.size(); i++)
      objectBufferStart[i] = -1;
   atLeastVersion23 = readVersion > 22;
   return !a.failed();
}

// Old files keep ground frames among the node keys and count indices from the default transforms.
// With 10 nodes, a first frame of 30 and a count of 2, keys 20 and 21 are copied and the sequence
// then refers to their place in the ground arrays.
bool KQShape::moveOldGroundFrames(S32 nodeCount)
{
   groundTranslations.clear();
   groundRotations.clear();
   for (U32 i = 0; i < sequences.size(); i++)
   {
      Sequence& seq = sequences[i];
      // 64-bit arithmetic keeps the subtraction and the later sum from overflowing on extreme file
      // values.
      const S64 first = S64(seq.firstGroundFrame) - nodeCount;
      const S64 count = seq.groundFrameCount;
      if (count < 0 || (count > 0 && (first < 0 || first + count > S64(nodeTranslations.size()) ||
                                      first + count > S64(nodeRotations.size()))))
         return false;
      seq.firstGroundFrame = S32(groundTranslations.size());
      for (S64 k = 0; k < count; k++)
      {
         // The keys are copied and also stay in place, because removing them would shift the
         // indices other sequences use.
         groundTranslations.push_back(nodeTranslations[U32(first + k)]);
         groundRotations.push_back(nodeRotations[U32(first + k)]);
      }
      // The default transforms now have arrays of their own, so the bases drop by their number.
      // Files this old store no scale keys, which leaves 0 for the scale base.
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
   // The number of pointers that assembleMeshes reserved beyond the slots. It is 0 without
   // details, and then no skin may be stored.
   const U64 room = U64(skinCount) * U64(detailCount);
   decalMeshFlags.setSize(U32(meshCount + skinCount));
   for (S32 i = 0; i < skinCount; i++)
   {
      KQMesh* mesh = nullptr;
      KQDecalMesh* decal = nullptr;
      KQMesh::setCurrentMeshIndex(i);
      // A skipped skin still goes through create, with the skip flag set, so that its turn in the
      // data is not passed over.
      if (!KQMesh::create(KQMesh::SkinType, i < firstUsed, &mesh, &decal))
         return false;
      decalMeshFlags[meshCount + i] = 0;
      // Written through data because the index lies past the size of meshes: with 10 slots, skins
      // 0 and 1 go to 10 and 11.
      if (!a.counting() && U64(i) < room)
         meshes.data[meshCount + i] = mesh;
   }
   a.guard();
   if (a.failed())
      return false;
   // Conversion needs the filled block and at least one object, mesh, skin and detail; the
   // comparison with room supplies the last, as 2 skins without details give 2 > 0.
   if (!a.counting() && objects.size() && meshCount && skinCount && U64(skinCount) <= room)
      convertOldSkins(meshCount, skinCount, detailCount, reinterpret_cast<const S32*>(firstSkin),
                      reinterpret_cast<const S32*>(skinCounts));
   return true;
}

// ---- Resource constructor ---------------------------------------------------------------------

ResourceInstance* constructKQShape(Stream& stream)
{
   // The caller receives the new shape, or null after a failed read.
   KQShape* shape = new KQShape;
   if (!shape->read(stream))
   {
      delete shape;
      return nullptr;
   }
   return shape;
}

namespace {

// Registers the constructor during static initialization; the comma expression exists only to give
// the constant a value.
[[maybe_unused]] const bool sShapeCreatorInstalled =
   (EngineServices::setShapeResourceCreator(&constructKQShape), true);

}  // namespace
