// Billboard detail levels: the snapshot set, choosing a snapshot from the view, the
// roll, set-up without a window, and (in a real window) snapshots of a shape taken
// through renderToBitmap and a billboard drawn and read back.
#include "shapeTestSupport.h"

#include "kq/kqLastDetail.h"
#include "kq/kqRenderState.h"
#include "kq/kqShapeInstance.h"
#include "platform/glTestWindow.h"
#include "platform/videoManager.h"
#include "ygl/dgl.h"
#include "ygl/gBitmap.h"
#include "ygl/gTexManager.h"

#include <array>
#include <cmath>

using namespace shapeTest;

namespace {

constexpr F32 Pi = 3.1415927f;

/// A camera looking straight down (the first pole snapshot's).
MatrixF cameraAbove()
{
   MatrixF m;
   m.set(EulerF(Pi / 2, 0, 0));
   return m;
}

/// A model-view whose centre lies along direction (a, b, c) from the eye.
MatrixF lookingAlong(F32 a, F32 b, F32 c)
{
   MatrixF m;
   m.setPosition(Point3F(a, b, c));
   return m;
}

/// A view at polar angle theta from +z (heading 0).
MatrixF lookingAtPolarAngle(F32 theta)
{
   return lookingAlong(0.0f, std::sin(theta), std::cos(theta));
}

TEST(LastDetail, SnapshotCountsAndChosenViews)
{
   // Headless: no instance, every snapshot is null.
   KQLastDetail eight(8, nullptr, 0, 0.0f, false, 0, 16);
   EXPECT_EQ(eight.getSnapshotCount(), 8u);
   EXPECT_EQ(eight.bitmaps.size(), 8u);
   ASSERT_EQ(eight.textures.size(), 8u);
   EXPECT_EQ(eight.textures[3], nullptr);
   struct Case
   {
      F32 a, b, c;
      S32 index;
   };
   // Exactly along snapshot 2 still shows snapshot 1.
   const Case flat[] = {{-1, 0, 0, 1}, {-0.9f, -0.5f, 0, 1}, {0, 1, 0, 3}, {0, -1, 0, 7}, {0, 0, 0, 3}};
   for (const Case& c : flat)
   {
      eight.chooseView(lookingAlong(c.a, c.b, c.c));
      EXPECT_EQ(eight.bitmapIndex, c.index) << c.a << " " << c.b << " " << c.c;
      EXPECT_EQ(eight.rollAngle, 0.0f);
   }

   KQLastDetail poles(4, nullptr, 2, 0.2f, true, 0, 16);
   EXPECT_EQ(poles.getSnapshotCount(), 22u);
   EXPECT_EQ(poles.textures.size(), 22u);
   poles.chooseView(lookingAtPolarAngle(0.1f));
   EXPECT_EQ(poles.bitmapIndex, 20);
   poles.chooseView(lookingAtPolarAngle(3.1f));
   EXPECT_EQ(poles.bitmapIndex, 21);
   // A view along +y lies in column 1 (the half turn scaled by 0.999); a little below
   // the equator it takes the column's third of five.
   poles.chooseView(lookingAtPolarAngle(Pi / 2 + 0.1f));
   EXPECT_EQ(poles.bitmapIndex, 5 + 2);

   // Without poles a steep view leaves its column, limited only to the whole list: from
   // above in column 0 the index is -6, from below in column 3 it is 25.
   KQLastDetail column(4, nullptr, 2, 1.2f, false, 0, 16);
   column.chooseView(lookingAlong(-0.01f, -0.01f, 1.0f));
   EXPECT_EQ(column.bitmapIndex, 0);
   column.chooseView(lookingAlong(0.01f, -0.01f, -1.0f));
   EXPECT_EQ(column.bitmapIndex, 19);
}

TEST(LastDetail, NoSnapshotsDrawNothingAndFreeOnlyTheVectors)
{
   KQLastDetail none(0, nullptr, 3, 0.5f, false, 0, 16);
   EXPECT_EQ(none.getSnapshotCount(), 0u);
   EXPECT_TRUE(none.textures.empty());
   none.chooseView(lookingAlong(1, 2, 3));
   EXPECT_EQ(none.bitmapIndex, 0);
   none.render(1.0f);
}

TEST(LastDetail, RollTurnsTheSquareOnlyBeyondAHundredthOfARadian)
{
   MatrixF m;
   m.set(EulerF(0.3f, 0.2f, 0.1f), Point3F(1, 2, 3));
   MatrixF still = m;
   KQLastDetail::faceViewer(still, 0.01f);
   MatrixF identity;
   identity.setPosition(Point3F(1, 2, 3));
   EXPECT_EQ(still, identity);
   MatrixF turned = m;
   KQLastDetail::faceViewer(turned, 0.02f);
   EXPECT_NEAR(turned(0, 0), std::cos(0.02f), 1e-6f);
   EXPECT_NEAR(turned(0, 2), std::sin(0.02f), 1e-6f);
   EXPECT_NEAR(turned(2, 0), -std::sin(0.02f), 1e-6f);
   EXPECT_EQ(turned.getPosition(), Point3F(1, 2, 3));
}

TEST(LastDetail, SnapshotCamerasLookAtTheShapeFromTheirHeadingAndHeight)
{
   struct Case
   {
      F32 heading, height;
   };
   const Case cases[] = {{0, 0}, {Pi / 2, 0}, {1.0f, -0.5f}, {4.0f, 0.7f}};
   for (const Case& c : cases)
   {
      const Point3F f = KQLastDetail::snapshotCamera(c.heading, c.height).getColumn(1);
      EXPECT_NEAR(f.x, -std::sin(c.heading) * std::cos(c.height), 1e-5f);
      EXPECT_NEAR(f.y, -std::cos(c.heading) * std::cos(c.height), 1e-5f);
      EXPECT_NEAR(f.z, -std::sin(c.height), 1e-5f);
   }
   EXPECT_NEAR(cameraAbove().getColumn(1).z, -1.0f, 1e-6f);
}

class Billboard : public ShapeFilesFixture
{
};

TEST_F(Billboard, ShapeSetsUpItsBillboardsOnceWithoutAWindow)
{
   // Level 1: 4 steps around, 1 polar step of angle 32 x pi/128, poles, of level 0.
   ResourceHandle handle = loadShape(withBillboard(ShapeDesc(), billboardWord(4, 1, 32, 0, 16, true)));
   ASSERT_TRUE(handle);
   KQShape* shape = static_cast<KQShape*>(handle.getInstance());
   KQShapeInstance first(handle);
   ASSERT_EQ(shape->billboardDetails.size(), 2u);
   EXPECT_EQ(shape->billboardDetails[0], nullptr);
   KQLastDetail* billboard = shape->billboardDetails[1];
   ASSERT_NE(billboard, nullptr);
   EXPECT_EQ(billboard->numEquatorSteps, 4u);
   EXPECT_EQ(billboard->numPolarSteps, 1u);
   EXPECT_FLOAT_EQ(billboard->polarAngle, 32 * 0.024543693f);
   EXPECT_TRUE(billboard->includePoles);
   EXPECT_EQ(billboard->textures.size(), 14u);
   EXPECT_FLOAT_EQ(billboard->points[1].x, shape->radius);
   EXPECT_FLOAT_EQ(billboard->points[1].z, shape->radius);
   EXPECT_FLOAT_EQ(billboard->points[3].z, -shape->radius);
   // No window: every snapshot is null and binds nothing.
   for (U32 i = 0; i < billboard->textures.size(); i++)
      EXPECT_EQ(billboard->textures[i], nullptr);
   // The instance is left at the photographed level.
   EXPECT_EQ(first.currentDetail, 0);
   EXPECT_EQ(first.intraDetail, 1.0f);

   KQShapeInstance second(handle);
   EXPECT_EQ(shape->billboardDetails[1], billboard);
}

// ---- In a real window -------------------------------------------------------------------------------------

/// Records the viewport of every detail level drawn.
class ViewportInstance : public KQShapeInstance
{
public:
   using KQShapeInstance::KQShapeInstance;
   std::vector<std::array<GLint, 4>> viewports;

   void renderDetail(S32 level, F32 intra, const Point3F* scale) override
   {
      std::array<GLint, 4> v;
      glGetIntegerv(GL_VIEWPORT, v.data());
      viewports.push_back(v);
      KQShapeInstance::renderDetail(level, intra, scale);
   }
};

class BillboardPixels : public ShapePixelsFixture
{
};

TEST_F(BillboardPixels, RenderToBitmapSupersamplesAndCombinesBlocks)
{
   // A square covering the whole view, and one covering the middle half of it.
   for (float h : {5.0f, 1.0f})
   {
      SCOPED_TRACE(h);
      ResourceHandle handle = loadShape(paintedSquare(h, 2), h > 2 ? "shapes/big.kqf" : "shapes/small.kqf");
      ASSERT_TRUE(handle);
      ViewportInstance instance(handle);
      ASSERT_NE(instance.materialList->getMaterial(0).getObject(), nullptr);
      glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
      GBitmap* bitmap = instance.renderToBitmap(cameraAbove(), 64, 64);
      ASSERT_NE(bitmap, nullptr);
      // Drawn twice, at 128 x 128 in the middle of the 800 x 600 window.
      ASSERT_EQ(instance.viewports.size(), 2u);
      EXPECT_EQ(instance.viewports[0], (std::array<GLint, 4>{336, 236, 128, 128}));
      EXPECT_EQ(bitmap->getWidth(), 64u);
      EXPECT_EQ(bitmap->getFormat(), GBitmap::RGBA);
      EXPECT_EQ(bitmap->getNumMipLevels(), 7u);
      const U8* centre = bitmap->getAddress(32, 32);
      expectPaint(centre, "centre");
      EXPECT_EQ(centre[3], 255);
      const U8* corner = bitmap->getAddress(2, 61);
      if (h > 2)
      {
         expectPaint(corner, "corner");
         EXPECT_EQ(corner[3], 255);
      }
      else
         EXPECT_EQ(std::vector<U8>(corner, corner + 4), (std::vector<U8>{0, 0, 0, 0}));
      // The clear colour is the caller's again.
      GLfloat clear[4];
      glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
      EXPECT_EQ(clear[2], 0.75f);
      delete bitmap;
   }
}

TEST_F(BillboardPixels, NoSupersamplingWhenTwiceTheSizeDoesNotFit)
{
   ResourceHandle handle = loadShape(paintedSquare(1.0f, 2));
   ViewportInstance instance(handle);
   GBitmap* bitmap = instance.renderToBitmap(cameraAbove(), 320, 320);
   ASSERT_NE(bitmap, nullptr);
   ASSERT_EQ(instance.viewports.size(), 2u);
   EXPECT_EQ(instance.viewports[0], (std::array<GLint, 4>{240, 140, 320, 320}));
   EXPECT_EQ(bitmap->getAddress(160, 160)[3], 255);
   delete bitmap;
   Video::gCurrentMode = Resolution();
   EXPECT_EQ(instance.renderToBitmap(cameraAbove(), 8, 8), nullptr);
}

TEST_F(BillboardPixels, SnapshotsOfAShapeAreDrawnFacingTheView)
{
   // A painted square in the x-z plane: face-on from headings 0 and pi, edge-on from the
   // quarter turns. Level 1 photographs level 0 from 4 headings at 32 x 32.
   ResourceHandle handle = loadShape(withBillboard(paintedSquare(1.0f, 1), billboardWord(4, 0, 0, 0, 32, false)));
   ASSERT_TRUE(handle);
   KQShapeInstance instance(handle);
   KQLastDetail* billboard = instance.shape->billboardDetails[1];
   ASSERT_NE(billboard, nullptr);
   ASSERT_EQ(billboard->textures.size(), 4u);
   for (U32 i = 0; i < 4; i++)
   {
      SCOPED_TRACE(i);
      ASSERT_NE(billboard->textures[i], nullptr);
      GBitmap* snapshot = billboard->textures[i]->getBitmap();
      ASSERT_NE(snapshot, nullptr);
      EXPECT_EQ(snapshot->getWidth(), 32u);
      const U8* side = snapshot->getAddress(10, 16);
      EXPECT_EQ(side[3], i % 2 == 0 ? 255 : 0);
      EXPECT_EQ(snapshot->getAddress(1, 1)[3], 0);
   }

   // Draw the billboard level from a heading a little past the half turn (column 2).
   glViewport(0, 0, 800, 600);
   glClearColor(0, 0, 0, 1);
   glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
   glDisable(GL_DEPTH_TEST);
   glDisable(GL_LIGHTING);
   glDisable(GL_CULL_FACE);
   glMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   setOrthoProjection(-4, 4, -3, 3, 1, 100);
   glMatrixMode(GL_MODELVIEW);
   MatrixF camera = KQLastDetail::snapshotCamera(Pi + 0.3f, 0.0f);
   camera.setPosition(camera.getColumn(1) * -10.0f);
   camera.inverse();
   camera.transpose();
   glLoadMatrixf(camera.m);
   instance.setCurrentDetail(1, 0.5f);
   instance.render();
   EXPECT_EQ(billboard->bitmapIndex, 2);

   // The square spans x 200..600 and y 100..500; its painted half the middle.
   U8 centre[4], margin[4], outside[4];
   window.pixel(400, 300, centre);
   window.pixel(250, 300, margin);
   window.pixel(50, 50, outside);
   expectPaint(centre, "centre");
   EXPECT_EQ(margin[0], 0);
   EXPECT_EQ(outside[0], 0);

   // The fade alpha goes to the material, which only lighting uses: unlit, the colour stays.
   instance.setFadeAlpha(0.5f);
   instance.render();
   window.pixel(400, 300, centre);
   expectPaint(centre, "faded without lighting");
}

}  // namespace
