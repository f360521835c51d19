// What controls derive from their extent follows every kind of resize, read back from
// the frame: a window control resized by script, by a script resize of a child, by its
// resize corner, by the screen's size changing, maximised, restored, minimised and
// restored. After each, a slider's thumb is drawn where its value is, a text list and
// a list box fill their scroll control's width, markup credits keep their scroll
// position (and wrap again at a width a script gives them), and a restored window
// gives back its children's layout exactly. A dialog
// pushed after the screen changed size has its size at once.
#include "guiWindowFixture.h"

#include "gui/containers/guiScrollCtrl.h"
#include "gui/containers/guiWindowCtrl.h"
#include "gui/controls/guiSliderCtrl.h"

#include <functional>

using namespace guiTest;

namespace {

const ColorI Separator(255, 0, 255, 255);
const ColorI CellColour(0, 255, 0, 255);
const ColorI ThumbGrey(128, 128, 128, 255);
const ColorI RowRed(255, 0, 0, 255);
const ColorI ItemYellow(255, 255, 0, 255);

class GuiResizeTest : public GuiWindowFixture
{
protected:
   /// The profiles; the window's frame from 23 plain 16 x 16 cells.
   void makeProfiles()
   {
      writePng("window.png", 23 * 17 - 1, 18, [](U32 x, U32 y) {
         return y == 0 || y == 17 || x % 17 == 16 ? Separator : CellColour;
      });
      eval("new GuiControlProfile(Backdrop) { modal = true; opaque = true; fillColor = \"0 0 0 255\"; };"
           "new GuiControlProfile(WindowProfile) { bitmap = \"window\"; modal = true; opaque = true;"
           "   fillColor = \"0 0 255 255\"; fontType = \"Liberation Sans\"; fontSize = 14; textOffset = \"0 2\"; };"
           "new GuiControlProfile(SliderProfile) { modal = true; fillColor = \"128 128 128 255\";"
           "   fontType = \"Liberation Sans\"; fontSize = 14; };"
           "new GuiControlProfile(ScrollProfile) { modal = true; opaque = false; border = 0; borderThickness = 0; };"
           "new GuiControlProfile(ListProfile) { modal = true; fillColorHL = \"255 0 0 255\";"
           "   borderColorHL = \"255 0 0 255\"; fontColor = \"255 255 255 255\"; fontColorHL = \"255 255 255 255\";"
           "   fontType = \"Liberation Sans\"; fontSize = 14; };"
           "new GuiControlProfile(BoxProfile) { modal = true; fillColor = \"255 255 0 255\";"
           "   fontColor = \"0 0 0 255\"; fontType = \"Liberation Sans\"; fontSize = 14; };"
           "new GuiControlProfile(CreditsProfile) { modal = true; fontColor = \"255 255 255 255\";"
           "   fontType = \"Liberation Sans\"; fontSize = 14; };");
   }

   /// A scroll control at (x, y) of the given extent holding a text list or a list box
   /// (with three rows, the first selected), following the width of its parent.
   static std::string listsBlock(const char* scroll, const char* list, S32 y)
   {
      const std::string pos = "position = \"20 " + std::to_string(y) + "\"; extent = \"300 100\";";
      return std::string("new GuiScrollCtrl(") + scroll + ") { profile = ScrollProfile; " + pos +
             " horizSizing = \"width\"; hScrollBar = \"dynamic\"; vScrollBar = \"alwaysOn\";" + " new " +
             (std::string(list) == "List" ? "GuiTextListCtrl(List) { profile = ListProfile;"
                                          : "GuiListBoxCtrl(Box) { profile = BoxProfile;") +
             " position = \"0 0\"; extent = \"100 20\"; }; };";
   }

   static void fillLists()
   {
      eval("List.addRow(1, \"alpha\"); List.addRow(2, \"beta\"); List.addRow(3, \"gamma\"); List.setSelectedRow(0);"
           "Box.addItem(\"one\"); Box.addItem(\"two\"); Box.addItem(\"three\"); Box.setCurSel(0);");
   }

   /// The screen: a window that follows the screen's size holding a slider, the two
   /// lists, markup credits scrolled to 100 and an OK button kept at the bottom right.
   void makeScreen()
   {
      makeProfiles();
      std::string credits;
      for (int i = 1; i <= 80; i++)
         credits += "Credit line " + std::to_string(i) + "\\n";
      eval("new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\";"
           " new GuiWindowCtrl(Win) { profile = WindowProfile; position = \"40 30\"; extent = \"500 420\";"
           "  horizSizing = \"width\"; vertSizing = \"height\"; minSize = \"50 50\";"
           "  new GuiSliderCtrl(Slider) { profile = SliderProfile; position = \"20 40\"; extent = \"300 20\";"
           "   horizSizing = \"width\"; range = \"0 100\"; value = 50; ticks = 0; };" +
           listsBlock("ListScroll", "List", 80) + listsBlock("BoxScroll", "Box", 200) +
           "  new GuiScrollCtrl(CreditScroll) { profile = ScrollProfile; position = \"340 40\"; extent = \"140 300\";"
           "   horizSizing = \"left\"; vertSizing = \"height\"; hScrollBar = \"alwaysOff\"; vScrollBar = \"alwaysOn\";"
           "   new GuiMLTextCtrl(Credits) { profile = CreditsProfile; position = \"0 0\"; extent = \"124 20\";"
           "    horizSizing = \"width\"; }; };"
           "  new GuiButtonCtrl(Ok) { profile = BoxProfile; position = \"400 360\"; extent = \"80 30\";"
           "   horizSizing = \"left\"; vertSizing = \"top\"; text = \"OK\"; }; }; };"
           "Canvas.setContent(Screen); Canvas.setCursorPos(5, 5);"
           "Credits.setText(\"" +
           credits + "\");");
      fillLists();
      gCanvas->renderFrame(false, false);
      eval("CreditScroll.setScrollPosition(0, 100);");
      gCanvas->renderFrame(false, false);
   }

   static GuiControl* control(const char* name) { return dynamic_cast<GuiControl*>(Sim::findObject(name)); }
   static GuiWindowCtrl* window() { return dynamic_cast<GuiWindowCtrl*>(Sim::findObject("Win")); }
   static GuiScrollCtrl* scroll(const char* name) { return dynamic_cast<GuiScrollCtrl*>(Sim::findObject(name)); }

   static void send(const InputEvent& event) { gCanvas->processInputEvent(event); }

   /// Presses at a canvas point, drags to another one and releases there.
   static void dragFrom(Point2I from, Point2I to)
   {
      moveTo(from.x, from.y);
      send(mouseButton(256, true));
      moveTo(to.x, to.y);
      send(mouseButton(256, false));
      moveTo(5, 5);
   }

   static void clickButton(const RectI& button)
   {
      const Point2I p = window()->localToGlobalCoord(button.point + Point2I(button.extent.x / 2, button.extent.y / 2));
      dragFrom(p, p);
   }

   static void setScreen(S32 width, S32 height)
   {
      ASSERT_EQ(eval("return setScreenMode(" + std::to_string(width) + ", " + std::to_string(height) +
                     ", 32, false);"),
                "1");
      ASSERT_EQ(S32(Video::gCurrentMode.w), width);
      // The window's drawable takes the new size once a frame has been shown.
      gCanvas->renderFrame(false, true);
   }

   /// The middle of the run of grey pixels along row y between x0 and x1; -1 without one.
   static S32 greyRunCentre(S32 y, S32 x0, S32 x1)
   {
      S32 first = -1, last = -1;
      for (S32 x = x0; x <= x1; x++)
         if (pixelAt(x, y) == ThumbGrey)
         {
            if (first < 0)
               first = x;
            last = x;
         }
      return first < 0 ? -1 : (first + last) / 2;
   }

   /// Everything derived from an extent, checked on the frame just drawn.
   void expectLaidOut()
   {
      // The slider's thumb at its value: 5 pixels of inset plus 50% of the width less 9.
      GuiControl* slider = control("Slider");
      const Point2I at = slider->localToGlobalCoord(Point2I(0, 0));
      const S32 width = slider->getExtent().x;
      const S32 expected = at.x + 5 + (width - 9) / 2;
      const S32 centre = greyRunCentre(at.y + 3, at.x - 10, at.x + width + 10);
      EXPECT_NEAR(centre, expected, 2) << "slider " << width << " wide at " << at.x;

      // Each list fills its scroll control's content width: its row or item is drawn
      // up to the content's right edge and no further.
      for (const char* name : {"ListScroll", "BoxScroll"})
      {
         GuiScrollCtrl* box = scroll(name);
         GuiControl* list = static_cast<GuiControl*>(box->at(0));
         const ColorI colour = std::string(name) == "ListScroll" ? RowRed : ItemYellow;
         EXPECT_EQ(list->getExtent().x, box->getContentExtent().x) << name;
         const Point2I content = box->localToGlobalCoord(box->getContentPos());
         const S32 right = content.x + box->getContentExtent().x;
         const S32 y = content.y + 5;
         EXPECT_EQ(pixelAt(right - 2, y), colour) << name << " row short of the right edge";
         EXPECT_NE(pixelAt(right + 1, y), colour) << name << " row past the right edge";
      }

      // The credits keep the position they were scrolled to, still in range.
      EXPECT_EQ(scroll("CreditScroll")->getScrollPosition().y, 100);
   }

   /// The bounds of the window's children.
   static std::vector<RectI> childBounds()
   {
      std::vector<RectI> bounds;
      for (SimObject* object : *window())
         bounds.push_back(static_cast<GuiControl*>(object)->getBounds());
      return bounds;
   }
};

TEST_F(GuiResizeTest, ExtentDerivedLayoutFollowsEveryKindOfResize)
{
   makeScreen();
   ASSERT_TRUE(window() && window()->isAwake());
   expectLaidOut();

   struct Step
   {
      const char* what;
      std::function<void()> act;
   };
   const Step steps[] = {
      {"the window resized by script", [] { eval("Win.resize(40, 30, 620, 450);"); }},
      {"the slider resized by script", [] { eval("Slider.setExtent(250, 20);"); }},
      {"the window's resize corner dragged",
       [] {
          const Point2I corner = window()->localToGlobalCoord(window()->getExtent() - Point2I(2, 2));
          dragFrom(corner, corner + Point2I(90, 60));
       }},
      {"the screen made larger", [this] { setScreen(1024, 768); }},
      {"the window maximised", [] { clickButton(window()->getMaximizeButton()); }},
      {"the window restored", [] { clickButton(window()->getMaximizeButton()); }},
      {"the screen made smaller", [this] { setScreen(800, 600); }},
   };
   for (const Step& step : steps)
   {
      SCOPED_TRACE(step.what);
      step.act();
      gCanvas->renderFrame(false, false);
      expectLaidOut();
   }
   EXPECT_FALSE(window()->isMaximized());

   // Markup text given a narrower width by script wraps again, to more lines.
   GuiControl* credits = control("Credits");
   const S32 tall = credits->getExtent().y;
   eval("Credits.setExtent(60, " + std::to_string(tall) + ");");
   gCanvas->renderFrame(false, false);
   EXPECT_GT(credits->getExtent().y, tall + tall / 2);
   expectLaidOut();
}

TEST_F(GuiResizeTest, MinimiseAndRestoreGiveBackTheChildrensLayoutExactly)
{
   makeScreen();
   ASSERT_TRUE(window() && window()->isAwake());
   // From the normal state and from maximised; restored by the minimise button, and
   // from minimised to maximised by the maximise button.
   for (bool fromMaximised : {false, true})
   {
      SCOPED_TRACE(fromMaximised ? "from maximised" : "from normal");
      if (fromMaximised)
         clickButton(window()->getMaximizeButton());
      gCanvas->renderFrame(false, false);
      const RectI windowBounds = window()->getBounds();
      const std::vector<RectI> before = childBounds();
      clickButton(window()->getMinimizeButton());
      ASSERT_TRUE(window()->isMinimized());
      gCanvas->renderFrame(false, false);
      clickButton(window()->getMinimizeButton());
      ASSERT_FALSE(window()->isMinimized());
      if (fromMaximised)
      {
         // Minimising left the maximised state: restoring gives the normal bounds, and
         // maximising again the maximised layout.
         clickButton(window()->getMaximizeButton());
         EXPECT_TRUE(window()->isMaximized());
      }
      EXPECT_EQ(window()->getBounds(), windowBounds);
      EXPECT_EQ(childBounds(), before);
      gCanvas->renderFrame(false, false);
      expectLaidOut();

      // Minimised, then maximised straight from the bar: laid out for the maximised
      // extent as a maximise from the normal state would.
      if (fromMaximised)
      {
         clickButton(window()->getMinimizeButton());
         clickButton(window()->getMaximizeButton());
         EXPECT_TRUE(window()->isMaximized());
         EXPECT_EQ(childBounds(), before);
         clickButton(window()->getMaximizeButton());
      }
   }
}

TEST_F(GuiResizeTest, DialogPushedAfterTheScreenChangedHasItsSizeAtOnce)
{
   makeProfiles();
   eval("new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\"; };"
        "new GuiControl(Dialog) { profile = Backdrop; extent = \"800 600\";" +
        listsBlock("ListScroll", "List", 80) + listsBlock("BoxScroll", "Box", 200) +
        "};"
        "Canvas.setContent(Screen);");
   fillLists();
   gCanvas->renderFrame(false, false);
   setScreen(1024, 768);
   eval("Canvas.pushDialog(Dialog);");
   EXPECT_EQ(eval("return Dialog.getExtent();"), "1024 768");
   for (const char* name : {"ListScroll", "BoxScroll"})
   {
      GuiScrollCtrl* box = scroll(name);
      EXPECT_EQ(box->getExtent().x, 300 + 224) << name;
      EXPECT_EQ(static_cast<GuiControl*>(box->at(0))->getExtent().x, box->getContentExtent().x) << name;
   }
   gCanvas->renderFrame(false, false);
   GuiScrollCtrl* box = scroll("ListScroll");
   const Point2I content = box->localToGlobalCoord(box->getContentPos());
   EXPECT_EQ(pixelAt(content.x + box->getContentExtent().x - 2, content.y + 5), RowRed);
}

}  // namespace
