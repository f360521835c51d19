// An "onWorldLimit" that clones its object into the scene: the clone joins
// the ring being walked, and is stepped from the next pass on, so each update
// ends, with one clone more: the newest clone, now stepped, runs into the limit.
function onExit() {}

function zypSceneObject::onWorldLimit(%this, %mode, %edge)
{
   %copy = %this.clone(true);
   $Graph.addToScene(%copy);
   // The clone runs into the same limit at once.
   %copy.Position = %this.Position;
   %copy.setLinearVelocity("10 0");
   $Clones++;
}

$Graph = new zypSceneGraph();
%o = new zypSceneObject();
$Graph.addToScene(%o);
%o.Size = "2 2";
%o.Position = "4 0";
%o.setLinearVelocity("10 0");
%o.WorldLimitMode = "CLAMP";
%o.WorldLimitMin = "-5 -5";
%o.WorldLimitMax = "5 5";
%o.WorldLimitCallback = true;

function zypSceneGraph::onUpdateScene(%this)
{
   $Updates++;
   echo("update " @ $Updates @ ": objects " @ %this.getSceneObjectCount() @ ", clones " @ ($Clones + 0));
   if ($Updates == 4)
      quit();
}

$timeAdvance = 250;
