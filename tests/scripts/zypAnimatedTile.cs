// Animated tiles from scripts without a window: the argument forms of
// setAnimatedTile and its refusals, each leaving the cell empty.
function onExit() {}

%g = new zypSceneGraph(AnimatedTileScene);
%map = %g.getGlobalTileMap();
%l = %map.createTileLayer(4, 3, 16, 16);

// Wrong argument counts and forms.
echo("too few " @ %l.setAnimatedTile(0));
echo("too many " @ %l.setAnimatedTile(0, 0, "Spin", 1, 2));
echo("bad form " @ %l.setAnimatedTile("0 0 0", "Spin"));

// Positions outside the grid, in both forms.
echo("outside " @ %l.setAnimatedTile(4, 0, "Spin"));
echo("outside " @ %l.setAnimatedTile("0 -1", "Spin", true));

// Names that find no usable animation.
echo("unknown " @ %l.setAnimatedTile(1, 1, "NoSuchAnimation"));
echo("not an animation " @ %l.setAnimatedTile("1 1", "AnimatedTileScene", false));
new zypAnimationDatablock(NoMapAnimation) { imageMap = "NoSuchMap"; };
echo("animation without a map " @ %l.setAnimatedTile(1, 1, "NoMapAnimation", true));
echo("types of the refused cells '" @ %l.getTileType(1, 1) @ "' '" @ %l.getTileType("0 0") @ "'");

// A layer that left its map places nothing.
%map.removeTileLayer(%l);
echo("removed " @ %l.setAnimatedTile(0, 0, "Spin"));
%g.delete();
quit();
