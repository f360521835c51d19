// ---- The level editor ----
// F3 lays an editor window over the ball scene and pauses it: a grid, the design
// camera's outline and the world axes are drawn around the scene. Ctrl+Z and Ctrl+Y
// undo and redo the last change. F3 closes the editor and the game goes on; the
// active tool's edit ends as its finishEdit ends it. Escape first cancels the edit of
// a tool that can cancel one (the collision polygon and world limit tools), then
// closes the editor the same way; in a box of the inspector it only cancels what was
// typed there, and while the text tool edits a text it does nothing.
// A tool bar along the top lists the registered tools (a button each, or its key)
// and "Save" (Ctrl+S), which writes the scene as a level to $levelEditorSceneFile.

new ActionMap(LevelEditorMap);
LevelEditorMap.bind(keyboard, "ctrl z", levelEditorUndo);
LevelEditorMap.bind(keyboard, "ctrl y", levelEditorRedo);
LevelEditorMap.bindCmd(keyboard, "ctrl s", "levelEditorSave();", "");
// Escape closes the editor on its press, so its release finds no binding to run.
LevelEditorMap.bindCmd(keyboard, escape, "levelEditorEscape();", "");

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

// Makes the registered tools once and adds them to the scene edit. The default tool
// ($levelEditorDefaultTool) is the one a tool goes back to when it is done, as the
// text tool is after a click outside its text.
function levelEditorMakeTools()
{
   for (%i = 0; %i < $levelEditorToolCount; %i++)
   {
      %tool = $levelEditorTool[%i, "name"];
      if (!isObject(%tool))
      {
         eval("new " @ $levelEditorTool[%i, "class"] @ "(" @ %tool @ ");");
         LevelEditorTools.addTool(%tool, %tool $= $levelEditorDefaultTool);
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
   // A level started with -scene waits paused for the editor: its own pause comes back at the close.
   $levelEditorWasPaused = $levelEditorLevelPause !$= "" ? $levelEditorLevelPause : DemoScene.getScenePause();
   $levelEditorLevelPause = "";
   DemoScene.setScenePause(true);
   LevelEditorMap.push();
   echo("Level editor opened.");
}

// ---- Tool bar ----
// One button per registered tool, in the order of their keys (1 to 9, then 0 and
// tools without a key), then "Save". The buttons fill rows left of the creation
// palette and wrap onto as many rows as the window needs.
$levelEditorToolBarKeys = "1 2 3 4 5 6 7 8 9 0";
$levelEditorCellWidth = 90;
$levelEditorCellHeight = 22;

// The registered tools' indices in tool bar order.
function levelEditorToolBarOrder()
{
   %order = "";
   for (%k = 0; %k < getWordCount($levelEditorToolBarKeys); %k++)
      for (%i = 0; %i < $levelEditorToolCount; %i++)
         if ($levelEditorTool[%i, "key"] $= getWord($levelEditorToolBarKeys, %k))
            %order = trim(%order SPC %i);
   for (%i = 0; %i < $levelEditorToolCount; %i++)
      if (strstr(" " @ $levelEditorToolBarKeys @ " ", " " @ $levelEditorTool[%i, "key"] @ " ") < 0)
         %order = trim(%order SPC %i);
   return %order;
}

// The top left corner of the tool bar's cell %cell, for a bar %width pixels wide.
function levelEditorCellPosition(%cell, %width)
{
   %perRow = mFloor((%width - 4) / ($levelEditorCellWidth + 4));
   if (%perRow < 1)
      %perRow = 1;
   %column = %cell % %perRow;
   %row = mFloor(%cell / %perRow);
   return 4 + %column * ($levelEditorCellWidth + 4) SPC 4 + %row * ($levelEditorCellHeight + 4);
}

function levelEditorMakeToolBar()
{
   // The creation palette takes the right edge, 140 pixels wide.
   %width = getWord(LevelEditorLayer.getExtent(), 0) - 144;
   %order = levelEditorToolBarOrder();
   %cells = getWordCount(%order);
   for (%cell = 0; %cell < %cells; %cell++)
   {
      %i = getWord(%order, %cell);
      %text = $levelEditorTool[%i, "label"];
      if ($levelEditorTool[%i, "key"] !$= "")
         %text = $levelEditorTool[%i, "key"] @ " " @ %text;
      %button = new GuiButtonCtrl()
      {
         profile = DemoButtonProfile;
         position = levelEditorCellPosition(%cell, %width);
         extent = $levelEditorCellWidth SPC $levelEditorCellHeight;
         text = %text;
         command = "levelEditorUseTool(" @ $levelEditorTool[%i, "name"] @ ");";
      };
      LevelEditorLayer.add(%button);
   }
   %save = new GuiButtonCtrl(LevelEditorSaveButton)
   {
      profile = DemoButtonProfile;
      position = levelEditorCellPosition(%cells, %width);
      extent = $levelEditorCellWidth SPC $levelEditorCellHeight;
      text = "Ctrl+S Save";
      command = "levelEditorSave();";
   };
   LevelEditorLayer.add(%save);
   $levelEditorToolBarBottom = getWord(%save.position, 1) + $levelEditorCellHeight;
   if (isFunction("levelEditorMakeInspector"))
      levelEditorMakeInspector();
}

// ---- Levels ----
// A level is a script: the scene graph with every object, its name and its fields
// (the engine's script form of an object), each tile layer in a layer file beside it,
// and then the scene's settings the script form leaves out. exec() of the file makes
// the scene again; the datablocks it names (datablocks.cs) must exist first.

$levelEditorSceneFile = "levels/editedScene.cs";

// A tool's edit shows the scene as no game sees it (faded tile layers, grids, objects
// turned upright): the active tool steps aside to the default tool while the level is
// written, then takes up its edit again. The tile layers are written beside the level
// file, named after it: levels/castle.cs keeps its first layer in levels/castle.0.lyr.
function levelEditorSave(%file)
{
   if (%file $= "")
      %file = $levelEditorSceneFile;
   if (%file $= "")
   {
      echo("Not saved: the level given with -scene did not load, and Save does not write over it.");
      return;
   }
   // A value still being typed in the inspector is part of the level.
   if (isFunction("levelEditorApplyBox"))
      levelEditorApplyBox(Canvas.getFirstResponder());
   %tool = isObject(LevelEditorTools) ? LevelEditorTools.getActiveTool() : 0;
   %stepAside = isObject(%tool) && isObject($levelEditorDefaultTool) && %tool != nameToID($levelEditorDefaultTool);
   if (%stepAside)
      levelEditorUseTool($levelEditorDefaultTool);
   if (levelEditorWriteLevel(DemoScene, %file))
      echo("Scene saved to " @ %file @ ": " @ DemoScene.getSceneObjectCount() @ " objects.");
   else
      echo("The scene could not be saved to " @ %file @ ".");
   if (%stepAside)
      levelEditorUseTool(%tool.getName());
}

// The scene's own pause, not the editor's: the open editor pauses the demo's scene.
function levelEditorScenePause(%scene)
{
   if (isObject(LevelEditorLayer) && %scene.getId() == DemoScene.getId())
      return $levelEditorWasPaused;
   return %scene.getScenePause();
}

// The level text and its tile layer files replace the old ones together, only when
// every one of them was written whole: a failed save leaves the old level as it was.
function levelEditorWriteLevel(%scene, %file)
{
   return writeFilesTogether("levelEditorWriteLevelFiles", %scene, %file);
}

function levelEditorWriteLevelFiles(%scene, %file)
{
   %map = %scene.getGlobalTileMap();
   for (%i = 0; isObject(%map) && %i < %map.getTileLayerCount(); %i++)
   {
      %layerFile = filePath(%file) @ "/" @ fileBase(%file) @ "." @ %i @ ".lyr";
      if (!%map.getTileLayer(%i).saveTileLayer(%layerFile))
         return false;
   }
   // save() fills the part between the markers and keeps the lines around them.
   %out = new FileObject();
   if (!%out.openForWrite(%file))
   {
      %out.delete();
      return false;
   }
   // The demo's force is gravity: it acts on every object alike, whatever its mass.
   %name = %scene.getName();
   %out.writeLine("// A level saved by the level editor: exec it once the datablocks it names exist.");
   %out.writeLine("//--- OBJECT WRITE BEGIN ---");
   %out.writeLine("//--- OBJECT WRITE END ---");
   %out.writeLine(%name @ ".setConstantForce(\"" @ %scene.getConstantForce() @ "\", true);");
   %out.writeLine(%name @ ".setScenePause(" @ levelEditorScenePause(%scene) @ ");");
   %out.writeLine(%name @ ".performPostInit();");
   %out.close();
   %out.delete();
   return %scene.save(%file);
}

// Replaces the demo's scene by the level in %file. A file that does not compile
// leaves the scene as it was.
function levelEditorLoad(%file)
{
   if (!isFile(%file) || !compile(%file))
      return false;
   DemoScene.delete();
   exec(%file);
   if (!isObject(DemoScene))
   {
      error("The level " @ %file @ " made no scene DemoScene; the demo starts empty.");
      new zypSceneGraph(DemoScene);
   }
   if (isObject(DemoView))
      DemoView.setSceneGraph(DemoScene);
   return DemoScene.getClassName() $= "zypSceneGraph";
}

function levelEditorEscape()
{
   if (isFunction("levelEditorCancelBox") && levelEditorCancelBox(Canvas.getFirstResponder()))
      return;
   %tool = isObject(LevelEditorTools) ? LevelEditorTools.getActiveTool() : 0;
   if (isObject(%tool) && %tool.isMethod("cancelEdit"))
      %tool.cancelEdit();
   levelEditorClose();
}

// Deleting the editor window ends the active tool's edit (as finishEdit does) and
// leaves the scene edit without an active tool: the next opening starts with the
// default tool.
function levelEditorClose()
{
   if (!isObject(LevelEditorLayer))
      return;
   // A value still being typed in the inspector is kept, as leaving its box keeps it.
   if (isFunction("levelEditorApplyBox"))
      levelEditorApplyBox(Canvas.getFirstResponder());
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
