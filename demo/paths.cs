// ---- Clouds and the riding platform ----
// Run by main.cs once the ball scene exists. A platform of wall bricks rides a
// closed Catmull-Rom path through the lower left of the box, level all the way, and
// the balls bounce off it. Behind everything a band of clouds (clouds.png, written
// by makeSprites.py) slides slowly across the lower part of the box; the top of
// the box stays clear. The pictures need the window's GL: the platform is a Wall,
// so showSprites gives it its brick, and showPathSprites gives the clouds theirs.

function makePathScene()
{
   %path = new zypPath(DemoPlatformPath) { pathType = "CATMULL"; };
   DemoScene.addToScene(%path);
   %path.addNode("-30 10");
   %path.addNode("-14 3");
   %path.addNode("2 10");
   %path.addNode("-14 17");

   %platform = new zypStaticSprite(DemoPlatform) { class = Wall; Size = "16 2.5"; Immovable = true; Layer = 1; };
   DemoScene.addToScene(%platform);
   %platform.setCollisionActive(false, true);
   %path.attachObject(%platform, 12, 1, 0, 3, "WRAP", 0, true);
   %path.setOrient(%platform, false);

   %clouds = new zypScroller(DemoClouds) { Position = "0 12.5"; Size = "100 35"; Layer = 31; Immovable = true; };
   DemoScene.addToScene(%clouds);
   %clouds.setRepeat(2, 1);
   %clouds.setScroll(-4, 0);
}

function showPathSprites()
{
   if (isObject(DemoCloudMap))
      DemoClouds.setImageMap(DemoCloudMap);
}

makePathScene();
