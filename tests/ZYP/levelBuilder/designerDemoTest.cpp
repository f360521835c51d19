// The demo's level editor driven as a level designer drives it, by journals of mouse
// and keys: the mount tool carries any object and attaches objects to a path placed
// from the palette, deletes undo with their mounts, a tile edit and a drag end with
// the editor, a path's rider is where it is drawn, the mount tool's put-downs and
// undone re-mounts leave nothing unrecorded, drags cut short are undo steps, Escape
// in the world limit tool keeps the limit, mounted children follow their parent
// through every move and its undo and redo, nudges leave mounted and riding objects
// in place, riders follow their start node as the path is edited, each level keeps
// its own layer files, an older level put back with its times runs as it is,
// clicks reach what is seen under a tile layer, and the inspector shows placed objects
// as they are. Each run saves the level and a second run started from it reads it
// back. Skipped without a display.
#include "../../gui/demoRunSupport.h"
#include "../../gui/journalWriter.h"
#include "../../platform/fileSizeLimit.h"
#include "demoEditorJournal.h"
#include "platform/event.h"
#include "platform/platformInput.h"

#include <gtest/gtest.h>
#include <chrono>
#include <fstream>
#include <map>
#include <iterator>

namespace {

/// The editor's view: 120 x 90 world units about the origin in the 640 x 480 window.
S32 px(F32 x)
{
   return S32(320.0f + x * 16.0f / 3.0f);
}

S32 py(F32 y)
{
   return S32(240.0f + y * 16.0f / 3.0f);
}

/// Input records as a designer makes them, in steps of 16 ms. The demo runs until the
/// journal's last line ends it, however long the edit takes.
class Designer
{
public:
   explicit Designer(const std::filesystem::path& path) : mJournal(path)
   {
      mJournal.console("$demoInteractive = true;");
      demoTest::openEditor(mJournal);
   }
   ~Designer() { mJournal.console("finish();"); }

   void wait(int steps = 1)
   {
      for (int i = 0; i < steps; i++)
         mJournal.time(16);
   }
   void move(S32 x, S32 y)
   {
      mJournal.move(x, y);
      wait();
   }
   void button(U16 which, bool make, U8 modifiers = 0)
   {
      mJournal.input(MouseDeviceType, InputObjectButton, which, make, modifiers);
      wait();
   }
   /// A left click, then time past the double-click time.
   void click(S32 x, S32 y, U8 modifiers = 0)
   {
      move(x, y);
      button(LeftButton, true, modifiers);
      button(LeftButton, false, modifiers);
      wait(30);
   }
   void doubleClick(S32 x, S32 y)
   {
      move(x, y);
      for (int i = 0; i < 2; i++)
      {
         button(LeftButton, true);
         button(LeftButton, false);
      }
      wait(30);
   }
   void rightClick(S32 x, S32 y)
   {
      move(x, y);
      button(RightButton, true);
      button(RightButton, false);
      wait(30);
   }
   /// Presses at the start, moves in steps to the end and, when asked, lets go there.
   void drag(S32 x0, S32 y0, S32 x1, S32 y1, bool release = true)
   {
      move(x0, y0);
      button(LeftButton, true);
      for (int i = 1; i <= 8; i++)
         move(x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * i / 8);
      if (release)
         button(LeftButton, false);
      wait(30);
   }
   void key(U16 code, U8 modifiers = 0)
   {
      demoTest::pressWith(mJournal, code, modifiers);
      wait(2);
   }
   /// The mount tool (M) carries what it picks up to the point, and a click there mounts it.
   void mountAt(S32 x, S32 y)
   {
      key(KeyM);
      move(x, y);
      click(x, y);
   }
   void save() { key(KeyS, InputModLeftControl); }
   void undo() { key(KeyZ, InputModLeftControl); }
   void redo() { key(KeyY, InputModLeftControl); }
   void console(const char* text)
   {
      mJournal.console(text);
      wait();
   }

   static const U16 LeftButton = 256;
   static const U16 RightButton = 257;

private:
   guiTest::JournalWriter mJournal;
};

/// The text of a file of the folder ("" when it is missing).
std::string fileText(const demoTest::DemoFolder& folder, const std::string& name)
{
   std::ifstream in(folder.dir / name, std::ios::binary);
   return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// What the demo wrote to standard error.
std::string errors(const demoTest::DemoFolder& folder)
{
   return fileText(folder, "err.txt");
}

/// The balls at rest where the tests want them, away from the platform and the title.
const char* const PlaceBalls = "RedBall.setLinearVelocity(\"0 0\"); BlueBall.setLinearVelocity(\"0 0\");"
                               "RedBall.setPosition(\"-30 -20\"); BlueBall.setPosition(\"-20 0\");";

/// Whether the cube lies where the mount tool test puts it down.
const char* const CubeMoved = "function cubeMoved() { return mAbs(DemoCube.getPositionX() + 36) < 0.5 &&"
                              " mAbs(DemoCube.getPositionY() + 29) < 0.5; }";

/// The red ball's place relative to the blue one, to a tenth of a unit.
const char* const Offset = "function offset() { return mFloatLength(RedBall.getPositionX() - BlueBall.getPositionX(), 1)"
                           " SPC mFloatLength(RedBall.getPositionY() - BlueBall.getPositionY(), 1); }";

/// The rest of the first line of the text that starts with the prefix ("" when none does).
std::string lineAfter(const std::string& text, const std::string& prefix)
{
   const size_t at = text.find(prefix);
   if (at == std::string::npos)
      return "";
   const size_t start = at + prefix.size();
   return text.substr(start, text.find('\n', start) - start);
}

/// Runs the demo from the saved level with a journal of console lines, each after a frame.
std::string reload(demoTest::DemoFolder& folder, const std::vector<std::string>& lines)
{
   {
      guiTest::JournalWriter journal(folder.dir / "load.jrn");
      journal.frames(2);
      for (const std::string& line : lines)
      {
         journal.console(line.c_str());
         journal.frames();
      }
   }
   std::string loaded;
   EXPECT_EQ(folder.run("-scene levels/editedScene.cs -journal load.jrn", loaded), 0) << loaded << errors(folder);
   EXPECT_NE(loaded.find("Scene loaded from levels/editedScene.cs: "), std::string::npos) << loaded;
   return loaded;
}

// ---- The mount tool carries what the designer points at ----

TEST(DesignerDemo, MountToolCarriesTheObjectClickedOrSelected)
{
   demoTest::DemoFolder folder;
   if (!folder.create("designerMountDemoTest"))
      GTEST_SKIP() << "no display or engine";
   {
      Designer designer(folder.dir / "edit.jrn");
      designer.console(PlaceBalls);
      designer.console(CubeMoved);
      // The mount tool; a click on the blue ball picks it up, a click on the red ball
      // mounts it there.
      designer.key(Key5);
      designer.click(px(-20), py(0));
      designer.move(px(-28), py(-20));
      designer.click(px(-27), py(-20));
      designer.console("echo(\"Blue on \" @ BlueBall.getMountedParent().getName());");
      // The cube, selected with the selection tool, goes with the mount tool to an empty place.
      designer.key(Key1);
      designer.click(px(30), py(-24));
      designer.key(Key5);
      designer.move(px(-35), py(-28));
      designer.click(px(-36), py(-29));
      designer.console("echo(\"Cube moved \" @ cubeMoved() @ \", mounted \" @ DemoCube.getIsMounted());");
      designer.save();
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal edit.jrn", out), 0) << out << errors(folder);
   EXPECT_NE(out.find("Blue on RedBall"), std::string::npos) << out;
   EXPECT_NE(out.find("Cube moved 1, mounted 0"), std::string::npos) << out;
   const std::string loaded = reload(folder, {CubeMoved, "echo(\"Loaded: blue on \" @ BlueBall.getMountedParent().getName() @"
                                              " \", cube moved \" @ cubeMoved());"});
   EXPECT_NE(loaded.find("Loaded: blue on RedBall, cube moved 1"), std::string::npos) << loaded;
}

// ---- Paths from the palette ----

TEST(DesignerDemo, PathToolGivesAPlacedPathItsNodesAndTheMountToolAttachesToThem)
{
   demoTest::DemoFolder folder;
   if (!folder.create("designerPathDemoTest"))
      GTEST_SKIP() << "no display or engine";
   {
      Designer designer(folder.dir / "edit.jrn");
      designer.console(PlaceBalls);
      // The palette's "Path", a place in the scene, then the path tool: three clicks are
      // the new path's nodes.
      designer.click(565, 284);
      designer.click(px(-35), py(-25));
      designer.key(Key8);
      designer.click(px(-38), py(-28));
      designer.click(px(-14), py(-28));
      designer.click(px(-14), py(-10));
      designer.console("$newPath = $editorCreateLast; echo(\"New path nodes \" @ $newPath.getNodeCount() @"
                       " \", platform path nodes \" @ DemoPlatformPath.getNodeCount());");
      // The blue ball selected, the mount tool carries it close to the last node: it
      // snaps there, and the click attaches it to the path.
      designer.key(Key1);
      designer.click(px(-20), py(0));
      designer.key(Key5);
      designer.move(px(-15), py(-11));
      designer.click(px(-15), py(-11));
      designer.console("echo(\"Blue rides the new path \" @ (BlueBall.getAttachedToPath() == $newPath) @"
                       " \", mounted \" @ BlueBall.getIsMounted());");
      designer.save();
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal edit.jrn", out), 0) << out << errors(folder);
   EXPECT_NE(out.find("New path nodes 3, platform path nodes 4"), std::string::npos) << out;
   EXPECT_NE(out.find("Blue rides the new path 1, mounted 0"), std::string::npos) << out;
   const std::string loaded =
      reload(folder, {"$p = BlueBall.getAttachedToPath(); echo(\"Loaded: blue rides a path of \" @"
                      " (isObject($p) ? $p.getNodeCount() : 0) @ \" nodes\");"});
   EXPECT_NE(loaded.find("Loaded: blue rides a path of 3 nodes"), std::string::npos) << loaded;
}

// ---- Leaving the editor ends the tile edit ----

TEST(DesignerDemo, EscapeInTheTileToolEndsTheEditAndTheLevelKeepsNoFade)
{
   demoTest::DemoFolder folder;
   if (!folder.create("designerTileDemoTest"))
      GTEST_SKIP() << "no display or engine";
   {
      Designer designer(folder.dir / "edit.jrn");
      // The palette's "Tiles" places a brick layer; 9 paints the floor, Escape leaves.
      designer.click(565, 314);
      designer.click(px(-30), py(-20));
      designer.key(Key9);
      designer.click(px(-30), py(10));
      designer.key(KeyEscape);
      designer.console("$bricks = DemoScene.getGlobalTileMap().getTileLayer(1); echo(\"After Escape: bricks opaque \" @"
                       " (getWord($bricks.getBlendColor(), 3) == 1) @ \", grid shown \" @"
                       " LevelEditorTools.getGridVisibility());");
      // Back in the editor the tile tool paints again, and Ctrl+S saves.
      designer.key(KeyF3);
      designer.key(Key9);
      designer.click(px(-20), py(10));
      designer.key(Key1);
      designer.save();
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal edit.jrn", out), 0) << out << errors(folder);
   EXPECT_NE(out.find("After Escape: bricks opaque 1, grid shown 1"), std::string::npos) << out;
   const size_t first = out.find("Floor tiles changed: ");
   ASSERT_NE(first, std::string::npos) << out;
   EXPECT_NE(out.find("Floor tiles changed: ", first + 1), std::string::npos) << out;
   const std::string loaded =
      reload(folder, {"$map = DemoScene.getGlobalTileMap(); echo(\"Loaded: layers \" @ $map.getTileLayerCount() @"
                      " \", opaque \" @ (getWord($map.getTileLayer(0).getBlendColor(), 3) == 1) SPC"
                      " (getWord($map.getTileLayer(1).getBlendColor(), 3) == 1));"});
   EXPECT_NE(loaded.find("Loaded: layers 2, opaque 1 1"), std::string::npos) << loaded;
}

// ---- Undoing a delete keeps mounts ----

TEST(DesignerDemo, UndoneDeletesComeBackMountedAndAnUndoneMountLeavesNoLinkPoint)
{
   demoTest::DemoFolder folder;
   if (!folder.create("designerDeleteDemoTest"))
      GTEST_SKIP() << "no display or engine";
   {
      Designer designer(folder.dir / "edit.jrn");
      designer.console(PlaceBalls);
      // M carries the red ball; a click on the blue ball's right half mounts it there.
      designer.mountAt(px(-17), py(0));
      designer.console("echo(\"Mounted: \" @ RedBall.getMountedParent().getName() @ \", blue's link points \" @"
                       " BlueBall.getLinkCount());");
      // The selection tool: the child, then the parent, deleted and brought back.
      designer.key(Key1);
      designer.click(px(-14), py(0));
      designer.key(KeyDelete);
      designer.undo();
      designer.console("echo(\"Child back: on \" @ RedBall.getMountedParent().getName());");
      designer.click(px(-23), py(0));
      designer.key(KeyDelete);
      designer.undo();
      designer.console("echo(\"Parent back: red on \" @ RedBall.getMountedParent().getName() @ \", link points \" @"
                       " BlueBall.getLinkCount());");
      // Undoing the mount takes its link point away; redoing it mounts again.
      designer.undo();
      designer.console("echo(\"Mount undone: red on \" @ RedBall.getMountedParent() @ \", link points \" @"
                       " BlueBall.getLinkCount());");
      designer.redo();
      designer.save();
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal edit.jrn", out), 0) << out << errors(folder);
   EXPECT_NE(out.find("Mounted: BlueBall, blue's link points 1"), std::string::npos) << out;
   EXPECT_NE(out.find("Child back: on BlueBall"), std::string::npos) << out;
   EXPECT_NE(out.find("Parent back: red on BlueBall, link points 1"), std::string::npos) << out;
   EXPECT_NE(out.find("Mount undone: red on 0, link points 0"), std::string::npos) << out;
   const std::string loaded = reload(folder, {"echo(\"Loaded: red on \" @ RedBall.getMountedParent().getName() @"
                                              " \", link points \" @ BlueBall.getLinkCount());"});
   EXPECT_NE(loaded.find("Loaded: red on BlueBall, link points 1"), std::string::npos) << loaded;
}

// ---- Closing the editor mid-drag ----

TEST(DesignerDemo, ClosingTheEditorMidDragRecordsTheMove)
{
   demoTest::DemoFolder folder;
   if (!folder.create("designerDragDemoTest"))
      GTEST_SKIP() << "no display or engine";
   {
      Designer designer(folder.dir / "edit.jrn");
      designer.console(PlaceBalls);
      designer.key(Key1);
      designer.click(px(-20), py(0));
      designer.console("$start = BlueBall.Position;");
      // The ball dragged 15 units up; Escape with the button still held, then the release.
      designer.drag(px(-20), py(0), px(-20), py(-15), false);
      designer.key(KeyEscape);
      designer.button(Designer::LeftButton, false);
      // Back in the editor (the game ran meanwhile), Ctrl+Z puts the ball back and Ctrl+Y
      // moves it again.
      designer.key(KeyF3);
      designer.undo();
      designer.console("echo(\"Undone: back at the start \" @ (BlueBall.Position $= $start));");
      designer.redo();
      designer.console("echo(\"Redone: at the dragged place \" @ (mAbs(BlueBall.getPositionY() + 15) < 0.01) @"
                       " \", straight above the start \" @ (mAbs(BlueBall.getPositionX() - getWord($start, 0)) < 0.01));");
      designer.save();
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal edit.jrn", out), 0) << out << errors(folder);
   EXPECT_NE(out.find("Undone: back at the start 1"), std::string::npos) << out;
   EXPECT_NE(out.find("Redone: at the dragged place 1, straight above the start 1"), std::string::npos) << out;
   const std::string loaded =
      reload(folder, {"DemoScene.setScenePause(true); echo(\"Loaded: blue at \" @ mFloor(BlueBall.getPositionY()));"});
   EXPECT_NE(loaded.find("Loaded: blue at -15"), std::string::npos) << loaded;
}

// ---- A path's rider is where it is drawn ----

/// Whether the platform is at its path's node 0 and picked there, and the red ball's
/// place relative to it.
const char* const Rider = "function rider() { %p = DemoPlatform.getPosition(); %n = DemoPlatformPath.getNode(0);"
                          " %at = mAbs(getWord(%p, 0) - getWord(%n, 0)) < 0.01 &&"
                          " mAbs(getWord(%p, 1) - getWord(%n, 1)) < 0.01;"
                          " %picked = strstr(\" \" @ DemoScene.pickPoint(getWords(%n, 0, 1)) @ \" \", \" \" @"
                          " DemoPlatform.getId() @ \" \") >= 0; return \"at node 0 \" @ %at @ \", picked there \" @"
                          " %picked @ \", red at \" @ mFloatLength(RedBall.getPositionX() - getWord(%p, 0), 1) SPC"
                          " mFloatLength(RedBall.getPositionY() - getWord(%p, 1), 1); }";

TEST(DesignerDemo, APathRiderIsShownPickedAndLoadedAtItsStartNodeWithItsChildren)
{
   demoTest::DemoFolder folder;
   if (!folder.create("designerRiderDemoTest"))
      GTEST_SKIP() << "no display or engine";
   {
      Designer designer(folder.dir / "edit.jrn");
      designer.console(Rider);
      // The game runs a second, the platform rides away from node 0; the editor opens again.
      designer.key(KeyF3);
      designer.console("RedBall.setLinearVelocity(\"0 0\"); RedBall.setPosition(\"-30 -20\");");
      designer.wait(60);
      designer.key(KeyF3);
      designer.console("echo(\"Editor: platform \" @ rider());");
      // M carries the red ball onto the platform, at node 0 (-30, 10), 3 units to its right.
      designer.mountAt(px(-27), py(10));
      designer.console("echo(\"Red on \" @ RedBall.getMountedParent().getName() @ \", platform \" @ rider());");
      // A script moves the platform on before the save: the level holds it away from node 0.
      designer.console("DemoPlatform.setPosition(\"-14 3\");");
      designer.save();
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal edit.jrn", out), 0) << out << errors(folder);
   EXPECT_NE(out.find("Editor: platform at node 0 1, picked there 1"), std::string::npos) << out;
   const std::string mounted = lineAfter(out, "Red on DemoPlatform, platform ");
   EXPECT_EQ(mounted.rfind("at node 0 1, picked there 1, red at 3.0 ", 0), 0u) << out;
   const std::string loaded = reload(folder, {Rider, "echo(\"Loaded: platform \" @ rider());"});
   EXPECT_NE(loaded.find("Loaded: platform " + mounted + "\n"), std::string::npos) << loaded << mounted;
}

// ---- The mount tool's put-downs and re-mounts ----

TEST(DesignerDemo, PutDownsWithoutAClickGoBackAndAnUndoneReMountKeepsTheOldMount)
{
   demoTest::DemoFolder folder;
   if (!folder.create("designerRemountDemoTest"))
      GTEST_SKIP() << "no display or engine";
   {
      Designer designer(folder.dir / "edit.jrn");
      designer.console(PlaceBalls);
      designer.console(Offset);
      designer.console("function back() { return (RedBall.Position $= $before) @ \", steps \" @"
                       " (LevelBuilderUndoManager.getUndoCount() - $steps) @ \", on \" @"
                       " RedBall.getMountedParent().getName(); }");
      // M carries the red ball onto the blue one.
      designer.mountAt(px(-17), py(0));
      designer.console("$before = RedBall.Position; $steps = LevelBuilderUndoManager.getUndoCount();"
                       " echo(\"Offset on blue: \" @ offset());");
      // Carried away and put down by a right click: back where it was picked up, no step.
      designer.key(KeyM);
      designer.move(px(10), py(20));
      designer.rightClick(px(10), py(20));
      designer.console("echo(\"Right click: back \" @ back());");
      // Carried onto the cube, then Ctrl+Z: back on the blue ball.
      designer.mountAt(px(30), py(-24));
      designer.console("echo(\"Carried on \" @ RedBall.getMountedParent().getName());");
      designer.undo();
      designer.console("echo(\"Undone: back \" @ back());");
      // Carried away again and Escape, the scene kept paused: back, no step.
      designer.console("$levelEditorWasPaused = true;");
      designer.key(KeyM);
      designer.move(px(10), py(20));
      designer.key(KeyEscape);
      designer.console("echo(\"Escape: editor open \" @ isObject(LevelEditorLayer) @ \", back \" @ back());");
      designer.key(KeyF3);
      designer.save();
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal edit.jrn", out), 0) << out << errors(folder);
   EXPECT_NE(out.find("Right click: back 1, steps 0, on BlueBall"), std::string::npos) << out;
   EXPECT_NE(out.find("Carried on DemoCube"), std::string::npos) << out;
   EXPECT_NE(out.find("Undone: back 1, steps 0, on BlueBall"), std::string::npos) << out;
   EXPECT_NE(out.find("Escape: editor open 0, back 1, steps 0, on BlueBall"), std::string::npos) << out;
   const std::string offset = lineAfter(out, "Offset on blue: ");
   const std::string loaded =
      reload(folder, {Offset, "echo(\"Loaded: red on \" @ RedBall.getMountedParent().getName() @ \" at \" @"
                              " offset());"});
   EXPECT_NE(loaded.find("Loaded: red on BlueBall at " + offset + "\n"), std::string::npos) << loaded << offset;
}

// ---- Drags cut short in the path, link point and sort point tools ----

TEST(DesignerDemo, DragsCutShortByAToolSwitchAreOneUndoStepEach)
{
   demoTest::DemoFolder folder;
   if (!folder.create("designerCutDragDemoTest"))
      GTEST_SKIP() << "no display or engine";
   {
      Designer designer(folder.dir / "edit.jrn");
      designer.console("function undone() { return LevelBuilderUndoManager.getNextRedoName(); }");
      // The path tool on the platform's path: node 1 (-14, 3) dragged down, 1 pressed
      // with the button still held, the button let go, Ctrl+Z.
      designer.key(Key8);
      designer.drag(px(-14), py(3), px(-6), py(12), false);
      designer.key(Key1);
      designer.button(Designer::LeftButton, false);
      designer.undo();
      designer.console("echo(\"Path: undid \" @ undone() @ \", node 1 at \" @"
                       " mFloatLength(getWord(DemoPlatformPath.getNode(1), 0), 1) SPC"
                       " mFloatLength(getWord(DemoPlatformPath.getNode(1), 1), 1));");
      // The link point tool on the cube: a click adds a point, a drag of it is cut short.
      designer.key(Key6);
      designer.doubleClick(px(30), py(-24));
      designer.click(440, 80);
      designer.drag(440, 80, 400, 120, false);
      designer.key(Key1);
      designer.button(Designer::LeftButton, false);
      designer.undo();
      designer.console("echo(\"Link point: undid \" @ undone() @ \", points \" @ DemoCube.getLinkCount());");
      // The sort point tool on the cube.
      designer.console("$sort = DemoCube.getSortPoint();");
      designer.key(Key7);
      designer.doubleClick(px(30), py(-24));
      designer.drag(200, 80, 260, 120, false);
      designer.key(Key1);
      designer.button(Designer::LeftButton, false);
      designer.undo();
      designer.console("echo(\"Sort point: undid \" @ undone() @ \", back \" @ (DemoCube.getSortPoint() $= $sort));");
      designer.save();
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal edit.jrn", out), 0) << out << errors(folder);
   EXPECT_NE(out.find("Path: undid Move Path Node, node 1 at -14.0 3.0"), std::string::npos) << out;
   EXPECT_NE(out.find("Link point: undid Move Link Point, points 1"), std::string::npos) << out;
   EXPECT_NE(out.find("Sort point: undid Moved Sort Point, back 1"), std::string::npos) << out;
   const std::string loaded =
      reload(folder, {"echo(\"Loaded: node 1 at \" @ mFloatLength(getWord(DemoPlatformPath.getNode(1), 0), 1) SPC"
                      " mFloatLength(getWord(DemoPlatformPath.getNode(1), 1), 1) @ \", cube points \" @"
                      " DemoCube.getLinkCount());"});
   EXPECT_NE(loaded.find("Loaded: node 1 at -14.0 3.0, cube points 1"), std::string::npos) << loaded;
}

// ---- Escape in the world limit tool ----

TEST(DesignerDemo, EscapeInTheWorldLimitToolLeavesTheLimitAsItWas)
{
   demoTest::DemoFolder folder;
   if (!folder.create("designerLimitDemoTest"))
      GTEST_SKIP() << "no display or engine";
   {
      Designer designer(folder.dir / "edit.jrn");
      designer.console("$limit = DemoCube.getWorldLimit(); $steps = LevelBuilderUndoManager.getUndoCount();"
                       " echo(\"Limit before: \" @ $limit);");
      // The world limit tool: a double click edits the cube's (empty) limit, Escape cancels.
      designer.key(Key4);
      designer.doubleClick(px(30), py(-24));
      designer.console("echo(\"Editing: default limit \" @ (DemoCube.getWorldLimit() !$= $limit));");
      designer.key(KeyEscape);
      designer.console("echo(\"After Escape: limit as it was \" @ (DemoCube.getWorldLimit() $= $limit) @"
                       " \", steps \" @ (LevelBuilderUndoManager.getUndoCount() - $steps));");
      designer.key(KeyF3);
      designer.save();
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal edit.jrn", out), 0) << out << errors(folder);
   EXPECT_NE(out.find("Editing: default limit 1"), std::string::npos) << out;
   EXPECT_NE(out.find("After Escape: limit as it was 1, steps 0"), std::string::npos) << out;
   const std::string limit = lineAfter(out, "Limit before: ");
   const std::string loaded = reload(folder, {"echo(\"Loaded: cube limit \" @ DemoCube.getWorldLimit());"});
   EXPECT_NE(loaded.find("Loaded: cube limit " + limit + "\n"), std::string::npos) << loaded << limit;
}

// ---- Mounted children follow their parent ----

TEST(DesignerDemo, AMountedChildFollowsItsParentWhileEditing)
{
   demoTest::DemoFolder folder;
   if (!folder.create("designerFollowDemoTest"))
      GTEST_SKIP() << "no display or engine";
   {
      Designer designer(folder.dir / "edit.jrn");
      designer.console(PlaceBalls);
      designer.console(Offset);
      designer.mountAt(px(-17), py(0));
      designer.console("echo(\"Offset before: \" @ offset());");
      // The parent, clicked away from its sizing nuts, dragged 15 units up and nudged
      // right by the arrow key.
      designer.key(Key1);
      designer.click(px(-22), py(2));
      designer.drag(px(-22), py(2), px(-22), py(-13));
      designer.key(KeyRight);
      designer.console("echo(\"Offset after: \" @ offset() @ \", parent moved \" @ (BlueBall.getPositionY() < -14));");
      designer.save();
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal edit.jrn", out), 0) << out << errors(folder);
   const size_t before = out.find("Offset before: ");
   const size_t after = out.find("Offset after: ");
   ASSERT_NE(before, std::string::npos) << out;
   ASSERT_NE(after, std::string::npos) << out;
   const std::string offset = out.substr(before + 15, out.find('\n', before) - before - 15);
   EXPECT_EQ(out.substr(after + 14, out.find('\n', after) - after - 14), offset + ", parent moved 1") << out;
   // The saved level shows the child where the editor showed it, before the game steps.
   const std::string loaded = reload(folder, {Offset, "echo(\"Loaded offset: \" @ offset());"});
   EXPECT_NE(loaded.find("Loaded offset: " + offset), std::string::npos) << loaded << "\nwanted " << offset;
}

/// Each "Step <name>: <offset>" line the run printed, in order.
std::vector<std::pair<std::string, std::string>> steps(const std::string& out)
{
   std::vector<std::pair<std::string, std::string>> found;
   for (size_t at = out.find("Step "); at != std::string::npos; at = out.find("Step ", at + 1))
   {
      const size_t colon = out.find(": ", at);
      const size_t end = out.find('\n', at);
      if (colon < end)
         found.emplace_back(out.substr(at + 5, colon - at - 5), out.substr(colon + 2, end - colon - 2));
   }
   return found;
}

/// Whether the object lies on the platform path's node.
const char* const AtNode = "function atNode(%o, %n) { %p = DemoPlatformPath.getNode(%n);"
                           " return mAbs(%o.getPositionX() - getWord(%p, 0)) < 0.01 &&"
                           " mAbs(%o.getPositionY() - getWord(%p, 1)) < 0.01; }";

TEST(DesignerDemo, EveryMoveOfTheEditorAndItsUndoAndRedoTakeTheMountedChildAlong)
{
   demoTest::DemoFolder folder;
   if (!folder.create("designerChildrenDemoTest"))
      GTEST_SKIP() << "no display or engine";
   {
      Designer designer(folder.dir / "edit.jrn");
      designer.console(PlaceBalls);
      designer.console(Offset);
      designer.console("function step(%name) { echo(\"Step \" @ %name @ \": \" @ offset()); }");
      designer.console(AtNode);
      // M carries the red ball onto the blue ball's right half.
      designer.mountAt(px(-17), py(0));
      designer.console("echo(\"Offset on blue: \" @ offset());");
      // The blue ball selected, the mount tool carries it off and a right click puts it back.
      designer.key(Key1);
      designer.click(px(-22), py(2));
      designer.key(Key5);
      designer.move(px(-35), py(-28));
      designer.rightClick(px(-35), py(-28));
      designer.console("step(\"put back\");");
      // Still selected, carried onto the platform path's node 1 (-14, 3): "Attach to Path".
      designer.key(Key1);
      designer.key(Key5);
      designer.move(px(-14), py(3));
      designer.click(px(-14), py(3));
      designer.console("step(\"attached\");"
                       "echo(\"Blue rides from node \" @ DemoPlatformPath.getStartNode(BlueBall));");
      designer.undo();
      designer.console("step(\"attach undone\");");
      designer.redo();
      designer.console("step(\"attach redone\");");
      // Taken off the path again (+10, +10) and put back on by its undo.
      designer.console("EditorMountTool.dismountObject(LevelEditorTools, BlueBall); step(\"detached\");");
      designer.undo();
      designer.console("step(\"detach undone\");");
      // The parent (still selected) deleted, then undo and redo back and forth over the
      // delete and the attach.
      designer.key(Key1);
      designer.key(KeyDelete);
      designer.console("step(\"deleted\");");
      designer.undo();
      designer.console("step(\"delete undone\");");
      designer.undo();
      designer.console("step(\"attach undone again\");");
      designer.redo();
      designer.console("step(\"attach redone again\");");
      designer.redo();
      designer.undo();
      designer.console("step(\"after the storm\"); echo(\"Blue at node 1 \" @ atNode(BlueBall, 1) @ \", red on \" @"
                       " RedBall.getMountedParent().getName());");
      designer.save();
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal edit.jrn", out), 0) << out << errors(folder);
   const std::string offset = lineAfter(out, "Offset on blue: ");
   ASSERT_FALSE(offset.empty()) << out;
   EXPECT_NE(out.find("Blue rides from node 1"), std::string::npos) << out;
   EXPECT_NE(out.find("Blue at node 1 1, red on BlueBall"), std::string::npos) << out;
   const std::vector<std::pair<std::string, std::string>> found = steps(out);
   EXPECT_EQ(found.size(), 11u) << out;
   for (const auto& [name, shown] : found)
      EXPECT_EQ(shown, offset) << name;
   // The level starts the blue ball at node 1 with the red ball where the editor showed it.
   const std::string loaded =
      reload(folder, {Offset, AtNode, "echo(\"Loaded: red on \" @ RedBall.getMountedParent().getName() @ \" at \" @"
                                      " offset() @ \", blue at node 1 \" @ atNode(BlueBall, 1));"});
   EXPECT_NE(loaded.find("Loaded: red on BlueBall at " + offset + ", blue at node 1 1\n"), std::string::npos) << loaded;
}

TEST(DesignerDemo, ArrowKeysNudgeNoObjectOffItsMountOrItsPath)
{
   demoTest::DemoFolder folder;
   if (!folder.create("designerNudgeDemoTest"))
      GTEST_SKIP() << "no display or engine";
   {
      Designer designer(folder.dir / "edit.jrn");
      designer.console(PlaceBalls);
      designer.console(Offset);
      designer.console(Rider);
      designer.console("function steps() { return LevelBuilderUndoManager.getUndoCount() - $steps; }");
      designer.mountAt(px(-17), py(0));
      designer.console("echo(\"Offset on blue: \" @ offset());");
      // The red ball alone: the arrows (and Shift with them) leave it on its link point.
      designer.key(Key1);
      designer.click(px(-14), py(0));
      designer.console("$steps = LevelBuilderUndoManager.getUndoCount();");
      designer.key(KeyRight);
      designer.key(KeyDown, InputModLeftShift);
      designer.console("echo(\"Child nudged: \" @ offset() @ \", steps \" @ steps());");
      // The platform's path, picked where it lies over the platform, goes with the platform on it.
      designer.click(px(-25), py(10));
      designer.key(KeyUp);
      designer.console("echo(\"Path nudged: \" @ LevelEditorTools.getAcquiredObjects().getObject(0).getName() SPC"
                       " rider() @ \", steps \" @ steps());");
      // The riding platform alone (clicked outside its path's area) stays at its start node:
      // no step more.
      designer.click(px(-35), py(10));
      designer.key(KeyUp);
      designer.console("echo(\"Rider nudged: \" @ rider() @ \", steps \" @ (steps() - 1));");
      // The blue ball with the red one: both go, in one step.
      designer.click(px(-22), py(2));
      designer.click(px(-14), py(0), InputModLeftShift);
      designer.key(KeyLeft);
      designer.console("echo(\"Both nudged: \" @ offset() @ \", steps \" @ steps() @ \", blue at \" @"
                       " BlueBall.Position);");
      designer.save();
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal edit.jrn", out), 0) << out << errors(folder);
   const std::string offset = lineAfter(out, "Offset on blue: ");
   ASSERT_FALSE(offset.empty()) << out;
   EXPECT_NE(out.find("Child nudged: " + offset + ", steps 0\n"), std::string::npos) << out;
   const std::string rider = lineAfter(out, "Rider nudged: ");
   EXPECT_EQ(rider.rfind("at node 0 1, picked there 1, red at ", 0), 0u) << out;
   EXPECT_EQ(rider.substr(rider.size() - 9), ", steps 0") << out;
   const std::string path = lineAfter(out, "Path nudged: ");
   EXPECT_EQ(path.rfind("DemoPlatformPath at node 0 1, picked there 1, red at ", 0), 0u) << out;
   EXPECT_EQ(path.substr(path.size() - 9), ", steps 1") << out;
   EXPECT_NE(out.find("Both nudged: " + offset + ", steps 2, blue at -21"), std::string::npos) << out;
   const std::string loaded = reload(folder, {Offset, Rider, "echo(\"Loaded: \" @ offset() @ \", blue at \" @"
                                                      " BlueBall.Position @ \", platform \" @ rider());"});
   EXPECT_NE(loaded.find("Loaded: " + offset + ", blue at -21"), std::string::npos) << loaded;
   EXPECT_NE(loaded.find(", platform at node 0 1, picked there 1"), std::string::npos) << loaded;
}

/// The place of the platform path's node 0, in whole units.
const char* const Node0 = "function node() { %n = DemoPlatformPath.getNode(0); return mFloatLength(getWord(%n, 0), 0) SPC"
                          " mFloatLength(getWord(%n, 1), 0); }";

TEST(DesignerDemo, ARiderAndItsChildFollowTheStartNodeAsThePathIsEdited)
{
   demoTest::DemoFolder folder;
   if (!folder.create("designerStartNodeDemoTest"))
      GTEST_SKIP() << "no display or engine";
   {
      Designer designer(folder.dir / "edit.jrn");
      designer.console(Rider);
      designer.console("RedBall.setLinearVelocity(\"0 0\"); RedBall.setPosition(\"-30 -20\");");
      designer.console(Node0);
      designer.console("function step(%name) { echo(\"Step \" @ %name @ \": \" @ rider() @ \" node \" @ node()); }");
      // M carries the red ball onto the platform, 3 units right of its centre.
      designer.mountAt(px(-27), py(10));
      designer.console("echo(\"Mounted: \" @ rider());");
      // The path tool: node 0 (-30, 10), the platform's start, dragged to (-40, 20).
      designer.key(Key8);
      designer.drag(px(-30), py(10), px(-40), py(20), false);
      designer.console("step(\"mid-drag\");");
      designer.button(Designer::LeftButton, false);
      designer.wait(30);
      designer.console("step(\"dropped\");");
      designer.undo();
      designer.console("step(\"move undone\");");
      designer.redo();
      designer.console("step(\"move redone\");");
      // A right click removes node 0: node 1 (-14, 3) becomes the start; undo brings it back.
      designer.rightClick(px(-40), py(20));
      designer.console("step(\"node removed\");");
      designer.undo();
      designer.console("step(\"removal undone\");");
      designer.key(Key1);
      designer.save();
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal edit.jrn", out), 0) << out << errors(folder);
   // The platform on node 0 with the red ball where it was mounted, whatever the node's place.
   const std::string mounted = lineAfter(out, "Mounted: ");
   EXPECT_EQ(mounted.rfind("at node 0 1, picked there 1, red at 3.0 ", 0), 0u) << out;
   const std::vector<std::pair<std::string, std::string>> found = steps(out);
   const std::vector<std::pair<std::string, std::string>> wanted = {
      {"mid-drag", "-40 20"}, {"dropped", "-40 20"},     {"move undone", "-30 10"},
      {"move redone", "-40 20"}, {"node removed", "-14 3"}, {"removal undone", "-40 20"}};
   ASSERT_EQ(found.size(), wanted.size()) << out;
   for (size_t i = 0; i < wanted.size(); i++)
   {
      EXPECT_EQ(found[i].first, wanted[i].first);
      EXPECT_EQ(found[i].second, mounted + " node " + wanted[i].second) << out;
   }
   const std::string loaded =
      reload(folder, {Rider, Node0, "echo(\"Loaded: \" @ rider() @ \" node \" @ node());"});
   EXPECT_NE(loaded.find("Loaded: " + mounted + " node -40 20\n"), std::string::npos) << loaded << mounted;
}

// ---- Clicks reach what is seen under the tile walls ----

TEST(DesignerDemo, ClicksPickTheObjectSeenAndNotTheEmptyTileLayerCells)
{
   demoTest::DemoFolder folder;
   if (!folder.create("designerPickDemoTest"))
      GTEST_SKIP() << "no display or engine";
   {
      Designer designer(folder.dir / "edit.jrn");
      designer.console("function picked() { %s = LevelEditorTools.getAcquiredObjects(); return %s.getCount() @ \" \" @"
                       " (%s.getCount() ? %s.getObject(0).getClassName() : \"\"); }");
      // Shift-click on the cube selects it.
      designer.key(Key1);
      designer.click(px(30), py(-24), InputModLeftShift);
      designer.console("echo(\"Shift-click: \" @ picked());");
      designer.click(px(-35), py(-28));
      designer.click(px(30), py(-24), InputModLeftControl);
      designer.console("echo(\"Ctrl-click: \" @ picked());");
      // The sort point tool: a double click on the cube zooms onto it (16 x 12 units
      // about its centre, 40 pixels a unit), then a press in its top left part.
      designer.key(Key7);
      designer.doubleClick(px(30), py(-24));
      designer.click(200, 80);
      designer.console("$floor = DemoScene.getGlobalTileMap().getTileLayer(0); echo(\"Sort points: cube \" @"
                       " DemoCube.getSortPoint() @ \", floor \" @ $floor.getSortPoint());");
      // The link point tool: a double click on the cube, then a click inside adds a link point.
      designer.key(Key6);
      designer.doubleClick(px(30), py(-24));
      designer.click(440, 80);
      designer.console("echo(\"Link points: cube \" @ DemoCube.getLinkCount() @ \", floor \" @ $floor.getLinkCount());");
      designer.key(Key1);
      designer.save();
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal edit.jrn", out), 0) << out << errors(folder);
   EXPECT_NE(out.find("Shift-click: 1 zypShape3D"), std::string::npos) << out;
   EXPECT_NE(out.find("Ctrl-click: 1 zypShape3D"), std::string::npos) << out;
   EXPECT_NE(out.find("Sort points: cube -0."), std::string::npos) << out;
   EXPECT_NE(out.find(", floor 0.000000 0.000000"), std::string::npos) << out;
   EXPECT_NE(out.find("Link points: cube 1, floor 0"), std::string::npos) << out;
   const std::string loaded =
      reload(folder, {"$floor = DemoScene.getGlobalTileMap().getTileLayer(0); echo(\"Loaded: cube \" @"
                      " DemoCube.getLinkCount() @ \", floor \" @ $floor.getLinkCount() @ \", sort x \" @"
                      " (DemoCube.getSortPointX() < 0));"});
   EXPECT_NE(loaded.find("Loaded: cube 1, floor 0, sort x 1"), std::string::npos) << loaded;
}

// ---- The inspector after a placement ----

TEST(DesignerDemo, PlacementClicksReachTheSceneAndTheInspectorShowsFlagsAsTheyAre)
{
   demoTest::DemoFolder folder;
   if (!folder.create("designerInspectorDemoTest"))
      GTEST_SKIP() << "no display or engine";
   {
      Designer designer(folder.dir / "edit.jrn");
      // The check boxes of the inspector, in order, and the same for a fresh inspection.
      designer.console("function boxes(%c) { %s = \"\"; for (%i = 0; %i < %c.getCount(); %i++) {"
                       " %o = %c.getObject(%i); if (%o.getClassName() $= \"GuiCheckBoxCtrl\") %s = %s @ %o.getValue();"
                       " %s = %s @ boxes(%o); } return %s; }");
      designer.console("function freshBoxes() { %o = LevelEditorInspector.getInspectObject();"
                       " LevelEditorInspector.inspect(0); LevelEditorInspector.inspect(%o);"
                       " return boxes(LevelEditorInspector); }");
      // The palette's "Cube": one cube at the left, one where the inspector would be.
      designer.click(565, 374);
      designer.click(px(-30), py(0));
      designer.click(px(15), py(10));
      // The selection tool shows the last cube as it is.
      designer.key(Key1);
      designer.console("$shown = boxes(LevelEditorInspector); echo(\"Shown as fresh: \" @ ($shown $= freshBoxes()) @"
                       " \", visible \" @ LevelEditorInspectorPanel.isVisible());");
      // The first cube selected, its right edge dragged past its left one flips it.
      designer.click(px(-30), py(0));
      designer.drag(px(-22), py(0), px(-45), py(0));
      designer.console("$shown = boxes(LevelEditorInspector); echo(\"After the flip: shown as fresh \" @"
                       " ($shown $= freshBoxes()) @ \", flipped \" @ LevelEditorInspector.getInspectObject().getFlipX());");
      designer.save();
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal edit.jrn", out), 0) << out << errors(folder);
   const size_t first = out.find("Placed zypShape3D with");
   ASSERT_NE(first, std::string::npos) << out;
   EXPECT_NE(out.find("Placed zypShape3D with", first + 1), std::string::npos) << out;
   EXPECT_NE(out.find("Shown as fresh: 1, visible 1"), std::string::npos) << out;
   EXPECT_NE(out.find("After the flip: shown as fresh 1, flipped 1"), std::string::npos) << out;
   const std::string loaded =
      reload(folder, {"$n = 0; $f = 0; for ($i = 0; $i < DemoScene.getSceneObjectCount(); $i++) {"
                      " $o = DemoScene.getSceneObject($i); if ($o.getClassName() $= \"zypShape3D\" && $o != DemoCube.getId())"
                      " { $n++; $f += $o.getFlipX(); } } echo(\"Loaded: cubes \" @ $n @ \", flipped \" @ $f);"});
   EXPECT_NE(loaded.find("Loaded: cubes 2, flipped 1"), std::string::npos) << loaded;
}

// ---- Saves ----

/// The files of the folder's levels/ by name, with their bytes; compiled scripts left out.
std::map<std::string, std::string> levelFiles(const demoTest::DemoFolder& folder)
{
   std::map<std::string, std::string> files;
   for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder.dir / "levels"))
   {
      if (entry.path().extension() == ".dso")
         continue;
      std::ifstream in(entry.path(), std::ios::binary);
      files[entry.path().filename().string()] =
         std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }
   return files;
}

TEST(DesignerDemo, ASavedLevelRunsAsSavedAndAFailedSaveKeepsIt)
{
   demoTest::DemoFolder folder;
   if (!folder.create("designerSaveDemoTest"))
      GTEST_SKIP() << "no display or engine";
   std::string out;
   {
      Designer designer(folder.dir / "first.jrn");
      designer.save();
   }
   EXPECT_EQ(folder.run("-journal first.jrn", out), 0) << out << errors(folder);
   // Started from the first level, whose script is compiled then, the second is saved over it.
   {
      Designer designer(folder.dir / "second.jrn");
      designer.console("RedBall.marked = \"second\";");
      designer.save();
   }
   EXPECT_EQ(folder.run("-scene levels/editedScene.cs -journal second.jrn", out), 0) << out << errors(folder);
   EXPECT_NE(out.find("Scene saved to levels/editedScene.cs"), std::string::npos) << out;
   // A copy of the folder may leave a compiled file newer than the level.
   const std::filesystem::path compiled = folder.dir / "levels" / "editedScene.cs.dso";
   if (std::filesystem::exists(compiled))
      std::filesystem::last_write_time(
         compiled, std::filesystem::last_write_time(folder.dir / "levels" / "editedScene.cs") + std::chrono::hours(1));
   const std::map<std::string, std::string> saved = levelFiles(folder);
   ASSERT_EQ(saved.count("editedScene.0.lyr"), 1u);

   // A tile cleared and objects enough that the level text outgrows a disk with room
   // for the tile layer file: the save fails and leaves every file of the level.
   {
      Designer designer(folder.dir / "third.jrn");
      designer.console("echo(\"Marked \" @ RedBall.marked);");
      designer.console("DemoScene.getGlobalTileMap().getTileLayer(0).clearTile(0, 0);"
                       "for ($i = 0; $i < 400; $i++) DemoScene.addToScene(new zypSceneObject());");
      designer.save();
   }
   {
      FileSizeLimit fullDisk(256 * 1024);
      EXPECT_EQ(folder.run("-scene levels/editedScene.cs -journal third.jrn", out), 0) << out << errors(folder);
   }
   EXPECT_NE(out.find("Marked second"), std::string::npos) << out;
   EXPECT_NE(out.find("The scene could not be saved to levels/editedScene.cs."), std::string::npos) << out;
   EXPECT_TRUE(levelFiles(folder) == saved);
   const std::string loaded = reload(folder, {"echo(\"Loaded: marked \" @ RedBall.marked);"});
   EXPECT_NE(loaded.find("Loaded: marked second"), std::string::npos) << loaded;
}

/// Copies the files of one folder into another, keeping their last-write times (as
/// cp -p, rsync -a and unpacked backups keep them).
void copyKeepingTimes(const std::filesystem::path& from, const std::filesystem::path& to)
{
   std::filesystem::create_directories(to);
   for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(from))
   {
      const std::filesystem::path target = to / entry.path().filename();
      std::filesystem::copy_file(entry.path(), target, std::filesystem::copy_options::overwrite_existing);
      std::filesystem::last_write_time(target, std::filesystem::last_write_time(entry.path()));
   }
}

TEST(DesignerDemo, AnOlderLevelRestoredWithItsTimesRunsInsteadOfTheNewerCompiledOne)
{
   demoTest::DemoFolder folder;
   if (!folder.create("designerRestoreDemoTest"))
      GTEST_SKIP() << "no display or engine";
   std::string out;
   {
      Designer designer(folder.dir / "older.jrn");
      designer.console("RedBall.marked = \"older\";");
      designer.save();
   }
   EXPECT_EQ(folder.run("-journal older.jrn", out), 0) << out << errors(folder);
   copyKeepingTimes(folder.dir / "levels", folder.dir / "backup");
   {
      Designer designer(folder.dir / "newer.jrn");
      designer.console("RedBall.marked = \"newer\";");
      designer.save();
   }
   EXPECT_EQ(folder.run("-scene levels/editedScene.cs -journal newer.jrn", out), 0) << out << errors(folder);
   // A game of the designer's own runs the level with exec: its compiled file is written.
   {
      std::ofstream game(folder.dir / "game.cs");
      game << "function onExit() {}\ncreateCanvas(\"Game\");\nexec(\"datablocks.cs\");\n"
              "exec(\"levels/editedScene.cs\");\necho(\"Game: marked \" @ RedBall.marked);\nquit();\n";
   }
   folder.entry = "game.cs";
   EXPECT_EQ(folder.run("", out), 0) << out << errors(folder);
   EXPECT_NE(out.find("Game: marked newer"), std::string::npos) << out;
   ASSERT_TRUE(std::filesystem::exists(folder.dir / "levels" / "editedScene.cs.dso")) << out;
   // The older level restored with its times: the game runs it, compiled anew, and
   // then from the file compiled from it.
   copyKeepingTimes(folder.dir / "backup", folder.dir / "levels");
   EXPECT_EQ(folder.run("", out), 0) << out << errors(folder);
   EXPECT_NE(out.find("Game: marked older"), std::string::npos) << out;
   EXPECT_NE(out.find("Compiling levels/editedScene.cs..."), std::string::npos) << out;
   EXPECT_EQ(folder.run("", out), 0) << out << errors(folder);
   EXPECT_NE(out.find("Game: marked older"), std::string::npos) << out;
   EXPECT_EQ(out.find("Compiling levels/editedScene.cs..."), std::string::npos) << out;
   EXPECT_NE(out.find("Loading compiled script levels/editedScene.cs."), std::string::npos) << out;
}

TEST(DesignerDemo, EachLevelSavedFromTheDemoKeepsItsOwnLayerFiles)
{
   demoTest::DemoFolder folder;
   if (!folder.create("designerLevelsDemoTest"))
      GTEST_SKIP() << "no display or engine";
   const char* const Tile =
      "function tile() { return \"[\" @ DemoScene.getGlobalTileMap().getTileLayer(0).getTileType(0, 0) @ \"]\"; }";
   std::string out;
   // A level file that does not exist yet: Save writes the demo's scene there.
   {
      Designer designer(folder.dir / "castle.jrn");
      designer.console("RedBall.marked = \"castle\";");
      designer.save();
   }
   EXPECT_EQ(folder.run("-scene levels/castle.cs -journal castle.jrn", out), 0) << out << errors(folder);
   EXPECT_NE(out.find("Scene saved to levels/castle.cs: "), std::string::npos) << out;
   EXPECT_NE(fileText(folder, "levels/castle.cs").find("\"levels/castle.0.lyr\""), std::string::npos);
   EXPECT_FALSE(std::filesystem::exists(folder.dir / "levels" / "editedScene.cs"));
   const std::string castleLayer = fileText(folder, "levels/castle.0.lyr");
   ASSERT_FALSE(castleLayer.empty());
   // A copy of it under a new name, edited (a floor tile cleared) and saved: the copy
   // gets layer files of its own, and the castle keeps its floor.
   std::filesystem::copy_file(folder.dir / "levels" / "castle.cs", folder.dir / "levels" / "keep.cs");
   {
      Designer designer(folder.dir / "keep.jrn");
      designer.console(Tile);
      designer.console("echo(\"Tile before: \" @ tile()); RedBall.marked = \"keep\";"
                       " DemoScene.getGlobalTileMap().getTileLayer(0).clearTile(0, 0);"
                       " echo(\"Tile cleared: \" @ tile());");
      designer.save();
   }
   EXPECT_EQ(folder.run("-scene levels/keep.cs -journal keep.jrn", out), 0) << out << errors(folder);
   EXPECT_NE(out.find("Scene saved to levels/keep.cs: "), std::string::npos) << out;
   const std::map<std::string, std::string> tiles = {{"castle", lineAfter(out, "Tile before: ")},
                                                     {"keep", lineAfter(out, "Tile cleared: ")}};
   EXPECT_NE(tiles.at("castle"), tiles.at("keep")) << out;
   EXPECT_NE(fileText(folder, "levels/keep.cs").find("\"levels/keep.0.lyr\""), std::string::npos);
   EXPECT_EQ(fileText(folder, "levels/keep.cs").find("castle.0.lyr"), std::string::npos);
   EXPECT_EQ(fileText(folder, "levels/castle.0.lyr"), castleLayer);
   // A level that does not load is not saved over.
   {
      std::ofstream broken(folder.dir / "levels" / "broken.cs");
      broken << "this is not a level (\n";
   }
   {
      Designer designer(folder.dir / "broken.jrn");
      designer.save();
   }
   EXPECT_EQ(folder.run("-scene levels/broken.cs -journal broken.jrn", out), 0) << out << errors(folder);
   EXPECT_NE(out.find("Save does not write over it."), std::string::npos) << out;
   EXPECT_EQ(fileText(folder, "levels/broken.cs"), "this is not a level (\n");
   EXPECT_FALSE(std::filesystem::exists(folder.dir / "levels" / "editedScene.cs"));
   // Each level comes back with its own floor.
   for (const char* level : {"castle", "keep"})
   {
      SCOPED_TRACE(level);
      {
         guiTest::JournalWriter journal(folder.dir / "load.jrn");
         journal.frames(2);
         journal.console(Tile);
         journal.frames();
         journal.console("echo(\"Marked \" @ RedBall.marked @ \", tile \" @ tile());");
         journal.frames();
      }
      std::string loaded;
      EXPECT_EQ(folder.run(std::string("-scene levels/") + level + ".cs -journal load.jrn", loaded), 0) << loaded;
      EXPECT_NE(loaded.find(std::string("Marked ") + level + ", tile " + tiles.at(level) + "\n"), std::string::npos)
         << loaded;
   }
}

/// The particle effects of the demo's level loaded from an effect file and how many of them have no emitters.
const char* const Effects = "function effects() { %n = 0; %w = 0; for (%i = 0; %i < DemoScene.getSceneObjectCount(); %i++) {"
                            " %o = DemoScene.getSceneObject(%i); if (%o.getClassName() $= \"zypParticleEffect\" && %o.effectFile !$= \"\") {"
                            " %n++; %w += %o.getEmitterCount() == 0; } } return \"effects \" @ %n @ \", without emitters \" @ %w; }";

TEST(DesignerDemo, SparksPlacedFromThePaletteComeBackWithTheirEmitters)
{
   demoTest::DemoFolder folder;
   if (!folder.create("designerSparksDemoTest"))
      GTEST_SKIP() << "no display or engine";
   {
      Designer designer(folder.dir / "edit.jrn");
      designer.console(Effects);
      // The palette's "Sparks", placed in an empty place.
      designer.click(565, 344);
      designer.click(px(20), py(10));
      designer.console("echo(\"Placed: \" @ effects());");
      designer.save();
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal edit.jrn", out), 0) << out << errors(folder);
   EXPECT_NE(out.find("Placed: effects 1, without emitters 0"), std::string::npos) << out;
   const std::string loaded = reload(folder, {Effects, "echo(\"Loaded: \" @ effects());"});
   EXPECT_NE(loaded.find("Loaded: effects 1, without emitters 0"), std::string::npos) << loaded;
}

TEST(DesignerDemo, UndoAndRedoOfPlacementsNameTheObjectUndoneOrRedone)
{
   demoTest::DemoFolder folder;
   if (!folder.create("designerPlacementUndoDemoTest"))
      GTEST_SKIP() << "no display or engine";
   {
      Designer designer(folder.dir / "edit.jrn");
      // The palette's "Object", then its "Cube", each placed in an empty place.
      designer.click(565, 74);
      designer.click(px(20), py(10));
      designer.click(565, 374);
      designer.click(px(30), py(10));
      designer.undo();
      designer.undo();
      designer.redo();
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal edit.jrn", out), 0) << out << errors(folder);
   const size_t cube = out.find("Placement undone: zypShape3D in the bin 1, in a scene 0.");
   const size_t object = out.find("Placement undone: zypSceneObject in the bin 2, in a scene 0.");
   const size_t back = out.find("Placement redone: zypSceneObject in the bin 1, in the scene 1.");
   ASSERT_NE(cube, std::string::npos) << out;
   ASSERT_NE(object, std::string::npos) << out;
   ASSERT_NE(back, std::string::npos) << out;
   EXPECT_LT(cube, object);
   EXPECT_LT(object, back);
}

}  // namespace
