// Pictures that move: an animation, a tile layer and a particle effect, all cut from
// one sprite sheet. Image maps need the window's GL, so the window comes first.
function onExit() {}
function playBGM() {}

function showPictures()
{
   new zypSceneGraph(ShowScene);
   // A scene window shows the scene; its camera sees 100 x 75 world units around 0 0.
   // It draws only the scene, never its background: the opaque screen under it clears
   // the picture every frame, or whatever moves would leave a trail.
   new GuiControl(ShowScreen)
   {
      profile = GuiDefaultProfile;
      extent = "640 480";
      new zypSceneWindow(ShowView) { profile = GuiDefaultProfile; extent = "640 480"; };
   };
   Canvas.setContent(ShowScreen);
   ShowView.setSceneGraph(ShowScene);

   // The sheet: 16 x 16 pixel cells, numbered from 0 left to right, top to bottom.
   new zypImageMapDatablock(SheetMap)
   {
      imageName = "sprites.png";
      imageMode = "CELL";
      cellWidth = 16;
      cellHeight = 16;
      filterMode = "NONE";
   };

   // An animation plays frames of one image map.
   new zypAnimationDatablock(SpinAnimation)
   {
      imageMap = SheetMap;                   // the image map the frames come from
      animationFrames = "0 1 2 3 4 5 6 7";   // its frames, in the order played
      animationTime = 0.8;                   // seconds for all the frames
      animationCycle = true;                 // start again at the end (false: play once)
      randomStart = false;                   // true: start at a random frame
      startFrame = 0;                        // the index in animationFrames to start at
   };
   %ball = new zypAnimatedSprite(Spinner) { Position = "0 -20"; Size = "8 8"; };
   ShowScene.addToScene(%ball);
   %ball.playAnimation(SpinAnimation);
   echo("Spinner plays " @ %ball.getAnimationName() @ ".");

   // A tile layer: 20 x 15 tiles of 5 x 5 world units. The map does not size the layer
   // (a new one covers 10 x 10 units around 0 0): setArea spreads it over the 100 x 75
   // units its tiles need, here the camera's whole view.
   %layer = ShowScene.getGlobalTileMap().createTileLayer(20, 15, 5, 5);
   %layer.setArea(-50, -37.5, 50, 37.5);   // left, top, right, bottom
   %layer.Immovable = true;
   for (%x = 0; %x < 20; %x++)
      %layer.setStaticTile(%x, 14, SheetMap, 20);   // column, row, image map, frame
   %layer.setAnimatedTile(10, 13, SpinAnimation);   // column, row, animation
   echo("Tile 0 14: " @ %layer.getTileType(0, 14) @ "; tile 10 13: " @ getWord(%layer.getTileType(10, 13), 0) @ ".");

   // A particle effect: its emitters' graphs say how many particles, how long they live,
   // how big and fast they are and how they fade. Select a graph by name, then set
   // the value of its first key (time 0) or add keys.
   %fx = new zypParticleEffect(Sparks) { Position = "0 10"; };
   ShowScene.addToScene(%fx);
   %emitter = %fx.addEmitter();
   %emitter.setImageMap(SheetMap, 0);
   %emitter.selectGraph("quantity_base");       // particles a second
   %emitter.setDataKeyValue(0, 50);
   %emitter.selectGraph("particlelife_base");   // seconds each lives
   %emitter.setDataKeyValue(0, 0.5);
   %emitter.selectGraph("sizex_base");          // width in world units
   %emitter.setDataKeyValue(0, 1.5);
   %emitter.selectGraph("speed_base");          // times the emission force 5: units a second
   %emitter.setDataKeyValue(0, 8);
   %emitter.selectGraph("visibility_life");     // opacity over a particle's life (0 to 1)
   %emitter.addDataKey(1, 0);                   // fades out by the end
   %fx.playEffect();
   echo("Sparks: " @ %fx.getEmitterCount() @ " emitter, fading over " @ %emitter.getDataKeyCount() @ " keys.");
}

new GuiControlProfile(GuiDefaultProfile)
{
   opaque = true;           // a control with this profile fills its box first
   fillColor = "0 0 0 255";
   modal = true;
   fontType = "Liberation Sans";
   fontSize = 14;
};
if (createCanvas("Pictures"))
   showPictures();
else
   echo("No display.");
schedule(3000, 0, quit);   // the window closes after three seconds
