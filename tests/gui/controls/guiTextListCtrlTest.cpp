// Text lists and the cell grid in a window: keys (pages, arrows from no selection, an
// empty grid), clicks and double clicks, the header strip, and tab columns drawn at
// their offsets.
#include "../guiWindowFixture.h"

#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiTextListCtrl.h"

using namespace guiTest;

namespace {

const U16 KeyPageDown = 11;
const U16 KeyHome = 14;
const U16 KeyUp = 16;
const U16 KeyDown = 18;

class GuiTextListTest : public GuiWindowFixture
{
protected:
   GuiTextListCtrl* list = nullptr;

   /// A 200 x 300 scroll container at (100, 100) holding a text list of rows rows with
   /// 20-pixel cells, "onSelect" and the commands logged in $log.
   void makeList(U32 rows)
   {
      eval("new GuiControlProfile(Backdrop) { opaque = true; modal = true; fillColor = \"0 0 0 255\"; };"
           "new GuiControlProfile(ListProfile) { opaque = false; modal = true; fontColor = \"255 255 255 255\";"
           "   fontColorHL = \"255 255 0 255\"; fillColorHL = \"0 128 0 255\"; borderColorHL = \"0 128 0 255\"; };"
           "new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\";"
           "   new GuiScrollCtrl(Scroll) { profile = Backdrop; position = \"100 100\"; extent = \"200 300\";"
           "      hScrollBar = \"alwaysOff\";"
           "      new GuiTextListCtrl(List) { profile = ListProfile; command = \"$log = $log @ \\\"cmd \\\";\";"
           "         altCommand = \"$log = $log @ \\\"alt \\\";\"; }; }; };"
           "Canvas.setContent(Screen);"
           "function List::onSelect(%this, %id, %text) { $log = $log @ \"select\" @ %id @ \" \"; }"
           "$log = \"\";");
      list = dynamic_cast<GuiTextListCtrl*>(Sim::findObject("List"));
      ASSERT_TRUE(list && list->isAwake());
      for (U32 i = 0; i < rows; i++)
         list->addEntry(S32(i), ("row " + std::to_string(i)).c_str());
      // Rows of 20 pixels whatever the font's height.
      list->setCellSize(Point2I(list->getCellSize().x, 20));
      list->resize(list->getPosition(), Point2I(list->getExtent().x, S32(rows) * 20));
      moveTo(790, 590);
   }

   void keyPress(U16 code)
   {
      gCanvas->processInputEvent(key(code, InputActionMake));
      gCanvas->processInputEvent(key(code, InputActionBreak));
   }

   void click(S32 x, S32 y)
   {
      moveTo(x, y);
      gCanvas->processInputEvent(mouseButton(256, true));
      gCanvas->processInputEvent(mouseButton(256, false));
   }

   /// Canvas point in the middle of a row (the list's first column).
   Point2I rowPoint(S32 row) const
   {
      return list->localToGlobalCoord(Point2I(20, row * list->getCellSize().y + list->getCellSize().y / 2));
   }

   static std::string log() { return eval("return $log;"); }
};

TEST_F(GuiTextListTest, KeysMoveTheSelectionAndPagesSelectThroughTheGrid)
{
   makeList(40);
   list->setFirstResponder();
   ASSERT_EQ(gCanvas->getFirstResponder(), list);

   keyPress(KeyDown);  // from no selection: row 0, quietly
   EXPECT_EQ(list->getSelectedRow(), 0);
   EXPECT_EQ(log(), "");
   keyPress(KeyUp);  // nothing above row 0
   EXPECT_EQ(list->getSelectedRow(), 0);

   keyPress(KeyPageDown);  // a page is 300 / 20 - 1 rows
   EXPECT_EQ(list->getSelectedRow(), 14);
   EXPECT_EQ(log(), "select14 cmd ");
   keyPress(KeyPageDown);
   keyPress(KeyPageDown);
   EXPECT_EQ(list->getSelectedRow(), 39);  // clamped to the last row
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(list->getParent());
   EXPECT_EQ(scroll->getScrollPosition().y, 40 * 20 - 298);
   keyPress(KeyHome);
   EXPECT_EQ(list->getSelectedRow(), 0);
   EXPECT_EQ(scroll->getScrollPosition().y, 0);

   // Return runs the alternate command; Delete asks the script.
   eval("$log = \"\"; function List::onDeleteKey(%this, %id) { $log = $log @ \"delete\" @ %id; }");
   keyPress(3);
   keyPress(21);
   EXPECT_EQ(log(), "alt delete0");
}

TEST_F(GuiTextListTest, DoubleClickSelectsTwiceAndRunsTheAlternateCommandOnce)
{
   makeList(5);
   const Point2I first = rowPoint(1);
   click(first.x, first.y);
   click(first.x, first.y);
   EXPECT_EQ(log(), "select1 cmd select1 cmd alt ");
   EXPECT_EQ(list->getSelectedId(), 1);

   // The second press of a double click on another row: no alternate command.
   eval("$log = \"\";");
   const Point2I other = rowPoint(3);
   accumulatedRealTime += 1000;
   click(first.x, first.y + list->getCellSize().y);
   click(other.x, other.y);
   EXPECT_EQ(log(), "select2 cmd select3 cmd ");

   // Below the last row and in a header strip nothing is selected.
   list->setHeaderDim(Point2I(0, 20));
   list->setSize(list->getSize());
   list->setSelectedRow(-1);
   eval("$log = \"\";");
   accumulatedRealTime += 1000;
   const Point2I header = list->localToGlobalCoord(Point2I(20, 10));
   click(header.x, header.y);
   EXPECT_EQ(list->getSelectedRow(), -1);
   EXPECT_EQ(log(), "");
}

TEST_F(GuiTextListTest, ColumnsDrawAtTheirOffsetsAndNoFurther)
{
   makeList(0);
   eval("List.columns = \"0 50\"; List.addRow(1, \"MM\\tMM\\tMM\");");
   gCanvas->renderFrame(false, false);
   const Point2I origin = list->localToGlobalCoord(Point2I(0, 0));
   const S32 height = list->getCellSize().y;
   const auto litIn = [&](S32 from, S32 to) {
      for (S32 y = origin.y; y < origin.y + height; y++)
         for (S32 x = origin.x + from; x < origin.x + to; x++)
            if (pixelAt(x, y) != ColorI(0, 0, 0, 255))
               return true;
      return false;
   };
   EXPECT_FALSE(litIn(0, 4));
   EXPECT_TRUE(litIn(4, 30));
   EXPECT_FALSE(litIn(32, 54));
   EXPECT_TRUE(litIn(54, 80));
   EXPECT_FALSE(litIn(82, 180));  // the third word is never drawn
}

TEST_F(GuiTextListTest, AnEmptyGridIgnoresMovesAndHomeFails)
{
   makeList(0);
   eval("new GuiArrayCtrl(Grid) { profile = ListProfile; position = \"400 100\"; }; Screen.add(Grid);"
        "function Grid::onSelect(%this, %x, %y) { $log = $log @ \"grid\" @ %x @ \",\" @ %y; }");
   GuiArrayCtrl* grid = dynamic_cast<GuiArrayCtrl*>(Sim::findObject("Grid"));
   ASSERT_TRUE(grid);
   grid->setSize(Point2I(1, 0));
   for (U8 code : {KeyDown, KeyUp, KeyPageDown, KeyHome})
   {
      GuiEvent event;
      event.keyCode = code;
      EXPECT_TRUE(grid->onKeyDown(event)) << int(code);
      EXPECT_EQ(grid->getSelectedCell(), Point2I(-1, -1)) << int(code);
   }
   EXPECT_EQ(log(), "");

   // A filled grid reports its cells as "%g" numbers; a right click gives the canvas point.
   grid->setSize(Point2I(3, 3));
   GuiEvent down;
   down.keyCode = KeyDown;
   grid->onKeyDown(down);
   grid->onKeyDown(down);
   EXPECT_EQ(log(), "grid0,0grid0,1");
   eval("$log = \"\"; function Grid::onRightMouseDown(%this, %x, %y, %p) { $log = %x @ \",\" @ %y @ \":\" @ %p; }");
   moveTo(400 + 85, 100 + 35);
   gCanvas->processInputEvent(mouseButton(257, true));
   gCanvas->processInputEvent(mouseButton(257, false));
   EXPECT_EQ(log(), "1,1:485 135");
   eval("$log = \"\";");
}

}  // namespace
