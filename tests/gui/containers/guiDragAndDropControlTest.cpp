// The drag-and-drop carrier on a real canvas: a press on the carrier starts the drag,
// the carrier follows the pointer, a release over a control calls its
// "onControlDropped" with the payload and the carrier's centre, the carrier's profile
// keeps its modal flag, and a carrier may be deleted by the drop or by itself.
#include "../guiWindowFixture.h"

#include "gui/containers/guiDragAndDropControl.h"

using namespace guiTest;

namespace {

class GuiDragAndDropTest : public GuiWindowFixture
{
protected:
   /// An 800 x 600 screen with a 100 x 100 drop target at (400, 300) and a 40 x 40
   /// carrier at (100, 100) on the screen; carrierScript goes inside the carrier.
   void makeScreen(bool carrierModal, const std::string& carrierScript)
   {
      eval(std::string("new GuiControlProfile(Backdrop) { modal = true; };"
                       "new GuiControlProfile(TargetProfile) { modal = true; };"
                       "new GuiControlProfile(PayloadProfile) { modal = false; };"
                       "new GuiControlProfile(CarrierProfile) { modal = ") +
           (carrierModal ? "true" : "false") +
           "; };"
           "new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\";"
           "   new GuiControl(Target) { profile = TargetProfile; position = \"400 300\"; extent = \"100 100\"; };"
           "};"
           "Canvas.setContent(Screen);"
           "$dropped = \"\";"
           "function Target::onControlDropped(%this, %payload, %position) { $dropped = %payload SPC %position; }"
           "new GuiDragAndDropControl(Carrier) { profile = CarrierProfile; position = \"100 100\"; extent = \"40 40\";" +
           carrierScript +
           "};"
           "Screen.add(Carrier);");
   }

   static GuiDragAndDropControl* carrier()
   {
      return dynamic_cast<GuiDragAndDropControl*>(Sim::findObject("Carrier"));
   }
   static void press(bool make) { gCanvas->processInputEvent(mouseButton(256, make)); }
   static std::string payloadId() { return eval("return Payload.getId();"); }
};

TEST_F(GuiDragAndDropTest, PressDragAndReleaseDropsThePayloadOnTheControlBelow)
{
   makeScreen(true, "new GuiControl(Payload) { profile = PayloadProfile; extent = \"40 40\"; };");
   ASSERT_TRUE(carrier());
   EXPECT_FALSE(carrier()->getDeleteOnMouseUp());

   const std::string path = (dir / "drop.jrn").string();
   {
      JournalWriter out(path);
      out.time(32);
      out.move(110, 115);
      out.write(mouseButton(256, true));
      out.time(32);
      out.move(430, 335);
      out.time(32);
      out.write(mouseButton(256, false));
      out.time(32);
   }
   play(path);
   ASSERT_TRUE(carrier());
   EXPECT_EQ(carrier()->getGrabOffset(), Point2I(10, 15));
   EXPECT_EQ(carrier()->getPosition(), Point2I(420, 320));
   EXPECT_EQ(gCanvas->getMouseLockedControl(), nullptr);
   EXPECT_EQ(eval("return $dropped;"), payloadId() + " 440 340");
   // The shared profile keeps its flag.
   EXPECT_EQ(eval("return CarrierProfile.modal;"), "1");
}

TEST_F(GuiDragAndDropTest, ScriptStartKeepsTheCornerUnderThePointerAndLeavesAPlainProfilePlain)
{
   makeScreen(false, "new GuiControl(Payload) { profile = PayloadProfile; extent = \"40 40\"; };");
   // Another control holds the mouse lock: the carrier takes it over.
   moveTo(50, 50);
   press(true);
   gCanvas->mouseLock(dynamic_cast<GuiControl*>(Sim::findObject("Screen")));
   eval("Carrier.startDragging();");
   EXPECT_EQ(gCanvas->getMouseLockedControl(), carrier());
   EXPECT_EQ(carrier()->getGrabOffset(), Point2I(0, 0));
   moveTo(410, 320);
   EXPECT_EQ(carrier()->getPosition(), Point2I(410, 320));
   press(false);
   EXPECT_EQ(eval("return $dropped;"), payloadId() + " 430 340");
   EXPECT_EQ(eval("return CarrierProfile.modal;"), "0");

   // Two arguments give the grab offset.
   press(true);
   eval("Carrier.startDragging(7, 9);");
   EXPECT_EQ(carrier()->getGrabOffset(), Point2I(7, 9));
   moveTo(107, 109);
   EXPECT_EQ(carrier()->getPosition(), Point2I(100, 100));
   press(false);
}

TEST_F(GuiDragAndDropTest, DropsWithoutACallbackOrPayloadCallNothingAndDeleteOnMouseUpDeletes)
{
   // A carrier without a child calls nothing, even over the target.
   makeScreen(true, "deleteOnMouseUp = true;");
   moveTo(110, 110);
   press(true);
   moveTo(430, 330);
   press(false);
   EXPECT_EQ(eval("return $dropped;"), "");
   EXPECT_EQ(carrier(), nullptr);
   EXPECT_EQ(gCanvas->getMouseLockedControl(), nullptr);

   // Over the backdrop, which has no callback: nothing is called, the carrier still goes.
   eval("new GuiDragAndDropControl(Carrier) { profile = CarrierProfile; position = \"100 100\"; extent = \"40 40\";"
        "   deleteOnMouseUp = true; new GuiControl(Payload) { profile = PayloadProfile; }; };"
        "Screen.add(Carrier);");
   moveTo(110, 110);
   press(true);
   moveTo(20, 20);
   press(false);
   EXPECT_EQ(eval("return $dropped;"), "");
   EXPECT_EQ(carrier(), nullptr);
   EXPECT_EQ(Sim::findObject("Payload"), nullptr);
}

TEST_F(GuiDragAndDropTest, CallbackThatDeletesTheCarrierIsSafe)
{
   makeScreen(true, "deleteOnMouseUp = true; new GuiControl(Payload) { profile = PayloadProfile; };");
   eval("function Target::onControlDropped(%this, %payload, %position)"
        "{ $dropped = %payload.getName(); Carrier.delete(); }");
   moveTo(110, 110);
   press(true);
   moveTo(430, 330);
   press(false);
   EXPECT_EQ(eval("return $dropped;"), "Payload");
   EXPECT_EQ(carrier(), nullptr);
   EXPECT_EQ(gCanvas->getMouseLockedControl(), nullptr);
   gCanvas->renderFrame(false, false);
}

TEST_F(GuiDragAndDropTest, InsideAnOffsetParentTheDropPointIsTakenInTheParentsCoordinates)
{
   makeScreen(true, "");
   eval("Carrier.delete();"
        "Screen.add(new GuiControl(Panel) { profile = Backdrop; position = \"300 200\"; extent = \"400 300\";"
        "   new GuiControl(Target) { profile = TargetProfile; position = \"100 100\"; extent = \"100 100\"; };"
        "   new GuiDragAndDropControl(Carrier) { profile = CarrierProfile; position = \"10 10\"; extent = \"20 20\";"
        "      new GuiControl(Payload) { profile = PayloadProfile; }; }; });");
   moveTo(315, 215);
   press(true);
   EXPECT_EQ(carrier()->getGrabOffset(), Point2I(305, 205));
   moveTo(410, 310);
   press(false);
   // The centre is given in the panel's coordinates, as the carrier's position is.
   EXPECT_EQ(eval("return $dropped;"), payloadId() + " 115 115");
}

TEST_F(GuiDragAndDropTest, StartDraggingOffTheCanvasWarnsAndDoesNothing)
{
   makeScreen(true, "");
   eval("new GuiDragAndDropControl(Loose) { extent = \"10 10\"; }; Loose.startDragging(3, 4);");
   EXPECT_TRUE(printed("GuiDragAndDropControl::startDragging() - The control is not on a canvas!"));
   auto* loose = dynamic_cast<GuiDragAndDropControl*>(Sim::findObject("Loose"));
   ASSERT_TRUE(loose);
   EXPECT_EQ(loose->getGrabOffset(), Point2I(0, 0));
   EXPECT_EQ(gCanvas->getMouseLockedControl(), nullptr);
}

}  // namespace
