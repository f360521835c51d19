// The demo's title: a text object at the top of the ball box, behind the balls,
// showing the title and the number of bounces so far. Exec'd once the window
// exists; the balls call DemoTitle.countBounce() at each bounce.

$demoBounces = 0;

function DemoTitle::countBounce(%this)
{
   $demoBounces++;
   %this.text = "Bouncing Balls\nBounces: " @ $demoBounces;
}

function makeDemoTitle()
{
   %title = new zypTextObject(DemoTitle)
   {
      Position = "0 -26";
      Layer = 31;
      Immovable = true;
      textAlign = "Center";
      lineHeight = 3.5;
      font = "Liberation Sans";
      textColor = "1 1 0.6 1";
   };
   DemoScene.addToScene(%title);
   %title.setCollisionActive(false, false);
   // The camera shows 8 pixels a world unit in the 800 x 600 window: 28-pixel
   // glyphs for lines 3.5 units high, 14 for a smaller window.
   %title.addFontSize(28);
   %title.addFontSize(14);
   %title.text = "Bouncing Balls\nBounces: " @ $demoBounces;
}

makeDemoTitle();
