// A position or rotation target reached by setPosition or setRotation runs
// its callback at once; each row's callback deletes something while the
// physics record still works on the object.
function onExit() {}

function Mover::onPositionTarget(%this)
{
   $Log = $Log SPC "position";
   deleteTarget();
}
function Mover::onRotationTarget(%this)
{
   $Log = $Log SPC "rotation";
   deleteTarget();
}
function deleteTarget()
{
   %target = $Kill;
   if (isObject(%target))
      %target.delete();
}

// row: which target, whether the object is in a scene, what the callback deletes.
function row(%name, %target, %inScene, %kills)
{
   $Log = "";
   $Graph = new zypSceneGraph();
   $Object = new zypSceneObject() { class = Mover; };
   if (%inScene)
      $Graph.addToScene($Object);
   $Kill = %kills $= "graph" ? $Graph : (%kills $= "object" ? $Object : "");
   if (%target $= "position")
   {
      $Object.setPositionTarget("5 5", true, true, true, 1);
      $Object.setPosition("5 5");
   }
   else
   {
      $Object.setRotationTarget(90, true, true, true, 1);
      $Object.setRotation(90);
   }
   echo(%name @ ":" @ $Log @ " | object " @ isObject($Object) @ " graph " @ isObject($Graph));
   if (isObject($Object))
      $Object.delete();
   if (isObject($Graph))
      $Graph.delete();
}

row("position, alone, deletes itself", "position", false, "object");
row("position, in a scene, deletes itself", "position", true, "object");
row("position, in a scene, deletes the graph", "position", true, "graph");
row("position, alone, deletes the graph", "position", false, "graph");
row("position, deletes nothing", "position", true, "");
row("rotation, alone, deletes itself", "rotation", false, "object");
row("rotation, in a scene, deletes itself", "rotation", true, "object");
row("rotation, in a scene, deletes the graph", "rotation", true, "graph");
row("rotation, deletes nothing", "rotation", true, "");
quit();
