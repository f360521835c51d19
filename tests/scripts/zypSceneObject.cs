// A new scene object's defaults, and its persistent fields refusing bad values.
function onExit() {}

%o = new zypSceneObject();
echo("size " @ %o.Size @ ", position " @ %o.Position @ ", layer " @ %o.Layer @ ", rotation " @ %o.Rotation);
echo("blending " @ %o.getBlending() @ ", colour " @ %o.BlendColor);
echo("masks " @ %o.getCollisionMasks());
echo("mass " @ %o.getMass() @ ", density " @ %o.getDensity() @ ", inertia " @ %o.getInertialMoment());
echo("modes " @ %o.CollisionDetectionMode SPC %o.CollisionResponseMode SPC %o.WorldLimitMode);
echo("flags " @ %o.Enabled SPC %o.Visible SPC %o.Paused SPC %o.CollisionActiveSend SPC %o.CollisionPhysicsSend);
echo("poly " @ %o.CollisionPolyList);

// Layers and groups outside 0..31 are refused.
%o.Layer = 32;
%o.Layer = -1;
%o.GraphGroup = 40;
echo("layer " @ %o.Layer @ ", group " @ %o.GraphGroup);
%o.Layer = 31;
%o.GraphGroup = 7;
echo("layer " @ %o.Layer @ ", group " @ %o.GraphGroup);

// The mount rotation keeps fmod's sign.
%o.MountRotation = 370;
echo("mount rotation " @ %o.MountRotation);
%o.MountRotation = -30;
echo("mount rotation " @ %o.MountRotation);

// Enumerations by name in any case; unknown world-limit names match no mode.
%o.WorldLimitMode = "clamp";
echo("world limit " @ %o.WorldLimitMode);
%o.WorldLimitMode = "sideways";
echo("world limit '" @ %o.WorldLimitMode @ "'");
%o.CollisionDetectionMode = "circle";
%o.CollisionDetectionMode = "square";
%o.CollisionResponseMode = "Bounce";
%o.CollisionResponseMode = "wobble";
echo("collision modes " @ %o.CollisionDetectionMode SPC %o.CollisionResponseMode);
%o.SrcBlendFactor = "one";
%o.DstBlendFactor = "nothing";
echo("blending " @ %o.getBlending());

// Blend colours take three or four elements.
%o.BlendColor = "0.5 0.25 0";
echo("colour " @ %o.BlendColor);
%o.BlendColor = "0.1 0.2";
echo("colour " @ %o.BlendColor);
%o.BlendColor = "0.1 0.2 0.3 0.4";
echo("colour " @ %o.BlendColor);

// Physics values.
%o.Size = "0 -3";
echo("size " @ %o.Size);
%o.Size = "4";
echo("size " @ %o.Size);
%o.Size = "20 10";
%o.Rotation = -90;
echo("rotation " @ %o.Rotation);
%o.Density = -1;
%o.Friction = -0.5;
%o.Restitution = 1.01;
%o.Restitution = 1;
echo("density " @ %o.Density @ ", friction " @ %o.Friction @ ", restitution " @ %o.Restitution);
%o.Density = 0.02;
echo("mass " @ %o.getMass());
%o.MaxLinearVelocity = 20;
%o.MinLinearVelocity = 50;
echo("speed limits " @ %o.MinLinearVelocity SPC %o.MaxLinearVelocity);
%o.LinearVelocity = "30000 0";
echo("velocity " @ %o.getLinearVelocity());

// Polygons: points outside -1..1 and more than 64 points are refused.
%o.CollisionPolyList = "-1 -1 1 -1 0 2";
echo("poly " @ %o.CollisionPolyList);
%many = "";
for (%i = 0; %i < 65; %i++)
   %many = %many @ "0 0 ";
%o.CollisionPolyList = %many;
echo("poly " @ %o.CollisionPolyList);
%o.CollisionPolyList = "-1 -1 0 1 1 -1";
echo("poly " @ %o.CollisionPolyList);

// Values that are not finite are refused; "nan", "inf" and hex read as 0.
%o.Position = "1 2";
%o.Position = "1e39 0";
%o.Rotation = "1e39";
%o.Mass = "-1e39";
echo("position " @ %o.Position @ ", rotation " @ %o.Rotation @ ", mass " @ %o.getMass());
%o.Position = "nan inf";
%o.Rotation = "0x10";
echo("position " @ %o.Position @ ", rotation " @ %o.Rotation);

// Masks stored as numbers print as signed.
%o.CollisionGroups = "4294967295";
%o.CollisionLayers = 5;
echo("masks " @ %o.getCollisionMasks());
%o.delete();

// Script namespaces chain the object's name, its class and its superclass.
function Ball::describe(%this) { return "ball of " @ %this.kind(); }
function Toy::kind(%this) { return "toy"; }
function RedBall::onAdd(%this) { echo("onAdd " @ %this.getName() @ " " @ %this.describe()); }
function RedBall::onRemove(%this) { echo("onRemove " @ %this.getName()); }
%b = new zypSceneObject(RedBall) { class = "Ball"; superclass = "Toy"; };
echo("mass through the chain " @ %b.getMass());
%b.delete();
%c = new zypSceneObject() { class = "Ball"; };
echo("methods " @ %c.isMethod("kind") SPC %c.isMethod("describe"));
%c.delete();
quit();
