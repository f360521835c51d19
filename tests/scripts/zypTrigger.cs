// Triggers report objects that start, keep and stop touching them, once each per step.
function onExit() {}

function zypTrigger::onEnter(%this, %id) { echo("  onEnter " @ %id.tag); }
function zypTrigger::onStay(%this, %id) { echo("  onStay " @ %id.tag); }
function zypTrigger::onLeave(%this, %id) { echo("  onLeave " @ (isObject(%id) ? %id.tag : "a deleted object")); }

$g = new zypSceneGraph();
$t = new zypTrigger() { scenegraph = $g; Size = "4 4"; StayCallback = true; };
echo("send " @ $t.CollisionActiveSend @ ", receive " @ $t.CollisionActiveReceive @ ", callbacks "
     @ $t.getEnterCallback() @ $t.getStayCallback() @ $t.getLeaveCallback());
$t.setEnterCallback(false);
$t.setEnterCallback();
echo("enter callback after setEnterCallback() " @ $t.getEnterCallback());

$rest = new zypSceneObject() { scenegraph = $g; Size = "1 1"; Position = "0 -1"; CollisionActiveReceive = true; };
$rest.tag = "resting";
$pass = new zypSceneObject() { scenegraph = $g; Size = "1 1"; Position = "-10 1.5"; CollisionActiveSend = true;
                               CollisionActiveReceive = true; };
$pass.tag = "passing";
$pass.setLinearVelocity("80 0");

function zypSceneGraph::onUpdateScene(%this)
{
   $updates++;
   echo("update " @ $updates @ ", passing x " @ getWord($pass.Position, 0));
   if ($updates == 3)
      $t.setStayCallback(false);
   if ($updates == 4)
      $rest.delete();
   if ($updates == 5)
   {
      %copy = $t.clone();
      echo("clone callbacks " @ %copy.getEnterCallback() @ %copy.getStayCallback() @ %copy.getLeaveCallback());
      quit();
   }
}

$timeAdvance = 250;
