// A swept collision inside a step with CLAMP and RIGID responses, a KILL
// destination deleted at the next update, and the world limit CLAMP.
function onExit() {}

function newBox(%g, %position, %velocity)
{
   %o = new zypSceneObject();
   %g.addToScene(%o);
   %o.Size = "2 2";
   %o.Position = %position;
   %o.setLinearVelocity(%velocity);
   return %o;
}

function zypSceneObject::onCollision(%this, %dst, %srcName, %dstName, %time, %normal, %count, %contacts)
{
   echo("  onCollision " @ %this.tag @ " with " @ %dst.tag @ " [" @ %srcName @ "] [" @ %dstName @ "] " @ %time @
        " [" @ %normal @ "] " @ %count @ " [" @ %contacts @ "]");
}

function zypSceneObject::onWorldLimit(%this, %mode, %edge)
{
   echo("  onWorldLimit " @ %this.tag SPC %mode SPC %edge);
}

function zypSceneGraph::onSafeDelete(%this, %id)
{
   echo("  onSafeDelete " @ %id.tag);
}

// CLAMP (the default response).
$clamp = new zypSceneGraph();
$a = newBox($clamp, "0 0", "10 0");
$a.tag = "clampA";
$a.CollisionActiveSend = true;
$a.CollisionCallback = true;
$b = newBox($clamp, "10 0", "0 0");
$b.tag = "clampB";
$b.CollisionActiveReceive = true;
$b.CollisionCallback = true;

// RIGID against an immovable KILL destination.
$rigid = new zypSceneGraph();
$ra = newBox($rigid, "0 0", "10 0");
$ra.tag = "rigidA";
$ra.CollisionActiveSend = true;
$ra.CollisionCallback = true;
$ra.setAutoMassInertia(false);
$ra.setMass(1);
$ra.CollisionResponseMode = "RIGID";
$rb = newBox($rigid, "10 0", "0 0");
$rb.tag = "rigidB";
$rb.CollisionActiveReceive = true;
$rb.setAutoMassInertia(false);
$rb.setMass(0);
$rb.CollisionResponseMode = "KILL";

// World limit.
$limits = new zypSceneGraph();
$w = newBox($limits, "0 0", "10 0");
$w.tag = "limited";
$w.WorldLimitMode = "CLAMP";
$w.WorldLimitMin = "-5 -5";
$w.WorldLimitMax = "5 5";
$w.WorldLimitCallback = true;

function report(%label, %o)
{
   if (!isObject(%o))
      echo("  " @ %label @ " gone");
   else
      echo("  " @ %label @ " x " @ getWord(%o.Position, 0) @ " v " @ %o.getLinearVelocity());
}

function zypSceneGraph::onUpdateScene(%this)
{
   if (%this != $limits)
      return;
   $updates++;
   echo("update " @ $updates);
   report("clampA", $a);
   report("clampB", $b);
   report("rigidA", $ra);
   report("rigidB", $rb);
   report("limited", $w);
   if ($updates == 6)
      quit();
}

$timeAdvance = 250;
