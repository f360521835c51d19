// A scrolling credits list: a stack of lines inside an auto-scroll container.
// Placing the stack tells the container nothing when its extent is unchanged,
// so adding it ends, and the list scrolls up as a plain child does.
function onExit() {}

new GuiAutoScrollCtrl(Credits) {
   extent = "100 50";
   startDelay = 0;
   resetDelay = 1;
   scrollSpeed = 100;
   childBorder = 5;
};
new GuiStackControl(Lines) { extent = "40 10"; stackingType = "Vertical"; padding = 2; };
for (%i = 0; %i < 4; %i++)
   Lines.add(new GuiControl() { extent = "20 20"; });
Credits.add(Lines);
echo("added: stack " @ Lines.getPosition() @ " / " @ Lines.getExtent() @ ", last line " @
     Lines.getObject(3).getPosition() @ " / " @ Lines.getObject(3).getExtent());

// A line grows: the stack grows and the container places it at the top again.
Lines.getObject(0).setExtent(20, 30);
echo("grown: stack " @ Lines.getPosition() @ " / " @ Lines.getExtent());

$frame = 0;
function step()
{
   $frame++;
   echo("frame " @ $frame @ ": stack y " @ getWord(Lines.getPosition(), 1));
   if ($frame == 4)
   {
      Credits.delete();
      quit();
      return;
   }
   schedule(32, 0, step);
}

$timeAdvance = 32;
schedule(32, 0, step);
