// The input capture control on a real canvas: what it reports of keys and buttons
// (from a journal), and the mouse lock and focus it holds while awake.
#include "../guiWindowFixture.h"

#include "gui/game/guiInputCtrl.h"
#include "gui/utility/guiMouseEventCtrl.h"
#include "platform/platformInput.h"

using namespace guiTest;

namespace {

class GuiInputCtrlTest : public GuiWindowFixture
{
protected:
   // Set by makeScreen; the object itself belongs to the script side, not to the fixture.
   GuiInputCtrl* input = nullptr;

   /// A screen with a button-like control and, in "Capture", a GuiInputCtrl logging to $log.
   void makeScreen()
   {
      // Each report is appended to $log as "device|action|make " with a trailing space, so one
      // string comparison checks content, order and count. Capture names no profile, which lets a
      // test check that it finds GuiInputCtrlProfile by itself.
      eval("$log = \"\"; $clicked = 0;"
           "function Capture::onInputEvent(%this, %device, %action, %make)"
           "{ $log = $log @ %device @ \"|\" @ %action @ \"|\" @ %make @ \" \"; }"
           "function Other::onMouseDown(%this, %mod, %pt, %count) { $clicked++; }"
           "function Other::onMouseEnter(%this, %mod, %pt, %count) { $entered++; }"
           "new GuiControlProfile(GuiInputCtrlProfile : GuiDefaultProfile) { canKeyFocus = true; };"
           "new GuiControl(Screen) { profile = GuiDefaultProfile; extent = \"800 600\";"
           "   new GuiInputCtrl(Capture) { position = \"0 0\"; extent = \"10 10\"; };"
           "};");
      input = dynamic_cast<GuiInputCtrl*>(Sim::findObject("Capture"));
      ASSERT_TRUE(input);
   }

   // A mouse movement along one axis; the fields not set here stay zero.
   static InputEvent axis(U16 type, F32 value)
   {
      InputEvent event{};
      event.deviceType = MouseDeviceType;
      event.objectType = type;
      event.action = InputActionMove;
      event.value = value;
      return event;
   }
};

// Ordinary keys and buttons are reported when pressed, with make 1, and modifiers when released,
// with make 0. A modifier's release is reported even after it was combined with another key.
TEST_F(GuiInputCtrlTest, ReportsPressesAndLoneModifierReleases)
{
   makeScreen();
   eval("Canvas.setContent(Screen);");
   EXPECT_EQ(input->getControlProfile(), GuiControlProfile::find("GuiInputCtrlProfile"));
   const std::string path = (dir / "keys.jrn").string();
   {
      // The inner scope destroys the writer before play() opens the same file.
      JournalWriter out(path);
      out.time(32);
      out.write(key(KeyLShift, InputActionMake, InputModLeftShift));
      out.write(key(KeyLShift, InputActionBreak));
      out.write(key(KeyLShift, InputActionMake, InputModLeftShift));
      out.write(key(KeyA, InputActionMake, InputModLeftShift));
      out.write(key(KeyA, InputActionRepeat, InputModLeftShift));
      out.write(key(KeyA, InputActionBreak, InputModLeftShift));
      out.write(key(KeyLShift, InputActionBreak));
      out.write(key(KeyEscape, InputActionMake));
      out.write(mouseButton(256, true));
      out.write(mouseButton(256, false));
      out.write(axis(InputObjectXAxis, 5.0f));
      out.time(32);
   }
   play(path);
   // Eleven events give five reports: the first shift release, the press of A with its modifier in
   // the name, the second shift release, escape, and the button press. The shift presses, the
   // repeat and release of A, the button release and the axis move leave nothing.
   EXPECT_EQ(eval("return $log;"), "keyboard|lshift|0 keyboard|shift a|1 keyboard|lshift|0 keyboard|escape|1 "
                                   "mouse0|button0|1 ");
}

// Calls the handler directly, so its return value, true for a consumed event, can be set against
// what reaches $log.
TEST_F(GuiInputCtrlTest, ConsumesOnlyWhatItReports)
{
   makeScreen();
   eval("Canvas.setContent(Screen);");
   EXPECT_TRUE(input->onInputEvent(key(KeyB, InputActionMake)));
   EXPECT_FALSE(input->onInputEvent(key(KeyB, InputActionBreak)));
   // Modifiers work the other way round from B above: the press passes through and the release is
   // taken.
   EXPECT_FALSE(input->onInputEvent(key(KeyRControl, InputActionMake, InputModRightControl)));
   EXPECT_TRUE(input->onInputEvent(key(KeyRControl, InputActionBreak)));
   EXPECT_FALSE(input->onInputEvent(axis(InputObjectYAxis, 1.0f)));
   EXPECT_EQ(eval("return $log;"), "keyboard|b|1 keyboard|rcontrol|0 ");
}

TEST_F(GuiInputCtrlTest, HoldsMouseLockAndFocusWhileAwake)
{
   makeScreen();
   eval("new GuiMouseEventCtrl(Other) { profile = GuiDefaultProfile; position = \"100 100\"; extent = \"100 100\"; };"
        "Screen.add(Other); Canvas.setContent(Screen);");
   // Nothing but waking has happened so far, so the control took both lock and focus by itself.
   EXPECT_EQ(gCanvas->getMouseLockedControl(), input);
   EXPECT_EQ(gCanvas->getFirstResponder(), input);

   // The lock keeps the cursor's moves from the control below; the press is reported and consumed.
   moveTo(150, 150);
   // The cursor is far outside Capture's 10 x 10 area, yet the lock sends the press there.
   gCanvas->processInputEvent(mouseButton(256, true));
   gCanvas->processInputEvent(mouseButton(256, false));
   // $entered is not set in makeScreen; adding 0 turns an empty variable into "0".
   EXPECT_EQ(eval("return $entered + 0;"), "0");
   EXPECT_EQ(eval("return $clicked;"), "0");
   EXPECT_EQ(eval("return $log;"), "mouse0|button0|1 ");

   // Removing the control puts it to sleep, which must give up the lock and the focus.
   eval("Screen.remove(Capture);");
   EXPECT_EQ(gCanvas->getMouseLockedControl(), nullptr);
   EXPECT_NE(gCanvas->getFirstResponder(), input);
   // Releasing the lock hands the hover to the control under the cursor.
   EXPECT_EQ(eval("return $entered + 0;"), "1");
   // The same press at the same place now reaches Other, which shows that the lock alone had held
   // it back.
   gCanvas->processInputEvent(mouseButton(256, true));
   gCanvas->processInputEvent(mouseButton(256, false));
   EXPECT_EQ(eval("return $clicked;"), "1");
   // Screen no longer holds Capture after the remove, so the test deletes it itself.
   eval("Capture.delete();");
}

}  // namespace
