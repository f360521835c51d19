// Shape instances: set-up (objects, decals, pose, detail maps, collision names),
// detail and fade settings, the cross-fade between levels, the choice of texture
// passes and combining snapshot pixels.
#include "shapeTestSupport.h"

#include "kq/kqLastDetail.h"
#include "kq/kqRenderState.h"
#include "kq/kqShapeInstance.h"

#include <cmath>

using namespace shapeTest;

namespace {

// Loads shapes built from small descriptions, sets KQShapeInstance objects on them and checks
// state, choices and pixels. Construction is judged from the instance's public arrays. Level and
// fade choices go through RecordingInstance, whose renderDetail notes its arguments in place of
// drawing, so render can be followed call by call. Snapshot combining and the choice of detail
// method are static functions fed with plain numbers. The pixel tests at the end draw into a
// window and read colours back. Setting up an instance can also change the shape it shares, as the
// decal case shows.
constexpr U32 NoMat = KQPrimitive::NoMaterial;

/// Records the levels drawn and the fade alpha each one is drawn at.
class RecordingInstance : public KQShapeInstance
{
public:
   using KQShapeInstance::KQShapeInstance;

   // The expected lists in the tests leave bin out, so its default 3 is the value they demand
   // while a level is drawn.
   struct Draw
   {
      S32 level;
      F32 intra;
      F32 alpha;
      /// The GL metrics category while drawing.
      S32 bin = 3;
   };
   std::vector<Draw> draws;

   void renderDetail(S32 level, F32 intra, const Point3F*) override
   {
      // With fadeAlphaOn clear the stored fadeAlpha has no say and the level counts as opaque,
      // hence 1.
      draws.push_back({level, intra, fadeAlphaOn ? fadeAlpha : 1.0f, gGLCaps.metricsBin});
   }
};

class ShapeInstance : public ShapeFilesFixture
{
};

TEST_F(ShapeInstance, SetUpBindsObjectsAndComposesTheRestPose)
{
   // Node 1 hangs below node 0; node 0 is moved by (1, 0, 0), node 1 by (0, 2, 0) and
   // turned a quarter about z, so that node 1 ends at (1, 2, 0).
   ShapeDesc s;
   s.nodes = {{0, -1, -1, -1, -1}, {0, 0, -1, -1, -1}};
   // 23170 / 32767 is about 0.7071, the sine and cosine of 45 degrees. A quaternion holds half the
   // angle, which makes this 90 degrees about z.
   s.defaultRotations = {Q16(), Q16{0, 0, 23170, 23170}};
   s.defaultTranslations = {V3{1, 0, 0}, V3{0, 2, 0}};
   s.subtrees[0][3] = 2;
   // One mesh, starting at mesh 0, on node 1. Object detail 1 therefore has no mesh and getMesh(1)
   // gives null.
   s.objects = {{1, 1, 0, 1, -1, -1}};
   s.objectStates = {{floatBits(0.5f), 0, 0}};
   ResourceHandle handle = loadShape(s);
   ASSERT_TRUE(handle);
   KQShapeInstance instance(handle);
   ASSERT_NE(instance.shape, nullptr);
   EXPECT_EQ(instance.currentDetail, 0);
   EXPECT_EQ(instance.intraDetail, 1.0f);
   EXPECT_FALSE(instance.fadeAlphaOn);
   EXPECT_TRUE(instance.allowDetailSecondPass);
   EXPECT_EQ(instance.materialList, instance.shape->materialList);
   EXPECT_FALSE(instance.ownsMaterialList);
   EXPECT_TRUE(instance.threads.empty());

   ASSERT_EQ(instance.meshObjects.size(), 1u);
   const KQShapeInstance::MeshObjectInstance& object = instance.meshObjects[0];
   EXPECT_EQ(object.nodeIndex, 1);
   EXPECT_EQ(object.getMesh(0), instance.shape->getMesh(0));
   EXPECT_EQ(object.getMesh(1), nullptr);
   EXPECT_FLOAT_EQ(object.visibility, 0.5f);

   ASSERT_EQ(instance.nodeTransforms.size(), 2u);
   // Parent position plus own offset: (1, 0, 0) + (0, 2, 0). Node 0 is not turned, so the offset
   // is added as it stands.
   const Point3F p = instance.nodeTransforms[1].getPosition();
   EXPECT_NEAR(p.x, 1.0f, 1e-5f);
   EXPECT_NEAR(p.y, 2.0f, 1e-5f);
   const Point3F x = instance.nodeTransforms[1].getColumn(0);
   EXPECT_NEAR(std::fabs(x.y), 1.0f, 1e-4f);
   ASSERT_EQ(instance.dirtyFlags.size(), 1u);
   // The constructor has already composed the pose, so nothing is left to update.
   EXPECT_EQ(instance.dirtyFlags[0], 0u);
   // A shape without billboard levels still gets one (null) entry per level.
   EXPECT_EQ(instance.shape->billboardDetails.size(), 1u);
   EXPECT_EQ(instance.shape->billboardDetails[0], nullptr);
}

TEST_F(ShapeInstance, DecalMeshesWithoutATargetMeshLoseTheirEntry)
{
   ShapeDesc s;
   MeshDesc decal;
   decal.type = 2;
   decal.prims = {{0, 3, NoMat}};
   decal.indices = {0, 1, 2};
   decal.startPrimitive = {0};
   decal.texGenS = {1, 0, 0, 0};
   decal.texGenT = {0, 1, 0, 0};
   s.meshes.push_back(decal);
   s.meshes.push_back(decal);
   s.names.push_back("decal");
   // Two decal meshes on object 0, which has a mesh at object detail 0 only.
   s.decals = {{3, 2, 1, 0, -1}};
   s.subtrees[0][5] = 1;
   s.decalStates = {5};
   ResourceHandle handle = loadShape(s);
   ASSERT_TRUE(handle);
   KQShape* shape = static_cast<KQShape*>(handle.getInstance());
   ASSERT_NE(shape->getDecalMesh(2), nullptr);
   KQShapeInstance instance(handle);
   ASSERT_EQ(instance.decalObjects.size(), 1u);
   const KQShapeInstance::DecalObjectInstance& d = instance.decalObjects[0];
   EXPECT_EQ(d.target, &instance.meshObjects[0]);
   EXPECT_EQ(d.nodeIndex, 0);
   EXPECT_EQ(d.frame, 5);
   ASSERT_NE(shape->getDecalMesh(1), nullptr);
   EXPECT_EQ(shape->getDecalMesh(1)->targetMesh, shape->getMesh(0));
   // The first decal mesh pairs with the object's mesh at detail 0. The second would need one at
   // detail 1, which the object lacks, so setting up the instance cleared the entry in the shape
   // itself. Other instances of that shape see it gone as well.
   EXPECT_EQ(shape->meshes[2], nullptr);
   EXPECT_EQ(shape->getDecalMesh(2), nullptr);
}

TEST_F(ShapeInstance, DetailAndFadeSettings)
{
   ResourceHandle handle = loadShape(ShapeDesc());
   KQShapeInstance instance(handle);
   instance.setCurrentDetail(2, 1.7f);
   // The level is stored as given, although this shape has a single one; the fraction alone is
   // brought into 0..1.
   EXPECT_EQ(instance.currentDetail, 2);
   EXPECT_EQ(instance.intraDetail, 1.0f);
   instance.setCurrentDetail(2, -0.3f);
   EXPECT_EQ(instance.intraDetail, 0.0f);
   instance.setCurrentDetail(1, 0.25f);
   EXPECT_EQ(instance.intraDetail, 0.25f);

   // 0.99 is the limit: from there up the instance counts as opaque, below it fading is on with
   // the exact value kept.
   instance.setFadeAlpha(0.99f);
   EXPECT_FALSE(instance.fadeAlphaOn);
   instance.setFadeAlpha(0.989f);
   EXPECT_TRUE(instance.fadeAlphaOn);
   EXPECT_EQ(instance.fadeAlpha, 0.989f);
}

TEST_F(ShapeInstance, CrossFadeBetweenALevelAndTheNextOne)
{
   // Level 0 is followed by a billboard level: fade-in 0.15, fade-out 0.1.
   ResourceHandle handle = loadShape(withBillboard(ShapeDesc(), billboardWord(1, 0, 0, 0, 8, false)));
   ASSERT_TRUE(handle);
   RecordingInstance instance(handle);
   // The expected alphas below are worked out from 0.15 and 0.1, so both are pinned first.
   ASSERT_FLOAT_EQ(instance.shape->alphaIn[0], 0.15f);
   ASSERT_FLOAT_EQ(instance.shape->alphaOut[0], 0.1f);

   struct Case
   {
      F32 alpha, intra;
      std::vector<RecordingInstance::Draw> draws;
   };
   // Draws are listed in order, the next level before this one. At intra 0.05 this level shows at
   // 0.05 / 0.1 = 0.5 and the next one fully. At 0.2 this one is full and the next is at (0.25 -
   // 0.2) / 0.15, about 0.33. At 0.3, above 0.15 + 0.1 = 0.25, the next level is not drawn.
   const Case cases[] = {
      // Above fade-in + fade-out: one level only.
      {1.0f, 0.3f, {{0, 0.3f, 1.0f}}},
      // At 0 the next level shows at the instance's alpha, this one at 0.
      {1.0f, 0.0f, {{1, 0.0f, 1.0f}, {0, 0.0f, 0.0f}}},
      {0.5f, 0.0f, {{1, 0.0f, 0.5f}, {0, 0.0f, 0.0f}}},
      // At fade-out both show at the instance's alpha.
      {0.5f, 0.1f, {{1, 0.0f, 0.5f}, {0, 0.1f, 0.5f}}},
      // Between fade-out and fade-in + fade-out the next level fades out.
      {1.0f, 0.2f, {{1, 0.0f, (0.25f - 0.2f) / 0.15f}, {0, 0.2f, 1.0f}}},
      {1.0f, 0.05f, {{1, 0.0f, 1.0f}, {0, 0.05f, 0.5f}}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "alpha " << c.alpha << " intra " << c.intra);
      instance.draws.clear();
      instance.setFadeAlpha(c.alpha);
      instance.setCurrentDetail(0, c.intra);
      instance.render();
      ASSERT_EQ(instance.draws.size(), c.draws.size());
      for (size_t i = 0; i < c.draws.size(); i++)
      {
         EXPECT_EQ(instance.draws[i].level, c.draws[i].level);
         EXPECT_FLOAT_EQ(instance.draws[i].intra, c.draws[i].intra);
         EXPECT_NEAR(instance.draws[i].alpha, c.draws[i].alpha, 1e-5f);
         EXPECT_EQ(instance.draws[i].bin, c.draws[i].bin);
      }
      // The instance's own alpha is back afterwards.
      EXPECT_EQ(instance.fadeAlpha, c.alpha);
      EXPECT_EQ(gGLCaps.metricsBin, 0);
   }

   // The last level draws alone; level -1 draws nothing.
   instance.draws.clear();
   instance.setFadeAlpha(1.0f);
   instance.setCurrentDetail(1, 0.0f);
   instance.render();
   ASSERT_EQ(instance.draws.size(), 1u);
   EXPECT_EQ(instance.draws[0].level, 1);
   instance.draws.clear();
   instance.setCurrentDetail(-1, 0.0f);
   instance.render();
   EXPECT_TRUE(instance.draws.empty());
}

TEST_F(ShapeInstance, NextLevelOfSizeZeroIsNoCrossFadePartner)
{
   ResourceHandle handle = loadShape(withBillboard(ShapeDesc(), billboardWord(1, 0, 0, 0, 8, false), 0.0f));
   ASSERT_TRUE(handle);
   RecordingInstance instance(handle);
   // Half of the 0.1 fade-out, so this level draws at 0.5 by itself: it still fades, but no other
   // level is drawn with it.
   instance.setCurrentDetail(0, 0.05f);
   instance.render();
   ASSERT_EQ(instance.draws.size(), 1u);
   EXPECT_EQ(instance.draws[0].level, 0);
   EXPECT_NEAR(instance.draws[0].alpha, 0.5f, 1e-6f);
}

TEST_F(ShapeInstance, FadeOutOfZeroDrawsAtTheSavedAlpha)
{
   // A level of negative size has fade-in and fade-out 0.
   ShapeDesc s;
   s.details[0][3] = floatBits(-1.0f);
   ResourceHandle handle = loadShape(s);
   RecordingInstance instance(handle);
   instance.setFadeAlpha(0.5f);
   // With a fade-out of 0, dividing intra by it would be 0 / 0, so the alpha must come from the
   // instance unscaled.
   instance.setCurrentDetail(0, 0.0f);
   instance.render();
   ASSERT_EQ(instance.draws.size(), 1u);
   EXPECT_EQ(instance.draws[0].alpha, 0.5f);
}

TEST_F(ShapeInstance, DetailMethodChoice)
{
   struct Case
   {
      bool multi, combine;
      S32 units;
      bool candidate;
      F32 fade;
      bool secondPass;
      S32 method;
   };
   // Without a candidate the answer is 4 even with the other flags set. Two units at full fade
   // give 5; at fade 0.5 the same two give 7, and three at 0.9 give 6. Method 7 goes with an
   // allowed second pass: the last two rows differ in secondPass alone and go from 7 to 4.
   const Case cases[] = {
      {true, true, 4, false, 1.0f, true, 4},   {false, true, 4, true, 1.0f, true, 7},
      {true, false, 4, true, 1.0f, false, 4},  {true, true, 2, true, 1.0f, true, 5},
      {true, true, 1, true, 1.0f, true, 7},    {true, true, 3, true, 0.9f, true, 6},
      {true, true, 2, true, 0.5f, true, 7},    {true, true, 4, true, 0.95f, true, 7},
      {true, true, 4, true, 0.95f, false, 4},
   };
   for (const Case& c : cases)
      EXPECT_EQ(KQShapeInstance::chooseDetailMethod(c.multi, c.combine, c.units, c.candidate, c.fade, c.secondPass),
                c.method)
         << c.multi << c.combine << " units " << c.units << " fade " << c.fade;
}

TEST_F(ShapeInstance, DetailMapLevelAndTexturePasses)
{
   // Without detail textures: -1, and always method 4.
   {
      ResourceHandle handle = loadShape(ShapeDesc());
      KQShapeInstance instance(handle);
      EXPECT_EQ(instance.maxDetailMapLevel, -1);
      instance.setupTexturePasses(0, 0.2f);
      EXPECT_EQ(KQRenderState::get().detailMethod, 4);
      EXPECT_EQ(KQRenderState::get().reflectionMethod, 0);
      EXPECT_EQ(KQRenderState::get().fogMethod, 8);
   }
   // Material 0 has material 1 as detail map; level 1 draws it, level 0 does not.
   ShapeDesc s;
   s.materials = {{"base"}, {"grain"}};
   s.materials[0].detail = 1;
   s.objects[0][1] = 2;
   MeshDesc textured;
   textured.prims = {{0, 3, 0}};
   s.meshes.push_back(textured);
   s.names.push_back("detail1");
   // Name 3, subtree 0, object detail 1 and size 8: this level draws mesh 1, whose primitive uses
   // material 0 and so its detail map.
   s.details.push_back({3, 0, 1, floatBits(8.0f), 0xBF800000u, 0xBF800000u, 0});
   ResourceHandle handle = loadShape(s, "shapes/grain.kqf");
   ASSERT_TRUE(handle);
   KQShapeInstance instance(handle);
   EXPECT_EQ(instance.maxDetailMapLevel, 1);
   EXPECT_TRUE(instance.shape->getMesh(1)->getFlags() & KQMesh::HasDetailTexture);
   EXPECT_FALSE(instance.shape->getMesh(0)->getFlags() & KQMesh::HasDetailTexture);
   // The detail texture fades over the lower half of the last detailed level.
   instance.setupTexturePasses(1, 0.2f);
   EXPECT_NEAR(KQRenderState::get().detailFade, 0.4f, 1e-6f);
   instance.setupTexturePasses(0, 0.2f);
   // Level 0 comes before the last detailed level, so the same fraction does not weaken its detail
   // texture.
   EXPECT_EQ(KQRenderState::get().detailFade, 1.0f);
}

TEST_F(ShapeInstance, CollisionLevelNamesAreChecked)
{
   ShapeDesc s;
   s.names = {"root", "colBox", "LOSColumn", "LOSgrid", "detail0", "Collision-3"};
   s.objects = {{1, 1, 0, 0, -1, -1}, {2, 1, 1, 0, -1, -1}, {3, 1, 2, 0, -1, -1}};
   s.objectStates.assign(3, {0x3F800000u, 0, 0});
   s.meshes.assign(3, MeshDesc());
   s.subtrees[0][4] = 3;
   s.details = {{4, 0, 0, floatBits(64.0f), 0xBF800000u, 0xBF800000u, 0},
                {5, 0, 0, floatBits(-1.0f), 0xBF800000u, 0xBF800000u, 0}};
   ResourceHandle handle = loadShape(s, "shapes/box.kqf");
   ASSERT_TRUE(handle);
   // Lines from loading are dropped, so the counts cover the constructor alone.
   FakeGL::Capture::lines.clear();
   KQShapeInstance instance(handle);
   // "LOSgrid" starts with LOS but not with LOSCol. The level reported is 1, the one of size -1.
   EXPECT_EQ(FakeGL::Capture::count("shapes.kqf - Collision mesh names should start with Col or LOSCol, "
                                    "encountered 'LOSgrid' in detail level 1"),
             1);
   // Lower case "col" passes, so the prefix is matched without regard to case.
   EXPECT_EQ(FakeGL::Capture::count("colBox"), 0);
}

TEST_F(ShapeInstance, OwnMaterialListIsACopyDeletedWithTheInstance)
{
   ShapeDesc s;
   s.materials = {{"skin"}};
   ResourceHandle handle = loadShape(s);
   KQShapeInstance instance(handle);
   KQMaterialList* shared = instance.materialList;
   instance.makeOwnMaterialList();
   EXPECT_TRUE(instance.ownsMaterialList);
   ASSERT_NE(instance.materialList, shared);
   EXPECT_STREQ(instance.materialList->getMaterialName(0), "skin");
   KQMaterialList* own = instance.materialList;
   // A second call keeps the existing copy; making another would lose the first.
   instance.makeOwnMaterialList();
   EXPECT_EQ(instance.materialList, own);
   // Attaching the shape's list again deletes the copy (ASan checks it is freed once).
   instance.attachMaterialList(shared);
   EXPECT_FALSE(instance.ownsMaterialList);
   EXPECT_EQ(instance.materialList, shared);
}

TEST_F(ShapeInstance, InstanceKeepsItsShapeLocked)
{
   ResourceHandle handle = loadShape(ShapeDesc());
   ResourceObject* entry = handle.getObject();
   auto* instance = new KQShapeInstance(handle);
   // Gives up the test's own lock; from here the instance alone keeps the shape from being purged.
   handle.unlock();
   ResourceManager->purge();
   EXPECT_NE(entry->mInstance, nullptr);
   delete instance;
   ResourceManager->purge();
   EXPECT_EQ(entry->mInstance, nullptr);
}

// ---- Snapshot pixels -----------------------------------------------------------------------------------

TEST(Snapshot, BlocksCombineIntoColourAndCoverage)
{
   // One 2 x 2 block per case, drawn over black (b) and over white (w).
   struct Case
   {
      const char* what;
      // Four pixels of three bytes, row by row: b as seen over black, w the same pixels over
      // white.
      U8 b[4][3], w[4][3];
      U8 rgba[4];
   };
   // Equal colours over both backgrounds mean alpha 255, and the colour is the block's mean: (200
   // + 100) / 2 = 150. For the translucent block alpha is 255 - (253 - 151) = 153, and the red is
   // 151 x 255 / 153 = 251.67, cut to 251.
   const Case cases[] = {
      {"covered", {{200, 100, 50}, {100, 50, 30}, {200, 100, 50}, {100, 50, 30}},
       {{200, 100, 50}, {100, 50, 30}, {200, 100, 50}, {100, 50, 30}}, {150, 75, 40, 255}},
      {"empty", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255},
       {255, 255, 255}}, {0, 0, 0, 0}},
      // Two covered pixels of four: their colour, full alpha over the covered ones.
      {"half", {{100, 0, 0}, {0, 0, 0}, {100, 0, 0}, {0, 0, 0}},
       {{100, 0, 0}, {255, 255, 255}, {100, 0, 0}, {255, 255, 255}}, {100, 0, 0, 255}},
      // Red at alpha 0.6 over black and over white: the red comes back, alpha 0.6 x 255.
      {"translucent", {{151, 0, 0}, {151, 0, 0}, {151, 0, 0}, {151, 0, 0}},
       {{253, 102, 102}, {253, 102, 102}, {253, 102, 102}, {253, 102, 102}}, {251, 0, 0, 153}},
   };
   for (const Case& c : cases)
   {
      U8 out[4];
      KQShapeInstance::combineSnapshot(&c.b[0][0], &c.w[0][0], 1, 1, 2, out);
      EXPECT_EQ(std::vector<U8>(out, out + 4), std::vector<U8>(c.rgba, c.rgba + 4)) << c.what;
   }
   // Factor 1: each pixel stands alone.
   const U8 b[6] = {10, 20, 30, 0, 0, 0}, w[6] = {10, 20, 30, 255, 255, 255};
   U8 out[8];
   // The second pixel is black over black and white over white: nothing covers it, so its four
   // bytes are 0.
   KQShapeInstance::combineSnapshot(b, w, 2, 1, 1, out);
   EXPECT_EQ(std::vector<U8>(out, out + 8), (std::vector<U8>{10, 20, 30, 255, 0, 0, 0, 0}));
}

// ---- Drawing into a real window ---------------------------------------------------------------------

class ShapeInstancePixels : public ShapePixelsFixture
{
protected:
   /// Clears to black and sets a plain orthographic view of x -4..4, y -3..3.
   static void clearView()
   {
      // 800 x 600 pixels over 8 x 6 units make 100 pixels a unit, so x = 2 lies at 400 + 200 =
      // 600.
      glViewport(0, 0, 800, 600);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_LIGHTING);
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      glOrtho(-4, 4, -3, 3, -10, 10);
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
   }
};

TEST_F(ShapeInstancePixels, ObjectsDrawUnderTheirNodeAtTheirVisibility)
{
   // A translucent painted square on node 0, which moves it to x 1..3 (pixels 500..700).
   ShapeDesc s = paintedSquare(1.0f, 2, 3 | KQMaterialList::Translucent);
   s.defaultTranslations = {V3{2, 0, 0}};
   ResourceHandle handle = loadShape(s);
   ASSERT_TRUE(handle);
   KQShapeInstance instance(handle);
   struct Case
   {
      F32 visibility, shade;
   };
   for (const Case& c : {Case{1.0f, 1.0f}, Case{0.5f, 0.5f}, Case{0.01f, 0.0f}})
   {
      SCOPED_TRACE(c.visibility);
      instance.meshObjects[0].visibility = c.visibility;
      clearView();
      instance.renderDetail(0, 1.0f);
      U8 inside[4], unmoved[4];
      window.pixel(600, 300, inside);
      // The middle of the square if node 0's transform were left out; it has to stay black.
      window.pixel(400, 300, unmoved);
      for (int ch = 0; ch < 3; ch++)
         EXPECT_NEAR(inside[ch], Paint[ch] * c.shade, 2) << "channel " << ch;
      EXPECT_EQ(unmoved[0], 0);
      GLint depth = 0;
      // Depth 1 means a matrix pushed for the node was popped again. A leftover would shift later
      // drawing and in time overflow the stack.
      glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
      EXPECT_EQ(depth, 1);
   }
}

TEST_F(ShapeInstancePixels, FadingDrawsEveryMaterialTranslucent)
{
   // No translucent flag is given for this material, so the blending has to come from the fade.
   ResourceHandle handle = loadShape(paintedSquare(1.0f, 2));
   ASSERT_TRUE(handle);
   KQShapeInstance instance(handle);
   instance.setFadeAlpha(0.5f);
   clearView();
   instance.render();
   U8 centre[4];
   window.pixel(400, 300, centre);
   for (int ch = 0; ch < 3; ch++)
      EXPECT_NEAR(centre[ch], Paint[ch] * 0.5f, 2) << "channel " << ch;
   // The override sits in state shared by the meshes, so left on it would make later shapes
   // translucent.
   EXPECT_FALSE(KQMesh::renderState().forceTranslucent);
}

}  // namespace
