// The recorded session the guide's game test plays back (script test guideGame):
// the committed journal is exactly what this writer makes, so the input it holds
// can be read and changed here (ENGINE_UPDATE_JOURNALS=1 rewrites the committed file
// from it). The session: the pointer moves onto Play and clicks it, the paddle
// moves left, F prints the frame rate and Escape quits. The menu's keys are played
// here too: space or Return press the focused button, Tab moves the focus. The
// click-to-walk example's session is kept the same way.
#include "demoRunSupport.h"
#include "journalWriter.h"
#include "platform/platformInput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// A key going down, then up after the given frames.
void hold(guiTest::JournalWriter& journal, U16 code, int frames)
{
   journal.input(KeyboardDeviceType, InputObjectKey, code, true);
   journal.frames(frames);
   journal.input(KeyboardDeviceType, InputObjectKey, code, false);
}

void writeSession(const fs::path& path)
{
   guiTest::JournalWriter journal(path);
   journal.frames(10);
   // Play: 150 x 40 pixels at (325, 250) in the 800 x 600 window.
   journal.move(400, 270);
   journal.frames();
   journal.button(true);
   journal.frames();
   journal.button(false);
   journal.frames(5);
   hold(journal, KeyLeft, 15);
   // The balls fall for three seconds and bounce.
   journal.frames(100);
   hold(journal, KeyF, 1);
   journal.frames(2);
   hold(journal, KeyEscape, 1);
   journal.frames(5);
}

std::string readAll(const fs::path& path)
{
   std::ifstream in(path, std::ios::binary);
   return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The click-to-walk example's session (script test guideMouse): one click at the
/// window point (448, 300), the world point 20 9.375 of its 640 x 480 window showing
/// 100 x 75 units around 0 0, then time for the walk.
void writeWalkSession(const fs::path& path)
{
   guiTest::JournalWriter journal(path);
   journal.frames(10);
   journal.move(448, 300);
   journal.frames();
   journal.button(true);
   journal.frames();
   journal.button(false);
   journal.frames(60);
}

TEST(GuideJournal, CommittedSessionIsWhatTheWriterMakes)
{
   const char* data = std::getenv("ENGINE_TEST_DATA");
   if (!data)
      GTEST_SKIP() << "ENGINE_TEST_DATA not set";
   const fs::path scripts = fs::path(data).parent_path() / "scripts";
   const std::pair<fs::path, void (*)(const fs::path&)> sessions[] = {
      {scripts / "guideGame" / "journals" / "play.jrn", writeSession},
      {scripts / "guideMouse" / "journals" / "walk.jrn", writeWalkSession},
   };
   for (const auto& [committed, write] : sessions)
   {
      SCOPED_TRACE(committed.string());
      if (std::getenv("ENGINE_UPDATE_JOURNALS"))
      {
         fs::create_directories(committed.parent_path());
         write(committed);
      }
      const fs::path fresh = fs::temp_directory_path() / ("guideJournal." + std::to_string(getpid()) + ".jrn");
      write(fresh);
      const std::string expected = readAll(fresh);
      const std::string actual = readAll(committed);
      fs::remove(fresh);
      EXPECT_FALSE(expected.empty());
      EXPECT_TRUE(actual == expected) << committed << " differs from the session this test writes ("
                                      << actual.size() << " bytes, expected " << expected.size() << ")";
   }
}

// The menu's Play button under the mouse: its label is drawn in the profile's
// highlight font colour (light yellow) on the button's fill, not left out.
TEST(GuideJournal, ButtonLabelShowsUnderTheMouse)
{
   demoTest::DemoFolder folder;
   if (!folder.createGuideGame("guideHoverTest"))
      GTEST_SKIP() << "no display or engine";
   {
      guiTest::JournalWriter journal(folder.dir / "hover.jrn");
      journal.frames(10);
      journal.move(400, 270);
      journal.frames(5);
      journal.console("screenShot(\"hover.png\", \"PNG\");");
      journal.frames(2);
      journal.console("quit();");
      journal.frames(2);
   }
   std::string out;
   EXPECT_EQ(folder.runFor(demoTest::HangSeconds, "-journal hover.jrn", out), 0) << out;
   GBitmap shot;
   ASSERT_TRUE(folder.readShot("hover.png", shot)) << out;
   // Play: 150 x 40 pixels at (325, 250), a white border around a blue fill.
   int label = 0, other = 0;
   for (S32 y = 252; y < 288; y++)
      for (S32 x = 327; x < 473; x++)
      {
         const U8* p = shot.getAddress(x, y);
         if (p[0] > 200 && p[1] > 200 && p[2] < 200)
            label++;
         else if (!(p[0] == 60 && p[1] == 70 && p[2] == 140))
            other++;
      }
   EXPECT_GT(label, 30) << "label pixels; others " << other;
}

// The click-to-walk example draws its hero (a red ball) where the click sent him:
// after the walk, at the window point clicked and no longer at the centre.
TEST(GuideJournal, ClickToWalkDrawsTheHeroWhereClicked)
{
   demoTest::DemoFolder folder;
   if (!folder.createScriptTest("guideWalkTest", "guideMouse"))
      GTEST_SKIP() << "no display or engine";
   {
      guiTest::JournalWriter journal(folder.dir / "shot.jrn");
      journal.frames(10);
      journal.move(448, 300);
      journal.frames();
      journal.button(true);
      journal.frames();
      journal.button(false);
      journal.frames(60);
      journal.console("screenShot(\"walk.png\", \"PNG\");");
      journal.frames(2);
   }
   std::string out;
   EXPECT_EQ(folder.runFor(demoTest::HangSeconds, "shot.jrn", out), 0) << out;
   EXPECT_NE(out.find("Arrived."), std::string::npos) << out;
   GBitmap shot;
   ASSERT_TRUE(folder.readShot("walk.png", shot)) << out;
   // Red pixels of the ball in a 20 x 20 square around a window point.
   auto ballPixels = [&](S32 cx, S32 cy) {
      int count = 0;
      for (S32 y = cy - 10; y < cy + 10; y++)
         for (S32 x = cx - 10; x < cx + 10; x++)
         {
            const U8* p = shot.getAddress(x, y);
            count += p[0] > 120 && p[1] < 80 && p[2] < 80;
         }
      return count;
   };
   EXPECT_GT(ballPixels(448, 300), 300);
   EXPECT_EQ(ballPixels(320, 240), 0);
}

struct MenuKeysCase
{
   const char* name;
   std::vector<U16> keys;
   const char* expected;   // the lines of the run, in order, from "Menu shown."
};

TEST(GuideJournal, MenuKeysPressTheFocusedButton)
{
   const MenuKeysCase cases[] = {
      {"space presses Play", {KeySpace}, "Menu shown.\nPlaying.\nQuitting.\nBye!\n"},
      {"Return presses Play", {KeyReturn}, "Menu shown.\nPlaying.\nQuitting.\nBye!\n"},
      {"Tab then Return presses Quit", {KeyTab, KeyReturn}, "Menu shown.\nBye!\n"},
      {"Tab twice comes back to Play", {KeyTab, KeyTab, KeySpace}, "Menu shown.\nPlaying.\nQuitting.\nBye!\n"},
   };
   for (const MenuKeysCase& c : cases)
   {
      SCOPED_TRACE(c.name);
      demoTest::DemoFolder folder;
      if (!folder.createGuideGame("guideKeysTest"))
         GTEST_SKIP() << "no display or engine";
      {
         guiTest::JournalWriter journal(folder.dir / "keys.jrn");
         journal.frames(10);
         for (U16 key : c.keys)
         {
            journal.press(key);
            journal.frames(3);
         }
         journal.press(KeyEscape);
         journal.frames(3);
      }
      std::string out;
      EXPECT_EQ(folder.runFor(demoTest::HangSeconds, "-journal keys.jrn", out), 0) << out;
      std::string lines;
      for (const char* line : {"Menu shown.", "Playing.", "Quitting.", "Bye!"})
         if (out.find(std::string(line) + "\n") != std::string::npos)
            lines += std::string(line) + "\n";
      EXPECT_EQ(lines, c.expected) << out;
   }
}

}  // namespace
