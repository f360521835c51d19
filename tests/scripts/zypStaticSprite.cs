// Static sprites without a window: an image map cannot compile before a canvas
// exists, so these are the refusals and the block of a sprite without a map. The
// drawing and the blocks naming maps are tested natively under Xvfb.
function onExit() {}

%g = new zypSceneGraph(SpriteScene);
%s = new zypStaticSprite() { scenegraph = %g; frame = 2; };
echo("new: map '" @ %s.getImageMap() @ "', frame " @ %s.getFrame() @ ", field '" @ %s.imageMap @ "'");

// An empty name is refused without a word; anything that is not a valid map warns.
echo("empty " @ %s.setImageMap(""));
echo("missing " @ %s.setImageMap(NoSuchMap, 1));
echo("not a map " @ %s.setImageMap(SpriteScene));
echo("frame " @ %s.setFrame(0));
%s.imageMap = "NoSuchMap";
echo("field '" @ %s.imageMap @ "', map '" @ %s.getImageMap() @ "'");

// A map declared before a canvas fails to compile and does not exist.
$pref::ZYP::imageMapEchoErrors = false;
new zypImageMapDatablock(NoCanvasMap) { imageName = "none.png"; };
echo("map exists " @ isObject(NoCanvasMap) @ ", set " @ %s.setImageMap(NoCanvasMap));

// The block of a sprite without a map survives scene files, copies and clones.
%s.Position = "3 4";
echo("save " @ %g.saveScene("out/sprite.scn"));
echo("load " @ %g.loadScene("out/sprite.scn") @ ", objects " @ %g.getSceneObjectCount());
// The tile map the file brings back comes first.
%l = %g.getSceneObject(1);
echo("loaded " @ %l.getClassName() @ " at " @ %l.Position @ ", map '" @ %l.getImageMap() @ "', frame " @ %l.getFrame());
%c = %l.clone();
echo("clone " @ %c.getClassName() @ " at " @ %c.Position);
%o = new zypSceneObject() { scenegraph = %g; };
echo("copy into a scene object " @ %o.copy(%l));
%g.delete();
quit();
