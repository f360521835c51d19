// A clean-up loop over a range of ids reaches objects the engine keeps: the
// scene ticker refuses, and scenes made afterwards still step.
%g = new zypSceneGraph();
for (%i = %g; %i < %g + 8; %i++)
   if (isObject(%i) && %i.getClassName() $= "SimObject")
   {
      %i.delete();
      echo("kept:" SPC isObject(%i));
   }
%g.delete();
%h = new zypSceneGraph();
echo("new graph:" SPC isObject(%h));
%h.delete();
// A scene left to the shutdown with no group, beside the ticker.
%k = new zypSceneGraph();
echo("done");
quit();
