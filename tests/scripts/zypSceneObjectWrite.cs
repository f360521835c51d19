// Writing a scene object as script: a mounted object records its parent's mount id
// and saves its rotation relative to the parent; the filter leaves defaults out.
function onExit() {}

%g = new zypSceneGraph();
%parent = new zypSceneObject() { scenegraph = %g; Rotation = 30; MountRotation = 10; };
%parent.mountID = 7;
%child = new zypSceneObject() { scenegraph = %g; Rotation = 50; Position = "3 4"; };
%child.mount(%parent);
%child.save("out/child.cs");
echo("mountToID " @ %child.mountToID @ ", rotation " @ %child.Rotation);

%file = new FileObject();
%file.openForRead("out/child.cs");
while (!%file.isEOF())
{
   %line = %file.readLine();
   if (strstr(%line, "Mass") >= 0 || strstr(%line, "scenegraph") >= 0 || strstr(%line, "mountToID") >= 0
       || strstr(%line, "Rotation") >= 0)
      echo(trim(%line));
}
%file.close();
%file.delete();
%g.delete();
quit();
