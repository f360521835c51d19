// ---- The level editor ----
// F3 lays an editor window over the ball scene and pauses it: a grid, the design
// camera's outline and the world axes are drawn around the scene. B places a box at
// the mouse, Ctrl+Z and Ctrl+Y undo and redo it (undo moves the box to the scene
// edit's recycle bin, redo brings it back). F3 again closes the editor.

new ActionMap(LevelEditorMap);
LevelEditorMap.bind(keyboard, "b", levelEditorPlaceBox);
LevelEditorMap.bind(keyboard, "ctrl z", levelEditorUndo);
LevelEditorMap.bind(keyboard, "ctrl y", levelEditorRedo);

// ---- Tool registry ----
// Each editor tool's demo file registers its tool here: %tool is the tool object's
// name, %className the class made for it when the editor first opens, %key the key
// that picks it while the editor is open. The editor's tool bar lists these.
$levelEditorToolCount = 0;

function levelEditorAddTool(%label, %key, %className, %tool)
{
   %i = $levelEditorToolCount;
   $levelEditorTool[%i, "label"] = %label;
   $levelEditorTool[%i, "key"] = %key;
   $levelEditorTool[%i, "class"] = %className;
   $levelEditorTool[%i, "name"] = %tool;
   $levelEditorToolCount = %i + 1;
   LevelEditorMap.bindCmd(keyboard, %key, "levelEditorUseTool(" @ %tool @ ");", "");
}

// Makes the registered tools once and adds them to the scene edit.
function levelEditorMakeTools()
{
   for (%i = 0; %i < $levelEditorToolCount; %i++)
   {
      %tool = $levelEditorTool[%i, "name"];
      if (!isObject(%tool))
      {
         eval("new " @ $levelEditorTool[%i, "class"] @ "(" @ %tool @ ");");
         LevelEditorTools.addTool(%tool);
      }
   }
}

function levelEditorUseTool(%tool)
{
   if (isObject(LevelEditorTools) && isObject(%tool))
      LevelEditorTools.setActiveTool(%tool);
}

function toggleLevelEditor(%make)
{
   if (!%make || !isObject(DemoScene) || !isObject(Canvas))
      return;
   if (isObject(LevelEditorLayer))
      levelEditorClose();
   else
      levelEditorOpen();
}

function levelEditorOpen()
{
   if (!isObject(LevelEditorTools))
      new LevelBuilderSceneEdit(LevelEditorTools);
   levelEditorMakeTools();
   new GuiControl(LevelEditorLayer)
   {
      profile = DemoLayerProfile;
      horizSizing = "width";
      vertSizing = "height";
      new LevelBuilderSceneWindow(LevelEditorWindow)
      {
         profile = DemoLayerProfile;
         horizSizing = "width";
         vertSizing = "height";
      };
   };
   Canvas.pushDialog(LevelEditorLayer);
   %extent = Canvas.getExtent();
   LevelEditorLayer.resize(0, 0, getWord(%extent, 0), getWord(%extent, 1));
   LevelEditorWindow.resize(0, 0, getWord(%extent, 0), getWord(%extent, 1));
   LevelEditorWindow.setSceneGraph(DemoScene);
   LevelEditorWindow.setSceneEdit(LevelEditorTools);
   LevelEditorWindow.setCurrentCameraPosition(0, 0, 120, 90);
   $levelEditorWasPaused = DemoScene.getScenePause();
   DemoScene.setScenePause(true);
   LevelEditorMap.push();
   echo("Level editor opened.");
}

function levelEditorClose()
{
   LevelEditorMap.pop();
   LevelEditorLayer.delete();
   DemoScene.setScenePause($levelEditorWasPaused);
   echo("Level editor closed.");
}

// An undo action that bins its box on undo and brings it back on redo.
function PlaceBoxAction::undo(%this)
{
   LevelEditorTools.moveToRecycleBin(%this.box);
   echo("Box binned: " @ LevelEditorTools.getRecycledObjectCount() @ " in the bin, in a scene: " @ (%this.box.getSceneGraph() != 0));
}

function PlaceBoxAction::redo(%this)
{
   LevelEditorTools.moveFromRecycleBin(%this.box);
   echo("Box back in the scene: " @ (%this.box.getSceneGraph() == DemoScene.getId()));
}

function levelEditorPlaceBox(%make)
{
   if (!%make || !isObject(LevelEditorWindow))
      return;
   %position = LevelEditorWindow.getMousePosition();
   %box = new zypStaticSprite() { class = Box; Position = %position; Size = "6 6"; };
   DemoScene.addToScene(%box);
   if (isObject(DemoSpriteMap))
      %box.setImageMap(DemoSpriteMap, 20);
   %action = new UndoScriptAction() { class = PlaceBoxAction; actionName = "Place Box"; box = %box; };
   // The scene edit's manager, so that its undo and redo reach the action.
   %action.addToManager(LevelBuilderUndoManager);
   echo("Box placed.");
}

function levelEditorUndo(%make)
{
   if (%make && isObject(LevelEditorTools))
      LevelEditorTools.undo();
}

function levelEditorRedo(%make)
{
   if (%make && isObject(LevelEditorTools))
      LevelEditorTools.redo();
}

GlobalActionMap.bind(keyboard, "f3", toggleLevelEditor);
