// The bubble text label on a real canvas: a click opens a 300 x 55 markup bubble at the
// mouse with the label's text, the next click anywhere deletes its three controls, and
// a label put to sleep or deleted closes its open bubble.
#include "../guiWindowFixture.h"
#include "../controls/mlFakeFont.h"

#include "gui/controls/guiMLTextCtrl.h"
#include "gui/utility/guiBubbleTextCtrl.h"

using namespace guiTest;

namespace {

class GuiBubbleTextTest : public GuiWindowFixture
{
protected:
   GuiBubbleTextCtrl* label = nullptr;

   void SetUp() override
   {
      GuiWindowFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      setPlatformFontFactory(MLFakeFont::factory);
      eval("new GuiControlProfile(GuiModelessDialogProfile) { modal = false; };"
           "new GuiControlProfile(GuiBubblePopupProfile) { opaque = true; fillColor = \"255 255 200 255\"; };"
           "new GuiControlProfile(GuiBubbleTextProfile) { fontType = \"MLFake\"; fontSize = 16;"
           "  fontColor = \"0 0 0 255\"; };"
           "new GuiControlProfile(LabelProfile) { modal = true; fontType = \"MLFake\"; fontSize = 16; };"
           "new GuiControl(Screen) { profile = GuiDefaultProfile; extent = \"800 600\";"
           "  new GuiBubbleTextCtrl(Label) { profile = LabelProfile; position = \"50 50\"; extent = \"100 20\";"
           "    text = \"Hi <color:ff0000>there\"; }; };"
           "Canvas.setContent(Screen);");
      label = dynamic_cast<GuiBubbleTextCtrl*>(Sim::findObject("Label"));
      ASSERT_TRUE(label);
   }

   void TearDown() override
   {
      GuiWindowFixture::TearDown();
      setPlatformFontFactory(nullptr);
   }

   void click(S32 x, S32 y)
   {
      const std::string path = (dir / "click.jrn").string();
      {
         JournalWriter out(path);
         out.time(32);
         out.move(x, y);
         out.write(mouseButton(256, true));
         out.write(mouseButton(256, false));
         out.time(32);
      }
      play(path);
   }

   /// The ids of the bubble's dialog, popup and markup control.
   std::vector<SimObjectId> bubbleIds() const
   {
      return {label->getDialog()->getId(), label->getPopup()->getId(), label->getMarkup()->getId()};
   }
   static bool allGone(const std::vector<SimObjectId>& ids)
   {
      for (SimObjectId id : ids)
         if (Sim::findObject(id))
            return false;
      return true;
   }
};

TEST_F(GuiBubbleTextTest, AClickOpensTheBubbleAtTheMouseAndTheNextClickDeletesIt)
{
   click(60, 55);
   ASSERT_TRUE(label->isOpen());
   GuiControl* popup = label->getPopup();
   EXPECT_EQ(popup->getPosition(), Point2I(60, 55));
   EXPECT_EQ(popup->getExtent(), Point2I(300, 55));
   EXPECT_EQ(label->getDialog()->getGroup(), gCanvas);
   GuiMLTextCtrl* markup = label->getMarkup();
   EXPECT_EQ(markup->getPosition(), Point2I(2, 2));
   EXPECT_EQ(markup->getTextUTF8(), "Hi <color:ff0000>there");
   EXPECT_EQ(gCanvas->getMouseLockedControl(), label);

   // The markup takes effect in the bubble, and the bubble is drawn at the mouse.
   gCanvas->renderFrame(false, false);
   ASSERT_TRUE(markup->getLines() && markup->getLines()->atoms && markup->getLines()->atoms->next);
   EXPECT_EQ(markup->getLines()->atoms->next->style->color, ColorI(255, 0, 0, 255));
   EXPECT_EQ(pixelAt(60 + 299, 55 + 54), ColorI(255, 255, 200, 255));

   // A new label text does not reach the open bubble.
   eval("Label.setText(\"changed\");");
   EXPECT_EQ(markup->getTextUTF8(), "Hi <color:ff0000>there");

   const std::vector<SimObjectId> ids = bubbleIds();
   click(500, 400);
   EXPECT_FALSE(label->isOpen());
   EXPECT_TRUE(allGone(ids));
   EXPECT_EQ(gCanvas->getMouseLockedControl(), nullptr);

   click(60, 55);
   ASSERT_TRUE(label->isOpen());
   EXPECT_EQ(label->getMarkup()->getTextUTF8(), "changed");
}

TEST_F(GuiBubbleTextTest, SleepingOrDeletingTheLabelClosesItsBubble)
{
   click(60, 55);
   ASSERT_TRUE(label->isOpen());
   std::vector<SimObjectId> ids = bubbleIds();
   eval("new GuiControl(Other) { profile = GuiDefaultProfile; extent = \"800 600\"; }; Canvas.setContent(Other);");
   EXPECT_FALSE(label->isOpen());
   EXPECT_TRUE(allGone(ids));

   eval("Canvas.setContent(Screen);");
   click(60, 55);
   ASSERT_TRUE(label->isOpen());
   ids = bubbleIds();
   eval("Label.delete();");
   EXPECT_TRUE(allGone(ids));
   EXPECT_EQ(gCanvas->getMouseLockedControl(), nullptr);
   gCanvas->renderFrame(false, false);
}

}  // namespace
