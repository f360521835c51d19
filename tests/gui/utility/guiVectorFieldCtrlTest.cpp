// The vector field control: the swirl, the field and dynamic texture following
// resizes (with and without the test picture), the green tint read back from the
// frame, and the texture-manager callback gone with the control.
#include "../guiWindowFixture.h"

#include "gui/utility/guiVectorFieldCtrl.h"

#include <cmath>

using namespace guiTest;

namespace {

// The angle comes from the distance in cells to the centre cell (8, 10), at pi/64 per cell. The
// first four cases lie 0 or 8 cells away; (11, 14) is 3 across and 4 down, so 5 away, which gives
// 5 * pi / 64.
TEST(GuiVectorFieldSwirl, CentreCellStaysAndACellEightAwayTurnsByAnEighthOfPi)
{
   VectorField field(GuiVectorFieldCtrl::FieldColumns, GuiVectorFieldCtrl::FieldRows);
   const F64 pi = 3.14159265358979323846;
   const struct
   {
      S32 column, row;
      F64 angle;
   } cases[] = {{8, 10, 0.0}, {0, 10, pi / 8}, {8, 2, pi / 8}, {8, 18, pi / 8}, {11, 14, 5 * pi / 64}};
   for (const auto& c : cases)
   {
      // The point lies (0.4, -0.2) from the middle (0.5, 0.5) of a 1 x 1 field. The expected
      // values turn that offset by the angle and add the middle back.
      Point2F p(0.9f, 0.3f);
      GuiVectorFieldCtrl::swirl(c.column, c.row, &field, 1.0f, 1.0f, &p);
      const F64 x = 0.4, y = -0.2;
      EXPECT_NEAR(p.x, x * std::cos(c.angle) - y * std::sin(c.angle) + 0.5, 1e-6) << c.column << " " << c.row;
      EXPECT_NEAR(p.y, x * std::sin(c.angle) + y * std::cos(c.angle) + 0.5, 1e-6) << c.column << " " << c.row;
   }
}

class GuiVectorFieldTest : public GuiWindowFixture
{
protected:
   // Puts the control over x 100 to 299 and y 100 to 199 of an opaque backdrop, with the cursor
   // parked in the far corner, away from the pixels read later. The picture is written first so
   // that it exists when the control is created. Returns null if no such control was made, which
   // callers check.
   GuiVectorFieldCtrl* makeScreen(bool withPicture)
   {
      if (withPicture)
      {
         fs::create_directories(dir / "common");
         writePng("common/TestMap.png", 100, 60, [](U32, U32) { return ColorI(255, 255, 255, 255); });
      }
      eval("new GuiControlProfile(Backdrop) { opaque = true; fillColor = \"100 60 200 255\"; };"
           "new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\"; };"
           "Canvas.setContent(Screen); Canvas.setCursorPos(790, 590);"
           "Screen.add(new GuiVectorFieldCtrl(Field) { profile = Backdrop; position = \"100 100\";"
           "   extent = \"200 100\"; });");
      return dynamic_cast<GuiVectorFieldCtrl*>(Sim::findObject("Field"));
   }

   // Reads the back buffer, so a frame must have been rendered first. OpenGL counts rows from the
   // bottom: in a 600-pixel window, y = 150 becomes row 449. The caller's array must hold four
   // bytes.
   static void readPixel(S32 x, S32 y, GLubyte* rgba)
   {
      glReadBuffer(GL_BACK);
      glReadPixels(x, S32(Video::gCurrentMode.h) - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
   }
};

TEST_F(GuiVectorFieldTest, TintAddsAboutATenthOfGreenAndKeepsTheOtherChannels)
{
   ASSERT_TRUE(makeScreen(false));
   gCanvas->renderFrame(false, false);
   GLubyte inside[4] = {}, outside[4] = {};
   readPixel(150, 150, inside);
   readPixel(350, 150, outside);
   // The exact backdrop colour is checked first, because the tint below is measured against it:
   // green 60 + 13 = 73, give or take one for rounding.
   EXPECT_EQ(outside[0], 100);
   EXPECT_EQ(outside[1], 60);
   EXPECT_EQ(outside[2], 200);
   EXPECT_EQ(inside[0], outside[0]);
   EXPECT_NEAR(inside[1], outside[1] + 13, 1);
   EXPECT_EQ(inside[2], outside[2]);
   EXPECT_EQ(inside[3], outside[3]);
   // (299, 199) is the last pixel of the control, 100 + 200 - 1 across and 100 + 100 - 1 down. One
   // pixel further right must be plain backdrop again.
   readPixel(299, 199, inside);
   EXPECT_NEAR(inside[1], 73, 1);
   readPixel(300, 199, inside);
   EXPECT_EQ(inside[1], 60);
}

TEST_F(GuiVectorFieldTest, ResizeMovesTheCopiedRectangleAndSwirlsTheFieldOverThePicture)
{
   GuiVectorFieldCtrl* field = makeScreen(true);
   ASSERT_TRUE(field && field->getVectorField() && field->getTestTexture());
   EXPECT_EQ(field->getVectorField()->getColumns(), 16);
   EXPECT_EQ(field->getVectorField()->getRows(), 21);
   EXPECT_FLOAT_EQ(field->getVectorField()->getWidth(), 1.0f);

   field->resize(Point2I(50, 40), Point2I(300, 200));
   // Window coordinates count y from the bottom of the 600-pixel window.
   EXPECT_EQ(field->getDynamicTexture().getUpdateRect(), RectI(50, 600 - 240, 300, 200));
   VectorField* vf = field->getVectorField();
   // The 100 x 60 picture sits in a 128 x 64 texture, so the field spans only the part that the
   // picture fills: 0.78125 by 0.9375.
   EXPECT_FLOAT_EQ(vf->getWidth(), 100.0f / 128.0f);
   EXPECT_FLOAT_EQ(vf->getHeight(), 60.0f / 64.0f);
   // Points are stored row by row, 16 to a row, so the index is column + row * 16. At the centre
   // cell (8, 10) the swirl angle is zero and the point must stay put.
   const Point2F centre = vf->getDisplacedPoints()[8 + 10 * 16];
   const Point2F centreRegular = vf->getRegularPoints()[8 + 10 * 16];
   EXPECT_FLOAT_EQ(centre.x, centreRegular.x);
   EXPECT_FLOAT_EQ(centre.y, centreRegular.y);
   // Column 0 of the same row is eight cells from the centre and turns by pi/8, which moves it
   // clearly up or down.
   const Point2F moved = vf->getDisplacedPoints()[0 + 10 * 16];
   const Point2F movedRegular = vf->getRegularPoints()[0 + 10 * 16];
   EXPECT_GT(std::fabs(moved.y - movedRegular.y), 0.01f);

   // A tick queues the copy; the next frame makes it and empties the queue.
   field->processTick();
   ASSERT_EQ(DynamicTexture::getList().size(), 1u);
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(DynamicTexture::getList().size(), 0u);
   EXPECT_TRUE(field->getDynamicTexture().isActive());
}

TEST_F(GuiVectorFieldTest, WithoutTheTestPictureResizeKeepsTheUndistortedField)
{
   GuiVectorFieldCtrl* field = makeScreen(false);
   ASSERT_TRUE(field && field->getVectorField());
   field->resize(Point2I(10, 20), Point2I(64, 32));
   // The bottom edge is at y = 20 + 32 = 52 from the top, so the rectangle starts 548 pixels from
   // the bottom.
   EXPECT_EQ(field->getDynamicTexture().getUpdateRect(), RectI(10, 600 - 52, 64, 32));
   VectorField* vf = field->getVectorField();
   EXPECT_FLOAT_EQ(vf->getWidth(), 1.0f);
   EXPECT_FLOAT_EQ(vf->getHeight(), 1.0f);
   for (S32 i = 0; i < 16 * 21; i++)
   {
      // Checked apart from the equality below, which two equal infinities would pass.
      EXPECT_TRUE(std::isfinite(vf->getDisplacedPoints()[i].x));
      EXPECT_EQ(vf->getDisplacedPoints()[i], vf->getRegularPoints()[i]) << i;
   }
}

TEST_F(GuiVectorFieldTest, DeletedControlLeavesNoCallbackOrQueuedCopyBehind)
{
   GuiVectorFieldCtrl* field = makeScreen(true);
   ASSERT_TRUE(field);
   // A real key shows that the callback was registered while the control lived; otherwise the kill
   // and resurrect below would prove nothing. The tick then queues a copy, so deletion has
   // something to take out of the list.
   const U32 key = field->getDynamicTexture().getCallbackKey();
   EXPECT_NE(key, DynamicTexture::NoCallbackKey);
   field->processTick();
   eval("Field.delete();");
   // Deleted under native code (this test): freed at the main loop's safe point.
   SimObject::freeDeferred();
   EXPECT_EQ(DynamicTexture::getList().size(), 0u);
   // A kill and resurrect afterwards reach no freed control.
   TextureManager::kill();
   TextureManager::resurrect();
   gCanvas->renderFrame(false, false);
   // This point lay inside the control, so the bare backdrop colour, without the added green,
   // shows that nothing of it is drawn any more.
   EXPECT_EQ(pixelAt(150, 150), ColorI(100, 60, 200, 255));
}

}  // namespace
