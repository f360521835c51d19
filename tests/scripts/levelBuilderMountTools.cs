// The mount, link point and sort point tools from script without a window: names,
// refused objects, dismountObject with its undo, and an action whose object goes.
function onExit() {}

new zypSceneGraph(Scene);
new LevelBuilderSceneEdit(Edit);
new LevelBuilderMountTool(Mounter);
new LevelBuilderLinkPointTool(Linker);
new LevelBuilderSortPointTool(Sorter);
echo("names " @ Mounter.getToolName() @ " / " @ Linker.getToolName() @ " / " @ Sorter.getToolName());
Mounter.editObject(Nothing);
Linker.editObject(Nothing);
Sorter.editObject(Edit);

%parent = new zypSceneObject() { Position = "0 0"; Size = "4 4"; };
%child = new zypSceneObject() { Position = "1 1"; Size = "1 1"; };
Scene.addToScene(%parent);
Scene.addToScene(%child);
%child.mount(%parent, 0.5, 0.5, 0, true, true, false, false);
echo("mounted " @ %child.getIsMounted() @ " at " @ %child.getPosition());

Mounter.dismountObject(Edit, %child);
echo("dismounted " @ %child.getIsMounted() @ " at " @ %child.getPosition() @ " / "
     @ LevelBuilderUndoManager.getNextUndoName());
Edit.undo();
echo("undo: mounted " @ (%child.getMountedParent() == %parent.getId()) @ " at " @ %child.getPosition());
Edit.redo();
echo("redo: mounted " @ %child.getIsMounted() @ " at " @ %child.getPosition());

// Neither mounted nor on a path, or a scene edit that is not one: nothing.
Mounter.dismountObject(Edit, %child);
Mounter.dismountObject(Scene, %child);
Mounter.dismountObject(Edit, NoSuchObject);
echo("count " @ LevelBuilderUndoManager.getUndoCount());

// The parent goes: the action naming it leaves the manager.
%parent.delete();
echo("after delete " @ LevelBuilderUndoManager.getUndoCount() SPC LevelBuilderUndoManager.getRedoCount());
Edit.undo();
echo("child still at " @ %child.getPosition());
// Without a window the tool cannot finish an edit, but a second object still gives
// the first its blend alpha back.
%a = new zypSceneObject();
%b = new zypSceneObject();
Mounter.editObject(%a);
Mounter.editObject(%b);
echo("alpha " @ getWord(%a.getBlendColor(), 3) SPC getWord(%b.getBlendColor(), 3));
quit();
