// Buttons drawn from bitmap files made at test time: state bitmaps with their
// fallbacks, the caption over a bitmap, icon and caption placement, and tool buttons
// with their default bitmaps found whatever the case of the file name.
#include "../guiWindowFixture.h"

#include "gui/controls/guiBitmapButtonCtrl.h"
#include "gui/controls/guiIconButtonCtrl.h"
#include "gui/controls/guiToolboxButtonCtrl.h"

using namespace guiTest;

namespace {

const ColorI kBlack(0, 0, 0, 255);
const ColorI kRed(255, 0, 0, 255);
const ColorI kGreen(0, 255, 0, 255);
const ColorI kBlue(0, 0, 255, 255);
const ColorI kYellow(255, 255, 0, 255);
const ColorI kWhite(255, 255, 255, 255);

class GuiBitmapButtonTest : public GuiWindowFixture
{
protected:
   void solid(const std::string& name, ColorI color, U32 width = 16, U32 height = 8)
   {
      writePng(name, width, height, [color](U32, U32) { return color; });
   }

   /// A black screen holding the given controls; the pointer parked in a corner.
   void makeScreen(const std::string& controls)
   {
      eval("new GuiControlProfile(Backdrop) { opaque = true; modal = true; fillColor = \"0 0 0 255\"; };"
           "new GuiControlProfile(Plain) { modal = true; border = 1; fillColor = \"0 0 255 255\";"
           "   borderColor = \"0 0 255 255\"; fillColorNA = \"255 0 255 255\"; borderColorNA = \"255 0 255 255\";"
           "   fontColor = \"255 255 255 255\"; fontType = \"Liberation Sans\"; fontSize = 14; };"
           "new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\";" +
           controls + "}; Canvas.setContent(Screen);");
      moveTo(790, 590);
   }

   static void press(bool make) { gCanvas->processInputEvent(mouseButton(256, make)); }

   static ColorI frameAt(S32 x, S32 y)
   {
      gCanvas->renderFrame(false, false);
      return pixelAt(x, y);
   }

   /// Whether some pixel of rect shows color exactly.
   static bool shows(const RectI& rect, ColorI color)
   {
      for (S32 y = rect.point.y; y < rect.point.y + rect.extent.y; y++)
         for (S32 x = rect.point.x; x < rect.point.x + rect.extent.x; x++)
            if (pixelAt(x, y) == color)
               return true;
      return false;
   }
};

TEST_F(GuiBitmapButtonTest, StatesDrawFromSuffixedFilesWithFallbacks)
{
   solid("half_n.png", kRed);
   solid("half_h.png", kGreen);
   solid("full.png", kWhite);
   solid("full_n.png", kRed);  // the plain file wins over "_n"
   solid("full_h.png", kGreen);
   solid("full_d.png", kBlue);
   solid("full_i.png", kYellow);
   makeScreen("new GuiBitmapButtonCtrl(Half) { profile = Plain; position = \"100 100\"; extent = \"100 40\";"
              "   bitmap = \"half\"; };"
              "new GuiBitmapButtonCtrl(Full) { profile = Plain; position = \"300 100\"; extent = \"100 40\";"
              "   bitmap = \"full\"; };"
              "new GuiBitmapButtonCtrl(Missing) { profile = Plain; position = \"500 100\"; extent = \"100 40\";"
              "   bitmap = \"nothing\"; };");
   GuiControl* half = dynamic_cast<GuiControl*>(Sim::findObject("Half"));
   GuiControl* full = dynamic_cast<GuiControl*>(Sim::findObject("Full"));
   ASSERT_TRUE(half && full);

   // Normal, stretched over the whole control; files all missing: a plain push button.
   EXPECT_EQ(frameAt(150, 120), kRed);
   EXPECT_EQ(pixelAt(100, 100), kRed);
   EXPECT_EQ(pixelAt(199, 139), kRed);
   EXPECT_EQ(pixelAt(200, 120), kBlack);
   EXPECT_EQ(pixelAt(350, 120), kWhite);
   EXPECT_EQ(pixelAt(550, 120), kBlue);

   struct Case
   {
      GuiControl* button;
      S32 x;
      ColorI highlighted, depressed, inactive;
   } cases[] = {
      {half, 150, kGreen, kGreen, kRed},
      {full, 350, kGreen, kBlue, kYellow},
   };
   for (const Case& c : cases)
   {
      // Read left of the pointer, clear of the cursor.
      moveTo(c.x, 120);
      EXPECT_EQ(frameAt(c.x - 40, 105), c.highlighted) << c.x;
      press(true);
      EXPECT_EQ(frameAt(c.x - 40, 105), c.depressed) << c.x;
      press(false);
      moveTo(790, 590);
      c.button->setActive(false);
      EXPECT_EQ(frameAt(c.x, 120), c.inactive) << c.x;
      c.button->setActive(true);
   }
}

TEST_F(GuiBitmapButtonTest, SleepingButtonStoresItsBitmapAndLoadsAtWake)
{
   solid("first_n.png", kRed);
   solid("second.png", kGreen);
   makeScreen("new GuiBitmapButtonCtrl(Btn) { profile = Plain; position = \"100 100\"; extent = \"100 40\";"
              "   bitmap = \"first\"; };");
   EXPECT_EQ(frameAt(150, 120), kRed);
   eval("Screen.remove(Btn); Btn.setBitmap(\"second\");");
   // Names keep the spelling the string table met first (another test may have used it).
   EXPECT_STRCASEEQ(eval("return Btn.bitmap;").c_str(), "second");
   EXPECT_EQ(frameAt(150, 120), kBlack);
   eval("Screen.add(Btn);");
   EXPECT_EQ(frameAt(150, 120), kGreen);
   eval("Btn.setBitmap(\"\");");  // awake: releases, drawn as a push button
   EXPECT_EQ(frameAt(150, 120), kBlue);

   // Applying fields with a zero extent takes the normal bitmap's size.
   eval("Btn.setBitmap(\"second\"); Btn.extent = \"0 0\";");
   GuiControl* button = dynamic_cast<GuiControl*>(Sim::findObject("Btn"));
   ASSERT_TRUE(button);
   button->inspectPostApply();
   EXPECT_EQ(eval("return Btn.extent;"), "16 8");
}

TEST_F(GuiBitmapButtonTest, TextButtonDrawsItsCaptionOverTheBitmap)
{
   solid("back.png", kRed);
   makeScreen("new GuiBitmapButtonTextCtrl(Btn) { profile = Plain; position = \"100 100\"; extent = \"100 40\";"
              "   bitmap = \"back\"; text = \"MMMM\"; };");
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(101, 101), kRed);
   EXPECT_TRUE(shows(RectI(100, 100, 100, 40), kWhite));
}

TEST_F(GuiBitmapButtonTest, IconAndCaptionArePlacedBySettings)
{
   solid("icon.png", kRed, 10, 10);
   struct Case
   {
      const char* fields;
      Point2I iconInside, iconOutside;
      bool caption;
   } cases[] = {
      {"", Point2I(104, 304), Point2I(114, 304), false},  // "Left", no caption
      {"iconLocation = \"Right\"; textLocation = \"Center\";", Point2I(195, 335), Point2I(185, 335), true},
      {"sizeIconToButton = true; textLocation = \"None\";", Point2I(195, 335), Point2I(196, 336), false},
      {"iconLocation = \"None\"; textLocation = \"Right\";", Point2I(-1, -1), Point2I(104, 304), true},
   };
   makeScreen("");
   for (const Case& c : cases)
   {
      eval(std::string("if (isObject(Icon)) Icon.delete();"
                       "Screen.add(new GuiIconButtonCtrl(Icon) { profile = Plain; position = \"100 300\";"
                       "   extent = \"100 40\"; iconBitmap = \"icon\"; text = \"MMMM\"; ") +
           c.fields + "});");
      gCanvas->renderFrame(false, false);
      if (c.iconInside.x >= 0)
         EXPECT_EQ(pixelAt(c.iconInside.x, c.iconInside.y), kRed) << c.fields;
      EXPECT_NE(pixelAt(c.iconOutside.x, c.iconOutside.y), kRed) << c.fields;
      // Without bitmap cells and not highlighted, the frame is the greyed fill.
      EXPECT_EQ(pixelAt(150, 301), ColorI(255, 0, 255, 255)) << c.fields;
      EXPECT_EQ(shows(RectI(100, 300, 100, 40), kWhite), c.caption) << c.fields;
   }
}

TEST_F(GuiBitmapButtonTest, ToolButtonsAreRadiosWithCaseBlindDefaultBitmaps)
{
   std::filesystem::create_directories(dir / "SceneEditor" / "Client" / "Images");
   solid("SceneEditor/Client/Images/ButtonDown.png", kYellow);
   solid("tool.png", kRed, 8, 8);
   makeScreen("new GuiToolboxButtonCtrl(ToolA) { profile = Plain; position = \"100 100\"; groupNum = 1;"
              "   normalBitmap = \"tool\"; };"
              "new GuiToolboxButtonCtrl(ToolB) { profile = Plain; position = \"200 100\"; groupNum = 1;"
              "   normalBitmap = \"tool\"; };");
   EXPECT_EQ(eval("return ToolA.extent SPC ToolA.minExtent SPC ToolA.buttonType SPC ToolA.hovertime;"),
             "48 48 16 16 RadioButton 100");
   // Idle: the normal bitmap at its own size, centred.
   EXPECT_EQ(frameAt(124, 124), kRed);
   EXPECT_EQ(pixelAt(119, 124), kBlack);
   EXPECT_EQ(pixelAt(101, 101), kBlack);

   auto click = [&](S32 x) {
      moveTo(x, 124);
      press(true);
      press(false);
      moveTo(790, 590);
   };
   click(124);
   EXPECT_EQ(eval("return ToolA.getValue() @ ToolB.getValue();"), "10");
   EXPECT_EQ(frameAt(101, 101), kYellow);  // the lowered bitmap, stretched
   EXPECT_EQ(pixelAt(124, 124), kRed);
   click(224);
   EXPECT_EQ(eval("return ToolA.getValue() @ ToolB.getValue();"), "01");
   EXPECT_EQ(frameAt(101, 101), kBlack);
   // The hover bitmap is missing: hovering draws only the normal bitmap.
   moveTo(124, 124);
   EXPECT_EQ(frameAt(101, 101), kBlack);

   // Without a normal bitmap the caption is drawn.
   eval("ToolA.setNormalBitmap(\"\"); ToolA.setText(\"MM\");");
   moveTo(790, 590);
   gCanvas->renderFrame(false, false);
   EXPECT_TRUE(shows(RectI(100, 100, 48, 48), kWhite));
}

}  // namespace
