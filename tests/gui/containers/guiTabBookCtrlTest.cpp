// Tab books headless: tab rectangles of full lines stretched, the last line left as it is,
// side tabs stacked down the height, and the hover page cleared when it leaves.
#include "../guiCanvasFixture.h"

#include "gui/containers/guiTabBookCtrl.h"

using namespace guiTest;

namespace {

class GuiTabBookTest : public GuiFixture
{
protected:
   GuiTabBookCtrl* book = nullptr;

   // Returns void because GoogleTest's fatal ASSERT macros need it. Pages are added one at a time
   // after the fields are set, so the fields already apply to each addPage().
   void make(const char* fields, U32 pages)
   {
      eval(std::string("new GuiTabBookCtrl(Book) { ") + fields + " };");
      book = dynamic_cast<GuiTabBookCtrl*>(Sim::findObject("Book"));
      ASSERT_TRUE(book);
      for (U32 i = 0; i < pages; i++)
         eval("Book.addPage();");
      ASSERT_EQ(book->getPages().size(), pages);
   }

   // Reads the stored layout without recomputing it; i must be below the page count.
   RectI tab(U32 i) const { return book->getPages()[i].tabRect; }
};

TEST_F(GuiTabBookTest, FullLinesAreStretchedAndTheLastIsNot)
{
   // Two tabs of 150 fit in 400 and a third would need 450, so it wraps. The 100 pixels left on
   // the first line are shared out, 50 to each tab, giving 200 + 200.
   make("MinTabWidth = 150;", 3);
   EXPECT_EQ(tab(0), RectI(0, 0, 200, 24));
   EXPECT_EQ(tab(1), RectI(200, 0, 200, 24));
   EXPECT_EQ(tab(2), RectI(0, 24, 150, 24));
   EXPECT_EQ(book->getTabRect(), RectI(0, 0, 400, 48));
   EXPECT_EQ(book->getPageRect(), RectI(0, 48, 400, 252));
   EXPECT_EQ(book->getActivePage(), book->getPages()[2].page);
}

TEST_F(GuiTabBookTest, SideAndBottomTabs)
{
   // Side tabs run down the height: three of 100 fill 300 exactly, and the fourth opens a second
   // column. Columns grow inwards from the right edge, at x = 376 and then 352, which leaves the
   // page 352 wide.
   make("MinTabWidth = 100; TabPosition = \"Right\";", 4);
   EXPECT_EQ(tab(0), RectI(376, 0, 24, 100));
   EXPECT_EQ(tab(2), RectI(376, 200, 24, 100));
   EXPECT_EQ(tab(3), RectI(352, 0, 24, 100));
   EXPECT_EQ(book->getPageRect(), RectI(0, 0, 352, 300));

   eval("Book.TabPosition = \"Bottom\"; Book.MinTabWidth = 500;");
   book->calculatePageTabs();
   // A tab wider than the book starts on line 1, leaving line 0 empty; a full line
   // is fitted to the width, the last one keeps its length.
   EXPECT_EQ(tab(0), RectI(0, 300 - 2 * 24, 400, 24));
   EXPECT_EQ(tab(3), RectI(0, 300 - 5 * 24, 500, 24));
   EXPECT_EQ(book->getPageRect(), RectI(0, 0, 400, 300 - 5 * 24));
}

TEST_F(GuiTabBookTest, HoverPageClearsWhenItsPageGoes)
{
   make("MinTabWidth = 100;", 2);
   GuiEvent event;
   event.mousePoint.set(150, 10);
   // The two tabs span 0-100 and 100-200, so x = 150 lies on the second.
   book->onMouseMove(event);
   GuiTabPageCtrl* second = book->getPages()[1].page;
   ASSERT_EQ(book->getHoverPage(), second);
   // The pointer dangles from here on; only the book may be asked afterwards.
   second->deleteObject();
   EXPECT_EQ(book->getHoverPage(), nullptr);
   EXPECT_EQ(book->getPages().size(), 1u);
   // The remaining page becomes active without being shown.
   EXPECT_EQ(book->getActivePage(), book->getPages()[0].page);
   EXPECT_FALSE(book->getActivePage()->isVisible());
}

}  // namespace

#include "../guiWindowFixture.h"

namespace {

class GuiTabBookWindowTest : public GuiWindowFixture
{
};

TEST_F(GuiTabBookWindowTest, CaptionsSizeTheTabsAndAClickSelectsAPage)
{
   // MinTabWidth is kept tiny so that the captions decide the widths. The three fill colours tell
   // an active, a hovered and an inactive tab apart by one pixel.
   eval("new GuiControlProfile(TabProfile) { modal = true; opaque = true; fillColor = \"255 0 0 255\";"
        "   fillColorHL = \"0 255 0 255\"; fillColorNA = \"0 0 128 255\";"
        "   fontType = \"Liberation Sans\"; fontSize = 14; };"
        "new GuiControlProfile(PageProfile) { modal = true; opaque = true; fillColor = \"255 255 255 255\"; };"
        "function Book::onTabSelected(%this, %text) { echo(\"selected \" @ %text); }"
        "new GuiControl(Screen) { profile = PageProfile; extent = \"800 600\";"
        "   new GuiTabBookCtrl(Book) { profile = TabProfile; extent = \"400 300\"; MinTabWidth = 10;"
        "      new GuiTabPageCtrl(First) { profile = PageProfile; text = \"A\"; };"
        "      new GuiTabPageCtrl(Second) { profile = PageProfile; text = \"Wide caption\"; }; }; };"
        "Canvas.setContent(Screen);");
   GuiTabBookCtrl* book = dynamic_cast<GuiTabBookCtrl*>(Sim::findObject("Book"));
   ASSERT_TRUE(book && book->isAwake());
   GFont* font = book->getControlProfile()->mFont.getPointer();
   ASSERT_TRUE(font);
   book->calculatePageTabs();
   const S32 first = S32(font->getStrNWidth(reinterpret_cast<const UTF8*>("A"), 1)) + 14;
   // The second argument is the character count, so it must change along with the caption.
   const S32 second = S32(font->getStrNWidth(reinterpret_cast<const UTF8*>("Wide caption"), 12)) + 14;
   ASSERT_EQ(book->getPages().size(), 2u);
   EXPECT_EQ(book->getPages()[0].tabRect, RectI(0, 0, first, 24));
   EXPECT_EQ(book->getPages()[1].tabRect, RectI(first, 0, second, 24));

   // The last page added is active: its tab in the fill colour, the other one dimmed.
   moveTo(790, 590);
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(first + second - 2, 22), ColorI(255, 0, 0, 255));
   EXPECT_EQ(pixelAt(1, 22), ColorI(0, 0, 128, 255));
   EXPECT_EQ(pixelAt(200, 200), ColorI(255, 255, 255, 255));

   // Drops earlier output, so the match below can only come from this click.
   lines().clear();
   moveTo(2, 12);
   gCanvas->processInputEvent(mouseButton(256, true));
   gCanvas->processInputEvent(mouseButton(256, false));
   EXPECT_TRUE(printed("selected A"));
   EXPECT_EQ(book->getActivePage(), book->getPages()[0].page);
   EXPECT_FALSE(book->getPages()[1].page->isVisible());
   moveTo(first + 2, 12);
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(1, 22), ColorI(255, 0, 0, 255));
   // Hovering wins over the dimmed colour of an inactive tab.
   EXPECT_EQ(pixelAt(first + second - 2, 22), ColorI(0, 255, 0, 255));  // hovered
}

}  // namespace
