// Loading a level saved by the demo's level editor: levels/editedScene.cs, with the
// tile layer file levels/editedScene.0.lyr beside it.
function onExit() {}
function playBGM() {}

function loadLevel()
{
   exec("scripts/datablocks.cs");   // the demo's image maps and animations, first
   exec("levels/editedScene.cs");   // makes the scene graph DemoScene again
   // The opaque screen under the scene window clears the picture every frame.
   new GuiControl(LevelScreen)
   {
      profile = GuiDefaultProfile;
      extent = "640 480";
      new zypSceneWindow(LevelView) { profile = GuiDefaultProfile; extent = "640 480"; };
   };
   Canvas.setContent(LevelScreen);
   LevelView.setSceneGraph(DemoScene);

   // The objects keep their names, classes and dynamic fields.
   echo("Crate: a " @ Crate.getClassName() @ " at " @ Crate.Position @ ", worth " @ Crate.points @ " points.");
   echo("RedBall: class " @ RedBall.class @ ", playing " @ RedBall.getAnimationName() @ ".");
   echo("Tile layers: " @ DemoScene.getGlobalTileMap().getTileLayerCount() @ ".");
}

new GuiControlProfile(GuiDefaultProfile)
{
   opaque = true;           // a control with this profile fills its box first
   fillColor = "0 0 0 255";
   modal = true;
   fontType = "Liberation Sans";
   fontSize = 14;
};
if (createCanvas("Level"))
   loadLevel();
else
   echo("No display.");
schedule(3000, 0, quit);   // the window closes after three seconds
