// Tile map and tile layer files from scripts without a window: a map of active
// tiles with scripts, custom data, flips and collision settings is saved as a tile
// map file and loaded back; a layer file replaces one layer; "onLayerSaved"; the
// refusals of the file methods.
function onExit() {}

function zypTileLayer::onLayerSaved(%this)
{
   echo("  onLayerSaved " @ %this.tag);
}

function describe(%layer)
{
   %text = %layer.getTileCount();
   for (%y = 0; %y < getWord(%layer.getTileCount(), 1); %y++)
      for (%x = 0; %x < getWord(%layer.getTileCount(), 0); %x++)
         if (%layer.getTileType(%x, %y) !$= "")
            %text = %text @ " | " @ %x SPC %y @ ": " @ %layer.getTileType(%x, %y) @ ", '" @ %layer.getTileScript(%x, %y) @ "', '" @ %layer.getTileCustomData(%x, %y) @ "', flip " @ %layer.getTileFlip(%x, %y) @ ", collision " @ getWord(%layer.getTileCollision(%x, %y), 0);
   return %text;
}

%g = new zypSceneGraph(TileFileScene);
%map = %g.getGlobalTileMap();

// Nothing to save yet.
echo("empty save " @ %map.saveTileMap("out/level.map"));

%a = %map.createTileLayer(3, 2, 16, 16);
%a.tag = "a";
echo("active ids " @ (%a.setActiveTile(0, 0, "zypTestTile") > 0) @ (%a.setActiveTile("2 1", "zypGunTurret") > 0));
%a.setTileScript(0, 0, "Flash();");
%a.setTileCustomData(0, 0, "Door");
%a.setTileFlip(0, 0, true, false);
%a.setTileCollisionActive(2, 1, true);
%b = %map.createTileLayer(1, 1, 8, 8);
%b.setActiveTile(0, 0, "zypTestTile");
%b.setTileScript(0, 0, "Other();");
%map.Position = "10 20";
echo("before: " @ describe(%a));

// The map file brings back both layers; the old layers are replaced.
echo("save " @ %map.saveTileMap("out/level.map"));
%a.setTileScript(0, 0, "Changed();");
%map.Position = "0 0";
echo("load " @ %map.loadTileMap("out/level.map") @ ", layers " @ %map.getTileLayerCount() @ ", old a exists " @ isObject(%a) @ ", map at " @ %map.Position);
%la = %map.getTileLayer(0);
%lb = %map.getTileLayer(1);
echo("after:  " @ describe(%la));
echo("second: " @ describe(%lb));

// A layer file replaces one layer's tiles.
%lb.tag = "b";
echo("save layer " @ %lb.saveTileLayer("out/one.lyr") @ ", LayerFile " @ %lb.LayerFile);
echo("load layer " @ %la.loadTileLayer("out/one.lyr") @ ": " @ describe(%la) @ ", LayerFile " @ %la.LayerFile);

// Refusals: a missing file clears, a malformed one keeps the map.
new FileObject(Writer);
Writer.openForWrite("out/bad.map");
Writer.writeLine("not a tile map");
Writer.close();
echo("bad load " @ %map.loadTileMap("out/bad.map") @ ", layers " @ %map.getTileLayerCount());
echo("missing load " @ %map.loadTileMap("out/none.map") @ ", layers " @ %map.getTileLayerCount());
echo("unknown datablock " @ %map.loadTileMapDataBlock("NoSuchBlock"));
%g.delete();
quit();
