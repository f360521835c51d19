// Sliders: thumb placement on both axes and for degenerate ranges (headless); in a
// window the tick marks, a journal drag with and without shift snapping, "Command"
// on release, the value text kept inside the control, the bitmap cells, and sliders
// with negative ticks or an empty range drawn without trouble.
#include "../guiWindowFixture.h"

#include "gui/controls/guiSliderCtrl.h"

#include <cmath>

using namespace guiTest;

namespace {

const ColorI kWhite(255, 255, 255, 255);
const ColorI kBlack(0, 0, 0, 255);
const ColorI kSeparator(255, 0, 255, 255);

/// Colour of slider cell i in the test artwork.
ColorI cellColor(U32 i)
{
   return ColorI(U8(20 + i * 40), U8(200 - i * 30), 60, 255);
}

class GuiSliderHeadlessTest : public GuiFixture
{
protected:
   GuiSliderCtrl* make(const std::string& fields)
   {
      eval("new GuiControlProfile(GuiDefaultProfile) {};"
           "if (!isObject(Offscreen)) new GuiCanvas(Offscreen);"
           "new GuiSliderCtrl(Slider) { " +
           fields + " }; Offscreen.add(Slider);");
      return dynamic_cast<GuiSliderCtrl*>(Sim::findObject("Slider"));
   }
};

TEST_F(GuiSliderHeadlessTest, ThumbPlacement)
{
   struct Case
   {
      const char* fields;
      F32 value;
      RectI thumb;
      F32 stored;
   };
   const Case cases[] = {
      // Horizontal: track length 100 - 9 = 91, the centre line at half the height.
      {"extent = \"100 20\";", 0.5f, RectI(41, 0, 8, 20), 0.5f},
      {"extent = \"100 20\";", 1.0f, RectI(87, 0, 8, 20), 1.0f},
      {"extent = \"100 30\";", 0.0f, RectI(-4, 5, 8, 20), 0.0f},
      // Vertical: the thumb turned across the track; the top end is range.x.
      {"extent = \"20 100\";", 0.5f, RectI(-5, 46, 20, 8), 0.5f},
      {"extent = \"20 100\";", 0.0f, RectI(-5, -4, 20, 8), 0.0f},
      // An empty range puts the thumb at the start and the value at range.x.
      {"extent = \"100 20\"; range = \"2 2\";", 7.0f, RectI(-4, 0, 8, 20), 2.0f},
      {"extent = \"20 100\"; range = \"2 2\";", 7.0f, RectI(-5, -4, 20, 8), 2.0f},
      // A value that is no number counts as range.x.
      {"extent = \"100 20\"; range = \"-1 1\";", std::nanf(""), RectI(-4, 0, 8, 20), -1.0f},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.fields);
      GuiSliderCtrl* slider = make(c.fields);
      ASSERT_TRUE(slider);
      EXPECT_TRUE(slider->updateThumb(c.value, true));
      EXPECT_EQ(slider->getThumb(), c.thumb);
      EXPECT_EQ(slider->getValue(), c.stored);
      slider->deleteObject();
   }
}

TEST_F(GuiSliderHeadlessTest, InactiveOrHiddenSlidersIgnoreTheMouse)
{
   GuiSliderCtrl* slider = make("extent = \"100 20\"; altCommand = \"$alt++;\";");
   ASSERT_TRUE(slider);
   eval("$alt = 0;");
   GuiEvent event;
   event.mousePoint.set(80, 10);
   slider->setActive(false);
   slider->onMouseDown(event);
   slider->onMouseDragged(event);
   slider->setActive(true);
   slider->setVisible(false);
   slider->onMouseDown(event);
   EXPECT_EQ(slider->getValue(), 0.5f);
   EXPECT_FALSE(slider->isDepressed());
   EXPECT_EQ(eval("return $alt;"), "0");
}

class GuiSliderWindowTest : public GuiWindowFixture
{
public:
   using GuiFixture::writePng;

protected:
   GuiSliderCtrl* slider = nullptr;
   int journals = 0;

   /// A white screen with a slider at (100, 100) of the given extent and fields; the
   /// pointer parked in a corner.
   void makeScreen(const std::string& extent, const std::string& fields = "", const char* profile = "SliderProfile")
   {
      eval("new GuiControlProfile(Backdrop) { opaque = true; modal = true; fillColor = \"255 255 255 255\"; };"
           "new GuiControlProfile(SliderProfile) { modal = true; fillColor = \"128 128 128 255\";"
           "   fontColor = \"200 0 0 255\"; fontType = \"Liberation Sans\"; fontSize = 14; };"
           "new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\";"
           "   new GuiSliderCtrl(Slider) { profile = " +
           std::string(profile) + "; position = \"100 100\"; extent = \"" + extent + "\"; " + fields +
           " }; };"
           "Canvas.setContent(Screen);");
      slider = dynamic_cast<GuiSliderCtrl*>(Sim::findObject("Slider"));
      ASSERT_TRUE(slider && slider->isAwake());
      moveTo(790, 590);
   }

   static ColorI frameAt(S32 x, S32 y)
   {
      gCanvas->renderFrame(false, false);
      return pixelAt(x, y);
   }

   /// Plays a press at (x, 110), moves to each of xs (with the modifiers) and a release.
   void drag(S32 from, const std::vector<S32>& xs, U8 modifiers)
   {
      const std::string path = (dir / ("drag" + std::to_string(journals++) + ".jrn")).string();
      {
         JournalWriter out(path);
         out.time(32);
         out.move(from, 110);
         out.write(mouseButton(256, true));
         for (S32 x : xs)
         {
            MouseMoveEvent move{};
            move.x = x;
            move.y = 110;
            move.modifiers = modifiers;
            out.write(move);
         }
         out.write(mouseButton(256, false));
         out.time(32);
      }
      play(path);
   }
};

TEST_F(GuiSliderWindowTest, LinesDrawTwelveTickMarksAndARaisedThumb)
{
   makeScreen("200 20");
   EXPECT_FALSE(slider->isDisplayingValue());
   // Track from x 105 to 295 at y 110; mark i at 105 + trunc(i x 189 / 11), 5 up and down.
   EXPECT_EQ(frameAt(105, 106), kBlack);
   EXPECT_EQ(pixelAt(122, 106), kBlack);
   EXPECT_EQ(pixelAt(123, 106), kWhite);
   EXPECT_EQ(pixelAt(294, 106), kBlack);  // the last mark one pixel short of the track's end
   EXPECT_EQ(pixelAt(295, 106), kWhite);
   EXPECT_EQ(pixelAt(150, 110), kBlack);  // the track
   EXPECT_EQ(pixelAt(150, 108), kWhite);
   // The thumb at value 0.5: x = 105 + trunc(0.5 x 191) - 4, filled with the profile.
   EXPECT_EQ(pixelAt(199, 104), ColorI(128, 128, 128, 255));
}

TEST_F(GuiSliderWindowTest, DegenerateTicksAndRangesDraw)
{
   // Negative ticks draw the two end marks only; an empty range draws its thumb at the start.
   makeScreen("200 20", "ticks = -1; range = \"3 3\";");
   EXPECT_EQ(frameAt(294, 106), kBlack);
   EXPECT_EQ(pixelAt(104, 104), ColorI(128, 128, 128, 255));  // the thumb over the first mark
   EXPECT_EQ(pixelAt(122, 106), kWhite);
   EXPECT_EQ(slider->getThumb().point.x, -4);
   EXPECT_EQ(slider->getValue(), 3.0f);
   // Far more ticks than pixels: every pixel of the track gets a mark.
   eval("Slider.ticks = 2000000000;");
   EXPECT_EQ(frameAt(123, 106), kBlack);
   eval("Slider.ticks = -2147483648; Slider.setExtent(20, 200);");
   frameAt(0, 0);
   EXPECT_FALSE(slider->isHorizontal());
   EXPECT_FALSE(slider->isDisplayingValue());
}

TEST_F(GuiSliderWindowTest, DragsFollowTheMouseAndShiftSnapsToTicks)
{
   makeScreen("200 20", "command = \"$released = $ThisControl;\"; altCommand = \"$alt++;\"; variable = \"$v\";");
   eval("function Slider::onMouseDragged(%this) { $before = $before SPC %this.getValue(); }"
        "$alt = 0; $released = \"\"; $before = \"\";");
   // Press at the middle (value 0.5), drag to local x 62: 57 / 190 = 0.3.
   drag(200, {162}, 0);
   EXPECT_NEAR(slider->getValue(), 0.3f, 1e-6);
   EXPECT_EQ(eval("return $alt;"), "2");  // the press and the drag step
   EXPECT_EQ(eval("return $before;"), " 0.5");  // the callback runs before the new value
   EXPECT_EQ(eval("return $released;"), eval("return Slider.getId();"));
   EXPECT_EQ(eval("return $v;"), "0.3");
   EXPECT_FALSE(slider->isDepressed());

   // With shift and ticks 10 the value snaps to whole elevenths of the range.
   eval("Slider.range = \"2 13\";");
   drag(200, {162, 251}, InputModLeftShift);
   EXPECT_FLOAT_EQ(slider->getValue(), 10.0f);  // 146 / 190 x 11 = 8.45 -> 8 steps
   drag(200, {162}, InputModRightShift);
   EXPECT_FLOAT_EQ(slider->getValue(), 5.0f);  // 2 + 3.3 -> 3 steps
   // With ticks 2 shift has no effect.
   eval("Slider.ticks = 2;");
   drag(200, {162}, InputModLeftShift);
   EXPECT_NEAR(slider->getValue(), 2.0f + 0.3f * 11.0f, 1e-5);
   // Outside the track the value is clamped.
   drag(200, {20}, 0);
   EXPECT_EQ(slider->getValue(), 2.0f);
}

TEST_F(GuiSliderWindowTest, ReleaseWithoutCommandSetsNothingAndDeletionStopsTheDrag)
{
   makeScreen("200 20", "altCommand = \"Slider.delete();\";");
   eval("$ThisControl = \"untouched\";");
   drag(200, {162}, 0);
   EXPECT_EQ(Sim::findObject("Slider"), nullptr);
   EXPECT_EQ(eval("return $ThisControl;"), "untouched");

   // A drag callback that deletes the slider stops the step.
   eval("new GuiSliderCtrl(Second) { profile = SliderProfile; position = \"100 100\"; extent = \"200 20\";"
        "   altCommand = \"$alt++;\"; };"
        "Screen.add(Second); $alt = 0;"
        "function Second::onMouseDragged(%this) { %this.delete(); }");
   drag(200, {162}, 0);
   EXPECT_EQ(Sim::findObject("Second"), nullptr);
   EXPECT_EQ(eval("return $alt;"), "1");  // the press only
}

TEST_F(GuiSliderWindowTest, ValueTextStaysInsideTheControl)
{
   makeScreen("200 40", "range = \"0 100\";");
   ASSERT_TRUE(slider->isDisplayingValue());
   const auto redIn = [](S32 x0, S32 x1) {
      for (S32 y = 100; y < 140; y++)
         for (S32 x = x0; x < x1; x++)
         {
            const ColorI c = pixelAt(x, y);
            if (c.red > 150 && c.green < 80 && c.blue < 80)
               return true;
         }
      return false;
   };
   // At the low end the text "0.000" is pushed right to the control's left edge.
   eval("Slider.setValue(0);");
   gCanvas->renderFrame(false, false);
   EXPECT_TRUE(redIn(100, 110));
   EXPECT_FALSE(redIn(80, 100));
   // At the high end it ends at the right edge.
   eval("Slider.setValue(100);");
   gCanvas->renderFrame(false, false);
   EXPECT_TRUE(redIn(290, 300));
   EXPECT_FALSE(redIn(300, 320));
}

TEST_F(GuiSliderWindowTest, BitmapCellsDrawTheTrackAndAThumbThatLightsUp)
{
   // Five 12 x 16 cells in one row between separators.
   writePng("slider.png", 5 * 13, 18, [](U32 x, U32 y) {
      if (y == 0 || y == 17 || x % 13 == 12)
         return kSeparator;
      return cellColor(x / 13);
   });
   eval("new GuiControlProfile(CellProfile) { modal = true; bitmap = \"slider\"; };");
   makeScreen("200 40", "", "CellProfile");
   ASSERT_TRUE(slider->hasBitmap());
   // Track row at y 110; left end at x 100, right end at 288, the middle between them.
   EXPECT_EQ(frameAt(101, 112), cellColor(0));
   EXPECT_EQ(pixelAt(298, 112), cellColor(2));
   EXPECT_EQ(pixelAt(150, 112), cellColor(1));
   // Thumb at x 105 + trunc(0.5 x 191) - 4 = 196, from the control's top.
   EXPECT_EQ(pixelAt(198, 101), cellColor(3));
   moveTo(150, 120);
   EXPECT_TRUE(slider->isMouseOver());
   EXPECT_EQ(frameAt(198, 101), cellColor(4));
}

}  // namespace
