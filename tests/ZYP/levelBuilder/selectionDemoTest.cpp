// The demo's editor with the selection tool in a real window, driven by a journal:
// an arrow nudges the acquired ball by one unit and Ctrl+Z puts it back; "Save"
// writes the scene and "-scene FILE" starts the demo from it. Skipped without a display.
#include "../../gui/demoRunSupport.h"
#include "../../gui/journalWriter.h"
#include "demoEditorJournal.h"
#include "platform/event.h"
#include "platform/platformInput.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

/// The number after a line's prefix, or -1.
int countAfter(const std::string& out, const std::string& prefix)
{
   std::smatch match;
   if (!std::regex_search(out, match, std::regex(prefix + "([0-9]+) objects")))
      return -1;
   return std::stoi(match[1]);
}

TEST(SelectionToolDemo, ArrowNudgeUndoAndSavedSceneLoadsBack)
{
   demoTest::DemoFolder folder;
   if (!folder.create("selectionDemoTest"))
      GTEST_SKIP() << "no display or engine";
   {
      guiTest::JournalWriter journal(folder.dir / "edit.jrn");
      journal.frames(4);
      journal.move(320, 200);
      journal.frames();
      journal.press(KeyF3);
      journal.frames(2);
      // A click on the editor window, which then takes the keys. Console lines run at
      // the next frame: each is followed by one.
      journal.button(true);
      journal.button(false);
      journal.frames();
      journal.console("LevelEditorWindow.setFirstResponder(); LevelEditorTools.clearAcquisition();"
                      "LevelEditorTools.acquireObject(RedBall); $before = RedBall.getPosition();"
                      "echo(\"Active tool: \" @ LevelEditorTools.getActiveTool().getToolName());");
      journal.frames();
      journal.press(KeyLeft);
      journal.frames();
      journal.console("echo(\"Nudged by: \" @ (getWord(RedBall.getPosition(), 0) - getWord($before, 0)) SPC "
                      "(getWord(RedBall.getPosition(), 1) - getWord($before, 1)) SPC "
                      "LevelBuilderUndoManager.getNextUndoName());");
      journal.frames();
      demoTest::pressWith(journal, KeyZ, InputModLeftControl);
      journal.frames();
      journal.console("echo(\"Restored: \" @ (RedBall.getPosition() $= $before));");
      journal.frames();
      journal.console("levelEditorSave(\"levels/saved.cs\");");
      journal.frames(2);
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal edit.jrn", out), 0);
   EXPECT_NE(out.find("Active tool: Selection Tool"), std::string::npos) << out;
   EXPECT_NE(out.find("Nudged by: -1 0 Nudge Objects"), std::string::npos) << out;
   EXPECT_NE(out.find("Restored: 1"), std::string::npos) << out;
   const int saved = countAfter(out, "Scene saved to levels/saved.cs: ");
   ASSERT_GT(saved, 0) << out;
   EXPECT_NE(out.find("Demo finished."), std::string::npos) << out;

   {
      guiTest::JournalWriter journal(folder.dir / "load.jrn");
      journal.frames(2);
      journal.frames(2);
   }
   std::string loaded;
   EXPECT_EQ(folder.run("-scene levels/saved.cs -journal load.jrn", loaded), 0);
   EXPECT_EQ(countAfter(loaded, "Scene loaded from levels/saved.cs: "), saved) << loaded;
   EXPECT_NE(loaded.find("Demo finished."), std::string::npos) << loaded;
}

}  // namespace
