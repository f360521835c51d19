// ---- Level editor: collision polygon, camera and world limit tools ----
// With the editor open (F3):
// - 2 picks the collision polygon tool: double-click a wall to edit it (the view
//   zooms onto it), click inside it to add vertices (the polygon stays convex), drag
//   them, right-click one to remove it, double-click outside to finish.
// - 3 picks the camera tool: drag inside the design camera to move it or drag its
//   nuts to size it (Shift frees the aspect, Ctrl moves only the dragged edges). The
//   outline follows; picking another tool records the change.
// - 4 picks the world limit tool: double-click a ball, then drag its limit
//   rectangle or its nuts; double-click outside to finish.
// While one of these tools is active, Ctrl+Z and Ctrl+Y step through its own
// history; each finished edit is one step of the scene edit's history.

levelEditorAddTool("Collision Poly", "2", "LevelBuilderPolyTool", LevelEditorPolyTool);
levelEditorAddTool("Camera", "3", "LevelBuilderCameraTool", LevelEditorCameraTool);
levelEditorAddTool("World Limit", "4", "LevelBuilderWorldLimitTool", LevelEditorWorldLimitTool);

// The design camera's outline is drawn from the scene's fields: keep them current.
function LevelEditorCameraTool::onCameraChanged(%this, %position, %size)
{
   if (isObject(DemoScene))
   {
      DemoScene.cameraPosition = %position;
      DemoScene.cameraSize = %size;
   }
}

function LevelBuilderSceneEdit::onCameraChanged(%this, %oldPosition, %oldSize, %position, %size)
{
   echo("Design camera: " @ %position @ " / " @ %size);
}

