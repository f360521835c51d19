// scripts/input.cs: keys. An action map binds keys to functions; pushing it makes it
// active. A bound function gets 1 when the key goes down and 0 when it comes up.
new ActionMap(PlayMap);
PlayMap.bind(keyboard, left, moveLeft);
PlayMap.bind(keyboard, right, moveRight);
PlayMap.bind(keyboard, escape, quitGame);
PlayMap.bind(keyboard, f, showFrameRate);

function moveLeft(%down)
{
   Paddle.setLinearVelocityX(%down ? -40 : 0);
   if (%down)
      echo("Paddle moves left.");
}

function moveRight(%down)
{
   Paddle.setLinearVelocityX(%down ? 40 : 0);
}

// $fps::real holds the frames drawn a second, updated about every 0.75 seconds.
function showFrameRate(%down)
{
   if (%down)
      echo($fps::real @ " frames a second.");
}
