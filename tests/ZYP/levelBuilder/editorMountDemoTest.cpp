// The demo editor's mount, link point and sort point tools in a real window, driven
// by a journal: F3 opens the editor, 5 picks the mount tool, M picks up the red ball,
// a click puts it down, Ctrl+Z undoes the move, 6 and 7 switch to the other two tools.
// Skipped without a display.
#include "../../gui/demoRunSupport.h"
#include "../../gui/journalWriter.h"
#include "platform/event.h"
#include "platform/platformInput.h"

#include <gtest/gtest.h>

namespace {

TEST(EditorMountDemo, JournalCarriesTheBallAndSwitchesTools)
{
   demoTest::DemoFolder folder;
   if (!folder.create("editorMountDemoTest"))
      GTEST_SKIP() << "no display or engine";
   {
      guiTest::JournalWriter journal(folder.dir / "mount.jrn");
      journal.frames(4);
      journal.move(500, 100);
      journal.frames();
      journal.press(KeyF3);
      journal.frames(2);
      journal.press(Key5);
      journal.frames();
      journal.press(KeyM);
      journal.frames();
      journal.move(520, 110);
      journal.frames();
      journal.button(true);
      journal.button(false);
      journal.frames(2);
      InputEvent undo{};
      for (bool make : {true, false})
      {
         undo.deviceType = KeyboardDeviceType;
         undo.objectType = InputObjectKey;
         undo.objectInstance = KeyZ;
         undo.action = make ? InputActionMake : InputActionBreak;
         undo.value = make ? 1.0f : 0.0f;
         undo.modifiers = InputModLeftControl;
         journal.write(undo);
      }
      journal.frames();
      journal.press(KeyN);
      journal.press(Key6);
      journal.frames();
      journal.press(Key7);
      journal.frames(2);
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal mount.jrn", out), 0);
   const size_t carrying = out.find("Carrying the red ball.");
   const size_t down = out.find("Put down RedBall");
   ASSERT_NE(carrying, std::string::npos) << out;
   ASSERT_NE(down, std::string::npos) << out;
   EXPECT_LT(carrying, down);
   EXPECT_NE(out.find("Demo finished."), std::string::npos) << out;
}

}  // namespace
