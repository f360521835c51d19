// The menu bar: records without a window (item arguments, check groups, separators,
// empty menus), then in a window with input from journals: opening and choosing rows past
// hidden items, opening upwards, accelerators, submenus, switching menus over the bar,
// keys, hover ticks, bitmap cells out of range, and scripts deleting the bar mid-event.
#include "../guiWindowFixture.h"

#include "core/iTickable.h"
#include "gui/editor/guiMenuBackgroundCtrl.h"
#include "gui/editor/guiMenuBar.h"
#include "gui/editor/guiMenuTextListCtrl.h"
#include "sim/actionMap.h"

using namespace guiTest;

namespace {

// ---- Records (no window) ----

class GuiMenuBarRecordsTest : public GuiFixture
{
protected:
   GuiMenuBar* bar = nullptr;

   // Each test starts with one menu, File with id 1, that has no items yet; item() looks there.
   void SetUp() override
   {
      GuiFixture::SetUp();
      eval("new GuiMenuBar(Bar); Bar.addMenu(\"File\", 1);");
      bar = dynamic_cast<GuiMenuBar*>(Sim::findObject("Bar"));
      ASSERT_TRUE(bar);
   }
   // Searches File's own items, not their submenus. A key is either an item's text in any case or
   // its id in digits: "six" finds Six and "12" finds Seven.
   GuiMenuBar::MenuItem* item(const char* key) { return GuiMenuBar::findMenuItem(bar->findMenu("File"), key); }
};

TEST_F(GuiMenuBarRecordsTest, ItemArgumentsSeparatorsAndLookups)
{
   // The calls go through the optional arguments: text and id alone, then an accelerator, then an
   // empty accelerator that holds the place so that a check group can follow. The last two texts
   // begin with a dash.
   eval("Bar.addMenuItem(File, Five, 10);"
        "Bar.addMenuItem(File, Six, 11, \"ctrl s\");"
        "Bar.addMenuItem(File, Seven, 12, \"\", 3);"
        "Bar.addMenuItem(File, \"-\", 13);"
        "Bar.addMenuItem(File, \"-Dashed\", 14, \"alt d\");");
   struct Case
   {
      const char* key;
      const char* accelerator;
      S32 group;
      bool enabled;
   };
   // An omitted accelerator reads as an empty string and an omitted group as -1. Both texts with a
   // leading dash start disabled, and "-Dashed" still keeps its accelerator. It is looked up by
   // its id, 14, so the row does not depend on how the text is stored.
   const Case cases[] = {
      {"Five", "", -1, true}, {"six", "ctrl s", -1, true}, {"12", "", 3, true},
      {"-", "", -1, false},   {"14", "alt d", -1, false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.key);
      GuiMenuBar::MenuItem* found = item(c.key);
      ASSERT_TRUE(found);
      EXPECT_EQ(found->accelerator, c.accelerator);
      EXPECT_EQ(found->checkGroup, c.group);
      EXPECT_EQ(found->enabled, c.enabled);
      EXPECT_TRUE(found->visible);
      EXPECT_EQ(found->bitmapIndex, -1);
   }
   // Renaming keeps the enabled flag as it was.
   eval("Bar.setMenuItemText(File, \"-\", Plain);");
   // The dash counts when the item is added, not when it is renamed. Finding the item under Plain
   // also shows that the new text was stored.
   EXPECT_FALSE(item("Plain")->enabled);
}

TEST_F(GuiMenuBarRecordsTest, CheckingUnchecksOnlyGroupItemsShowingTheMark)
{
   // A, B and C share group 1, D is alone in group 2 and E has no group. The mark's index, 7, is
   // set before the first check because checking an item stores that index as its bitmap. B gets
   // bitmap 5 of its own, so it belongs to the group without showing the mark.
   eval("Bar.addMenuItem(File, A, 1, \"\", 1);"
        "Bar.addMenuItem(File, B, 2, \"\", 1);"
        "Bar.addMenuItem(File, C, 3, \"\", 1);"
        "Bar.addMenuItem(File, D, 4, \"\", 2);"
        "Bar.addMenuItem(File, E, 5);"
        "Bar.setCheckmarkBitmapIndex(7);"
        "Bar.setMenuItemBitmap(File, B, 5);"
        "Bar.setMenuItemChecked(File, A, true);"
        "Bar.setMenuItemChecked(File, D, true);"
        "Bar.setMenuItemChecked(File, E, true);");
   EXPECT_EQ(item("A")->bitmapIndex, 7);
   eval("Bar.setMenuItemChecked(File, C, 1);");
   EXPECT_EQ(item("A")->bitmapIndex, -1);
   EXPECT_EQ(item("B")->bitmapIndex, 5);  // another bitmap of the group stays
   EXPECT_EQ(item("C")->bitmapIndex, 7);
   EXPECT_EQ(item("D")->bitmapIndex, 7);  // another group
   EXPECT_EQ(item("E")->bitmapIndex, 7);  // no group
   // Unchecking puts back -1, the index of an item without a bitmap.
   eval("Bar.setMenuItemChecked(File, C, false);");
   EXPECT_EQ(item("C")->bitmapIndex, -1);

   // Submenu items form their own list.
   eval("Bar.setMenuItemSubmenuState(File, E, true);"
        "Bar.addSubmenuItem(File, E, X, 20, \"\", 1);"
        "Bar.addSubmenuItem(File, E, Y, 21, \"\", 1);"
        "Bar.setSubmenuItemChecked(File, E, X, true);"
        "Bar.setSubmenuItemChecked(File, E, Y, true);");
   // X and Y use group 1 again, this time inside E's submenu: checking Y takes the mark from X.
   EXPECT_EQ(item("E")->submenuItems[0]->bitmapIndex, -1);
   EXPECT_EQ(item("E")->submenuItems[1]->bitmapIndex, 7);
   // The parent is the top-level menu, not the item E that holds the submenu. A choice in a
   // submenu is therefore reported with the menu's id and text.
   EXPECT_EQ(item("E")->submenuItems[1]->parentMenu, bar->findMenu("File"));
}

TEST_F(GuiMenuBarRecordsTest, RemoveMenuLeavesAnEmptyTitle)
{
   // Open gets a submenu item so that removing the menu also has a nested record to drop. With
   // Save removed first, one item is left.
   eval("Bar.addMenuItem(File, Open, 10); Bar.addMenuItem(File, Save, 11);"
        "Bar.setMenuItemSubmenuState(File, Open, true); Bar.addSubmenuItem(File, Open, Recent, 12);"
        "Bar.removeMenuItem(File, Save);");
   ASSERT_EQ(bar->findMenu("File")->items.size(), 1u);
   eval("Bar.removeMenu(File);");
   // Removing a menu drops its items but keeps the title, which can still be found in any case;
   // clearMenus drops the titles too.
   ASSERT_EQ(bar->getMenus().size(), 1u);
   EXPECT_TRUE(bar->findMenu("file"));
   EXPECT_TRUE(bar->findMenu("File")->items.empty());
   eval("Bar.clearMenus();");
   EXPECT_TRUE(bar->getMenus().empty());
}

// ---- In a window ----

class GuiMenuBarTest : public GuiWindowFixture
{
protected:
   GuiMenuBar* bar = nullptr;
   // Numbers the journal files of a test. playPointer and playKeys share the count, so no two
   // files of a test get the same name.
   int journals = 0;

   void SetUp() override
   {
      GuiWindowFixture::SetUp();
      // A skip or a fatal failure in the base SetUp returns from that function alone, so without
      // this check the script below would still run.
      if (IsSkipped() || HasFatalFailure())
         return;
      // The callbacks are bound to the name Bar, which makeBar gives its control. Each one appends
      // an entry ending in a semicolon to $log, so that a test can compare the order of the calls
      // as well as their arguments.
      eval("new GuiControlProfile(Backdrop) { opaque = true; modal = true; fillColor = \"0 0 255 255\"; };"
           "new GuiControlProfile(BarProfile) { modal = true; opaque = true; canKeyFocus = true;"
           "   fillColor = \"200 200 200 255\"; fillColorHL = \"0 0 128 255\"; borderColorHL = \"0 0 0 255\";"
           "   fontColor = \"0 0 0 255\"; fontColorHL = \"255 255 255 255\"; fontColorNA = \"128 128 128 255\";"
           "   fontType = \"Liberation Sans\"; fontSize = 14; };"
           "function Bar::onMenuSelect(%this, %id, %text) { $log = $log @ \"menu \" @ %id @ \" \" @ %text @ \";\"; }"
           "function Bar::onMenuItemSelect(%this, %m, %mt, %id, %text)"
           "{ $log = $log @ \"item \" @ %m @ \" \" @ %mt @ \" \" @ %id @ \" \" @ %text @ \";\"; }"
           "function Bar::onSubmenuSelect(%this, %id, %text) { $log = $log @ \"sub \" @ %id @ \" \" @ %text @ \";\"; }"
           "function Bar::onMouseInMenu(%this, %in) { $log = $log @ \"in \" @ %in @ \";\"; }"
           "$log = \"\";");
   }

   /// The bar at barY with the menus script, shown, laid out and drawn once.
   void makeBar(const std::string& menus, S32 barY = 0, const char* profile = "BarProfile")
   {
      // The menus script runs before Screen becomes the content, so the bar already has its menus
      // when it wakes. It must end with a semicolon because the next statement follows it
      // directly. The cursor is parked at (400, 300), away from the bar, so that no menu starts
      // under the pointer. The frame drawn at the end comes before menuPoint reads the bounds.
      eval("new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\";"
           "   new GuiMenuBar(Bar) { profile = " +
           std::string(profile) + "; position = \"0 " + std::to_string(barY) +
           "\"; extent = \"800 20\"; }; };" + menus + "Canvas.setContent(Screen); Canvas.setCursorPos(400, 300);");
      bar = dynamic_cast<GuiMenuBar*>(Sim::findObject("Bar"));
      ASSERT_TRUE(bar && bar->isAwake());
      gCanvas->renderFrame(false, false);
   }

   // The centre of a menu's title in canvas coordinates; the bounds themselves are relative to the
   // bar. For a bar at y 0 with a menu 18 pixels high, y is 18 / 2 = 9.
   Point2I menuPoint(const char* key)
   {
      GuiMenuBar::Menu* menu = bar->findMenu(key);
      EXPECT_TRUE(menu);
      // ASSERT_TRUE cannot be used in a function that returns a value, so a missing menu is
      // recorded as a failure and gives the corner.
      if (!menu)
         return Point2I(0, 0);
      return bar->localToGlobalCoord(menu->bounds.point + Point2I(menu->bounds.extent.x / 2, menu->bounds.extent.y / 2));
   }

   // A point 10 pixels into the row and halfway down it. Rows count the items shown: in FileMenu
   // row 1 is Two, since the hidden Zero has no row.
   static Point2I rowPoint(GuiMenuTextListCtrl* list, S32 row)
   {
      const S32 h = list->getCellSize().y;
      return list->localToGlobalCoord(Point2I(10, row * h + h / 2));
   }

   /// Plays moves (press false) and clicks (press true), a second apart.
   void playPointer(std::initializer_list<std::pair<Point2I, bool>> steps)
   {
      const std::string path = (dir / ("pointer" + std::to_string(journals++) + ".jrn")).string();
      {
         // The block ends the writer's life before play() reads the file.
         JournalWriter out(path);
         out.time(1000);
         for (const auto& [at, press] : steps)
         {
            // The move comes before the button, so the press lands on the step's own point. Press
            // and release follow with no time between them.
            out.move(at.x, at.y);
            if (press)
            {
               out.write(mouseButton(256, true));
               out.write(mouseButton(256, false));
            }
            out.time(1000);
         }
      }
      play(path);
   }

   void playKeys(std::initializer_list<std::pair<U16, U8>> keys)
   {
      const std::string path = (dir / ("keys" + std::to_string(journals++) + ".jrn")).string();
      {
         JournalWriter out(path);
         out.time(32);
         for (const auto& [code, modifiers] : keys)
         {
            // The modifiers travel inside the key events; no separate event for the modifier key
            // is written.
            out.write(key(code, InputActionMake, modifiers));
            out.write(key(code, InputActionBreak, modifiers));
            out.time(32);
         }
      }
      play(path);
   }

   static U16 keyCode(const char* binding)
   {
      // The binding parser of the action map turns the name into a code, so names are spelled as
      // in an accelerator. The descriptor is zeroed first, so that a name that fails to parse does
      // not return an indeterminate code.
      ActionMap::EventDescriptor descriptor{};
      EXPECT_TRUE(ActionMap::createEventDescriptor(binding, &descriptor));
      return descriptor.eventCode;
   }

   // Reading also empties the log, so each expectation covers the callbacks since the previous
   // call. A test may call it just to discard what came before.
   static std::string takeLog()
   {
      const std::string log = eval("return $log;");
      eval("$log = \"\";");
      return log;
   }
};

// File shows four rows for five items: One, Two, the separator and the disabled Four. The hidden
// Zero comes first so that row numbers and item indexes differ by one, which exposes a choice made
// by the wrong one of the two.
const char* const FileMenu = "Bar.addMenu(File, 1); Bar.addMenu(Edit, 2);"
                             "Bar.addMenuItem(File, Zero, 10); Bar.setMenuItemVisible(File, Zero, false);"
                             "Bar.addMenuItem(File, One, 11, \"ctrl o\");"
                             "Bar.addMenuItem(File, Two, 12);"
                             "Bar.addMenuItem(File, \"-\", 13);"
                             "Bar.addMenuItem(File, Four, 14); Bar.setMenuItemEnable(File, Four, false);"
                             "Bar.addMenuItem(Edit, Undo, 20);";

TEST_F(GuiMenuBarTest, ClickOpensTheVisibleItemsAndARowChoosesPastHiddenOnes)
{
   makeBar(FileMenu);
   const GuiMenuBar::Menu* file = bar->findMenu("File");
   const GuiMenuBar::Menu* edit = bar->findMenu("Edit");
   EXPECT_EQ(file->bounds.point, Point2I(0, 0));
   EXPECT_EQ(edit->bounds.point.x, file->bounds.extent.x);
   // The bar is 20 pixels high and the default vertical margin takes 1 pixel at the top and 1 at
   // the bottom.
   EXPECT_EQ(file->bounds.extent.y, 20 - 2);

   playPointer({{menuPoint("File"), true}});
   EXPECT_EQ(takeLog(), "menu 1 File;");
   GuiMenuTextListCtrl* list = bar->getMenuList();
   ASSERT_TRUE(list && list->isAwake());
   EXPECT_EQ(bar->getMouseDownMenu(), file);
   ASSERT_EQ(list->getRowCount(), 4u);
   // A row's text begins with two bytes: the bitmap index plus 2, so -1 for no bitmap gives 1, and
   // a submenu mark, 1 for a plain item and 2 for one with a submenu. After a tab come the item's
   // text, another tab and the accelerator.
   EXPECT_EQ(list->getEntry(0)->text, std::string("\x01\x01\tOne\tctrl o"));
   EXPECT_EQ(list->getEntry(2)->text, std::string("\x01\x01\t-\t"));
   // The separator is inactive because its text begins with a dash, and Four because the script
   // disabled it.
   EXPECT_FALSE(list->getEntry(2)->active);
   EXPECT_FALSE(list->getEntry(3)->active);
   // The drop-down hangs below the menu, its list 3 pixels inside the frame.
   EXPECT_EQ(list->localToGlobalCoord(Point2I(0, 0)), Point2I(3, 18 + 3));
   GFont* font = bar->getControlProfile()->mFont;
   EXPECT_EQ(list->getCellSize().y, S32(font->getHeight()) + 2);

   // The separator is a grey line over a white one.
   gCanvas->renderFrame(false, false);
   // The middle of row 2, the separator's row, where the upper of its two lines runs.
   const Point2I sep = list->localToGlobalCoord(Point2I(20, 2 * list->getCellSize().y + list->getCellSize().y / 2));
   EXPECT_EQ(pixelAt(sep.x, sep.y), ColorI(128, 128, 128, 255));
   EXPECT_EQ(pixelAt(sep.x, sep.y + 1), ColorI(255, 255, 255, 255));

   // The second row is the third item, the first being hidden.
   playPointer({{rowPoint(list, 1), true}});
   EXPECT_EQ(takeLog(), "item 1 File 12 Two;");
   EXPECT_EQ(bar->getMenuList(), nullptr);
   EXPECT_EQ(bar->getMouseDownMenu(), nullptr);
   // Screen alone is left on the canvas. An open drop-down makes the count 2 and an open submenu
   // 3.
   EXPECT_EQ(gCanvas->size(), 1u);

   // Disabled rows and the separator choose nothing; a press outside the list closes it.
   for (S32 row : {2, 3})
   {
      // The press on a row closes the menu even when it chooses nothing, so each pass opens it
      // again and asks for the new list; the pointer in list belongs to the first opening.
      playPointer({{menuPoint("File"), true}});
      playPointer({{rowPoint(bar->getMenuList(), row), true}});
      EXPECT_EQ(takeLog(), "menu 1 File;");
      EXPECT_EQ(bar->getMenuList(), nullptr);
   }
   playPointer({{menuPoint("File"), true}, {Point2I(600, 400), true}});
   EXPECT_EQ(takeLog(), "menu 1 File;");
   EXPECT_EQ(bar->getMenuList(), nullptr);
   EXPECT_EQ(gCanvas->size(), 1u);
}

TEST_F(GuiMenuBarTest, MarginsTakeEffectAtTheNextLayoutRequest)
{
   makeBar(FileMenu);
   const S32 width = bar->findMenu("File")->bounds.extent.x;
   // New margins do not request a layout, so the next frame still shows the old width. Setting the
   // text does request one, even though it is the same text.
   eval("Bar.setMenuMargins(10, 3, 2);");
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(bar->findMenu("File")->bounds.extent.x, width);
   eval("Bar.setMenuText(File, \"File\");");
   gCanvas->renderFrame(false, false);
   // The side margin grows from 6 to 10 pixels, which adds 2 * 4 = 8 to the width. The vertical
   // margin of 3 leaves 20 - 2 * 3 = 14 pixels of height. Edit moves along and still begins where
   // File ends.
   EXPECT_EQ(bar->findMenu("File")->bounds.extent, Point2I(width + 8, 20 - 6));
   EXPECT_EQ(bar->findMenu("Edit")->bounds.point.x, width + 8);
}

TEST_F(GuiMenuBarTest, MovingOverAnotherMenuSwitchesAndEmptyMenusDoNotOpen)
{
   makeBar(FileMenu + std::string("Bar.addMenu(Empty, 3); Bar.addMenuItem(Empty, Gone, 30);"
                                  "Bar.setMenuItemVisible(Empty, Gone, false);"));
   // The second step only moves the pointer; with a menu open, that is enough to switch.
   playPointer({{menuPoint("File"), true}, {menuPoint("Edit"), false}});
   EXPECT_EQ(takeLog(), "menu 1 File;menu 2 Edit;");
   EXPECT_EQ(bar->getMouseDownMenu(), bar->findMenu("Edit"));
   ASSERT_TRUE(bar->getMenuList());
   EXPECT_EQ(bar->getMenuList()->getRowCount(), 1u);
   // Edit's drop-down has taken the place of File's instead of stacking on it, which would give 3.
   EXPECT_EQ(gCanvas->size(), 2u);
   // Escape closes without a choice.
   playKeys({{GuiKey::Escape, 0}});
   EXPECT_EQ(takeLog(), "");
   EXPECT_EQ(bar->getMenuList(), nullptr);

   // A menu whose items are all hidden reports its opening and stays closed.
   playPointer({{menuPoint("Empty"), true}});
   EXPECT_EQ(takeLog(), "menu 3 Empty;");
   EXPECT_EQ(bar->getMenuList(), nullptr);
   EXPECT_EQ(gCanvas->size(), 1u);
}

TEST_F(GuiMenuBarTest, KeysMoveTheSelectionAndReturnChoosesIt)
{
   makeBar(FileMenu);
   playPointer({{menuPoint("File"), true}});
   takeLog();
   const U16 down = keyCode("down");
   playKeys({{down, 0}, {down, 0}});
   ASSERT_TRUE(bar->getMenuList());
   // Two presses of the down key end on row 1. That is the item Two, so Return has to map the row
   // past the hidden Zero just as a click does.
   EXPECT_EQ(bar->getMenuList()->getSelectedRow(), 1);
   playKeys({{GuiKey::Return, 0}});
   EXPECT_EQ(takeLog(), "item 1 File 12 Two;");
   EXPECT_EQ(bar->getMenuList(), nullptr);
}

TEST_F(GuiMenuBarTest, DropDownOpensAboveWhenItDoesNotFitBelow)
{
   // The bar fills y 580 to 600, the last 20 pixels of the screen, which leaves no room below it.
   makeBar(FileMenu, 580);
   playPointer({{menuPoint("File"), true}});
   GuiMenuTextListCtrl* list = bar->getMenuList();
   ASSERT_TRUE(list);
   GuiControl* frame = list->getParent();
   ASSERT_TRUE(frame);
   // The frame's bottom edge meets the top of the bar.
   EXPECT_EQ(frame->getPosition().y + frame->getExtent().y, 580);
   // The list sits 3 pixels inside its frame on each side, hence 6 more in both directions.
   EXPECT_EQ(frame->getExtent(), list->getExtent() + Point2I(6, 6));
}

TEST_F(GuiMenuBarTest, AcceleratorsChooseOnlyEnabledVisibleItemsOfVisibleMenus)
{
   makeBar("Bar.addMenu(File, 1); Bar.addMenu(Tools, 2);"
           "Bar.addMenuItem(File, \"Open\", 10, \"ctrl o\");"
           "Bar.addMenuItem(File, Close, 11, \"ctrl w\"); Bar.setMenuItemEnable(File, Close, false);"
           "Bar.addMenuItem(File, Quit, 12, \"ctrl q\"); Bar.setMenuItemVisible(File, Quit, false);"
           "Bar.addMenuItem(Tools, Run, 20, \"ctrl r\"); Bar.setMenuVisible(Tools, false);");
   // Accelerators are numbered from 1 through all the menus, and items that cannot be chosen take
   // a number too: Open 1, Close 2, Quit 3, Run 4.
   EXPECT_EQ(bar->findMenu("File")->items[0]->acceleratorIndex, 1u);
   EXPECT_EQ(bar->findMenu("Tools")->items[0]->acceleratorIndex, 4u);
   const U8 ctrl = InputModLeftControl;
   struct Case
   {
      const char* key;
      const char* log;
   };
   // An accelerator first reports its menu as if it had been opened. For a disabled or hidden item
   // it stops there, and for an item of a hidden menu not even the menu is reported.
   const Case cases[] = {
      {"o", "menu 1 File;item 1 File 10 Open;"},
      {"w", "menu 1 File;"},
      {"q", "menu 1 File;"},
      {"r", ""},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.key);
      playKeys({{keyCode(c.key), ctrl}});
      EXPECT_EQ(takeLog(), c.log);
   }
}

TEST_F(GuiMenuBarTest, SubmenuOpensBesideItsRowAndReportsWithTheParentMenu)
{
   makeBar("Bar.addMenu(File, 1);"
           "Bar.addMenuItem(File, New, 10);"
           "Bar.addMenuItem(File, Recent, 11); Bar.setMenuItemSubmenuState(File, Recent, true);"
           "Bar.addSubmenuItem(File, Recent, \"a.txt\", 41);"
           "Bar.addSubmenuItem(File, Recent, \"b.txt\", 42);"
           "Bar.addMenuItem(File, Empty, 12); Bar.setMenuItemSubmenuState(File, Empty, true);");
   playPointer({{menuPoint("File"), true}});
   GuiMenuTextListCtrl* list = bar->getMenuList();
   ASSERT_TRUE(list);
   // Recent and Empty both carry the submenu mark: it follows the item's submenu state, not
   // whether the submenu has items.
   EXPECT_EQ(list->getEntry(1)->text[1], '\x02');
   EXPECT_EQ(list->getEntry(2)->text[1], '\x02');
   // A submenu item without submenu items opens nothing.
   playPointer({{rowPoint(list, 2), false}});
   EXPECT_EQ(bar->getSubmenuList(), nullptr);
   playPointer({{rowPoint(list, 1), false}});
   // There is no entry for item 12, so resting on Empty's row did not call onSubmenuSelect either.
   EXPECT_EQ(takeLog(), "menu 1 File;sub 11 Recent;");
   GuiMenuTextListCtrl* sub = bar->getSubmenuList();
   ASSERT_TRUE(sub && sub->isAwake());
   EXPECT_TRUE(sub->isSubmenuList());
   EXPECT_EQ(sub->getRowCount(), 2u);
   // Submenu rows are one pixel higher than the rows of the drop-down, which add 2 to the font's
   // height.
   EXPECT_EQ(sub->getCellSize().y, S32(bar->getControlProfile()->mFont->getHeight()) + 3);
   EXPECT_EQ(sub->getEntry(0)->text[1], '\x01');
   // Beside the list's row: x = list corner (converted once more) + list width.
   const Point2I listCorner = list->localToGlobalCoord(list->getPosition());
   // The list's corner is at (3, 21) on the canvas and its position in the frame is (3, 3), so the
   // second conversion gives (6, 24). For a list of width w and rows of height h the submenu's
   // frame is at (6 + w, 18 + h): its left edge meets the right edge of the drop-down's frame, and
   // its top is 3 pixels above row 1.
   EXPECT_EQ(sub->getParent()->getPosition(),
             Point2I(listCorner.x + list->getExtent().x, listCorner.y + list->getCellSize().y - 6));
   EXPECT_EQ(gCanvas->size(), 3u);

   playPointer({{rowPoint(sub, 1), true}});
   // The choice names File with id 1, not the item Recent that opened the submenu.
   EXPECT_EQ(takeLog(), "item 1 File 42 b.txt;");
   EXPECT_EQ(bar->getSubmenuList(), nullptr);
   EXPECT_EQ(bar->getMenuList(), nullptr);
   EXPECT_EQ(gCanvas->size(), 1u);

   // Moving to another row closes the submenu without a choice.
   playPointer({{menuPoint("File"), true}});
   // rowPoint dereferences the list it is given, so a menu that failed to open has to end the test
   // here.
   ASSERT_TRUE(bar->getMenuList());
   playPointer({{rowPoint(bar->getMenuList(), 1), false}});
   ASSERT_TRUE(bar->getSubmenuList());
   playPointer({{rowPoint(bar->getMenuList(), 0), false}});
   EXPECT_EQ(bar->getSubmenuList(), nullptr);
   EXPECT_EQ(takeLog(), "menu 1 File;sub 11 Recent;");
   // The drop-down stays open when its submenu closes.
   EXPECT_EQ(gCanvas->size(), 2u);
}

TEST_F(GuiMenuBarTest, PointerRestingOverTheMenusIsReportedOnceAndOnLeaving)
{
   makeBar(FileMenu);
   eval("Bar.setProcessTicks(true);");
   // Direct moves: a journal's time events would run ticks of their own.
   const Point2I file = menuPoint("File");
   moveTo(file.x, file.y);
   EXPECT_EQ(bar->getMouseOverMenu(), bar->findMenu("File"));
   // 29 ticks are still too few, and the 5 that follow bring the report, so the threshold lies
   // between 30 and 34 ticks of rest.
   ITickable::advanceAll(29 * ITickable::TickMs);
   EXPECT_EQ(takeLog(), "");
   ITickable::advanceAll(5 * ITickable::TickMs);
   EXPECT_EQ(takeLog(), "in 1;");
   ITickable::advanceAll(40 * ITickable::TickMs);
   EXPECT_EQ(takeLog(), "");
   moveTo(400, 300);
   EXPECT_EQ(takeLog(), "in 0;");
   EXPECT_EQ(bar->getMouseOverMenu(), nullptr);
   // Leaving before the threshold says nothing.
   const Point2I edit = menuPoint("Edit");
   moveTo(edit.x, edit.y);
   // 20 ticks stay silent because the count began again when the pointer left File; carried over,
   // the earlier ticks would already be past the threshold.
   ITickable::advanceAll(20 * ITickable::TickMs);
   moveTo(400, 300);
   EXPECT_EQ(takeLog(), "");
}

TEST_F(GuiMenuBarTest, BitmapIndexesWithoutCellsDrawNothingAndCountNoWidth)
{
   // Two bitmap indexes' worth of 10 x 12 cells (six cells), red, green and blue per index.
   writePng("menu.png", 6 * 11 - 1, 14, [](U32 x, U32 y) {
      // A magenta border separates the cells: the first and last rows, and one column after each
      // 10 columns of cell. Columns 0 to 9 are cell 0, column 10 is border and column 11 starts
      // cell 1.
      if (y == 0 || y == 13 || x % 11 == 10)
         return ColorI(255, 0, 255, 255);
      // Each index owns three cells in a row, so index 0 has cells 0 to 2 and index 1 has cells 3
      // to 5. Cell 3 is red again, as 3 % 3 = 0.
      const U32 cell = x / 11;
      return cell % 3 == 0 ? ColorI(255, 0, 0, 255) : cell % 3 == 1 ? ColorI(0, 255, 0, 255) : ColorI(0, 0, 255, 255);
   });
   eval("new GuiControlProfile(BitmapBar) { modal = true; opaque = true; canKeyFocus = true; bitmap = \"menu\";"
        "   fillColor = \"200 200 200 255\"; fontType = \"Liberation Sans\"; fontSize = 14; };");
   // Index 1 is the last one with cells; index 2 would need cells 6 to 8. Three times 2147483647
   // does not fit in an S32, so Huge also tests that the range check copes with the largest index.
   // The item indexes 2 and 300 test the same limits in the rows.
   makeBar("Bar.addMenu(Pic, 1); Bar.setMenuBitmapIndex(Pic, 1, true, false);"
           "Bar.addMenu(Far, 2); Bar.setMenuBitmapIndex(Far, 2, false, true);"
           "Bar.addMenu(Huge, 3); Bar.setMenuBitmapIndex(Huge, 2147483647, false, true);"
           "Bar.addMenuItem(Pic, Marked, 10); Bar.setMenuItemBitmap(Pic, Marked, 1);"
           "Bar.addMenuItem(Pic, Beyond, 11); Bar.setMenuItemBitmap(Pic, Beyond, 2);"
           "Bar.addMenuItem(Pic, Wide, 12); Bar.setMenuItemBitmap(Pic, Wide, 300);",
           0, "BitmapBar");
   EXPECT_EQ(bar->getMaxBitmapSize(), Point2I(10, 12));
   const GuiMenuBar::Menu* pic = bar->findMenu("Pic");
   // The width is the 10-pixel cell, the two side margins of 6 and 2 more, 24 in all, with no
   // share for the text. The height is 22 here, where the menus of the plain profile in the same
   // 20-pixel bar are 18.
   EXPECT_EQ(pic->bounds.extent, Point2I(10 + 12 + 2, 20 + 2));
   // Index 2 has no cells: the menu is as wide as its margins and text.
   GFont* font = bar->getControlProfile()->mFont;
   EXPECT_EQ(bar->findMenu("Far")->bounds.extent.x, 12 + S32(font->getStrWidth(reinterpret_cast<const UTF8*>("Far"))));
   // The bitmap-only menu shows index 1's normal cell, centred vertically.
   const Point2I at = bar->localToGlobalCoord(pic->bounds.point);
   // Past the left margin of 6 and half a cell across, and half of the 22 pixels down.
   EXPECT_EQ(pixelAt(at.x + 6 + 5, at.y + 11), ColorI(255, 0, 0, 255));

   playPointer({{menuPoint("Pic"), true}});
   GuiMenuTextListCtrl* list = bar->getMenuList();
   ASSERT_TRUE(list);
   EXPECT_EQ(U8(list->getEntry(0)->text[0]), 3);  // index 1 + 2
   EXPECT_EQ(U8(list->getEntry(1)->text[0]), 1);  // no cells
   // 300 + 2 = 302 does not fit in a byte and would wrap to 46, another bitmap's number, so the
   // row gets the value for no bitmap.
   EXPECT_EQ(U8(list->getEntry(2)->text[0]), 1);  // beyond a byte
   gCanvas->renderFrame(false, false);
   const Point2I row0 = list->localToGlobalCoord(Point2I(5, list->getCellSize().y / 2));
   EXPECT_EQ(pixelAt(row0.x, row0.y), ColorI(255, 0, 0, 255));
   // Huge has no items, so moving over it reports the menu without opening a list. The frame that
   // follows draws the bar again with that index on it.
   playPointer({{menuPoint("Huge"), false}});
   gCanvas->renderFrame(false, false);
   // Names keep the spelling the string table met first (another test may have used it).
   EXPECT_STRCASEEQ(takeLog().c_str(), "menu 1 Pic;menu 3 Huge;");
}

TEST_F(GuiMenuBarTest, ScriptsDeletingTheBarWhileItChoosesLeaveNothingBehind)
{
   makeBar(FileMenu);
   // This replaces the fixture's logging callback. The bar is deleted inside its own call, so from
   // then on the checks go by name and by the canvas; the pointer in bar is stale until makeBar
   // sets it again.
   eval("function Bar::onMenuItemSelect(%this) { $log = $log @ \"deleting;\"; %this.delete(); }");
   playPointer({{menuPoint("File"), true}});
   playPointer({{rowPoint(bar->getMenuList(), 0), true}});
   EXPECT_EQ(takeLog(), "menu 1 File;deleting;");
   EXPECT_EQ(Sim::findObject("Bar"), nullptr);
   EXPECT_EQ(gCanvas->size(), 1u);
   // Drawing once more would touch whatever the canvas still held of the deleted bar.
   gCanvas->renderFrame(false, false);

   // Deleted from "onMenuSelect" while the background switches menus.
   makeBar(FileMenu);
   // File has id 1 and opens as usual; the deletion waits for id 2, so it happens when the pointer
   // moves on to Edit. This version logs no menu text, hence the shorter entries.
   eval("function Bar::onMenuSelect(%this, %id) { $log = $log @ \"menu \" @ %id @ \";\"; if (%id == 2) %this.delete(); }");
   const Point2I edit = menuPoint("Edit");
   playPointer({{menuPoint("File"), true}, {edit, false}});
   EXPECT_EQ(takeLog(), "menu 1;menu 2;");
   EXPECT_EQ(Sim::findObject("Bar"), nullptr);
   EXPECT_EQ(gCanvas->size(), 1u);
}

TEST_F(GuiMenuBarTest, SleepingClosesTheOpenMenuWithoutAChoice)
{
   makeBar(FileMenu);
   playPointer({{menuPoint("File"), true}});
   ASSERT_TRUE(bar->getMenuList());
   // An object is in one group at a time, so adding the bar to GuiGroup takes it out of Screen. It
   // goes to sleep but is not deleted, and bar can still be used below.
   eval("GuiGroup.add(Bar);");
   EXPECT_EQ(takeLog(), "menu 1 File;");
   EXPECT_EQ(bar->getMenuList(), nullptr);
   EXPECT_EQ(gCanvas->size(), 1u);
   EXPECT_FALSE(bar->isAwake());
}

TEST_F(GuiMenuBarTest, TallFontTextSitsAboveTheMenuWithoutTrouble)
{
   eval("new GuiControlProfile(TallBar) { modal = true; fontType = \"Liberation Sans\"; fontSize = 48; };");
   makeBar(FileMenu, 0, "TallBar");
   const GuiMenuBar::Menu* file = bar->findMenu("File");
   // The premise of the test: the text is higher than its menu, which is 20 - 2 = 18 pixels with
   // the default margins.
   EXPECT_GT(S32(bar->getControlProfile()->mFont->getHeight()), file->bounds.extent.y);
   // No pixel is compared; the test passes when the frame is drawn to its end.
   gCanvas->renderFrame(false, false);
   SUCCEED();
}

}  // namespace
