// A control tree is at most 100 controls deep: an add that would make it deeper is
// refused with an error and the control stays where it was, however the tree is
// built (top down, bottom up, a subtree moved, a canvas layer, a .gui file). A tree
// at the limit wakes, resizes, sleeps, saves, loads back and deletes.
function onExit() {}
$GUI::fontCacheDirectory = "";
new GuiControlProfile(GuiDefaultProfile) { fontType = "Liberation Sans"; fontSize = 14; };
new GuiCanvas(Offscreen);

// Controls from %control down its first children.
function depthOf(%control)
{
   for (%n = 0; isObject(%control); %n++)
      %control = %control.getCount() > 0 ? %control.getObject(0) : "";
   return %n;
}
function level()
{
   return new GuiControl() { horizSizing = "width"; vertSizing = "height"; extent = "400 300"; };
}
// A chain built from the top down, %want controls or as many as are taken; $Level[n]
// is its nth control, $Bottom its last.
function chainDown(%want)
{
   %top = level();
   %parent = %top;
   $Level[1] = %top;
   for (%i = 1; %i < %want; %i++)
   {
      %child = level();
      %parent.add(%child);
      if (%child.getGroup() != %parent.getId())
      {
         echo("level " @ (%i + 1) @ " refused, left in " @ %child.getGroup().getName());
         %child.delete();
         break;
      }
      %parent = %child;
      $Level[%i + 1] = %child;
   }
   $Bottom = %parent;
   return %top;
}

echo("-- top down");
%top = chainDown(5000);
echo("depth " @ depthOf(%top));
%top.delete();

echo("-- bottom up");
%bottom = level();
for (%i = 1; %i < 5000; %i++)
{
   %up = level();
   %up.add(%bottom);
   if (%bottom.getGroup() == %up.getId())
      %bottom = %up;
   else
   {
      echo("level " @ (%i + 1) @ " refused");
      %up.delete();
      break;
   }
}
echo("depth " @ depthOf(%bottom));
%bottom.delete();

echo("-- a subtree moved");
%a = chainDown(60);
%a41 = $Level[41];
%a40 = $Level[40];
%b = chainDown(60);
%a41.add(%b);
echo("60 under the 41st: left in " @ %b.getGroup().getName());
%a40.add(%b);
echo("60 under the 40th: taken " @ (%b.getGroup() == %a40.getId()));
%a.delete();
echo("deleted " @ !isObject(%b));

echo("-- woken, resized, slept and deleted in a canvas");
%top = chainDown(100);
Offscreen.add(%top);
echo("as content: " @ (%top.getGroup() == Offscreen.getId()) @ ", awake " @ $Bottom.isAwake());
%top.delete();
%top = chainDown(99);
Offscreen.add(%top);
echo("as content: " @ (%top.getGroup() == Offscreen.getId()) @ ", awake " @ $Bottom.isAwake());
%top.resize(0, 0, 500, 420);
echo("bottom extent " @ $Bottom.getExtent());
Offscreen.remove(%top);
echo("asleep " @ !$Bottom.isAwake());
%top.delete();
echo("deleted " @ !isObject($Bottom));

echo("-- saved and loaded");
%top = chainDown(100);
%top.setName(DeepTop);
echo("saved " @ DeepTop.save("ui/deep.gui"));
%top.delete();
exec("ui/deep.gui");
echo("loaded depth " @ depthOf(DeepTop));
DeepTop.delete();

// A file nested deeper than the limit: the controls past it are refused and kept
// apart, named in the errors.
%file = new FileObject();
%file.openForWrite("ui/deeper.gui");
for (%i = 1; %i <= 104; %i++)
   %file.writeLine("new GuiControl(Deeper" @ %i @ ") {");
for (%i = 1; %i <= 104; %i++)
   %file.writeLine("};");
%file.close();
%file.delete();
exec("ui/deeper.gui");
echo("loaded depth " @ depthOf(Deeper1) @ ", the rest " @ depthOf(Deeper101) @ " in " @ Deeper101.getGroup().getName());
Deeper1.delete();
Deeper101.delete();
Offscreen.delete();
quit();
