// ---- The tile walls ----
// Once the sprite sheet is cut, the box's walls become a tile layer of the scene's
// tile map: 11 x 15 tiles (100 / 11 by 5 units) over the camera's view, bricks along
// the edges with the corner brick flipped into each corner and animated water in
// the middle of the floor. The edge tiles collide, so the balls bounce off tile
// bodies. One water tile carries a script: when it is first drawn it flashes as a
// brick for a moment. The layer is saved as a tile map file and loaded back before
// it is shown, and the box's four wall sprites go. Without a window the wall sprites
// stay.

function showTiles()
{
   %map = DemoScene.getGlobalTileMap();
   if (!isObject(%map) || !isObject(DemoSpriteMap))
      return;
   %layer = %map.createTileLayer(11, 15, 100 / 11, 5);
   if (!isObject(%layer))
      return;
   %layer.setArea("-50 -37.5", "50 37.5");
   %layer.Immovable = true;
   %layer.setCollisionActive(false, true);
   for (%x = 0; %x < 11; %x++)
      for (%y = 0; %y < 15; %y++)
         if (%x == 0 || %x == 10 || %y == 0 || %y == 14)
            paintEdgeTile(%layer, %x, %y);
   %layer.setTileScript(6, 14, "demoFlashTile(%layer, %position);");
   // The walls go through a tile map file: saved, then loaded back in their place.
   if (%map.saveTileMap("saved/walls.map") && %map.loadTileMap("saved/walls.map"))
      echo("Tile walls loaded from saved/walls.map: " @ %map.getTileLayerCount() @ " layer, " @
           %map.getTileLayer(0).getTileCount() @ " tiles.");
   for (%i = DemoScene.getSceneObjectCount() - 1; %i >= 0; %i--)
   {
      %object = DemoScene.getSceneObject(%i);
      if (%object.boxWall)
         %object.delete();
   }
}

function paintEdgeTile(%layer, %x, %y)
{
   %cornerX = %x == 0 || %x == 10;
   %cornerY = %y == 0 || %y == 14;
   if (%cornerX && %cornerY)
   {
      %layer.setStaticTile(%x, %y, DemoSpriteMap, 21);
      %layer.setTileFlip(%x, %y, %x == 10, %y == 14);
   }
   else if (%y == 14 && %x >= 5 && %x <= 7)
      %layer.setAnimatedTile(%x, %y, DemoWater);
   else
      %layer.setStaticTile(%x, %y, DemoSpriteMap, 20);
   %layer.setTileCollisionActive(%x, %y, true);
}

// Tile scripts run through the map's callback in the caller's frame, so they see
// %layer and %position.
function zypTileMap::onTileScript(%this, %layer, %position, %script)
{
   eval(%script);
}

function demoFlashTile(%layer, %position)
{
   %layer.setTileScript(%position, "");
   %layer.setStaticTile(%position, DemoSpriteMap, 20);
   schedule(300, 0, demoWaterBack, %layer, %position);
}

function demoWaterBack(%layer, %position)
{
   if (isObject(%layer))
      %layer.setAnimatedTile(%position, DemoWater);
}
