// Demo game entry script: a tiny simulation driven by scheduled events.

// The window calls this whenever the game becomes active; the demo has no music.
function playBGM()
{
}

// ---- The ball scene ----
// Two balls fall in a box of four immovable walls and bounce off the walls and each
// other. The scene steps on its own. The balls are animated sprites and the walls
// static sprites, cut from the sprite sheet sprites.png (written by makeSprites.py):
// frames 0-7 the red ball spinning, 8-9 it squashed, 10-19 the same for the blue
// ball, 20 a wall brick. Each ball spins all the time and plays its squash once at
// a bounce, returning to the spin by itself. The sheet's image map needs the
// window's GL, so the sprites get it once the window exists; without a window the
// scene runs unseen. The camera shows -50..50 by -37.5..37.5 world units; the walls
// keep the balls within -45..45 by -32.5..32.5. The four walls are marked as the
// box's own: the tile walls replace them, other walls (the riding platform) stay.

function newWall(%position, %size)
{
   %wall = new zypStaticSprite() { class = Wall; boxWall = true; Position = %position; Size = %size; Immovable = true; };
   DemoScene.addToScene(%wall);
   %wall.setCollisionActive(false, true);
   return %wall;
}

function newBall(%name, %position, %velocity, %restitution)
{
   %ball = new zypAnimatedSprite(%name) { class = Ball; Position = %position; Size = "8 8"; };
   DemoScene.addToScene(%ball);
   %ball.setCollisionActive(true, true);
   %ball.setCollisionDetection("CIRCLE");
   %ball.setCollisionResponse("BOUNCE");
   %ball.setCollisionCallback(true);
   %ball.Restitution = %restitution;
   %ball.setLinearVelocity(%velocity);
   return %ball;
}

// Makes the datablocks (datablocks.cs) and shows every sprite.
function showSprites()
{
   exec("datablocks.cs");
   if (!isObject(DemoSpriteMap))
      return;
   showBall(RedBall, Red);
   showBall(BlueBall, Blue);
   for (%i = 0; %i < DemoScene.getSceneObjectCount(); %i++)
   {
      %object = DemoScene.getSceneObject(%i);
      if (%object.class $= "Wall")
         %object.setImageMap(DemoSpriteMap, 20);
   }
   showParticleSprites();
   showTiles();
}

// A ball spins all the time; its squash plays at a bounce.
function showBall(%ball, %prefix)
{
   %ball.squash = %prefix @ "Squash";
   %ball.playAnimation(%prefix @ "Spin");
}

// A bounce squashes the ball unless it is squashing already or only rests on
// something; the spin comes back when the squash ends.
function Ball::squashAtBounce(%this)
{
   %velocity = %this.getLinearVelocity();
   %speed = mSqrt(mPow(getWord(%velocity, 0), 2) + mPow(getWord(%velocity, 1), 2));
   if (%this.squash !$= "" && %this.getAnimationName() !$= %this.squash && %speed > 5)
      %this.playAnimation(%this.squash, true);
}

// How fast the ball meets what it hit, along the collision's normal. A ball resting
// on a wall touches it every step, gravity pulling it in by a fraction of a unit a
// second; a bounce meets it at several units a second.
function Ball::impactSpeed(%this, %other, %normal)
{
   %velocity = %this.getLinearVelocity();
   if (%other.class $= "Ball")
      %velocity = zypVectorSub(%velocity, %other.getLinearVelocity());
   return mAbs(zypVectorDot(%velocity, %normal));
}

// A bounce is counted once: both balls hear of a bounce between them, and only the
// one with the lower id counts it.
function Ball::isBounce(%this, %other, %normal)
{
   if (%other.class $= "Ball" && %other.getId() < %this.getId())
      return false;
   return %this.impactSpeed(%other, %normal) > 5;
}

function Ball::onCollision(%this, %other, %srcName, %dstName, %time, %normal, %count, %contacts)
{
   %this.squashAtBounce();
   %this.sparkAtBounce(%other);
   if (isObject(DemoTitle) && %this.isBounce(%other, %normal))
      DemoTitle.countBounce();
   %what = %other.class $= "Ball" ? %other.getName() : "a wall";
   if (%this.bounces++ < 3)
      echo("  " @ %this.getName() @ " bounces off " @ %what @ " at t=" @ getSimTime() / 1000);
}

function makeBallScene()
{
   new zypSceneGraph(DemoScene);
   DemoScene.setConstantForce("0 40", true);
   newWall("0 -35", "100 5");
   newWall("0 35", "100 5");
   newWall("-47.5 0", "5 75");
   newWall("47.5 0", "5 75");
   newBall(RedBall, "-20 -20", "25 0", 0.8);
   newBall(BlueBall, "20 -10", "-15 -10", 0.5);
}

// Counts down ticks of 32 ms, then ends the demo: with a window the player ends it
// (Escape or closing the window) unless input is played back or a shot is asked for.
function tick(%n)
{
   if (%n > 0)
      schedule(32, 0, tick, %n - 1);
   else if ($demoInteractive)
      echo("The demo runs until you press Escape or close the window.");
   else
      finish();
}

function finish()
{
   for (%i = 0; %i < 2; %i++)
   {
      %name = getWord("RedBall BlueBall", %i);
      %ball = nameToID(%name);
      %inside = mAbs(getWord(%ball.Position, 0)) < 45 && mAbs(getWord(%ball.Position, 1)) < 32.5;
      echo(%name @ (%inside ? " ends inside the box." : " left the box!"));
      echo(%name @ " at " @ %ball.Position);
   }
   if (isObject(DemoPlatform))
      echo("DemoPlatform at " @ DemoPlatform.Position);
   if ($demoScreenShot !$= "" && isObject(Canvas))
   {
      Canvas.repaint();
      screenShot($demoScreenShot, "PNG");
   }
   echo("Demo finished.");
   quit();
}

// ---- The demo dialog, shown when a window can be made ----
// A bordered box on a dialog layer with a label and an OK button; clicking the button
// or pressing its accelerator (the space bar) accepts the dialog, which turns it green. Options: -journal <file> plays input back, -shot <file> saves the
// last frame as PNG.

// The display device asks for this after every change of the screen mode.
function resetCanvas()
{
   if (isObject(Canvas))
      Canvas.repaint();
}

function demoDialogAccepted()
{
   DemoDialog.setProfile(DemoAcceptedProfile);
   DemoLabel.setText("Accepted.");
   echo("Dialog accepted: " @ DemoLabel.getValue());
}

function startDemoGui()
{
   for (%i = 1; %i < $Game::argc - 1; %i++)
   {
      if ($Game::argv[%i] $= "-journal")
         %journal = $Game::argv[%i + 1];
      else if ($Game::argv[%i] $= "-shot")
         $demoScreenShot = $Game::argv[%i + 1];
   }
   if (!createCanvas("Demo game"))
      return;
   new GuiControlProfile(GuiDefaultProfile)
   {
      opaque = true;
      modal = true;
      fillColor = "32 32 48 255";
      fontType = "Liberation Sans";
      fontSize = 14;
   };
   new GuiControlProfile(DemoLayerProfile) { opaque = false; modal = false; };
   new GuiControlProfile(DemoDialogProfile) { border = 1; fillColor = "200 200 200 255"; borderColor = "255 255 0 255"; };
   new GuiControlProfile(DemoAcceptedProfile) { border = 1; fillColor = "0 160 0 255"; borderColor = "255 255 0 255"; };
   new GuiControlProfile(DemoLabelProfile) { opaque = false; fontColor = "0 0 0 255"; justify = "center"; };
   new GuiControlProfile(DemoButtonProfile)
   {
      border = 1;
      fillColor = "80 80 160 255";
      fillColorHL = "40 40 120 255";
      borderColor = "255 255 255 255";
      borderColorHL = "255 255 255 255";
      fontColor = "255 255 255 255";
      fontColorHL = "255 255 0 255";
      justify = "center";
   };
   new GuiControlProfile(DemoHintProfile) { opaque = false; fontColor = "255 255 255 255"; };
   // The mouse pointer: an arrow from cursor.png, its tip at the pointer's position.
   new GuiCursor(DemoCursor) { bitmapName = "cursor.png"; hotSpot = "0 0"; };
   Canvas.setCursor(DemoCursor);
   new GuiControl(DemoScreen) { profile = GuiDefaultProfile; };
   // The scene fills the screen behind the dialog.
   new zypSceneWindow(DemoView) { profile = DemoLayerProfile; horizSizing = "width"; vertSizing = "height"; };
   DemoScreen.add(DemoView);
   DemoView.setSceneGraph(DemoScene);
   showSprites();
   exec("title.cs");
   showPathSprites();
   new GuiControl(DemoDialogLayer)
   {
      profile = DemoLayerProfile;
      new GuiControl(DemoDialog)
      {
         profile = DemoDialogProfile;
         position = "300 200";
         extent = "200 150";
         new GuiTextCtrl(DemoLabel)
         {
            profile = DemoLabelProfile;
            position = "10 10";
            extent = "180 20";
            text = "Accept the dialog?";
         };
         new GuiButtonCtrl(DemoButton)
         {
            profile = DemoButtonProfile;
            position = "50 60";
            extent = "100 30";
            text = "OK";
            accelerator = "space";
            command = "demoDialogAccepted();";
         };
      };
   };
   new GuiTextCtrl(DemoHint)
   {
      profile = DemoHintProfile;
      extent = "600 20";
      vertSizing = "top";
      text = "New here? docs/guide.md shows how to write a game like this one. Escape quits.";
   };
   DemoScreen.add(DemoHint);
   Canvas.setContent(DemoScreen);
   DemoHint.position = "10" SPC getWord(DemoScreen.extent, 1) - 26;
   DemoView.resize(0, 0, getWord(DemoScreen.extent, 0), getWord(DemoScreen.extent, 1));
   Canvas.pushDialog(DemoDialogLayer);
   if (isFile("guiEditor.cs"))
   {
      exec("guiEditor.cs");
      %dialogFile = guiEditorLoadArgument();
      if (%dialogFile !$= "")
         guiEditorLoadDialog(%dialogFile);
   }
   exec("levelEditor.cs");
   exec("editorTiles.cs");
   exec("editorPoly.cs");
   exec("editorMount.cs");
   exec("editorCreate.cs");
   exec("editorText.cs");
   exec("editorSelection.cs");
   echo("Dialog shown.");
   $demoInteractive = %journal $= "" && $demoScreenShot $= "";
   new ActionMap(DemoKeys);
   DemoKeys.bindCmd(keyboard, escape, "", "quit();");
   DemoKeys.push();
   if (%journal !$= "")
      playJournal(%journal);
}

function onExit()
{
   echo("Goodbye.");
}

// A frame when more than 15 ms have passed (about 60 a second): between frames the
// window leaves the processor idle instead of drawing as fast as it can.
$pref::timeManagerProcessInterval = 15;
exec("tiles.cs");
echo("Demo game started on " @ $platform @ ".");
makeBallScene();
exec("paths.cs");
exec("particles.cs");
exec("shapes.cs");
startDemoGui();
tick(100);
