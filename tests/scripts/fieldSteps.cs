// Fields of objects held in variables, stepped and assigned as numbers over
// many passes: objects named by id, by name, missing or deleted; static and
// dynamic fields; values past a million; globals holding objects.
new ScriptObject(StepHost) { total = 0; };
new SimObject(StepPlain);
function stepFields(%o, %n)
{
   for (%i = 0; %i < %n; %i++)
   {
      %o.a++;
      %o.b += 2.5;
      %o.c -= 1;
      %o.d *= 3;
      %o.e = %o.e + 1000000 + %i;
      %o.f = %o.a * 0.5;
      %o.g = %o.a / 3;
      %o.list[%i % 2]++;
   }
   return %o.a SPC %o.b SPC %o.c SPC %o.d SPC %o.e SPC %o.f SPC %o.g SPC %o.list[0] SPC %o.list[1];
}
echo("by id: " @ stepFields(StepHost.getId(), 5));
echo("by name: " @ stepFields("StepHost", 3));
echo("again: " @ stepFields(StepHost, 1));
StepHost.d = "2 apples";
echo("text: " @ stepFields(StepHost, 2));
echo("missing: [" @ stepFields("NoSuchObject", 2) @ "] [" @ stepFields("", 1) @ "] [" @ stepFields(999999, 1) @ "]");
%gone = new ScriptObject();
%goneId = %gone.getId();
%gone.delete();
echo("deleted: [" @ stepFields(%goneId, 2) @ "]");

function stepStatic(%o)
{
   for (%i = 0; %i < 3; %i++)
   {
      %o.internalName++;
      %o.internalName = %o.internalName * 2;
   }
   return %o.internalName;
}
echo("static: " @ stepStatic(StepPlain) @ " " @ StepPlain.internalName);

$stepGlobal = StepHost;
for ($k = 0; $k < 4; $k++)
{
   $stepGlobal.h += 0.25;
   $stepGlobal.big = $stepGlobal.big + 123456789;
}
echo("global: " @ StepHost.h SPC StepHost.big SPC StepHost.big + 1);

// A number written to a field reads back as its text does, not as the number.
function textValues(%o)
{
   %o.third = 1 / 3;
   %o.big = 1234567.89;
   %o.tiny = 0.000012345678;
   %o.neg = -2.5e-7;
   %o.huge = 3.0e20;
   %o.third *= 3;
   %o.whole = 9007199254740993;
   return %o.third SPC %o.big + 0 SPC %o.tiny * 1000000 SPC %o.neg * -10000000 SPC %o.huge / 1e20 SPC %o.whole - 9007199254740990;
}
echo("text values: " @ textValues(StepHost) @ " / " @ textValues(StepPlain));
quit();
