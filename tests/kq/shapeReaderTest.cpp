// Reading ".kqf" files: the minimal shape word by word, the version variants, both
// passes consuming the same data, and every malformed file refused cleanly.
#include "shapeTestSupport.h"

#include <random>

using namespace shapeTest;

namespace {

// Uses the shared console set-up unchanged; refused() from the base class counts captured error
// lines, so it depends on that capture being open.
class ShapeReader : public ShapeFixture
{
};

/// The walker accepts the file and the reader's two passes consumed what it did.
void expectAgreement(const std::string& bytes)
{
   // The walker goes through the bytes separately from the reader, so its totals give an outside
   // measure of what a load should consume. It runs first, because a file it rejects would make
   // the comparison meaningless.
   Walker walker(bytes);
   ASSERT_TRUE(walker.walk()) << walker.error;
   ShapePtr shape = load(bytes);
   ASSERT_TRUE(shape);
   // The usage figures are read from an allocator reached through a global function, so they must
   // be compared before another shape is loaded.
   const KQShapeAlloc& a = kqShapeAlloc();
   EXPECT_EQ(a.countingUsage.words, walker.words);
   EXPECT_EQ(a.countingUsage.halfs, walker.halfs);
   EXPECT_EQ(a.countingUsage.bytes, walker.bytes);
   // Equality with the walker covers only the counting pass; this line ties the filling pass to
   // it, so that both agree on words, halves and bytes.
   EXPECT_TRUE(a.countingUsage == a.fillingUsage);
}

std::string u32le(uint32_t v)
{
   std::string s;
   put32(s, v);
   return s;
}

TEST_F(ShapeReader, MinimalShapeIsLaidOutWordByWord)
{
   const std::string bytes = writeShape(ShapeDesc());
   // The size adds up as 16 header bytes, 149 * 4 = 596 buffer bytes and 9 trailing bytes, 621 in
   // all. A change to the default description or to the writer moves these numbers and the offsets
   // below.
   ASSERT_EQ(bytes.size(), 621u);
   // Header: version 24, 149 buffer words, the 16-bit area at 125, the 8-bit area at 139.
   EXPECT_EQ(bytes.substr(0, 16), u32le(24) + u32le(149) + u32le(125) + u32le(139));
   // Word 20 is the radius 1.7320508; word 75 the plain mesh type; the list ends with byte 1, count 0.
   EXPECT_EQ(bytes.substr(16 + 4 * 20, 4), u32le(0x3FDDB3D7));
   EXPECT_EQ(bytes.substr(16 + 4 * 89, 4), u32le(1));
   EXPECT_EQ(bytes.substr(bytes.size() - 9), u32le(0) + std::string(1, '\1') + u32le(0));
   expectAgreement(bytes);
}

TEST_F(ShapeReader, MinimalShapeLoads)
{
   ShapePtr shape = load(ShapeDesc());
   ASSERT_TRUE(shape);
   EXPECT_EQ(shape->readVersion, 24);
   EXPECT_EQ(shape->exporterVersion, 0);
   ASSERT_EQ(shape->nodes.size(), 1u);
   EXPECT_EQ(shape->nodes[0].firstChild, -1);
   EXPECT_EQ(shape->nodes[0].firstObject, 0);
   ASSERT_EQ(shape->details.size(), 1u);
   EXPECT_EQ(shape->details[0].polyCount, 1);
   // A lone level has no next level to fade into, which gives 0 and -1.
   EXPECT_EQ(shape->alphaIn[0], 0.0f);
   EXPECT_EQ(shape->alphaOut[0], -1.0f);
   EXPECT_EQ(shape->mergeBufferSize, 0);
   // With nothing translucent the answer is one past the subtree's last object: one object, so 1.
   EXPECT_EQ(shape->subtreeFirstTranslucentObject[0], 1);
   EXPECT_EQ(shape->flags, 0u);
   EXPECT_TRUE(shape->sequences.empty());
   EXPECT_FLOAT_EQ(shape->radius, 1.7320508f);
   EXPECT_EQ(shape->bounds.maxCorner, Point3F(1, 1, 1));
   EXPECT_STREQ(shape->getName(2), "detail0");
   // The lookup ignores case, as the name is asked for in capitals.
   EXPECT_EQ(shape->findName("BOX"), 1);
   // Rotations are stored as 16-bit integers, where 32767 stands for 1.
   EXPECT_EQ(shape->defaultRotations[0].w, 32767);
   EXPECT_TRUE(shape->atLeastVersion23);
   ASSERT_EQ(shape->objectBufferStart.size(), 1u);
   EXPECT_EQ(shape->objectBufferStart[0], -1);
   KQMesh* mesh = shape->getMesh(0);
   ASSERT_NE(mesh, nullptr);
   EXPECT_EQ(mesh->vertsPerFrame, 3);
   EXPECT_EQ(mesh->radius, 1.0f);
   EXPECT_EQ(mesh->verts[2], Point3F(0, 1, 0));
   EXPECT_EQ(mesh->tverts[2], Point2F(0.5f, 1));
   ASSERT_EQ(mesh->primitives.size(), 1u);
   EXPECT_EQ(mesh->primitives[0].count, 3);
   EXPECT_EQ(mesh->encodedNorms.size(), 0u);
   // A shape without materials still owns a list, an empty one.
   ASSERT_NE(shape->materialList, nullptr);
   EXPECT_EQ(shape->materialList->size(), 0u);
}

TEST_F(ShapeReader, VersionWord)
{
   ShapeDesc s;
   // The exporter number shares the first word with the version. Its largest positive 16-bit value
   // must come back whole while the version is still accepted as 24.
   s.exporter = 0x7FFF;
   ShapePtr shape = load(s);
   ASSERT_TRUE(shape);
   EXPECT_EQ(shape->exporterVersion, 32767);

   s.version = 25;
   EXPECT_FALSE(load(s));
   // A version that is too new gets a message of its own, and it must be printed exactly once.
   EXPECT_EQ(FakeGL::Capture::count(
                "Error: attempt to load a version 25 kqf-shape, can currently only load version 24 and before."),
             1);
}

TEST_F(ShapeReader, EveryTruncationIsRefused)
{
   // The keyed shape adds sequences and key tables, so cuts also fall inside those. Lengths run
   // from 0, an empty stream, to one byte short of the whole file; refused() asks for a null
   // result and exactly one error line each time.
   for (const std::string& bytes : {writeShape(ShapeDesc()), writeShape(withKeys(3))})
      for (size_t n = 0; n < bytes.size(); n++)
         EXPECT_TRUE(refused(bytes.substr(0, n))) << "cut at " << n;
}

TEST_F(ShapeReader, SequencesAndKeys)
{
   const std::string bytes = writeShape(withTwoSequences());
   // This is 256 bytes more than the minimal file, for two names and two sequences.
   EXPECT_EQ(bytes.size(), 877u);
   expectAgreement(bytes);
   ShapePtr shape = load(bytes);
   ASSERT_TRUE(shape);
   ASSERT_EQ(shape->sequences.size(), 2u);
   EXPECT_STREQ(shape->getName(shape->sequences[0].nameIndex), "run");
   EXPECT_TRUE(shape->sequences[0].isCyclic());
   // Empty member sets animate nothing, so no dirty flag is raised; the keyed shape below puts
   // node 0 in its rotation and translation sets and gets TransformDirty.
   EXPECT_EQ(shape->sequences[1].dirtyFlags, 0u);

   const std::string keyed = writeShape(withKeys(4));
   expectAgreement(keyed);
   shape = load(keyed);
   ASSERT_TRUE(shape);
   ASSERT_EQ(shape->nodeRotations.size(), 4u);
   // withKeys() stores the key number in z of the rotation and x of the translation, so a shifted
   // or reordered table would show here.
   EXPECT_EQ(shape->nodeRotations[3].z, 3);
   EXPECT_EQ(shape->nodeTranslations[2], Point3F(2, 0, 0));
   EXPECT_EQ(shape->sequences[0].dirtyFlags, U32(KQShape::TransformDirty));
}

TEST_F(ShapeReader, OlderVersionsRead)
{
   for (uint32_t v : {21u, 22u, 23u})
   {
      ShapeDesc s = withKeys(3);
      s.version = v;
      if (v <= 21)
      {
         // Old key indices count the node defaults first.
         s.sequences[0].baseRotation = 1;
         s.sequences[0].baseTranslation = 1;
      }
      SCOPED_TRACE(v);
      expectAgreement(writeShape(s));
      ShapePtr shape = load(s);
      ASSERT_TRUE(shape);
      EXPECT_EQ(shape->nodeRotations.size(), 3u);
      EXPECT_EQ(shape->nodeTranslations.size(), 3u);
      EXPECT_EQ(shape->sequences[0].baseRotation, 0);
      // No ground frames are asked for, so converting an old file must not move any node keys into
      // the ground tables.
      EXPECT_TRUE(shape->groundTranslations.empty());
      EXPECT_TRUE(shape->groundRotations.empty());
      EXPECT_EQ(shape->atLeastVersion23, v > 22);
   }
}

TEST_F(ShapeReader, Version21GroundFramesLeaveTheNodeKeys)
{
   ShapeDesc s = withKeys(5);
   s.version = 21;
   // Five keys are stored but the sequence animates over three, which leaves the last two for the
   // ground.
   s.sequences[0].keyframes = 3;
   s.sequences[0].baseRotation = s.sequences[0].baseTranslation = 1;
   // Keys 3 and 4 (old indices 4 and 5) are the ground frames.
   s.sequences[0].firstGround = 4;
   s.sequences[0].groundCount = 2;
   ShapePtr shape = load(s);
   ASSERT_TRUE(shape);
   ASSERT_EQ(shape->groundTranslations.size(), 2u);
   // Old index 4 less the one node default is key 3, whose x is 3; the second ground frame is key
   // 4, whose z is 4. The sequence's first ground frame then becomes 0, since it now counts within
   // the ground table.
   EXPECT_EQ(shape->groundTranslations[0], Point3F(3, 0, 0));
   EXPECT_EQ(shape->groundRotations[1].z, 4);
   EXPECT_EQ(shape->sequences[0].firstGroundFrame, 0);
   EXPECT_EQ(shape->sequences[0].baseScale, 0);
}

TEST_F(ShapeReader, NamesAreInternedWithoutCase)
{
   ShapeDesc a;
   a.names[0] = "Root";
   ShapeDesc b;
   // Both shapes stay alive until the comparison, and their entries must be equal although the
   // spelling differs in case.
   ShapePtr first = load(a);
   ShapePtr second = load(b);
   ASSERT_TRUE(first && second);
   EXPECT_EQ(first->names[0], second->names[0]);
}

TEST_F(ShapeReader, ResourceManagerLoadsKqfThroughTheConstructor)
{
   const std::string bytes = writeShape(ShapeDesc());
   ResourceInstance* instance = nullptr;
   {
      BytesStream stream(bytes);
      instance = constructKQShape(stream);
   }
   ASSERT_NE(dynamic_cast<KQShape*>(instance), nullptr);
   delete instance;
}

// ---- Refusals -------------------------------------------------------------------------------------

struct Mutant
{
   // Printed when the expectation fails, so each text should identify its entry.
   const char* what;
   // A plain function pointer, so the lambdas in the table cannot capture. Each receives a default
   // description and may alter it or replace it with one of the shapes below.
   void (*apply)(ShapeDesc&);
};

ShapeDesc sortedShape()
{
   ShapeDesc s;
   MeshDesc& m = s.meshes[0];
   m.type = 3;
   // The cluster covers primitives 0 up to but not including 1, faces along z, and has -1 for both
   // its front and back links, which ends the walk there. The one frame starts at cluster 0 and
   // uses vertices 0 to 2.
   m.clusters = {{0, 1, {0, 0, 1}, 0, -1, -1}};
   m.clusterStart = {0};
   m.frameFirstVertex = {0};
   m.frameVertexCount = {3};
   m.frameFirstTexCoord = {0};
   return s;
}

ShapeDesc skinnedShape()
{
   ShapeDesc s;
   MeshDesc& m = s.meshes[0];
   m.type = 1;
   // The copies must be taken before the clearing below, or the skin would have no source
   // vertices. A skinned mesh stores its rest pose in the initial arrays and leaves the ordinary
   // ones empty.
   m.initialVerts = m.verts;
   m.initialNorms = m.normals;
   m.verts.clear();
   m.normals.clear();
   // One identity bone, mapped to node 0, carries all three vertices with weight 1. Vertex index,
   // bone index and weight are parallel arrays and need equal lengths.
   m.transforms = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
   m.vertexIndex = {0, 1, 2};
   m.boneIndex = {0, 0, 0};
   m.weights = {1, 1, 1};
   m.nodeIndex = {0};
   return s;
}

ShapeDesc decalShape()
{
   ShapeDesc s;
   MeshDesc d;
   d.type = 2;
   d.prims = {{0, 3, 0x10000000}};
   d.startPrimitive = {0};
   // The two planes take s from x and t from y.
   d.texGenS = {1, 0, 0, 0};
   d.texGenT = {0, 1, 0, 0};
   s.meshes.push_back(d);
   // The decal uses one mesh, starting at mesh 1, and belongs to object 0. The subtree's decal
   // count in column 5 has to be raised with it.
   s.decals = {{0, 1, 1, 0, -1}};
   s.subtrees[0][5] = 1;
   return s;
}

ShapeDesc childMeshShape()
{
   ShapeDesc s;
   // The object now has two meshes and the added level asks for the second. That mesh names mesh 0
   // as its parent, an earlier index.
   s.objects[0][1] = 2;
   s.details.push_back({2, 0, 1, 0x42000000u, 0, 0, 0});
   MeshDesc child;
   child.parent = 0;
   s.meshes.push_back(child);
   return s;
}

// Each entry is meant to break one rule while the rest of the shape stays valid. Many values sit
// just past a limit: 140 against an 8-bit area at 139, or 150 against 149 buffer words. Others aim
// at arithmetic: 2^30 words are 2^32 bytes, which no longer fit in 32 bits. In the billboard
// words, 0x00800001 makes level 0 a picture of itself, and 0x7F801FFF sets 127 equator steps, 63
// polar steps and dimension 255.
const Mutant kMutants[] = {
   {"193 nodes",
    [](ShapeDesc& s) {
       // 192 is the number of members an integer set can hold. The rotations, translations and
       // subtree count grow too, so the node limit is the rule being tested.
       s.nodes.assign(193, {0, -1, -1, -1, -1});
       s.defaultRotations.assign(193, Q16());
       s.defaultTranslations.assign(193, V3());
       s.subtrees[0][3] = 193;
    }},
   {"193 objects", [](ShapeDesc& s) { s.objects.assign(193, {1, 0, 0, 0, -1, -1}); }},
   {"buffer of 2^30 words", [](ShapeDesc& s) { s.bufferSizeOverride = int64_t(1) << 30; }},
   {"16-bit area after the 8-bit area", [](ShapeDesc& s) { s.start16Override = 140; }},
   {"8-bit area past the buffer", [](ShapeDesc& s) { s.start8Override = 150; }},
   {"node count past the area", [](ShapeDesc& s) { s.nodeCountOverride = 100; }},
   {"mesh count past the area", [](ShapeDesc& s) { s.meshCountOverride = 0x40000000; }},
   {"name count past the area", [](ShapeDesc& s) { s.nameCountOverride = 1000; }},
   {"rotation key count past the area", [](ShapeDesc& s) { s.nodeRotationCountOverride = 0x10000000; }},
   {"sequence count past the stream", [](ShapeDesc& s) { s.sequenceCountOverride = 0x01000000; }},
   {"material count past the stream", [](ShapeDesc& s) { s.materialCountOverride = 5; }},
   {"node parent out of range", [](ShapeDesc& s) { s.nodes[0][1] = 1; }},
   {"node parent cycle",
    [](ShapeDesc& s) {
       // Both parents are valid indices, each node naming the other, so a range check alone would
       // let this through.
       s.nodes = {{0, 1, -1, -1, -1}, {0, 0, -1, -1, -1}};
       s.defaultRotations.assign(2, Q16());
       s.defaultTranslations.assign(2, V3());
       s.subtrees[0][3] = 2;
    }},
   {"node name out of range", [](ShapeDesc& s) { s.nodes[0][0] = 3; }},
   {"object node out of range", [](ShapeDesc& s) { s.objects[0][3] = 1; }},
   {"object meshes past the table", [](ShapeDesc& s) { s.objects[0][2] = 1; }},
   {"decal object out of range", [](ShapeDesc& s) { s.decals = {{0, 0, 0, 4, -1}}; s.subtrees[0][5] = 1; }},
   {"animated material slot out of range", [](ShapeDesc& s) { s.ifls = {{0, 0, 0, 0, 0}}; }},
   {"subtree objects past the table", [](ShapeDesc& s) { s.subtrees[0][4] = 2; }},
   {"subtree first node negative", [](ShapeDesc& s) { s.subtrees[0][0] = -1; }},
   {"detail subtree out of range", [](ShapeDesc& s) { s.details[0][1] = 1; }},
   {"smallest visible detail out of range", [](ShapeDesc& s) { s.smallestVisibleDetail = 1; }},
   {"billboard of a billboard level", [](ShapeDesc& s) { s.details[0][1] = 0xFFFFFFFFu; s.details[0][2] = 0x00800001u; }},
   {"billboard of dimension 0",
    [](ShapeDesc& s) { s.details.push_back({2, 0xFFFFFFFFu, 0x00000001u, 0x41000000u, 0, 0, 0}); }},
   {"billboard of too many pixels",
    [](ShapeDesc& s) { s.details.push_back({2, 0xFFFFFFFFu, 0x7F801FFFu, 0x41000000u, 0, 0, 0}); }},
   {"mesh type 7", [](ShapeDesc& s) { s.meshes[0].type = 7; }},
   {"primitive past the indices", [](ShapeDesc& s) { s.meshes[0].prims[0].count = 4; }},
   {"index past the frame", [](ShapeDesc& s) { s.meshes[0].indices[2] = 3; }},
   {"frames past the vertices", [](ShapeDesc& s) { s.meshes[0].frameCount = 2; }},
   {"material frames past the coordinates", [](ShapeDesc& s) { s.meshes[0].matFrameCount = 2; }},
   {"material index past the list", [](ShapeDesc& s) { s.meshes[0].prims[0].material = 0; }},
   {"merge index past the frame", [](ShapeDesc& s) { s.meshes[0].merge = {5}; }},
   {"vertex count past the area", [](ShapeDesc& s) { s.meshes[0].vertexCountOverride = 0x7FFFFFFF; }},
   {"negative index count", [](ShapeDesc& s) { s.meshes[0].indexCountOverride = 0xFFFFFFFF; }},
   {"parent mesh of itself", [](ShapeDesc& s) { s.meshes[0].parent = 0; }},
   {"child mesh larger than its parent",
    [](ShapeDesc& s) {
       s = childMeshShape();
       // The parent has 3 vertices, so a child claiming 4 would reach past the data it shares.
       s.meshes[1].vertexCountOverride = 4;
    }},
   {"sequence name out of range", [](ShapeDesc& s) { s = withTwoSequences(); s.sequences[1].name = 9; }},
   {"sequence duration 0", [](ShapeDesc& s) { s = withTwoSequences(); s.sequences[0].duration = 0; }},
   {"sequence duration NaN", [](ShapeDesc& s) { s = withTwoSequences(); s.sequences[0].duration = std::nanf(""); }},
   {"keys past the rotations", [](ShapeDesc& s) { s = withKeys(3); s.sequences[0].baseRotation = 1; }},
   {"no keyframes but animated", [](ShapeDesc& s) { s = withKeys(3); s.sequences[0].keyframes = 0; }},
   {"set member past the nodes", [](ShapeDesc& s) { s = withKeys(3); s.sequences[0].sets[0] = {2}; }},
   {"set of seven words", [](ShapeDesc& s) { s = withTwoSequences(); s.sequences[0].sets[5].assign(7, 0); }},
   {"triggers past the table", [](ShapeDesc& s) { s = withTwoSequences(); s.sequences[0].triggerCount = 1; }},
   {"ground frames past the table", [](ShapeDesc& s) { s = withTwoSequences(); s.sequences[0].groundCount = 1; }},
   {"object states past the table",
    [](ShapeDesc& s) {
       s = withTwoSequences();
       // Object 0 becomes a member of the sequence's sixth set, and two keyframes then call for
       // two states.
       s.sequences[0].sets[5] = {1};
       s.sequences[0].keyframes = 2;
    }},
   {"sorted cluster cycle",
    [](ShapeDesc& s) {
       s = sortedShape();
       // Cluster 0 leads to 1 on both sides, and the back of 1 leads to 0 again. All the links are
       // in range, so only following them reveals the loop.
       s.meshes[0].clusters = {{0, 1, {0, 0, 1}, 0, 1, 1}, {0, 0, {0, 0, 1}, 0, -1, 0}};
    }},
   {"sorted cluster links itself", [](ShapeDesc& s) { s = sortedShape(); s.meshes[0].clusters[0].back = 0; }},
   {"sorted cluster past the primitives", [](ShapeDesc& s) { s = sortedShape(); s.meshes[0].clusters[0].end = 2; }},
   {"sorted cluster start out of range", [](ShapeDesc& s) { s = sortedShape(); s.meshes[0].clusterStart = {1}; }},
   {"sorted frame past the vertices", [](ShapeDesc& s) { s = sortedShape(); s.meshes[0].frameFirstVertex = {1}; }},
   {"skin vertex index out of range", [](ShapeDesc& s) { s = skinnedShape(); s.meshes[0].vertexIndex[1] = 3; }},
   {"skin bone index out of range", [](ShapeDesc& s) { s = skinnedShape(); s.meshes[0].boneIndex[0] = 1; }},
   {"skin node index out of range", [](ShapeDesc& s) { s = skinnedShape(); s.meshes[0].nodeIndex[0] = 1; }},
   {"decal material out of range", [](ShapeDesc& s) { s = decalShape(); s.meshes[1].materialIndex = 0; }},
   {"decal start primitive out of range", [](ShapeDesc& s) { s = decalShape(); s.meshes[1].startPrimitive = {2}; }},
   {"object naming a decal mesh", [](ShapeDesc& s) { s = decalShape(); s.objects[0][2] = 1; }},
};

TEST_F(ShapeReader, ValidVariantsOfTheMutantsLoad)
{
   // The fixtures the mutants start from are themselves sound.
   for (const ShapeDesc& s : {sortedShape(), skinnedShape(), childMeshShape(), withKeys(2), decalShape()})
   {
      // Without this check a mutant could be refused for a flaw in its starting shape, and its
      // entry would prove nothing.
      expectAgreement(writeShape(s));
      EXPECT_TRUE(load(s));
   }
   ShapePtr shape = load(decalShape());
   ASSERT_TRUE(shape);
   // Decal meshes share the mesh table but are reached through their own accessor; asking for one
   // as an ordinary mesh gives null, so callers must test the result.
   EXPECT_EQ(shape->getMesh(1), nullptr);
   KQDecalMesh* decal = shape->getDecalMesh(1);
   ASSERT_NE(decal, nullptr);
   EXPECT_EQ(decal->texGenT[0].y, 1.0f);
   EXPECT_EQ(decal->primitives[0].count, 3);
   EXPECT_EQ(shape->objects[0].firstDecal, 0);
}

TEST_F(ShapeReader, EveryMutantIsRefused)
{
   for (const Mutant& m : kMutants)
   {
      // A new description for each entry keeps one mutation from leaking into the next.
      ShapeDesc s;
      m.apply(s);
      EXPECT_TRUE(refused(s)) << m.what;
   }
}

TEST_F(ShapeReader, MutatedBytesNeverCrash)
{
   std::vector<std::string> fixtures = {writeShape(ShapeDesc()), writeShape(withKeys(3)), writeShape(sortedShape()),
                                        writeShape(skinnedShape()), writeShape(childMeshShape()),
                                        writeShape(decalShape())};
   // The fixed seed makes the flipped bits the same on each run, so a failure can be repeated.
   std::mt19937 random(48);
   int loaded = 0, refusedCount = 0;
   for (const std::string& original : fixtures)
      for (size_t pos = 0; pos < original.size(); pos++)
         for (uint8_t value : {uint8_t(0xFF), uint8_t(0x80), uint8_t(original[pos] ^ (1u << (random() % 8)))})
         {
            // The change is made to a copy, so each trial differs from the original in at most one
            // byte. A byte that already holds the value stays the same, and the file then simply
            // loads.
            std::string bytes = original;
            bytes[pos] = char(value);
            ShapePtr shape = load(bytes);
            // Either outcome is acceptable for a single trial; the console message is not checked
            // here.
            if (!shape)
            {
               refusedCount++;
               continue;
            }
            loaded++;
            // What loads can be used: every mesh counts its polygons and bounds.
            for (U32 i = 0; i < shape->meshes.size(); i++)
               if (KQMesh* mesh = shape->getMesh(S32(i)))
               {
                  Box3F box;
                  mesh->getNumPolys();
                  // Bounds are taken for frame 0 with a default matrix and no optional outputs.
                  // Together with the polygon count, this makes accepted meshes use their data
                  // after loading.
                  mesh->computeBounds(MatrixF(), box, 0, nullptr, nullptr);
               }
         }
   // Both outcomes must occur; otherwise the loop would have exercised only the refusals or only
   // the meshes that load.
   EXPECT_GT(loaded, 0);
   EXPECT_GT(refusedCount, 0);
}

}  // namespace
