// An auto-scroll container waits its start delay, moves its content up at its
// speed until the bottom has passed the lower border, waits the reset delay and
// starts over; "onTick" runs once per tick when asked for.
function onExit() {}

new GuiAutoScrollCtrl(Credits) {
   extent = "100 50";
   startDelay = 0.1;
   resetDelay = 0.1;
   scrollSpeed = 100;
   childBorder = 10;
};
new GuiControl(Text) { extent = "30 60"; };
Credits.add(Text);
// Switching ticks off stops "onTick" only: the content still moves on elapsed time.
Credits.setProcessTicks(false);
echo("fields: " @ Credits.startDelay SPC Credits.resetDelay SPC Credits.childBorder SPC Credits.scrollSpeed SPC Credits.tickCallback);
echo("child: " @ Text.getPosition() @ " / " @ Text.getExtent());

new GuiAutoScrollCtrl(Short) { extent = "100 100"; tickCallback = true; };
new GuiControl(Line) { extent = "30 80"; };
Short.add(Line);

function Credits::onTick(%this) { $creditTicks++; }
function Short::onTick(%this) { $shortTicks++; }

$frame = 0;
function step()
{
   $frame++;
   echo("frame " @ $frame @ ": child y " @ getWord(Text.getPosition(), 1) @ ", short child y " @ getWord(Line.getPosition(), 1));
   if ($frame == 12)
   {
      echo("ticks: credits " @ ($creditTicks + 0) @ ", short " @ $shortTicks);
      Short.setProcessTicks(false);
      $before = $shortTicks;
   }
   if ($frame == 15)
      echo("ticks while switched off: " @ ($shortTicks - $before));
   if ($frame == 22)
   {
      // A resize restarts the cycle from the top.
      Credits.resize(0, 0, 100, 40);
      echo("after resize: child " @ Text.getPosition() @ " / " @ Text.getExtent());
      // Far beyond any position: the child is held where it is.
      Credits.scrollSpeed = "1e39";
   }
   if ($frame == 30)
   {
      echo("after an infinite speed: child " @ Text.getPosition() @ " / " @ Text.getExtent());
      Text.delete();
      quit();
      return;
   }
   schedule(32, 0, step);
}

$timeAdvance = 32;
schedule(32, 0, step);
