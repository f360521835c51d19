// The mount tool dismounts an object (an undo action); the undo remounts it onto
// its parent and the redo puts it back where the dismount left it. A position
// target armed at that place runs "onPositionTarget" inside the undo or redo,
// and the callback deletes the object or its mount parent while the editor
// still reports the change.
function onExit() {}

function Mounted::onPositionTarget(%this)
{
   $Log = $Log SPC "target";
   %victim = $Victim $= "object" ? $A : $B;
   if (isObject(%victim))
      %victim.delete();
}

// row: "undo" or "redo", and whether the callback deletes the "object" or the "parent".
function row(%step, %victim)
{
   $Log = "";
   $Victim = %victim;
   $S = new zypSceneGraph();
   $E = new LevelBuilderSceneEdit();
   $T = new LevelBuilderMountTool();
   $E.addTool($T, false);
   $A = new zypSceneObject() { scenegraph = $S; class = Mounted; };
   $A.setSize(2, 2);
   $A.setPosition(0, 0);
   $B = new zypSceneObject() { scenegraph = $S; class = Mounted; };
   $B.setSize(2, 2);
   $B.setPosition(20, 0);
   $A.mount($B, "0 0", 0, true, true);
   $T.dismountObject($E, $A);
   if (%step $= "undo")
   {
      $A.setPositionTarget($B.getPosition(), false, true, false, 0.5);
      $E.undo();
   }
   else
   {
      %place = $A.getPosition();
      $E.undo();
      $A.setPositionTarget(%place, false, true, false, 0.5);
      $E.redo();
   }
   echo(%step @ ", deletes the " @ %victim @ ":" @ $Log @ " | object " @ isObject($A) @ " parent " @
        isObject($B));
   for (%i = 0; %i < 5; %i++)
   {
      %object = getWord($A SPC $B SPC $T SPC $E SPC $S, %i);
      if (isObject(%object))
         %object.delete();
   }
}

row("undo", "object");
row("undo", "parent");
row("redo", "object");
row("redo", "parent");
quit();
