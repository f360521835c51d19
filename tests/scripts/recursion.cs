// Recursion past the call depth limit stops the running script with one
// error; the engine goes on with the next event, and a script that called
// exec goes on after the exec fails.
function down(%n)
{
   if (%n <= 0)
      return 0;
   return 1 + down(%n - 1);
}
function forever(%n)
{
   $deepest = %n;
   forever(%n + 1);
   echo("never printed");
}
function afterStop()
{
   echo("next event runs: " @ down(500) SPC ($deepest >= 500));
   echo("exec: " @ exec("deep/overflow.cs"));
   echo("the caller of exec goes on");
}
function lastEvent()
{
   echo("last event: " @ down(500) SPC $fileReached SPC (Looper.count >= 500));
   quit();
}
schedule(0, 0, afterStop);
schedule(0, 0, lastEvent);
echo("within the limit: " @ down(500));
forever(1);
echo("not reached");
