// The debugger's file view in a window: lines as loaded, the margin marks, "=>" and the
// selection drawn, scrolling to a line, margin clicks, double clicks on variables and
// text drags played from journals, and the variable under the pointer reported to
// "DbgSetCursorWatch" each frame, even when that script deletes the view.
#include "../guiWindowFixture.h"

#include "gui/editor/dbgFileView.h"

#include <functional>

using namespace guiTest;

namespace {

class DbgFileViewTest : public GuiWindowFixture
{
protected:
   DbgFileView* view = nullptr;
   GFont* font = nullptr;
   int journals = 0;

   /// A view of src.cs (CRLF line ends, tabs, 30 lines) in a 600 x 200 frame at (50, 50).
   void make()
   {
      std::string text = "function demo(%obj)\r\n{\r\n\techo(%obj);\r\n\t$x = %obj.name;\r\n}\r\na\tb\r\n";
      for (int i = 7; i <= 30; i++)
         text += "// line " + std::to_string(i) + "\r\n";
      std::ofstream(dir / "src.cs", std::ios::binary) << text;
      eval("$log = \"\"; new GuiControlProfile(Backdrop) { opaque = true; modal = true; fillColor = \"0 0 0 255\"; };"
           "new GuiControlProfile(ViewProfile) { opaque = false; border = 0; modal = true;"
           "   fontColor = \"0 255 0 255\"; fontColorHL = \"255 0 0 255\"; fillColorHL = \"0 0 255 255\";"
           "   fontType = \"Liberation Sans\"; fontSize = 14; };"
           "new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\";"
           "   new GuiControl(Frame) { profile = Backdrop; position = \"50 50\"; extent = \"600 200\";"
           "      new DbgFileView(View) { profile = ViewProfile; }; }; };"
           "Canvas.setContent(Screen);"
           "function View::onSetBreakPoint(%this, %line) { $log = $log @ \"set \" @ %line @ \"; \"; }"
           "function View::onRemoveBreakPoint(%this, %line) { $log = $log @ \"remove \" @ %line @ \"; \"; }"
           "function View::onSetWatch(%this, %text) { $log = $log @ \"watch \" @ %text @ \"; \"; }");
      view = dynamic_cast<DbgFileView*>(Sim::findObject("View"));
      ASSERT_TRUE(view);
      ASSERT_EQ(eval("return View.open(\"src.cs\");"), "1");
      font = view->getControlProfile()->mFont.getPointer();
      ASSERT_TRUE(font);
      moveTo(790, 590);
   }

   S32 cellHeight() const { return view->getCellDim().y; }

   /// Canvas point over character index of a row (its middle), given the view where it is now.
   Point2I charPoint(S32 row, S32 index) const
   {
      const std::u16string& text = view->getLine(row)->text;
      const S32 before = S32(font->getStrNWidthUTF16(text.c_str(), U32(index)));
      const S32 width = S32(font->getStrNWidthUTF16(&text[size_t(index)], 1));
      return view->localToGlobalCoord(Point2I(DbgFileView::TextX + before + width / 2, row * cellHeight() + cellHeight() / 2));
   }
   Point2I marginPoint(S32 row) const
   {
      return view->localToGlobalCoord(Point2I(6, row * cellHeight() + cellHeight() / 2));
   }

   /// Plays presses at the points: each a click, or with drag the first pressed, moved
   /// through the rest and released. Presses 32 ms apart count as one double click.
   void play(std::initializer_list<Point2I> points, bool quick, bool drag = false)
   {
      const std::string path = (dir / ("mouse" + std::to_string(journals++) + ".jrn")).string();
      {
         JournalWriter out(path);
         out.time(1000);
         bool first = true;
         for (const Point2I& at : points)
         {
            out.move(at.x, at.y);
            if (!drag || first)
               out.write(mouseButton(256, true));
            if (!drag)
               out.write(mouseButton(256, false));
            out.time(quick ? 32 : 1000);
            first = false;
         }
         if (drag)
            out.write(mouseButton(256, false));
      }
      GuiWindowFixture::play(path);
   }

   static std::string takeLog()
   {
      const std::string log = eval("return $log;");
      eval("$log = \"\";");
      return log;
   }

   static void frame() { gCanvas->renderFrame(false, false); }

   /// Pixels of the rectangle for which test holds.
   static S32 count(const RectI& rect, const std::function<bool(const ColorI&)>& test)
   {
      S32 n = 0;
      for (S32 y = rect.point.y; y < rect.point.y + rect.extent.y; y++)
         for (S32 x = rect.point.x; x < rect.point.x + rect.extent.x; x++)
            n += test(pixelAt(x, y));
      return n;
   }
   static bool red(const ColorI& c) { return c.red > 200 && c.green < 60 && c.blue < 60; }
   static bool green(const ColorI& c) { return c.green > 200 && c.red < 60 && c.blue < 60; }
   static bool blue(const ColorI& c) { return c.blue == 255 && c.red == 0 && c.green == 0; }

   /// The canvas rectangle of a row's part from x0 to x1 (row coordinates).
   RectI rowPart(S32 row, S32 x0, S32 x1) const
   {
      return RectI(view->localToGlobalCoord(Point2I(x0, row * cellHeight())), Point2I(x1 - x0, cellHeight()));
   }
};

TEST_F(DbgFileViewTest, LinesDropCarriageReturnsAndExpandTabs)
{
   make();
   ASSERT_EQ(view->getLineCount(), 30u);
   EXPECT_EQ(view->getLine(0)->text, u"function demo(%obj)");
   EXPECT_EQ(view->getLine(2)->text, u"   echo(%obj);");
   EXPECT_EQ(view->getLine(5)->text, u"a   b");
   EXPECT_EQ(view->getLine(29)->text, u"// line 30");
   EXPECT_EQ(cellHeight(), S32(font->getHeight()) + 2);
   S32 widest = 0;
   for (U32 i = 0; i < view->getLineCount(); i++)
      widest = std::max(widest, S32(font->getStrNWidthUTF16(view->getLine(S32(i))->text.c_str(), 1000)));
   EXPECT_EQ(view->getCellDim().x, widest + DbgFileView::TextX);
   EXPECT_EQ(view->getExtent(), Point2I(widest + DbgFileView::TextX, 30 * cellHeight()));

   // The character under a pixel: the first prefix wider than x ends on it.
   const std::u16string text = u"ab";
   const S32 a = S32(font->getStrNWidthUTF16(u"a", 1));
   const S32 ab = S32(font->getStrNWidthUTF16(text.c_str(), 2));
   EXPECT_EQ(DbgFileView::findCharAt(font, text, -5), 0);
   EXPECT_EQ(DbgFileView::findCharAt(font, text, a - 1), 0);
   EXPECT_EQ(DbgFileView::findCharAt(font, text, a), 1);
   EXPECT_EQ(DbgFileView::findCharAt(font, text, ab), -1);
   EXPECT_EQ(DbgFileView::findCharAt(font, u"", 0), -1);
}

TEST_F(DbgFileViewTest, MarksCurrentLineAndSelectionAreDrawn)
{
   make();
   eval("View.setBreakPosition(1); View.setBreakPosition(2); View.setBreak(2); View.setBreak(31);");
   frame();
   // "-" in fontColor on a breakable line, "#" in fontColorHL on a breakpoint.
   EXPECT_GT(count(rowPart(0, 4, 12), green), 0);
   EXPECT_EQ(count(rowPart(0, 4, 12), red), 0);
   EXPECT_GT(count(rowPart(1, 4, 12), red), 0);
   EXPECT_EQ(count(rowPart(2, 0, 44), [](const ColorI& c) { return c.red || c.green || c.blue; }), 0);
   // A breakpoint line's text is in fontColorHL, others in fontColor.
   EXPECT_GT(count(rowPart(1, 44, 60), red), 0);
   EXPECT_GT(count(rowPart(0, 44, 100), green), 0);

   eval("View.setCurrentLine(3, true);");
   frame();
   EXPECT_GT(count(rowPart(2, 12, 40), red), 0);
   // The selected row without a highlight is filled from x + 42 to the cell's end.
   EXPECT_TRUE(blue(pixelAt(view->localToGlobalCoord(Point2I(43, 2 * cellHeight() + 1)).x,
                            view->localToGlobalCoord(Point2I(43, 2 * cellHeight() + 1)).y)));
   EXPECT_EQ(count(rowPart(2, 0, 42), blue), 0);

   // Moving the selection leaves "=>" where it was.
   eval("View.setCurrentLine(5, false);");
   frame();
   EXPECT_GT(count(rowPart(2, 12, 40), red), 0);
   EXPECT_EQ(count(rowPart(2, 44, 100), blue), 0);
   EXPECT_GT(count(rowPart(4, 44, 100), blue), 0);
   EXPECT_EQ(view->getSelectedCell(), Point2I(0, 4));

   // A find highlights only the match.
   EXPECT_EQ(eval("return View.findString(\"OBJ\");"), "1");
   EXPECT_EQ(view->getSelectedCell(), Point2I(0, 0));
   EXPECT_EQ(view->getHighlightStart(), 15);
   EXPECT_EQ(view->getHighlightEnd(), 18);
   frame();
   const std::u16string& line = view->getLine(0)->text;
   const S32 from = DbgFileView::TextX + S32(font->getStrNWidthUTF16(line.c_str(), 15));
   const S32 to = DbgFileView::TextX + S32(font->getStrNWidthUTF16(line.c_str(), 18));
   EXPECT_EQ(count(rowPart(0, 44, from), blue), 0);
   EXPECT_GT(count(rowPart(0, from, to + 2), blue), 0);
   EXPECT_EQ(count(rowPart(0, to + 2, to + 40), blue), 0);
   // The current file is the open one: opening another file hides "=>".
   std::ofstream(dir / "other.cs") << "x\ny\nz\n";
   eval("View.open(\"other.cs\");");
   frame();
   EXPECT_EQ(count(rowPart(2, 12, 40), red), 0);
   EXPECT_EQ(view->getLineCount(), 3u);
}

TEST_F(DbgFileViewTest, CurrentLineScrollsTheViewWithinItsParent)
{
   make();
   // Lines visible in the 200-pixel frame leave the view in place.
   eval("View.setCurrentLine(3, true);");
   EXPECT_EQ(view->getPosition().y, 0);
   // Line 20 lands five lines from the top.
   eval("View.setCurrentLine(20, false);");
   EXPECT_EQ(view->getPosition().y, -15 * cellHeight());
   EXPECT_EQ(view->getSelectedCell(), Point2I(0, 19));
   EXPECT_EQ(eval("return View.getCurrentLine();"), "src.cs\t3");
   // The view's bottom stays at the frame's bottom.
   eval("View.setCurrentLine(30, false);");
   EXPECT_EQ(view->getPosition().y, 200 - 30 * cellHeight());
   eval("View.setCurrentLine(1, false);");
   EXPECT_EQ(view->getPosition().y, 0);
   eval("View.setCurrentLine(2147483647, false);");
   EXPECT_EQ(view->getSelectedCell(), Point2I(-1, -1));
}

TEST_F(DbgFileViewTest, MarginClicksAskScriptToSetOrRemoveBreakpoints)
{
   make();
   eval("View.setBreakPosition(2); View.setBreakPosition(3); View.setBreak(3);");
   play({marginPoint(0), marginPoint(1), marginPoint(2)}, false);
   EXPECT_EQ(takeLog(), "set 2; remove 3; ");
   // The flags are left to the script, and no row is selected.
   EXPECT_FALSE(view->getLine(1)->breakpoint);
   EXPECT_TRUE(view->getLine(2)->breakpoint);
   EXPECT_EQ(view->getSelectedCell(), Point2I(-1, -1));
}

TEST_F(DbgFileViewTest, DoubleClickOnAVariableOfTheSelectedRowSetsAWatch)
{
   make();
   // The second press of a double click on another row only selects it.
   play({charPoint(0, 2), charPoint(2, 10)}, true);
   EXPECT_EQ(takeLog(), "");
   EXPECT_EQ(view->getSelectedCell(), Point2I(0, 2));
   // On the selected row: "onSetWatch" and the variable highlighted.
   play({charPoint(2, 10), charPoint(2, 10)}, true);
   EXPECT_EQ(takeLog(), "watch %obj; ");
   EXPECT_EQ(view->getHighlightStart(), 8);
   EXPECT_EQ(view->getHighlightEnd(), 12);
   // On the sigil, and on a global with a field after it.
   play({charPoint(3, 8), charPoint(3, 8)}, true);
   play({charPoint(3, 4), charPoint(3, 4)}, true);
   EXPECT_EQ(takeLog(), "watch %obj; watch $x; ");
   // Plain text and blanks set no watch.
   play({charPoint(3, 13), charPoint(3, 13), charPoint(3, 6), charPoint(3, 6)}, true);
   EXPECT_EQ(takeLog(), "");
}

TEST_F(DbgFileViewTest, DragHighlightsTextInEitherDirection)
{
   make();
   play({charPoint(0, 9), charPoint(0, 11), charPoint(0, 12)}, false, true);
   EXPECT_EQ(view->getHighlightStart(), 9);
   EXPECT_EQ(view->getHighlightEnd(), 13);
   play({charPoint(0, 9), charPoint(0, 3)}, false, true);
   EXPECT_EQ(view->getHighlightStart(), 3);
   EXPECT_EQ(view->getHighlightEnd(), 10);
   // Past the end of the text (the mouse stays locked to the view): to the line's length + 1.
   const Point2I past = view->localToGlobalCoord(Point2I(view->getCellDim().x + 50, cellHeight() / 2));
   play({charPoint(0, 9), past}, false, true);
   EXPECT_EQ(view->getHighlightStart(), 9);
   EXPECT_EQ(view->getHighlightEnd(), 20);
   EXPECT_EQ(gCanvas->getMouseLockedControl(), nullptr);
   frame();
   // A new click clears the highlight.
   play({charPoint(1, 0)}, false);
   EXPECT_EQ(view->getHighlightStart(), -1);
}

TEST_F(DbgFileViewTest, VariableUnderThePointerIsReportedEachFrame)
{
   make();
   eval("function DbgSetCursorWatch(%name) { $watch = $watch @ \"[\" @ %name @ \"]\"; }");
   const auto frames = [&](Point2I at, int n) {
      moveTo(at.x, at.y);
      for (int i = 0; i < n; i++)
         frame();
      const std::string watch = eval("return $watch;");
      eval("$watch = \"\";");
      return watch;
   };
   eval("View.setCurrentLine(1, true);");
   // Over a variable: once, while it stays the same.
   EXPECT_EQ(frames(charPoint(2, 10), 3), "[%obj]");
   EXPECT_EQ(view->getWatchText(), "%obj");
   EXPECT_EQ(frames(charPoint(3, 4), 2), "[$x]");
   // Plain text, the margin and outside the view: the empty name every frame.
   EXPECT_EQ(frames(charPoint(2, 4), 3), "[][][]");
   EXPECT_EQ(frames(marginPoint(3), 1), "[]");
   EXPECT_EQ(frames(charPoint(3, 10), 1), "[%obj]");
   EXPECT_EQ(frames(Point2I(700, 500), 1), "[]");
   // Without a current line: the empty name every frame, over a variable too.
   eval("View.setCurrentLine(-1, true);");
   EXPECT_EQ(frames(charPoint(2, 10), 2), "[][]");
   EXPECT_EQ(view->getWatchText(), "%obj");
}

TEST_F(DbgFileViewTest, WatchTextStopsAtTheLimit)
{
   make();
   std::ofstream(dir / "long.cs") << "x = $" << std::string(400, 'a') << ";\n";
   ASSERT_EQ(eval("return View.open(\"long.cs\");"), "1");
   eval("View.setCurrentLine(1, true);");
   moveTo(charPoint(0, 20).x, charPoint(0, 20).y);
   frame();
   EXPECT_EQ(view->getWatchText(), "$" + std::string(DbgFileView::MaxWatchChars - 1, 'a'));
}

TEST_F(DbgFileViewTest, WatchScriptMayDeleteTheViewAndItsParent)
{
   make();
   eval("View.setCurrentLine(1, true);"
        "new GuiControl(After) { profile = Backdrop; };  Screen.add(After);"
        "function DbgSetCursorWatch(%name) { $calls++; Frame.delete(); }");
   moveTo(charPoint(2, 10).x, charPoint(2, 10).y);
   frame();
   EXPECT_EQ(Sim::findObject("View"), nullptr);
   EXPECT_EQ(Sim::findObject("Frame"), nullptr);
   EXPECT_NE(Sim::findObject("After"), nullptr);
   frame();
   EXPECT_EQ(eval("return $calls;"), "1");
}

}  // namespace
