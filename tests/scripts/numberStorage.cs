// Numbers in every kind of storage: each row of the table runs on a local, a
// global, an array element, an object's field and a function's parameter, and
// prints what the number's text rule gives (whole numbers with all their
// digits up to 2^53, others with six significant digits). A row that differs
// shows what it wanted.
function onExit() {}

function row(%name, %got, %want)
{
   if (%got $= %want)
      echo(%name @ ": " @ %got);
   else
      echo(%name @ ": " @ %got @ " (want " @ %want @ ")");
}

// name, start value, statements on V (which end with %r set), wanted result.
// Loops stop after 40 steps, so a counter that no longer moves ends them.
$rows = 0;
function addRow(%name, %start, %body, %want)
{
   $rowName[$rows] = %name;
   $rowStart[$rows] = %start;
   $rowBody[$rows] = %body;
   $rowWant[$rows] = %want;
   $rows++;
}
addRow("counter past 2^24", "16777210",
       "for (%n = 0; %n < 40 && V < 16777220; %n++) V++; %r = V @ \" in \" @ %n;", "16777220 in 10");
addRow("step past 2^24", "16777210",
       "for (%n = 0; %n < 40 && V < 16777220; %n++) V += 1; %r = V @ \" in \" @ %n;", "16777220 in 10");
addRow("countdown by 0.1", "30", "for (%n = 0; %n < 26; %n++) V -= 0.1; %r = V;", "27.4");
addRow("wallet", "100", "for (%n = 0; %n < 3; %n++) V = V - 0.99; %r = V;", "97.03");
addRow("score", "0", "for (%n = 0; %n < 100; %n++) V += 250000; %r = V;", "25000000");
addRow("past 2^31", "2147483647", "V++; %r = V;", "2147483648");
addRow("2^53", "4503599627370496", "V = V * 2; %r = V;", "9007199254740992");
addRow("literal", "3000000000", "%r = V + 1;", "3000000001");
addRow("negative literal", "-3000000000", "%r = V;", "-3000000000");
addRow("literal compared", "3000000000", "%r = V > 2147483647;", "1");
addRow("literal as integer", "3000000000", "%r = V | 0;", "2147483647");
addRow("third", "1 / 3", "%r = V;", "0.333333");
addRow("tenth", "0.1", "%r = (V == 0.1) SPC V * 3;", "1 0.3");
addRow("large fraction", "1234567.5", "%r = V;", "1.23457e+06");
addRow("fraction past 2^53", "9007199254740993.5", "%r = V;", "9.0072e+15");
addRow("negative zero", "0", "V = -V; %r = V;", "-0");

// Each storage kind: how a row's body reaches V, and how V gets its start.
function runRow(%i, %kind)
{
   %start = $rowStart[%i];
   switch$ (%kind)
   {
      case "local":     %v = "%v";
      case "global":    %v = "$numberStorageV";
      case "array":     %v = "%a[2]";
      case "field":     %v = "%o.v";
      case "parameter": %v = "%p";
   }
   %body = strreplace($rowBody[%i], "V", %v);
   %code = "function numberStorageRow(%p) { %o = new ScriptObject();";
   if (%kind !$= "parameter")
      %code = %code SPC %v @ " = " @ %start @ ";";
   %code = %code SPC %body @ " %o.delete(); return %r; }";
   eval(%code);
   %got = %kind $= "parameter" ? eval("return numberStorageRow(" @ %start @ ");") : numberStorageRow(0);
   row($rowName[%i] SPC "(" @ %kind @ ")", %got, $rowWant[%i]);
}

%kinds = "local global array field parameter";
for (%i = 0; %i < $rows; %i++)
   for (%k = 0; %k < getWordCount(%kinds); %k++)
      runRow(%i, getWord(%kinds, %k));
$numberStorageV = "";

// The same loops written out at the top level, past 2^24 with a guard.
%n = 0;
for (%i = 16777210; %i < 16777220 && %n < 40; %i++) %n++;
%m = 0;
for ($i = 16777210; $i < 16777220 && %m < 40; $i++) %m++;
row("top-level counters", %i SPC %n SPC $i SPC %m, "16777220 10 16777220 10");
$i = "";

// A variable keeps the whole number; a field keeps its text and the number
// that reads as.
%third = 1 / 3;
%o = new ScriptObject() { third = 1 / 3; };
row("third kept", %third * 3 SPC %o.third * 3, "1 0.999999");
%o.delete();

// Literals in expressions, in a field initialiser and as text (the control).
%o = new ScriptObject() { v = 3000000000; w = 9007199254740992; };
row("literal initialisers", %o.v SPC %o.w, "3000000000 9007199254740992");
%o.delete();
row("literal sums", (3000000000 + 0) SPC (9007199254740992 + 0) SPC -2147483648 SPC 2147483647 + 1,
    "3000000000 9007199254740992 -2147483648 2147483648");
row("literal arguments", getSubStr("abcdef", 2, 3000000000) SPC mAbs(-3000000000), "cdef 3000000000");
row("text control", "3000000000" + 1, "3000000001");

// A native variable bound to the script keeps its own type: a float binding
// holds single precision, an integer binding whole numbers.
%scale = $timeScale;
$timeScale = 0.1;
%a = $timeScale;
$timeScale = 1 / 4;
%b = $timeScale;
$timeScale = 20000001;
%c = $timeScale;
$timeScale += 2;
row("float binding", %a SPC %b SPC %c SPC $timeScale, "0.1 0.25 2e+07 2e+07");
$timeScale = %scale;
%lag = $Pref::Net::LagThreshold;
$Pref::Net::LagThreshold = 2.75;
%a = $Pref::Net::LagThreshold;
$Pref::Net::LagThreshold = 20000000;
$Pref::Net::LagThreshold++;
%b = $Pref::Net::LagThreshold;
row("integer binding", %a SPC %b, "2 20000001");
$Pref::Net::LagThreshold = %lag;
quit();
