// Errors name what failed and where: a control's command, a key bound to a missing
// function (press and release), a sound file that is not there, a path a file cannot
// be written to, a variable read before it was set (file and line), a tile layer file
// whose datablocks do not exist. The engine's own globals and settings are not
// reported as undefined.
function onExit() {}

// A button whose command calls a function that does not exist.
new GuiButtonCtrl(StartButton) { command = "startGaem();"; };
StartButton.performClick();

// Sounds: a missing file, a file of another kind.
new AudioDescription(ErrorDescription) { volume = 1; isLooping = false; type = 0; };
new AudioProfile(MissingSound) { filename = "sounds/missing.wav"; description = ErrorDescription; };
echo("alxPlay: " @ alxPlay(MissingSound));
echo("alxCreateSource: " @ alxCreateSource(MissingSound));
echo("alxCreateSource: " @ alxCreateSource(ErrorDescription, "sounds/none.ogg"));
echo("alxCreateSource: " @ alxCreateSource(ErrorDescription, "errorMessages.cs"));

// Paths a file is not written to, and one it is.
new FileObject(Writer);
echo("openForWrite (empty): " @ Writer.openForWrite(""));
%paths = "/abs/x.txt c:/x.txt ../x.txt data/../../x.txt bare.txt data/ errorMessages.cs/x.txt data/ok.txt";
for (%i = 0; %i < getWordCount(%paths); %i++)
   echo("openForWrite " @ getWord(%paths, %i) @ ": " @ Writer.openForWrite(getWord(%paths, %i)));
Writer.close();
echo("openForAppend: " @ Writer.openForAppend("../x.txt"));

// Variables read before they were set name their file and line; the engine's own
// globals and settings do not count.
$Con::warnUndefinedVariables = true;
echo("score [" @ $scroe @ "]");
function readLocal()
{
   return %nothing;
}
readLocal();
echo("engine globals [" @ $instantGroup @ "][" @ $fps::real @ "][" @ $enableDirectInput @ "]");
new ScriptObject(Plain);
datablock zypImageMapDatablock(NoLinks) { imageMode = LINK; };
$Con::warnUndefinedVariables = false;

// A level run before its datablocks: its tile layers name the image map and the
// animation they need.
new zypSceneGraph(LevelScene);
new zypTileLayer() { scenegraph = LevelScene; LayerFile = "levels/editedScene.0.lyr"; };
new zypTileLayer() { scenegraph = LevelScene; LayerFile = "levels/editedScene.1.lyr"; };

// Keys bound to a function that does not exist, pressed and released (the journal
// presses a, shift a, space and more); commands with a mistake name the map and key.
new ActionMap(ErrorMap);
ErrorMap.bind(keyboard, a, jumpp);
ErrorMap.bindCmd(keyboard, space, "jumpCmd();", "echo(\"land\"); landCmd();");
ErrorMap.push();
playJournal("keys.jrn", true);
