// Shape files of versions 18 and below: their stream of counted fields is converted
// into the three areas of the current layout, which the normal assembly then reads.
// Also the conversion of the skins of versions 22 and below into objects.
#include "console/console.h"
#include "platform/stream.h"
#include "kq/kqCheckedInput.h"
#include "kq/kqKeyOrder.h"
#include "kq/kqMaterialList.h"
#include "kq/kqMesh.h"
#include "kq/kqShape.h"

#include <cstring>

namespace {

// ---- Output areas -----------------------------------------------------------------------------

/// Makes room for n more elements, growing to the next multiple of 25000.
template <class T>
void growFor(Vector<T>& v, U32 n)
{
   const U64 needed = U64(v.size()) + n;
   if (needed > v.capacity())
      v.reserve(U32((needed / 25000 + 1) * 25000));
}

/// The three areas being written and their guard counter.
struct OldAreas
{
   Vector<U32>& w32;
   Vector<U16>& w16;
   Vector<U8>& w8;
   U32 guards = 0;

   void word(U32 v)
   {
      growFor(w32, 1);
      w32.push_back(v);
   }
   void half(U16 v)
   {
      growFor(w16, 1);
      w16.push_back(v);
   }
   void byte(U8 v)
   {
      growFor(w8, 1);
      w8.push_back(v);
   }
   void guard()
   {
      word(guards);
      half(U16(guards));
      byte(U8(guards));
      guards++;
   }
   /// Appends n zero words; returns the index of the first.
   U32 reserveWords(U32 n)
   {
      const U32 at = w32.size();
      for (U32 i = 0; i < n; i++)
         word(0);
      return at;
   }
};

// ---- Input stream -----------------------------------------------------------------------------

/// Reads the old stream; every count is compared with the bytes left before use.
class OldInput : public KQCheckedInput
{
public:
   explicit OldInput(Stream& stream) : KQCheckedInput(stream) {}

   /// Copies n words of the stream to the 32-bit area.
   void copyWords(OldAreas& out, U32 n)
   {
      for (U32 i = 0; i < n && ok(); i++)
         out.word(word());
   }
   /// A count copied to the output, then that many records of `words` words.
   U32 copyCounted(OldAreas& out, U32 words)
   {
      const U32 n = count(words * 4);
      out.word(n);
      copyWords(out, n * words);
      return n;
   }
};

// ---- Conversion -------------------------------------------------------------------------------

enum HeaderWord
{
   HNodes,
   HObjects,
   HDecals,
   HSubtrees,
   HIfls,
   HNodeStates,
   HObjectStates,
   HDecalStates,
   HTriggers,
   HDetails,
   HMeshes,
   HSkins,
   HNames,
   HSmallestSize,
   HSmallestDetail,
   HeaderWords
};

struct KeyframeEntry
{
   S32 nodeState, objectState, decalState;
};

class OldShapeConverter
{
public:
   OldShapeConverter(KQShape& shape, Stream& stream, Vector<U32>& w32, Vector<U16>& w16, Vector<U8>& w8)
      : mShape(shape), mIn(stream), mOut{w32, w16, w8}, mVersion(shape.readVersion)
   {
   }

   bool run();

private:
   bool header();
   bool records();
   bool subtrees();
   bool tables();
   bool states();
   bool details();
   bool sequences();
   bool meshes();
   bool names();
   bool materials();
   bool skins();
   bool meshBody(U32 type);
   bool skinBody();
   bool sortedBody();
   bool decalBody();
   bool reorderKeys();

   KQShape& mShape;
   OldInput mIn;
   OldAreas mOut;
   S32 mVersion;
   U32 mHeader = 0;
   U32 mNodeCount = 0, mObjectCount = 0, mDecalCount = 0, mDetailCount = 0, mSkinCount = 0;
   U32 mMeshTableUsed = 0;
   Vector<KeyframeEntry> mKeyframes;
   Vector<S32> mOldFirst;
   U32 mNodeStateAt16 = 0, mNodeStateAt32 = 0, mNodeStates = 0;
   U32 mObjectStateAt = 0, mObjectStates = 0;
   U32 mDecalStateAt = 0, mDecalStates = 0;
};

bool OldShapeConverter::run()
{
   return header() && records() && subtrees() && tables() && states() && details() && sequences() && meshes() &&
          names() && materials() && skins() && (mVersion > 16 || reorderKeys());
}

bool OldShapeConverter::header()
{
   mHeader = mOut.reserveWords(HeaderWords);
   mOut.guard();
   mIn.copyWords(mOut, 11);
   mOut.guard();
   return mIn.ok();
}

bool OldShapeConverter::records()
{
   // Nodes: name and parent (and an ignored byte before version 17), then the links.
   mNodeCount = mIn.count(mVersion <= 16 ? 9 : 8);
   mOut.w32[mHeader + HNodes] = mNodeCount;
   for (U32 i = 0; i < mNodeCount && mIn.ok(); i++)
   {
      mIn.copyWords(mOut, 2);
      if (mVersion <= 16)
         mIn.byte();
      for (U32 k = 0; k < 3; k++)
         mOut.word(U32(-1));
   }
   mOut.guard();
   mObjectCount = mIn.count(16);
   mOut.w32[mHeader + HObjects] = mObjectCount;
   for (U32 i = 0; i < mObjectCount && mIn.ok(); i++)
   {
      mIn.copyWords(mOut, 4);
      mOut.word(U32(-1));
      mOut.word(U32(-1));
   }
   mOut.guard();
   mDecalCount = mIn.count(16);
   mOut.w32[mHeader + HDecals] = mDecalCount;
   for (U32 i = 0; i < mDecalCount && mIn.ok(); i++)
   {
      mIn.copyWords(mOut, 4);
      mOut.word(U32(-1));
   }
   mOut.guard();
   const U32 ifls = mIn.count(8);
   mOut.w32[mHeader + HIfls] = ifls;
   for (U32 i = 0; i < ifls && mIn.ok(); i++)
   {
      mIn.copyWords(mOut, 2);
      for (U32 k = 0; k < 3; k++)
         mOut.word(0);
   }
   mOut.guard();
   return mIn.ok();
}

bool OldShapeConverter::subtrees()
{
   const U32 count = mIn.count(12);
   mOut.w32[mHeader + HSubtrees] = count;
   const U32 firstAt = mOut.w32.size();
   mIn.copyWords(mOut, count);
   for (U32 k = 0; k < 2 && mIn.ok(); k++)
   {
      mIn.word();
      mIn.copyWords(mOut, count);
   }
   mOut.guard();
   if (!mIn.ok())
      return false;
   // The counts follow from the firsts: the next first, or the total for the last.
   const U32 totals[3] = {mNodeCount, mObjectCount, mDecalCount};
   for (U32 k = 0; k < 3; k++)
      for (U32 s = 0; s < count; s++)
      {
         const S64 first = S32(mOut.w32[firstAt + k * count + s]);
         const S64 next = s + 1 < count ? S32(mOut.w32[firstAt + k * count + s + 1]) : S64(totals[k]);
         mOut.word(U32(S32(next - first)));
      }
   mOut.guard();
   return true;
}

bool OldShapeConverter::tables()
{
   if (mVersion <= 15)
   {
      // The old mesh table: negative entries are meshes that store nothing.
      const U32 count = mIn.count(4);
      mOut.word(count);
      for (U32 i = 0; i < count && mIn.ok(); i++)
      {
         const S32 entry = mIn.sword();
         mOut.word(U32(entry));
         mMeshTableUsed += entry >= 0;
      }
   }
   if (mVersion <= 16)
   {
      const U32 count = mIn.count(12);
      mKeyframes.setSize(count);
      for (U32 i = 0; i < count && mIn.ok(); i++)
      {
         mKeyframes[i].nodeState = mIn.sword();
         mKeyframes[i].objectState = mIn.sword();
         mKeyframes[i].decalState = mIn.sword();
      }
   }
   return mIn.ok();
}

bool OldShapeConverter::states()
{
   // Node states: rotations to the 16-bit area, translations to the 32-bit area; the
   // first nodeCount of them are the default transforms.
   mNodeStates = mIn.count(20);
   mOut.w32[mHeader + HNodeStates] = mNodeStates;
   mNodeStateAt16 = mOut.w16.size();
   mNodeStateAt32 = mOut.w32.size();
   for (U32 i = 0; i < mNodeStates && mIn.ok(); i++)
   {
      for (U32 k = 0; k < 4; k++)
         mOut.half(mIn.half());
      mIn.copyWords(mOut, 3);
   }
   mOut.guard();

   mObjectStates = mIn.count(12);
   mOut.w32[mHeader + HObjectStates] = mObjectStates;
   mObjectStateAt = mOut.w32.size();
   mIn.copyWords(mOut, mObjectStates * 3);
   mOut.guard();

   // Before version 14 every decal gets a default state of -1 ahead of the stored ones.
   const U32 stored = mIn.count(4);
   const U32 defaults = mVersion <= 13 ? mDecalCount : 0;
   mDecalStateAt = mOut.w32.size();
   for (U32 i = 0; i < defaults; i++)
      mOut.word(U32(-1));
   mIn.copyWords(mOut, stored);
   mDecalStates = defaults + stored;
   mOut.w32[mHeader + HDecalStates] = mDecalStates;
   mOut.guard();

   const U32 triggers = mIn.count(8);
   mOut.w32[mHeader + HTriggers] = triggers;
   mIn.copyWords(mOut, triggers * 2);
   mOut.guard();
   return mIn.ok();
}

bool OldShapeConverter::details()
{
   mDetailCount = mIn.count(16);
   mOut.w32[mHeader + HDetails] = mDetailCount;
   S32 smallestSize = 0, smallestDetail = 0;
   for (U32 i = 0; i < mDetailCount && mIn.ok(); i++)
   {
      mIn.copyWords(mOut, 3);
      const U32 bits = mIn.word();
      mOut.word(bits);
      F32 size;
      std::memcpy(&size, &bits, sizeof(size));
      // Truncated to an integer below; a size no integer holds is not a size.
      if (!(size > -2147483648.0f && size < 2147483648.0f))
         return mIn.fail();
      const S32 truncated = S32(size);
      if (truncated >= 0)
      {
         smallestSize = truncated;
         smallestDetail = S32(i);
      }
      const F32 unset = -1.0f;
      U32 unsetBits;
      std::memcpy(&unsetBits, &unset, sizeof(unsetBits));
      mOut.word(unsetBits);
      mOut.word(unsetBits);
      mOut.word(0);
   }
   mOut.w32[mHeader + HSmallestSize] = U32(smallestSize);
   mOut.w32[mHeader + HSmallestDetail] = U32(smallestDetail);
   mOut.guard();
   return mIn.ok();
}

bool OldShapeConverter::sequences()
{
   // Each record holds at least a name, two keyframe words, a duration and its sets.
   const U32 count = mIn.count(20);
   if (!mIn.ok())
      return false;
   mShape.sequences.setSize(count);
   mOldFirst.setSize(count);
   for (U32 i = 0; i < count; i++)
      if (!mShape.sequences[i].read(mIn.stream(), mVersion, &mOldFirst[i]))
         return mIn.fail();
   return true;
}

bool OldShapeConverter::meshes()
{
   const U32 count = mIn.count(4);
   mOut.w32[mHeader + HMeshes] = count;
   // The old mesh table names one stored mesh per entry that is not negative.
   if (mVersion <= 15 && count != mMeshTableUsed)
      return mIn.fail();
   for (U32 i = 0; i < count && mIn.ok(); i++)
   {
      const U32 type = mIn.word();
      mOut.word(type);
      if (type == KQMesh::NoMeshType)
         continue;
      if (type > KQMesh::SortedType || !meshBody(type))
         return mIn.fail();
   }
   mOut.guard();
   return mIn.ok();
}

bool OldShapeConverter::meshBody(U32 type)
{
   mOut.guard();
   mIn.copyWords(mOut, 2);
   mOut.word(U32(-1));
   mOut.reserveWords(10);
   const U32 vertexCount = mIn.copyCounted(mOut, 3);
   const U32 tvertCount = mIn.copyCounted(mOut, 2);
   // The reader takes as many normals as vertices.
   const U32 normalCount = mIn.count(12);
   if (normalCount != vertexCount)
      return mIn.fail();
   mIn.copyWords(mOut, normalCount * 3);
   // The decal reader expects an old decal body without vertex data.
   if (type == KQMesh::DecalType && (vertexCount || tvertCount))
      return mIn.fail();

   const bool wide = mVersion < 18;
   const U32 primCount = mIn.count(wide ? 12 : 8);
   mOut.word(primCount);
   for (U32 i = 0; i < primCount && mIn.ok(); i++)
   {
      mOut.half(wide ? U16(mIn.word()) : mIn.half());
      mOut.half(wide ? U16(mIn.word()) : mIn.half());
      mOut.word(mIn.word());
   }
   const U32 indexCount = mIn.count(wide ? 4 : 2);
   mOut.word(indexCount);
   for (U32 i = 0; i < indexCount && mIn.ok(); i++)
      mOut.half(wide ? U16(mIn.word()) : mIn.half());
   mOut.word(0);
   mIn.copyWords(mOut, 2);
   mOut.guard();
   if (!mIn.ok())
      return false;
   switch (type)
   {
   case KQMesh::SkinType:
      return skinBody();
   case KQMesh::SortedType:
      return sortedBody();
   case KQMesh::DecalType:
      return decalBody();
   default:
      return true;
   }
}

bool OldShapeConverter::skinBody()
{
   const U32 initialCount = mIn.copyCounted(mOut, 3);
   const U32 normalCount = mIn.count(12);
   if (normalCount != initialCount)
      return mIn.fail();
   mIn.copyWords(mOut, normalCount * 3);
   mIn.copyCounted(mOut, 16);
   // Stream order: vertex, bone and node indices, weights; the reader wants the
   // weights before the node indices and one count for the three weight arrays.
   const U32 weightCount = mIn.copyCounted(mOut, 1);
   if (mIn.count(4) != weightCount)
      return mIn.fail();
   mIn.copyWords(mOut, weightCount);
   Vector<U32> nodeIndices;
   const U32 nodeCount = mIn.count(4);
   nodeIndices.setSize(nodeCount);
   for (U32 i = 0; i < nodeCount; i++)
      nodeIndices[i] = mIn.word();
   if (mIn.count(4) != weightCount)
      return mIn.fail();
   mIn.copyWords(mOut, weightCount);
   mOut.word(nodeCount);
   for (U32 i = 0; i < nodeCount; i++)
      mOut.word(nodeIndices[i]);
   mOut.guard();
   return mIn.ok();
}

bool OldShapeConverter::sortedBody()
{
   mIn.copyCounted(mOut, 8);
   for (U32 k = 0; k < 4; k++)
      mIn.copyCounted(mOut, 1);
   mOut.word(mIn.byte() ? 1 : 0);
   mOut.guard();
   return mIn.ok();
}

bool OldShapeConverter::decalBody()
{
   mIn.copyCounted(mOut, 1);
   if (mVersion >= 17)
      for (U32 k = 0; k < 2; k++)
      {
         const U32 n = mIn.count(4);
         for (U32 i = 0; i < n; i++)
            mIn.word();
      }
   mIn.copyWords(mOut, 1);
   mOut.guard();
   return mIn.ok();
}

bool OldShapeConverter::names()
{
   const U32 count = mIn.count(4);
   mOut.w32[mHeader + HNames] = count;
   for (U32 i = 0; i < count && mIn.ok(); i++)
   {
      const U32 length = mIn.count(1);
      for (U32 k = 0; k < length && mIn.ok(); k++)
      {
         const U8 c = mIn.byte();
         // A zero inside a name would split it in two.
         if (c == 0)
            return mIn.fail();
         mOut.byte(c);
      }
      mOut.byte(0);
   }
   mOut.guard();
   return mIn.ok();
}

bool OldShapeConverter::materials()
{
   delete mShape.materialList;
   mShape.materialList = nullptr;
   if (!mIn.word())
      return mIn.ok();
   mShape.materialList = new KQMaterialList;
   if (!mShape.materialList->read(mIn.stream()))
      return mIn.fail();
   if (mShape.exporterVersion < 116)
   {
      Vector<U32>& flags = mShape.materialList->flags;
      for (U32 i = 0; i < flags.size(); i++)
         if ((flags[i] & KQMaterialList::Translucent) && !(flags[i] & (KQMaterialList::SWrap | KQMaterialList::TWrap)))
            flags[i] |= KQMaterialList::MipMapZeroBorder;
   }
   return true;
}

bool OldShapeConverter::skins()
{
   const U32 tables = mOut.reserveWords(mDetailCount * 2);
   mOut.guard();
   mSkinCount = mIn.count(4);
   mOut.w32[mHeader + HSkins] = mSkinCount;
   for (U32 i = 0; i < mSkinCount && mIn.ok(); i++)
      if (!meshBody(KQMesh::SkinType))
         return mIn.fail();
   mOut.guard();
   if (mSkinCount > 0)
   {
      mIn.word();
      for (U32 d = 0; d < mDetailCount; d++)
         mOut.w32[tables + d] = mIn.word();
      for (U32 d = 0; d < mDetailCount; d++)
      {
         const S64 next = d + 1 < mDetailCount ? S32(mOut.w32[tables + d + 1]) : S64(mSkinCount);
         mOut.w32[tables + mDetailCount + d] = U32(S32(next - S32(mOut.w32[tables + d])));
      }
   }
   mOut.guard();
   return mIn.ok();
}

// ---- Key reordering ---------------------------------------------------------------------------

struct Rot16
{
   U16 q[4];
};
struct Words3
{
   U32 w[3];
};

bool OldShapeConverter::reorderKeys()
{
   Rot16* rotations = reinterpret_cast<Rot16*>(mOut.w16.address() + mNodeStateAt16);
   Words3* translations = reinterpret_cast<Words3*>(mOut.w32.address() + mNodeStateAt32);
   Words3* objectStates = reinterpret_cast<Words3*>(mOut.w32.address() + mObjectStateAt);
   U32* decalStates = mOut.w32.address() + mDecalStateAt;
   for (U32 i = 0; i < mShape.sequences.size(); i++)
   {
      KQShape::Sequence& seq = mShape.sequences[i];
      const S32 first = mOldFirst[i];
      if (first < 0 || U32(first) >= mKeyframes.size() || seq.keyframeCount < 0)
         return false;
      const KeyframeEntry& entry = mKeyframes[U32(first)];
      U32 members[3];
      kqSetOldBases(seq, entry.nodeState, entry.objectState, entry.decalState, members);
      const U32 nodes = members[0], objects = members[1], decals = members[2];
      const S32 k = seq.keyframeCount;
      if (!kqTransposeKeys(rotations, mNodeStates, seq.baseRotation, nodes, k) ||
          !kqTransposeKeys(translations, mNodeStates, seq.baseTranslation, nodes, k) ||
          !kqTransposeKeys(objectStates, mObjectStates, seq.baseObjectState, objects, k) ||
          !kqTransposeKeys(decalStates, mDecalStates, seq.baseDecalState, decals, k))
         return false;
   }
   return true;
}

}  // namespace

// ---- Old files --------------------------------------------------------------------------------

bool KQShape::readOldShape(Stream& stream, Vector<U32>& area32, Vector<U16>& area16, Vector<U8>& area8)
{
   OldShapeConverter converter(*this, stream, area32, area16, area8);
   return converter.run();
}

// ---- Old skins --------------------------------------------------------------------------------

void KQShape::convertOldSkins(S32 meshCount, S32 skinCount, S32 detailCount, const S32* firstSkin,
                              const S32* skinCounts)
{
   // The skins as stored after the meshes (null when skipped at load).
   Vector<KQMesh*> skins;
   Vector<U8> taken;
   skins.setSize(U32(skinCount));
   taken.setSize(U32(skinCount));
   U32 remaining = 0;
   for (S32 i = 0; i < skinCount; i++)
   {
      skins[i] = meshes.data[meshCount + i];
      taken[i] = 0;
      remaining += skins[i] != nullptr;
   }

   // Each new object takes, per detail level, the first free skin of that level's
   // range. An object that takes none ends the conversion: what is left lies
   // outside every range and is dropped.
   Vector<KQMesh*> list;
   const U32 oldObjects = objects.size();
   U32 added = 0;
   while (remaining > 0)
   {
      Object o = {0, 0, meshCount + S32(list.size()), -1, -1, -1};
      U32 took = 0;
      for (S32 d = 0; d < detailCount; d++)
      {
         const S64 first = firstSkin[d] > 0 ? firstSkin[d] : 0;
         const S64 end = S64(firstSkin[d]) + skinCounts[d];
         KQMesh* pick = nullptr;
         for (S64 i = first; i < end && i < skinCount; i++)
            if (skins[U32(i)] && !taken[U32(i)])
            {
               taken[U32(i)] = 1;
               pick = skins[U32(i)];
               break;
            }
         list.push_back(pick);
         o.meshCount++;
         took += pick != nullptr;
      }
      while (o.meshCount > 0 && !list.last())
      {
         list.pop_back();
         o.meshCount--;
      }
      if (!took)
         break;
      remaining -= took;
      objects.data[oldObjects + added++] = o;
   }
   for (S32 i = 0; i < skinCount; i++)
      if (skins[i] && !taken[i])
         skins[i]->~KQMesh();

   // The compacted list replaces the skins.
   for (U32 j = 0; j < list.size(); j++)
      meshes.data[meshCount + j] = list[j];
   meshes.count = U32(meshCount) + list.size();
   decalMeshFlags.setSize(meshes.count);
   for (U32 j = U32(meshCount); j < meshes.count; j++)
      decalMeshFlags[j] = 0;
   objects.count += added;
   if (subtreeObjectCount.size() == 1)
      subtreeObjectCount[0] += S32(added);

   // One default state per new object after the existing defaults.
   const U32 at = oldObjects < objectStates.count ? oldObjects : objectStates.count;
   std::memmove(&objectStates.data[at + added], &objectStates.data[at], (objectStates.count - at) * sizeof(ObjectState));
   for (U32 k = 0; k < added; k++)
      objectStates.data[at + k] = ObjectState{1.0f, 0, 0};
   objectStates.count += added;
   for (U32 i = 0; i < sequences.size(); i++)
   {
      // A base past what S32 holds is negative, which validation refuses when used.
      const S64 base = S64(sequences[i].baseObjectState) + added;
      sequences[i].baseObjectState = base <= 0x7FFFFFFF ? S32(base) : -1;
   }
}
