// Scene object sets and groups: moving, sizing, rotating, flipping and
// layering members as one; group nesting, refusals and deleted groups.
function onExit() {}

function show(%label, %o) { echo(%label @ " " @ %o.getPosition() @ " size " @ %o.getSize()); }

%g = new zypSceneGraph();
%s = new zypSceneObjectSet();
show("empty", %s);

%a = new zypSceneObject() { Position = "0 0"; Size = "2 2"; };
%b = new zypSceneObject() { Position = "10 0"; Size = "2 2"; };
%g.addToScene(%a);
%g.addToScene(%b);
%s.add(%a);
%s.add(%b);
show("pair", %s);
%s.setPositionX(15);
show("moved", %s);
echo("members " @ %a.Position @ " / " @ %b.Position);
%s.setWidth(24);
show("wide", %s);
echo("members " @ %a.Position @ " " @ %a.Size @ " / " @ %b.Position @ " " @ %b.Size);
%s.setHeight(4);
show("tall", %s);

// A member turned a quarter scales its width by the height ratio.
%q = new zypSceneObjectSet();
%c = new zypSceneObject() { Position = "0 0"; Size = "2 4"; Rotation = 90; };
%g.addToScene(%c);
%q.add(%c);
show("turned", %q);
%q.setWidth(8);
echo("turned member " @ %c.Size @ " set " @ %q.getSize());

// Rotation: the set's own angle; adding a member resets it.
%r = new zypSceneObjectSet();
%f = new zypSceneObject() { Position = "0 0"; Size = "2 2"; };
%h = new zypSceneObject() { Position = "4 0"; Size = "2 2"; };
%g.addToScene(%f);
%g.addToScene(%h);
%r.add(%f);
%r.add(%h);
%r.setRotation(90);
echo("rotated " @ %r.getRotation() @ " " @ %f.Position @ " " @ %f.Rotation);
%r.setRotation(90);
echo("again " @ %r.getRotation() @ " " @ %f.Position @ " " @ %f.Rotation);
%i = new zypSceneObject() { Position = "2 0"; Size = "2 2"; };
%g.addToScene(%i);
%r.add(%i);
echo("reset " @ %r.getRotation());
%r.setRotation(90);
echo("third " @ %r.getRotation() @ " " @ %f.Rotation @ " " @ %i.Rotation);
%one = new zypSceneObjectSet();
%one.add(%c);
echo("single " @ %one.getRotation());

// Flips toggle whatever the argument says.
%r.setFlipX(false);
echo("flip " @ %r.getFlipX() SPC %r.getFlipY() SPC %f.FlipX);
%r.setFlipX(false);
%r.setFlipY(0);
echo("flip " @ %r.getFlipX() SPC %r.getFlipY() SPC %f.FlipX SPC %f.FlipY);

// Layers and graph groups go to every member; an invalid one warns per member once.
%s.setLayer(5);
%s.setGraphGroup(7);
echo("layer " @ %s.getLayer() SPC %a.Layer SPC %b.Layer @ " group " @ %s.getGraphGroup() SPC %b.GraphGroup);
%s.setLayer(40);
%s.setLayer(40);
%a.Layer = 3;
echo("mixed layer " @ %s.getLayer());

// Groups nest; self and ancestors are refused; members move between groups.
%ga = new zypSceneObjectGroup();
%gb = new zypSceneObjectGroup();
%gc = new zypSceneObjectGroup();
%ga.add(%gb);
%gb.add(%gc);
%gc.add(%ga);
%ga.add(%ga);
echo("nested " @ %ga.getCount() SPC %gb.getCount() SPC %gc.getCount());
%ga.add(%a);
%gb.add(%a);
echo("moved " @ %ga.getCount() SPC %gb.getCount() SPC %gb.isMember(%a));
show("nested group", %ga);
%ga.setPositionX(100);
echo("member " @ %a.Position);

// A group in a scene takes its members into the scene.
%h2 = new zypSceneGraph();
%h2.addToScene(%ga);
echo("scene " @ (%a.scenegraph == %h2) SPC %h2.getSceneObjectCount() SPC %g.getSceneObjectCount());
%j = new zypSceneObject() { Position = "0 0"; Size = "2 2"; };
%gc.add(%j);
echo("joined " @ (%j.scenegraph == %h2) SPC %h2.getSceneObjectCount());

// Deleting a group leaves its members free to join another.
%gb.delete();
%gd = new zypSceneObjectGroup();
%gd.add(%a);
%gd.add(%gc);
echo("after delete " @ %ga.getCount() SPC %gd.getCount() SPC %gc.getCount());
%gc.delete();
%ge = new zypSceneObjectGroup();
%ge.add(%j);
echo("freed " @ %ge.getCount());

// Objects outside any scene have empty world boxes: the set has zero extent
// and sizing leaves both axes unscaled.
%z = new zypSceneObjectSet();
%d = new zypSceneObject() { Position = "1 2"; Size = "2 3"; };
%z.add(%d);
%z.setWidth(6);
%z.setHeight(12);
echo("zero extent " @ %z.getSize() @ " member " @ %d.Position @ " " @ %d.Size);

%h2.delete();
%g.delete();
quit();
