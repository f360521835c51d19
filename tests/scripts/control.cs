// Branches, loops, switches and the ?: operator.
function classify(%n)
{
   if (%n < 0)
      return "negative";
   else if (%n == 0)
      return "zero";
   else
   {
      if (%n > 100)
         return "large";
      return "positive";
   }
}
echo("if/else: " @ classify(-5) SPC classify(0) SPC classify(7) SPC classify(1000));

// A test that is not a comparison is read as a number.
function truth(%v)
{
   if (%v)
      return 1;
   return 0;
}
$t = "true";
echo("truth: " @ truth("abc") SPC truth("0.5") SPC truth("0.0") SPC truth("") SPC truth(-1) SPC truth("2x"));
if ("true")
   $literal = "true is true";
if ($t)
   $literal = $literal @ ", and so is the variable";
echo("literal: " @ $literal);

// Loops.
%sum = 0;
%i = 1;
while (%i <= 10)
{
   %sum += %i;
   %i++;
}
%once = 0;
do
{
   %once++;
} while (false)
%odd = "";
for (%i = 0; %i < 10; %i++)
{
   if (%i % 2 == 0)
      continue;
   if (%i > 7)
      break;
   %odd = %odd @ %i;
}
echo("loops: " @ %sum SPC %once SPC %odd);

for (%n = 0; ; %n++)
   if (%n * %n > 50)
      break;
%j = 0;
for (; %j < 4;)
   %j++;
%k = 10;
while (%k > 0)
{
   %k -= 3;
   if (%k < 5)
      continue;
   %kept = %kept SPC %k;
}
echo("open loops: " @ %n SPC %j SPC %k SPC "[" @ %kept @ "]");

%pairs = "";
for (%a = 0; %a < 3; %a++)
{
   for (%b = 0; %b < 3; %b++)
   {
      if (%b > %a)
         break;
      %pairs = %pairs @ %a @ %b @ " ";
   }
}
echo("nested: " @ %pairs);

// switch compares numbers, switch$ compares text ignoring case; only the
// first matching case runs.
function kind(%n)
{
   switch (%n)
   {
      case 1:
         return "one";
      case 2 or 3:
         return "two or three";
      case 4:
      case 5:
         return "five";
      default:
         return "other";
   }
   return "fell through";
}
function fruit(%name)
{
   switch$ (%name)
   {
      case "apple" or "pear":
         return "pome";
      case "cherry":
         return "drupe";
   }
   return "unknown";
}
echo("switch: " @ kind(1) SPC kind("1.0") SPC kind(3) SPC kind(4) SPC kind(5) SPC kind(9));
echo("switch$: " @ fruit("APPLE") SPC fruit("Pear") SPC fruit("cherry") SPC fruit("cherry ") SPC fruit(""));

// The switch value is evaluated again for each comparison.
function counted(%v)
{
   $calls++;
   return %v;
}
$calls = 0;
switch (counted(4))
{
   case 1:
      $hit = "one";
   case 2 or 3:
      $hit = "two or three";
   case 4:
      $hit = "four";
}
echo("switch evaluations: " @ $calls SPC $hit);

// break inside a switch leaves the enclosing loop; outside any loop it is ignored.
for (%i = 0; %i < 5; %i++)
{
   switch (%i)
   {
      case 2:
         break;
   }
}
echo("break in switch: " @ %i);
switch (1)
{
   case 1:
      break;
      $afterBreak = "ran";
}
echo("break outside a loop: " @ $afterBreak);

// ?: groups to the left and evaluates only the branch it takes.
function noisy(%v)
{
   echo("  noisy " @ %v);
   return %v;
}
echo("ternary: " @ (5 > 3 ? "yes" : "no") SPC (0.5 ? "t" : "f") SPC ("abc" $= "ABC" ? 1 : 2) SPC (1 ? 0 : 1 ? "x" : "y") SPC (1 ? 0 : (1 ? "x" : "y")));
echo("taken: " @ (1 ? noisy("a") : noisy("b")) @ (0 ? noisy("c") : noisy("d")));
quit();
