// The demo's creation palette in a real window, driven by a journal: F3 opens the
// editor, a click on the palette's "Object" button picks the scene object tool, a
// click in the scene places a scene object and Ctrl+Z bins it again; a click in the
// spark graph adds a key to the spark file. Skipped without a display.
#include "../../gui/demoRunSupport.h"
#include "../../gui/journalWriter.h"
#include "platform/event.h"
#include "platform/platformInput.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

void click(guiTest::JournalWriter& journal, S32 x, S32 y)
{
   journal.move(x, y);
   journal.frames();
   journal.button(true);
   journal.frames();
   journal.button(false);
   // Past the double-click time, so the next click is a single one.
   journal.frames(20);
}

/// What the demo wrote to standard error.
std::string errors(const demoTest::DemoFolder& folder)
{
   std::ifstream in(folder.dir / "err.txt");
   return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(EditorCreateDemo, JournalPlacesASceneObjectByClickAndUndoesIt)
{
   demoTest::DemoFolder folder;
   if (!folder.create("editorCreateDemoTest"))
      GTEST_SKIP() << "no display or engine";
   {
      guiTest::JournalWriter journal(folder.dir / "create.jrn");
      journal.frames(4);
      journal.move(300, 200);
      journal.frames();
      journal.press(KeyF3);
      journal.frames(2);
      // The palette runs down the right edge of the 640-pixel screen, below the tool
      // bar: the image map drop-down, then "Object" (500..630 x 60..88).
      click(journal, 565, 74);
      click(journal, 300, 200);
      InputEvent key{};
      key.deviceType = KeyboardDeviceType;
      key.objectType = InputObjectKey;
      key.objectInstance = KeyZ;
      key.modifiers = InputModLeftControl;
      for (bool make : {true, false})
      {
         key.action = make ? InputActionMake : InputActionBreak;
         key.value = make ? 1.0f : 0.0f;
         journal.write(key);
      }
      journal.frames(2);
      // A click on empty space in the spark graph under the palette adds a point.
      click(journal, 600, 430);
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal create.jrn", out), 0);
   const size_t opened = out.find("Level editor opened.");
   const size_t placed = out.find("Placed zypSceneObject with Scene Object Tool.");
   const size_t undone = out.find("Placement undone: zypSceneObject in the bin 1, in a scene 0.");
   ASSERT_NE(opened, std::string::npos) << out;
   ASSERT_NE(placed, std::string::npos) << out << errors(folder);
   ASSERT_NE(undone, std::string::npos) << out;
   EXPECT_LT(opened, placed);
   EXPECT_LT(placed, undone);
   EXPECT_NE(out.find("Demo finished."), std::string::npos) << out;
   EXPECT_NE(out.find("Spark speed graph shown: 1 keys."), std::string::npos) << out;
   EXPECT_NE(out.find("Spark speed graph saved: 2 keys."), std::string::npos) << out;
   // The palette's script ran without errors.
   const std::string err = errors(folder);
   EXPECT_EQ(err.find("editorCreate.cs ("), std::string::npos) << err;
}

}  // namespace
