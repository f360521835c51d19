// Configuration datablocks: values equal to the default object datablock's are
// skipped, dynamic fields come along, later changes reach every member, and a
// deleted datablock leaves no reference behind.
function onExit() {}

function lines(%file, %text)
{
   %n = 0;
   %f = new FileObject();
   %f.openForRead(%file);
   while (!%f.isEOF())
      if (strstr(%f.readLine(), %text) >= 0)
         %n++;
   %f.close();
   %f.delete();
   return %n;
}

%g = new zypSceneGraph();
datablock zypSceneObjectDatablock(SizeOnly) { Size = "4 2"; };
datablock zypSceneObjectDatablock(Plain) { Lifetime = 0; };
datablock zypSceneObjectDatablock(Hidden) { Visible = false; };
Hidden.flavour = "mint";
datablock zypSceneObjectDatablock(StandardConfig) { Lifetime = 0; };

// No default object datablock: every non-empty field is applied.
%a = new zypSceneObject() { scenegraph = %g; Position = "5 5"; };
%a.addLinkPoint("0.5 0");
%a.setConfigDatablock(Plain);
echo("no default: position " @ %a.Position @ ", size " @ %a.Size @ ", links " @ %a.getLinkCount()
     @ ", config " @ %a.getConfigDatablock());

setDefaultSceneObjectDatablock(StandardConfig);
%b = new zypSceneObject() { scenegraph = %g; Position = "5 5"; Rotation = 30; };
%b.setConfigDatablock(SizeOnly);
echo("with default: position " @ %b.Position @ ", size " @ %b.Size @ ", rotation " @ %b.Rotation);
%b.save("out/b.cs");
echo("written: Size " @ lines("out/b.cs", "Size =") @ ", Rotation " @ lines("out/b.cs", " Rotation =")
     @ ", Lifetime " @ lines("out/b.cs", "Lifetime ="));
%trigger = new zypTrigger();
echo("trigger defaults in the default datablock: " @ StandardConfig.EnterCallback @ StandardConfig.StayCallback
     @ StandardConfig.LeaveCallback);
%trigger.delete();

%c = new zypSceneObject() { scenegraph = %g; };
%d = new zypSceneObject() { scenegraph = %g; config = Hidden; };
%c.setConfigDatablock(Hidden);
echo("dynamic field " @ %c.flavour @ ", visible " @ %c.Visible @ " " @ %d.Visible);
Hidden.Visible = true;
echo("after the change " @ %c.Visible @ " " @ %d.Visible);

Hidden.config = "Hidden";
%c.setConfigDatablock(Hidden);
echo("a config field in the datablock is not applied: " @ %c.getConfigDatablock());
%c.setConfigDatablock("none");
%d.setConfigDatablock();
echo("detached '" @ %c.getConfigDatablock() @ "' '" @ %d.getConfigDatablock() @ "'");
Hidden.Visible = false;
echo("detached objects keep " @ %c.Visible @ " " @ %d.Visible);

%e = new zypSceneObject() { scenegraph = %g; };
%e.setConfigDatablock(SizeOnly);
SizeOnly.delete();
echo("deleted config '" @ %e.getConfigDatablock() @ "'");
%e.setConfigDatablock(Hidden);
echo("reconfigured " @ %e.getConfigDatablock() @ " " @ %e.Visible);

setDefaultSceneObjectDatablock(%g);
%f = new zypSceneObject() { scenegraph = %g; Size = "3 3"; };
%f.setConfigDatablock(Plain);
echo("default kept: size " @ %f.Size);
StandardConfig.delete();
%h = new zypSceneObject() { scenegraph = %g; Size = "3 3"; };
%h.setConfigDatablock(Plain);
echo("default deleted: size " @ %h.Size);
%g.delete();
quit();
