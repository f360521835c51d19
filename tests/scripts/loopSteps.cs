// Statements and tests loops run most: a variable stepped by a constant, and
// a variable compared with a constant or with another variable, each taken
// many times over values of every kind.
function constCompare(%a)
{
   %r = "";
   if (%a == 2) %r = %r @ "eq "; else %r = %r @ "!eq ";
   if (%a > 2) %r = %r @ "gt "; else %r = %r @ "!gt ";
   if (%a >= 2) %r = %r @ "ge "; else %r = %r @ "!ge ";
   if (%a < 2) %r = %r @ "lt "; else %r = %r @ "!lt ";
   if (%a <= 2) %r = %r @ "le "; else %r = %r @ "!le ";
   if (%a != 2) %r = %r @ "ne"; else %r = %r @ "!ne";
   return %r;
}
for (%k = 0; %k < 3; %k++)
   echo("const: " @ constCompare(1) @ " | " @ constCompare(2) @ " | " @ constCompare("2.0") @ " | " @
        constCompare("x") @ " | " @ constCompare(2.5) @ " | " @ constCompare(""));

function constLoops(%kind)
{
   %c = 0;
   %i = 0;
   switch (%kind)
   {
      case 0: while (%i < 5) { %i++; %c++; }
      case 1: while (%i <= 5) { %i++; %c++; }
      case 2: while (5 > %i) { %i++; %c++; }
      case 3: for (%i = 10; %i > 0; %i -= 3) %c++;
      case 4: for (%i = 1; %i != 64; %i *= 2) %c++;
      case 5: for (%i = 0.5; %i <= 2; %i += 0.25) %c++;
   }
   return %c @ ":" @ %i;
}
%line = "";
for (%kind = 0; %kind < 6; %kind++)
   %line = %line @ constLoops(%kind) @ " ";
echo("const loops: " @ %line);

function steps(%v)
{
   %a = %v;
   %a++;
   %b = %v;
   %b--;
   %c = %v;
   %c += 2.5;
   %d = %v;
   %d -= 3;
   %e = %v;
   %e *= 2;
   %u++;
   return %a SPC %b SPC %c SPC %d SPC %e SPC %u;
}
for (%k = 0; %k < 2; %k++)
   echo("steps: " @ steps(4) @ " / " @ steps("1.5") @ " / " @ steps("abc") @ " / " @ steps(16777216) @ " / " @
        steps(-0.5) @ " / " @ steps("7 apples"));

// Globals, the same name stepped and tested by several functions, and a
// variable compared with itself.
$stepCount = 0;
for ($stepI = 0; $stepI < 5; $stepI++)
   $stepCount += 2;
echo("globals: " @ $stepI SPC $stepCount);
function countDown(%n)
{
   %s = 0;
   while (%n > 0)
   {
      %s += %n;
      %n--;
   }
   %s++;
   while (%s == %s && %s < 100)
      %s *= 3;
   return %s;
}
echo("down: " @ countDown(10) @ " " @ countDown(0) @ " " @ countDown("3"));
function varsCompare(%a, %b)
{
   %n = 0;
   for (%i = %a; %i < %b; %i++)
      %n++;
   for (%i = %b; %i >= %a; %i--)
      %n++;
   return %n;
}
echo("vars: " @ varsCompare(0, 4) @ " " @ varsCompare(4, 0) @ " " @ varsCompare("", 2) @ " " @ varsCompare(-1.5, 1));
// A variable and a constant computed into a call argument.
function argText(%a, %b, %c)
{
   return %a @ "," @ %b @ "," @ %c;
}
function passArgs(%v)
{
   return argText(%v - 1, %v + 0.5, %v * 3) @ " " @ strlen(%v * 1000000);
}
for (%k = 0; %k < 2; %k++)
   echo("args: " @ passArgs(4) @ " / " @ passArgs("2.5") @ " / " @ passArgs("") @ " / " @ passArgs("x1") @ " / " @
        passArgs(-0.25) @ " / " @ passArgs(3000000000) @ " / " @ passArgs(%undefinedHere));
function countdownArg(%n)
{
   if (%n <= 0)
      return 0;
   return 1 + countdownArg(%n - 1);
}
echo("recursion: " @ countdownArg(50) @ " " @ countdownArg(0.5));

// Variables in arithmetic with constants and with each other.
function arithmetic(%a, %b)
{
   %r = (%a + 1) SPC (%a - 1) SPC (%a * 2) SPC (%a / 4) SPC (%a / 0) SPC (10 - %a) SPC (%a + %b) SPC (%a - %b);
   return %r SPC (%a * %b) SPC (%a / %b) SPC (%b - %a * 3) SPC ((%a + 0.5) * (%b - 0.25));
}
for (%k = 0; %k < 2; %k++)
   echo("arithmetic: " @ arithmetic(6, 4) @ " / " @ arithmetic("2.5", "") @ " / " @ arithmetic("x", -3) @ " / " @
        arithmetic(-0, 0) @ " / " @ arithmetic(16777217, 0.1));
quit();
