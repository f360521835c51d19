// The demo's level editor in a real window, driven by a journal: F3 opens the editor
// over the paused ball scene, the palette's scene object tool places an object by a
// click, Ctrl+Z bins it and Ctrl+Y brings it back. Skipped without a display.
#include "../../gui/demoRunSupport.h"
#include "../../gui/journalWriter.h"
#include "platform/event.h"
#include "platform/platformInput.h"

#include <gtest/gtest.h>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

/// A key pressed and released with modifiers held.
void pressWith(guiTest::JournalWriter& journal, U16 code, U8 modifiers)
{
   for (bool make : {true, false})
   {
      InputEvent event{};
      event.deviceType = KeyboardDeviceType;
      event.objectType = InputObjectKey;
      event.objectInstance = code;
      event.action = make ? InputActionMake : InputActionBreak;
      event.value = make ? 1.0f : 0.0f;
      event.modifiers = modifiers;
      journal.write(event);
   }
}

/// What the demo wrote to standard error.
std::string errors(const demoTest::DemoFolder& folder)
{
   std::ifstream in(folder.dir / "err.txt");
   return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// A left click at (x, y), then time past the double-click time.
void click(guiTest::JournalWriter& journal, S32 x, S32 y)
{
   journal.move(x, y);
   journal.frames();
   journal.button(true);
   journal.frames();
   journal.button(false);
   journal.frames(20);
}

TEST(LevelEditorDemo, JournalPlacesAnObjectUndoesAndRedoesIt)
{
   demoTest::DemoFolder folder;
   if (!folder.create("levelEditorDemoTest"))
      GTEST_SKIP() << "no display or engine";
   {
      guiTest::JournalWriter journal(folder.dir / "edit.jrn");
      journal.frames(4);
      journal.move(300, 200);
      journal.frames();
      journal.press(KeyF3);
      journal.frames(2);
      // The palette's "Object" button, then a place in the scene.
      click(journal, 565, 74);
      click(journal, 300, 200);
      pressWith(journal, KeyZ, InputModLeftControl);
      journal.frames(2);
      pressWith(journal, KeyY, InputModLeftControl);
      journal.frames(2);
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal edit.jrn -shot shot.png", out), 0) << out << errors(folder);
   const size_t opened = out.find("Level editor opened.");
   const size_t placed = out.find("Placed zypSceneObject with Scene Object Tool.");
   const size_t binned = out.find("Placement undone: in the bin 1, in a scene 0.");
   const size_t back = out.find("Placement redone: in the bin 0, in the scene 1.");
   ASSERT_NE(opened, std::string::npos) << out;
   ASSERT_NE(placed, std::string::npos) << out;
   ASSERT_NE(binned, std::string::npos) << out;
   ASSERT_NE(back, std::string::npos) << out;
   EXPECT_LT(opened, placed);
   EXPECT_LT(placed, binned);
   EXPECT_LT(binned, back);
   EXPECT_NE(out.find("Demo finished."), std::string::npos) << out;

   // The editor's background and grid cover the screen in the last frame.
   GBitmap shot;
   ASSERT_TRUE(folder.readShot("shot.png", shot)) << out;
   const U8* p = shot.getAddress(3, 3);
   EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{77, 77, 77}));
}

}  // namespace
