// Demo game entry script: a tiny simulation driven by scheduled events.

// The window calls this whenever the game becomes active; the demo has no music.
function playBGM()
{
}

function Ball::onAdd(%this)
{
   %this.y = 0;
   %this.vy = 0;
}

function Ball::step(%this, %dt)
{
   %this.vy = %this.vy - 9.8 * %dt;
   %this.y = %this.y + %this.vy * %dt;
   if (%this.y < -%this.floor)
   {
      %this.y = -%this.floor;
      %this.vy = -%this.vy * %this.bounce;
      if (%this.vy > 1)
         echo("  " @ %this.getName() @ " bounces at t=" @ getSimTime() / 1000);
   }
}

function tick(%n)
{
   for (%i = 0; %i < BallGroup.getCount(); %i++)
      BallGroup.getObject(%i).step(0.032);
   if (%n > 0)
      schedule(32, 0, tick, %n - 1);
   else
      finish();
}

function finish()
{
   for (%i = 0; %i < BallGroup.getCount(); %i++)
   {
      %b = BallGroup.getObject(%i);
      echo(%b.getName() @ " ends at height " @ mFloatLength(%b.y, 2));
   }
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
   };
   new GuiControl(DemoScreen) { profile = GuiDefaultProfile; };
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
   Canvas.setContent(DemoScreen);
   Canvas.pushDialog(DemoDialogLayer);
   echo("Dialog shown.");
   if (%journal !$= "")
      playJournal(%journal);
}

function onExit()
{
   echo("Goodbye.");
}

echo("Demo game started on " @ $platform @ ".");
new SimGroup(BallGroup)
{
   new ScriptObject(RedBall) { class = Ball; floor = 1; bounce = 0.8; };
   new ScriptObject(BlueBall) { class = Ball; floor = 2; bounce = 0.5; };
};
startDemoGui();
tick(100);
