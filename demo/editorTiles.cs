// ---- Editing the floor tiles and the platform's path ----
// While the level editor is open, 9 picks the tile map tool on the floor's tile
// layer: a left click or drag paints with the brush, [ and ] step the brush through
// the sprite sheet's frames, F switches to flood fill and P back to painting.
// 8 picks the path tool on the selected path (one just placed from the palette is
// selected), else on the platform's path: drag a node to reshape the path, click
// beside it to add a node (a new path gets its first nodes so), right-click a node
// to remove it. Ctrl+Z undoes each change, Ctrl+Y redoes it.

levelEditorAddTool("Path", "8", "LevelBuilderPathEditTool", DemoPathTool);
levelEditorAddTool("Tiles", "9", "LevelBuilderTileMapEditTool", DemoTileTool);
LevelEditorMap.bindCmd(keyboard, "[", "demoTileBrushStep(-1);", "");
LevelEditorMap.bindCmd(keyboard, "]", "demoTileBrushStep(1);", "");
LevelEditorMap.bindCmd(keyboard, "f", "demoTileMode(\"setFloodTool\");", "");
LevelEditorMap.bindCmd(keyboard, "p", "demoTileMode(\"setPaintTool\");", "");

$demoTileBrushFrame = 20;

// The floor's layer: the first layer of the scene's tile map, made by tiles.cs.
function demoFloorLayer()
{
   if (!isObject(DemoScene))
      return 0;
   %map = DemoScene.getGlobalTileMap();
   if (!isObject(%map) || %map.getTileLayerCount() < 1)
      return 0;
   return %map.getTileLayer(0);
}

// The path the path tool edits: the selected one, else the platform's.
function demoChosenPath()
{
   if (isObject(LevelEditorTools) && LevelEditorTools.getAcquiredObjectCount() == 1)
   {
      %object = LevelEditorTools.getAcquiredObjects().getObject(0);
      if (%object.getClassName() $= "zypPath")
         return %object;
   }
   return isObject(DemoPlatformPath) ? DemoPlatformPath.getId() : 0;
}

// Picking a tool starts its edit: the tile tool on the floor, the path tool on the
// chosen path (the platform's nodes shown while it is edited; a placed path shows
// its own).
package DemoEditorTiles
{
   function levelEditorUseTool(%tool)
   {
      Parent::levelEditorUseTool(%tool);
      if (isObject(DemoPlatformPath))
         DemoPlatformPath.setDebugOff(1);
      if (%tool $= "DemoTileTool" && isObject(DemoTileTool) && isObject(demoFloorLayer()))
      {
         DemoTileTool.editObject(demoFloorLayer());
         DemoTileTool.setImage(DemoSpriteMap);
         DemoTileTool.setFrame($demoTileBrushFrame);
         DemoTileTool.setPaintTool();
         echo("Tile map tool: painting the floor with frame " @ $demoTileBrushFrame @ ".");
      }
      else if (%tool $= "DemoPathTool" && isObject(DemoPathTool) && isObject(demoChosenPath()))
      {
         %path = demoChosenPath();
         DemoPathTool.editObject(%path);
         if (%path == nameToID(DemoPlatformPath))
         {
            DemoPlatformPath.setDebugOn(1);
            echo("Path tool: editing the platform's path.");
         }
         else
            echo("Path tool: editing path " @ %path @ " (" @ %path.getNodeCount() @ " nodes).");
      }
   }

   function levelEditorClose()
   {
      if (isObject(DemoPlatformPath))
         DemoPlatformPath.setDebugOff(1);
      Parent::levelEditorClose();
   }
};
activatePackage(DemoEditorTiles);

function demoTileBrushStep(%step)
{
   if (!isObject(DemoTileTool) || !isObject(DemoSpriteMap))
      return;
   %count = DemoSpriteMap.getFrameCount();
   $demoTileBrushFrame = ($demoTileBrushFrame + %step + %count) % %count;
   DemoTileTool.setFrame($demoTileBrushFrame);
   echo("Tile brush: frame " @ $demoTileBrushFrame @ ".");
}

function demoTileMode(%method)
{
   if (isObject(DemoTileTool))
      eval("DemoTileTool." @ %method @ "();");
}

// The cells of a layer that hold a tile.
function demoFilledTiles(%layer)
{
   %count = getWord(%layer.getTileCount(), 0);
   %rows = getWord(%layer.getTileCount(), 1);
   %filled = 0;
   for (%x = 0; %x < %count; %x++)
      for (%y = 0; %y < %rows; %y++)
         if (%layer.getTileType(%x, %y) !$= "")
            %filled++;
   return %filled;
}

function zypTileLayer::onChanged(%this)
{
   if (%this == demoFloorLayer())
      echo("Floor tiles changed: " @ demoFilledTiles(%this) @ " tiles.");
}
