// The mouse event control on a real canvas, driven by journals: callbacks with the
// modifier flags, canvas point and click count, and the optional mouse lock.
#include "../guiWindowFixture.h"

#include "gui/utility/guiMouseEventCtrl.h"

using namespace guiTest;

namespace {

class GuiMouseEventCtrlTest : public GuiWindowFixture
{
protected:
   /// A 100 x 100 mouse event control at (100, 100) whose callbacks append to $log.
   void makeScreen(const char* fields)
   {
      std::string script = "$log = \"\";";
      for (const char* name : {"onMouseDown", "onMouseUp", "onMouseDragged", "onMouseEnter", "onMouseLeave",
                               "onRightMouseDown", "onRightMouseUp", "onRightMouseDragged"})
         script += std::string("function Mouse::") + name + "(%this, %mod, %pt, %count) { $log = $log @ \"" +
                   name + "(\" @ %mod @ \"|\" @ %pt @ \"|\" @ %count @ \") \"; }";
      script += "new GuiControl(Screen) { profile = GuiDefaultProfile; extent = \"800 600\";"
                "   new GuiMouseEventCtrl(Mouse) { profile = GuiDefaultProfile; position = \"100 100\";"
                "      extent = \"100 100\"; " +
                std::string(fields) + " }; }; Canvas.setContent(Screen);";
      eval(script);
      ASSERT_TRUE(dynamic_cast<GuiMouseEventCtrl*>(Sim::findObject("Mouse")));
   }

   static InputEvent button(U16 which, bool make, U8 modifiers = 0)
   {
      InputEvent event = mouseButton(which, make);
      event.modifiers = modifiers;
      return event;
   }

   /// Press inside, drag outside, release outside, with left shift and right ctrl held.
   void playDragOut(U16 which)
   {
      const std::string path = (dir / "drag.jrn").string();
      {
         JournalWriter out(path);
         out.time(32);
         out.move(150, 160);
         out.write(button(which, true, InputModLeftShift | InputModRightControl));
         out.move(400, 420);
         out.write(button(which, false));
         out.time(32);
      }
      play(path);
   }
};

TEST_F(GuiMouseEventCtrlTest, LockedControlGetsDragsAndReleaseOutside)
{
   makeScreen("lockMouse = true;");
   playDragOut(256);
   // The canvas tells the locked control when the cursor leaves it; drags and the release still come.
   EXPECT_EQ(eval("return $log;"), "onMouseEnter(0|150 160|0) onMouseDown(9|150 160|1) onMouseLeave(0|400 420|1) "
                                   "onMouseDragged(0|400 420|1) onMouseUp(0|400 420|1) ");
   EXPECT_EQ(gCanvas->getMouseLockedControl(), nullptr);

   eval("$log = \"\";");
   playDragOut(257);
   EXPECT_EQ(eval("return $log;"), "onMouseEnter(0|150 160|1) onRightMouseDown(9|150 160|1) onMouseLeave(0|400 420|1) "
                                   "onRightMouseDragged(0|400 420|1) onRightMouseUp(0|400 420|1) ");
   EXPECT_EQ(gCanvas->getMouseLockedControl(), nullptr);
}

TEST_F(GuiMouseEventCtrlTest, UnlockedControlMissesReleaseOutside)
{
   makeScreen("");
   playDragOut(256);
   EXPECT_EQ(eval("return $log;"), "onMouseEnter(0|150 160|0) onMouseDown(9|150 160|1) onMouseLeave(0|400 420|1) ");
}

TEST_F(GuiMouseEventCtrlTest, DoubleClickCountsTwo)
{
   makeScreen("");
   const std::string path = (dir / "double.jrn").string();
   {
      JournalWriter out(path);
      out.time(32);
      out.move(120, 120);
      out.write(button(256, true));
      out.write(button(256, false));
      out.time(100);
      out.write(button(256, true));
      out.write(button(256, false));
      out.time(32);
   }
   play(path);
   EXPECT_EQ(eval("return $log;"), "onMouseEnter(0|120 120|0) onMouseDown(0|120 120|1) onMouseUp(0|120 120|1) "
                                   "onMouseDown(0|120 120|2) onMouseUp(0|120 120|2) ");
}

}  // namespace
