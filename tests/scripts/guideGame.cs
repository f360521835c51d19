// main.cs: the entry script of "Bouncing Boxes". It loads the game's scripts, opens
// the window and shows the menu. Started with -autoplay it plays a short scripted
// session and quits (the engine's tests run it so).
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

// The scripted session: Play is clicked, the paddle moves, Escape quits.
function autoPlay()
{
   schedule(200, 0, startPlaying);
   schedule(400, 0, moveLeft, 1);
   schedule(900, 0, moveLeft, 0);
   schedule(2500, 0, quitGame, 1);
}

for (%i = 1; %i < $Game::argc; %i++)
   if ($Game::argv[%i] $= "-autoplay")
      $autoPlay = true;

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
if ($autoPlay)
   autoPlay();
