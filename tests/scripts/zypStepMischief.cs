// Collision callbacks that delete the other object, the source, the scene or
// clear the scene while the scene steps: the step finishes and the deletions
// happen once they are safe.
function onExit() {}

function newPair(%mode)
{
   %g = new zypSceneGraph();
   %g.tag = %mode;
   %a = new zypSceneObject();
   %g.addToScene(%a);
   %a.Size = "2 2";
   %a.setLinearVelocity("40 0");
   %a.CollisionActiveSend = true;
   %a.CollisionCallback = true;
   %a.tag = %mode @ "A";
   %a.mode = %mode;
   %b = new zypSceneObject();
   %g.addToScene(%b);
   %b.Size = "2 2";
   %b.Position = "10 0";
   %b.CollisionActiveReceive = true;
   %b.CollisionCallback = true;
   %b.tag = %mode @ "B";
   %b.mode = %mode;
   %b.other = %a;
   %a.other = %b;
   return %g;
}

function zypSceneObject::onCollision(%this, %dst, %srcName, %dstName, %time, %normal, %count, %contacts)
{
   echo("  onCollision " @ %this.tag @ " with " @ %dst.tag);
   switch$ (%this.mode)
   {
   case "other":
      %dst.delete();
   case "self":
      if (%this.tag $= "selfB")
         %this.other.delete();
   case "scene":
      %this.scene.delete();
   case "clear":
      %this.scene.clearScene();
   case "keep":
      %this.scene.clearScene(false);
      %this.delete();
   }
   echo("  after " @ %this.tag @ " exists " @ isObject(%this) @ " other " @ isObject(%this.other));
}

function zypSceneGraph::onSafeDelete(%this, %id)
{
   echo("  onSafeDelete " @ %this.tag @ " " @ %id.tag);
}

$graphs = "other self scene clear keep";
for (%i = 0; %i < getWordCount($graphs); %i++)
{
   %g = newPair(getWord($graphs, %i));
   // After the scene's own tile map.
   %g.getSceneObject(1).scene = %g;
   %g.getSceneObject(2).scene = %g;
   $graph[%i] = %g;
}
$last = new zypSceneGraph();

function zypSceneGraph::onUpdateScene(%this)
{
   if (%this != $last)
      return;
   $updates++;
   echo("update " @ $updates);
   for (%i = 0; %i < 5; %i++)
   {
      %g = $graph[%i];
      if (!isObject(%g))
         echo("  scene " @ %i @ " gone");
      else
         echo("  scene " @ %g.tag @ " objects " @ %g.getSceneObjectCount());
   }
   if ($updates == 4)
      quit();
}

$timeAdvance = 250;
