// Demo game entry script: a tiny simulation driven by scheduled events.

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
   echo("Demo finished.");
   quit();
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
tick(100);
