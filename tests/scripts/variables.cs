// Globals, locals, arrays and undefined values.
$shared = "global";
%local = "top level";
function readScopes()
{
   %local = "function";
   $madeInside = "created";
   return $shared SPC %local;
}
echo("scopes: " @ readScopes() SPC "/" SPC %local SPC $madeInside);

function callerLocal()
{
   return "[" @ %local @ "]";
}
echo("no caller locals: " @ callerLocal());

function counter()
{
   %calls++;
   $calls++;
   return %calls SPC $calls;
}
counter();
echo("locals start fresh: " @ counter());

// Names are not case-sensitive and may contain "::".
$MixedCase = 1;
$mixedcase = $MIXEDCASE + 1;
$pref::Test::Value = "deep";
echo("names: " @ $mixedCase SPC $PREF::test::value);

// An array element is the variable named by the base and the index text;
// several indexes are joined with "_".
$a[1] = "one";
$a["key"] = "keyed";
$m[1, 2] = "m12";
$m["x", "y", 3] = "mxy3";
echo("arrays: " @ $a1 SPC $a[1.0] SPC $a[0.5 + 0.5] SPC $a["1"] SPC $akey SPC $m1_2 SPC $mx_y_3 SPC "[" @ $a["01"] @ "]");
for (%x = 0; %x < 3; %x++)
   for (%y = 0; %y < 3; %y++)
      %grid[%x, %y] = %x * 10 + %y;
echo("local grid: " @ %grid[2, 1] SPC %grid[0, 2] SPC %grid1_1 SPC "[" @ %grid[3, 0] @ "]");
// More elements than names kept at hand, read back in a different order.
for (%x = 0; %x < 20; %x++)
   for (%y = 0; %y < 20; %y++)
      %big[%x, %y] = %x * 100 + %y;
%sum = 0;
%wrong = 0;
for (%y = 19; %y >= 0; %y--)
   for (%x = 0; %x < 20; %x++)
   {
      %sum += %big[%x, %y];
      if (%big[%x, %y] != %x * 100 + %y)
         %wrong++;
   }
echo("big grid: " @ %sum SPC %wrong SPC %big7_13 SPC %big19_0);
%i = 2;
$list[%i] = "two";
$list[%i + 1] = "three";
echo("computed indexes: " @ $list2 SPC $list[3] SPC $list[%i @ ""]);

// Undefined variables read as the empty text and as 0.
echo("undefined: [" @ $nothing @ "] " @ $nothing + 1 SPC ($nothing $= "") SPC strlen(%nothing) SPC ($nothing == 0) SPC "[" @ $nothing[4] @ "]");
$Con::warnUndefinedVariables = true;
echo("warned: [" @ $stillNothing @ %alsoNothing @ "]");
$Con::warnUndefinedVariables = false;
echo("quiet again: [" @ $stillNothing @ "]");

// Missing arguments leave parameters undefined; extra ones are ignored.
function three(%a, %b, %c)
{
   return "[" @ %a @ "][" @ %b @ "][" @ %c @ "]";
}
echo("arguments: " @ three(1) SPC three(1, 2, 3, 4) SPC three());
function setGlobal($param, %other)
{
   %other = "changed";
}
setGlobal("through a parameter", "x");
echo("global parameter: " @ $param);

// Values keep their kind: floats are stored with double precision, texts
// read as the number they start with (but not when 256 bytes or longer).
$tenth = 0.1;
$half = 0.5;
$lead = "12abc";
for (%n = 0; %n < 300; %n++)
   %digits = %digits @ "1";
$longNumber = %digits;
echo("kinds: " @ ($tenth == 0.1) SPC ($half == 0.5) SPC $lead + 1 SPC $lead * 1 SPC $longNumber + 1 SPC strlen($longNumber));
$max = 2147483647;
$max++;
$wrap = 2147483647;
$wrap <<= 1;
echo("limits: " @ $max SPC $wrap);

// Text evaluated with no call frame cannot use locals.
schedule(0, 0, "eval", "%lost = 5; $kept = 6;");
schedule(0, 0, "eval", "echo(\"no frame: [\" @ %lost @ \"] \" @ $kept); quit();");
