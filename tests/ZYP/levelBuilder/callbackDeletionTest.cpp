// Script callbacks that delete what an editor or scene method still uses: the scene
// edit, the tool, the edited object or the scene graph. Each case runs under the
// sanitizers in a fresh editor; the method stops cleanly and the engine stays usable.
#include "ZYP/levelBuilder/levelBuilderHarness.h"

#include <string>

using namespace guiTest;

namespace {

struct CallbackCase
{
   const char* name;
   /// Objects and tools the case needs, made before the callback exists.
   const char* setUp;
   /// The callback that deletes something.
   const char* callback;
   /// The method call during which the callback runs.
   const char* action;
   /// A script expression that must answer 1 afterwards.
   const char* check;
};

const char* const kLimitTool =
   "new LevelBuilderWorldLimitTool(Limits); EditTools.addTool(Limits); EditTools.setActiveTool(Limits);"
   "EditTools.acquireObject(A);";
const char* const kDeleteLimitTool =
   "function LevelBuilderSceneEdit::onObjectSpatialChanged(%this, %id) { if (isObject(Limits)) Limits.delete(); }";
const char* const kBinned = "new zypSceneObject(Binned) { size = \"2 2\"; }; EditScene.addToScene(Binned);"
                            "EditTools.moveToRecycleBin(Binned); EditTools.acquireObject(A);";

// B mounted on A, then A deleted by the scene edit.
const char* const kMounted = "B.mount(A, 0.5, 0); EditTools.acquireObject(A); EditTools.deleteAcquiredObjects();";

// Every case has two objects A and B in EditScene and a second tool, Other, in EditTools.
const CallbackCase kCases[] = {
   {"SceneEditFromAcquire", "",
    "function LevelBuilderSceneEdit::onAcquireObject(%this, %id) { %this.delete(); }",
    "EditTools.acquireObject(A);", "!isObject(EditTools) && isObject(A)"},
   {"SceneEditFromRelinquish", "EditTools.acquireObject(A); EditTools.acquireObject(B);",
    "function LevelBuilderSceneEdit::onRelinquishObject(%this, %id) { %this.delete(); }",
    "EditTools.clearAcquisition();", "!isObject(EditTools) && isObject(A) && isObject(B)"},
   {"SceneEditFromToolDeactivate", "",
    "function LevelBuilderSceneEdit::onToolDeactivate(%this, %id) { %this.delete(); }",
    "EditTools.setActiveTool(Other);", "!isObject(EditTools) && isObject(Other)"},
   {"SceneEditFromObjectDeleted", "EditTools.acquireObject(A); EditTools.acquireObject(B);",
    "function LevelBuilderSceneEdit::onObjectDeleted(%this, %id) { %this.delete(); }",
    "EditTools.deleteAcquiredObjects();", "!isObject(EditTools)"},
   {"SceneEditFromUndo", "EditTools.acquireObject(A); EditTools.deleteAcquiredObjects();",
    "function LevelBuilderSceneEdit::onAcquireObject(%this, %id) { %this.delete(); }",
    "EditTools.undo();", "!isObject(EditTools) && isObject(A)"},
   {"CreateToolFromObjectChanged",
    "new LevelBuilderSceneObjectTool(Creator); EditTools.addTool(Creator); EditTools.setActiveTool(Creator);",
    "function LevelBuilderSceneEdit::onObjectChanged(%this, %id) { Creator.delete(); }",
    "$Created = Creator.createObject(EditWindow, \"1 1\");", "!isObject(Creator) && $Created == 0"},
   {"CreateToolFromAcquire",
    "new LevelBuilderSceneObjectTool(Creator); EditTools.addTool(Creator); EditTools.setActiveTool(Creator);",
    "function LevelBuilderSceneEdit::onAcquireObject(%this, %id) { Creator.delete(); }",
    "$Created = Creator.createObject(EditWindow, \"1 1\");", "!isObject(Creator) && $Created == 0"},
   {"CreateToolFromNewObjectAdd",
    "new LevelBuilderSceneObjectTool(Creator); EditTools.addTool(Creator); EditTools.setActiveTool(Creator);"
    "$Before = EditScene.getSceneObjectCount();",
    "function zypSceneObject::onAdd(%this) { Creator.delete(); }",
    "$Created = Creator.createObject(EditWindow, \"1 1\");",
    "!isObject(Creator) && $Created == 0 && EditScene.getSceneObjectCount() == $Before"},
   {"SceneEditFromCreate",
    "new LevelBuilderSceneObjectTool(Creator); EditTools.addTool(Creator); EditTools.setActiveTool(Creator);",
    "function LevelBuilderSceneEdit::onObjectChanged(%this, %id) { %this.delete(); }",
    "$Created = Creator.createObject(EditWindow, \"1 1\");", "!isObject(EditTools) && isObject(Creator)"},
   {"SceneAndObjectFromMountFinish",
    "new LevelBuilderMountTool(Mounter); EditTools.addTool(Mounter); EditTools.setActiveTool(Mounter);"
    "Mounter.editObject(A);",
    "function LevelBuilderSceneEdit::onObjectChanged(%this, %id) { EditScene.delete(); }",
    "Mounter.editObject(B);", "!isObject(B) && Mounter.getEditObject() == 0"},
   {"MountToolFromItsFinish",
    "new LevelBuilderMountTool(Mounter); EditTools.addTool(Mounter); EditTools.setActiveTool(Mounter);"
    "Mounter.editObject(A);",
    "function LevelBuilderSceneEdit::onObjectChanged(%this, %id) { Mounter.delete(); }",
    "Mounter.editObject(B);", "!isObject(Mounter) && isObject(B)"},
   {"SceneEditFromNewGroupAdd", "EditTools.acquireObject(A); EditTools.acquireObject(B);",
    "function zypSceneObjectGroup::onAdd(%this) { EditTools.delete(); }", "EditTools.groupAcquiredObjects();",
    "!isObject(EditTools) && isObject(A) && isObject(B)"},
   {"GroupMembersFromRemoveUndo", "EditTools.acquireObject(A); EditTools.acquireObject(B);"
    "EditTools.groupAcquiredObjects(); EditTools.clearAcquisition(); EditTools.acquireObject(A);"
    "EditTools.acquireObject(B); $Group = EditTools.getAcquiredGroup();",
    "function UndoManager::onRemoveUndo(%this) { EditScene.clearScene(true); }",
    "$Group.delete();", "$Group != 0 && !isObject($Group) && !isObject(A)"},
   {"GraphFromObjectRemove", "new zypSceneObject(D) { class = \"GraphBreaker\"; }; EditScene.addToScene(D);",
    "function GraphBreaker::onRemove(%this) { EditScene.delete(); }",
    "EditScene.clearScene(true);", "!isObject(EditScene) && !isObject(B)"},
   // The window's deletion deactivates the world limit tool, whose finished edit reports a
   // spatial change whose callback deletes the tool; so do a switch of tools and its removal.
   {"LimitToolFromWindowDeletion", kLimitTool, kDeleteLimitTool, "EditWindow.delete();",
    "!isObject(Limits) && isObject(A)"},
   {"LimitToolFromToolSwitch", kLimitTool, kDeleteLimitTool, "EditTools.setActiveTool(Other);",
    "!isObject(Limits) && isObject(A) && EditTools.getActiveTool() == Other.getId()"},
   {"LimitToolFromToolRemoval", kLimitTool, kDeleteLimitTool, "EditTools.removeTool(Limits);",
    "!isObject(Limits) && isObject(A)"},
   // The scene edit deleted by "onObjectDeleted", then something in its recycle bin: an
   // object binned before, the object just binned, or the scene graph that held them.
   {"BinnedObjectAfterSceneEdit", kBinned,
    "function LevelBuilderSceneEdit::onObjectDeleted(%this, %id) { %this.delete(); Binned.delete(); }",
    "EditTools.deleteAcquiredObjects();", "!isObject(EditTools) && !isObject(Binned) && isObject(A)"},
   {"JustBinnedObjectAfterSceneEdit", kBinned,
    "function LevelBuilderSceneEdit::onObjectDeleted(%this, %id) { %this.delete(); %id.delete(); }",
    "EditTools.deleteAcquiredObjects();", "!isObject(EditTools) && !isObject(A) && isObject(Binned)"},
   // The window's deletion ends the active tool's edit and tells the scene edit's scripts.
   {"SceneEditFromWindowDeletion", "EditTools.setActiveTool(Other);",
    "function LevelBuilderSceneEdit::onToolDeactivate(%this, %id) { %this.delete(); }", "EditWindow.delete();",
    "!isObject(EditTools) && isObject(Other)"},
   {"ToolFromWindowDeletion", "EditTools.setActiveTool(Other);", "function LevelBuilderSceneEdit::onToolDeactivate(%this, %id) { %id.delete(); }",
    "EditWindow.delete();", "!isObject(Other) && isObject(EditTools) && EditTools.getActiveTool() == 0"},
   // A delete undone mounts the objects again; what its callbacks delete is not mounted.
   {"MountedChildFromResurrection", kMounted,
    "function LevelBuilderSceneEdit::onObjectResurrected(%this, %id) { B.delete(); }", "EditTools.undo();",
    "!isObject(B) && isObject(A) && A.getSceneGraph() == EditScene.getId()"},
   {"SceneEditFromResurrection", kMounted,
    "function LevelBuilderSceneEdit::onObjectResurrected(%this, %id) { %this.delete(); }", "EditTools.undo();",
    "!isObject(EditTools) && B.getMountedParent() == A.getId()"},
   {"BinsSceneAfterSceneEdit", kBinned,
    "function LevelBuilderSceneEdit::onObjectDeleted(%this, %id) { %this.delete(); EditScene.delete(); }",
    "EditTools.deleteAcquiredObjects();", "!isObject(EditTools) && !isObject(EditScene)"},
};

class CallbackDeletion : public levelBuilderTest::EditorHarness,
                         public testing::WithParamInterface<CallbackCase>
{
};

TEST_P(CallbackDeletion, TheMethodStopsCleanly)
{
   const CallbackCase& c = GetParam();
   eval("new zypSceneObject(A) { size = \"2 2\"; }; EditScene.addToScene(A);"
        "new zypSceneObject(B) { size = \"2 2\"; position = \"10 0\"; }; EditScene.addToScene(B);"
        "new LevelBuilderBaseTool(Other); EditTools.addTool(Other);");
   eval(c.setUp);
   // The callback lives in a package of its own, so that no later test sees it.
   const std::string package = std::string("Case") + c.name;
   eval("package " + package + " { " + c.callback + " }; activatePackage(" + package + ");");
   eval(c.action);
   eval("deactivatePackage(" + package + ");");
   EXPECT_EQ(eval(std::string("return ") + c.check + ";"), "1") << c.check;
   // The engine goes on: a new editor works on a new scene.
   eval("if (!isObject(EditWindow)) new LevelBuilderSceneWindow(EditWindow) { extent = \"800 600\"; };"
        "new zypSceneGraph(NextScene); new LevelBuilderSceneEdit(NextTools); new LevelBuilderBaseTool(NextTool);"
        "NextTools.addTool(NextTool); EditWindow.setSceneGraph(NextScene); EditWindow.setSceneEdit(NextTools);"
        "NextTools.setActiveTool(NextTool); new zypSceneObject(C); NextScene.addToScene(C);"
        "NextTools.acquireObject(C);");
   EXPECT_EQ(eval("return NextTools.getAcquiredObjectCount();"), "1");
}

INSTANTIATE_TEST_SUITE_P(Editor, CallbackDeletion, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CallbackCase>& info) { return info.param.name; });

}  // namespace
