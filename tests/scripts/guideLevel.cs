// Loading a level saved by the demo's level editor: levels/editedScene.cs, with the
// tile layer file levels/editedScene.0.lyr beside it.
function onExit() {}
function playBGM() {}

function loadLevel()
{
   exec("scripts/datablocks.cs");   // the demo's image maps and animations, first
   exec("levels/editedScene.cs");   // makes the scene graph DemoScene again
   new zypSceneWindow(LevelView) { profile = GuiDefaultProfile; extent = "640 480"; };
   Canvas.setContent(LevelView);
   LevelView.setSceneGraph(DemoScene);

   // The objects keep their names, classes and dynamic fields.
   echo("Crate: a " @ Crate.getClassName() @ " at " @ Crate.Position @ ", worth " @ Crate.points @ " points.");
   echo("RedBall: class " @ RedBall.class @ ", playing " @ RedBall.getAnimationName() @ ".");
   echo("Tile layers: " @ DemoScene.getGlobalTileMap().getTileLayerCount() @ ".");
}

new GuiControlProfile(GuiDefaultProfile) { modal = true; fontType = "Liberation Sans"; fontSize = 14; };
if (createCanvas("Level"))
   loadLevel();
else
   echo("No display.");
schedule(3000, 0, quit);   // the window closes after three seconds
