// The demo's tile map tool in a real window, driven by a journal: F3 opens the editor,
// 9 picks the tile tool on the floor layer, one drag paints three tiles and Ctrl+Z
// takes all three away again; 8 then picks the path tool. Skipped without a display.
#include "../../gui/demoRunSupport.h"
#include "../../gui/journalWriter.h"
#include "platform/event.h"
#include "platform/platformInput.h"

#include <gtest/gtest.h>

namespace {

TEST(TileEditDemo, JournalPaintsThreeTilesAndUndoesThem)
{
   demoTest::DemoFolder folder;
   if (!folder.create("tileEditDemoTest"))
      GTEST_SKIP() << "no display or engine";
   {
      guiTest::JournalWriter journal(folder.dir / "tiles.jrn");
      journal.frames(4);
      journal.move(500, 300);
      journal.frames();
      journal.press(KeyF3);
      journal.frames(2);
      journal.press(Key9);
      journal.frames(2);
      // Three interior cells of the floor whether the window is 640 or 800 wide.
      journal.move(260, 240);
      journal.frames();
      journal.button(true);
      journal.frames();
      journal.move(320, 240);
      journal.frames();
      journal.move(380, 240);
      journal.frames();
      journal.button(false);
      journal.frames(2);
      InputEvent key{};
      key.deviceType = KeyboardDeviceType;
      key.objectType = InputObjectKey;
      key.objectInstance = KeyZ;
      key.modifiers = InputModLeftControl;
      key.action = InputActionMake;
      key.value = 1.0f;
      journal.write(key);
      key.action = InputActionBreak;
      key.value = 0.0f;
      journal.write(key);
      journal.frames(2);
      // 8 switches to the path tool on the platform's path.
      journal.press(Key8);
      journal.frames(2);
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal tiles.jrn", out), 0);
   const size_t tool = out.find("Tile map tool: painting the floor with frame 20.");
   const size_t painted = out.find("Floor tiles changed: 51 tiles.");
   const size_t undone = out.find("Floor tiles changed: 48 tiles.");
   ASSERT_NE(tool, std::string::npos) << out;
   ASSERT_NE(painted, std::string::npos) << out;
   ASSERT_NE(undone, std::string::npos) << out;
   EXPECT_LT(tool, painted);
   EXPECT_LT(painted, undone);
   const size_t path = out.find("Path tool: editing the platform's path.");
   ASSERT_NE(path, std::string::npos) << out;
   EXPECT_LT(undone, path);
   EXPECT_NE(out.find("Demo finished."), std::string::npos) << out;
}

}  // namespace
