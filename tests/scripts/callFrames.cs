// Parameters and locals of repeated and nested calls: every call sees its own
// arguments as given, missing ones and old locals read empty, and numbers keep
// the text they were passed with.
function show(%a, %b, %c)
{
   %r = "[" @ %a @ "|" @ %b @ "|" @ %c @ "|" @ %old @ "]";
   %old = "stale";
   return %r;
}
echo("texts: " @ show("007", "-0", "0") @ show(-12, 2147483647, "1e3") @ show("x") @ show());
echo("numbers: " @ ("007" + 1) SPC ("-0" * 1) SPC show(" 5", "5 ", "+5"));

// A parameter assigned another kind of value is not seen by the next call.
function reassign(%n, %mode)
{
   if (%mode == 1)
      %n = "text";
   else if (%mode == 2)
      %n = %n * 0.5;
   else if (%mode == 3)
      %n++;
   return %n;
}
echo("reassign: " @ reassign(5, 1) SPC reassign(5, 0) SPC reassign(7, 2) SPC reassign(8) SPC reassign(9, 3) SPC reassign());

// Deeper than the frames kept for one function, with a local of each level.
function depth(%n)
{
   %mine = "level" @ %n;
   if (%n > 0)
      %inner = depth(%n - 1);
   return %n > 0 ? %mine @ "," @ getWord(%inner, 0) : %mine;
}
echo("depth: " @ depth(40) SPC depth(2) SPC depth(0));

// Many parameters, a repeated parameter name, and a global parameter.
function many(%a, %b, %c, %d, %e, %f, %g, %h)
{
   return %a @ %b @ %c @ %d @ %e @ %f @ %g @ %h;
}
function twice(%x, %x)
{
   return %x;
}
function globalParam($gp, %y)
{
   return $gp @ %y;
}
echo("shapes: " @ many(1, 2, 3, 4, 5, 6, 7, 8) SPC many(1, 2) SPC twice(1, 2) SPC twice(3) SPC globalParam(4, 5) SPC $gp
     SPC globalParam(6) SPC $gp);

// A long text passed in does not stay behind for the next call.
function measure(%s)
{
   return strlen(%s);
}
%long = "";
for (%i = 0; %i < 40; %i++)
   %long = %long @ "abcdefghij";
echo("lengths: " @ measure(%long) SPC measure() SPC measure("ab"));
// Functions called in turn from one place share the frames kept at that
// depth; none sees what another, or its own earlier call, left behind.
function fa(%x) { %seen = %la; %la = "a" @ %x; return %seen @ %x; }
function fb(%x) { %seen = %lb; %lb = "b" @ %x; return %seen @ %x; }
function fc(%x, %y) { %seen = %lc @ %y; %lc = "c" @ %x; return %seen @ %x; }
%out = "";
for (%i = 0; %i < 4; %i++)
   %out = %out @ fa(%i) @ fb(%i) @ fc(%i) @ fa(%i + 10) @ ",";
echo("turns: " @ %out);

// A local made by code evaluated in the frame is gone in the next call.
function evalLocal(%set)
{
   if (%set)
      eval("%z = \"made\";");
   return "[" @ %z @ "]";
}
echo("eval locals: " @ evalLocal(1) @ evalLocal(0) @ evalLocal(1) @ evalLocal(0));
// A function's locals are blanked for its next call at the same depth, also
// when it has many, long ones, ones made only now and then, or when variables
// are deleted elsewhere between its calls.
function fewLocals(%i) { %seen = %p @ %q @ %r; %p = %i; %q = "q"; %r = %i * 0.5; return %seen; }
function manyLocals(%i)
{
   %seen = "";
   for (%k = 0; %k < 20; %k++)
      %seen = %seen @ %v[%k];
   for (%k = 0; %k < 20; %k++)
      %v[%k] = %k;
   return %seen @ %w;
}
function longLocal(%i) { %seen = strlen(%t) @ %u; %t = %i % 2 ? $callFramesLong : "x"; %u = "u"; return %seen; }
function someLocals(%i)
{
   %seen = %a @ %b @ %c;
   if (%i % 3 == 0)
      %b = "b";
   %a = "a";
   if (%i == 4)
   {
      %c = "c";
      deleteVariables("$callFramesGone*");
   }
   return %seen;
}
$callFramesLong = %long;
$callFramesGone1 = 1;
%out = "";
for (%i = 0; %i < 6; %i++)
   %out = %out @ "[" @ fewLocals(%i) @ "]";
for (%i = 0; %i < 6; %i++)
   %out = %out @ "[" @ manyLocals(%i) @ "]";
for (%i = 0; %i < 6; %i++)
   %out = %out @ "[" @ longLocal(%i) @ "]";
for (%i = 0; %i < 6; %i++)
   %out = %out @ "[" @ someLocals(%i) @ "]";
echo("locals blanked: " @ %out SPC $callFramesGone1);
quit();
