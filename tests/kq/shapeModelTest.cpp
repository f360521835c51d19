// The shape data model: links, scale kind, fades, polygon counts, translucency,
// integer sets, keyframe lookup and animated-material frames.
#include "shapeTestSupport.h"

using namespace shapeTest;

namespace {

// The inherited set-up starts the console and captures its lines before each test; the empty
// subclass gives these tests a suite name of their own.
class ShapeModel : public ShapeFixture
{
};

/// A shape of `count` nodes with the given parents, one subtree over all of them.
ShapeDesc withNodes(std::vector<int32_t> parents)
{
   // The default description already holds a node, so the list is emptied first. The default
   // rotations, the default translations and the subtree's node count (column 3) are then sized to
   // match, one per node.
   ShapeDesc s;
   s.nodes.clear();
   for (int32_t p : parents)
      s.nodes.push_back({0, p, -1, -1, -1});
   s.defaultRotations.assign(parents.size(), Q16());
   s.defaultTranslations.assign(parents.size(), V3());
   s.subtrees[0][3] = int32_t(parents.size());
   return s;
}

// The rows carry -1 for child, sibling and object links, so the links checked here are worked out
// during loading. Parents {-1, 2, 0, 2} make node 2 the child of 0, and nodes 1 and 3 the children
// of 2.
TEST_F(ShapeModel, ChildrenJoinTheirParentInIndexOrder)
{
   // Node 1's parent (2) comes after it; node 3 joins the same parent later.
   ShapePtr shape = load(withNodes({-1, 2, 0, 2}));
   ASSERT_TRUE(shape);
   EXPECT_EQ(shape->nodes[0].firstChild, 2);
   EXPECT_EQ(shape->nodes[2].firstChild, 1);
   EXPECT_EQ(shape->nodes[1].nextSibling, 3);
   EXPECT_EQ(shape->nodes[3].nextSibling, -1);
   EXPECT_EQ(shape->nodes[0].firstObject, 0);
}

TEST_F(ShapeModel, ScaleKindIsTheLargestOfTheSequences)
{
   ShapePtr shape = load(ShapeDesc());
   ASSERT_TRUE(shape);
   EXPECT_EQ(shape->flags & KQShape::AnyScale, 0u);

   ShapeDesc s = withTwoSequences();
   // The two kinds sit on different sequences, and the result must be the aligned bit alone, not
   // both bits joined.
   s.sequences[0].flags |= KQShape::AlignedScale;
   s.sequences[1].flags |= KQShape::UniformScale;
   shape = load(s);
   ASSERT_TRUE(shape);
   EXPECT_EQ(shape->flags & KQShape::AnyScale, U32(KQShape::AlignedScale));
}

TEST_F(ShapeModel, FadesPerDetail)
{
   // Mesh level, mesh level, billboard level, then a level that is never drawn.
   ShapeDesc s;
   // The sizes are the floats 64, 32, 8 and -1; a subtree of 0xFFFFFFFF marks the billboard level.
   // Only level 1, which hands over to the billboard, gets real fade values. The billboard, as the
   // last drawn level, gets the same 0 and -1 as a shape with a single level.
   s.details = {{2, 0, 0, 0x42800000u, 0, 0, 0},
                {2, 0, 0, 0x42000000u, 0, 0, 0},
                {2, 0xFFFFFFFFu, 0x04000008u, 0x41000000u, 0, 0, 0},
                {2, 0, 0, 0xBF800000u, 0, 0, 0}};
   ShapePtr shape = load(s);
   ASSERT_TRUE(shape);
   const float in[] = {-1, 0.15f, 0, 0};
   const float out[] = {-1, 0.1f, -1, 0};
   for (U32 i = 0; i < 4; i++)
   {
      EXPECT_FLOAT_EQ(shape->alphaIn[i], in[i]) << i;
      EXPECT_FLOAT_EQ(shape->alphaOut[i], out[i]) << i;
   }
}

TEST_F(ShapeModel, PolygonCountsSkipMissingMeshes)
{
   // The second level asks for object detail 1 of an object with a single mesh.
   ShapeDesc s;
   s.details.push_back({2, 0, 1, 0x42000000u, 0, 0, 0});
   ShapePtr shape = load(s);
   ASSERT_TRUE(shape);
   EXPECT_EQ(shape->details[0].polyCount, 1);
   EXPECT_EQ(shape->details[1].polyCount, 0);
}

TEST_F(ShapeModel, EverySubtreeFindsItsFirstTranslucentObject)
{
   // Two subtrees of two objects each; objects 1 and 3 use the translucent material 1.
   ShapeDesc s = withNodes({-1, -1});
   // Column 3 is the node, so objects 0 and 1 hang on node 0, and 2 and 3 on node 1. Each subtree
   // row starts with its first node and first object and then gives its counts.
   s.objects = {{1, 1, 0, 0, -1, -1}, {1, 1, 1, 0, -1, -1}, {1, 1, 2, 1, -1, -1}, {1, 1, 3, 1, -1, -1}};
   s.subtrees = {{0, 0, 0, 1, 2, 0}, {1, 2, 0, 1, 2, 0}};
   s.objectStates.assign(4, {0x3F800000u, 0, 0});
   s.materials = {{"opaque", 3}, {"glass", 3 | 4}};
   s.meshes.assign(4, MeshDesc());
   for (int i : {0, 2})
      s.meshes[size_t(i)].prims[0].material = 0;
   for (int i : {1, 3})
      s.meshes[size_t(i)].prims[0].material = 1;
   ShapePtr shape = load(s);
   ASSERT_TRUE(shape);
   EXPECT_EQ(shape->subtreeFirstTranslucentObject[0], 1);
   // The index counts over the whole shape, not from the subtree's start, so the second answer is
   // 3 and not 1.
   EXPECT_EQ(shape->subtreeFirstTranslucentObject[1], 3);
   EXPECT_TRUE(shape->flags & KQShape::HasTranslucency);
   // Object 1 links after object 0 on node 0.
   EXPECT_EQ(shape->objects[0].nextSibling, 1);
   EXPECT_EQ(shape->nodes[1].firstObject, 2);
}

TEST_F(ShapeModel, IntegerSet)
{
   KQIntegerSet set;
   // An empty set answers 192, one past the largest member; next() ends on the same value, so
   // loops can stop there.
   EXPECT_EQ(set.start(), 192);
   set.set(5);
   set.set(37);
   set.set(191);
   EXPECT_EQ(set.start(), 5);
   S32 i = 5;
   set.next(i);
   EXPECT_EQ(i, 37);
   set.next(i);
   EXPECT_EQ(i, 191);
   set.next(i);
   EXPECT_EQ(i, 192);
   EXPECT_EQ(set.count(), 3u);
   EXPECT_FALSE(set.test(192));
   // Out-of-range members are ignored, so the count stays at 3.
   set.set(192);
   EXPECT_EQ(set.count(), 3u);

   std::string words;
   put32(words, 0);
   put32(words, 6);
   // Bit 31 of word 5 is member 5 * 32 + 31 = 191. Were the earlier member 5 still present,
   // start() would return it, so reading must replace the old contents.
   for (int w = 0; w < 6; w++)
      put32(words, w == 5 ? 0x80000000u : 0);
   BytesStream six(words);
   ASSERT_TRUE(set.read(six));
   EXPECT_EQ(set.start(), 191);

   std::string seven;
   put32(seven, 0);
   put32(seven, 7);
   // All 28 bytes of the seven words are supplied, so the refusal comes from the count and not
   // from a short read.
   BytesStream tooMany(seven + std::string(28, '\0'));
   EXPECT_FALSE(set.read(tooMany));
}

TEST_F(ShapeModel, KeyframeLookup)
{
   ShapePtr shape = load(ShapeDesc());
   ASSERT_TRUE(shape);
   KQShape::Sequence seq{};
   struct Case
   {
      S32 k;
      bool cyclic;
      F32 position;
      S32 first, second;
      F32 fraction;
   } cases[] = {
      {5, false, 1.0f, 4, 4, 0.0f},  {4, true, 0.9f, 3, 0, 0.6f},  {4, false, 0.5f, 1, 2, 0.5f},
      {1, false, 0.5f, 0, 0, 0.0f},  {1, true, 0.5f, 0, 0, 0.5f},  {0, false, 0.5f, 0, 0, 0.0f},
      {2, false, 0.25f, 0, 1, 0.25f},
   };
   for (const Case& c : cases)
   {
      // A cyclic sequence spreads its position over k intervals and wraps: 0.9 * 4 = 3.6 lies
      // between keys 3 and 0. Otherwise there are k - 1 intervals: 0.5 * 3 = 1.5 lies between keys
      // 1 and 2.
      seq.keyframeCount = c.k;
      seq.flags = c.cyclic ? U32(KQShape::Cyclic) : 0u;
      // These starting values are not valid answers, so an output left unwritten shows up.
      S32 first = -9, second = -9;
      F32 fraction = -1;
      shape->getKeyframe(seq, c.position, &first, &second, &fraction);
      EXPECT_EQ(first, c.first) << c.k << " " << c.position;
      EXPECT_EQ(second, c.second) << c.k << " " << c.position;
      EXPECT_NEAR(fraction, c.fraction, 1e-5f) << c.k << " " << c.position;
   }
}

TEST_F(ShapeModel, AnimatedMaterialWithoutFramesShowsFrameZero)
{
   ShapePtr shape = load(ShapeDesc());
   ASSERT_TRUE(shape);
   KQShape::IflMaterial ifl = {0, 0, 0, 0, 0};
   EXPECT_EQ(shape->getIflFrame(ifl, 5.0f), 0);
   // Off times are running totals, and the last one is the length of the cycle: time 0.25 wraps to
   // 0.05, which is frame 0 again.
   shape->iflFrameOffTimes.push_back(0.1f);
   shape->iflFrameOffTimes.push_back(0.2f);
   ifl.frameCount = 2;
   EXPECT_EQ(shape->getIflFrame(ifl, 0.05f), 0);
   EXPECT_EQ(shape->getIflFrame(ifl, 0.15f), 1);
   EXPECT_EQ(shape->getIflFrame(ifl, 0.25f), 0);
}

}  // namespace
