// The demo game's GUI editor driven by a journal: F2 opens it over the dialog, a click
// selects the label, a knob drag resizes it, the arrows move it, the bar adds a button
// (selected as a click selects), Delete removes it, the bar adds one again and saves;
// a second run loading the saved file rebuilds the same tree. Skipped without a display.
#include "../demoRunSupport.h"
#include "../journalWriter.h"
#include "platform/event.h"
#include "platform/platformInput.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

/// A journal of whole steps: clicks and keys each end with a frame.
class Journal : public guiTest::JournalWriter
{
public:
   using JournalWriter::JournalWriter;
   void click(S32 x, S32 y)
   {
      move(x, y);
      button(true);
      button(false);
      frames();
   }
   void key(U16 code)
   {
      press(code);
      frames();
   }
};

/// The dump lines ("| ...") that follow the header line.
std::string dumpAfter(const std::string& out, const std::string& header)
{
   const size_t at = out.find(header);
   if (at == std::string::npos)
      return "";
   std::istringstream lines(out.substr(at + header.size()));
   std::string line, dump;
   std::getline(lines, line);
   while (std::getline(lines, line) && line.rfind("| ", 0) == 0)
      dump += line + "\n";
   return dump;
}

TEST(GuiEditorDemo, JournalSelectsResizesAddsAndSavesAndTheFileLoadsBack)
{
   demoTest::DemoFolder folder;
   if (!folder.create("guiEditorDemo"))
      GTEST_SKIP() << "no display or engine";
   {
      Journal j(folder.dir / "edit.jrn");
      j.frames(4);
      j.key(KeyF2);
      j.click(400, 215);  // the label
      // Its bottom-right knob at (489, 229), dragged 10 right and 10 down.
      j.move(489, 229);
      j.button(true);
      j.move(494, 234);
      j.move(499, 239);
      j.button(false);
      j.frames();
      // The editor took the focus with the click: the arrows move the label.
      j.key(KeyRight);
      j.key(KeyRight);
      j.key(KeyDown);
      j.click(256, 462);  // Add
      j.key(KeyDelete);   // the added button goes again
      j.click(256, 462);  // Add
      j.click(344, 462);  // Save
      j.frames(3);
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal edit.jrn", out), 0);
   EXPECT_NE(out.find("GUI editor open over 640 480."), std::string::npos) << out;
   EXPECT_NE(out.find("Selected GuiTextCtrl DemoLabel at 10 10 size 180 20"), std::string::npos) << out;
   EXPECT_NE(out.find("Selected GuiTextCtrl DemoLabel at 10 10 size 189 29"), std::string::npos) << out;
   EXPECT_NE(out.find("Selected GuiTextCtrl DemoLabel at 12 11 size 189 29"), std::string::npos) << out;
   EXPECT_NE(out.find("Added a GuiButtonCtrl."), std::string::npos) << out;
   EXPECT_NE(out.find("Selected GuiButtonCtrl  at 10 100 size 80 24"), std::string::npos) << out;
   EXPECT_NE(out.find("Deleting "), std::string::npos) << out;
   const std::string saved = dumpAfter(out, "Dialog saved to edited/demoDialog.gui:");
   ASSERT_NE(saved, "") << out;
   EXPECT_NE(saved.find("GuiTextCtrl DemoLabel @ 12 11 x 189 29"), std::string::npos) << saved;
   const std::string added = "GuiButtonCtrl  @ 10 100 x 80 24 \"New\"";
   const size_t at = saved.find(added);
   EXPECT_NE(at, std::string::npos) << saved;
   EXPECT_EQ(saved.find(added, at + 1), std::string::npos) << saved;  // the deleted one is gone
   ASSERT_TRUE(fs::exists(folder.dir / "edited" / "demoDialog.gui"));

   // A shot makes the demo end by itself, as a player would not.
   std::string again;
   EXPECT_EQ(folder.run("-load edited/demoDialog.gui -shot again.png", again), 0);
   EXPECT_EQ(dumpAfter(again, "Dialog loaded from edited/demoDialog.gui:"), saved) << again;
}

}  // namespace
