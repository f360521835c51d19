// The rows every way into script runs: a native move (a set's move, a mount, a
// path attach, setArea, a set's rotation) brings an object onto its position or
// rotation target, and the callback deletes the object, another object of its
// set (in the mount row, the mount parent), the set, the path or the scene.
function Mover::onPositionTarget(%this)
{
   $Callbacks++;
   deleteVictim();
}
function Mover::onRotationTarget(%this)
{
   $Callbacks++;
   deleteVictim();
}
function deleteVictim()
{
   %victim = "";
   switch$ ($Victim)
   {
      case "self": %victim = $A;
      case "b": %victim = $B;
      case "set": %victim = $Set;
      case "path": %victim = $Path;
      case "scene": %victim = $Graph;
   }
   if (isObject(%victim))
      %victim.delete();
}

// One row; answers which of the object, b, the set, the path and the scene are left.
function row(%move, %victim)
{
   $Victim = %victim;
   $Graph = new zypSceneGraph();
   $A = new zypSceneObject() { scenegraph = $Graph; class = Mover; };
   $A.setSize(2, 2);
   $A.setPosition(0, 0);
   $B = new zypSceneObject() { scenegraph = $Graph; class = Mover; };
   $B.setSize(2, 2);
   $B.setPosition(10, 0);
   $Set = new zypSceneObjectSet();
   $Set.add($A);
   $Set.add($B);
   $Path = new zypPath() { scenegraph = $Graph; };
   $Path.addNode("10 0");
   $Path.addNode("20 0");
   if (%move $= "rotate")
      $A.setRotationTarget(180, false, true, false, 1);
   else
      $A.setPositionTarget("10 0", false, true, false, 0.5);
   switch$ (%move)
   {
      case "setPositionX": $Set.setPositionX(15);  // the set's centre is 5 0: $A lands on 10 0
      case "setRotation": $Set.setRotation(180);
      case "mount": $A.mount($B, "0 0", 0, true, true);
      case "attach": $Path.attachObject($A, 1, 1, 0, 1, WRAP, 0, true);
      case "setArea": $A.setArea(9, -1, 11, 1);
      case "rotate": $Set.setRotation(180);
   }
   %left = isObject($A) @ isObject($B) @ isObject($Set) @ isObject($Path) @ isObject($Graph);
   for (%i = 0; %i < 5; %i++)
   {
      %object = getWord($A SPC $B SPC $Set SPC $Path SPC $Graph, %i);
      if (isObject(%object))
         %object.delete();
   }
   return %left;
}

// Every move with every victim; prints how many rows and callbacks ran, and
// whether each row deleted its victim at once or, inside a scene update, left
// the scene objects registered until the next update (else every row that did
// neither).
function probe(%entry)
{
   %moves = "setPositionX setRotation mount attach setArea rotate";
   %victims = "self b set path scene";
   %atOnce = "01111 10111 11011 11101 00100";
   %nextUpdate = "11111 11111 11011 11111 11110";
   $Callbacks = 0;
   %rows = 0;
   %kinds = "";
   %wrong = "";
   for (%m = 0; %m < getWordCount(%moves); %m++)
      for (%v = 0; %v < 5; %v++)
      {
         %left = row(getWord(%moves, %m), getWord(%victims, %v));
         %rows++;
         %now = %left $= getWord(%atOnce, %v);
         %later = %left $= getWord(%nextUpdate, %v);
         if (%now && !%later)
            %kinds = %kinds @ "a";
         else if (%later && !%now)
            %kinds = %kinds @ "n";
         else if (!%now)
            %wrong = %wrong SPC getWord(%moves, %m) @ "/" @ getWord(%victims, %v) @ "=" @ %left;
      }
   if (%wrong !$= "")
      %outcome = ";" @ %wrong;
   else if (strstr(%kinds, "n") < 0)
      %outcome = ", each deleted its victim at once";
   else if (strstr(%kinds, "a") < 0)
      %outcome = ", scene objects stayed until the next scene update";
   else
      %outcome = ", deletions both at once and at the next scene update";
   echo(%entry @ ": " @ %rows @ " rows, " @ $Callbacks @ " callbacks" @ %outcome);
}

probe("exec");
