// Reading mesh bodies from the shape buffers, with the sharing tables through which a
// child mesh takes its parent's vertex data. Every count and index is checked here.
#include "kq/kqMaterialList.h"
#include "kq/kqMesh.h"
#include "kq/kqShapeAlloc.h"

#include <cstring>
#include <new>

namespace {

/// What one mesh index offers to later meshes that name it as parent.
struct SharedArrays
{
   // Set once assemblePlain has read a body through to its end; parentOf refuses an entry without
   // it.
   bool recorded = false;
   // Set by the skinned body after its own checks, so a skinned mesh cannot take a plain one as
   // parent, while a plain mesh may take a skinned one.
   bool skin = false;
   // Sharing copies no elements: share points the child's array at the parent's data, with a count
   // of its own.
   KQBlockArray<Point3F> verts, norms;
   KQBlockArray<Point2F> tverts;
   KQBlockArray<Point3F> initialVerts, initialNorms;
   KQBlockArray<MatrixF> transforms;
   KQBlockArray<S32> vertexIndex, boneIndex, nodeIndex;
   KQBlockArray<F32> weights;
};

// One entry per mesh index, sized by resetSharing. A mesh whose index lies beyond the end is still
// read but records nothing.
Vector<SharedArrays> sShared;
// Both the parent test and the recording go by this index, so it must name the mesh being read.
S32 sCurrentIndex = 0;
// Exclusive upper bounds for node and material indices. While they are zero, any node index in a
// skin and any primitive that needs a material is refused.
U32 sNodeLimit = 0;
U32 sMaterialLimit = 0;
/// Largest index the primitives of the last plain body use, plus one.
U32 sIndexLimit = 0;

// Scratch meshes that take the body when it is only counted or skipped. They are reset before each
// use, and create does not hand them out.
KQMesh sPlainTemplate;
KQSkinMesh sSkinTemplate;
KQSortedMesh sSortedTemplate;
KQDecalMesh sDecalTemplate;

// Here words is the number of 32-bit words in one element, such as 3 for a Point3F. A bad count
// marks the allocator failed and returns an unset array, so callers can read several arrays in a
// row and test failed() once.
template <class T>
KQBlockArray<T> readArray(KQShapeAlloc& a, S32 count, U32 words)
{
   KQBlockArray<T> out;
   // The product is taken in 64 bits: 0x40000000 elements of 4 words would wrap to 0 in 32 bits
   // and pass.
   if (count < 0 || U64(count) * words > a.left32())
   {
      a.fail();
      return out;
   }
   // Alignment comes first because the returned words are used directly as T.
   a.align(alignof(T));
   out.set(reinterpret_cast<T*>(const_cast<U32*>(a.readWordsInPlace(U32(count) * words))), U32(count));
   return out;
}

/// The parent's entry when parentMesh names an earlier mesh that recorded its arrays.
const SharedArrays* parentOf(S32 parentMesh, bool needSkin)
{
   // Accepting only smaller indices rules out a mesh that names itself or a later one. A negative
   // index turns into a huge unsigned value and fails the size test.
   if (parentMesh >= sCurrentIndex || U32(parentMesh) >= sShared.size())
      return nullptr;
   const SharedArrays& shared = sShared[parentMesh];
   if (!shared.recorded || (needSkin && !shared.skin))
      return nullptr;
   return &shared;
}

/// A count from the file that shares the parent's array may not exceed it.
template <class T>
bool share(KQBlockArray<T>& out, const KQBlockArray<T>& from, S32 count)
{
   if (count < 0 || U32(count) > from.size())
      return false;
   // The child gets the front of the parent's array: from 100 elements a count of 60 takes the
   // first 60, and a count of 120 is refused above.
   out.set(from.data, U32(count));
   return true;
}

// With the NoMaterial flag set, the index bits are not looked at.
bool materialWordOk(U32 word)
{
   return (word & KQPrimitive::NoMaterial) || (word & KQPrimitive::MaterialMask) < sMaterialLimit;
}

}  // namespace

// Clears the first clearCount entries, or all count of them if clearCount is larger. The table
// must be sized before meshes are created, because recording and parent lookup both test its size.
void KQMesh::resetSharing(U32 count, U32 clearCount)
{
   sShared.setSize(count);
   for (U32 i = 0; i < clearCount && i < count; i++)
      sShared[i] = SharedArrays();
}

// Call before each create; otherwise the arrays would be recorded under the previous mesh's index.
void KQMesh::setCurrentMeshIndex(S32 index)
{
   sCurrentIndex = index;
}

// Must be set before any body is read, as primitives, skins and decals are tested against these
// limits while they load.
void KQMesh::setReadLimits(U32 nodeCount, U32 materialCount)
{
   sNodeLimit = nodeCount;
   sMaterialLimit = materialCount;
}

// ---- Factory ------------------------------------------------------------------------------------

namespace {

// The object's space is requested whether or not the mesh is kept. Only a kept mesh outside the
// counting pass is constructed in that storage; otherwise the template takes its place.
template <class T>
T* makeMesh(bool skip, T& meshTemplate, U32 type)
{
   KQShapeAlloc& a = kqShapeAlloc();
   a.setMultiplier(1);
   void* storage = a.reserve(sizeof(T), alignof(T));
   T* mesh = a.counting() || skip ? &meshTemplate : new (storage) T;
   // Clears what the last mesh left in the template.
   if (mesh == &meshTemplate)
      meshTemplate = T();
   // Must be set before assemble, which ORs the file's flags into it.
   mesh->typeAndFlags = type;
   return mesh;
}

}  // namespace

// Returns whether the body was read. Both out pointers stay null for a counted or skipped mesh, so
// true with two nulls is a normal result. A constructed mesh is handed out even when its body
// fails, so the result has to be tested first.
bool KQMesh::create(U32 type, bool skip, KQMesh** mesh, KQDecalMesh** decal)
{
   *mesh = nullptr;
   *decal = nullptr;
   KQShapeAlloc& a = kqShapeAlloc();
   KQMesh* made = nullptr;
   bool ok = false;
   switch (type)
   {
   case StandardType:
      made = makeMesh(skip, sPlainTemplate, type);
      break;
   case SkinType:
      made = makeMesh(skip, sSkinTemplate, type);
      break;
   case SortedType:
      made = makeMesh(skip, sSortedTemplate, type);
      break;
   case DecalType:
   {
      // Takes the same steps as makeMesh, but stores no type and returns through the decal
      // pointer.
      a.setMultiplier(1);
      void* storage = a.reserve(sizeof(KQDecalMesh), alignof(KQDecalMesh));
      KQDecalMesh* d = a.counting() || skip ? &sDecalTemplate : new (storage) KQDecalMesh;
      if (d == &sDecalTemplate)
         sDecalTemplate = KQDecalMesh();
      a.setMultiplier(skip ? 0 : 1);
      ok = d->assemble(skip);
      a.setMultiplier(1);
      if (d != &sDecalTemplate)
         *decal = d;
      return ok;
   }
   default:
      // An unknown body cannot be skipped: the rest of the file would be misread.
      return false;
   }
   // A skipped body is still assembled, since that is what moves the read position on to the next
   // mesh. The multiplier is 0 meanwhile and goes back to 1 afterwards.
   a.setMultiplier(skip ? 0 : 1);
   ok = made->assemble(skip);
   a.setMultiplier(1);
   // A template is overwritten by the next mesh of its type, so its address must not leave this
   // function.
   if (made != &sPlainTemplate && made != &sSkinTemplate && made != &sSortedTemplate)
      *mesh = made;
   return ok;
}

// ---- Primitive repacking ------------------------------------------------------------------------

void KQMesh::repackPrimitives(const U32* materials, const U16* startCounts, U32 inCount, const U16* inIndices,
                              KQPrimitive* outPrims, U16* outIndices, U32* primCount, U32* indexCount)
{
   // Null outputs make this a counting run. assemblePlain calls it once to size the arrays and
   // again to fill them, so both calls must see the same input.
   U32 prims = 0;
   U32 next = 0;
   for (U32 i = 0; i < inCount; i++)
   {
      const U32 material = materials[i];
      const U32 start = startCounts[2 * i];
      const U32 count = startCounts[2 * i + 1];
      // A zero kind is handled as a triangle list. Other kinds need at least three indices and are
      // dropped when they have fewer, so the output can hold fewer primitives than the input.
      const bool list = (material >> KQPrimitive::KindShift) == 0;
      if (!list && count <= 2)
         continue;
      // A list is cut to whole triangles: 8 indices become 6, and 2 leave an entry with count 0.
      // Other kinds keep their full count.
      const U32 copied = list ? count / 3 * 3 : count;
      if (outPrims)
      {
         outPrims[prims].start = U16(next);
         outPrims[prims].count = U16(copied);
         outPrims[prims].material = material;
         // Indices are packed end to end: a list of 8 followed by a strip of 5 gets starts 0 and
         // 6, for 11 indices in all.
         std::memcpy(outIndices + next, inIndices + start, copied * sizeof(U16));
      }
      prims++;
      next += copied;
   }
   *primCount = prims;
   *indexCount = next;
}

// ---- Plain body ---------------------------------------------------------------------------------

bool KQMesh::assemblePlain(bool skip)
{
   // The reads must stay in this order, since each moves on through the buffers. A count is tested
   // against what is left before it sizes a read, and a failure at any step ends the body.
   KQShapeAlloc& a = kqShapeAlloc();
   const S32 version = kqCurrentReadVersion();
   a.guard();
   frameCount = a.getS32();
   materialFrameCount = a.getS32();
   parentMesh = a.getS32();
   for (U32 i = 0; i < 3; i++)
      bounds.minCorner[i] = a.getF32();
   for (U32 i = 0; i < 3; i++)
      bounds.maxCorner[i] = a.getF32();
   center.x = a.getF32();
   center.y = a.getF32();
   center.z = a.getF32();
   // The radius is a whole number in the file, unlike the center.
   radius = F32(a.getS32());
   // Negative counts must stop here, because checkPlain and the sorted body later convert them to
   // unsigned.
   if (a.failed() || frameCount < 0 || materialFrameCount < 0)
      return a.check(false);

   // A negative parentMesh means the mesh brings its own arrays. Any other value must resolve to a
   // recorded mesh, or the body fails.
   const SharedArrays* parent = nullptr;
   if (parentMesh >= 0 && !(parent = parentOf(parentMesh, false)))
      return a.check(false);

   // The count is present with a parent too, but then no vertex data follows it.
   const S32 vertexCount = a.getS32();
   if (parent)
   {
      if (!share(verts, parent->verts, vertexCount))
         return a.check(false);
   }
   else
      verts = readArray<Point3F>(a, vertexCount, 3);
   const S32 tvertCount = a.getS32();
   if (parent)
   {
      if (!share(tverts, parent->tverts, tvertCount))
         return a.check(false);
   }
   else
      tverts = readArray<Point2F>(a, tvertCount, 2);
   // Normals have no count of their own; they go by vertexCount.
   if (parent)
   {
      if (!share(norms, parent->norms, vertexCount))
         return a.check(false);
   }
   else
   {
      norms = readArray<Point3F>(a, vertexCount, 3);
      // Encoded normals come with the normals only; they are not kept.
      if (version >= 22 && vertexCount > 0)
         a.get8(U32(vertexCount));
   }
   encodedNorms.set(nullptr, 0);
   if (a.failed())
      return false;

   // Primitives: material words in the 32-bit area, (start, count) in the 16-bit area.
   const S32 primCount = a.getS32();
   if (primCount < 0 || U32(primCount) > a.left32())
      return a.check(false);
   const U32* materials = a.get32(U32(primCount));
   if (U64(primCount) * 2 > a.left16())
      return a.check(false);
   const U16* startCounts = a.get16(U32(primCount) * 2);
   const S32 indexCount = a.getS32();
   if (indexCount < 0 || U32(indexCount) > a.left16())
      return a.check(false);
   const U16* inIndices = a.get16(U32(indexCount));
   if (a.failed())
      return false;
   // Tracks the highest index in use: 0, 4 and 2 give 5. It is tested against vertsPerFrame below
   // and against each frame's vertex count in the sorted body.
   sIndexLimit = 0;
   for (S32 i = 0; i < primCount; i++)
   {
      const U32 start = startCounts[2 * i];
      const U32 count = startCounts[2 * i + 1];
      if (start + count > U32(indexCount) || !materialWordOk(materials[i]))
         return a.check(false);
      for (U32 k = start; k < start + count; k++)
         if (inIndices[k] + 1u > sIndexLimit)
            sIndexLimit = inIndices[k] + 1u;
   }
   // Input primitives may overlap, so the packed total can exceed indexCount: two that both cover
   // the same 40000 indices pack to 80000, beyond a 16-bit start.
   U32 outPrimCount = 0, outIndexCount = 0;
   repackPrimitives(materials, startCounts, U32(primCount), inIndices, nullptr, nullptr, &outPrimCount,
                    &outIndexCount);
   // Output primitives address their indices with 16-bit starts.
   if (outIndexCount > 0xFFFF)
      return a.check(false);
   KQPrimitive* outPrims = a.reserveArray<KQPrimitive>(outPrimCount);
   U16* outIndices = a.reserveArray<U16>(outIndexCount);
   a.align();
   // Counted or skipped meshes leave the arrays unfilled, yet their sizes are still set below.
   if (outPrims && !skip)
      repackPrimitives(materials, startCounts, U32(primCount), inIndices, outPrims, outIndices, &outPrimCount,
                       &outIndexCount);
   primitives.set(outPrims, outPrimCount);
   indices.set(outIndices, outIndexCount);

   const S32 mergeCount = a.getS32();
   if (mergeCount < 0 || U32(mergeCount) > a.left16())
      return a.check(false);
   // Half-word data needs only U16 alignment; the second align restores the default one for
   // whatever comes next.
   a.align(alignof(U16));
   mergeIndices.set(const_cast<U16*>(a.readHalfsInPlace(U32(mergeCount))), U32(mergeCount));
   a.align();
   vertsPerFrame = a.getS32();
   // The file's flag word adds flags only; encoded normals are never kept.
   typeAndFlags |= a.getWord() & FlagMask & ~U32(UseEncodedNormals);
   a.guard();
   if (a.failed() || vertsPerFrame < 0)
      return a.check(false);
   // Merge indices, their number and the primitive indices are held to the vertices of one frame,
   // not to the whole vertex array.
   for (U32 i = 0; i < mergeIndices.size(); i++)
      if (mergeIndices[i] >= U32(vertsPerFrame))
         return a.check(false);
   if (mergeIndices.size() > U32(vertsPerFrame) || sIndexLimit > U32(vertsPerFrame))
      return a.check(false);

   // For these versions the bounds, center and radius read above are replaced by computed ones,
   // which needs the vertices in place.
   if (version < 19 && !a.counting() && !skip)
   {
      MatrixF identity;
      computeBounds(identity, bounds, -1, &center, &radius);
   }
   // Resetting the entry first drops skin data left from an earlier mesh at this index. A mesh
   // that took its arrays from a parent records them as well, so sharing can chain from mesh 0 to
   // 1 to 2.
   if (U32(sCurrentIndex) < sShared.size())
   {
      SharedArrays& shared = sShared[sCurrentIndex];
      shared = SharedArrays();
      shared.recorded = true;
      shared.verts = verts;
      shared.norms = norms;
      shared.tverts = tverts;
   }
   return true;
}

// With 3 frames of 40 vertices, verts and norms need at least 120 elements each; 2 material frames
// need 80 tverts. The products are taken in 64 bits so that large counts cannot wrap.
bool KQMesh::checkPlain() const
{
   const U64 frameVerts = U64(frameCount) * U64(vertsPerFrame);
   return frameVerts <= verts.size() && frameVerts <= norms.size() &&
          U64(materialFrameCount) * U64(vertsPerFrame) <= tverts.size();
}

// The size check is kept out of assemblePlain because a skinned body replaces verts and norms
// before it is tested.
bool KQMesh::assemble(bool skip)
{
   return assemblePlain(skip) && kqShapeAlloc().check(checkPlain());
}

// ---- Skinned body -------------------------------------------------------------------------------

bool KQSkinMesh::assemble(bool skip)
{
   // Calls assemblePlain rather than KQMesh::assemble, which would test the vertex arrays too
   // early.
   KQShapeAlloc& a = kqShapeAlloc();
   const S32 version = kqCurrentReadVersion();
   if (!assemblePlain(skip))
      return false;
   const SharedArrays* parent = nullptr;
   // The parent must have recorded skin data too, since every array below is taken from it.
   if (parentMesh >= 0 && !(parent = parentOf(parentMesh, true)))
      return a.check(false);

   const S32 initialCount = a.getS32();
   if (parent)
   {
      if (!share(initialVerts, parent->initialVerts, initialCount) ||
          !share(initialNorms, parent->initialNorms, initialCount))
         return a.check(false);
   }
   else
   {
      initialVerts = readArray<Point3F>(a, initialCount, 3);
      initialNorms = readArray<Point3F>(a, initialCount, 3);
      if (version >= 22 && initialCount > 0)
         a.get8(U32(initialCount));
   }
   const S32 transformCount = a.getS32();
   if (parent)
   {
      if (!share(initialTransforms, parent->transforms, transformCount))
         return a.check(false);
   }
   else
      initialTransforms = readArray<MatrixF>(a, transformCount, 16);
   // One count serves three parallel arrays: entry i ties vertex vertexIndex[i] to bone
   // boneIndex[i] with weights[i].
   const S32 weightCount = a.getS32();
   if (parent)
   {
      if (!share(vertexIndex, parent->vertexIndex, weightCount) ||
          !share(boneIndex, parent->boneIndex, weightCount) || !share(weights, parent->weights, weightCount))
         return a.check(false);
   }
   else
   {
      vertexIndex = readArray<S32>(a, weightCount, 1);
      boneIndex = readArray<S32>(a, weightCount, 1);
      weights = readArray<F32>(a, weightCount, 1);
   }
   const S32 nodeIndexCount = a.getS32();
   if (parent)
   {
      if (!share(nodeIndex, parent->nodeIndex, nodeIndexCount))
         return a.check(false);
   }
   else
      nodeIndex = readArray<S32>(a, nodeIndexCount, 1);
   a.guard();
   if (a.failed())
      return false;

   // The skin update indexes the initial data, the bones and the nodes with these.
   const U32 bones = initialTransforms.size() < nodeIndex.size() ? initialTransforms.size() : nodeIndex.size();
   // A bone needs both a transform and a node, so 10 transforms with 8 nodes allow bones 0 to 7.
   // The unsigned casts refuse negative indices as well.
   for (U32 i = 0; i < vertexIndex.size(); i++)
      if (U32(vertexIndex[i]) >= initialVerts.size() || U32(boneIndex[i]) >= bones)
         return a.check(false);
   for (U32 i = 0; i < nodeIndex.size(); i++)
      if (U32(nodeIndex[i]) >= sNodeLimit)
         return a.check(false);
   // Until the first skin update the mesh draws its initial pose.
   verts = initialVerts;
   // The sharing entry keeps the verts and norms of the plain body, as assemblePlain recorded them
   // before this replacement.
   norms = initialNorms;
   if (!a.check(checkPlain()))
      return false;

   // Adds to the entry assemblePlain has just made. It comes last, so a skin that fails a check is
   // never offered as a skinned parent.
   if (U32(sCurrentIndex) < sShared.size())
   {
      SharedArrays& shared = sShared[sCurrentIndex];
      shared.skin = true;
      shared.initialVerts = initialVerts;
      shared.initialNorms = initialNorms;
      shared.transforms = initialTransforms;
      shared.vertexIndex = vertexIndex;
      shared.boneIndex = boneIndex;
      shared.weights = weights;
      shared.nodeIndex = nodeIndex;
   }
   return true;
}

// ---- Sorted body --------------------------------------------------------------------------------

bool KQSortedMesh::assemble(bool skip)
{
   KQShapeAlloc& a = kqShapeAlloc();
   if (!KQMesh::assemble(skip))
      return false;
   // Set by the plain body read just above; every vertex frame must cover it.
   const U32 usedIndices = sIndexLimit;
   // Each count is read as an argument, before readArray takes the data that follows it.
   clusters = readArray<Cluster>(a, a.getS32(), 8);
   clusterStart = readArray<S32>(a, a.getS32(), 1);
   frameFirstVertex = readArray<S32>(a, a.getS32(), 1);
   frameVertexCount = readArray<S32>(a, a.getS32(), 1);
   frameFirstTexCoord = readArray<S32>(a, a.getS32(), 1);
   writesDepth = a.getWord() != 0;
   a.guard();
   if (a.failed())
      return false;
   if (!a.check(checkClusters()))
      return false;

   // The arrays may be longer than the frame count but not shorter.
   const U32 frames = U32(frameCount);
   if (clusterStart.size() < frames || frameFirstVertex.size() < frames || frameVertexCount.size() < frames ||
       frameFirstTexCoord.size() < U32(materialFrameCount))
      return a.check(false);
   S32 largest = 0;
   for (U32 f = 0; f < frames; f++)
   {
      // A frame must hold every index the primitives use: if the highest is 11, usedIndices is 12
      // and a frame of 10 vertices is refused. A clusterStart of -1 is accepted beside real
      // cluster indices.
      const S32 first = frameFirstVertex[f];
      const S32 count = frameVertexCount[f];
      if (first < 0 || count < 0 || U64(first) + U64(count) > verts.size() || U64(first) + U64(count) > norms.size() ||
          U32(count) < usedIndices || clusterStart[f] < -1 || clusterStart[f] >= S32(clusters.size()))
         return a.check(false);
      if (count > largest)
         largest = count;
   }
   // Nothing here ties a texture frame to one vertex frame, so each must have room for the
   // largest. With frames of 10 and 14 vertices, a first coordinate of 20 needs 34 tverts.
   for (U32 f = 0; f < frameFirstTexCoord.size(); f++)
      if (frameFirstTexCoord[f] < 0 || U64(frameFirstTexCoord[f]) + U64(largest) > tverts.size())
         return a.check(false);
   return true;
}

// The end primitive is exclusive, so it may equal the number of primitives. A link of -1 leads
// nowhere; other links must name an existing cluster.
bool KQSortedMesh::checkClusters() const
{
   const S32 count = S32(clusters.size());
   for (S32 i = 0; i < count; i++)
   {
      const Cluster& c = clusters[i];
      if (c.startPrimitive < 0 || c.startPrimitive > c.endPrimitive || U32(c.endPrimitive) > primitives.size() ||
          c.frontCluster < -1 || c.frontCluster >= count || c.backCluster < -1 || c.backCluster >= count)
         return false;
   }
   // The draw walk may take either link: the links must not form a cycle.
   Vector<U8> state;
   state.setSize(U32(count));
   if (count)
      std::memset(state.address(), 0, state.size());
   Vector<S32> stack;
   // Starting from every cluster also finds cycles that cluster 0 does not reach.
   for (S32 root = 0; root < count; root++)
   {
      if (state[root])
         continue;
      // Iterative depth-first search: 1 on the path, 2 finished.
      stack.push_back(root);
      state[root] = 1;
      while (!stack.empty())
      {
         const S32 top = stack.last();
         S32 next = -1;
         for (S32 link : {clusters[top].frontCluster, clusters[top].backCluster})
         {
            if (link < 0)
               continue;
            // Meeting a cluster on the current path closes a cycle. A finished one is fine, so
            // links 0 to 1, 0 to 2 and 1 to 2 pass, but adding 2 to 0 fails.
            if (state[link] == 1)
               return false;
            if (state[link] == 0)
            {
               next = link;
               break;
            }
         }
         // Goes down one link at a time and looks at the top again later; it is finished once
         // neither link leads to an unvisited cluster. Each cluster is pushed once, so the search
         // ends.
         if (next >= 0)
         {
            state[next] = 1;
            stack.push_back(next);
         }
         else
         {
            state[top] = 2;
            stack.pop_back();
         }
      }
   }
   return true;
}

// ---- Decal body ---------------------------------------------------------------------------------

bool KQDecalMesh::assemble(bool skip)
{
   // Unlike the plain body, primitives are stored without repacking: their starts stay as in the
   // file, and the index array is kept whole.
   KQShapeAlloc& a = kqShapeAlloc();
   const S32 version = kqCurrentReadVersion();
   if (version < 20)
   {
      a.guard();
      a.get32(15);
   }
   const S32 primCount = a.getS32();
   if (primCount < 0 || U32(primCount) > a.left32() || U64(primCount) * 2 > a.left16())
      return a.check(false);
   const U16* startCounts = a.get16(U32(primCount) * 2);
   const U32* materials = a.get32(U32(primCount));
   KQPrimitive* prims = a.reserveArray<KQPrimitive>(U32(primCount));
   if (prims && !skip)
      for (S32 i = 0; i < primCount; i++)
      {
         prims[i].start = startCounts[2 * i];
         prims[i].count = startCounts[2 * i + 1];
         prims[i].material = materials[i];
      }
   primitives.set(prims, U32(primCount));
   a.align();
   const S32 indexCount = a.getS32();
   if (indexCount < 0 || U32(indexCount) > a.left16())
      return a.check(false);
   a.align(alignof(U16));
   indices.set(const_cast<U16*>(a.readHalfsInPlace(U32(indexCount))), U32(indexCount));
   a.align();
   // Versions below 20 carry extra words here and at the start of the body. They are read only to
   // move past them.
   if (version < 20)
   {
      a.get32(3);
      a.guard();
   }
   // One count sizes the start primitives and, from version 19 on, both texture generation arrays.
   const S32 frames = a.getS32();
   startPrimitive = readArray<S32>(a, frames, 1);
   if (version >= 19)
   {
      texGenS = readArray<Point4F>(a, frames, 4);
      texGenT = readArray<Point4F>(a, frames, 4);
   }
   else
   {
      texGenS.set(nullptr, 0);
      texGenT.set(nullptr, 0);
   }
   materialIndex = a.getS32();
   a.guard();
   // A materialIndex of -1 is accepted; other values must be below the material limit.
   if (a.failed() || materialIndex < -1 || (materialIndex >= 0 && U32(materialIndex) >= sMaterialLimit))
      return a.check(false);
   // Tests the file's own pairs rather than prims, which may be null or unfilled.
   for (S32 i = 0; i < primCount; i++)
      if (U32(startCounts[2 * i]) + startCounts[2 * i + 1] > U32(indexCount))
         return a.check(false);
   // A start equal to primCount passes. The data pointer is tested too, so an array without data
   // is not indexed.
   for (U32 f = 0; startPrimitive.data && f < startPrimitive.size(); f++)
      if (startPrimitive[f] < 0 || startPrimitive[f] > primCount)
         return a.check(false);
   targetMesh = nullptr;
   return true;
}
