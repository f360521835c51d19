// Field statements run one after another on the same variable: the object
// selected by id, by name, by a global, deleted or missing; fields that do
// not exist yet, static fields, big numbers and every operation.
function onExit() {}

function RunBox::steps(%this, %n)
{
   %this.a = %this.a + %n;
   %this.b++;
   %this.c--;
   %this.d = %this.d * 2;
   %this.e = %this.e - 0.5;
   %this.f = %this.f + %n;
   %this.internalName = %this.internalName + 1;
   %this.g = %this.g + 1000000;
   %this.g = %this.g * 3;
   %this.h++;
}
function runSteps(%o, %times)
{
   for (%i = 0; %i < %times; %i++)
      %o.steps(%i);
   return %o.a SPC %o.b SPC %o.c SPC %o.d SPC %o.e SPC %o.f SPC %o.internalName SPC %o.g SPC %o.h;
}

%x = new ScriptObject(RunBox) { a = 0; b = 0; c = 0; d = 1; e = 0; f = 0; g = 0; };
echo("by id: " @ runSteps(%x, 4));
echo("again: " @ runSteps(%x, 2));

new ScriptObject(NamedRunBox) { class = RunBox; a = 1; b = 1; c = 1; d = 1; e = 1; f = 1; g = 1; };
echo("by name: " @ runSteps("NamedRunBox", 3));

// The same statements on one variable outside a method, by a global and by
// a local holding the object's name.
function pairs()
{
   $runBox.a = $runBox.a + 5;
   $runBox.b = $runBox.b + 1;
   $runBox.b++;
   %o = "NamedRunBox";
   %o.a = %o.a + 5;
   %o.a++;
   %o.b = %o.b * 4;
   %n = 2;
   %o.c = %o.c - %n;
   %o.c = %o.c - %n;
   return $runBox.a SPC $runBox.b SPC %o.a SPC %o.b SPC %o.c;
}
$runBox = %x;
echo("pairs: " @ pairs());
$runBox = "NamedRunBox";
echo("pairs by name: " @ pairs());

// A variable naming two objects in turn, and an object deleted.
function swap(%first, %second)
{
   %o = %first;
   %o.a = %o.a + 1;
   %o.b++;
   %o = %second;
   %o.a = %o.a + 1;
   %o.b++;
   return %first.a SPC %first.b SPC %second.a SPC %second.b;
}
%y = new ScriptObject(RunBox) { a = 10; b = 10; };
echo("swap: " @ swap(%x, %y) @ " / " @ swap(%y, %x));
%y.delete();
echo("deleted: " @ swap(%x, %y));
echo("missing: " @ swap(%x, 987654));
quit();
