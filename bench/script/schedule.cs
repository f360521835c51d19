// Each event schedules the next one; the chain runs in one advance of
// simulated time, so the cost measured is posting and dispatching events.
function tick(%n)
{
   $ticks++;
   if (%n > 0)
      schedule(0, 0, "tick", %n - 1);
   else
   {
      echo("schedule " @ $ticks);
      quit();
   }
}
$ticks = 0;
tick(500000);
