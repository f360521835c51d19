/*
 * Holds one loaded 3D shape together after its raw data is in memory: it decodes sequence records,
 * checks indices and counts, derives the data that is not stored, answers lookups and frees
 * everything at the end. The derived part is rebuilt by init, whose passes write links, fades,
 * polygon counts, merge offsets and translucency into the same arrays the lookups read. Those
 * passes follow subtree and object ranges without checking them again, so they depend on ranges
 * that validate accepts. Member sets are the common currency of sequences: their size times the
 * keyframe count gives how many keys a sequence owns.
 */
#include "kq/kqShape.h"

#include "platform/stream.h"
#include "kq/kqLastDetail.h"
#include "kq/kqMaterialList.h"
#include "kq/kqMesh.h"
#include "platform/glEntryPoints.h"
#include "platform/platformMemory.h"
#include "ygl/gTexManager.h"

#include <cmath>
#include <strings.h>

// ---- KQIntegerSet ---------------------------------------------------------------------------

bool KQIntegerSet::isEmpty() const
{
   for (U32 w : mBits)
      if (w)
         return false;
   return true;
}

U32 KQIntegerSet::count() const
{
   U32 n = 0;
   for (U32 w : mBits)
      n += U32(__builtin_popcount(w));
   return n;
}

S32 KQIntegerSet::start() const
{
   // Starting one below the first integer lets next do the whole search, so an empty set yields
   // 192 here, while last yields -1.
   S32 i = -1;
   next(i);
   return i;
}

void KQIntegerSet::next(S32& i) const
{
   // Shifting the word drops members below k, so the lowest remaining bit is the distance from k
   // to the next member. With members 3 and 40 and i = 3, k = 4 finds word 0 empty after the
   // shift, and the search goes on at 32, where the trailing zero count is 8, giving 40.
   for (S32 k = i + 1; k < Size; k++)
   {
      const U32 word = mBits[k >> 5] >> (k & 31);
      if (!word)
      {
         // Moves to the last bit of this word; the loop's own increment then lands on bit 0 of the
         // next one.
         k |= 31;
         continue;
      }
      i = k + __builtin_ctz(word);
      return;
   }
   i = Size;
}

S32 KQIntegerSet::last() const
{
   // Scans from the top word down, so the first nonzero word holds the largest member. Bit 8 of
   // word 1 has 23 leading zeros, giving 32 + 31 - 23 = 40. Zero words are skipped first because
   // __builtin_clz is undefined for zero.
   for (S32 w = WordCount - 1; w >= 0; w--)
      if (mBits[w])
         return w * 32 + 31 - __builtin_clz(mBits[w]);
   return -1;
}

void KQIntegerSet::insertAll(const KQIntegerSet& other)
{
   for (U32 w = 0; w < WordCount; w++)
      mBits[w] |= other.mBits[w];
}

bool KQIntegerSet::read(Stream& stream)
{
   // A file may store fewer than six words; clearing first leaves the members above them absent.
   // Two stored words, for example, can only set members 0 to 63.
   clear();
   U32 ignored = 0;
   U32 words = 0;
   // The word count is checked before the loop because it bounds the writes into mBits.
   if (!stream.read(&ignored) || !stream.read(&words) || words > WordCount)
      return false;
   for (U32 w = 0; w < words; w++)
      if (!stream.read(&mBits[w]))
         return false;
   return true;
}

// ---- Sequence records ------------------------------------------------------------------------

static_assert(sizeof(KQShape::Sequence) == 64 * 4, "a sequence record is 64 words");

bool KQShape::Sequence::read(Stream& s, S32 v, S32* oldFirst, bool withName)
{
   *this = Sequence{};
   // From here on every read is guarded by ok, so after the first failure nothing more is taken
   // from the stream and the remaining fields keep their zeroes. The order of the reads is the
   // file layout and cannot be rearranged.
   bool ok = !withName || s.read(&nameIndex);
   if (v >= 22)
      ok = ok && s.read(&flags);
   if (v <= 16)
   {
      S32 first = 0, end = 0;
      ok = ok && s.read(&first) && s.read(&end);
      // A difference outside S32 is a negative count, which validation refuses.
      const S64 count = S64(end) - first;
      // Old files give a first and an end keyframe: 10 and 25 make 15 keyframes. The subtraction
      // is done in 64 bits so that extreme values cannot overflow, and an unusable result becomes
      // -1, which validateSequence rejects.
      keyframeCount = count >= 0 && count <= 0x7FFFFFFF ? S32(count) : -1;
      if (oldFirst)
         *oldFirst = first;
   }
   else
      ok = ok && s.read(&keyframeCount);
   ok = ok && s.read(&duration);
   if (v <= 21)
   {
      // Before version 22 the flags are three separate bytes, any nonzero value counting as set.
      // They are merged into flags, which is still zero because the flags word is only read from
      // version 22 on.
      U8 b[3] = {};
      ok = ok && s.read(&b[0]) && s.read(&b[1]) && s.read(&b[2]);
      flags |= (b[0] ? U32(Blend) : 0u) | (b[1] ? U32(Cyclic) : 0u) | (b[2] ? U32(MakePath) : 0u);
   }
   ok = ok && s.read(&priority) && s.read(&firstGroundFrame) && s.read(&groundFrameCount);
   // Versions 17 to 21 store one base for rotation and translation, so it is copied. Version 16
   // and below store no bases at all, and they stay zero here.
   if (v >= 22)
      ok = ok && s.read(&baseRotation) && s.read(&baseTranslation) && s.read(&baseScale) &&
           s.read(&baseObjectState) && s.read(&baseDecalState);
   else if (v >= 17)
   {
      ok = ok && s.read(&baseRotation) && s.read(&baseObjectState) && s.read(&baseDecalState);
      baseTranslation = baseRotation;
   }
   if (v >= 9)
      ok = ok && s.read(&firstTrigger) && s.read(&triggerCount);
   if (v >= 8)
      ok = ok && s.read(&iflTimeOffset);

   // Sets that old files contain but this record has no place for are read into discard, purely to
   // keep the stream at the right position for what follows.
   KQIntegerSet discard;
   ok = ok && rotationMatters.read(s);
   // Older files have one set for both rotation and translation, matching their shared base. Their
   // scale set stays empty.
   if (v >= 22)
      ok = ok && translationMatters.read(s) && scaleMatters.read(s);
   else
      translationMatters = rotationMatters;
   if (v <= 16)
      ok = ok && discard.read(s);
   if (v >= 11)
      ok = ok && decalMatters.read(s);
   if (v >= 6)
      ok = ok && iflMatters.read(s);
   ok = ok && visibilityMatters.read(s) && frameMatters.read(s) && materialFrameMatters.read(s);
   if (v <= 16)
      ok = ok && discard.read(s);
   // Derived from the sets just read, so it has to come last. Code that changes a set later must
   // call it again or dirtyFlags goes stale.
   computeDirtyFlags();
   return ok;
}

void KQShape::Sequence::computeDirtyFlags()
{
   dirtyFlags = 0;
   if (!rotationMatters.isEmpty() || !translationMatters.isEmpty() || !scaleMatters.isEmpty())
      dirtyFlags |= TransformDirty;
   if (!visibilityMatters.isEmpty())
      dirtyFlags |= VisibilityDirty;
   if (!frameMatters.isEmpty())
      dirtyFlags |= FrameDirty;
   if (!materialFrameMatters.isEmpty())
      dirtyFlags |= MaterialFrameDirty;
   if (!decalMatters.isEmpty())
      dirtyFlags |= DecalDirty;
   if (!iflMatters.isEmpty())
      dirtyFlags |= IflDirty;
}

// ---- Construction and destruction -----------------------------------------------------------

KQShape::KQShape()
{
}

// Teardown order matters: the mesh destructors run in place inside the memory block, and the mesh
// pointer array lives there too, so destroyMeshes must finish before the block is freed.
KQShape::~KQShape()
{
   delete materialList;
   materialList = nullptr;
   destroyMeshes();
   for (U32 i = 0; i < billboardDetails.size(); i++)
      delete billboardDetails[i];
   billboardDetails.clear();
   memoryFree(memoryBlock);
   memoryBlock = nullptr;
   // -1 marks a buffer or callback that was never created; the buffer is also left alone when the
   // extension is not available.
   if (vertexBuffer != -1 && gGLCaps.vertexBuffer)
      glFreeVertexBufferEXT(vertexBuffer);
   if (deviceCallbackKey != -1)
      TextureManager::unregisterEventCallback(U32(deviceCallbackKey));
   for (U32 i = 0; i < ownedNames.size(); i++)
      memoryFree(ownedNames[i]);
}

void KQShape::destroyMeshes()
{
   // Decal meshes are never destructed; the others are destroyed in place, their
   // storage belongs to the memory block.
   for (U32 i = 0; i < meshes.size(); i++)
      if (i < decalMeshFlags.size() && decalMeshFlags[i])
         meshes[i] = nullptr;
   // Only the destructor is called, never delete, because the meshes were not allocated one by
   // one. Clearing each slot makes a second call do nothing.
   for (U32 i = 0; i < meshes.size(); i++)
      if (meshes[i])
      {
         meshes[i]->~KQMesh();
         meshes[i] = nullptr;
      }
}

// ---- Lookups ------------------------------------------------------------------------------------

S32 KQShape::findName(const char* text) const
{
   // Null text and null table entries match nothing. With duplicate names the lowest index wins.
   if (!text)
      return -1;
   for (U32 i = 0; i < names.size(); i++)
      if (names[i] && strcasecmp(names[i], text) == 0)
         return S32(i);
   return -1;
}

const char* KQShape::getName(S32 index) const
{
   // The result is never null, so callers can pass it straight to string functions; an unnamed
   // item with index -1 reads as "".
   return index >= 0 && U32(index) < names.size() && names[index] ? names[index] : "";
}

KQMesh* KQShape::getMesh(S32 index) const
{
   // Yields null for an index out of range, for an empty slot and for a slot marked as decal.
   // getDecalMesh tests the same mark the other way round, so at most one of the two returns a
   // mesh for a given index.
   if (index < 0 || U32(index) >= meshes.size())
      return nullptr;
   if (U32(index) < decalMeshFlags.size() && decalMeshFlags[index])
      return nullptr;
   return meshes[index];
}

KQDecalMesh* KQShape::getDecalMesh(S32 index) const
{
   if (index < 0 || U32(index) >= meshes.size() || U32(index) >= decalMeshFlags.size() || !decalMeshFlags[index])
      return nullptr;
   // Decal meshes sit in the array as KQMesh pointers, and the flag tested above is the only
   // record of their real type. The cast is valid only behind that test.
   return reinterpret_cast<KQDecalMesh*>(meshes[index]);
}

void KQShape::getKeyframe(const Sequence& seq, F32 position, S32* first, S32* second, F32* fraction) const
{
   const S32 k = seq.keyframeCount;
   *first = *second = 0;
   *fraction = 0.0f;
   // An empty sequence or a position that is infinite or NaN keeps the zero results set above, so
   // the outputs are always written.
   if (k <= 0 || !std::isfinite(position))
      return;
   if (position < 0.0f)
      position = 0.0f;
   // A cyclic sequence splits its length into k intervals, the last leading back to key 0. With 4
   // keys, position 0.9 gives p = 3.6: first is 3, second is 0 and the fraction about 0.6.
   // Positions of 1 and above wrap around.
   if (seq.isCyclic())
   {
      F32 p = position * F32(k);
      if (p >= F32(k))
         p = std::fmod(p, F32(k));
      *first = S32(p);
      // For very large counts F32(k) can round up past k, so the truncated value is held to the
      // last key.
      if (*first >= k)
         *first = k - 1;
      *fraction = p - F32(*first);
      *second = *first + 1 == k ? 0 : *first + 1;
      return;
   }
   // A sequence that is not cyclic ends on its last key and holds it from position 1 on.
   if (position >= 1.0f)
   {
      *first = *second = k - 1;
      return;
   }
   // Here there are only k - 1 intervals. With 4 keys, position 0.9 gives p = 2.7, so the keys are
   // 2 and 3 with a fraction of about 0.7.
   const F32 p = position * F32(k - 1);
   *first = S32(p);
   *fraction = p - F32(*first);
   // A one-keyframe sequence has no key after its first.
   *second = *first + 1 < k - 1 ? *first + 1 : k - 1;
}

S32 KQShape::getIflFrame(const IflMaterial& ifl, F32 time) const
{
   // The frame range is checked on each call, so a material whose frames have not been set up
   // shows frame 0.
   if (ifl.frameCount <= 0 || ifl.firstFrameOffTime < 0 ||
       U32(ifl.firstFrameOffTime) + U32(ifl.frameCount) > iflFrameOffTimes.size())
      return 0;
   // Each entry is the time at which its frame ends, counted from the start of the cycle, so the
   // last entry is the length of the whole cycle.
   const F32* offTimes = iflFrameOffTimes.address() + ifl.firstFrameOffTime;
   const F32 total = offTimes[ifl.frameCount - 1];
   // Takes off whole cycles. With off times 0.5, 1.0 and 1.5, time 3.7 loses two cycles and
   // becomes 0.7, which selects frame 1. A total of zero is excluded because it is the divisor.
   if (time > total && total > 0.0f && std::isfinite(time))
      time -= total * std::trunc(time / total);
   // A time equal to an off time still belongs to the frame that ends there. The last frame needs
   // no test; it also catches NaN, for which every comparison fails.
   for (S32 i = 0; i < ifl.frameCount - 1; i++)
      if (time <= offTimes[i])
         return i;
   return ifl.frameCount - 1;
}

// ---- Initialisation -----------------------------------------------------------------------

// ---- Billboards -----------------------------------------------------------------------------------

KQShape::BillboardParams KQShape::BillboardParams::unpack(S32 objectDetail)
{
   // Unsigned, so that the top bit can be shifted down as an ordinary flag. The fields fill all 32
   // bits: 0x20000108 gives 8 equator steps, 2 polar steps and dimension 64, with the rest zero.
   const U32 word = U32(objectDetail);
   BillboardParams b;
   b.equatorSteps = word & 0x7F;
   b.polarSteps = (word >> 7) & 0x3F;
   b.polarAngle = (word >> 13) & 0x3F;
   b.level = (word >> 19) & 0x0F;
   b.dimension = (word >> 23) & 0xFF;
   b.includePoles = (word >> 31) != 0;
   return b;
}

void KQShape::setupBillboardDetails(KQShapeInstance* instance)
{
   // A filled vector means the work is done, so later calls return at once and their instance is
   // ignored.
   if (!billboardDetails.empty())
      return;
   // One slot per detail level keeps the vector indexed like details; levels with real meshes hold
   // null.
   billboardDetails.setSize(details.size());
   for (U32 i = 0; i < details.size(); i++)
   {
      billboardDetails[i] = nullptr;
      if (details[i].subtree >= 0)
         continue;
      const BillboardParams b = BillboardParams::unpack(details[i].objectDetail);
      billboardDetails[i] = new KQLastDetail(b.equatorSteps, instance, b.polarSteps, b.polarAngleRadians(),
                                             b.includePoles, S32(b.level), b.dimension);
   }
}

void KQShape::init()
{
   // The order is binding. linkNodes resets the firstObject heads that linkObjects fills,
   // linkObjects resets the firstDecal heads that linkDecals fills, and computeScaleKind zeroes
   // flags before computeTranslucency adds its bit.
   linkNodes();
   linkObjects();
   linkDecals();
   computeScaleKind();
   computeFades();
   computePolyCounts();
   computeMergeOffsets();
   computeTranslucency();
}

namespace {

/// Appends item at the end of the chain starting at *link; next(i) is the link of i.
template <class Next>
void appendToChain(S32* link, S32 item, Next next)
{
   // Working on the address of a link rather than on an index makes the empty chain an ordinary
   // case: the head itself is then the link that gets written. The links must have been reset to
   // -1 beforehand, or the walk would follow old values.
   while (*link >= 0)
      link = next(*link);
   *link = item;
}

}  // namespace

void KQShape::linkNodes()
{
   for (U32 i = 0; i < nodes.size(); i++)
      nodes[i].firstObject = nodes[i].firstChild = nodes[i].nextSibling = -1;
   // Items are appended in index order, so siblings stay sorted. If nodes 1, 2 and 4 have parent
   // 0, its firstChild is 1 and the links run 1, 2, 4, -1. Roots, with parent -1, are not chained
   // to each other.
   for (U32 i = 0; i < nodes.size(); i++)
   {
      const S32 parent = nodes[i].parentIndex;
      if (parent < 0 || U32(parent) >= nodes.size())
         continue;
      appendToChain(&nodes[parent].firstChild, S32(i), [this](S32 k) { return &nodes[k].nextSibling; });
   }
}

void KQShape::linkObjects()
{
   for (U32 i = 0; i < objects.size(); i++)
      objects[i].nextSibling = objects[i].firstDecal = -1;
   for (U32 i = 0; i < objects.size(); i++)
   {
      const S32 node = objects[i].nodeIndex;
      if (node < 0 || U32(node) >= nodes.size())
         continue;
      appendToChain(&nodes[node].firstObject, S32(i), [this](S32 k) { return &objects[k].nextSibling; });
   }
}

void KQShape::linkDecals()
{
   for (U32 i = 0; i < decals.size(); i++)
      decals[i].nextSibling = -1;
   for (U32 i = 0; i < decals.size(); i++)
   {
      const S32 object = decals[i].objectIndex;
      if (object < 0 || U32(object) >= objects.size())
         continue;
      appendToChain(&objects[object].firstDecal, S32(i), [this](S32 k) { return &decals[k].nextSibling; });
   }
}

void KQShape::computeScaleKind()
{
   // This clears the whole word, translucency and animated material bits included, not just the
   // scale bits.
   flags = 0;
   for (U32 i = 0; i < sequences.size(); i++)
   {
      // The scale bits are compared as a number, so the most general kind used by a sequence wins:
      // arbitrary (4) over aligned (2) over uniform (1).
      const U32 kind = sequences[i].flags & AnyScale;
      if (kind > (flags & AnyScale))
         flags = (flags & ~U32(AnyScale)) | kind;
   }
}

void KQShape::computeFades()
{
   // Each level is judged together with its successor. For sizes 100, 50, 10 and -1 with the third
   // a billboard, the in and out values are -1 and -1, then 0.15 and 0.1 ahead of the billboard,
   // then 0 and -1 for the last level of non-negative size, then 0 and 0.
   for (U32 i = 0; i < details.size(); i++)
   {
      if (details[i].size < 0.0f)
      {
         alphaIn[i] = 0.0f;
         alphaOut[i] = 0.0f;
      }
      else if (i + 1 == details.size() || details[i + 1].size < 0.0f)
      {
         alphaIn[i] = 0.0f;
         alphaOut[i] = -1.0f;
      }
      else if (details[i + 1].subtree < 0)
      {
         alphaIn[i] = 0.15f;
         alphaOut[i] = 0.1f;
      }
      else
      {
         alphaIn[i] = -1.0f;
         alphaOut[i] = -1.0f;
      }
   }
}

void KQShape::computePolyCounts()
{
   for (U32 i = 0; i < details.size(); i++)
   {
      Detail& detail = details[i];
      const S32 s = detail.subtree;
      if (s < 0 || U32(s) >= subtreeFirstObject.size())
         continue;
      // The detail's objectDetail is an offset into each object's own run of meshes: with
      // firstMesh 6 and offset 1, mesh 7 is counted. Objects with fewer meshes add nothing.
      const S32 d = detail.objectDetail;
      S32 polys = 0;
      const S32 end = subtreeFirstObject[s] + subtreeObjectCount[s];
      for (S32 o = subtreeFirstObject[s]; o < end; o++)
      {
         const Object& object = objects[o];
         if (d < 0 || d >= object.meshCount)
            continue;
         if (KQMesh* mesh = getMesh(object.firstMesh + d))
            polys += mesh->getNumPolys();
      }
      detail.polyCount = polys;
   }
}

void KQShape::computeMergeOffsets()
{
   // All meshes of one object share an offset, and the object reserves room for its largest one.
   // If object 0 has meshes with 10 and 4 merge indices and object 1 has one with 6, the offsets
   // are 0 and 10 and the buffer size is 16.
   mergeBufferSize = 0;
   for (U32 o = 0; o < objects.size(); o++)
   {
      S32 largest = 0;
      for (S32 k = 0; k < objects[o].meshCount; k++)
      {
         KQMesh* mesh = getMesh(objects[o].firstMesh + k);
         if (!mesh)
            continue;
         mesh->mergeOffset = mergeBufferSize;
         if (S32(mesh->mergeIndices.size()) > largest)
            largest = S32(mesh->mergeIndices.size());
      }
      mergeBufferSize += largest;
   }
}

void KQShape::computeTranslucency()
{
   for (U32 s = 0; s < subtreeFirstTranslucentObject.size(); s++)
   {
      const S32 first = subtreeFirstObject[s];
      const S32 end = first + subtreeObjectCount[s];
      // The end of the object range stands for "no translucent object" and stays unless the scan
      // finds one.
      subtreeFirstTranslucentObject[s] = end;
      bool found = false;
      for (S32 o = first; o < end && !found; o++)
         for (S32 k = 0; k < objects[o].meshCount && !found; k++)
         {
            KQMesh* mesh = getMesh(objects[o].firstMesh + k);
            if (!mesh)
               continue;
            for (U32 p = 0; p < mesh->primitives.size(); p++)
            {
               const U32 word = mesh->primitives[p].material;
               if (word & KQPrimitive::NoMaterial)
                  continue;
               // Without a material list no primitive counts as translucent. Materials flagged as
               // auxiliary maps are passed over even when their translucent bit is set.
               const U32 f = materialList ? materialList->getFlags(word & KQPrimitive::MaterialMask) : 0;
               if ((f & KQMaterialList::Translucent) && !(f & KQMaterialList::AuxiliaryMap))
               {
                  subtreeFirstTranslucentObject[s] = o;
                  flags |= HasTranslucency;
                  found = true;
                  break;
               }
            }
         }
   }
}

// ---- Validation -------------------------------------------------------------------------------

namespace {

bool indexOrNone(S32 index, U32 count)
{
   // For a count of 3 this accepts -1, 0, 1 and 2.
   return index >= -1 && (index < 0 || U32(index) < count);
}

/// first + count within size, both non-negative.
bool rangeIn(S32 first, S32 count, U32 size)
{
   // The sum is formed in 64 bits so that it cannot wrap. An empty range may start right at the
   // end.
   return first >= 0 && count >= 0 && U64(first) + U64(count) <= size;
}

}  // namespace

bool KQShape::validate() const
{
   return validateTree() && validateDetails() && validateSequences();
}

bool KQShape::validateTree() const
{
   const U32 nameCount = names.size();
   for (U32 i = 0; i < nodes.size(); i++)
   {
      if (!indexOrNone(nodes[i].nameIndex, nameCount) || !indexOrNone(nodes[i].parentIndex, nodes.size()))
         return false;
      // A parent chain longer than the node count is a cycle.
      S32 p = nodes[i].parentIndex;
      for (U32 steps = 0; p >= 0; steps++)
      {
         if (steps >= nodes.size())
            return false;
         p = nodes[p].parentIndex;
      }
   }
   for (U32 i = 0; i < objects.size(); i++)
   {
      // An object without meshes may carry any firstMesh, since the value is replaced by 0 when
      // the count is 0. Decals, triggers and ground frames are treated the same way.
      const Object& o = objects[i];
      if (!indexOrNone(o.nameIndex, nameCount) || !indexOrNone(o.nodeIndex, nodes.size()) ||
          !rangeIn(o.meshCount ? o.firstMesh : 0, o.meshCount, meshes.size()))
         return false;
      // Objects may hold empty slots but no decal meshes; for decals the reverse holds, and a
      // filled slot must be marked as decal.
      for (S32 k = 0; k < o.meshCount; k++)
         if (getDecalMesh(o.firstMesh + k))
            return false;
   }
   for (U32 i = 0; i < decals.size(); i++)
   {
      const Decal& d = decals[i];
      if (!indexOrNone(d.nameIndex, nameCount) || !indexOrNone(d.objectIndex, objects.size()) ||
          !rangeIn(d.meshCount ? d.firstMesh : 0, d.meshCount, meshes.size()))
         return false;
      for (S32 k = 0; k < d.meshCount; k++)
         if (meshes[d.firstMesh + k] && !getDecalMesh(d.firstMesh + k))
            return false;
   }
   // With no material list the count is 0, so a shape that has animated materials is refused.
   const U32 materialCount = materialList ? materialList->size() : 0;
   for (U32 i = 0; i < iflMaterials.size(); i++)
      if (!indexOrNone(iflMaterials[i].nameIndex, nameCount) || iflMaterials[i].materialSlot < 0 ||
          U32(iflMaterials[i].materialSlot) >= materialCount)
         return false;
   // computePolyCounts and computeTranslucency walk these object ranges with no bounds check of
   // their own.
   for (U32 s = 0; s < subtreeFirstNode.size(); s++)
      if (!rangeIn(subtreeFirstNode[s], subtreeNodeCount[s], nodes.size()) ||
          !rangeIn(subtreeFirstObject[s], subtreeObjectCount[s], objects.size()) ||
          !rangeIn(subtreeFirstDecal[s], subtreeDecalCount[s], decals.size()))
         return false;
   return true;
}

bool KQShape::validateDetails() const
{
   U64 billboardPixels = 0;
   if (!indexOrNone(smallestVisibleDetail, details.size()))
      return false;
   for (U32 i = 0; i < details.size(); i++)
   {
      const Detail& d = details[i];
      if (!indexOrNone(d.nameIndex, names.size()) || !indexOrNone(d.subtree, subtreeFirstNode.size()))
         return false;
      if (d.subtree >= 0)
      {
         // For a mesh level this is the offset into each object's meshes, so it cannot be
         // negative; for a billboard level the same word is a bit pattern, where a negative value
         // just means the poles are included.
         if (d.objectDetail < 0)
            return false;
         continue;
      }
      // A billboard level: its packed parameters must name a mesh level and a
      // bounded set of snapshots.
      const BillboardParams b = BillboardParams::unpack(d.objectDetail);
      // The photographed level must have real meshes, which also stops a billboard from naming
      // itself or another billboard.
      if (b.level >= details.size() || details[b.level].subtree < 0 || b.dimension < 1 || b.equatorSteps < 1)
         return false;
      // Summed over all levels. For example, 8 equator steps and 2 polar steps without poles make
      // 8 * 5 = 40 snapshots, which at 64 by 64 add 163840 pixels.
      billboardPixels += b.snapshotCount() * b.dimension * b.dimension;
      if (billboardPixels > MaxBillboardPixels)
         return false;
   }
   return true;
}

bool KQShape::validateSequences() const
{
   for (U32 i = 0; i < sequences.size(); i++)
      if (!validateSequence(sequences[i]))
         return false;
   return true;
}

bool KQShape::validateSequence(const Sequence& seq) const
{
   if (!indexOrNone(seq.nameIndex, names.size()))
      return false;
   // Positions divide by the duration.
   if (!(seq.duration > 0.0f) || !std::isfinite(seq.duration) || seq.keyframeCount < 0)
      return false;
   if (!std::isfinite(seq.iflTimeOffset))
      return false;
   const S32 k = seq.keyframeCount;

   const KQIntegerSet* nodeSets[] = {&seq.rotationMatters, &seq.translationMatters, &seq.scaleMatters};
   // An empty set passes because its last member is -1.
   for (const KQIntegerSet* set : nodeSets)
      if (set->last() >= S32(nodes.size()))
         return false;
   // An object in any of these three sets owns one state per keyframe that covers all three
   // properties, so the states are counted over the union. Visibility {0, 2} and frame {2, 5} make
   // 3 members, which is 30 states for 10 keyframes.
   KQIntegerSet objectUnion = seq.visibilityMatters;
   objectUnion.insertAll(seq.frameMatters);
   objectUnion.insertAll(seq.materialFrameMatters);
   if (objectUnion.last() >= S32(objects.size()) || seq.decalMatters.last() >= S32(decals.size()) ||
       seq.iflMatters.last() >= S32(iflMaterials.size()))
      return false;

   // A sequence that animates anything needs keyframes.
   if (k == 0 && (!objectUnion.isEmpty() || !seq.decalMatters.isEmpty() || !seq.rotationMatters.isEmpty() ||
                  !seq.translationMatters.isEmpty() || !seq.scaleMatters.isEmpty()))
      return false;

   // A sequence owns members times k consecutive keys from its base. When the set is empty the
   // base is not looked at, so it may hold anything.
   auto keysFit = [k](S32 base, const KQIntegerSet& set, U32 size) {
      const U32 members = set.count();
      return members == 0 || (base >= 0 && U64(base) + U64(members) * U64(k) <= size);
   };
   if (!keysFit(seq.baseRotation, seq.rotationMatters, nodeRotations.size()) ||
       !keysFit(seq.baseTranslation, seq.translationMatters, nodeTranslations.size()))
      return false;
   // Each scale kind has its own key array, and only the arrays named by the flags are checked.
   // Arbitrary scale uses two parallel arrays, rotations and factors, and must fit in both.
   if ((seq.flags & UniformScale) && !keysFit(seq.baseScale, seq.scaleMatters, nodeUniformScales.size()))
      return false;
   if ((seq.flags & AlignedScale) && !keysFit(seq.baseScale, seq.scaleMatters, nodeAlignedScales.size()))
      return false;
   if ((seq.flags & ArbitraryScale) &&
       (!keysFit(seq.baseScale, seq.scaleMatters, nodeArbitraryScaleRots.size()) ||
        !keysFit(seq.baseScale, seq.scaleMatters, nodeArbitraryScaleFactors.size())))
      return false;
   if (!keysFit(seq.baseObjectState, objectUnion, objectStates.size()) ||
       !keysFit(seq.baseDecalState, seq.decalMatters, decalStates.size()))
      return false;
   if (!rangeIn(seq.triggerCount ? seq.firstTrigger : 0, seq.triggerCount, triggers.size()))
      return false;
   // Ground frames are split over two parallel arrays sharing one index, so the range must lie
   // inside both.
   if (!rangeIn(seq.groundFrameCount ? seq.firstGroundFrame : 0, seq.groundFrameCount, groundTranslations.size()) ||
       !rangeIn(seq.groundFrameCount ? seq.firstGroundFrame : 0, seq.groundFrameCount, groundRotations.size()))
      return false;
   return true;
}
