// ---- The level editor's creation palette ----
// While the editor is open a palette down its right edge holds one button per
// creation tool. Pick one, then click in the scene to place an object of the tool's
// default size there, or drag to pull one out; Ctrl+Z takes a placement back and
// Ctrl+Y puts it back again. The sprite and scroller tools use the image map picked
// in the drop-down at the palette's top; a graph under the palette edits the sparks.

$editorCreateCount = 0;

// One palette entry: the button's label, the tool's class and the tool object's name.
function editorCreateAdd(%label, %className, %tool)
{
   %i = $editorCreateCount;
   $editorCreate[%i, "label"] = %label;
   $editorCreate[%i, "class"] = %className;
   $editorCreate[%i, "name"] = %tool;
   $editorCreateCount = %i + 1;
}

editorCreateAdd("Object", "LevelBuilderSceneObjectTool", EditorObjectTool);
editorCreateAdd("Trigger", "LevelBuilderTriggerTool", EditorTriggerTool);
editorCreateAdd("Sprite", "LevelBuilderStaticSpriteTool", EditorSpriteTool);
editorCreateAdd("Spinner", "LevelBuilderAnimatedSpriteTool", EditorSpinnerTool);
editorCreateAdd("Picture", "LevelBuilderChunkedSpriteTool", EditorPictureTool);
editorCreateAdd("Scroller", "LevelBuilderScrollerTool", EditorScrollerTool);
editorCreateAdd("Text", "LevelBuilderTextObjectTool", EditorTextTool);
editorCreateAdd("Path", "LevelBuilderPathTool", EditorPathTool);
editorCreateAdd("Tiles", "LevelBuilderTileMapTool", EditorTilesTool);
editorCreateAdd("Sparks", "LevelBuilderParticleTool", EditorSparksTool);
editorCreateAdd("Cube", "LevelBuilder3DShapeTool", EditorCubeTool);

// Every placement is announced by its tool. The inspector, which showed the object
// as the tool acquired it, shows its final size and settings.
function editorCreatePlaced(%tool, %id, %className)
{
   $editorCreateLast = %id;
   echo("Placed " @ %className @ " with " @ %tool.getToolName() @ ".");
   if (isObject(LevelEditorInspector) && LevelEditorInspector.getInspectObject() == %id)
      LevelEditorInspector.inspect(%id);
}

// Makes the tools once, adds them to the scene edit and gives them their settings.
function editorCreateMakeTools()
{
   for (%i = 0; %i < $editorCreateCount; %i++)
   {
      %tool = $editorCreate[%i, "name"];
      if (isObject(%tool))
         continue;
      eval("new " @ $editorCreate[%i, "class"] @ "(" @ %tool @ ");");
      eval("function " @ %tool @ "::onObjectCreated(%this, %id, %className)" @
           " { editorCreatePlaced(%this, %id, %className); }");
      LevelEditorTools.addTool(%tool);
   }
   if (isObject(DemoSpriteMap))
   {
      EditorSpriteTool.setImageMap(DemoSpriteMap, 20);
      EditorSpinnerTool.setAnimation(RedSpin);
   }
   if (isObject(DemoCloudMap))
      EditorScrollerTool.setImageMap(DemoCloudMap);
   if (isObject(DemoPictureImage))
      EditorPictureTool.setImageMap(DemoPictureImage);
   EditorTilesTool.setTileMap(DemoScene.getGlobalTileMap());
   if (editorCreateBrickFile())
      EditorTilesTool.setTileLayerFile($editorCreateBrickFile);
   if (editorCreateSparkFile())
      EditorSparksTool.setEffect($DemoSparkFile);
   if (isFile("cube.kqf"))
      EditorCubeTool.setShape("cube.kqf");
}

// The tile layer the tiles tool places: 3 x 2 bricks, saved once to a layer file.
$editorCreateBrickFile = "saved/bricks.lyr";

function editorCreateBrickFile()
{
   if (isFile($editorCreateBrickFile))
      return true;
   %map = DemoScene.getGlobalTileMap();
   if (!isObject(%map) || !isObject(DemoSpriteMap))
      return false;
   %layer = %map.createTileLayer(3, 2, 4, 4);
   if (!isObject(%layer))
      return false;
   for (%x = 0; %x < 3; %x++)
      for (%y = 0; %y < 2; %y++)
         %layer.setStaticTile(%x, %y, DemoSpriteMap, 20);
   %ok = %layer.saveTileLayer($editorCreateBrickFile);
   %layer.delete();
   return %ok;
}

// ---- The palette ----
// A drop-down of the image maps above one button per tool; each button shows a
// sample of what its tool places.

function editorCreateShowPalette()
{
   %width = getWord(Canvas.getExtent(), 0);
   %palette = new GuiControl(EditorCreatePalette)
   {
      profile = DemoLayerProfile;
      position = (%width - 140) SPC 34;
      extent = "130" SPC 26 + 30 * $editorCreateCount;
   };
   %maps = new ZYPDatablockDropDownCtrl(EditorCreateMapList)
   {
      profile = DemoButtonProfile;
      position = "0 0";
      extent = "130 22";
      DatablockFilter = "zypImageMapDatablock";
   };
   %palette.add(%maps);
   for (%i = 0; %i < $editorCreateCount; %i++)
   {
      %button = new guiZYPObjectCtrl()
      {
         profile = DemoButtonProfile;
         position = "0" SPC 26 + 30 * %i;
         extent = "130 28";
         renderMargin = 2;
         command = "levelEditorUseTool(" @ $editorCreate[%i, "name"] @ ");";
      };
      %button.setCaption($editorCreate[%i, "label"]);
      %button.setSceneObject(editorCreateSample(%i));
      %palette.add(%button);
   }
   LevelEditorLayer.add(%palette);
   if (isObject(DemoSpriteMap))
      %maps.setText(DemoSpriteMap.getName());
}

// The image map picked in the drop-down is the sprite and scroller tools' map.
function EditorCreateMapList::onSelect(%this, %id, %text)
{
   EditorSpriteTool.setImageMap(%text, %text $= "DemoSpriteMap" ? 20 : 0);
   EditorScrollerTool.setImageMap(%text);
   echo("Sprites and scrollers now show " @ %text @ ".");
}

// A sample object for a palette button: made once, in no scene.
function editorCreateSample(%i)
{
   %name = "EditorCreateSample" @ %i;
   if (isObject(%name))
      return %name;
   %tool = $editorCreate[%i, "name"];
   if (%tool $= "EditorSpriteTool" && isObject(DemoSpriteMap))
   {
      new zypStaticSprite(%name) { Size = "10 10"; };
      %name.setImageMap(DemoSpriteMap, 20);
   }
   else if (%tool $= "EditorSpinnerTool" && isObject(DemoSpriteMap))
   {
      new zypAnimatedSprite(%name) { Size = "10 10"; };
      %name.playAnimation(RedSpin);
   }
   else if (%tool $= "EditorScrollerTool" && isObject(DemoCloudMap))
   {
      new zypScroller(%name) { Size = "20 10"; };
      %name.setImageMap(DemoCloudMap);
   }
   else if (%tool $= "EditorPictureTool" && isObject(DemoPictureImage))
   {
      new zypChunkedSprite(%name) { Size = "20 10"; };
      %name.setChunkedImage(DemoPictureImage);
   }
   else if (%tool $= "EditorTilesTool" && isObject(DemoSpriteMap))
   {
      new zypStaticSprite(%name) { Size = "10 10"; };
      %name.setImageMap(DemoSpriteMap, 21);
   }
   else if (%tool $= "EditorCubeTool" && isFile("cube.kqf"))
   {
      new zypShape3D(%name) { Size = "10 10"; };
      %name.setShape("cube.kqf");
   }
   return isObject(%name) ? %name : "";
}

// ---- The spark graph ----
// Under the palette a graph control shows the sparks' speed over the effect's life
// ("speed_base" of the spark file's emitter). Points added, dragged or removed there
// go back into the spark file at once, so the next bounce's sparks use them.

$editorCreateSparkGraph = "speed_base";

// The spark file, written now when no ball has bounced yet.
function editorCreateSparkFile()
{
   if (!$DemoSparksSaved && isFunction("makeSparkFile") && isObject(DemoScene))
      $DemoSparksSaved = makeSparkFile();
   return isFile($DemoSparkFile);
}

// A fresh effect in the scene holding the spark file, or 0; the caller deletes it.
function editorCreateSparkEffect()
{
   if (!editorCreateSparkFile())
      return 0;
   %fx = new zypParticleEffect();
   DemoScene.addToScene(%fx);
   if (!%fx.loadEffect($DemoSparkFile) || %fx.getEmitterCount() < 1)
   {
      %fx.delete();
      return 0;
   }
   return %fx;
}

function editorCreateShowSparkGraph()
{
   %fx = editorCreateSparkEffect();
   if (!%fx)
      return;
   %emitter = %fx.getEmitterObject(0);
   %emitter.selectGraph($editorCreateSparkGraph);
   %width = getWord(Canvas.getExtent(), 0);
   %graph = new GuiParticleGraphCtrl(EditorSparkGraph)
   {
      profile = DemoButtonProfile;
      position = (%width - 140) SPC 34 + 30 + 30 * $editorCreateCount;
      extent = "130 70";
   };
   %graph.setGraphName(0, "spark speed");
   %graph.setGraphMin(0, %emitter.getMinTime(), %emitter.getMinValue());
   %graph.setGraphMax(0, %emitter.getMaxTime(), 20);
   for (%i = 0; %i < %emitter.getDataKeyCount(); %i++)
   {
      %key = %emitter.getDataKey(%i);
      %graph.addPlotPoint(0, getWord(%key, 0), getWord(%key, 1), false);
   }
   %graph.setSelectedPlot(0);
   echo("Spark speed graph shown: " @ %emitter.getDataKeyCount() @ " keys.");
   %fx.delete();
   LevelEditorLayer.add(%graph);
}

// Writes the graph's points over the emitter's graph and saves the spark file.
function editorCreateStoreSparkGraph()
{
   %fx = editorCreateSparkEffect();
   if (!%fx)
      return;
   %emitter = %fx.getEmitterObject(0);
   %emitter.selectGraph($editorCreateSparkGraph);
   %emitter.clearDataKeys();
   for (%i = 0; EditorSparkGraph.isExistingPoint(0, %i); %i++)
   {
      %point = EditorSparkGraph.getPlotPoint(0, %i);
      if (getWord(%point, 0) == 0)
         %emitter.setDataKeyValue(0, getWord(%point, 1));
      else
         %emitter.addDataKey(getWord(%point, 0), getWord(%point, 1));
   }
   if (%fx.saveEffect($DemoSparkFile))
      echo("Spark speed graph saved: " @ %emitter.getDataKeyCount() @ " keys.");
   %fx.delete();
}

function EditorSparkGraph::onPlotPointAdded(%this, %plot, %position, %index)
{
   editorCreateStoreSparkGraph();
}

function EditorSparkGraph::onPlotPointChangedUp(%this, %plot, %position, %from, %to)
{
   editorCreateStoreSparkGraph();
}

function EditorSparkGraph::onPlotPointRemoved(%this, %plot, %index, %position)
{
   editorCreateStoreSparkGraph();
}

// Whether a palette tool is the active tool: every click in the scene then places.
function editorCreatePlacing()
{
   %tool = isObject(LevelEditorTools) ? LevelEditorTools.getActiveTool() : 0;
   if (!isObject(%tool))
      return false;
   for (%i = 0; %i < $editorCreateCount; %i++)
      if (%tool.getName() $= $editorCreate[%i, "name"])
         return true;
   return false;
}

// The ids of the objects in the editor's recycle bin, separated by spaces.
function editorCreateBinIds()
{
   %ids = "";
   %count = isObject(LevelEditorTools) ? LevelEditorTools.getRecycledObjectCount() : 0;
   for (%i = 0; %i < %count; %i++)
      %ids = %ids SPC LevelEditorTools.getRecycledObject(%i);
   return trim(%ids);
}

// The first id of the list %from that the list %in does not hold; "" when none.
function editorCreateFirstMissing(%from, %in)
{
   for (%i = 0; %i < getWordCount(%from); %i++)
   {
      %id = getWord(%from, %i);
      if (strstr(" " @ %in @ " ", " " @ %id @ " ") < 0)
         return %id;
   }
   return "";
}

// ---- Hooks into the editor ----

package EditorCreatePalette
{
   function levelEditorOpen()
   {
      Parent::levelEditorOpen();
      editorCreateMakeTools();
      editorCreateShowPalette();
      editorCreateShowSparkGraph();
   }

   // Each undo and redo names what it undid or redid; a placement names its object
   // (the one that went into or came out of the recycle bin) and tells where it is.
   function levelEditorUndo(%make)
   {
      %undone = isObject(LevelBuilderUndoManager) ? LevelBuilderUndoManager.getNextUndoName() : "";
      %before = editorCreateBinIds();
      Parent::levelEditorUndo(%make);
      if (!%make)
         return;
      %object = editorCreateFirstMissing(editorCreateBinIds(), %before);
      if (%undone $= "Create Object" && isObject(%object))
         echo("Placement undone: " @ %object.getClassName() @ " in the bin " @
              LevelEditorTools.getRecycledObjectCount() @ ", in a scene " @ (%object.getSceneGraph() != 0) @ ".");
      else if (%undone !$= "")
         echo("Undone: " @ %undone @ ".");
   }

   function levelEditorRedo(%make)
   {
      %redone = isObject(LevelBuilderUndoManager) ? LevelBuilderUndoManager.getNextRedoName() : "";
      %before = editorCreateBinIds();
      Parent::levelEditorRedo(%make);
      if (!%make)
         return;
      %object = editorCreateFirstMissing(%before, editorCreateBinIds());
      if (%redone $= "Create Object" && isObject(%object))
         echo("Placement redone: " @ %object.getClassName() @ " in the bin " @
              LevelEditorTools.getRecycledObjectCount() @ ", in the scene " @
              (%object.getSceneGraph() == DemoScene.getId()) @ ".");
      else if (%redone !$= "")
         echo("Redone: " @ %redone @ ".");
   }
};
activatePackage(EditorCreatePalette);
