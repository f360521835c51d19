// Writing a scene object as script: a mounted object records its parent's mount id
// and saves its rotation relative to the parent; the filter leaves defaults out. An
// object that is not to be saved, or whose deletion waits for the next update, is
// left out of its scene's text, and an object mounted to it is written unmounted.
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

function printObjectLines(%path)
{
   %file = new FileObject();
   %file.openForRead(%path);
   while (!%file.isEOF())
   {
      %line = %file.readLine();
      if (strstr(%line, "new ") >= 0 || strstr(%line, "mountToID") >= 0)
         echo(trim(%line));
   }
   %file.close();
   %file.delete();
}

%g = new zypSceneGraph(SavedScene);
%kept = new zypSceneObject(Kept) { scenegraph = %g; };
%spark = new zypSceneObject(Spark) { scenegraph = %g; };
%spark.setCanSave(false);
%rider = new zypSceneObject(Rider) { scenegraph = %g; };
%rider.mount(%spark);
%onKept = new zypSceneObject(OnKept) { scenegraph = %g; };
%onKept.mount(%kept);
%gone = new zypSceneObject(Gone) { scenegraph = %g; };
%gone.safeDelete();
echo("can save " @ %kept.getCanSave() @ " " @ %spark.getCanSave());
%g.save("out/scene.cs");
printObjectLines("out/scene.cs");
%g.delete();
quit();
