// A position or rotation target reached inside a native move (a set's move, a
// mount, a path attach, setArea) runs its callback at once. Each row's callback
// deletes something the move still works on: the object, another object of its
// set, the set, the mount parent, the path or the scene. The move stops or goes
// on cleanly; what was deleted is gone when it returns.
function onExit() {}

function Mover::onPositionTarget(%this)
{
   $Log = $Log SPC "position";
   deleteVictim();
}
function Mover::onRotationTarget(%this)
{
   $Log = $Log SPC "rotation";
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

// row: the move, what the callback deletes; a rotation target is armed for "rotate".
function row(%move, %victim)
{
   $Log = "";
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
      case "rotate": $Set.setRotation(180);
      case "setFlipX": $Set.setFlipX(true);
      case "mount": $A.mount($B, "0 0", 0, true, true);
      case "attach": $Path.attachObject($A, 1, 1, 0, 1, WRAP, 0, true);
      case "setArea": $A.setArea(9, -1, 11, 1);
   }
   echo(%move @ ", deletes " @ %victim @ ":" @ $Log @ " | object " @ isObject($A) @ " b " @ isObject($B) @
        " set " @ isObject($Set) @ " path " @ isObject($Path) @ " scene " @ isObject($Graph));
   for (%i = 0; %i < 5; %i++)
   {
      %object = getWord($A SPC $B SPC $Set SPC $Path SPC $Graph, %i);
      if (isObject(%object))
         %object.delete();
   }
}

// The cases found outside.
row("setPositionX", "self");
row("setRotation", "b");
row("setFlipX", "set");
row("mount", "self");
row("mount", "b");
row("attach", "self");
row("attach", "path");
row("setArea", "self");
row("setArea", "scene");
row("rotate", "self");
// Every move with every victim.
for (%m = 0; %m < 7; %m++)
   for (%v = 0; %v < 5; %v++)
      row(getWord("setPositionX setRotation setFlipX mount attach setArea rotate", %m),
          getWord("self b set path scene", %v));
quit();
