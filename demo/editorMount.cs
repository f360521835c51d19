// ---- Mount, link point and sort point tools ----
// Keys while the level editor is open: 5 mount tool, 6 link point tool, 7 sort point
// tool; Ctrl+Z and Ctrl+Y undo and redo each change.
// Mount tool: a click on an object picks it up (so does picking the tool while an
// object is selected, and M for the red ball); it then follows the mouse, snapping to
// the link points (drawn as crosses) and positions of objects under it and to the
// nodes of every path (Shift turns snapping off). A left click on a path node attaches
// it to that path, over another object mounts it there (the riding platform, say),
// elsewhere it just moves it; a right click puts it back where it was picked up. N
// dismounts the ball again, (+10, +10) away.
// Link point tool: double click an object to edit its link points; a click inside
// adds a link point, a drag moves one, a right click removes one. Double click outside
// to leave.
// Sort point tool: double click an object; a press or a drag sets its sort point.

levelEditorAddTool("Mount", "5", "LevelBuilderMountTool", EditorMountTool);
levelEditorAddTool("Link Points", "6", "LevelBuilderLinkPointTool", EditorLinkPointTool);
levelEditorAddTool("Sort Point", "7", "LevelBuilderSortPointTool", EditorSortPointTool);

LevelEditorMap.bind(keyboard, "m", editorMountCarryBall);
LevelEditorMap.bind(keyboard, "n", editorMountDismountBall);

function editorMountCarryBall(%make)
{
   if (!%make || !isObject(EditorMountTool) || !isObject(RedBall))
      return;
   LevelEditorTools.setActiveTool(EditorMountTool);
   EditorMountTool.editObject(RedBall);
   echo("Carrying the red ball.");
}

function editorMountDismountBall(%make)
{
   if (%make && isObject(EditorMountTool) && isObject(RedBall))
      EditorMountTool.dismountObject(LevelEditorTools, RedBall);
}

function EditorMountTool::onFinishEdit(%this, %object)
{
   %parent = %object.getMountedParent();
   echo("Put down " @ %object.getName() @ (isObject(%parent) ? " on " @ %parent.getName() : "") @ ".");
}
