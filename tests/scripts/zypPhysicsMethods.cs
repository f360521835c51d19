// Scene object physics and target methods.
function onExit() {}

%o = new zypSceneObject();

// Impulses change the velocity directly; the gravitic form scales by the mass.
%o.setAutoMassInertia(false);
%o.setMass(4);
%o.setImpulseForce("0 -20");
echo("impulse " @ %o.getLinearVelocity());
%o.setAtRest();
%o.setImpulseForce(0, -20, true);
echo("gravitic " @ %o.getLinearVelocity());
%o.setAtRest();
%o.setImpulseForce("0 -20", true);
echo("gravitic " @ %o.getLinearVelocity() @ ", at rest " @ %o.getAtRest());
%o.setImpulseForcePolar(90, 2);
echo("polar impulse " @ %o.getLinearVelocity());
%o.setAtRest();
%o.setImpulseForce(1);
%o.setImpulseForce("1 2", 3, 4);
%o.setForceScale(0.5);
%o.setImpulseForce("10 0");
echo("scaled " @ %o.getLinearVelocity() @ ", scale " @ %o.getForceScale());
%o.setForceScale(1);
%o.setAtRest();

// Constant forces.
%o.setConstantForcePolar(90, 10);
echo("constant " @ %o.getConstantForce() @ ", gravitic " @ %o.getGraviticConstantForce());
%o.setConstantForce(3, 4, true);
%o.setConstantForceX(5);
echo("constant " @ %o.getConstantForceX() SPC %o.getConstantForceY() @ ", gravitic " @ %o.getGraviticConstantForce());
%o.setGraviticConstantForce(false);
%o.setConstantForceY(-1);
echo("constant " @ %o.getConstantForce() @ ", gravitic " @ %o.getGraviticConstantForce());
%o.stopConstantForce();
echo("constant " @ %o.getConstantForce());
%o.setConstantForce("1 2 3");

// Properties and their refusals; setMass has no sign check.
%o.setRestitution(1);
%o.setRestitution(1.01);
%o.setFriction(-1);
%o.setDamping(-2);
%o.setDensity(-0.5);
%o.setMass(-3);
echo("restitution " @ %o.getRestitution() @ ", friction " @ %o.getFriction() @ ", damping " @ %o.getDamping()
     @ ", mass " @ %o.getMass() @ ", immovable " @ %o.getImmovable());
%o.setMass(0);
echo("mass 0 immovable " @ %o.getImmovable());
%o.setInertialMoment(7);
echo("inertia " @ %o.getInertialMoment());
%o.setAutoMassInertia(true);
echo("auto " @ %o.getAutoMassInertia() @ ", mass " @ %o.getMass());
%o.setDensity(0.02);
echo("density 0.02 mass " @ %o.getMass() @ ", inertia " @ %o.getInertialMoment());
%o.setImmovable();
echo("immovable " @ %o.getImmovable());
%o.setImmovable(false);
echo("immovable " @ %o.getImmovable());

// Velocities and limits.
%o.setLinearVelocity(0, 5);
echo("polar " @ %o.getLinearVelocityPolar());
%o.setLinearVelocity("30000 0");
echo("clamped " @ %o.getLinearVelocity());
%o.setLinearVelocityX(3);
%o.setLinearVelocityY(-4);
echo("components " @ %o.getLinearVelocityX() SPC %o.getLinearVelocityY());
%o.setLinearVelocityPolar(180, 2);
echo("polar set " @ %o.getLinearVelocity());
%o.setLinearVelocity("1 2", 3);
%o.setMaxLinearVelocity(20);
%o.setMinLinearVelocity(50);
%o.setMaxAngularVelocity(-5);
%o.setMinAngularVelocity(3);
echo("limits " @ %o.getMinLinearVelocity() SPC %o.getMaxLinearVelocity() SPC %o.getMinAngularVelocity()
     SPC %o.getMaxAngularVelocity());
%o.setMaxAngularVelocity(10000);
%o.setMaxLinearVelocity(10000);
%o.setMinLinearVelocity(0);
%o.setAngularVelocity(-30);
echo("spin " @ %o.getAngularVelocity());
%o.setPhysicsSuppress(true);
echo("suppressed " @ %o.getPhysicsSuppress() @ ", at rest " @ %o.getAtRest());
%o.setPhysicsSuppress(false);

// Rotation targets turn the shorter way round.
%o.Rotation = 10;
%o.rotateTo(350, 90);
echo("rotateTo 10 -> 350: " @ %o.getAngularVelocity());
%o.Rotation = 170;
%o.rotateTo(350, 90);
echo("rotateTo 170 -> 350: " @ %o.getAngularVelocity());
%o.Rotation = 350;
%o.rotateTo(170, -45);
echo("rotateTo 350 -> 170: " @ %o.getAngularVelocity());
%o.Rotation = 300;
%o.rotateTo(20, 45);
echo("rotateTo 300 -> 20: " @ %o.getAngularVelocity());
%o.Rotation = 20;
%o.rotateTo(380, 45);
echo("rotateTo 20 -> 380: " @ %o.getAngularVelocity());
%o.rotateTo(90, 0);
echo("speed 0: " @ %o.getAngularVelocity());
%o.setRotationTargetOff();

// moveTo aims the velocity at the target at the given speed.
%o.Position = "0 0";
%o.moveTo("30 40", 10);
echo("moveTo " @ %o.getLinearVelocity());
%o.moveTo(0, 0, 10);
echo("moveTo here " @ %o.getLinearVelocity());

%o.setPositionTarget("5 5", true, false, true, 0.5);
%o.setPositionTarget(1);
%o.setPositionTargetOff();

// Numbers that are not finite change nothing.
%o.setMass(2);
%o.setAutoMassInertia(false);
%o.setMass(2);
%o.setMass("1e39");
%o.setLinearVelocity("1e39 0");
%o.setImpulseForce("0 -1e39");
%o.setDamping("-1e39");
echo("mass " @ %o.getMass() @ ", velocity " @ %o.getLinearVelocity() @ ", damping " @ %o.getDamping());
%o.setMass("nan");
echo("mass nan " @ %o.getMass());
%o.delete();
quit();
