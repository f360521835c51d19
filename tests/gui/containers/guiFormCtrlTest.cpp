// Forms in a window: the caption shortened to the longest whole-character prefix that
// fits with "...", "..." alone when nothing fits, "[none]" in an empty form, the title
// bar drawn from the profile cells, and dragging by the title bar (journals).
#include "../guiWindowFixture.h"

#include "gui/containers/guiFormCtrl.h"

using namespace guiTest;

namespace {

const ColorI Separator(255, 0, 255, 255);
const ColorI ThumbCell(255, 0, 0, 255);
const ColorI CapCell(0, 255, 0, 255);
const ColorI BarCell(255, 255, 0, 255);
const ColorI White(255, 255, 255, 255);

class GuiFormTest : public GuiWindowFixture
{
protected:
   int journals = 0;

   void SetUp() override
   {
      GuiWindowFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      // Five 10 x 16 cells: two thumb cells, left cap, bar and right cap.
      writePng("form.png", 5 * 11 - 1, 18, [](U32 x, U32 y) {
         if (y == 0 || y == 17 || x % 11 == 10)
            return Separator;
         const U32 cell = x / 11;
         return cell < 2 ? ThumbCell : cell == 3 ? BarCell : CapCell;
      });
      eval("new GuiControlProfile(FormProfile) { bitmap = \"form\"; modal = true; opaque = true;"
           "   fillColor = \"255 255 255 255\"; fontColor = \"0 0 0 255\"; fontColorHL = \"0 0 0 255\";"
           "   fontType = \"Liberation Sans\"; fontSize = 14; justify = \"center\"; };"
           "new GuiControlProfile(Black) { modal = true; opaque = true; fillColor = \"0 0 0 255\"; };"
           "new GuiControlProfile(Blue) { modal = true; opaque = true; fillColor = \"0 0 255 255\"; };"
           "new GuiControl(Screen) { profile = Black; extent = \"800 600\"; };"
           "Canvas.setContent(Screen); Canvas.setCursorPos(790, 590);");
   }

   static GuiFormCtrl* form(const char* name) { return dynamic_cast<GuiFormCtrl*>(Sim::findObject(name)); }

   static S32 width(GFont* font, const std::string& text)
   {
      return S32(font->getStrWidth(reinterpret_cast<const UTF8*>(text.c_str())));
   }

   /// Press at from, drag through to, release there.
   void drag(Point2I from, Point2I to)
   {
      const std::string path = (dir / ("drag" + std::to_string(journals++) + ".jrn")).string();
      {
         JournalWriter out(path);
         out.time(1000);
         out.move(from.x, from.y);
         out.write(mouseButton(256, true));
         out.time(32);
         out.move((from.x + to.x) / 2, (from.y + to.y) / 2);
         out.time(32);
         out.move(to.x, to.y);
         out.write(mouseButton(256, false));
         out.time(1000);
      }
      play(path);
   }

   /// Whether some pixel of the rectangle is dark.
   static bool anyDark(const RectI& rect)
   {
      gCanvas->renderFrame(false, false);
      for (S32 y = rect.point.y; y < rect.point.y + rect.extent.y; y++)
         for (S32 x = rect.point.x; x < rect.point.x + rect.extent.x; x++)
         {
            const ColorI c = pixelAt(x, y);
            if (c.red < 100 && c.green < 100 && c.blue < 100)
               return true;
         }
      return false;
   }
};

TEST_F(GuiFormTest, LongCaptionsShowTheLongestPrefixThatFitsWithAnEllipsis)
{
   eval("new GuiFormCtrl(Form) { profile = FormProfile; position = \"10 10\"; extent = \"100 60\";"
        "   caption = \"The quick brown fox jumps over\"; };");
   GuiFormCtrl* f = form("Form");
   ASSERT_TRUE(f);
   EXPECT_EQ(f->getThumbSize(), Point2I(20, 20));  // before any wake
   eval("Screen.add(Form); Form.setExtent(100, 60);");
   GFont* font = f->getControlProfile()->mFont;
   ASSERT_TRUE(font);
   EXPECT_EQ(f->getThumbSize(), Point2I(10, std::max(16, S32(font->getHeight()))));

   const std::string caption = "The quick brown fox jumps over";
   const S32 room = 100 - 10 - 10;
   ASSERT_GT(width(font, caption), room);
   std::string expected;
   for (size_t n = caption.size(); n > 0 && expected.empty(); n--)
      if (width(font, caption.substr(0, n) + "...") < room)
         expected = caption.substr(0, n) + "...";
   ASSERT_FALSE(expected.empty());
   EXPECT_STREQ(f->getShownCaption(), expected.c_str());

   // Wide enough: the whole caption again.
   eval("Form.setExtent(" + std::to_string(width(font, caption) + 21) + ", 60);");
   EXPECT_STREQ(f->getShownCaption(), caption.c_str());

   // Nothing fits: "..." alone.
   eval("Form.setExtent(22, 60);");
   EXPECT_STREQ(f->getShownCaption(), "...");

   // Two-byte characters are never split.
   eval("Form.setCaption(\"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\");"
        "Form.setExtent(70, 60);");
   const std::string shown = f->getShownCaption();
   ASSERT_GE(shown.size(), 3u);
   EXPECT_EQ(shown.substr(shown.size() - 3), "...");
   EXPECT_EQ((shown.size() - 3) % 2, 0u);
   gCanvas->renderFrame(false, false);
}

TEST_F(GuiFormTest, TitleBarCellsAndNoneInAnEmptyForm)
{
   eval("new GuiFormCtrl(Form) { profile = FormProfile; position = \"100 100\"; extent = \"200 100\";"
        "   caption = \"\"; };"
        "Screen.add(Form);");
   GuiFormCtrl* f = form("Form");
   const S32 thumb = f->getThumbSize().y;
   // Left cap from x = border thickness + 1, the bar stretched up to the right cap.
   gCanvas->renderFrame(false, false);
   const S32 y = 100 + thumb / 2;
   EXPECT_EQ(pixelAt(100 + 1 + 5, y), CapCell);
   EXPECT_EQ(pixelAt(100 + 100, y), BarCell);
   EXPECT_EQ(pixelAt(100 + 200 - 5, y), CapCell);
   // "[none]" is written in the middle of the body.
   const RectI middle(150, 100 + thumb + (100 - thumb) / 2 - 6, 100, 12);
   EXPECT_TRUE(anyDark(middle));
   // With content nothing is written behind it.
   eval("Form.add(new GuiControl(Content) { profile = Blue; position = \"0 " + std::to_string(thumb) +
        "\"; extent = \"200 10\"; });");
   EXPECT_FALSE(anyDark(middle));
   EXPECT_EQ(pixelAt(150, 100 + thumb + 5), ColorI(0, 0, 255, 255));

   // A form with only its menu bar has no content either.
   eval("new GuiFormCtrl(MenuForm) { profile = FormProfile; position = \"400 100\"; extent = \"200 100\";"
        "   HasMenu = true; caption = \"\"; };"
        "Screen.add(MenuForm);");
   EXPECT_TRUE(anyDark(RectI(450, middle.point.y, 100, 12)));
   // The title bar starts after the thumb.
   EXPECT_EQ(pixelAt(400 + 10 + 8, y), CapCell);  // clear of the 16-wide menu bar
}

TEST_F(GuiFormTest, DraggingTheTitleMovesOnlyMovableFormsWithinTheParent)
{
   eval("new GuiFormCtrl(Form) { profile = FormProfile; position = \"100 100\"; extent = \"200 100\"; };"
        "Screen.add(Form);");
   GuiFormCtrl* f = form("Form");
   // Not movable: the title press changes nothing.
   drag(Point2I(150, 105), Point2I(350, 205));
   EXPECT_EQ(f->getPosition(), Point2I(100, 100));

   eval("Form.movable = true;");
   drag(Point2I(150, 105), Point2I(350, 205));
   EXPECT_EQ(f->getPosition(), Point2I(300, 200));
   EXPECT_FALSE(f->isMoving());
   // Held inside the parent.
   drag(Point2I(350, 205), Point2I(900, 900));
   EXPECT_EQ(f->getPosition(), Point2I(600, 500));
   drag(Point2I(650, 505), Point2I(0, 0));
   EXPECT_EQ(f->getPosition(), Point2I(0, 0));
   // A press below the title never moves the form.
   drag(Point2I(50, 60), Point2I(250, 260));
   EXPECT_EQ(f->getPosition(), Point2I(0, 0));
}

}  // namespace
