// The demo's collision polygon, camera and world limit tools in a real window,
// driven by a journal: F3 opens the editor, 2, 3 and 4 pick the three tools, and
// leaving the camera tool writes the design camera back and reports it. Skipped
// without a display.
#include "../../gui/demoRunSupport.h"
#include "../../gui/journalWriter.h"
#include "platform/event.h"
#include "platform/platformInput.h"

#include <gtest/gtest.h>

namespace {

TEST(EditorPolyDemo, JournalPicksTheToolsAndLeavingTheCameraToolReportsIt)
{
   demoTest::DemoFolder folder;
   if (!folder.create("editorPolyDemoTest"))
      GTEST_SKIP() << "no display or engine";
   {
      guiTest::JournalWriter journal(folder.dir / "tools.jrn");
      journal.frames(4);
      journal.press(KeyF3);
      journal.frames(2);
      journal.press(Key2);
      journal.frames(2);
      journal.press(Key3);
      journal.frames(2);
      journal.press(Key4);
      journal.frames(2);
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal tools.jrn", out), 0);
   const size_t opened = out.find("Level editor opened.");
   const size_t camera = out.find("Design camera: 0.000000 0.000000 / 100.000000 75.000000");
   ASSERT_NE(opened, std::string::npos) << out;
   ASSERT_NE(camera, std::string::npos) << out;
   EXPECT_LT(opened, camera);
   EXPECT_EQ(out.find("Unknown command"), std::string::npos) << out;
   EXPECT_NE(out.find("Demo finished."), std::string::npos) << out;
}

}  // namespace
