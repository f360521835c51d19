// What the link point and sort point tools draw over the edited object, read back
// from real frames (skipped without a display): the white outline of the object's
// area, a nut at each link point (with its id) and a nut at the sort point.
#include "ZYP/levelBuilder/editWindowFixture.h"

#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneObjectMount.h"
#include "ZYP/levelBuilder/tools/LevelBuilderLinkPointTool.h"
#include "ZYP/levelBuilder/tools/LevelBuilderSortPointTool.h"

namespace {

const ColorI White(255, 255, 255, 255);
const ColorI Fill(0, 0, 0, 255);

class PointToolRenderTest : public levelBuilderTest::EditWindowFixture
{
protected:
   zypSceneObject* edited = nullptr;

   void SetUp() override
   {
      GuiWindowFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      openEditWindow("new LevelBuilderLinkPointTool(Linker); EditTools.addTool(Linker);"
                     "new LevelBuilderSortPointTool(Sorter); EditTools.addTool(Sorter);"
                     "$edited = new zypSceneObject() { size = \"10 10\"; }; EditScene.addToScene($edited);");
      if (HasFatalFailure())
         return;
      edited = dynamic_cast<zypSceneObject*>(Sim::findObject(eval("return $edited;").c_str()));
      ASSERT_TRUE(edited);
      hideGuides();
   }

   /// Edits the object with the tool and draws a frame of 100 x 75 units around the
   /// origin: the object covers canvas (360, 260) to (440, 340).
   void editAndDraw(const char* tool)
   {
      eval(std::string("EditTools.setActiveTool(") + tool + "); " + tool + ".editObject($edited);");
      draw();
   }
   void draw()
   {
      window->stopCameraMove();
      // Exactly 100 x 75 (the fitted size is 100.0000076 wide in F32).
      window->zypSceneWindow::setCurrentCameraPosition(0.0f, 0.0f, 100.0f, 75.0f);
      gCanvas->renderFrame(false, false);
   }
   static bool nutFill(S32 x, S32 y)
   {
      const ColorI p = pixelAt(x, y);
      return p.red == 0 && p.green == 0 && p.blue >= 150;
   }
};

TEST_F(PointToolRenderTest, LinkPointsAndTheOutline)
{
   zypSceneObjectMount::addLinkPoint(edited, Point2F(0.5f, -0.5f));  // canvas (420, 280)
   editAndDraw("Linker");
   EXPECT_TRUE(is(360, 280, White));
   EXPECT_TRUE(is(439, 320, White));
   EXPECT_TRUE(is(380, 260, White));
   EXPECT_TRUE(is(380, 339, White));
   EXPECT_TRUE(is(380, 300, Fill));
   // The nut reaches 8 pixels out; its id is written from (416, 272).
   EXPECT_TRUE(is(412, 286, White));
   EXPECT_TRUE(is(428, 286, White));
   EXPECT_TRUE(nutFill(425, 286));
   EXPECT_TRUE(is(431, 286, Fill));
   // The id "1" in white inside the nut.
   U32 text = 0;
   for (S32 y = 273; y < 286; y++)
      for (S32 x = 413; x < 427; x++)
         text += pixelAt(x, y).red > 128 ? 1 : 0;
   EXPECT_GT(text, 3u);

   // Finished: nothing more is drawn.
   eval("Linker.finishEdit();");
   draw();
   EXPECT_TRUE(is(360, 280, Fill));
}

TEST_F(PointToolRenderTest, SortPointNut)
{
   edited->setSortPoint(Point2F(-0.5f, 0.5f));  // canvas (380, 320)
   editAndDraw("Sorter");
   EXPECT_TRUE(is(360, 280, White));
   EXPECT_TRUE(is(372, 320, White));
   EXPECT_TRUE(nutFill(380, 320));
   EXPECT_TRUE(is(400, 300, Fill));
}

}  // namespace
