// Scene object collision methods, collision materials, casts and world limits.
function onExit() {}

%o = new zypSceneObject();

// Active and physics flags; suppression masks the answers.
%o.setCollisionActive(true, 0);
echo("active " @ %o.getCollisionActive() @ " send " @ %o.getCollisionActiveSend());
%o.setCollisionSuppress(true);
echo("suppressed " @ %o.getCollisionActive() @ " " @ %o.getCollisionSuppress());
%o.setCollisionSuppress(false);
%o.setPhysicsSuppress(true);
%o.setCollisionPhysicsSend(true);
%o.setPhysicsSuppress(false);
echo("physics " @ %o.getCollisionPhysics());
%o.setCollisionPhysics(1, "TRUE");
echo("physics " @ %o.getCollisionPhysics() @ " receive " @ %o.getCollisionPhysicsReceive());

// Masks: strtoul reading, printed signed; groups and layers in both forms.
%o.setCollisionMasks(5);
echo("masks " @ %o.getCollisionMasks());
%o.setCollisionMasks("4294967295", "-1");
echo("masks " @ %o.getCollisionMasks());
%o.setCollisionGroups("0 3 31");
echo("groups [" @ %o.getCollisionGroups() @ "] masks " @ %o.getCollisionMasks());
%o.setCollisionGroups(0, 40);
echo("groups [" @ %o.getCollisionGroups() @ "]");
%o.setCollisionLayers("");
%o.setCollisionGroups(2, -1);
echo("layers [" @ %o.getCollisionLayers() @ "] groups [" @ %o.getCollisionGroups() @ "]");
%p = new zypSceneObject();
%p.setLayer(4);
%p.setGraphGroup(6);
%p.setLayer(32);
%p.setGraphGroup(-1);
echo("layer " @ %p.getLayer());
%o.setCollisionAgainst(%p);
echo("against " @ %o.getCollisionGroups() @ " / " @ %o.getCollisionLayers());
%o.setCollisionAgainst(%p, true);
echo("against cleared " @ %o.getCollisionMasks());
%o.setCollisionAgainst("noSuchThing");

// Modes by name.
%o.setCollisionDetection("polygon");
%o.setCollisionResponse("Bounce");
echo("modes " @ %o.getCollisionDetection() SPC %o.getCollisionResponse());
%o.setCollisionDetection("square");
%o.setCollisionResponse("NONE");
echo("modes " @ %o.getCollisionDetection() SPC %o.getCollisionResponse());
%o.setCollisionMaxIterations(4);
%o.setCollisionCallback(true);
%o.setCollisionCircleSuperscribed(false);
echo("iterations " @ %o.getCollisionMaxIterations() @ " callback " @ %o.getCollisionCallback() @
     " superscribed " @ %o.getCollisionCircleSuperscribed());

// Shape: scales and polygons in every argument form.
%o.setCollisionPolyScale(0.5);
echo("scale " @ %o.getCollisionPolyScale());
%o.setCollisionPolyScale(1.5);
%o.setCollisionPolyScale("0.25 0.75");
echo("scale " @ %o.getCollisionPolyScale());
%o.setCollisionPolyScale(0.5, 0);
%o.setCollisionPolyScale("1e999");
%o.setCollisionPolyScale("1 1", 2);
echo("scale " @ %o.getCollisionPolyScale());
%o.setCollisionCircleScale(0);
%o.setCollisionCircleScale(2);
echo("circle " @ %o.getCollisionCircleScale());
%o.setCollisionPolyPrimitive(0);
%o.setCollisionPolyPrimitive(65);
%o.setCollisionPolyPrimitive(-1);
%o.setCollisionPolyPrimitive(3);
echo("primitive " @ %o.getCollisionPolyCount() @ " [" @ %o.getCollisionPoly() @ "]");
%o.setCollisionPolyCustom(3, -1, -1, 1, -1, 0, 1);
echo("custom " @ %o.getCollisionPolyCount() @ " [" @ %o.getCollisionPoly() @ "]");
%o.setCollisionPolyCustom(4, "-1 -1", "1 -1", "1 1", "-1 1");
echo("custom " @ %o.getCollisionPolyCount() @ " [" @ %o.getCollisionPoly() @ "]");
%o.setCollisionPolyCustom(3, "-0.5 -0.5 0.5 -0.5 0 0.5");
echo("custom " @ %o.getCollisionPolyCount() @ " [" @ %o.getCollisionPoly() @ "]");
%o.setCollisionPolyCustom(3, -1, -1, 1, -1, 0, 2);
%o.setCollisionPolyCustom(3, -1, -1, 1, -1, 0);
%o.setCollisionPolyCustom(3, "-1 -1", "1 -1");
%o.setCollisionPolyCustom(3, "-1 -1", "1", "0 1");
%o.setCollisionPolyCustom(3, "-1 -1 1 -1 0");
%o.setCollisionPolyCustom(3, "");
%o.setCollisionPolyCustom(0, 1, 1);
%o.setCollisionPolyCustom(65, 1, 1);
echo("kept " @ %o.getCollisionPolyCount() @ " [" @ %o.getCollisionPoly() @ "]");

// Materials: copied in order, refused values keep the old ones.
datablock zypCollisionMaterialDatablock(heavyMaterial)
{
   automassinertia = false;
   mass = 5;
   friction = 0.5;
   damping = 0.25;
   immovable = true;
};
datablock zypCollisionMaterialDatablock(springMaterial)
{
   restitution = 1.5;
   friction = -1;
   density = 2;
};
%m = new zypSceneObject();
%m.setCollisionMaterial(heavyMaterial);
echo("heavy mass " @ %m.getMass() @ " friction " @ %m.getFriction() @ " damping " @ %m.getDamping() @
     " immovable " @ %m.getImmovable() @ " restitution " @ %m.getRestitution());
%m.setCollisionMaterial(springMaterial);
echo("spring restitution " @ %m.getRestitution() @ " friction " @ %m.getFriction() @ " density " @ %m.getDensity() @
     " automatic mass " @ %m.getMass());
heavyMaterial.mass = 7;
echo("copied, not linked " @ %m.getMass());
%m.setCollisionMaterial(%p);
%m.setCollisionMaterial("noSuchMaterial");
%m.setCollisionMaterial("");

// Casts.
%g = new zypSceneGraph();
%a = new zypSceneObject();
%g.addToScene(%a);
%a.Size = "2 2";
%a.setCollisionActive(true, true);
%a.setLinearVelocity("10 0");
echo("cast nothing [" @ %a.castCollision(0.5) @ "] list [" @ %a.castCollisionList(0.5) @ "]");
for (%i = 0; %i < 3; %i++)
{
   %t[%i] = new zypSceneObject();
   %g.addToScene(%t[%i]);
   %t[%i].Size = "2 2";
   %t[%i].Position = (6 + 4 * %i) SPC 0;
   %t[%i].setCollisionActive(false, true);
   %t[%i].tag = "t" @ %i;
}
%hit = %a.castCollision(1);
echo("cast " @ getWord(%hit, 0).tag SPC getWords(%hit, 1));
%list = %a.castCollisionList(1);
echo("list " @ getWordCount(%list) @ ": " @ getWord(%list, 0).tag SPC getWord(%list, 1).tag SPC getWord(%list, 2).tag);
echo("cast nan [" @ %a.castCollision("1e999") @ "]");

// World limits in every bounds form.
%a.setWorldLimit(CLAMP, "-100 -100 100 100", true);
echo("limit " @ %a.getWorldLimit());
%a.setWorldLimit(bounce, "-10 -20", "30 40");
echo("limit " @ %a.getWorldLimit());
%a.setWorldLimit("KILL", -1, -2, 3, 4, "true");
echo("limit " @ %a.getWorldLimit());
%a.setWorldLimit(CLAMP);
%a.setWorldLimit(CLAMP, "1 2 3");
%a.setWorldLimit(CLAMP, -1, "1e999", 3, 4);
%a.setWorldLimit(CLAMP, -1e5, 0, 1e5, 0);
%a.setWorldLimit(sideways);
echo("kept " @ %a.getWorldLimit());
%a.setWorldLimit(off, 1, 2);
echo("off " @ %a.getWorldLimit());
%a.Position = "10 20";
%a.setDefaultWorldLimit();
echo("default " @ %a.getWorldLimit());

// Lifetime.
%a.setLifetime(2.5);
echo("lifetime " @ %a.getLifetime());
%a.setLifetime(-3);
echo("lifetime " @ %a.getLifetime());
%g.delete();
%o.delete();
%p.delete();
%m.delete();
quit();
