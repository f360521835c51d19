// Mounted objects follow their node as the scene steps: pulled by force x
// distance x elapsed, or placed on the node when that step would pass it. When
// the parent leaves the scene an owned child goes at the next update and one
// not owned is dismounted.
function onExit() {}

$g = new zypSceneGraph();
$parent = new zypSceneObject() { Position = "0 0"; };
$pulled = new zypSceneObject() { Position = "10 0"; };
$strong = new zypSceneObject() { Position = "0 10"; };
$g.addToScene($parent);
$g.addToScene($pulled);
$g.addToScene($strong);
$pulledId = $pulled.getId();
echo("mounts " @ $pulled.mount($parent, "0 0", 2, true, false) SPC $strong.mount($parent, "0 0", 20, true, false, false));

function zypSceneGraph::onSafeDelete(%this, %id)
{
   echo("safe delete " @ (%id == $pulledId));
}

function zypSceneGraph::onUpdateScene(%this)
{
   $updates++;
   echo("update " @ $updates @ ": pulled " @ (isObject($pulled) ? $pulled.Position : "gone") @ ", strong " @
        $strong.Position);
   if ($updates == 3)
      $g.removeFromScene($parent);
   else if ($updates == 5)
   {
      echo("pulled exists " @ isObject($pulled) @ ", strong mounted " @ $strong.getIsMounted());
      quit();
   }
}

$timeAdvance = 250;
