// Scroll containers: the content area and bars laid out headless, clamped scrolling,
// thumb arithmetic that never divides by an empty range; in a window the bars drawn from
// the profile's cells, arrows that repeat after half a second (from a journal), thumb
// drags with their tolerance, and wheels that pass outwards at a limit.
#include "../guiWindowFixture.h"

#include "gui/containers/guiScrollCtrl.h"

using namespace guiTest;

namespace {

const ColorI kSeparator(255, 0, 255, 255);

/// Colour of bar cell i in the test artwork.
ColorI cellColor(U32 i)
{
   return ColorI(U8(10 + i * 6), U8(250 - i * 6), 100, 255);
}

/// count cells of 16 x 16 in one row, each followed by a separator column, with a
/// separator row above and below.
template <class Fixture>
void writeBarCells(Fixture& fixture, const std::string& name, U32 count)
{
   fixture.writePng(name, count * 17, 18, [](U32 x, U32 y) {
      if (y == 0 || y == 17 || x % 17 == 16)
         return kSeparator;
      return cellColor(x / 17);
   });
}

class GuiScrollHeadlessTest : public GuiFixture
{
public:
   using GuiFixture::writePng;

protected:
   GuiScrollCtrl* scroll = nullptr;
   GuiControl* content = nullptr;

   /// A 200 x 200 scroll container with a border of 1 on an offscreen canvas, holding
   /// one content control of the given extent.
   void make(const std::string& fields, const char* contentExtent, const char* profileFields = "")
   {
      eval(std::string("new GuiControlProfile(GuiDefaultProfile) { borderThickness = 1; ") + profileFields +
           " };"
           "new GuiCanvas(Offscreen);"
           "new GuiScrollCtrl(Scroll) { profile = GuiDefaultProfile; extent = \"200 200\"; " +
           fields +
           "   new GuiControl(Content) { profile = GuiDefaultProfile; position = \"1 1\"; extent = \"" + contentExtent +
           "\"; }; };"
           "Offscreen.add(Scroll);");
      scroll = dynamic_cast<GuiScrollCtrl*>(Sim::findObject("Scroll"));
      content = dynamic_cast<GuiControl*>(Sim::findObject("Content"));
      ASSERT_TRUE(scroll && content && scroll->isAwake());
   }

   GuiEvent at(S32 x, S32 y)
   {
      GuiEvent event;
      event.mousePoint = scroll->localToGlobalCoord(Point2I(x, y));
      return event;
   }
};

TEST_F(GuiScrollHeadlessTest, ScrollPositionsClampToTheContent)
{
   make("hScrollBar = \"alwaysOff\";", "100 1000");
   // Without artwork the bars keep the default thickness.
   EXPECT_EQ(scroll->getBarThickness(), 16);
   EXPECT_EQ(scroll->getContentExtent(), Point2I(182, 198));
   eval("Scroll.scrollToBottom();");
   EXPECT_EQ(eval("return Scroll.getScrollPositionX() SPC Scroll.getScrollPositionY();"), "0 802");
   EXPECT_EQ(content->getPosition().y, 1 - 802);
   eval("Scroll.setScrollPosition(-5, -100);");
   EXPECT_EQ(eval("return Scroll.getScrollPositionX() SPC Scroll.getScrollPositionY();"), "0 0");
   eval("Scroll.setScrollPosition(3, 40);");
   EXPECT_EQ(eval("return Scroll.getScrollPositionY();"), "40");
   eval("Scroll.scrollToTop();");
   EXPECT_EQ(content->getPosition(), Point2I(1, 1));

   // The least move that shows a rectangle.
   scroll->scrollRectVisible(RectI(0, 500, 10, 30));
   EXPECT_EQ(scroll->getScrollPosition().y, 530 - 198);
   scroll->scrollRectVisible(RectI(0, 100, 10, 30));
   EXPECT_EQ(scroll->getScrollPosition().y, 100);
   scroll->scrollRectVisible(RectI(0, 150, 10, 30));
   EXPECT_EQ(scroll->getScrollPosition().y, 100);
}

TEST_F(GuiScrollHeadlessTest, SmallContentIsPulledToTheTopLeftAndDynamicBarsHide)
{
   make("hScrollBar = \"dynamic\"; vScrollBar = \"dynamic\";", "50 50");
   content->setPositionDirect(Point2I(30, 40));
   scroll->computeSizes();
   EXPECT_EQ(content->getPosition(), Point2I(1, 1));
   EXPECT_FALSE(scroll->isHScrollEnabled());
   EXPECT_FALSE(scroll->isVScrollEnabled());
   EXPECT_FALSE(scroll->hasHScrollBar());
   EXPECT_FALSE(scroll->hasVScrollBar());
   EXPECT_EQ(scroll->getContentExtent(), Point2I(198, 198));

   // Content scrolled past its end comes back so that no gap shows while it can move.
   content->resize(Point2I(1, -500), Point2I(300, 400));
   EXPECT_EQ(content->getPosition().y, 1 - (400 - 182));
   EXPECT_EQ(scroll->getScrollPosition().y, 400 - 182);
}

TEST_F(GuiScrollHeadlessTest, DynamicBarsBringEachOtherUp)
{
   struct Case
   {
      const char* extent;
      bool hBar, vBar;
      Point2I contentExtent;
   } cases[] = {
      {"190, 100", false, false, {198, 198}},
      {"190, 400", true, true, {182, 182}},  // the vertical bar narrows the view below 190
      {"180, 400", false, true, {182, 198}},
      {"400, 190", true, true, {182, 182}},  // the horizontal bar lowers the view below 190
      {"400, 180", true, false, {198, 182}},
   };
   make("hScrollBar = \"dynamic\"; vScrollBar = \"dynamic\";", "10 10");
   for (const Case& c : cases)
   {
      eval(std::string("Content.setExtent(") + c.extent + ");");
      EXPECT_EQ(scroll->hasHScrollBar(), c.hBar) << c.extent;
      EXPECT_EQ(scroll->hasVScrollBar(), c.vBar) << c.extent;
      EXPECT_EQ(scroll->isHScrollEnabled(), c.hBar) << c.extent;
      EXPECT_EQ(scroll->isVScrollEnabled(), c.vBar) << c.extent;
      EXPECT_EQ(scroll->getContentExtent(), c.contentExtent) << c.extent;
   }
}

TEST_F(GuiScrollHeadlessTest, ThumbsStayInTheirTracksAndFullTracksDoNotDrag)
{
   writeBarCells(*this, "bars.png", 37);
   // Constant thumbs of 32 pixels on a track of 166 (vertical) and one shorter than
   // the thumb (horizontal, 40 wide).
   make("constantThumbHeight = true; childMargin = \"0 0\";", "1000 1000", "bitmap = \"bars\";");
   EXPECT_EQ(scroll->getThumbSize(true), 32);
   scroll->resize(Point2I(0, 0), Point2I(90, 200));
   EXPECT_LE(scroll->getThumbSize(false), 90 - 2 - 16 - 32);
   EXPECT_GE(scroll->getThumbPos(false), 1 + 16);

   // Dragging a thumb that fills its track changes nothing.
   scroll->resize(Point2I(0, 0), Point2I(66, 200));
   EXPECT_EQ(scroll->getThumbSize(false), 66 - 2 - 16 - 32);
   const S32 thumbX = scroll->getThumbPos(false);
   scroll->onMouseDown(at(thumbX + 1, 190));
   ASSERT_EQ(scroll->getCurrentRegion(), GuiScrollCtrl::HorizThumb);
   scroll->onMouseDragged(at(thumbX + 8, 190));
   EXPECT_EQ(scroll->getScrollPosition().x, 0);
   scroll->onMouseUp(at(thumbX + 8, 190));

   // Content smaller than twice the border and margin: nothing negative reaches the thumbs.
   scroll->resize(Point2I(0, 0), Point2I(8, 8));
   scroll->scrollTo(500, 500);
   EXPECT_GE(scroll->getThumbSize(true), 0);
   EXPECT_GE(scroll->getScrollPosition().y, 0);
}

TEST_F(GuiScrollHeadlessTest, KeysScrollOrGoToTheParent)
{
   make("", "1000 1000");
   struct Case
   {
      U8 key;
      Point2I scroll;
   } cases[] = {
      {11, {0, 182 - 30}},  // page down: the view less one line
      {18, {0, 182}},       // down: one line
      {17, {30, 182}},      // right
      {15, {0, 182}},       // left
      {12, {0, 30}},        // page up
      {16, {0, 0}},         // up
   };
   for (const Case& c : cases)
   {
      GuiEvent event;
      event.keyCode = c.key;
      EXPECT_TRUE(scroll->onKeyDown(event)) << int(c.key);
      EXPECT_EQ(scroll->getScrollPosition(), c.scroll) << int(c.key);
   }
   eval("new GuiControl(Outer) { profile = GuiDefaultProfile; }; Offscreen.add(Outer); Outer.add(Scroll);");
   GuiEvent other;
   other.keyCode = 33;
   EXPECT_FALSE(scroll->onKeyDown(other));  // the parent has no parent to answer
   eval("Scroll.willFirstRespond = false;");
   GuiEvent down;
   down.keyCode = 18;
   scroll->onKeyDown(down);
   EXPECT_EQ(scroll->getScrollPosition().y, 0);
}

// ---- In a window ----

class GuiScrollWindowTest : public GuiWindowFixture
{
public:
   using GuiFixture::writePng;

protected:
   GuiScrollCtrl* scroll = nullptr;

   /// A black screen with a 200 x 200 scroll container at (100, 100) drawn from 37 cells,
   /// holding a 100 x 1000 content control; the pointer parked in a corner.
   void makeScreen(const std::string& scrollFields = "hScrollBar = \"alwaysOff\";", const char* bitmap = "bars")
   {
      writeBarCells(*this, "bars.png", 37);
      writeBarCells(*this, "few.png", 5);
      eval(std::string("new GuiControlProfile(Backdrop) { opaque = true; modal = true; fillColor = \"0 0 0 255\"; };"
                       "new GuiControlProfile(BarProfile) { modal = true; borderThickness = 1; bitmap = \"") +
           bitmap +
           "\"; };"
           "new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\";"
           "   new GuiScrollCtrl(Scroll) { profile = BarProfile; position = \"100 100\"; extent = \"200 200\"; " +
           scrollFields +
           "      new GuiControl(Content) { profile = GuiDefaultProfile; position = \"1 1\"; extent = \"100 1000\"; }; }; };"
           "Canvas.setContent(Screen);");
      scroll = dynamic_cast<GuiScrollCtrl*>(Sim::findObject("Scroll"));
      ASSERT_TRUE(scroll);
      moveTo(790, 590);
   }

   static ColorI frameAt(S32 x, S32 y)
   {
      gCanvas->renderFrame(false, false);
      return pixelAt(x, y);
   }

   static InputEvent wheel(F32 value, U8 modifiers = 0)
   {
      InputEvent event{};
      event.deviceType = MouseDeviceType;
      event.objectType = InputObjectZAxis;
      event.value = value;
      event.modifiers = modifiers;
      return event;
   }
};

TEST_F(GuiScrollWindowTest, BarsDrawFromTheProfileCells)
{
   makeScreen();
   EXPECT_EQ(scroll->getBarThickness(), 16);
   // Up arrow at the top right inside the border, then the thumb, then the down arrow.
   EXPECT_EQ(frameAt(291, 108), cellColor(0));
   EXPECT_EQ(pixelAt(291, 101 + 16 + 2), cellColor(6));  // thumb top cap at the track's start
   EXPECT_EQ(pixelAt(291, 290), cellColor(3));
   EXPECT_EQ(pixelAt(291, 200), cellColor(15));  // the track below the thumb
   moveTo(291, 108);
   gCanvas->processInputEvent(mouseButton(256, true));
   EXPECT_EQ(frameAt(291, 104), cellColor(1));  // pressed
   gCanvas->processInputEvent(mouseButton(256, false));
   moveTo(790, 590);

   // Content that fits: the bar is drawn disabled.
   eval("Content.setExtent(100, 100);");
   EXPECT_EQ(frameAt(291, 108), cellColor(2));
   EXPECT_EQ(pixelAt(291, 200), cellColor(17));
   EXPECT_EQ(pixelAt(291, 290), cellColor(5));
}

TEST_F(GuiScrollWindowTest, ArtworkWithFewCellsDrawsNoBars)
{
   makeScreen("hScrollBar = \"alwaysOn\";", "few");
   EXPECT_EQ(scroll->getBarThickness(), 16);
   EXPECT_EQ(scroll->getContentExtent(), Point2I(182, 182));
   // Only the profile's fill shows where the arrow would be; the arrow still works.
   EXPECT_EQ(frameAt(291, 108), ColorI(0, 0, 255, 255));
   moveTo(291, 270);
   gCanvas->processInputEvent(mouseButton(256, true));
   gCanvas->processInputEvent(mouseButton(256, false));
   EXPECT_EQ(scroll->getScrollPosition().y, 30);
}

TEST_F(GuiScrollWindowTest, ArrowRepeatsAfterHalfASecondFromAJournal)
{
   makeScreen();
   const auto scrolled = [&] { return scroll->getScrollPosition().y; };
   const std::string first = (dir / "press.jrn").string();
   {
      JournalWriter out(first);
      out.time(32);
      out.move(291, 290);
      out.write(mouseButton(256, true));  // one line at once
      for (int i = 0; i < 4; i++)
         out.time(100);
   }
   play(first);
   EXPECT_TRUE(scroll->isPressed());
   EXPECT_EQ(scrolled(), 30);

   const std::string second = (dir / "hold.jrn").string();
   {
      JournalWriter out(second);
      out.time(150);  // 550 ms after the press: 50 past the delay
   }
   play(second);
   EXPECT_EQ(scrolled(), 60);

   const std::string third = (dir / "repeat.jrn").string();
   {
      JournalWriter out(third);
      out.time(15);  // not more than 20 ms: no step
      out.time(25);
      out.write(mouseButton(256, false));
      out.time(100);
   }
   play(third);
   EXPECT_EQ(scrolled(), 90);
   EXPECT_FALSE(scroll->isPressed());
}

TEST_F(GuiScrollWindowTest, PagesRepeatOnlyWhileThePointerStaysOnThem)
{
   makeScreen();
   // Below the thumb on the track: a page of 198 - 30 at once.
   moveTo(291, 250);
   gCanvas->processInputEvent(mouseButton(256, true));
   EXPECT_EQ(scroll->getCurrentRegion(), GuiScrollCtrl::DownPage);
   EXPECT_EQ(scroll->getScrollPosition().y, 168);
   moveTo(400, 400);  // off the page: shown released, no repeat
   EXPECT_FALSE(scroll->isPressed());
   gCanvas->processInputEvent(mouseButton(256, false));
}

TEST_F(GuiScrollWindowTest, ThumbDragReturnsBeyondItsTolerance)
{
   makeScreen();
   const S32 thumb = 100 + scroll->getThumbPos(true);
   moveTo(291, thumb + 2);
   gCanvas->processInputEvent(mouseButton(256, true));
   ASSERT_EQ(scroll->getCurrentRegion(), GuiScrollCtrl::VertThumb);
   moveTo(291, thumb + 52);
   const S32 dragged = scroll->getScrollPosition().y;
   EXPECT_GT(dragged, 0);
   moveTo(291 - 8 - 140, thumb + 52);  // more than 130 pixels left of the track
   EXPECT_EQ(scroll->getScrollPosition().y, 0);
   moveTo(291 - 8 - 120, thumb + 52);  // back within: the drag resumes
   EXPECT_EQ(scroll->getScrollPosition().y, dragged);
   gCanvas->processInputEvent(mouseButton(256, false));
   // A click on the bar never reaches the content under it.
   eval("Content.setExtent(300, 1000);");
   moveTo(291, 200);
   EXPECT_EQ(gCanvas->getMouseControl(), scroll);
}

TEST_F(GuiScrollWindowTest, WheelAtTheLimitReachesTheEnclosingControl)
{
   makeScreen();
   eval("new GuiScrollCtrl(Outer) { profile = BarProfile; position = \"400 100\"; extent = \"300 300\";"
        "   new GuiControl(Panel) { profile = GuiDefaultProfile; position = \"1 1\"; extent = \"280 1000\";"
        "      new GuiScrollCtrl(Inner) { profile = BarProfile; position = \"10 10\"; extent = \"150 150\";"
        "         hScrollBar = \"alwaysOff\";"
        "         new GuiControl(InnerContent) { profile = GuiDefaultProfile; position = \"1 1\"; extent = \"100 400\"; }; }; }; };"
        "Screen.add(Outer);");
   GuiScrollCtrl* outer = dynamic_cast<GuiScrollCtrl*>(Sim::findObject("Outer"));
   GuiScrollCtrl* inner = dynamic_cast<GuiScrollCtrl*>(Sim::findObject("Inner"));
   ASSERT_TRUE(outer && inner);
   moveTo(460, 160);
   gCanvas->processInputEvent(wheel(-120.0f));
   EXPECT_EQ(inner->getScrollPosition().y, 30);
   EXPECT_EQ(outer->getScrollPosition().y, 0);
   gCanvas->processInputEvent(wheel(-120.0f, InputModLeftControl));  // a page
   EXPECT_EQ(inner->getScrollPosition().y, 30 + 148 - 30);
   eval("Inner.scrollToBottom();");
   gCanvas->processInputEvent(wheel(-120.0f));
   EXPECT_EQ(outer->getScrollPosition().y, 30);
   gCanvas->processInputEvent(wheel(120.0f));
   EXPECT_EQ(inner->getScrollPosition().y, 400 - 148 - 30);
   EXPECT_EQ(outer->getScrollPosition().y, 30);
}

}  // namespace
