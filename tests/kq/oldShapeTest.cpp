// Shape files of versions 13 to 18 (converted into the current layout), the skins of
// versions 22 and below turned into objects, and every malformed old file refused.
#include "oldShapeWriter.h"
#include "shapeTestSupport.h"

#include <random>

using namespace shapeTest;

namespace {

// Adds nothing to the base fixture; the separate type gives these tests their own suite name.
class OldShape : public ShapeFixture
{
};

/// An old decal mesh: no vertex data, one triangle, drawn from primitive 0.
MeshDesc oldDecalMesh()
{
   MeshDesc d;
   d.type = 2;
   // A default MeshDesc already holds a triangle with its vertex data. Vertices, texture
   // coordinates and normals are emptied here, while the primitive and its indices are kept,
   // because the decal still draws them.
   d.verts.clear();
   d.tverts.clear();
   d.normals.clear();
   d.vertsPerFrame = 0;
   d.startPrimitive = {0};
   return d;
}

/// A skinned mesh of one bone on node 0.
MeshDesc skinMesh()
{
   MeshDesc m;
   m.type = 1;
   // The copies must come before the clears below: a skin keeps its rest vertices and normals in
   // the initial lists and leaves the ordinary lists empty.
   m.initialVerts = m.verts;
   m.initialNorms = m.normals;
   m.verts.clear();
   m.normals.clear();
   m.transforms = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
   // These three lists run in parallel: entry i binds vertex vertexIndex[i] to bone boneIndex[i]
   // with weights[i]. Here vertices 0, 1 and 2 all follow bone 0 with full weight, so their
   // lengths must stay equal.
   m.vertexIndex = {0, 1, 2};
   m.boneIndex = {0, 0, 0};
   m.weights = {1, 1, 1};
   m.nodeIndex = {0};
   return m;
}

// A mesh with one frame and one cluster. The cluster spans primitives 0 to 1 with the end
// excluded, and its front and back are -1, so neither names another cluster. The per-frame lists
// hold one entry each, and frame 0 uses the 3 vertices from vertex 0.
MeshDesc sortedMesh()
{
   MeshDesc m;
   m.type = 3;
   m.clusters = {{0, 1, {0, 0, 1}, 0, -1, -1}};
   m.clusterStart = {0};
   m.frameFirstVertex = {0};
   m.frameVertexCount = {3};
   m.frameFirstTexCoord = {0};
   return m;
}

/// Version 13 with two decals on object 0, each with its own decal mesh.
OldShapeDesc twoDecals()
{
   OldShapeDesc s;
   s.version = 13;
   s.meshes = {MeshDesc(), oldDecalMesh(), oldDecalMesh()};
   // Version 13 still writes a mesh table, so all three meshes need an entry: mesh 0 is for the
   // object, meshes 1 and 2 for the decals.
   s.meshTable = {0, 1, 2};
   s.decals = {{1, 1, 1, 0}, {1, 1, 2, 0}};
   // A single stored state with a value that is easy to tell from the defaults the loader puts
   // before it.
   s.decalStates = {7};
   return s;
}

/// Version 16: two nodes animated over two keyframes, stored keyframe-major.
OldShapeDesc twoNodeKeys()
{
   OldShapeDesc s;
   s.version = 16;
   s.nodes = {{0, -1}, {0, 0}};
   // The first two states are the default transforms, one for each node, so the keys pushed below
   // begin at state 2.
   s.nodeStates = {{Q16(), V3()}, {Q16(), V3()}};
   for (int k = 0; k < 2; k++)
      for (int m = 0; m < 2; m++)
      {
         // The tag tells keyframe and node apart: keyframe 0 gives 10 and 11, keyframe 1 gives 20
         // and 21. It goes into both the rotation and the translation, so that a wrong order in
         // either one shows.
         const int16_t tag = int16_t(10 * (k + 1) + m);
         s.nodeStates.push_back({Q16{0, 0, tag, 32767}, V3{float(tag), 0, 0}});
      }
   // Entry 1 sends the sequence to node state 2, just past the defaults. oldFirstKeyframes below
   // selects that entry, and entry 0 points at the defaults themselves.
   s.keyframeTable = {{0, 0, 0}, {2, 0, 0}};
   s.names.push_back("walk");
   SequenceDesc walk;
   walk.name = 3;
   walk.keyframes = 2;
   // Bits 0 and 1 are set, so both nodes belong to the sequence.
   walk.sets[0] = {3};
   s.sequences = {walk};
   s.oldFirstKeyframes = {1};
   return s;
}

/// Version 18 with one skin in detail 0.
OldShapeDesc withOldSkin()
{
   OldShapeDesc s;
   s.skins = {skinMesh()};
   // One entry for each detail level, holding the index of its first skin. This layout stores no
   // skin count beside it.
   s.detailFirstSkin = {0};
   return s;
}

TEST_F(OldShape, EveryOldVersionLoads)
{
   for (uint32_t v = 13; v <= 18; v++)
   {
      SCOPED_TRACE(v);
      OldShapeDesc s;
      s.version = v;
      // Messages of the previous version are dropped, so that the count of 1 below belongs to this
      // load alone.
      capture->lines.clear();
      ShapePtr shape = load(writeOldShape(s));
      ASSERT_TRUE(shape);
      EXPECT_EQ(FakeGL::Capture::count("... Shape with old version."), 1);
      EXPECT_EQ(shape->readVersion, S32(v));
      ASSERT_EQ(shape->nodes.size(), 1u);
      EXPECT_EQ(shape->nodes[0].firstObject, 0);
      ASSERT_EQ(shape->objects.size(), 1u);
      EXPECT_EQ(shape->subtreeNodeCount[0], 1);
      EXPECT_EQ(shape->subtreeObjectCount[0], 1);
      EXPECT_STREQ(shape->getName(shape->details[0].nameIndex), "detail0");
      EXPECT_EQ(shape->details[0].size, 64.0f);
      EXPECT_EQ(shape->smallestVisibleSize, 64.0f);
      EXPECT_FLOAT_EQ(shape->radius, 1.7320508f);
      KQMesh* mesh = shape->getMesh(0);
      ASSERT_NE(mesh, nullptr);
      EXPECT_EQ(mesh->verts[2], Point3F(0, 1, 0));
      EXPECT_EQ(mesh->tverts[2], Point2F(0.5f, 1));
      // The old mesh body has no parent field, so the loader has to fill in -1.
      EXPECT_EQ(mesh->parentMesh, -1);
      // Bounds are not stored before version 19: they come from the vertices.
      EXPECT_EQ(mesh->bounds.maxCorner, Point3F(1, 1, 0));
      EXPECT_EQ(shape->details[0].polyCount, 1);
      EXPECT_FALSE(shape->atLeastVersion23);
   }
}

TEST_F(OldShape, Version13DecalsGetDefaultStates)
{
   ShapePtr shape = load(writeOldShape(twoDecals()));
   ASSERT_TRUE(shape);
   // Two decals bring two default states of -1, placed before the stored 7: 2 + 1 = 3.
   ASSERT_EQ(shape->decalStates.size(), 3u);
   EXPECT_EQ(shape->decalStates[0], -1);
   EXPECT_EQ(shape->decalStates[1], -1);
   EXPECT_EQ(shape->decalStates[2], 7);
   ASSERT_EQ(shape->decals.size(), 2u);
   EXPECT_EQ(shape->subtreeDecalCount[0], 2);
   EXPECT_NE(shape->getDecalMesh(2), nullptr);
   // The object record in the file has no decal field; this link is worked out from the decals
   // that name object 0.
   EXPECT_EQ(shape->objects[0].firstDecal, 0);

   // Version 14 stores only its own states.
   OldShapeDesc v14 = twoDecals();
   v14.version = 14;
   shape = load(writeOldShape(v14));
   ASSERT_TRUE(shape);
   EXPECT_EQ(shape->decalStates.size(), 1u);
}

TEST_F(OldShape, SmallestVisibleSizeIsTheLastSizeNotNegative)
{
   OldShapeDesc s;
   s.details = {{{2, 0, 0}, 64.0f}, {{2, 0, 1}, 16.5f}, {{2, 0, 2}, -1.0f}};
   ShapePtr shape = load(writeOldShape(s));
   ASSERT_TRUE(shape);
   // The last size that is not negative is 16.5 in level 1, and it is reported as the whole number
   // 16. Level 2 with -1 is passed over, yet its own size stays as stored.
   EXPECT_EQ(shape->smallestVisibleSize, 16.0f);
   EXPECT_EQ(shape->smallestVisibleDetail, 1);
   ASSERT_EQ(shape->details.size(), 3u);
   EXPECT_EQ(shape->details[2].size, -1.0f);

   // No size at or above 0: both are 0.
   s.details = {{{2, 0, 0}, -1.0f}};
   shape = load(writeOldShape(s));
   ASSERT_TRUE(shape);
   EXPECT_EQ(shape->smallestVisibleSize, 0.0f);
   EXPECT_EQ(shape->smallestVisibleDetail, 0);
}

TEST_F(OldShape, Version16KeysBecomeMemberMajor)
{
   ShapePtr shape = load(writeOldShape(twoNodeKeys()));
   ASSERT_TRUE(shape);
   // Six states are stored; the two defaults are kept apart, which leaves 2 nodes times 2
   // keyframes.
   ASSERT_EQ(shape->nodeRotations.size(), 4u);
   // Stored: n0k0, n1k0, n0k1, n1k1; read: n0k0, n0k1, n1k0, n1k1.
   const int16_t rotations[] = {10, 20, 11, 21};
   for (U32 i = 0; i < 4; i++)
   {
      EXPECT_EQ(shape->nodeRotations[i].z, rotations[i]) << i;
      EXPECT_EQ(shape->nodeTranslations[i].x, float(rotations[i])) << i;
   }
   const KQShape::Sequence& walk = shape->sequences[0];
   EXPECT_EQ(walk.keyframeCount, 2);
   // The keyframe table said state 2, and taking off the two default states gives base 0.
   EXPECT_EQ(walk.baseRotation, 0);
   EXPECT_EQ(walk.baseTranslation, 0);
   EXPECT_EQ(walk.baseObjectState, 0);
   EXPECT_STREQ(shape->getName(walk.nameIndex), "walk");
}

TEST_F(OldShape, MeshesOfEveryKind)
{
   OldShapeDesc s;
   s.objects = {{1, 3, 0, 0}};
   s.meshes = {sortedMesh(), skinMesh(), MeshDesc()};
   s.meshes[2].type = 4;
   s.details = {{{2, 0, 0}, 64.0f}, {{2, 0, 1}, 32.0f}, {{2, 0, 2}, 16.0f}};
   // These versions differ in layout: 15 writes a mesh table, 17 has none but still uses 32-bit
   // primitive ranges and indices, and 18 writes those as 16 bits.
   for (uint32_t v : {15u, 17u, 18u})
   {
      SCOPED_TRACE(v);
      s.version = v;
      s.meshTable = {0, 1, 2};
      ShapePtr shape = load(writeOldShape(s));
      ASSERT_TRUE(shape);
      ASSERT_EQ(shape->meshes.size(), 3u);
      ASSERT_NE(shape->getMesh(0), nullptr);
      EXPECT_EQ(shape->getMesh(0)->getType(), U32(KQMesh::SortedType));
      ASSERT_NE(shape->getMesh(1), nullptr);
      EXPECT_EQ(shape->getMesh(1)->getType(), U32(KQMesh::SkinType));
      // A type 4 mesh is a type word with no body. It still takes a slot, so later mesh indices do
      // not move.
      EXPECT_EQ(shape->getMesh(2), nullptr);
   }
   // Version 15: a negative table entry is a slot with nothing stored.
   s.version = 15;
   s.meshes = {MeshDesc()};
   // One stored mesh fills two slots: slot 0 has nothing, slot 1 takes stored mesh 0.
   s.meshTable = {-1, 0};
   s.objects = {{1, 2, 0, 0}};
   ShapePtr shape = load(writeOldShape(s));
   ASSERT_TRUE(shape);
   ASSERT_EQ(shape->meshes.size(), 2u);
   EXPECT_EQ(shape->getMesh(0), nullptr);
   EXPECT_NE(shape->getMesh(1), nullptr);
}

TEST_F(OldShape, MaterialsOfOldExporters)
{
   OldShapeDesc s;
   s.materials = {{"glass", 4}, {"wrapped", 7}};
   s.meshes[0].prims[0].material = 0;
   s.exporter = 115;
   ShapePtr shape = load(writeOldShape(s));
   ASSERT_TRUE(shape && shape->materialList);
   // With exporter 115, flags of 4 gain the bit 0x100 and become 0x104, while 7, which also has
   // the two lowest bits set, is kept. With exporter 116 below, the same 4 stays as it is.
   EXPECT_EQ(shape->materialList->getFlags(0), 0x104u);
   EXPECT_EQ(shape->materialList->getFlags(1), 7u);

   s.exporter = 116;
   shape = load(writeOldShape(s));
   ASSERT_TRUE(shape);
   EXPECT_EQ(shape->materialList->getFlags(0), 4u);

   // Without the flag word the shape has no material list.
   s.hasMaterials = false;
   s.meshes[0].prims[0].material = 0x10000000;
   shape = load(writeOldShape(s));
   ASSERT_TRUE(shape);
   EXPECT_EQ(shape->materialList, nullptr);
}

// ---- Old skins -------------------------------------------------------------------------------

/// Version 22 with three detail levels and the given skins and ranges.
ShapeDesc skinsInDetails(size_t skinCount, std::vector<int32_t> first, std::vector<int32_t> count)
{
   ShapeDesc s;
   s.version = 22;
   s.details = {{2, 0, 0, 0x42800000u, 0, 0, 0}, {2, 0, 1, 0x42000000u, 0, 0, 0}, {2, 0, 2, 0x41800000u, 0, 0, 0}};
   s.skins.assign(skinCount, skinMesh());
   // Level d owns skinCount[d] skins starting at first[d]. With first {0, 0, 1} and count {0, 1,
   // 0}, level 1 owns skin 0 and the other levels own none.
   s.detailFirstSkin = std::move(first);
   s.detailSkinCount = std::move(count);
   SequenceDesc idle;
   idle.name = 0;
   // Starts at object state 0, so that a test can see the base move when the conversion adds
   // states for new objects.
   idle.baseObjectState = 0;
   s.sequences = {idle};
   return s;
}

TEST_F(OldShape, SkinInTheMiddleLevelBecomesAnObject)
{
   ShapePtr shape = load(skinsInDetails(1, {0, 0, 1}, {0, 1, 0}));
   ASSERT_TRUE(shape);
   ASSERT_EQ(shape->objects.size(), 2u);
   const KQShape::Object& o = shape->objects[1];
   EXPECT_EQ(o.nameIndex, 0);
   EXPECT_EQ(o.nodeIndex, -1);
   // Null for detail 0, the skin for detail 1; the trailing null is removed.
   ASSERT_EQ(o.meshCount, 2);
   // The new object's meshes are appended behind mesh 0 of the existing object, so slot 1 is the
   // null and slot 2 the skin.
   EXPECT_EQ(o.firstMesh, 1);
   ASSERT_EQ(shape->meshes.size(), 3u);
   EXPECT_EQ(shape->getMesh(1), nullptr);
   ASSERT_NE(shape->getMesh(2), nullptr);
   EXPECT_EQ(shape->getMesh(2)->getType(), U32(KQMesh::SkinType));
   EXPECT_EQ(shape->subtreeObjectCount[0], 2);
   // The new object gets a fully visible default state of its own. Everything behind that state
   // moves by one, so the sequence's base must go from 0 to 1.
   ASSERT_EQ(shape->objectStates.size(), 2u);
   EXPECT_EQ(shape->objectStates[1].visibility, 1.0f);
   EXPECT_EQ(shape->sequences[0].baseObjectState, 1);
   EXPECT_EQ(shape->objectBufferStart.size(), 2u);
}

TEST_F(OldShape, SkinsOutsideEveryRangeAreDropped)
{
   // Skin 1 lies in no level's range: the second new object takes nothing and
   // the conversion ends.
   ShapePtr shape = load(skinsInDetails(2, {0, 0, 1}, {0, 1, 0}));
   ASSERT_TRUE(shape);
   EXPECT_EQ(shape->objects.size(), 2u);
   // Mesh 0, the null for level 0 and skin 0; nothing of skin 1 is left.
   EXPECT_EQ(shape->meshes.size(), 3u);

   // Two skins in level 0 make two objects of one mesh each.
   shape = load(skinsInDetails(2, {0, 2, 2}, {2, 0, 0}));
   ASSERT_TRUE(shape);
   ASSERT_EQ(shape->objects.size(), 3u);
   EXPECT_EQ(shape->objects[1].meshCount, 1);
   EXPECT_EQ(shape->objects[2].firstMesh, 2);
   EXPECT_EQ(shape->objectStates.size(), 3u);
}

TEST_F(OldShape, OldFileSkinsBecomeObjects)
{
   ShapePtr shape = load(writeOldShape(withOldSkin()));
   ASSERT_TRUE(shape);
   ASSERT_EQ(shape->objects.size(), 2u);
   // The file gives just the first skin of the level, so the count of 1 has to be worked out while
   // loading.
   EXPECT_EQ(shape->objects[1].meshCount, 1);
   ASSERT_NE(shape->getMesh(1), nullptr);
   EXPECT_EQ(shape->getMesh(1)->getType(), U32(KQMesh::SkinType));
}

// ---- Refusals --------------------------------------------------------------------------------

struct OldMutant
{
   const char* what;
   // Gets a fresh default desc and may change a field or replace the whole desc. Lambdas without
   // captures convert to this pointer type.
   void (*apply)(OldShapeDesc&);
};

// Each entry breaks one rule of a desc that otherwise loads. Count overrides change the written
// count but not the records behind it. The 193 nodes come with 193 states, so that the number of
// nodes is what gets refused. Keys from state 3 would need 3 + 2 * 2 = 7 states where 6 are
// stored, and a primitive of 4 indices meets a list of 3.
const OldMutant kOldMutants[] = {
   {"node count past the stream", [](OldShapeDesc& s) { s.nodeCountOverride = 100000000; }},
   {"sequence count past the stream", [](OldShapeDesc& s) { s.sequenceCountOverride = 100000000; }},
   {"193 nodes", [](OldShapeDesc& s) { s.nodes.assign(193, {0, -1}); s.nodeStates.assign(193, {Q16(), V3()}); }},
   {"normal count unlike the vertex count", [](OldShapeDesc& s) { s.normalCountOverride = 2; }},
   {"decal mesh with vertices", [](OldShapeDesc& s) { s = twoDecals(); s.meshes[1].verts = {{0, 0, 0}}; s.meshes[1].normals = {{0, 0, 1}}; }},
   {"decal mesh with texture coordinates", [](OldShapeDesc& s) { s = twoDecals(); s.meshes[2].tverts = {0, 0}; }},
   {"unknown mesh type", [](OldShapeDesc& s) { s.meshes[0].type = 7; }},
   {"mesh table naming more meshes than stored", [](OldShapeDesc& s) { s.version = 15; s.meshTable = {0, 1}; }},
   {"keyframe entry out of range", [](OldShapeDesc& s) { s = twoNodeKeys(); s.oldFirstKeyframes = {2}; }},
   {"keys past the node states", [](OldShapeDesc& s) { s = twoNodeKeys(); s.keyframeTable[1][0] = 3; }},
   {"name with a zero byte", [](OldShapeDesc& s) { s.names[1] = std::string("b\0x", 3); }},
   {"detail size not a number", [](OldShapeDesc& s) { s.details[0].second = std::nanf(""); }},
   {"node parent out of range", [](OldShapeDesc& s) { s.nodes[0][1] = 1; }},
   {"object mesh out of range", [](OldShapeDesc& s) { s.objects[0][1] = 2; }},
   {"skin weight count unlike its vertex indices", [](OldShapeDesc& s) { s = withOldSkin(); s.skins[0].weights.pop_back(); }},
   {"skin bone index out of range", [](OldShapeDesc& s) { s = withOldSkin(); s.skins[0].boneIndex[0] = 1; }},
   {"primitive past the indices", [](OldShapeDesc& s) { s.meshes[0].prims[0].count = 4; }},
   {"sequence of duration 0", [](OldShapeDesc& s) { s = twoNodeKeys(); s.sequences[0].duration = 0; }},
};

TEST_F(OldShape, EveryMutantIsRefused)
{
   for (const OldMutant& m : kOldMutants)
   {
      // Made anew for each mutant, so that no change carries over to the next one.
      OldShapeDesc s;
      m.apply(s);
      EXPECT_TRUE(refused(writeOldShape(s))) << m.what;
   }
}

// Together these files cover the layout branches of the old format: plain version 18, version 13
// with decals, version 16 with a keyframe table, version 18 with a skin, and version 15 with
// sorted, skinned and empty meshes.
std::vector<std::string> oldFixtures()
{
   OldShapeDesc kinds;
   kinds.version = 15;
   kinds.objects = {{1, 3, 0, 0}};
   kinds.meshes = {sortedMesh(), skinMesh(), MeshDesc()};
   kinds.meshes[2].type = 4;
   kinds.meshTable = {0, 1, 2};
   return {writeOldShape(OldShapeDesc()), writeOldShape(twoDecals()), writeOldShape(twoNodeKeys()),
           writeOldShape(withOldSkin()), writeOldShape(kinds)};
}

TEST_F(OldShape, EveryTruncationIsRefused)
{
   for (const std::string& bytes : oldFixtures())
   {
      // The whole file must load first; otherwise the refusals below would prove nothing about the
      // cut.
      ASSERT_TRUE(load(bytes));
      // Runs from the empty file to one missing just its last byte, so no part at the end may be
      // treated as optional.
      for (size_t n = 0; n < bytes.size(); n++)
         EXPECT_TRUE(refused(bytes.substr(0, n))) << "cut at " << n;
   }
}

TEST_F(OldShape, MutatedBytesAreLoadedOrRefusedWithTheirText)
{
   // A fixed seed gives the same sequence on each run, so a failure can be repeated.
   std::mt19937 random(105);
   int loaded = 0, refusedCount = 0;
   for (const std::string& original : oldFixtures())
      for (size_t pos = 0; pos < original.size(); pos++)
         for (uint8_t value : {uint8_t(0xFF), uint8_t(0x80), uint8_t(original[pos] ^ (1u << (random() % 8)))})
         {
            std::string bytes = original;
            bytes[pos] = char(value);
            FakeGL::Capture::lines.clear();
            ShapePtr shape = load(bytes);
            if (!shape)
            {
               refusedCount++;
               // Byte 0 belongs to the version word, and a changed version may be refused with a
               // different text. There a single message of any wording is enough.
               const bool text = FakeGL::Capture::count("Error: bad shape file.") == 1 ||
                                 (pos == 0 && FakeGL::Capture::lines.size() == 1);
               EXPECT_TRUE(text) << "byte " << pos;
               continue;
            }
            loaded++;
            // A shape that loads must also stand being used. Counting polygons and computing
            // bounds walk the mesh data, so a bad index that got past loading would be met here.
            // Empty slots are skipped.
            for (U32 i = 0; i < shape->meshes.size(); i++)
               if (KQMesh* mesh = shape->getMesh(S32(i)))
               {
                  Box3F box;
                  mesh->getNumPolys();
                  mesh->computeBounds(MatrixF(), box, 0, nullptr, nullptr);
               }
         }
   // Both outcomes must occur, or the loop above would have tested just one of its branches.
   EXPECT_GT(loaded, 0);
   EXPECT_GT(refusedCount, 0);
}

}  // namespace
