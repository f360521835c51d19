// Click to walk: a click in the scene window sends the hero walking to the point
// clicked; shift held makes him run. Started with a recorded session as its argument,
// it plays the session back and ends with it.
function onExit() {}
function playBGM() {}

function startWalking()
{
   new zypSceneGraph(WalkScene);
   // The screen's opaque fill clears the picture every frame; the scene window
   // draws the scene over it.
   new GuiControl(WalkScreen)
   {
      profile = GuiDefaultProfile;
      extent = "640 480";
      new zypSceneWindow(WalkView) { profile = GuiDefaultProfile; position = "0 0"; extent = "640 480"; };
   };
   WalkView.setSceneGraph(WalkScene);
   WalkView.setCurrentCameraPosition(0, 0, 100, 75);   // 100 x 75 world units around 0 0
   Canvas.setContent(WalkScreen);

   new zypImageMapDatablock(HeroMap)
   {
      imageName = "sprites.png";
      imageMode = "CELL";
      cellWidth = 16;
      cellHeight = 16;
      filterMode = "NONE";
   };
   %hero = new zypStaticSprite(Hero) { Position = "0 0"; Size = "8 8"; };
   WalkScene.addToScene(%hero);
   %hero.setImageMap(HeroMap, 0);
}

// The window's callback: the keys held, the point clicked in world units ("x y")
// and the click count (2 for a double click).
function WalkView::onMouseDown(%this, %modifier, %worldPosition, %clicks)
{
   %speed = (%modifier & $EventModifier::SHIFT) ? 60 : 30;   // world units a second
   Hero.moveTo(%worldPosition, %speed, true, true);   // stop there, then onPositionTarget
   echo("Walking to " @ %worldPosition @ ".");
}

function Hero::onPositionTarget(%this)
{
   echo("Arrived.");
}

// opaque: the fill colour is drawn; modal: the mouse hits the controls.
new GuiControlProfile(GuiDefaultProfile)
{
   opaque = true;
   modal = true;
   fillColor = "20 24 40 255";
   fontType = "Liberation Sans";
   fontSize = 16;
};
$pref::Video::resolution = "640 480 32";
if (createCanvas("Click to walk"))
   startWalking();
else
   echo("No display.");
if ($Game::argc > 2)
   playJournal($Game::argv[2], true);
else if (!isObject(Canvas))
   quit();
