// List boxes in a window, clicks played from journals: replacement in single mode,
// Ctrl and Shift in multiple mode, double clicks only on the same row, a Shift-click
// after its anchor was deleted, and the colour marker and selection fill on screen.
#include "../guiWindowFixture.h"

#include "gui/controls/guiListBoxCtrl.h"

using namespace guiTest;

namespace {

const U8 Ctrl = InputModLeftControl;
const U8 Shift = InputModLeftShift;

class GuiListBoxTest : public GuiWindowFixture
{
protected:
   GuiListBoxCtrl* list = nullptr;
   int journals = 0;

   /// A list box of five items at (100, 100) on a blue screen, callbacks logged in $log.
   void makeList(bool multiple)
   {
      eval("new GuiControlProfile(Backdrop) { opaque = true; modal = true; fillColor = \"0 0 255 255\"; };"
           "new GuiControlProfile(ListProfile) { modal = true; fillColor = \"0 128 0 255\";"
           "   fontColor = \"255 255 255 255\"; fontType = \"Liberation Sans\"; fontSize = 14; };"
           "new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\";"
           "   new GuiListBoxCtrl(List) { profile = ListProfile; position = \"100 100\"; AllowMultipleSelections = " +
           std::string(multiple ? "true" : "false") +
           ";"
           "      altCommand = \"$log = $log @ \\\"alt \\\";\"; }; };"
           "Canvas.setContent(Screen);"
           "function List::onSelect(%this, %i, %t) { $log = $log @ \"select\" @ %i @ \" \"; }"
           "function List::onUnSelect(%this, %i, %t) { $log = $log @ \"unselect\" @ %i @ \" \"; }"
           "function List::onDoubleClick(%this) { $log = $log @ \"double \"; }"
           "for ($i = 0; $i < 5; $i++) List.addItem(\"item\" @ $i);"
           "$log = \"\";");
      list = dynamic_cast<GuiListBoxCtrl*>(Sim::findObject("List"));
      ASSERT_TRUE(list && list->isAwake());
      ASSERT_GT(list->getItemSize().y, 2);
   }

   Point2I rowPoint(S32 row) const
   {
      return list->localToGlobalCoord(Point2I(10, row * list->getItemSize().y + list->getItemSize().y / 2));
   }

   /// Plays clicks on rows; a gap of a second keeps two clicks from counting as a double click.
   void clicks(std::initializer_list<std::pair<S32, U8>> rows, bool separate = true)
   {
      const std::string path = (dir / ("clicks" + std::to_string(journals++) + ".jrn")).string();
      {
         JournalWriter out(path);
         out.time(separate ? 1000 : 32);
         for (const auto& [row, modifiers] : rows)
         {
            const Point2I at = rowPoint(row);
            out.move(at.x, at.y);
            InputEvent down = mouseButton(256, true);
            down.modifiers = modifiers;
            out.write(down);
            InputEvent up = mouseButton(256, false);
            up.modifiers = modifiers;
            out.write(up);
            out.time(separate ? 1000 : 32);
         }
      }
      play(path);
   }

   static ColorI frameAt(S32 x, S32 y)
   {
      gCanvas->renderFrame(false, false);
      return pixelAt(x, y);
   }

   static std::string takeLog()
   {
      const std::string log = eval("return $log;");
      eval("$log = \"\";");
      return log;
   }
};

TEST_F(GuiListBoxTest, SingleModeReplacesTheSelectionAndRepeatedClicksRunTheAltCommand)
{
   makeList(false);
   clicks({{1, 0}, {3, Ctrl}});
   EXPECT_EQ(takeLog(), "select1 select3 ");
   EXPECT_EQ(list->getSelectedItemsText(), "3");
   // A double click on the selected row: "onDoubleClick" and the alternate command.
   clicks({{3, 0}, {3, 0}}, false);
   EXPECT_EQ(takeLog(), "double alt ");
   // A double click whose second press lands on another row selects it only.
   clicks({{0, 0}, {2, 0}}, false);
   EXPECT_EQ(takeLog(), "select0 select2 ");
   // Outside the rows nothing happens.
   clicks({{7, 0}});
   EXPECT_EQ(takeLog(), "");
   EXPECT_EQ(list->getSelectedItemsText(), "2");
}

TEST_F(GuiListBoxTest, CtrlTogglesAndShiftSelectsFromTheLastClick)
{
   makeList(true);
   clicks({{1, 0}, {3, Ctrl}, {1, Ctrl}});
   EXPECT_EQ(takeLog(), "select1 select3 unselect1 ");
   EXPECT_EQ(list->getSelectedItemsText(), "3");
   // Shift from the last click (row 3, the Ctrl-click that deselected does not move it).
   clicks({{0, Shift}});
   EXPECT_EQ(takeLog(), "select0 select1 select2 ");
   EXPECT_EQ(list->getSelectedItemsText(), "0 1 2 3 ");
   // A plain click on another row clears the rest without callbacks.
   clicks({{4, 0}});
   EXPECT_EQ(takeLog(), "select4 ");
   EXPECT_EQ(list->getSelectedItemsText(), "4");
   // Double clicks count only on the row of the previous click.
   clicks({{2, 0}, {2, 0}}, false);
   EXPECT_EQ(takeLog(), "select2 double ");
   clicks({{1, 0}, {0, 0}}, false);
   EXPECT_EQ(takeLog(), "select1 select0 ");
}

TEST_F(GuiListBoxTest, ShiftClickAfterItsAnchorWasDeletedSelectsTheClickedItem)
{
   makeList(true);
   clicks({{3, 0}});
   eval("List.deleteItem(3);");
   takeLog();
   clicks({{1, Shift}});
   EXPECT_EQ(takeLog(), "select1 ");
   EXPECT_EQ(list->getSelectedItemsText(), "1");
   // After clearItems a double click on a new item is two plain clicks' worth.
   eval("List.clearItems(); List.addItem(\"again\");");
   clicks({{0, 0}, {0, 0}}, false);
   EXPECT_EQ(takeLog(), "select0 double ");
}

TEST_F(GuiListBoxTest, ColourMarkersAndTheSelectionFillAreDrawn)
{
   makeList(true);
   eval("List.setItemColor(1, \"1 0 0\"); List.setSelected(2);");
   const S32 rowHeight = list->getItemSize().y;
   const Point2I origin = list->localToGlobalCoord(Point2I(0, 0));
   // Marker centred at (3, row y + 8): red inside, a black outline three pixels out.
   EXPECT_EQ(frameAt(origin.x + 3, origin.y + rowHeight + 8), ColorI(255, 0, 0, 255));
   EXPECT_EQ(pixelAt(origin.x + 3, origin.y + rowHeight + 5), ColorI(0, 0, 0, 255));
   // Only the selected row is filled, to its right end.
   EXPECT_EQ(pixelAt(origin.x + list->getItemSize().x - 2, origin.y + 1), ColorI(0, 0, 255, 255));
   EXPECT_EQ(pixelAt(origin.x + list->getItemSize().x - 2, origin.y + 2 * rowHeight + 1), ColorI(0, 128, 0, 255));
   EXPECT_EQ(pixelAt(origin.x + list->getItemSize().x - 2, origin.y + 3 * rowHeight + 1), ColorI(0, 0, 255, 255));
}

}  // namespace
