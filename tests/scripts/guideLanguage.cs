// A tour of the script language: variables, text, numbers, control flow, functions.

// %name is local to a function (or to the file outside functions); $name is global.
$Game::title = "Bouncing Boxes";
%lives = 3;
echo("Welcome to " @ $Game::title @ ", lives: " @ %lives);

// Every value is text. @ joins two texts; SPC, TAB and NL join with a space, a tab or
// a newline between them.
%position = 10 SPC 20;
echo("position: " @ %position @ ", x is " @ getWord(%position, 0));

// == compares numbers; $= compares texts (!$= is its opposite).
if ("1.0" == 1)
   echo("1.0 and 1 are the same number");
if ("1.0" !$= "1")
   echo("but not the same text");

// Arithmetic works on the number a text reads as; / divides in floating point.
%speed = "2.5";
echo("double speed: " @ %speed * 2 @ ", division: " @ 7 / 2 @ ", remainder: " @ 7 % 2);

// Control flow.
for (%i = 0; %i < 3; %i++)
   %count = %count @ %i;
echo("counted: " @ %count);
%n = 5;
while (%n > 1)
   %n = %n / 2;
echo("halved below 1: " @ %n);
switch$ (getWord(%position, 1))
{
   case "10":
      echo("y is ten");
   case "20" or "30":
      echo("y is twenty or thirty");
   default:
      echo("y is something else");
}
echo("ternary: " @ (%lives > 0 ? "alive" : "game over"));

// Functions take their arguments as %locals and return one value.
function addPoints(%score, %points)
{
   return %score + %points;
}
echo("score: " @ addPoints(100, 25));

// Arrays are names with an index: $scores[1] is the variable "$scores1".
$scores[0] = 10;
$scores[1] = 20;
echo("scores: " @ $scores[0] SPC $scores1);

// Text helpers.
echo("length " @ strlen($Game::title) @ ", upper " @ strupr($Game::title) @ ", words " @ getWordCount($Game::title));

// Tagged strings ('single quotes') are sent over the network as a number; detag()
// or getTaggedString() gives the text back.
%tag = 'Hello';
echo("tagged: " @ getTaggedString(%tag));

// The engine calls onExit() when the game ends.
function onExit()
{
   echo("Goodbye.");
}
quit();
