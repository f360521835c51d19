// Meshes: primitive repacking, polygon counts, shared vertex data, skinning, the
// sorted cluster walk, bounds, the shadow projection and rasteriser, and one mesh
// drawn into a real window and read back.
#include "shapeTestSupport.h"

#include "platform/glTestWindow.h"

using namespace shapeTest;

namespace {

class Mesh : public ShapeFixture
{
};

constexpr U32 Strip = 0x40000000u | KQPrimitive::NoMaterial;
constexpr U32 List = KQPrimitive::NoMaterial;

TEST_F(Mesh, RepackingCopiesListsByTriplesAndDropsShortStrips)
{
   const U32 materials[] = {List | 7, List, Strip, Strip, List};
   // (start, count) pairs: a list of 6, a list of 0, a strip of 2, a strip of 3, a list of 4.
   const U16 startCounts[] = {0, 6, 6, 0, 6, 2, 8, 3, 0, 4};
   const U16 in[] = {0, 1, 2, 3, 4, 5, 9, 9, 6, 7, 8};
   U32 prims = 0, count = 0;
   KQMesh::repackPrimitives(materials, startCounts, 5, in, nullptr, nullptr, &prims, &count);
   EXPECT_EQ(prims, 4u);
   EXPECT_EQ(count, 12u);
   KQPrimitive out[4];
   U16 indices[12];
   KQMesh::repackPrimitives(materials, startCounts, 5, in, out, indices, &prims, &count);
   EXPECT_EQ(out[0].count, 6);
   EXPECT_EQ(out[0].material, List | 7);
   EXPECT_EQ(out[1].start, 6);
   EXPECT_EQ(out[1].count, 0);
   EXPECT_EQ(out[2].start, 6);
   EXPECT_EQ(out[2].count, 3);
   EXPECT_EQ(out[2].material, Strip);
   // The list of 4 keeps its first whole triple.
   EXPECT_EQ(out[3].count, 3);
   const U16 expected[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 2};
   EXPECT_TRUE(std::equal(indices, indices + 12, expected));
}

TEST_F(Mesh, PolygonCounts)
{
   ShapeDesc s;
   MeshDesc& m = s.meshes[0];
   m.verts.assign(5, V3());
   m.normals.assign(5, V3{0, 0, 1});
   m.tverts.assign(10, 0);
   m.vertsPerFrame = 5;
   m.prims = {{0, 5, Strip}, {5, 9, List}};
   m.indices = {0, 1, 2, 3, 4, 0, 1, 2, 1, 2, 3, 2, 3, 4};
   ShapePtr shape = load(s);
   ASSERT_TRUE(shape);
   EXPECT_EQ(shape->getMesh(0)->getNumPolys(), 6);
   EXPECT_EQ(shape->details[0].polyCount, 6);
}

TEST_F(Mesh, ChildMeshSharesItsParentsData)
{
   ShapeDesc s;
   s.objects[0][1] = 2;
   MeshDesc child;
   child.parent = 0;
   child.prims = {{0, 3, List}};
   s.meshes.push_back(child);
   const std::string bytes = writeShape(s);
   Walker walker(bytes);
   ASSERT_TRUE(walker.walk()) << walker.error;
   ShapePtr shape = load(bytes);
   ASSERT_TRUE(shape);
   KQMesh* parent = shape->getMesh(0);
   KQMesh* mesh = shape->getMesh(1);
   ASSERT_TRUE(parent && mesh);
   EXPECT_EQ(mesh->verts.address(), parent->verts.address());
   EXPECT_EQ(mesh->norms.address(), parent->norms.address());
   EXPECT_EQ(mesh->tverts.address(), parent->tverts.address());
   EXPECT_EQ(kqShapeAlloc().countingUsage.bytes, walker.bytes);
}

TEST_F(Mesh, SkinBlendsBonesByWeight)
{
   // Vertex 0 hangs half on bone 0 (node 0 at the identity) and half on bone 1
   // (node 1 moved by 2 along x); its normal of squared length 0.005 stays as summed.
   ShapeDesc s;
   s.nodes = {{0, -1, -1, -1, -1}, {0, 0, -1, -1, -1}};
   s.defaultRotations.assign(2, Q16());
   s.defaultTranslations.assign(2, V3());
   s.subtrees[0][3] = 2;
   MeshDesc& m = s.meshes[0];
   m.type = 1;
   m.initialVerts = m.verts;
   m.initialNorms = {{0.05f, 0.05f, 0}, {0, 0, 1}, {0, 0, 1}};
   m.verts.clear();
   m.normals.clear();
   const std::vector<float> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
   m.transforms = {identity, identity};
   m.vertexIndex = {0, 0, 1, 2};
   m.boneIndex = {0, 1, 0, 0};
   m.weights = {0.5f, 0.5f, 1, 1};
   m.nodeIndex = {0, 1};
   ShapePtr shape = load(s);
   ASSERT_TRUE(shape);
   auto* skin = dynamic_cast<KQSkinMesh*>(shape->getMesh(0));
   ASSERT_NE(skin, nullptr);

   MatrixF nodes[2];
   nodes[1].setPosition(Point3F(2, 0, 0));
   KQMeshRenderState& state = KQMesh::renderState();
   state.nodeTransforms = nodes;
   state.nodeTransformCount = 2;
   skin->updateSkin();
   state.nodeTransforms = nullptr;
   state.nodeTransformCount = 0;
   EXPECT_EQ(skin->verts[0], Point3F(0, -1, 0));
   EXPECT_EQ(skin->norms[0], Point3F(0.05f, 0.05f, 0));
   EXPECT_NEAR(skin->norms[1].len(), 1.0f, 0.002f);

   Box3F box;
   Point3F center;
   F32 radius = 0;
   skin->computeBounds(MatrixF(), box, 0, &center, &radius);
   EXPECT_EQ(box.minCorner, Point3F(-1, -1, 0));
   EXPECT_EQ(box.maxCorner, Point3F(1, 1, 0));
}

TEST_F(Mesh, BoundsOfNoVerticesAreZero)
{
   KQMesh empty;
   Box3F box(1, 1, 1, 2, 2, 2);
   Point3F center(5, 5, 5);
   F32 radius = 5;
   empty.computeBounds(MatrixF(), box, -1, &center, &radius);
   EXPECT_EQ(box, Box3F());
   EXPECT_EQ(center, Point3F());
   EXPECT_EQ(radius, 0.0f);
}

// ---- The sorted walk over the recording GL ---------------------------------------------------

class SortedWalk : public ShapeFixture
{
protected:
   FakeGL::Resolver resolver;

   void SetUp() override
   {
      ShapeFixture::SetUp();
      GLLoader::unload();
      GLLoader::setResolver(&resolver);
      ASSERT_TRUE(GLLoader::load("fakegl", "fakeglu"));
      FakeGL::gRecord.calls.clear();
   }
   void TearDown() override
   {
      GLLoader::unload();
      GLLoader::setResolver(nullptr);
      ShapeFixture::TearDown();
   }
   static std::vector<std::string> draws()
   {
      std::vector<std::string> out;
      for (const std::string& call : FakeGL::gRecord.calls)
         if (call.rfind("glDrawElements", 0) == 0)
            out.push_back(call);
      return out;
   }
};

TEST_F(SortedWalk, EqualLinksAreFollowedWithoutAPlaneTest)
{
   // Clusters: 0 draws a list of 3 and links to 1 both ways; 1 draws a strip of 4.
   ShapeDesc s;
   MeshDesc& m = s.meshes[0];
   m.type = 3;
   m.verts.push_back({1, 1, 0});
   m.normals.push_back({0, 0, 1});
   m.tverts.insert(m.tverts.end(), {1, 1});
   m.vertsPerFrame = 4;
   m.prims = {{0, 3, List}, {3, 4, Strip}};
   m.indices = {0, 1, 2, 0, 1, 2, 3};
   // A plane no camera could pass: the walk only ends at 1 through the shared link.
   m.clusters = {{0, 1, {0, 0, 0}, 1e30f, 1, 1}, {1, 2, {0, 0, 0}, 1e30f, -1, -1}};
   m.clusterStart = {0};
   m.frameFirstVertex = {0};
   m.frameVertexCount = {4};
   m.frameFirstTexCoord = {0};
   ShapePtr shape = load(s);
   ASSERT_TRUE(shape);
   KQMesh* mesh = shape->getMesh(0);
   EXPECT_EQ(mesh->getNumPolys(), 3);
   mesh->render(0, 0, shape->materialList);
   const std::vector<std::string> expected = {
      "glDrawElements " + std::to_string(GL_TRIANGLES) + " 3 " + std::to_string(GL_UNSIGNED_SHORT),
      "glDrawElements " + std::to_string(GL_TRIANGLE_STRIP) + " 4 " + std::to_string(GL_UNSIGNED_SHORT)};
   EXPECT_EQ(draws(), expected);
   // An out-of-range frame draws nothing.
   FakeGL::gRecord.calls.clear();
   mesh->render(1, 0, shape->materialList);
   EXPECT_TRUE(draws().empty());
}

TEST_F(SortedWalk, AMaterialFramePastTheTexCoordsDrawsWithoutThem)
{
   ShapePtr shape = load(ShapeDesc());
   ASSERT_TRUE(shape);
   KQMesh* mesh = shape->getMesh(0);
   for (S32 matFrame : {1, 0x7fffffff})
   {
      SCOPED_TRACE(matFrame);
      FakeGL::gRecord.calls.clear();
      mesh->render(0, matFrame, shape->materialList);
      EXPECT_EQ(draws().size(), 1u);
      FakeGL::gRecord.calls.clear();
      mesh->renderDetailMap(0, matFrame, shape->materialList);
      EXPECT_TRUE(draws().empty());
   }
}

// ---- Shadows ----------------------------------------------------------------------------------------

/// The set pixels of a 64 x 64 mask, row by row, as (x, y) pairs.
std::vector<std::pair<int, int>> pixels(const std::vector<U32>& mask, int dim)
{
   std::vector<std::pair<int, int>> out;
   for (int y = 0; y < dim; y++)
      for (int x = 0; x < dim; x++)
         if (mask[size_t(y * (dim / 32) + x / 32)] >> (x & 31) & 1)
            out.emplace_back(x, y);
   return out;
}

TEST_F(Mesh, ShadowRasteriser)
{
   const int dim = 96;
   const KQShadowPoint points[] = {{0, 0}, {10, 0}, {0, 10}, {10, 10}, {30, 20}, {70, 20}, {50, 20}};
   std::vector<U32> mask(size_t(dim * dim / 32));

   // Clockwise in mask rows: filled, row y from 0 to 10 - y.
   const KQPrimitive list[] = {{0, 6, 0}};
   const U16 listIndices[] = {0, 1, 2, 0, 2, 1};
   rasterizeShadowTriangles(1, list, listIndices, points, dim, mask.data());
   std::vector<std::pair<int, int>> expected;
   for (int y = 0; y <= 10; y++)
      for (int x = 0; x <= 10 - y; x++)
         expected.emplace_back(x, y);
   EXPECT_EQ(pixels(mask, dim), expected);

   // A strip over the square fills all 11 x 11 pixels; a repeated index is skipped.
   std::fill(mask.begin(), mask.end(), 0);
   const KQPrimitive strip[] = {{0, 4, 0x40000000u}, {4, 3, 0x40000000u}};
   const U16 stripIndices[] = {0, 1, 2, 3, 4, 4, 5};
   rasterizeShadowStrips(2, strip, stripIndices, points, dim, mask.data());
   EXPECT_EQ(pixels(mask, dim).size(), 121u);

   // Three points on one row: one span from 30 to 70 across three words.
   std::fill(mask.begin(), mask.end(), 0);
   const KQPrimitive flat[] = {{0, 3, 0}};
   const U16 flatIndices[] = {4, 5, 6};
   rasterizeShadowTriangles(1, flat, flatIndices, points, dim, mask.data());
   const U32* row = mask.data() + 20 * 3;
   EXPECT_EQ(row[0], 0xC0000000u);
   EXPECT_EQ(row[1], 0xFFFFFFFFu);
   EXPECT_EQ(row[2], 0x7Fu);

   // A list triangle with a repeated point fills one pixel per row along its edge.
   std::fill(mask.begin(), mask.end(), 0);
   const KQShadowPoint edge[] = {{0, 0}, {10, 5}};
   const U16 edgeIndices[] = {0, 0, 1};
   rasterizeShadowTriangles(1, flat, edgeIndices, edge, dim, mask.data());
   const std::vector<std::pair<int, int>> line = {{0, 0}, {2, 1}, {4, 2}, {6, 3}, {8, 4}, {10, 5}};
   EXPECT_EQ(pixels(mask, dim), line);
}

TEST_F(Mesh, ShadowProjectsXAndZIntoTheMask)
{
   // The triangle (0,0,0) (10,0,0) (0,0,10) in x and z, pushed 2 up in z.
   ShapeDesc s;
   MeshDesc& m = s.meshes[0];
   m.verts = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}};
   m.indices = {0, 1, 2};
   ShapePtr shape = load(s);
   ASSERT_TRUE(shape);
   std::vector<U32> mask(32 * 32 / 32);
   MatrixF transform;
   transform.setPosition(Point3F(0, 0, 2));
   shape->getMesh(0)->renderShadow(0, transform, 32, mask.data(), shape->materialList);
   const auto set = pixels(mask, 32);
   ASSERT_FALSE(set.empty());
   EXPECT_EQ(set.front(), std::make_pair(0, 2));
   EXPECT_EQ(set.back(), std::make_pair(0, 12));
   // A frame past the mesh, or a mask that is not whole words, leaves the mask alone.
   std::fill(mask.begin(), mask.end(), 0);
   shape->getMesh(0)->renderShadow(1, transform, 32, mask.data(), shape->materialList);
   shape->getMesh(0)->renderShadow(0, transform, 20, mask.data(), shape->materialList);
   EXPECT_TRUE(pixels(mask, 32).empty());
}

// ---- Drawing into a real window ---------------------------------------------------------------------

class MeshPixels : public ShapeFixture
{
protected:
   GLTestWindow window;
   void SetUp() override
   {
      ShapeFixture::SetUp();
      const std::string error = window.open("kq", 64, 64);
      if (!error.empty())
         GTEST_SKIP() << error;
      GLLoader::detectExtensions();
   }
   void TearDown() override
   {
      window.close();
      ShapeFixture::TearDown();
   }
};

TEST_F(MeshPixels, MinimalShapeDrawsItsTriangle)
{
   EXPECT_FALSE(gGLCaps.vertexBuffer);
   ShapePtr shape = load(ShapeDesc());
   ASSERT_TRUE(shape);
   glViewport(0, 0, 64, 64);
   glClearColor(0, 0, 0, 1);
   glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
   glDisable(GL_DEPTH_TEST);
   glDisable(GL_LIGHTING);
   glMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   glOrtho(-1, 1, -1, 1, -1, 1);
   glMatrixMode(GL_MODELVIEW);
   glLoadIdentity();
   // The mesh winds counter-clockwise seen from +z; clockwise is the front face.
   glScalef(1, -1, 1);
   KQMesh::beginRender();
   shape->getMesh(0)->render(0, 0, shape->materialList);
   KQMesh::endRender();

   U8 inside[4], corner[4];
   window.pixel(32, 40, inside);
   window.pixel(2, 62, corner);
   EXPECT_EQ(inside[0], 255);
   EXPECT_EQ(inside[1], 255);
   EXPECT_EQ(inside[2], 255);
   EXPECT_EQ(corner[0], 0);
   EXPECT_EQ(corner[1], 0);
}

}  // namespace
