// main.cs: the entry script of "Bouncing Boxes". It loads the game's scripts, opens
// the window and shows the menu. Started with -journal FILE it plays recorded input
// back and ends where the recording ends (the engine's tests play it so).
exec("scripts/ui.cs");
exec("scripts/play.cs");
exec("scripts/input.cs");
exec("scripts/sound.cs");

// The engine calls these: onExit as the game ends, resetCanvas after the screen mode
// changes, playBGM when the window becomes active (for background music).
function onExit()
{
   echo("Bye!");
}

function resetCanvas()
{
   if (isObject(Canvas))
      Canvas.repaint();
}

function playBGM()
{
}

// A frame (a time event) when more than 15 ms have passed, about 60 a second. Left
// at 0, the engine draws as fast as it can and a window at rest takes a whole core.
$pref::timeManagerProcessInterval = 15;

// The command line: $Game::argc words in $Game::argv[0] (the engine) to
// $Game::argv[$Game::argc - 1]; $Game::argv[1] is the entry script.
for (%i = 2; %i < $Game::argc - 1; %i++)
   if ($Game::argv[%i] $= "-journal")
      $journal = $Game::argv[%i + 1];

initSound();
makeScene();
$pref::Video::resolution = "800 600 32";   // the window's size and colour depth
if (createCanvas("Bouncing Boxes"))
{
   initProfiles();
   showMenu();
}
else
   echo("No display: the scene runs unseen.");
if ($journal !$= "")
   playJournal($journal);
