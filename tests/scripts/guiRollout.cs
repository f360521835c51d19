// A rollout animates its height between the header and its content on 32 ms ticks,
// tells the script when an animation ends, and changes at once when asked to.
function onExit() {}

new GuiControl(Holder) { extent = "300 400"; };
new GuiRolloutCtrl(Roll) { Caption = "Section"; Margin = "2 2"; };
Holder.add(Roll);
echo("empty: " @ Roll.getExtent() @ " expanded " @ Roll.isExpanded() @ " collapsed " @ Roll.Collapsed);
Roll.sizeToContents();
echo("sized without children: " @ Roll.getExtent() @ " expanded " @ Roll.isExpanded());

new GuiControl(Content) { extent = "200 100"; };
Roll.add(Content);
echo("with content: " @ Roll.getExtent() @ " expanded " @ Roll.isExpanded() @ " content " @ Content.getPosition() @ " / " @ Content.getExtent());

function Roll::onCollapsed(%this) { echo("onCollapsed at tick " @ $tick @ ", height " @ getWord(%this.getExtent(), 1)); }
function Roll::onExpanded(%this) { echo("onExpanded at tick " @ $tick @ ", height " @ getWord(%this.getExtent(), 1)); }

$tick = 0;
function step()
{
   $tick++;
   %h = getWord(Roll.getExtent(), 1);
   echo("tick " @ $tick @ ": height " @ %h @ " expanded " @ Roll.isExpanded());
   if ($tick == 1)
   {
      // Ignored: an animation is running.
      Roll.expand();
   }
   if ($tick == 4)
      Roll.expand();
   if ($tick == 8)
   {
      Roll.instantCollapse();
      echo("instant collapse: " @ Roll.getExtent() @ " expanded " @ Roll.isExpanded() @ " collapsed " @ Roll.Collapsed);
      // At header height already: only the flag changes.
      Roll.collapse();
      echo("collapse at header height: " @ Roll.getExtent() @ " expanded " @ Roll.isExpanded());
      Roll.Collapsed = "true";
      echo("Collapsed = true: " @ Roll.getExtent() @ " expanded " @ Roll.isExpanded());
      Roll.Collapsed = 0;
      echo("Collapsed = 0: " @ Roll.getExtent() @ " expanded " @ Roll.isExpanded());
      quit();
      return;
   }
   schedule(32, 0, step);
}

$timeAdvance = 32;
Roll.collapse();
echo("collapse started: expanded " @ Roll.isExpanded());
schedule(32, 0, step);
