// Tile maps and layers from scripts without a window: the scene's own map, the
// argument forms of createTileLayer, the layer list through deletions, layers
// whose removal callbacks delete other layers or the map, and LayerFile.
function onExit() {}

%g = new zypSceneGraph(TileScene);
%map = %g.getGlobalTileMap();
echo("map " @ %map.getClassName() @ ", first in the scene " @ (%g.getSceneObject(0) == %map) @ ", layers " @ %map.getTileLayerCount());

// The argument forms.
%a = %map.createTileLayer("4 3 16 16");
%b = %map.createTileLayer("5 2", "8 8");
%c = %map.createTileLayer(6, 1, 2, 2);
echo("forms " @ %a.getTileCount() @ ", " @ %b.getTileCount() @ ", " @ %c.getTileCount() @ ", sizes " @ %b.getTileSize());
echo("bad form " @ %map.createTileLayer("4 3", 16, 16));
echo("bad counts " @ %map.createTileLayer(-1, 3, 1, 1) @ " " @ %map.createTileLayer(65536, 65537, 1, 1) @ " " @ %map.createTileLayer("0 0 1 1"));
echo("bad size " @ %map.createTileLayer(2, 2, 0, 1));
echo("layers " @ %map.getTileLayerCount() @ ": " @ (%map.getTileLayer(0) == %a) @ (%map.getTileLayer(1) == %b) @ (%map.getTileLayer(2) == %c));
%map.addTileLayer("nothing");
%map.removeTileLayer("nothing");

// A script delete takes the layer out of the list; the others keep their order.
%b.delete();
echo("after delete " @ %map.getTileLayerCount() @ ": " @ (%map.getTileLayer(0) == %a) @ (%map.getTileLayer(1) == %c));
%map.deleteTileLayerId(%a);
echo("after deleteTileLayerId " @ %map.getTileLayerCount() @ ", a exists " @ isObject(%a));
%map.deleteAllLayers();
%map.deleteAllLayers();
echo("after deleteAllLayers " @ %map.getTileLayerCount() @ ", c exists " @ isObject(%c));

// Removal callbacks that delete other layers while the map deletes them all.
function zypTileLayer::onRemove(%this)
{
   echo("  onRemove " @ %this.tag);
   if (isObject(%this.victim))
      %this.victim.delete();
}
for (%i = 0; %i < 4; %i++)
{
   $layer[%i] = %map.createTileLayer(2, 2, 1, 1);
   $layer[%i].tag = %i;
}
$layer[0].victim = $layer[2];
$layer[1].victim = $layer[3];
%map.deleteAllLayers();
echo("left " @ %map.getTileLayerCount() @ ", exist " @ isObject($layer[0]) @ isObject($layer[1]) @ isObject($layer[2]) @ isObject($layer[3]));

// A layer whose removal deletes the map, and a scene deleted with layers left.
%d = %map.createTileLayer(2, 2, 1, 1);
%d.tag = "d";
%e = %map.createTileLayer(2, 2, 1, 1);
%e.tag = "e";
%d.victim = %map;
%map.deleteTileLayer(0);
echo("map exists " @ isObject(%map) @ ", e exists " @ isObject(%e) @ ", scene map " @ %g.getGlobalTileMap());
%g.delete();

// LayerFile: "-" empties the name; a value given before registration adopts the
// layer into the newest scene's map when the layer is registered.
%h = new zypSceneGraph(OtherScene);
%hm = %h.getGlobalTileMap();
%f = new zypTileLayer() { LayerFile = "level.lyr"; };
echo("adopted into " @ %f.scenegraph @ ", layers " @ %hm.getTileLayerCount() @ ", grid " @ %f.getTileCount() @ ", file '" @ %f.LayerFile @ "'");
%f.LayerFile = "-";
echo("dash: file '" @ %f.LayerFile @ "', grid " @ %f.getTileCount() @ ", layers " @ %hm.getTileLayerCount());
%hm.removeTileLayer(%f);
echo("removed: layers " @ %hm.getTileLayerCount() @ ", still in " @ %f.scenegraph @ ", set " @ %f.setTileScript(0, 0, "x"));
%f.tag = "f";
%h.delete();
echo("deleted with its scene: f exists " @ isObject(%f));
quit();
