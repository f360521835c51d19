// New scene objects join the default scene graph that zypBeginScene sets.
function onExit() {}

%g = new zypSceneGraph();
zypBeginScene(%g);
%a = new zypSceneObject() { Position = "5 5"; };
echo("joined " @ (%a.scenegraph == %g.getId()) @ ", count " @ %g.getSceneObjectCount());
zypEndScene();
%b = new zypSceneObject();
echo("after zypEndScene '" @ %b.scenegraph @ "', count " @ %g.getSceneObjectCount());

// The scenegraph field moves an object into a scene; other objects are ignored.
%b.scenegraph = %g;
echo("field " @ (%b.scenegraph == %g.getId()) @ ", count " @ %g.getSceneObjectCount());
%b.scenegraph = %a;
echo("not a scene " @ (%b.scenegraph == %g.getId()));

// Deleting the default scene graph clears it.
%h = new zypSceneGraph();
zypBeginScene(%h);
%h.delete();
%c = new zypSceneObject();
echo("deleted default '" @ %c.scenegraph @ "'");

// An unknown name clears the default scene.
zypBeginScene(%g);
zypBeginScene("NoSuchScene");
%d = new zypSceneObject();
echo("unknown name '" @ %d.scenegraph @ "'");

// An object deleted while in a scene leaves it.
%a.delete();
echo("count " @ %g.getSceneObjectCount());
%b.delete();
%c.delete();
%d.delete();
%g.delete();
quit();
