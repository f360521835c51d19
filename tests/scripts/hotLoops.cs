// Code run many times: every comparison driving both kinds of jump, in loops
// and branches, at and around equality, and assignments whose value changes
// kind from one pass to the next.
function compareAll(%a, %b)
{
   %r = "";
   if (%a == %b) %r = %r @ "eq "; else %r = %r @ "!eq ";
   if (%a > %b) %r = %r @ "gt "; else %r = %r @ "!gt ";
   if (%a >= %b) %r = %r @ "ge "; else %r = %r @ "!ge ";
   if (%a < %b) %r = %r @ "lt "; else %r = %r @ "!lt ";
   if (%a <= %b) %r = %r @ "le "; else %r = %r @ "!le ";
   if (%a != %b) %r = %r @ "ne"; else %r = %r @ "!ne";
   return %r;
}
for (%k = 0; %k < 3; %k++)
   echo("compare: " @ compareAll(1, 2) @ " | " @ compareAll(2, 2) @ " | " @ compareAll(3, 2) @ " | " @ compareAll(-0.5, "x"));

function countWhile(%n, %kind)
{
   %c = 0;
   %i = 0;
   switch (%kind)
   {
      case 0: while (%i < %n) { %i++; %c++; }
      case 1: while (%i <= %n) { %i++; %c++; }
      case 2: while (%n > %i) { %i++; %c++; }
      case 3: while (%n >= %i) { %i++; %c++; }
      case 4: while (%i != %n) { %i++; %c++; }
      case 5: while (!(%i == %n)) { %i++; %c++; }
   }
   return %c;
}
%line = "";
for (%kind = 0; %kind < 6; %kind++)
   %line = %line @ countWhile(5, %kind) @ countWhile(0, %kind) @ " ";
echo("loops: " @ %line);

function kinds(%pass)
{
   for (%i = 0; %i < 4; %i++)
   {
      %v = %i;
      if (%pass == 1)
         %v = %i * 1.5;
      if (%pass == 2)
         %v = "s" @ %i;
      %w = %v;
      %n = %i | 0;
      %f = %i / 4;
   }
   return %v SPC %w SPC %n SPC %f;
}
echo("kinds: " @ kinds(0) @ " / " @ kinds(1) @ " / " @ kinds(2) @ " / " @ kinds(0));
quit();
