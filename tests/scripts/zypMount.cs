// Mounts and link points from scripts.
function onExit() {}

%g = new zypSceneGraph();
%p = new zypSceneObject() { Position = "0 0"; };
%c = new zypSceneObject() { Position = "20 0"; };
%g.addToScene(%p);
%g.addToScene(%c);

// Link points: ids, shared offsets, placement with flips.
echo("ids " @ %p.addLinkPoint("1 0") SPC %p.addLinkPoint(0.5, 0.5) SPC %p.addLinkPoint("0.50005 0.5"));
echo("points " @ %p.getLinkCount() @ " at " @ %p.getLinkPoint(1) @ " unknown " @ %p.getLinkPoint(9));
%p.FlipX = true;
echo("flipped " @ %p.getLinkPoint(1));
%p.FlipX = false;
%p.addLinkPoint("1 2", 3);
%p.setLinkPoint(1, "0 -1");
echo("moved " @ %p.getLinkPoint(1));
%p.removeLinkPoint(7);
%p.LinkPoints = "1 0 -1 0";
echo("field " @ %p.LinkPoints @ " count " @ %p.getLinkCount());

// Mounting at an offset sends the child there; the mount settings read back.
echo("mount " @ %c.mount(%p, "-1 0", 2, false, true, false, true));
echo("mounted " @ %c.getIsMounted() SPC (%c.getMountedParent() == %p) SPC %c.Position SPC %c.getMountForce() SPC
     %c.getMountTrackRotation() SPC %c.getMountOwned() SPC %c.getMountInheritAttributes());
%c.setMountForce(5);
echo("force " @ %c.getMountForce());

// Cycles are refused and the existing mount stays.
echo("cycle " @ %p.mount(%c));
echo("still " @ (%c.getMountedParent() == %p) SPC %p.getIsMounted());
echo("self " @ %c.mount(%c));
%o = new zypSceneObject();
echo("outside " @ %o.mount(%p));
echo("bad " @ %c.mount(%p, "1 2 3") SPC %c.mount(%nothing));

%c.dismount();
echo("dismounted " @ %c.getIsMounted() SPC %c.getMountForce() SPC %c.getMountOwned());
%c.setMountForce(3);
echo("force " @ %c.getMountForce());

// An owned child goes with its parent.
%c.mount(%p);
%p.delete();
echo("parent gone " @ %c.getIsMounted() SPC isObject(%c));
%g.delete();
%o.delete();
quit();
