// The result of a run is the text it leaves current, whether a variable holds
// an object id as a number or as text: each body below runs as a function of
// %o (called with the id as a number and as text), and as top-level code over
// a global holding it either way.
function onExit() {}

function resetProbe()
{
   Probe.x = 5;
   Probe.y = 2;
   Probe.s = "text";
   Probe.x1 = 3;
}

new ScriptObject(Probe);
%id = Probe.getId();
$asNumber = %id | 0;
$asText = %id @ "";

// The id reads as "ID", so the expected results do not depend on it.
function show(%result)
{
   return "[" @ strreplace(%result, $probeId, "ID") @ "]";
}
$probeId = %id;

%n = 0;
%body[%n++] = "if (%o.x) {}";
%body[%n++] = "if (%o.x > 2) {}";
%body[%n++] = "if (%o.x1) {}";
%body[%n++] = "if (%o.x[1]) {}";
%body[%n++] = "if (%o.nothing) {}";
%body[%n++] = "return %o;";
%body[%n++] = "%y = %o;";
%body[%n++] = "%y = %o.x;";
%body[%n++] = "%y = %o.x + 1;";
%body[%n++] = "%y = %o.x * %o.y;";
%body[%n++] = "%y = %o.x @ %o.s;";
%body[%n++] = "%y = %o.s;";
%body[%n++] = "%o.x = 7;";
%body[%n++] = "%o.x = \"seven\";";
%body[%n++] = "%o.x = %o.y;";
%body[%n++] = "%o.x++;";
%body[%n++] = "%o.x--;";
%body[%n++] = "%o.x += 2;";
%body[%n++] = "%o.x = %o.x + 1;";
%body[%n++] = "%o.x = %o.x * 0.5;";
%body[%n++] = "%o.x = %o.x - %o.y;";
%body[%n++] = "%o.x = %o.x + 1; %o.y = %o.y + 1;";
%body[%n++] = "%o.x[1] = 4;";
%body[%n++] = "%o.x++; if (%o.x) {}";
%body[%n++] = "%o.x = %o.x + 1; if (%o.y) {}";
%body[%n++] = "while (%o.x < 9) %o.x++;";
%body[%n++] = "for (%i = 0; %i < 3; %i++) %o.x = %o.x + %i;";
%body[%n++] = "%o.getId(); if (%o.x) {}";
%body[%n++] = "%o.x = %o.getId();";
%body[%n++] = "if (%o.x) {} %y = 1;";
%body[%n++] = "if (%o.x) {} %y = 1.5;";
%body[%n++] = "if (%o.x) {} %y = \"a\";";
%body[%n++] = "%z = %o; if (%z.x) {}";
%body[%n++] = "%z = %o | 0; if (%z.x) {}";
%body[%n++] = "%z = %o.x; if (%o.y) {} return %z;";

$differences = 0;
for (%i = 1; %i <= %n; %i++)
{
   %b = %body[%i];
   // A text argument that reads as a number binds as one: the text is made
   // in the function itself.
   eval("function probe" @ %i @ "(%o, %asText) { if (%asText) %o = %o @ \"\"; " @ %b @ "}");
   eval("function probeCalls" @ %i @ "(%number)"
        @ "{ resetProbe(); $byNumber = probe" @ %i @ "(%number, false);"
        @ "  resetProbe(); $byText = probe" @ %i @ "(%number, true); }");
   eval("probeCalls" @ %i @ "($asNumber);");
   %byNumber = $byNumber;
   %byText = $byText;

   // Top-level code over a global, run by eval.
   %global = strreplace(%b, "%o", "$o");
   %global = strreplace(%global, "%", "$g");
   resetProbe();
   $o = $asNumber | 0;
   %globalNumber = eval(%global);
   resetProbe();
   $o = $asText;
   %globalText = eval(%global);

   %same = %byNumber $= %byText && %globalNumber $= %globalText;
   if (!%same)
      $differences++;
   echo(%b @ " -> " @ show(%byText) @ " top-level " @ show(%globalText)
        @ (%same ? "" : "  DIFFERENT: by number " @ show(%byNumber) @ ", top-level " @ show(%globalNumber)));
}
echo($differences @ " differences");

// The number and the text held in the same function, one after the other.
function both(%number)
{
   %text = %number @ "";
   if (%number.x) {}
   %first = "number " @ show(probeResult(%number, false));
   return %first @ ", text " @ show(probeResult(%text, true));
}
function probeResult(%o, %asText)
{
   if (%asText)
      %o = %o @ "";
   %o.x = %o.x + 1;
   if (%o.y) {}
}
resetProbe();
echo(both($asNumber));
quit();
