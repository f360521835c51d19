// Arguments computed as fractions reach a script function with the text they
// were written as, and read as that text's numbers: as a float, as an
// integer (its whole part) and in comparisons.
function readings(%x)
{
   return %x @ "|" @ (%x + 0) @ "|" @ (%x | 0) @ "|" @ (%x * 16) @ "|" @ (%x $= "2.5") @ "|" @ (%x == 2.5);
}
%half = 0.5;
echo("computed: " @ readings(%half * 5) SPC readings(-1.5 - 3) SPC readings(99.9375 + 0) SPC readings(0 - 0.0625));
echo("edges: " @ readings(100.5 + 0) SPC readings(1 / 3) SPC readings(0.03125 * 1) SPC readings(-0.5 * 0) SPC readings(8 / 2));

// Every sixteenth across the range reads back as the value it was computed from.
%bad = 0;
for (%n = -1601; %n <= 1601; %n++)
{
   %v = %n / 16;
   %text = readings(%v);
   if (getSubStr(%text, 0, strpos(%text, "|")) !$= (%v @ "") || (%v + 0) != %n / 16)
      %bad++;
}
echo("sixteenths misread: " @ %bad);

// A later argument whose text merely resembles the last computed one reads
// as its own text.
function first(%x) { return (%x + 0) @ "," @ (%x | 0) @ "," @ strlen(%x); }
echo("resembling: " @ first(12.5 * 1) SPC first("12") SPC first("12.5x") SPC first("12.5") SPC first("-12.5") SPC first(" 12.5"));

// Two parameters, the second computed inside the first call's arguments, and
// a global parameter.
function pair(%a, %b) { return (%a + %b) @ "/" @ %a @ "/" @ %b; }
function inner(%c) { return %c * 2; }
echo("nested: " @ pair(0.25 * 3, inner(1.5 - 0.25)) SPC pair(inner(0.125 * 1), -0.375 + 0));
function toGlobal($floatArg) { return $floatArg + 1; }
echo("global: " @ toGlobal(2.75 - 1) SPC $floatArg);

// Native functions get the texts.
echo("native: " @ mFloor(7.5 - 1) SPC strlen(0.0625 * 1) SPC getWord(1.25 * 1 SPC "x", 0));

// A parameter assigned in the call is not seen by the next one.
function assign(%x, %mode) { if (%mode) %x = "text"; return %x @ ":" @ (%x + 0); }
echo("assigned: " @ assign(3.5 * 1, 1) SPC assign(3.5 * 1) SPC assign("3.5") SPC assign());

// Variables holding numbers pass to calls and come back from them as the text
// they read as (six significant digits, whole numbers with all their digits).
function same(%x) { return %x; }
function viaVar(%x) { %y = %x * 1; return %y; }
%third = 1 / 3;
%precise = 0.1234567 * 1;
%big = 999999.5 * 1;
%negZero = -0.5 * 0;
%million = 1000000 * 1;
%sixteenth = 99.9375 * 1;
echo("variables: " @ same(%third) SPC same(%precise) SPC same(%big) SPC same(%negZero) SPC same(%million) SPC same(%sixteenth));
echo("returned: " @ viaVar(2.5) SPC (viaVar(0.1234567) + 0) SPC viaVar(-0.5 * 0) SPC (viaVar(-4.5) | 0) SPC (viaVar(99.9375) * 16));
quit();
