// scripts/play.cs: the scene. A paddle and falling balls in a box of walls.

function makeScene()
{
   new zypSceneGraph(GameScene);
   GameScene.setConstantForce("0 30", true);   // gravity, pulling down (+y)
   makeWall("0 -35", "100 5");
   makeWall("0 35", "100 5");
   makeWall("-47.5 0", "5 75");
   makeWall("47.5 0", "5 75");

   %paddle = new zypStaticSprite(Paddle) { Position = "0 28"; Size = "16 3"; };
   GameScene.addToScene(%paddle);
   %paddle.setCollisionActive(true, true);
   %paddle.setCollisionResponse("CLAMP");   // stops at the walls
   %paddle.setForceScale(0);                // gravity does not pull it

   for (%i = 0; %i < 3; %i++)
      makeBall(-20 + %i * 20 SPC -20, (%i - 1) * 10 SPC 0);
   $score = 0;
}

function makeWall(%position, %size)
{
   %wall = new zypStaticSprite() { class = Wall; Position = %position; Size = %size; Immovable = true; };
   GameScene.addToScene(%wall);
   %wall.setCollisionActive(false, true);   // others hit it; it never moves
   return %wall;
}

function makeBall(%position, %velocity)
{
   %ball = new zypStaticSprite() { class = Ball; Position = %position; Size = "6 6"; };
   GameScene.addToScene(%ball);
   %ball.setCollisionActive(true, true);
   %ball.setCollisionDetection("CIRCLE");
   %ball.setCollisionResponse("BOUNCE");
   %ball.setCollisionCallback(true);   // call Ball::onCollision
   %ball.setRestitution(0.9);
   %ball.setLinearVelocity(%velocity);
   return %ball;
}

// The scene calls this for each collision of a ball that asked for callbacks.
function Ball::onCollision(%this, %other, %srcName, %dstName, %time, %normal, %count, %contacts)
{
   playBounce();
   if (%other == nameToID(Paddle))
   {
      $score++;
      if (isObject(ScoreText))
         ScoreText.setText("Score: " @ $score);
   }
   if (!$bounced)
   {
      $bounced = true;
      echo("First bounce.");
   }
}

// The sprites get their pictures once a window exists: image maps need its GL.
function showSprites()
{
   new zypImageMapDatablock(SpriteMap)
   {
      imageName = "sprites.png";
      imageMode = "CELL";
      cellWidth = 16;
      cellHeight = 16;
      filterMode = "NONE";
   };
   Paddle.setImageMap(SpriteMap, 20);
   for (%i = 0; %i < GameScene.getSceneObjectCount(); %i++)
   {
      %object = GameScene.getSceneObject(%i);
      if (%object.class $= "Ball")
         %object.setImageMap(SpriteMap, 0);
      else if (%object.class $= "Wall")
         %object.setImageMap(SpriteMap, 20);
   }
}

function startPlaying()
{
   if (isObject(Canvas))
   {
      if (!isObject(PlayScreen))
      {
         makePlayScreen();
         showSprites();
      }
      Canvas.setContent(PlayScreen);
   }
   PlayMap.push();
   echo("Playing.");
}

function quitGame(%down)
{
   if (%down)
   {
      echo("Quitting.");
      quit();
   }
}
