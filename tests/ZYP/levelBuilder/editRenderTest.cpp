// What the scene edit draws around an editor window's scene, read back from real
// frames (skipped without a display): background, grid with decimated columns and
// rows, the design camera's outline, the world axes and the tool's overlay.
#include "ZYP/levelBuilder/editWindowFixture.h"
#include "ZYP/levelBuilder/levelBuilderHarness.h"

#include "ZYP/levelBuilder/LevelBuilderEditRender.h"

using levelBuilderTest::RecordingTool;

namespace {

const ColorI Fill(0, 0, 0, 255);
const ColorI Grid(0, 255, 0, 255);
const ColorI Overlay(0, 128, 0, 255);

class EditRenderTest : public levelBuilderTest::EditWindowFixture
{
protected:
   RecordingTool* tool = nullptr;

   void SetUp() override
   {
      GuiWindowFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      openEditWindow("new RecordingTool(Recorder); EditTools.addTool(Recorder); EditTools.setActiveTool(Recorder);");
      if (HasFatalFailure())
         return;
      tool = dynamic_cast<RecordingTool*>(Sim::findObject("Recorder"));
      ASSERT_TRUE(tool);
      sceneEdit->setGridColor(ColorF(0.0f, 1.0f, 0.0f, 1.0f));
   }

   /// Draws one frame with the view centred on (x, y), w world units wide (3:4 high).
   void frame(F32 x, F32 y, F32 w)
   {
      window->setCurrentCameraPosition(x, y, w, w * 0.75f);
      gCanvas->renderFrame(false, false);
   }
};

TEST_F(EditRenderTest, GridColumnsDoubleUntilAtMost64Fit)
{
   sceneEdit->setCameraVisibility(false);
   sceneEdit->setGuidesVisibility(false);
   EXPECT_EQ(LevelBuilderEditRender::gridSteps(Point2F(5.0f, 5.0f), Point2F(1000.0f, 750.0f)), Point2F(20.0f, 20.0f));
   // Rows are decimated as columns: a flat grid cell still gives at most 64 rows.
   EXPECT_EQ(LevelBuilderEditRender::gridSteps(Point2F(50.0f, 0.01f), Point2F(1000.0f, 750.0f)).y, 20.48f);
   // 1000 units over 800 pixels, grid 5: lines 20 units (16 pixels) apart.
   frame(0.0f, 0.0f, 1000.0f);
   for (S32 column = 0; column < 800; column += 16)
      EXPECT_TRUE(is(column, 20, Grid)) << column;
   EXPECT_TRUE(is(8, 20, Fill));
   EXPECT_TRUE(is(8, 28, Grid));  // the row at y = -340
   EXPECT_TRUE(is(8, 44, Grid));
   EXPECT_TRUE(is(8, 36, Fill));
   EXPECT_GT(tool->renders, 0u);

   // Without a Y grid only columns are drawn.
   sceneEdit->setGridSizeY(0.0f);
   frame(0.0f, 0.0f, 1000.0f);
   EXPECT_TRUE(is(16, 20, Grid));
   EXPECT_TRUE(is(8, 28, Fill));
   // Far from the origin the lines stay apart (no drifting sum).
   sceneEdit->setGridSizeY(5.0f);
   frame(1.0e7f, 0.0f, 1000.0f);
   EXPECT_TRUE(is(8, 28, Grid));
}

TEST_F(EditRenderTest, CameraOutlineFromTheSceneFields)
{
   sceneEdit->setGridVisibility(false);
   sceneEdit->setGuidesVisibility(false);
   // No fields: 100 x 75 around the origin, from canvas (360, 270) to (440, 330).
   frame(0.0f, 0.0f, 1000.0f);
   EXPECT_TRUE(is(360, 300, Overlay));
   EXPECT_TRUE(is(361, 300, Overlay));
   EXPECT_TRUE(is(362, 300, Fill));
   EXPECT_TRUE(is(400, 270, Overlay));
   EXPECT_TRUE(is(439, 300, Overlay));
   EXPECT_TRUE(is(400, 329, Overlay));
   // The inner outline, a tenth of the size inside.
   EXPECT_TRUE(is(368, 300, Overlay));
   EXPECT_TRUE(is(400, 276, Overlay));
   EXPECT_TRUE(is(400, 300, Fill));

   // Three words are ignored (the default position stays); the size is read.
   eval("EditScene.cameraPosition = \"10 10 10\"; EditScene.cameraSize = \"200 150\";");
   frame(0.0f, 0.0f, 1000.0f);
   EXPECT_TRUE(is(320, 300, Overlay));
   EXPECT_TRUE(is(360, 300, Fill));
   eval("EditScene.cameraPosition = \"100 0\";");
   frame(0.0f, 0.0f, 1000.0f);
   EXPECT_TRUE(is(400, 300, Overlay));
   // Huge values are clamped, not converted out of range.
   eval("EditScene.cameraPosition = \"1e30 -1e30\"; EditScene.cameraSize = \"1e38 1e38\";");
   frame(0.0f, 0.0f, 1000.0f);
}

TEST_F(EditRenderTest, ToolOverlayDrawsSizingNuts)
{
   sceneEdit->setCameraVisibility(false);
   sceneEdit->setGridVisibility(false);
   sceneEdit->setGuidesVisibility(false);
   // (0, 0)-(10, 5) at 0.8 pixels per unit: canvas (400, 300)-(408, 304).
   tool->nutRect = RectF(0.0f, 0.0f, 10.0f, 5.0f);
   frame(0.0f, 0.0f, 1000.0f);
   // Filled blue at alpha 200 over black (more than once where nuts overlap), a
   // white outline 3 pixels out.
   auto nutFill = [](S32 x, S32 y) {
      const ColorI p = pixelAt(x, y);
      return p.red == 0 && p.green == 0 && p.blue >= 156;
   };
   EXPECT_TRUE(nutFill(400, 300));
   EXPECT_TRUE(is(397, 300, ColorI(255, 255, 255, 255)));
   EXPECT_TRUE(is(403, 297, ColorI(255, 255, 255, 255)));
   EXPECT_TRUE(is(411, 307, ColorI(255, 255, 255, 255)));
   EXPECT_TRUE(nutFill(404, 302));  // the bottom-middle nut
   EXPECT_TRUE(is(420, 320, Fill));
}

TEST_F(EditRenderTest, NutsFarOutsideTheS32RangeAreClamped)
{
   sceneEdit->setCameraVisibility(false);
   sceneEdit->setGridVisibility(false);
   sceneEdit->setGuidesVisibility(false);
   // Nuts round rectangles whose pixels lie beyond the S32 range on either side.
   for (F32 at : {-1.0e30f, 1.0e30f})
   {
      tool->nutRect = RectF(at, -at, 1.0e29f, 1.0e29f);
      frame(0.0f, 0.0f, 1000.0f);
      EXPECT_TRUE(is(400, 300, Fill)) << at;
   }
   // The camera tool's nuts round a design camera at 1e30.
   tool->nutRect = RectF(0.0f, 0.0f, 0.0f, 0.0f);
   eval("EditScene.cameraPosition = \"1e30 -1e30\"; EditScene.cameraSize = \"100 75\";"
        "new LevelBuilderCameraTool(Camera); EditTools.addTool(Camera); EditTools.setActiveTool(Camera);");
   frame(0.0f, 0.0f, 1000.0f);
   EXPECT_TRUE(is(400, 300, Fill));
}

TEST_F(EditRenderTest, SelectionOutlinesOfFarObjectsAreClamped)
{
   hideGuides();
   eval("new LevelBuilderSelectionTool(Selector); EditTools.addTool(Selector); EditTools.setActiveTool(Selector);");
   // Acquired objects whose outlines lie beyond the S32 range: far left, far right,
   // and all around the window.
   struct Case
   {
      const char* position;
      const char* size;
   } cases[] = {{"-1e30 0", "4 4"}, {"1e30 0", "4 4"}, {"0 0", "1e30 1e30"}};
   for (const Case& c : cases)
   {
      eval(std::string("EditTools.clearAcquisition(); EditTools.acquireObject(new zypStaticSprite() { scenegraph = "
                       "EditScene; Position = \"") +
           c.position + "\"; size = \"" + c.size + "\"; });");
      frame(0.0f, 0.0f, 1000.0f);
      EXPECT_TRUE(is(400, 300, Fill)) << c.position;
   }
}

TEST_F(EditRenderTest, AxesOnlyWhereTheViewCrossesThem)
{
   sceneEdit->setCameraVisibility(false);
   sceneEdit->setGridVisibility(false);
   frame(0.0f, 0.0f, 1000.0f);
   EXPECT_TRUE(is(399, 100, Overlay));
   EXPECT_TRUE(is(400, 100, Overlay));
   EXPECT_TRUE(is(401, 100, Fill));
   EXPECT_TRUE(is(100, 299, Overlay));
   EXPECT_TRUE(is(100, 300, Overlay));
   // The view from x = 0 to 1000 does not cross x = 0: no vertical axis at its edge.
   frame(500.0f, 0.0f, 1000.0f);
   EXPECT_TRUE(is(0, 100, Fill));
   EXPECT_TRUE(is(100, 300, Overlay));
   sceneEdit->setGuidesVisibility(false);
   frame(0.0f, 0.0f, 1000.0f);
   EXPECT_TRUE(is(400, 100, Fill));
}

}  // namespace
