// The demo game in a real window: its dialog is shown on the canvas, accepted by input
// played back from a journal, and seen in the saved screenshot. Skipped without a display.
#include "demoRunSupport.h"
#include "journalWriter.h"
#include "platform/event.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(GuiCanvasDemo, JournalAcceptsTheDialogAndTheScreenShotShowsIt)
{
   demoTest::DemoFolder folder;
   if (!folder.create("guiDemoTest"))
      GTEST_SKIP() << "no display or engine";
   const fs::path& dir = folder.dir;
   {
      guiTest::JournalWriter journal(dir / "accept.jrn");
      journal.frames(4);
      journal.move(400, 275);
      journal.frames();
      journal.button(true);
      journal.button(false);
      journal.frames();
      const U16 space = 10;
      journal.press(space);
      journal.frames(3);
   }

   std::string out;
   EXPECT_EQ(folder.run("-journal accept.jrn -shot shot.png", out), 0);
   EXPECT_NE(out.find("Dialog shown."), std::string::npos) << out;
   // Once by the click on the button, once by its accelerator.
   const std::string accepted = "Dialog accepted: Accepted.";
   const size_t first = out.find(accepted);
   ASSERT_NE(first, std::string::npos) << out;
   EXPECT_NE(out.find(accepted, first + 1), std::string::npos) << out;
   EXPECT_NE(out.find("Demo finished."), std::string::npos) << out;
   EXPECT_EQ(out.find("Could not load this GL function"), std::string::npos) << out;

   GBitmap shot;
   ASSERT_TRUE(folder.readShot("shot.png", shot)) << out;
   auto pixel = [&](S32 x, S32 y) {
      const U8* p = shot.getAddress(x, y);
      return std::vector<int>{p[0], p[1], p[2]};
   };
   EXPECT_EQ(pixel(350, 250), (std::vector<int>{0, 160, 0}));   // the accepted dialog
   EXPECT_EQ(pixel(350, 260), (std::vector<int>{255, 255, 255})); // the button's border
   EXPECT_EQ(pixel(353, 263), (std::vector<int>{80, 80, 160}));   // and fill, released
   EXPECT_EQ(pixel(300, 200), (std::vector<int>{255, 255, 0})); // its border
   EXPECT_EQ(pixel(100, 100), (std::vector<int>{32, 32, 48}));  // the screen behind
   int labelInk = 0;  // the label's black text on the green dialog
   for (S32 y = 210; y < 230; y++)
      for (S32 x = 310; x < 490; x++)
         labelInk += pixel(x, y) == std::vector<int>{0, 0, 0};
   EXPECT_GT(labelInk, 20);
}

// With a window and neither input to play back nor a shot to take, the demo stays open
// for the player once its countdown has ended; Escape ends it.
TEST(GuiCanvasDemo, StaysOpenUntilThePlayerQuits)
{
   demoTest::DemoFolder folder;
   if (!folder.create("guiDemoOpen"))
      GTEST_SKIP() << "no display or engine";
   std::string out;
   ASSERT_TRUE(folder.start(""));
   // The countdown ends with this line, however slowly the machine runs the demo.
   EXPECT_TRUE(folder.waitForOutput("The demo runs until you press Escape or close the window.")) << folder.output();
   // Still open a while later (a slow machine only makes this easier to pass), and it
   // quits in order when asked.
   std::this_thread::sleep_for(std::chrono::seconds(2));
   EXPECT_TRUE(folder.isRunning()) << folder.output();
   EXPECT_EQ(folder.stop(out), 0) << out;
   EXPECT_NE(out.find("Goodbye."), std::string::npos) << out;
   EXPECT_EQ(out.find("Demo finished."), std::string::npos) << out;

   {
      guiTest::JournalWriter journal(folder.dir / "escape.jrn");
      journal.frames(4);
      const U16 escape = 9;
      journal.press(escape);
      journal.frames(3);
   }
   EXPECT_EQ(folder.runFor(demoTest::HangSeconds, "-journal escape.jrn", out), 0) << out;
   EXPECT_NE(out.find("Goodbye."), std::string::npos) << out;
   EXPECT_EQ(out.find("Demo finished."), std::string::npos) << out;
}

}  // namespace
