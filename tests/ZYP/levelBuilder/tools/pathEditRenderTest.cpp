// The path edit tool's handles read back from real frames (skipped without a display):
// white lines with end squares on Bezier paths, nothing on other paths.
#include "ZYP/levelBuilder/editWindowFixture.h"

#include "ZYP/content/zypPath.h"
#include "ZYP/levelBuilder/tools/LevelBuilderPathEditTool.h"

namespace {

class PathEditRenderTest : public levelBuilderTest::EditWindowFixture
{
protected:
   zypPath* path = nullptr;

   void SetUp() override
   {
      GuiWindowFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      openEditWindow(
         "new LevelBuilderPathEditTool(PathTool); EditTools.addTool(PathTool); EditTools.setActiveTool(PathTool);"
         "new zypPath(EditedPath); EditScene.addToScene(EditedPath);"
         "EditedPath.addNode(\"10 10\"); EditedPath.addNode(\"-30 -20\"); PathTool.editObject(EditedPath);");
      if (HasFatalFailure())
         return;
      path = dynamic_cast<zypPath*>(Sim::findObject("EditedPath"));
      ASSERT_TRUE(path);
      hideGuides();
      path->getNodeRecord(0).weight = 10.0f;
      path->getNodeRecord(0).rotation = 0.0f;
   }

   /// One frame of a 100 x 75 view centred on the origin (8 pixels a unit).
   void frame()
   {
      window->setCurrentCameraPosition(0.0f, 0.0f, 100.0f, 75.0f);
      gCanvas->renderFrame(false, false);
   }
   static bool white(S32 x, S32 y)
   {
      const ColorI p = pixelAt(x, y);
      return p.red == 255 && p.green == 255 && p.blue == 255;
   }
   /// White pixels within 4 pixels of (x, y).
   static S32 whiteAround(S32 x, S32 y)
   {
      S32 count = 0;
      for (S32 dy = -4; dy <= 4; dy++)
         for (S32 dx = -4; dx <= 4; dx++)
            count += white(x + dx, y + dy) ? 1 : 0;
      return count;
   }
   /// A white pixel within one pixel of (x, y) (lines may land on either side).
   static bool whiteNear(S32 x, S32 y)
   {
      for (S32 dy = -1; dy <= 1; dy++)
         for (S32 dx = -1; dx <= 1; dx++)
            if (white(x + dx, y + dy))
               return true;
      return false;
   }
};

TEST_F(PathEditRenderTest, BezierNodesShowTheirHandles)
{
   // Node (10, 10), weight 10, rotation 0: the handle runs from (10, 5) to (10, 15),
   // pixels (480, 340) to (480, 420).
   path->setPathType(zypPath::LINEAR);
   frame();
   EXPECT_FALSE(whiteNear(480, 340));
   EXPECT_FALSE(whiteNear(480, 380));

   path->setPathType(zypPath::BEZIER);
   frame();
   EXPECT_TRUE(whiteNear(480, 340));
   EXPECT_TRUE(whiteNear(480, 380));
   EXPECT_TRUE(whiteNear(480, 420));
   // A 4 x 4 square at each end (plus the line's pixels); the line itself is thin.
   EXPECT_GE(whiteAround(480, 340), 16);
   EXPECT_GE(whiteAround(480, 420), 16);
   EXPECT_LE(whiteAround(480, 380), 9);
   EXPECT_FALSE(whiteNear(484, 380));
   EXPECT_FALSE(whiteNear(476, 380));
}

}  // namespace
