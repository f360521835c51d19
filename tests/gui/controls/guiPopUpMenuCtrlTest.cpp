// Pop-up menus in a window, clicks and keys played from journals: opening below with
// Down and Return choosing, Escape cancelling with the label kept, rows chosen by a
// click and the background closing with the row selected then, opening above with the
// rows reversed, the shift at the right edge, colour boxes and the skin on screen, a single
// background for a second opening that draws nothing itself, a bound variable that keeps the label on the text,
// a pop-up deleted by its own callback, and sleeping or deleting it while open.
#include "../guiWindowFixture.h"

#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiPopUpMenuCtrl.h"

using namespace guiTest;

namespace {

const U16 KeyReturn = 3;
const U16 KeyEscape = 9;
const U16 KeyDown = 18;

class GuiPopUpMenuTest : public GuiWindowFixture
{
public:
   using GuiFixture::writePng;

protected:
   GuiPopUpMenuCtrl* pop = nullptr;
   int journals = 0;

   /// A pop-up at position with extent on a black screen, entries ten/twenty/thirty with
   /// ids 10/20/30, callbacks and its command logged in $log.
   void makePopup(const char* position, const char* extent = "120 20", const std::string& fields = "")
   {
      // 37 cells of 16 x 16 for the list's scroll bars.
      writePng("cells.png", 37 * 17, 18, [](U32 x, U32 y) {
         if (y == 0 || y == 17 || x % 17 == 16)
            return ColorI(255, 0, 255, 255);
         return ColorI(90, 90, 90, 255);
      });
      eval("GuiDefaultProfile.opaque = false;"
           "new GuiControlProfile(Backdrop) { opaque = true; modal = true; fillColor = \"0 0 0 255\"; };"
           "new GuiControlProfile(PopProfile) { modal = true; canKeyFocus = true; tab = true; bitmap = \"cells\";"
           "   fillColor = \"0 0 255 255\"; fillColorHL = \"0 0 200 255\"; fillColorNA = \"0 0 160 255\";"
           "   borderThickness = 1; fontType = \"Liberation Sans\"; fontSize = 14; textOffset = \"4 0\"; };"
           "new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\";"
           "   new GuiPopUpMenuCtrl(Pop) { profile = PopProfile; position = \"" +
           std::string(position) + "\"; extent = \"" + extent + "\"; command = \"$log = $log @ \\\"command \\\";\"; " +
           fields +
           " }; };"
           "Canvas.setContent(Screen);"
           "function Pop::onSelect(%this, %id, %text) { $log = $log @ \"select(\" @ %id @ \",\" @ %text @ \") \"; }"
           "function Pop::onCancel(%this) { $log = $log @ \"cancel \"; }"
           "Pop.add(\"ten\", 10); Pop.add(\"twenty\", 20); Pop.add(\"thirty\", 30);"
           "$log = \"\";");
      pop = dynamic_cast<GuiPopUpMenuCtrl*>(Sim::findObject("Pop"));
      ASSERT_TRUE(pop && pop->isAwake());
   }

   std::string nextJournal() { return (dir / ("input" + std::to_string(journals++) + ".jrn")).string(); }

   static void click(JournalWriter& out, Point2I at)
   {
      out.move(at.x, at.y);
      out.write(mouseButton(256, true));
      out.write(mouseButton(256, false));
      out.time(1000);
   }

   static void press(JournalWriter& out, U16 code)
   {
      out.write(key(code, InputActionMake));
      out.write(key(code, InputActionBreak));
      out.time(32);
   }

   /// Clicks the pop-up open (and, when keys are given, presses them).
   void openByClick(std::initializer_list<U16> keys = {})
   {
      const std::string path = nextJournal();
      {
         JournalWriter out(path);
         out.time(1000);
         click(out, pop->localToGlobalCoord(Point2I(10, 10)));
         for (U16 code : keys)
            press(out, code);
      }
      play(path);
   }

   void pressKeys(std::initializer_list<U16> keys)
   {
      const std::string path = nextJournal();
      {
         JournalWriter out(path);
         out.time(32);
         for (U16 code : keys)
            press(out, code);
      }
      play(path);
   }

   void clickAt(Point2I at)
   {
      const std::string path = nextJournal();
      {
         JournalWriter out(path);
         out.time(1000);
         click(out, at);
      }
      play(path);
   }

   /// The canvas point in the middle of a row of the open list.
   Point2I rowPoint(S32 row) const
   {
      GuiPopupTextListCtrl* list = pop->getList();
      return list->localToGlobalCoord(Point2I(20, row * list->getCellDim().y + list->getCellDim().y / 2));
   }

   static std::string takeLog()
   {
      const std::string log = eval("return $log;");
      eval("$log = \"\";");
      return log;
   }

   static ColorI frameAt(S32 x, S32 y)
   {
      gCanvas->renderFrame(false, false);
      return pixelAt(x, y);
   }

   static U32 layersOn99()
   {
      U32 count = 0;
      for (SimObject* object : *gCanvas)
         if (static_cast<GuiControl*>(object)->getLayer() == GuiPopUpMenuBase::PopupLayer)
            count++;
      return count;
   }
};

TEST_F(GuiPopUpMenuTest, ClickOpensBelowAndDownThenReturnChooses)
{
   makePopup("100 100");
   openByClick();
   ASSERT_TRUE(pop->isOpen());
   EXPECT_EQ(layersOn99(), 1u);
   GuiScrollCtrl* scroll = pop->getScroll();
   ASSERT_TRUE(scroll && pop->getList());
   // Below the control, as wide as the control, the rows and a border of 1 on each side.
   EXPECT_EQ(scroll->getPosition(), Point2I(100, 120));
   EXPECT_EQ(scroll->getExtent(), Point2I(120, 3 * pop->getList()->getCellDim().y + 2));
   EXPECT_EQ(pop->getList()->getCellDim().y, S32(pop->getList()->getControlProfile()->mFont->getHeight()) + 2);
   // A second opening while open makes no second list.
   eval("Pop.forceOnAction();");
   EXPECT_EQ(layersOn99(), 1u);

   pressKeys({KeyDown, KeyDown, KeyReturn});
   EXPECT_FALSE(pop->isOpen());
   EXPECT_EQ(layersOn99(), 0u);
   EXPECT_EQ(pop->getList(), nullptr);
   EXPECT_EQ(takeLog(), "select(20,twenty) command ");
   EXPECT_EQ(eval("return Pop.getSelected() SPC Pop.getText();"), "20 twenty");
}

TEST_F(GuiPopUpMenuTest, TheLayerBehindAnOpenListDrawsNothingWhateverTheDefaultProfile)
{
   makePopup("100 100");
   // An opaque default profile (red) must not fill the canvas behind the list; the
   // list itself (opaque blue) still draws over the screen.
   eval("GuiDefaultProfile.opaque = true; GuiDefaultProfile.fillColor = \"255 0 0 255\";"
        "PopProfile.opaque = true;");
   EXPECT_EQ(frameAt(600, 400), ColorI(0, 0, 0, 255));
   openByClick();
   ASSERT_TRUE(pop->isOpen());
   EXPECT_EQ(frameAt(600, 400), ColorI(0, 0, 0, 255));
   const Point2I row = rowPoint(1);
   EXPECT_EQ(pixelAt(row.x, row.y), ColorI(0, 0, 255, 255));
}

TEST_F(GuiPopUpMenuTest, EscapeCancelsAndKeepsTheLabel)
{
   makePopup("100 100");
   eval("Pop.setSelected(20, false);");
   openByClick({KeyDown, KeyEscape});
   EXPECT_FALSE(pop->isOpen());
   EXPECT_EQ(takeLog(), "cancel command ");
   EXPECT_EQ(eval("return Pop.getSelected() SPC Pop.getText();"), "0 twenty");
}

TEST_F(GuiPopUpMenuTest, ClicksChooseARowOrCloseWithTheRowSelectedThen)
{
   makePopup("100 100");
   openByClick();
   clickAt(rowPoint(2));
   EXPECT_EQ(takeLog(), "select(30,thirty) command ");
   EXPECT_FALSE(pop->isOpen());
   // The background reports the row selected in the list (the current entry).
   openByClick();
   clickAt(Point2I(600, 500));
   EXPECT_EQ(takeLog(), "select(30,thirty) command ");
   EXPECT_EQ(layersOn99(), 0u);
   eval("Pop.setNoneSelected();");
   openByClick();
   clickAt(Point2I(600, 500));
   EXPECT_EQ(takeLog(), "cancel command ");
}

TEST_F(GuiPopUpMenuTest, NearTheBottomTheListOpensAboveWithReversedRows)
{
   makePopup("100 560", "120 20", "reverseTextList = true;");
   openByClick();
   ASSERT_TRUE(pop->isOpen());
   GuiPopupTextListCtrl* list = pop->getList();
   const S32 boxHeight = 3 * list->getCellDim().y + 2;
   EXPECT_EQ(pop->getScroll()->getPosition(), Point2I(100, 560 - boxHeight));
   EXPECT_EQ(list->getEntry(0)->text, "thirty");
   EXPECT_EQ(list->getEntry(2)->text, "ten");
   EXPECT_EQ(pop->getReverseBase(), 2);
   // The bottom row is the first entry.
   clickAt(rowPoint(2));
   EXPECT_EQ(takeLog(), "select(10,ten) command ");
   EXPECT_EQ(pop->getReverseBase(), 0);
   // After closing, selection by id is no longer mapped through the reversed rows.
   eval("Pop.setSelected(30, false);");
   EXPECT_EQ(eval("return Pop.getSelected() SPC Pop.getText();"), "30 thirty");
   // Reopened with entry 30 selected: its row (0) is selected in the list.
   openByClick();
   EXPECT_EQ(pop->getList()->getSelectedCell().y, 0);
   pressKeys({KeyReturn});
   EXPECT_EQ(takeLog(), "select(30,thirty) command ");
}

TEST_F(GuiPopUpMenuTest, AWideListAtTheRightEdgeLinesUpWithTheControl)
{
   makePopup("740 100", "50 20");
   eval("Pop.add(\"a rather long entry text\", 40);");
   openByClick();
   ASSERT_TRUE(pop->isOpen());
   GuiScrollCtrl* scroll = pop->getScroll();
   const S32 width = scroll->getExtent().x;
   EXPECT_GT(width, 50);
   EXPECT_EQ(scroll->getPosition().x + width, 790);
   // Width: the widest text, the text offset and the bar with its two borders, plus 2.
   const S32 widest =
      S32(pop->getControlProfile()->mFont->getStrWidth(reinterpret_cast<const UTF8*>("a rather long entry text")));
   EXPECT_EQ(width, widest + 4 + 16 + 2 + 2);
   pressKeys({KeyEscape});
}

TEST_F(GuiPopUpMenuTest, ColourBoxesAreDrawnInTheListAndTheLabel)
{
   makePopup("100 100");
   eval("Pop.clear(); Pop.add(\"Red|255|0|0\", 1); Pop.add(\"Green|0|255\", 2);");
   openByClick();
   ASSERT_TRUE(pop->isOpen());
   const Point2I row0 = pop->getList()->localToGlobalCoord(Point2I(4, 0));
   const S32 rowHeight = pop->getList()->getCellDim().y;
   // 15 x 10 boxes at (text offset, 2), filled inside a black outline.
   EXPECT_EQ(frameAt(row0.x + 7, row0.y + 6), ColorI(255, 0, 0, 255));
   EXPECT_EQ(pixelAt(row0.x, row0.y + 2), ColorI(0, 0, 0, 255));
   EXPECT_EQ(pixelAt(row0.x + 7, row0.y + rowHeight + 6), ColorI(0, 255, 0, 255));
   clickAt(rowPoint(0));
   EXPECT_EQ(takeLog(), "select(1,Red) command ");
   // The label shows the chosen entry's box, centred vertically.
   EXPECT_EQ(frameAt(100 + 4 + 7, 100 + 5 + 5), ColorI(255, 0, 0, 255));
   EXPECT_EQ(pixelAt(100 + 4, 100 + 5), ColorI(0, 0, 0, 255));
}

TEST_F(GuiPopUpMenuTest, ASkinnedPopUpDrawsTheBarAndBitmapOfItsState)
{
   // Three states of three cells each, cell i in red 20 + 20 i.
   writePng("bar.png", 9 * 17, 18, [](U32 x, U32 y) {
      if (y == 0 || y == 17 || x % 17 == 16)
         return ColorI(255, 0, 255, 255);
      return ColorI(U8(20 + x / 17 * 20), 100, 100, 255);
   });
   writePng("skin_n.png", 8, 8, [](U32, U32) { return ColorI(255, 0, 0, 255); });
   writePng("skin_d.png", 8, 8, [](U32, U32) { return ColorI(0, 255, 0, 255); });
   eval("GuiDefaultProfile.opaque = false;"
        "new GuiControlProfile(ListSkin) { modal = true; canKeyFocus = true; fontType = \"Liberation Sans\"; fontSize = 14; };"
        "new GuiControlProfile(BarSkin) { modal = true; canKeyFocus = true; bitmap = \"bar\"; profileForChildren = ListSkin;"
        "   fontType = \"Liberation Sans\"; fontSize = 14; };"
        "new GuiControl(Screen) { extent = \"800 600\";"
        "   new GuiPopUpMenuCtrl(Pop) { profile = BarSkin; position = \"100 100\"; extent = \"120 16\";"
        "      bitmap = \"skin\"; bitmapBounds = \"8 8\"; }; };"
        "Canvas.setContent(Screen); Pop.add(\"ten\", 10);");
   pop = dynamic_cast<GuiPopUpMenuCtrl*>(Sim::findObject("Pop"));
   ASSERT_TRUE(pop && pop->isAwake());
   moveTo(700, 500);
   // Closed: the first state's middle piece and the normal bitmap.
   EXPECT_EQ(frameAt(160, 108), ColorI(40, 100, 100, 255));
   EXPECT_EQ(pixelAt(103, 103), ColorI(255, 0, 0, 255));
   // Open: the third state and the down bitmap; the list takes the children's profile.
   eval("Pop.forceOnAction();");
   ASSERT_TRUE(pop->isOpen());
   EXPECT_EQ(pop->getList()->getControlProfile(), GuiControlProfile::find("ListSkin"));
   EXPECT_EQ(frameAt(160, 108), ColorI(160, 100, 100, 255));
   EXPECT_EQ(pixelAt(103, 103), ColorI(0, 255, 0, 255));
   eval("Pop.forceClose();");
}

TEST_F(GuiPopUpMenuTest, ABoundVariableGetsTheIdAndTheLabelKeepsTheText)
{
   makePopup("100 100", "120 20", "variable = \"$chosen\";");
   openByClick({KeyDown, KeyDown, KeyReturn});
   EXPECT_EQ(eval("return $chosen;"), "20");
   gCanvas->renderFrame(false, false);
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(eval("return Pop.getText();"), "twenty");
   // Waking again does not read the variable into the label either.
   eval("Screen.remove(Pop); Screen.add(Pop);");
   EXPECT_EQ(eval("return Pop.getText() SPC $chosen;"), "twenty 20");
}

TEST_F(GuiPopUpMenuTest, APopUpDeletedByItsOwnCallbackLeavesNothingBehind)
{
   makePopup("100 100");
   eval("function Pop::onSelect(%this, %id, %text) { %this.delete(); $log = \"deleted \" @ %id; }");
   openByClick();
   clickAt(rowPoint(1));
   EXPECT_EQ(takeLog(), "deleted 20");
   EXPECT_EQ(Sim::findObject("Pop"), nullptr);
   EXPECT_EQ(layersOn99(), 0u);
   // The canvas goes on taking clicks.
   clickAt(Point2I(600, 500));
}

TEST_F(GuiPopUpMenuTest, SleepingOrDeletingThePopUpClosesItsList)
{
   makePopup("100 100");
   openByClick();
   ASSERT_TRUE(pop->isOpen());
   eval("Screen.remove(Pop);");
   EXPECT_FALSE(pop->isOpen());
   EXPECT_EQ(layersOn99(), 0u);
   EXPECT_EQ(takeLog(), "cancel command ");
   eval("Screen.add(Pop); Pop.forceOnAction();");
   ASSERT_TRUE(pop->isOpen());
   eval("Pop.delete();");
   EXPECT_EQ(layersOn99(), 0u);
   // The canvas goes on taking clicks.
   clickAt(Point2I(600, 500));
}

TEST_F(GuiPopUpMenuTest, ListCommandsAndTheCanvasCloseRunFromTheListsOwnHandlers)
{
   makePopup("100 100");
   openByClick();
   // A script closing the pop-up from inside the list's own key handling.
   eval("function Pop::onCancel(%this) { %this.forceClose(); Canvas.popLayer(99); $log = \"cancel \"; }");
   pressKeys({KeyEscape});
   EXPECT_EQ(takeLog(), "cancel command ");
   EXPECT_EQ(layersOn99(), 0u);
}

}  // namespace
