// A scene written as script text carries its mounts in "mountID"/"mountToID";
// performPostInit restores them after the script ran and removes the fields.
function onExit() {}

function count(%file, %word)
{
   %n = 0;
   %f = new FileObject();
   %f.openForRead(%file);
   while (!%f.isEOF())
      if (strstr(%f.readLine(), %word) >= 0)
         %n++;
   %f.close();
   %f.delete();
   return %n;
}

%g = new zypSceneGraph(SavedScene);
%a = new zypSceneObject() { scenegraph = %g; Position = "1 1"; };
%a.tag = "parent \"quoted\"; echo(\"injected\");";
%b = new zypSceneObject() { scenegraph = %g; Position = "4 1"; };
%b.mount(%a, "0.5 0", 0, false);
%g.save("out/scene.cs");
echo("written: mountID " @ count("out/scene.cs", "mountID") @ ", mountToID " @ count("out/scene.cs", "mountToID"));
echo("left behind: '" @ %a.mountID @ "' '" @ %b.mountToID @ "'");
%g.delete();

exec("out/scene.cs");
echo("loaded " @ SavedScene.getSceneObjectCount() @ " objects");
// The scene's own tile map comes first.
%pa = SavedScene.getSceneObject(1);
%pb = SavedScene.getSceneObject(2);
echo("tag " @ %pa.tag);
echo("before performPostInit: mounted " @ %pb.getIsMounted() @ ", mountToID " @ %pb.mountToID);
SavedScene.performPostInit();
echo("after: mounted to the parent " @ (%pb.getMountedParent() == %pa) @ ", fields '" @ %pa.mountID @ "' '"
     @ %pb.mountToID @ "'");

echo("saveScene " @ SavedScene.saveScene("out/saved.scn"));
echo("loadScene " @ SavedScene.loadScene("out/saved.scn") @ ", objects " @ SavedScene.getSceneObjectCount());
echo("missing " @ SavedScene.loadScene("out/missing.scn") @ ", objects " @ SavedScene.getSceneObjectCount());
SavedScene.delete();
quit();
