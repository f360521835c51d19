// Clone and copy through the object's stream: flags and physics come along, mounts,
// link points and (without copy fields) dynamic fields do not.
function onExit() {}

%g = new zypSceneGraph();
%g2 = new zypSceneGraph();
%parent = new zypSceneObject() { scenegraph = %g; };
%a = new zypSceneObject() { scenegraph = %g; Position = "3 4"; Size = "2 6"; Visible = false;
                             LinearVelocity = "5 0"; CollisionActiveSend = true; };
%a.addLinkPoint("0.5 0.5");
%a.note = "kept";
%m = new zypSceneObject() { scenegraph = %g; };
%m.mount(%parent, "0 0", 0, false);
echo("mounted clone is mounted: " @ %m.clone().getIsMounted());

%c = %a.clone();
echo("clone " @ (%c > 0) @ ": " @ %c.Position @ " / " @ %c.Size @ " / " @ %c.Visible @ " / " @ %c.LinearVelocity
     @ " / send " @ %c.CollisionActiveSend);
echo("clone mounted " @ %c.getIsMounted() @ ", links " @ %c.getLinkCount() @ ", note '" @ %c.note @ "'");
%f = %a.clone(true);
echo("clone with fields: note '" @ %f.note @ "', links " @ %f.getLinkCount());

%d = new zypSceneObject() { scenegraph = %g2; };
echo("copy " @ %d.copy(%a) @ ", scene moved " @ (%d.scenegraph $= %g.getId()) @ ", position " @ %d.Position);
%t = new zypTrigger() { scenegraph = %g; };
echo("copy across classes " @ %t.copy(%a));
echo("copy of nothing " @ %d.copy(nosuchobject));
%loose = new zypSceneObject();
echo("clone outside a scene " @ %loose.clone());

echo("saveCopy " @ %a.saveCopy("out/a.copy") @ ", size " @ fileSize("out/a.copy"));
%e = new zypSceneObject() { scenegraph = %g; };
echo("loadCopy " @ %e.loadCopy("out/a.copy") @ ": " @ %e.Position @ " / " @ %e.Size @ " / " @ %e.Visible);
echo("loadCopy missing " @ %e.loadCopy("out/none.copy"));
echo("saveCopy without folder " @ %e.saveCopy("a.copy"));
echo("copy into a trigger " @ %t.loadCopy("out/a.copy"));
%loose.delete();
%g.delete();
%g2.delete();
quit();
