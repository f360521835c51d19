// Paths from scripts, stepped by $timeAdvance (0.1 s per update): node reports and
// loop counts, finished loops, REVERSE turning and swapping its ends, attaching
// twice, removing the last node, CUSTOM paths, bounds, the script-text round trip,
// out-of-range nodes, deleted paths and objects, and callbacks that delete them.
function onExit() {}

function pos(%o)
{
   return mFloatLength(getWord(%o.Position, 0), 1) SPC mFloatLength(getWord(%o.Position, 1), 1);
}

function zypPath::onReachNode(%this, %object, %node, %atEnd)
{
   echo("  update " @ $updates @ ": " @ %this.tag @ " reach " @ %object.tag @ " node " @ %node @ " end " @ %atEnd);
   if (%this.deleteOnReach !$= "")
   {
      %victim = %this.deleteOnReach;
      %this.deleteOnReach = "";
      echo("  deleting " @ %victim.tag);
      %victim.delete();
   }
}

function zypPath::onPathFinished(%this, %object, %node)
{
   echo("  update " @ $updates @ ": " @ %this.tag @ " finished " @ %object.tag @ " at node " @ %node);
}

function zypPath::onUpdatePath(%this, %object, %from, %to)
{
   if ($updates < 3)
      echo("  update " @ $updates @ ": " @ %this.tag @ " update " @ %object.tag @ " from " @ %from @ " to " @ %to);
}

function newObject(%tag, %position)
{
   %o = new zypSceneObject() { Position = %position; Size = "1 1"; };
   %o.tag = %tag;
   $g.addToScene(%o);
   return %o;
}

function newPath(%tag, %nodes)
{
   %p = new zypPath();
   %p.tag = %tag;
   $g.addToScene(%p);
   for (%i = 0; %i < getWordCount(%nodes); %i += 2)
      %p.addNode(getWord(%nodes, %i) SPC getWord(%nodes, %i + 1));
   return %p;
}

// ---- Without stepping ----

$g = new zypSceneGraph(PathScene);

// Bounds: one node is 10 x 10 around it; a second at 5 5 spans 5 x 5.
%b = newPath("bounds", "0 0");
echo("one node: position " @ %b.Position @ ", size " @ %b.Size);
echo("nodes " @ %b.addNode("5 5"));
echo("two nodes: position " @ %b.Position @ ", size " @ %b.Size);
echo("node 1 " @ %b.getNode(1) @ ", node 9 gives node 0: " @ %b.getNode(9));
// addNode's third argument is the weight, the fourth the rotation.
%b.addNode("5 0", 1, 4, 90);
echo("inserted node 1 " @ %b.getNode(1) @ ", type " @ %b.getPathType());
%b.setPathType("catmull");
echo("type " @ %b.getPathType() @ ", field " @ %b.pathType);
%b.setPathType("nonsense");
echo("unknown type " @ %b.getPathType());
// Moving the path moves its nodes.
%b.Position = "12.5 22.5";
echo("moved: node 0 " @ %b.getNode(0));
%b.delete();

// Not attached: the getters' answers.
%p = newPath("p", "0 0 10 0");
%o = newObject("o", "3 3");
echo("not attached: mode " @ %p.getFollowMode(%o) @ ", loops " @ %p.getLoops(%o) @ ", start " @ %p.getStartNode(%o)
     @ ", end " @ %p.getEndNode(%o) @ ", speed " @ %p.getSpeed(%o) @ ", forward " @ %p.getMoveForward(%o));
%p.attachObject(0, 10);
%p.attachObject("nothing", 10);
%p.detachObject("nothing");
%p.attachObject(%p, 10);

// start = end with REVERSE turns the direction at attach time.
%p.attachObject(%o, 10, 1, 1, 1, "REVERSE", 0, true);
echo("reverse attach: forward " @ %p.getMoveForward(%o) @ ", at " @ pos(%o) @ ", path " @ (%o.getAttachedToPath() == %p)
     @ ", mode " @ %p.getFollowMode(%o));
// A second attach, to this path or another, changes nothing of the first.
%q = newPath("q", "50 50 60 50");
%q.attachObject(%o, 99, 1, 0, 1, "RESTART", 3);
%p.attachObject(%o, 99, 1, 0, 1, "RESTART", 3);
echo("attached twice: p count " @ %p.getAttachedObjectCount() @ ", q count " @ %q.getAttachedObjectCount() @ ", speed "
     @ %p.getSpeed(%o) @ ", path " @ (%o.getAttachedToPath() == %p));
// The setters restart the object at its start node.
%p.setStartNode(%o, 0);
%p.setStartNode(%o, 7);
echo("start node " @ %p.getStartNode(%o) @ ", at " @ pos(%o));
%p.setLoops(%o, 4);
%p.setFollowMode(%o, "restart");
%p.setSpeed(%o, 25);
%p.setRotationOffset(%o, 45);
%p.setOrient(%o, false);
echo("settings: loops " @ %p.getLoops(%o) @ ", mode " @ %p.getFollowMode(%o) @ ", speed " @ %p.getSpeed(%o)
     @ ", offset " @ %p.getRotationOffset(%o) @ ", orient " @ %p.getOrient(%o));
echo("attached object 0 " @ (%p.getAttachedObject(0) == %o) @ ", 1 " @ %p.getAttachedObject(1) @ ", -1 "
     @ %p.getAttachedObject(-1));

// Removing the last node detaches everything; the object can be attached again.
echo("remove outside " @ %p.removeNode(5) @ ", remove 1 " @ %p.removeNode(1));
echo("remove 0 " @ %p.removeNode(0));
echo("after: count " @ %p.getAttachedObjectCount() @ ", path " @ %o.getAttachedToPath() @ ", node " @ %p.getNode(0));
%q.attachObject(%o, 10);
echo("attached to q " @ (%o.getAttachedToPath() == %q));

// An empty path: attaching, setters and steps run clean; a path deleted clears the slot.
%e = newPath("empty", "");
%eo = newObject("eo", "1 2");
%e.attachObject(%eo, 10, 1, 5, 5, "WRAP", 0, true);
%e.setSpeed(%eo, 5);
echo("empty path: count " @ %e.getAttachedObjectCount() @ ", start " @ %e.getStartNode(%eo) @ ", end "
     @ %e.getEndNode(%eo) @ ", at " @ pos(%eo));
%q.delete();
echo("q deleted: o's path " @ %o.getAttachedToPath());

// Script text: nodes and attachments come back after the scene script runs.
%s = newPath("saved", "0 0 10 0 10 10");
%s.setPathType("BEZIER");
%so = newObject("so", "0 0");
%s.attachObject(%so, 7, 0, 2, 1, "REVERSE", 3);
%s.setRotationOffset(%so, 30);
$g.save("out/paths.cs");
echo("fields after writing: '" @ %s.nodeCount @ "' '" @ %s.node0 @ "' '" @ %s.object0 @ "'");
$g.delete();
exec("out/paths.cs");
PathScene.performPostInit();
for (%i = 0; %i < PathScene.getSceneObjectCount(); %i++)
{
   %x = PathScene.getSceneObject(%i);
   if (%x.getClassName() $= "zypPath" && %x.tag $= "saved")
      %s = %x;
   if (%x.tag $= "so")
      %so = %x;
}
echo("restored: type " @ %s.getPathType() @ ", nodes " @ %s.getNodeCount() @ ", node 2 " @ %s.getNode(2));
echo("restored: count " @ %s.getAttachedObjectCount() @ ", start " @ %s.getStartNode(%so) @ ", end "
     @ %s.getEndNode(%so) @ ", speed " @ %s.getSpeed(%so) @ ", forward " @ %s.getMoveForward(%so) @ ", offset "
     @ %s.getRotationOffset(%so) @ ", loops " @ %s.getLoops(%so) @ ", mode " @ %s.getFollowMode(%so) @ ", at "
     @ pos(%so));
echo("restored fields: '" @ %s.nodeCount @ "' '" @ %s.node0 @ "' '" @ %s.objectCount @ "' '" @ %s.object0 @ "'");
PathScene.delete();

// ---- Stepping ----

$g = new zypSceneGraph(StepScene);
// WRAP from node 0 back to node 0: node 0 at once (end), node 1, node 0 again.
$wrap = newPath("wrap", "0 0 10 0");
$wo = newObject("wo", "5 5");
$wrap.attachObject($wo, 40, 1, 0, 0, "WRAP", 0, true);
// Two loops, then finished once.
$loop = newPath("loop", "0 20 10 20");
$lo = newObject("lo", "0 20");
$loop.attachObject($lo, 40, 1, 0, 1, "WRAP", 2);
// REVERSE from 0 to 3 turns back at 3 and swaps its ends.
$rev = newPath("rev", "0 40 4 40 8 40 12 40");
$ro = newObject("ro", "0 40");
$rev.attachObject($ro, 45, 1, 0, 3, "REVERSE");
// CUSTOM: the script is told, nothing moves.
$custom = newPath("custom", "0 60 10 60");
$custom.setPathType("CUSTOM");
$co = newObject("co", "3 61");
$custom.attachObject($co, 40);
// Two nodes and start and end outside them: corrected at attach.
$far = newPath("far", "0 80 10 80");
$fo = newObject("fo", "0 80");
$far.attachObject($fo, 10, 1, 5, 5);
echo("far: start " @ $far.getStartNode($fo) @ ", end " @ $far.getEndNode($fo));
// The empty path steps too.
$empty = newPath("empty", "");
$eo = newObject("eo", "0 90");
$empty.attachObject($eo, 10, 1, 5, 5);

function zypSceneGraph::onUpdateScene(%this)
{
   $updates++;
   if ($updates == 3)
      echo("  custom object at " @ pos($co) @ ", wrap object at " @ pos($wo));
   if ($updates == 4)
      echo("  rev: start " @ $rev.getStartNode($ro) @ ", end " @ $rev.getEndNode($ro) @ ", forward "
           @ $rev.getMoveForward($ro));
   if ($updates == 12)
   {
      echo("  loop object at " @ pos($lo) @ ", velocity " @ $lo.getLinearVelocity());
      // A callback deletes another attached object, then its own path.
      $wrap.attachObject(newObject("victim", "0 0"), 1);
      $wrap.deleteOnReach = $wrap.getAttachedObject(1);
      $loop.deleteOnReach = $loop;
      $loop.setStartNode($lo, 0);
   }
   if ($updates == 18)
   {
      echo("  wrap count " @ $wrap.getAttachedObjectCount() @ ", loop exists " @ isObject($loop) @ ", lo's path "
           @ $lo.getAttachedToPath());
      // An attached object deleted leaves its path.
      $ro.delete();
   }
   if ($updates == 20)
   {
      echo("  rev count " @ $rev.getAttachedObjectCount() @ ", far at " @ pos($fo) @ ", empty object at " @ pos($eo));
      quit();
   }
}

$updates = 0;
$timeAdvance = 100;
