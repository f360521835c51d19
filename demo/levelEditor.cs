// ---- The level editor ----
// F3 lays an editor window over the ball scene and pauses it: a grid, the design
// camera's outline and the world axes are drawn around the scene. Ctrl+Z and Ctrl+Y
// undo and redo the last change. F3 again closes the editor.
// A tool bar along the top lists the registered tools (a button each, or its key)
// and "Save", which writes the scene to $levelEditorSceneFile with saveScene.

new ActionMap(LevelEditorMap);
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
   // The editor window takes the keys (arrows, Delete) once clicked.
   if (!isObject(LevelEditorWindowProfile))
      new GuiControlProfile(LevelEditorWindowProfile) { opaque = false; modal = true; canKeyFocus = true; };
   new GuiControl(LevelEditorLayer)
   {
      profile = DemoLayerProfile;
      horizSizing = "width";
      vertSizing = "height";
      new LevelBuilderSceneWindow(LevelEditorWindow)
      {
         profile = LevelEditorWindowProfile;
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
   levelEditorMakeToolBar();
   if ($levelEditorDefaultTool !$= "" && !isObject(LevelEditorTools.getActiveTool()))
      levelEditorUseTool($levelEditorDefaultTool);
   LevelEditorWindow.setCurrentCameraPosition(0, 0, 120, 90);
   $levelEditorWasPaused = DemoScene.getScenePause();
   DemoScene.setScenePause(true);
   LevelEditorMap.push();
   echo("Level editor opened.");
}

// ---- Tool bar ----
// One button per registered tool (labelled with its key), then "Save".
function levelEditorMakeToolBar()
{
   %x = 4;
   for (%i = 0; %i < $levelEditorToolCount; %i++)
   {
      %text = $levelEditorTool[%i, "label"];
      if ($levelEditorTool[%i, "key"] !$= "")
         %text = $levelEditorTool[%i, "key"] @ " " @ %text;
      %button = new GuiButtonCtrl()
      {
         profile = DemoButtonProfile;
         position = %x SPC 4;
         extent = "90 22";
         text = %text;
         command = "levelEditorUseTool(" @ $levelEditorTool[%i, "name"] @ ");";
      };
      LevelEditorLayer.add(%button);
      %x += 94;
   }
   %save = new GuiButtonCtrl(LevelEditorSaveButton)
   {
      profile = DemoButtonProfile;
      position = %x SPC 4;
      extent = "60 22";
      text = "Save";
      command = "levelEditorSave($levelEditorSceneFile);";
   };
   LevelEditorLayer.add(%save);
   if (isFunction("levelEditorMakeInspector"))
      levelEditorMakeInspector();
}

$levelEditorSceneFile = "levels/editedScene.scn";

// Writes the edited scene; the demo starts from it with "-scene FILE".
function levelEditorSave(%file)
{
   if (%file $= "")
      %file = $levelEditorSceneFile;
   if (DemoScene.saveScene(%file))
      echo("Scene saved to " @ %file @ ": " @ DemoScene.getSceneObjectCount() @ " objects.");
   else
      echo("The scene could not be saved to " @ %file @ ".");
}

function levelEditorClose()
{
   LevelEditorMap.pop();
   LevelEditorLayer.delete();
   DemoScene.setScenePause($levelEditorWasPaused);
   echo("Level editor closed.");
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
