// Scene updates driven by a fixed time advance: single steps, the one-second
// clamp, fixed-rate stepping, slow frames, a maximum of 0 iterations, gravity,
// a paused scene and the refused settings.
function onExit() {}

function newScene(%velocity)
{
   %g = new zypSceneGraph();
   %o = new zypSceneObject();
   %g.addToScene(%o);
   %o.setLinearVelocity(%velocity);
   %g.obj = %o;
   return %g;
}

$paused = newScene("1 0");
$paused.setScenePause(true);
$plain = newScene("1 0");
$slow = newScene("1 0");
$slow.setScenePhysicsLimitFPS(8);
$slow.setScenePhysicsTargetFPS(16);
$slow.setScenePhysicsMaxIterations(3);
$none = newScene("1 0");
$none.setScenePhysicsLimitFPS(8);
$none.setScenePhysicsTargetFPS(16);
$none.setScenePhysicsMaxIterations(0);
$fixed = newScene("4 0");
$fixed.setScenePhysicsFPSActive(true);
$fixed.setScenePhysicsTargetFPS(4);
$fall = newScene("0 0");
$fall.setConstantForce("0 10", true);
$fall.obj.setAutoMassInertia(false);
$fall.obj.setMass(2);

// Refused settings keep the old value.
$plain.setScenePhysicsTargetFPS(0);
$plain.setScenePhysicsLimitFPS("nan");
$plain.setScenePhysicsMaxIterations(-1);
echo("kept " @ $plain.getScenePhysicsTargetFPS() SPC $plain.getScenePhysicsLimitFPS() SPC
     $plain.getScenePhysicsMaxIterations());

function zypSceneGraph::onUpdateScene(%this)
{
   if (%this == $paused)
      echo("paused scene updated");
   if (%this != $fall)
      return;
   $updates++;
   echo("update " @ $updates @ " dt " @ $timeAdvance);
   echo("  plain " @ $plain.getSceneTime() @ " x " @ getWord($plain.obj.Position, 0));
   echo("  slow  " @ $slow.getSceneTime() @ " x " @ getWord($slow.obj.Position, 0));
   echo("  none  " @ $none.getSceneTime() @ " x " @ getWord($none.obj.Position, 0));
   echo("  fixed " @ $fixed.getSceneTime() @ " x " @ getWord($fixed.obj.Position, 0));
   echo("  fall  " @ $fall.getSceneTime() @ " y " @ getWord($fall.obj.Position, 1) @ " vy " @
        getWord($fall.obj.getLinearVelocity(), 1));
   echo("  paused " @ $paused.getSceneTime() @ " x " @ getWord($paused.obj.Position, 0));
   if ($updates == 4)
      $timeAdvance = 1500;
   else if ($updates == 5)
      $timeAdvance = 125;
   else if ($updates == 7)
      quit();
}

$timeAdvance = 250;
