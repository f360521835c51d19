// A field of an object held in a variable set from its own value and a
// number, run many times: each operation, constant and variable operands,
// objects by id and by name, missing, unset or deleted on the way, fields
// that hold text or are removed between runs, big numbers, static fields and
// field setters, and the value read back as text and as a number.
function onExit() {}

function UpdBox::add(%this, %n)
{
   %this.total = %this.total + %n;
}
function UpdBox::both(%this, %n)
{
   %this.total = %this.total + %n;
   %this.count = %this.count + 1;
}
function UpdBox::others(%this, %n)
{
   %this.total = %this.total - %n;
   %this.scale = %this.scale * %n;
   %this.down = %this.down - 2.5;
   %this.up = %this.up * 3;
}
function runAdds(%o, %times, %step)
{
   %r = "";
   for (%i = 0; %i < %times; %i++)
      %r = %o.add(%i * %step);
   return %r;
}

%a = new ScriptObject(UpdBox) { total = 0; count = 0; scale = 1; down = 0; up = 1; };
echo("returns: " @ runAdds(%a, 5, 1) SPC %a.total SPC (%a.total + 0) SPC (%a.total | 0));
for (%i = 0; %i < 4; %i++)
   %a.both(0.25);
echo("both: " @ %a.total SPC %a.count SPC %a.getFieldValue("total") SPC %a.count * 2);
for (%i = 1; %i <= 4; %i++)
   %a.others(%i);
echo("others: " @ %a.total SPC %a.scale SPC %a.down SPC %a.up SPC %a.up / 3);
function UpdBox::computed(%this, %n)
{
   %this.total = %this.total + %n * 2;
   %this.scale = %this.scale * -%n;
   %this.down = %this.down - (%n - 1);
}
for (%i = 1; %i <= 3; %i++)
   %a.computed(%i);
echo("computed: " @ %a.total SPC %a.scale SPC %a.down);

// Fractions, sixteenths, values past a million and past F64's whole numbers.
%b = new ScriptObject(UpdBox) { total = 0; };
%steps = "0.1 0.0625 -99.9375 999999 1 1234567 -3e20 3e20 9007199254740992 0.333333 -0";
for (%i = 0; %i < getWordCount(%steps); %i++)
{
   %r = %b.add(getWord(%steps, %i));
   echo(getWord(%steps, %i) @ ": returned " @ %r @ ", field " @ %b.total @ ", plus one " @ (%b.total + 1) @
        ", int " @ (%b.total | 0) @ ", by name " @ %b.getFieldValue("total"));
}
%b.total = 0;
%b.add(-0);
echo("zero: " @ %b.total);
%b.total = -0;
%b.add(0);
echo("minus zero: " @ %b.total);
%b.total = -1e308;
%b.others(1e308);
echo("overflow: " @ %b.total SPC %b.scale);

// A field holding text reads as the number it starts with.
%b.total = "2 apples";
%b.add(3);
echo("text: " @ %b.total);
%b.total = "pears";
%b.add(3);
echo("no number: " @ %b.total);
%b.total = "";
%b.add(7);
echo("removed: " @ %b.total SPC %b.getFieldValue("total"));
function addTwice(%o, %n)
{
   for (%i = 0; %i < 3; %i++)
   {
      %o.total = %o.total + %n;
      %o.total = "";
      %o.total = %o.total + %n;
   }
   return %o.total;
}
echo("removed in the loop: " @ addTwice(%b, 4));

// Objects by name, missing, deleted during the loop and unset variables.
function addTo(%o, %times, %step)
{
   for (%i = 0; %i < %times; %i++)
      %o.total = %o.total + %step;
   return "[" @ %o.total @ "]";
}
new ScriptObject(UpdNamed) { total = 10; };
echo("by name: " @ addTo("UpdNamed", 3, 2) SPC UpdNamed.total);
echo("missing: " @ addTo("NoSuchUpdObject", 2, 1) SPC addTo("", 2, 1) SPC addTo(999999, 2, 1));
%gone = new ScriptObject() { total = 1; };
%goneId = %gone.getId();
%gone.delete();
echo("deleted before: " @ addTo(%goneId, 2, 1));
function addThenDelete(%o, %n)
{
   %r = "";
   for (%i = 0; %i < %n; %i++)
   {
      %o.total = %o.total + %i;
      %o.count = %o.count + 1;
      %r = %r @ "[" @ %o.total @ "]";
      if (%i == 1)
         %o.delete();
   }
   return %r;
}
echo("deleted: " @ addThenDelete(new ScriptObject() { total = 5; }, 4));
function addSwitching(%first, %second)
{
   %o = %first;
   for (%i = 0; %i < 4; %i++)
   {
      %o.total = %o.total + 1;
      %o = %i % 2 ? %first : %second;
   }
   return %first.total SPC %second.total;
}
echo("switching: " @ addSwitching(new ScriptObject() { total = 1; }, new ScriptObject() { total = 100; }));
function addUnset(%n)
{
   for (%i = 0; %i < %n; %i++)
      %nothing.total = %nothing.total + 1;
   return "[" @ %nothing.total @ "]";
}
echo("unset: " @ addUnset(2));
function addUnsetOperand(%o)
{
   %o.total = %o.total + %noOperand;
   %none.total = %none.total - %noOperand;
   return "[" @ %o.total @ "]";
}
$Con::warnUndefinedVariables = true;
echo("unset warned: " @ addUnset(2));
echo("unset operand: " @ addUnsetOperand(%a));
$Con::warnUndefinedVariables = false;
$updGlobal = %a;
for ($k = 0; $k < 3; $k++)
   $updGlobal.total = $updGlobal.total * 2;
echo("global: " @ %a.total);

// Static fields and field setters of engine classes.
%s = new ScriptObject() { internalName = 3; };
for (%i = 0; %i < 3; %i++)
   %s.internalName = %s.internalName * 4;
echo("static: " @ %s.internalName);
%g = new zypSceneGraph();
for (%i = 0; %i < 3; %i++)
   %g.scenePhysicsTargetFPS = %g.scenePhysicsTargetFPS - 20;
echo("setter: " @ %g.scenePhysicsTargetFPS SPC %g.getScenePhysicsTargetFPS());
for (%i = 0; %i < 5; %i++)
   %g.scenePhysicsTargetFPS = %g.scenePhysicsTargetFPS - 1000;
echo("setter refused: " @ %g.scenePhysicsTargetFPS);
%g.delete();

// Not one statement of its kind: an array field, another variable or another
// field on the right, another operation.
function notOneField(%o, %p, %n)
{
   for (%i = 0; %i < %n; %i++)
   {
      %o.list[%i % 2] = %o.list[%i % 2] + %i;
      %o.x = %p.x + %i;
      %o.y = %o.x + %i;
      %o.z = %o.z / 2;
      %o.w = %n + %o.w;
   }
   return %o.list[0] SPC %o.list[1] SPC %o.x SPC %o.y SPC %o.z SPC %o.w;
}
%p = new ScriptObject() { x = 1000; };
echo("not fused: " @ notOneField(new ScriptObject() { z = 64; }, %p, 4));

// The value as a result and as the last statement's text.
function UpdBox::addReturn(%this, %n)
{
   %this.total = %this.total + %n;
   return %this.total;
}
%c = new ScriptObject(UpdBox) { total = 0.5; };
echo("as number: " @ %c.addReturn(1) * 2 SPC %c.add(1000000) + 1 SPC %c.add(0.125) SPC %c.total);

// Near the end of the float stack: each level of deepUpdate leaves two values
// on it, so the last levels that fit run the statement at its base with less
// and less room, and the first that does not stops where the words one by one
// would. Each depth runs as its own event.
function deepUpdate(%n, %o, %kind, %k)
{
   if (%n $= "0")
   {
      if (%kind $= "variable")
         %o.v = %o.v + %k;
      else if (%kind $= "constant")
         %o.w = %o.w * 2;
      else
         %o.u = %o.u - -%k;
      return %o.v;
   }
   %m = %n - 1;
   return (deepUpdate(%m, %o, %kind, %k) + 1.5) * 2.5;
}
function tryDepth(%d, %o, %kind)
{
   echo(%d SPC %kind @ ": " @ deepUpdate(%d, %o, %kind, 0.5) @ " after " @ %o.v SPC %o.w SPC %o.u);
}
// One or two more values left below the recursion leave less room.
function tryDepthShifted(%d, %o, %kind)
{
   echo(%d SPC %kind @ " shifted: " @ deepUpdate(%d, %o, %kind, 0.5) * 1.25 @ " after " @ %o.v SPC %o.w SPC %o.u);
}
function tryDepthShiftedTwice(%d, %o, %kind)
{
   echo(%d SPC %kind @ " shifted twice: " @ deepUpdate(%d, %o, %kind, 0.5) * 1.25 + 0.5 @ " after " @ %o.v SPC %o.w SPC
        %o.u);
}
function report(%o)
{
   echo("at the end: " @ %o.v SPC %o.w SPC %o.u);
   quit();
}
%o = new ScriptObject() { w = 1; };
for (%i = 0; %i < 3; %i++)
{
   %kind = getWord("variable constant expression", %i);
   for (%d = 510; %d <= 511; %d++)
   {
      schedule(0, 0, tryDepth, %d, %o, %kind);
      schedule(0, 0, tryDepthShifted, %d, %o, %kind);
      schedule(0, 0, tryDepthShiftedTwice, %d, %o, %kind);
   }
}
schedule(1, 0, report, %o);
