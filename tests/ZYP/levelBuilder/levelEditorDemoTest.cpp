// The demo's level editor in a real window, driven by journals: F3 opens the editor
// over the paused ball scene, the palette's scene object tool places an object by a
// click, Ctrl+Z bins it and Ctrl+Y brings it back; a placed object is saved in a
// level by the tool bar's Save and Ctrl+S, Escape returns to the game, and the demo
// started from the level finds the object by name. Skipped without a display.
#include "../../gui/demoRunSupport.h"
#include "../../gui/journalWriter.h"
#include "demoEditorJournal.h"
#include "platform/event.h"
#include "platform/platformInput.h"

#include <gtest/gtest.h>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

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
      demoTest::openEditor(journal);
      // The palette's "Object" button, then a place in the scene.
      click(journal, 565, 74);
      click(journal, 300, 200);
      demoTest::pressWith(journal, KeyZ, InputModLeftControl);
      journal.frames(2);
      demoTest::pressWith(journal, KeyY, InputModLeftControl);
      journal.frames(2);
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal edit.jrn -shot shot.png", out), 0) << out << errors(folder);
   const size_t opened = out.find("Level editor opened.");
   const size_t placed = out.find("Placed zypSceneObject with Scene Object Tool.");
   const size_t binned = out.find("Placement undone: zypSceneObject in the bin 1, in a scene 0.");
   const size_t back = out.find("Placement redone: zypSceneObject in the bin 0, in the scene 1.");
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

/// The lines of out from the first holding the text on, or "" when none does.
std::string from(const std::string& out, const std::string& text)
{
   const size_t at = out.find(text);
   return at == std::string::npos ? std::string() : out.substr(at);
}

TEST(LevelEditorDemo, LevelKeepsNamesAndFieldsAndEscapeReturnsToTheGame)
{
   demoTest::DemoFolder folder;
   if (!folder.create("levelSaveDemoTest"))
      GTEST_SKIP() << "no display or engine";
   {
      guiTest::JournalWriter journal(folder.dir / "edit.jrn");
      demoTest::openEditor(journal);
      // Every tool bar button lies inside the 640 x 480 window, in the order of the keys.
      // Console lines run at the global level: their variables are globals.
      journal.console("$bar = \"\"; $out = 0; for ($i = 0; $i < LevelEditorLayer.getCount(); $i++) {"
                      " $c = LevelEditorLayer.getObject($i); if ($c.getClassName() !$= \"GuiButtonCtrl\") continue;"
                      " $bar = $bar @ getWord($c.text, 0);"
                      " $out += getWord($c.position, 0) + getWord($c.extent, 0) > 640 ||"
                      " getWord($c.position, 1) + getWord($c.extent, 1) > 480; }"
                      " echo(\"Tool bar: \" @ $bar @ \", outside the window: \" @ $out);");
      journal.frames();
      // The palette's "Sprite" button, then a place in the scene.
      click(journal, 565, 134);
      click(journal, 300, 200);
      // The player names the sprite and gives it a field, as the inspector would.
      journal.console("$editorCreateLast.setName(\"Crate\"); Crate.points = 5;");
      journal.frames();
      // Save (the tool bar's third row at 640 pixels) and Ctrl+S.
      click(journal, 40, 66);
      demoTest::pressWith(journal, KeyS, InputModLeftControl);
      journal.frames(2);
      journal.press(KeyEscape);
      journal.frames(2);
      journal.console("echo(\"After Escape: editor open \" @ isObject(LevelEditorLayer) @ \", scene paused \" @"
                      " DemoScene.getScenePause());");
      journal.frames(2);
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal edit.jrn", out), 0) << out << errors(folder);
   EXPECT_NE(out.find("Tool bar: 1234567890Ctrl+S, outside the window: 0"), std::string::npos) << out;
   EXPECT_NE(out.find("Placed zypStaticSprite with Static Sprite Tool."), std::string::npos) << out;
   const std::string saved = from(out, "Scene saved to levels/editedScene.cs: ");
   ASSERT_FALSE(saved.empty()) << out;
   EXPECT_NE(saved.find("Scene saved to levels/editedScene.cs: ", 1), std::string::npos) << "Ctrl+S\n" << out;
   const std::string closed = from(saved, "Level editor closed.");
   ASSERT_FALSE(closed.empty()) << out;
   EXPECT_NE(closed.find("After Escape: editor open 0, scene paused 0"), std::string::npos) << out;
   EXPECT_NE(closed.find("Demo finished."), std::string::npos) << out;
   EXPECT_EQ(out.find("Goodbye."), out.rfind("Goodbye.")) << out;

   {
      guiTest::JournalWriter journal(folder.dir / "load.jrn");
      journal.frames(2);
      journal.console("echo(\"Crate: \" @ Crate.getClassName() @ \", points \" @ Crate.points @ \", in the scene \" @"
                      " (Crate.getSceneGraph() == DemoScene.getId()) @ \", scene paused \" @ DemoScene.getScenePause() @"
                      " \", red ball plays \" @ RedBall.getAnimationName() @ \", floor layers \" @"
                      " DemoScene.getGlobalTileMap().getTileLayerCount());");
      journal.frames(2);
      // F3 opens the editor on the waiting level; closing it runs the level.
      journal.move(300, 200);
      journal.press(KeyF3);
      journal.frames(2);
      journal.press(KeyF3);
      journal.frames(2);
      journal.console("echo(\"After the editor: scene paused \" @ DemoScene.getScenePause());");
      journal.frames(2);
   }
   std::string loaded;
   EXPECT_EQ(folder.run("-scene levels/editedScene.cs -journal load.jrn", loaded), 0) << loaded << errors(folder);
   EXPECT_NE(loaded.find("Scene loaded from levels/editedScene.cs: "), std::string::npos) << loaded;
   // The level waits paused for the editor.
   EXPECT_NE(loaded.find("Crate: zypStaticSprite, points 5, in the scene 1, scene paused 1, red ball plays RedSpin,"
                         " floor layers 1"),
             std::string::npos)
      << loaded << errors(folder);
   EXPECT_NE(loaded.find("After the editor: scene paused 0"), std::string::npos) << loaded;
   EXPECT_NE(loaded.find("Demo finished."), std::string::npos) << loaded;
}

}  // namespace
