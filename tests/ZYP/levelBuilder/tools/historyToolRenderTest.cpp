// What the collision polygon and camera tools draw over an editor window, read back
// from real frames (skipped without a display).
#include "ZYP/levelBuilder/editWindowFixture.h"

#include "ZYP/levelBuilder/tools/LevelBuilderCameraTool.h"
#include "ZYP/levelBuilder/tools/LevelBuilderPolyTool.h"

namespace {

class HistoryToolRenderTest : public levelBuilderTest::EditWindowFixture
{
protected:

   void SetUp() override
   {
      GuiWindowFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      openEditWindow("new LevelBuilderPolyTool(Poly); EditTools.addTool(Poly);"
                     "new LevelBuilderCameraTool(Camera); EditTools.addTool(Camera);");
      if (HasFatalFailure())
         return;
      hideGuides();
   }

   /// One frame over the 100 x 75 view at the origin: 8 pixels per world unit.
   void frame()
   {
      window->stopCameraMove();
      window->setCurrentCameraPosition(0.0f, 0.0f, 100.0f, 75.0f);
      gCanvas->renderFrame(false, false);
   }
};

TEST_F(HistoryToolRenderTest, PolyToolOutlinesTheObjectAndJoinsItsVertices)
{
   eval("EditTools.setActiveTool(Poly);"
        "%box = new zypSceneObject(Box) { Size = \"10 10\"; }; EditScene.addToScene(%box); Poly.editObject(Box);");
   // The area (360, 260) to (440, 340) outlined in white, nothing inside yet.
   frame();
   EXPECT_EQ(pixelAt(360, 300), ColorI(255, 255, 255, 255));
   // The right edge lies on the last column or the one before, as lines rasterise.
   EXPECT_TRUE(pixelAt(439, 300) == ColorI(255, 255, 255, 255) || pixelAt(438, 300) == ColorI(255, 255, 255, 255));
   EXPECT_EQ(pixelAt(400, 260), ColorI(255, 255, 255, 255));
   EXPECT_EQ(pixelAt(400, 300), ColorI(0, 0, 0, 255));

   // A triangle: its edges in the nut fill colour (blue) and a nut on every vertex.
   eval("Poly.setPolyPrimitive(3);");
   frame();
   // Vertex (-1, 0) is at pixel (360, 299) (its y is a hair below 0): the nut's inside.
   const ColorI nut = pixelAt(361, 300);
   EXPECT_GT(nut.blue, 180);
   EXPECT_LT(nut.red, 60);
   // The closing edge from (0.5, 0.866) at pixel (420, 334) back to (360, 299)
   // crosses column 390 near row 316.
   bool edge = false;
   for (S32 y = 313; y <= 320; y++)
      edge = edge || (pixelAt(390, y).blue > 100 && pixelAt(390, y).red < 60);
   EXPECT_TRUE(edge);
   EXPECT_EQ(pixelAt(430, 300), ColorI(0, 0, 0, 255));
}

TEST_F(HistoryToolRenderTest, CameraToolFillsTheCameraRectangle)
{
   eval("EditScene.cameraPosition = \"0 0\"; EditScene.cameraSize = \"40 30\"; EditTools.setActiveTool(Camera);");
   // (-20, -15) to (20, 15): pixels (240, 180) to (560, 420), filled grey over black.
   frame();
   const ColorI inside = pixelAt(400, 300);
   EXPECT_NEAR(inside.red, 40 * 150 / 255, 2);
   EXPECT_EQ(pixelAt(230, 300), ColorI(0, 0, 0, 255));
   // A nut at the top-left corner.
   EXPECT_GT(pixelAt(242, 182).blue, 180);
}

}  // namespace
