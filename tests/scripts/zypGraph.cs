// The scene graph from scripts: defaults, membership, the ring, draw order,
// the constant force, clearing and the refusals.
function onExit() {}

function zypSceneGraph::onAdd(%this) { echo("graph onAdd"); }

%g = new zypSceneGraph();
echo("physics " @ %g.getScenePhysicsLimitFPS() SPC %g.getScenePhysicsTargetFPS() SPC
     %g.getScenePhysicsMaxIterations() SPC %g.getScenePhysicsFPSActive());
echo("objects " @ %g.getSceneObjectCount() @ " [" @ %g.getSceneObjectList() @ "] tile map " @ %g.getGlobalTileMap());

%a = new zypSceneObject();
%b = new zypSceneObject();
$third = new zypSceneObject();
%g.addToScene(%a);
%g.addToScene(%b);
%g.addToScene($third);
// After the scene's own tile map.
%expected = %g.getGlobalTileMap() SPC %a SPC %b SPC $third @ " ";
echo("objects " @ %g.getSceneObjectCount() @ " list ok " @ (%g.getSceneObjectList() $= %expected) @
     " second ok " @ (%g.getSceneObject(2) == %b));
echo("index -1 " @ %g.getSceneObject(-1));
%g.addToScene("nothing");

// Draw order within the layer and across layers.
echo("front " @ %g.setLayerDrawOrder(%a, "front") @ " again " @ %g.setLayerDrawOrder(%a, "FRONT"));
echo("top " @ %g.setLayerDrawOrder(%a, "TOP"));
$third.Layer = 3;
echo("scene forward " @ %g.setSceneDrawOrder($third, "FORWARD") @ " layer " @ $third.Layer);
echo("scene back " @ %g.setSceneDrawOrder($third, "back") @ " layer " @ $third.Layer);

// The constant force.
%g.setConstantForce("0.005 0.005");
echo("force " @ %g.getConstantForce());
%g.setConstantForcePolar(90, 10, true);
echo("force " @ %g.getConstantForce());
%g.setConstantForce(1, 2, 3, 4);
%g.stopConstantForce();
echo("force " @ %g.getConstantForce());

// Settings refuse values that would stall or flood the stepping.
%g.setScenePhysicsTargetFPS(0);
%g.setScenePhysicsLimitFPS("inf");
%g.setScenePhysicsMaxIterations(-2);
%g.scenePhysicsTargetFPS = -1;
%g.setScenePhysicsTargetFPS(60);
%g.setScenePause(true);
echo("settings " @ %g.getScenePhysicsTargetFPS() SPC %g.getScenePhysicsLimitFPS() SPC
     %g.getScenePhysicsMaxIterations() SPC %g.getScenePause());

// A container that cannot be built is refused and the scene stays.
%g.initialise(20, 0);
%g.initialise(20, 65536);
%g.initialise(0, 256);
echo("objects " @ %g.getSceneObjectCount());

// Debug modes.
%g.setDebugOn("1 9");
%g.setDebugOn("");
%g.setDebugOff("1e30 -1e30");
echo("debug " @ %g.getDebugOn(1) SPC %g.getDebugOn(2));

// Clearing without deleting keeps the objects; clearing with deleting does not;
// deleting the graph deletes the objects still in it.
%g.clearScene(false);
echo("cleared " @ %g.getSceneObjectCount() SPC isObject(%a) SPC isObject(%a.scenegraph));
%g.addToScene(%a);
%g.addToScene($third);
%g.clearScene();
echo("deleted " @ %g.getSceneObjectCount() SPC isObject(%a) SPC isObject($third));
%g.addToScene(%b);
%g.delete();
echo("after delete " @ isObject(%b));
quit();
