// Script methods of zypSceneObject for forces, physical properties, velocities and
// their limits, physics suppression and the position and rotation targets. Argument
// counts include the method name and the object. A vector is one argument "x y" or two
// arguments, chosen by the word count of the first; polar angles are degrees with 0
// pointing to -y and 90 to +x.
#include "ZYP/core/zypSceneObject.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "platform/platformString.h"
#include "ZYP/zypStringElements.h"

#include <cmath>

namespace {

// Multiplying by this turns degrees into radians for polarVector(); getLinearVelocityPolar()
// divides by it to go back.
const F32 DegreesToRadians = 3.14159265358979323846f / 180.0f;

/// Reads a vector at argv[index]: one argument of two words while argc is at most
/// oneArgMax, or two numbers while argc is at least twoArgMin. next receives the
/// index after the vector. False when neither form fits.
bool readVectorArgs(S32 argc, const char** argv, S32 index, S32 oneArgMax, S32 twoArgMin, Point2F& out, S32& next)
{
   // The word count of the first argument picks the form. With the limits 4 and 4 of
   // setImpulseForce(), "3 4" plus a flag has argc 4 and gives next 3, while "3", "4" and a flag
   // has argc 5 and gives next 4.
   const U32 words = countWords(argv[index]);
   // The upper limit rejects a call with more arguments than the one-argument form has options.
   // Such a call cannot slip into the other form, because that one needs a word count of 1.
   if (words == 2 && argc <= oneArgMax)
   {
      out = getStringElementVector(argv[index]);
      next = index + 1;
      return true;
   }
   // The lower limit guarantees that argv[index + 1] exists before it is read. It also counts any
   // required argument after the vector, which is why moveTo() passes 5 and the others 4.
   if (words == 1 && argc >= twoArgMin)
   {
      out.set(zypReadFloat(argv[index]), zypReadFloat(argv[index + 1]));
      next = index + 2;
      return true;
   }
   // Neither out nor next has been written here. Callers declare next without a value, so they
   // must return on false before using it.
   return false;
}

/// The vector of a polar angle (degrees, modulo 360) and length.
Point2F polarVector(F32 angle, F32 length)
{
   // fmod keeps the sign of the angle, so 450 becomes 90 and -90 stays -90. Sine and cosine accept
   // both, so no shift into 0 to 360 is needed.
   const F32 a = std::fmod(angle, 360.0f) * DegreesToRadians;
   // Length 5 gives about (0, -5) for angle 0 and (5, 0) for angle 90. A negative length points
   // the opposite way.
   return Point2F(length * std::sin(a), -length * std::cos(a));
}

/// The gravitic form scales by the mass; then the impulse goes to the velocity.
void applyImpulse(zypSceneObject* object, Point2F force, bool gravitic)
{
   // The force is taken by value, so scaling it leaves the caller's vector alone. A gravitic force
   // of (3, 0) on a mass of 2 is passed on as (6, 0).
   zypPhysics& physics = object->getPhysics();
   if (gravitic)
      force = force * physics.getMass();
   physics.applyImpulse(force);
}

/// Target options following the target: autoStop (true), callback (false), snap
/// (true) and margin (0.1).
struct TargetOptions
{
   // These values stay in place for options the script leaves out. The options are positional, so
   // a script that wants its own margin has to give the three flags before it as well.
   bool autoStop = true;
   bool callback = false;
   bool snap = true;
   F32 margin = 0.1f;

   // Reads the options from argv[index] on, testing argc before each access. Only the margin can
   // make it fail; the flags may already have changed by then, so callers drop the whole object on
   // false.
   bool read(const char* who, S32 argc, const char** argv, S32 index)
   {
      if (argc > index)
         autoStop = zypReadBool(argv[index]);
      if (argc > index + 1)
         callback = zypReadBool(argv[index + 1]);
      if (argc > index + 2)
         snap = zypReadBool(argv[index + 2]);
      // A missing margin counts as success and keeps 0.1. For setRotationTarget() with index 3,
      // the margin is argv[6] and is read only when argc is 7.
      return argc <= index + 3 || zypSceneObject::readFinite(who, argv[index + 3], margin);
   }
};

}  // namespace

// ---- Forces ----

ConsoleMethod(zypSceneObject, setImpulseForce, void, 3, 5, "(x y or x, y, [gravitic]) - Applies an impulse force.")
{
   Point2F force;
   S32 next;
   // The one-argument form ends at argc 4 because only the gravitic flag may follow it; the form
   // with two numbers and the flag fills the maximum of 5.
   if (!readVectorArgs(argc, argv, 2, 4, 4, force, next))
   {
      Con::warnf("zypSceneObject::setImpulseForce() - Invalid number of parameters!");
      return;
   }
   // readVectorArgs() converts the numbers without checking them, so the result must pass this
   // check before it reaches the physics.
   if (!zypSceneObject::checkFinite("zypSceneObject::setImpulseForce()", argv[2], force))
      return;
   // next is 3 or 4 depending on the vector form, so the flag is looked up through it and not at a
   // fixed index. A missing flag means false.
   applyImpulse(object, force, argc > next && zypReadBool(argv[next]));
}

ConsoleMethod(zypSceneObject, setImpulseForcePolar, void, 4, 5, "(angle, force, [gravitic]) - Applies a polar impulse force.")
{
   F32 angle, force;
   // Both numbers must be accepted before either is used, so a bad angle or force leaves the
   // object unchanged.
   if (!zypSceneObject::readFinite("zypSceneObject::setImpulseForcePolar()", argv[2], angle) ||
       !zypSceneObject::readFinite("zypSceneObject::setImpulseForcePolar()", argv[3], force))
      return;
   // The polar form always takes two arguments, so the flag has the fixed index 4 and needs no
   // next.
   applyImpulse(object, polarVector(angle, force), argc > 4 && zypReadBool(argv[4]));
}

// Unlike setImpulseForce(), this does not multiply by the mass. The gravitic flag is handed to the
// physics together with the unscaled force, so getConstantForce() and getGraviticConstantForce()
// can report them separately.
ConsoleMethod(zypSceneObject, setConstantForce, void, 3, 5, "(x y or x, y, [gravitic]) - Sets the constant force.")
{
   Point2F force;
   S32 next;
   if (!readVectorArgs(argc, argv, 2, 4, 4, force, next))
   {
      Con::warnf("zypSceneObject::setConstantForce() - Invalid number of parameters!");
      return;
   }
   if (zypSceneObject::checkFinite("zypSceneObject::setConstantForce()", argv[2], force))
      object->getPhysics().setConstantForce(force, argc > next && zypReadBool(argv[next]));
}

ConsoleMethod(zypSceneObject, setConstantForcePolar, void, 4, 5, "(angle, force, [gravitic]) - Sets a polar constant force.")
{
   F32 angle, force;
   if (!zypSceneObject::readFinite("zypSceneObject::setConstantForcePolar()", argv[2], angle) ||
       !zypSceneObject::readFinite("zypSceneObject::setConstantForcePolar()", argv[3], force))
      return;
   object->getPhysics().setConstantForce(polarVector(angle, force), argc > 4 && zypReadBool(argv[4]));
}

ConsoleMethod(zypSceneObject, setConstantForceX, void, 3, 3, "(forceX) - Sets the constant force's x.")
{
   // The physics has one setter for the vector and the flag together, so the y and the gravitic
   // flag are read back and passed in again. With a force of (3, 4), setting x to 7 gives (7, 4).
   zypPhysics& physics = object->getPhysics();
   F32 x;
   if (zypSceneObject::readFinite("zypSceneObject::setConstantForceX()", argv[2], x))
      physics.setConstantForce(Point2F(x, physics.getConstantForce().y), physics.getConstantForceGravitic());
}

ConsoleMethod(zypSceneObject, setConstantForceY, void, 3, 3, "(forceY) - Sets the constant force's y.")
{
   // Mirrors setConstantForceX(): x and the gravitic flag are passed back in, since leaving them
   // out would reset them.
   zypPhysics& physics = object->getPhysics();
   F32 y;
   if (zypSceneObject::readFinite("zypSceneObject::setConstantForceY()", argv[2], y))
      physics.setConstantForce(Point2F(physics.getConstantForce().x, y), physics.getConstantForceGravitic());
}

ConsoleMethod(zypSceneObject, setGraviticConstantForce, void, 3, 3, "(gravitic) - Sets whether the constant force scales by the mass.")
{
   zypPhysics& physics = object->getPhysics();
   // Only the flag changes; the current vector is passed back because the setter replaces both.
   physics.setConstantForce(physics.getConstantForce(), zypReadBool(argv[2]));
}

ConsoleMethod(zypSceneObject, stopConstantForce, void, 2, 2, "() - Stops the constant force.")
{
   // The gravitic flag is cleared along with the force. A later setConstantForceX() or
   // setConstantForceY() therefore starts from a non-gravitic force until
   // setGraviticConstantForce() is called.
   object->getPhysics().setConstantForce(Point2F(0.0f, 0.0f), false);
}

ConsoleMethod(zypSceneObject, getConstantForce, const char*, 2, 2, "() - Gets the constant force.")
{
   const Point2F& force = object->getPhysics().getConstantForce();
   return zypReturnPair(force.x, force.y);
}

ConsoleMethod(zypSceneObject, getConstantForceX, F32, 2, 2, "() - Gets the constant force's x.")
{
   return object->getPhysics().getConstantForce().x;
}

ConsoleMethod(zypSceneObject, getConstantForceY, F32, 2, 2, "() - Gets the constant force's y.")
{
   return object->getPhysics().getConstantForce().y;
}

ConsoleMethod(zypSceneObject, getGraviticConstantForce, bool, 2, 2, "() - Gets whether the constant force is gravitic.")
{
   return object->getPhysics().getConstantForceGravitic();
}

ConsoleMethod(zypSceneObject, setForceScale, void, 3, 3, "(scale) - Sets the scale of every applied force.")
{
   F32 scale;
   if (zypSceneObject::readFinite("zypSceneObject::setForceScale()", argv[2], scale))
      object->getPhysics().setForceScale(scale);
}

ConsoleMethod(zypSceneObject, getForceScale, F32, 2, 2, "() - Gets the force scale.")
{
   return object->getPhysics().getForceScale();
}

// ---- Properties ----

ConsoleMethod(zypSceneObject, setAtRest, void, 2, 2, "() - Stops all motion and pending forces.")
{
   object->getPhysics().stopMotion();
   // Forces still waiting would otherwise be able to set the object moving again after it was
   // stopped.
   object->getPhysics().clearPendingForces();
}

ConsoleMethod(zypSceneObject, getAtRest, bool, 2, 2, "() - Gets whether the object is at rest.")
{
   return object->getPhysics().isAtRest();
}

ConsoleMethod(zypSceneObject, setFriction, void, 3, 3, "(friction) - Sets the friction.")
{
   F32 friction;
   if (!zypSceneObject::readFinite("zypSceneObject::setFriction()", argv[2], friction))
      return;
   // The value goes through the object's own setter, while getFriction() reads the physics. The
   // two agree only as long as the object's setter passes the value on; the same holds for
   // restitution, density, automatic mass and damping.
   object->setFriction(friction);
}

ConsoleMethod(zypSceneObject, setRestitution, void, 3, 3, "(restitution) - Sets the restitution (0 to 1).")
{
   F32 restitution;
   if (!zypSceneObject::readFinite("zypSceneObject::setRestitution()", argv[2], restitution))
      return;
   object->setRestitution(restitution);
}

ConsoleMethod(zypSceneObject, setDensity, void, 3, 3, "(density) - Sets the density.")
{
   F32 density;
   if (!zypSceneObject::readFinite("zypSceneObject::setDensity()", argv[2], density))
      return;
   object->setDensity(density);
}

ConsoleMethod(zypSceneObject, setAutoMassInertia, void, 3, 3, "(status) - Sets whether mass and inertia follow the density.")
{
   // With this on, mass and inertia are meant to come from the density, so it belongs with
   // setDensity() and shares its route through the object.
   object->setAutoMassInertia(zypReadBool(argv[2]));
}

ConsoleMethod(zypSceneObject, setMass, void, 3, 3, "(mass) - Sets the mass.")
{
   F32 mass;
   // Mass and moment of inertia are written straight to the physics, not through a setter of the
   // object as the density is.
   if (zypSceneObject::readFinite("zypSceneObject::setMass()", argv[2], mass))
      object->getPhysics().setMass(mass);
}

ConsoleMethod(zypSceneObject, setInertialMoment, void, 3, 3, "(moment) - Sets the moment of inertia.")
{
   F32 moment;
   if (zypSceneObject::readFinite("zypSceneObject::setInertialMoment()", argv[2], moment))
      object->getPhysics().setInertialMoment(moment);
}

ConsoleMethod(zypSceneObject, setDamping, void, 3, 3, "(damping) - Sets the damping.")
{
   F32 damping;
   if (!zypSceneObject::readFinite("zypSceneObject::setDamping()", argv[2], damping))
      return;
   object->setDamping(damping);
}

ConsoleMethod(zypSceneObject, setImmovable, void, 2, 3, "([status]) - Sets whether the object is immovable.")
{
   // Called without an argument, argc is 2 and the result is true, so the plain call makes the
   // object immovable. The argc test comes first to keep argv[2] from being read when it is
   // absent.
   object->getPhysics().setImmovable(argc < 3 || zypReadBool(argv[2]));
}

ConsoleMethod(zypSceneObject, getImmovable, bool, 2, 2, "() - Gets whether the object is immovable.")
{
   return object->isImmovable();
}

ConsoleMethod(zypSceneObject, getFriction, F32, 2, 2, "() - Gets the friction.")
{
   return object->getPhysics().getFriction();
}

ConsoleMethod(zypSceneObject, getRestitution, F32, 2, 2, "() - Gets the restitution.")
{
   return object->getPhysics().getRestitution();
}

ConsoleMethod(zypSceneObject, getDensity, F32, 2, 2, "() - Gets the density.")
{
   return object->getPhysics().getDensity();
}

ConsoleMethod(zypSceneObject, getMass, F32, 2, 2, "() - Gets the mass.")
{
   return object->getPhysics().getMass();
}

ConsoleMethod(zypSceneObject, getInertialMoment, F32, 2, 2, "() - Gets the moment of inertia.")
{
   return object->getPhysics().getInertialMoment();
}

ConsoleMethod(zypSceneObject, getDamping, F32, 2, 2, "() - Gets the damping.")
{
   return object->getPhysics().getDamping();
}

ConsoleMethod(zypSceneObject, getAutoMassInertia, bool, 2, 2, "() - Gets whether mass and inertia follow the density.")
{
   return object->getPhysics().getAutoMassInertia();
}

ConsoleMethod(zypSceneObject, setPhysicsSuppress, void, 3, 3, "(status) - Sets whether physics is suppressed.")
{
   zypPhysics& physics = object->getPhysics();
   const bool suppress = zypReadBool(argv[2]);
   physics.setPhysicsSuppress(suppress);
   // Suppressing also discards the current motion and the waiting forces, as setAtRest() does.
   // Turning suppression off again restores neither, so a script has to set the velocity anew.
   if (suppress)
   {
      physics.stopMotion();
      physics.clearPendingForces();
   }
}

ConsoleMethod(zypSceneObject, getPhysicsSuppress, bool, 2, 2, "() - Gets whether physics is suppressed.")
{
   return object->getPhysics().getPhysicsSuppress();
}

// ---- Velocities ----

ConsoleMethod(zypSceneObject, setLinearVelocity, void, 3, 4, "(x y or x, y) - Sets the linear velocity.")
{
   Point2F velocity;
   S32 next;
   // No option follows this vector, so "x y" is accepted only with argc 3, and "x y" with a
   // further argument is refused. next is filled in but not needed here.
   if (!readVectorArgs(argc, argv, 2, 3, 4, velocity, next))
   {
      Con::warnf("zypSceneObject::setLinearVelocity - Invalid number of parameters!");
      return;
   }
   if (zypSceneObject::checkFinite("zypSceneObject::setLinearVelocity()", argv[2], velocity))
      object->getPhysics().setLinearVelocity(velocity);
}

ConsoleMethod(zypSceneObject, setLinearVelocityPolar, void, 4, 4, "(angle, speed) - Sets a polar linear velocity.")
{
   F32 angle, speed;
   // An angle of 90 with speed 5 gives about (5, 0). The new vector replaces the whole velocity,
   // and only after both numbers have been accepted.
   if (zypSceneObject::readFinite("zypSceneObject::setLinearVelocityPolar()", argv[2], angle) &&
       zypSceneObject::readFinite("zypSceneObject::setLinearVelocityPolar()", argv[3], speed))
      object->getPhysics().setLinearVelocity(polarVector(angle, speed));
}

ConsoleMethod(zypSceneObject, setLinearVelocityX, void, 3, 3, "(x) - Sets the linear velocity's x.")
{
   zypPhysics& physics = object->getPhysics();
   F32 x;
   // The y is read back from the physics so that only x changes.
   if (zypSceneObject::readFinite("zypSceneObject::setLinearVelocityX()", argv[2], x))
      physics.setLinearVelocity(Point2F(x, physics.getLinearVelocity().y));
}

ConsoleMethod(zypSceneObject, setLinearVelocityY, void, 3, 3, "(y) - Sets the linear velocity's y.")
{
   zypPhysics& physics = object->getPhysics();
   F32 y;
   if (zypSceneObject::readFinite("zypSceneObject::setLinearVelocityY()", argv[2], y))
      physics.setLinearVelocity(Point2F(physics.getLinearVelocity().x, y));
}

ConsoleMethod(zypSceneObject, getLinearVelocity, const char*, 2, 2, "() - Gets the linear velocity.")
{
   const Point2F& velocity = object->getPhysics().getLinearVelocity();
   return zypReturnPair(velocity.x, velocity.y);
}

ConsoleMethod(zypSceneObject, getLinearVelocityX, F32, 2, 2, "() - Gets the linear velocity's x.")
{
   return object->getPhysics().getLinearVelocity().x;
}

ConsoleMethod(zypSceneObject, getLinearVelocityY, F32, 2, 2, "() - Gets the linear velocity's y.")
{
   return object->getPhysics().getLinearVelocity().y;
}

ConsoleMethod(zypSceneObject, getLinearVelocityPolar, const char*, 2, 2, "() - Gets the linear velocity as angle and speed.")
{
   const Point2F& v = object->getPhysics().getLinearVelocity();
   // The inverse of polarVector(): x and -y are swapped into atan2 so that 0 points to -y. A
   // velocity of (5, 0) gives about 90 and 5, while (-5, 0) gives about -90, not 270, because
   // atan2 covers -180 to 180 degrees.
   return zypReturnPair(std::atan2(v.x, -v.y) / DegreesToRadians, v.len());
}

ConsoleMethod(zypSceneObject, setAngularVelocity, void, 3, 3, "(velocity) - Sets the angular velocity.")
{
   F32 velocity;
   if (zypSceneObject::readFinite("zypSceneObject::setAngularVelocity()", argv[2], velocity))
      object->getPhysics().setAngularVelocity(velocity);
}

ConsoleMethod(zypSceneObject, getAngularVelocity, F32, 2, 2, "() - Gets the angular velocity.")
{
   return object->getPhysics().getAngularVelocity();
}

// Builds a setter and a getter for one limit. The name is pasted into both the script method and
// the zypPhysics call, so zypPhysics must have set and get methods of exactly that name; #name
// puts it into the error text.
#define ZYP_VELOCITY_LIMIT(name)                                                          \
   ConsoleMethod(zypSceneObject, set##name, void, 3, 3, "(value) - Sets the limit.")       \
   {                                                                                      \
      F32 value;                                                                          \
      if (zypSceneObject::readFinite("zypSceneObject::set" #name "()", argv[2], value))                   \
         object->getPhysics().set##name(value);                                           \
   }                                                                                      \
   ConsoleMethod(zypSceneObject, get##name, F32, 2, 2, "() - Gets the limit.")            \
   {                                                                                      \
      return object->getPhysics().get##name();                                            \
   }

// Each use defines two script methods; this one makes setMinLinearVelocity and
// getMinLinearVelocity.
ZYP_VELOCITY_LIMIT(MinLinearVelocity)
ZYP_VELOCITY_LIMIT(MaxLinearVelocity)
ZYP_VELOCITY_LIMIT(MinAngularVelocity)
ZYP_VELOCITY_LIMIT(MaxAngularVelocity)

// ---- Targets ----

ConsoleMethod(zypSceneObject, setPositionTarget, void, 3, 8,
              "(positionTarget, [autoStop], [callback], [snap], [targetMargin]) - Sets a position target.")
{
   const char* who = "zypSceneObject::setPositionTarget()";
   Point2F target;
   S32 next;
   // The maximum of 8 is reached by two numbers and four options, so the one-argument form stops
   // at 7. "10 20" leaves the options to start at index 3, while "10" and "20" make them start at
   // 4.
   if (!readVectorArgs(argc, argv, 2, 7, 4, target, next))
   {
      Con::warnf("zypSceneObject::setPositionTarget() - Invalid number of parameters!");
      return;
   }
   TargetOptions options;
   // The options are read only after the target is accepted, and the physics is touched only when
   // both succeed. Mind the argument order: autoStop comes before the target here but after it in
   // setRotationTarget().
   if (zypSceneObject::checkFinite(who, argv[2], target) && options.read(who, argc, argv, next))
      object->getPhysics().setPositionTarget(options.autoStop, target, options.callback, options.snap, options.margin);
}

ConsoleMethod(zypSceneObject, setPositionTargetOff, void, 2, 2, "() - Disarms the position target.")
{
   object->getPhysics().clearPositionTarget();
}

ConsoleMethod(zypSceneObject, setRotationTarget, void, 3, 7,
              "(rotationTarget, [autoStop], [callback], [snap], [targetMargin]) - Sets a rotation target.")
{
   const char* who = "zypSceneObject::setRotationTarget()";
   F32 target;
   TargetOptions options;
   // The target is a single number, so the options start at the fixed index 3. Passing autoStop
   // first, as for the position target, would still compile because bool and F32 convert to each
   // other.
   if (zypSceneObject::readFinite(who, argv[2], target) && options.read(who, argc, argv, 3))
      object->getPhysics().setRotationTarget(target, options.autoStop, options.callback, options.snap, options.margin);
}

ConsoleMethod(zypSceneObject, setRotationTargetOff, void, 2, 2, "() - Disarms the rotation target.")
{
   object->getPhysics().clearRotationTarget();
}

ConsoleMethod(zypSceneObject, moveTo, void, 4, 9,
              "(positionTarget, linearSpeed, [autoStop], [callback], [snap], [targetMargin]) - Moves to a point.")
{
   const char* who = "zypSceneObject::moveTo()";
   Point2F target;
   S32 next;
   // The speed is required, so two numbers need at least 5 arguments, and next must lie below argc
   // before argv[next] is read as the speed.
   if (!readVectorArgs(argc, argv, 2, 8, 5, target, next) || next >= argc)
   {
      Con::warnf("zypSceneObject::moveTo() - Invalid number of parameters!");
      return;
   }
   F32 speed;
   TargetOptions options;
   // Everything is parsed before the physics is changed, so a bad argument leaves the old target
   // and motion as they were.
   if (!zypSceneObject::checkFinite(who, argv[2], target) || !zypSceneObject::readFinite(who, argv[next], speed) ||
       !options.read(who, argc, argv, next + 1))
      return;
   zypPhysics& physics = object->getPhysics();
   physics.setPositionTarget(options.autoStop, target, options.callback, options.snap, options.margin);
   // This has to come before setLinearVelocity(), or it would cancel the velocity that starts the
   // move.
   physics.stopLinear();
   Point2F direction = target - physics.getPosition();
   const F32 length = direction.len();
   // Scales the way to the target to the wanted speed: from (0, 0) to (3, 4) the length is 5, so
   // speed 10 gives (6, 8). When the object is already there, the test avoids a division by zero
   // and the velocity stays (0, 0).
   if (length > 0.0f)
      direction = direction * (speed / length);
   physics.setLinearVelocity(direction);
}

ConsoleMethod(zypSceneObject, rotateTo, void, 4, 8,
              "(rotationTarget, angularSpeed, [autoStop], [callback], [snap], [targetMargin]) - Turns to an angle.")
{
   const char* who = "zypSceneObject::rotateTo()";
   F32 target, speed;
   TargetOptions options;
   if (!zypSceneObject::readFinite(who, argv[2], target) || !zypSceneObject::readFinite(who, argv[3], speed) || !options.read(who, argc, argv, 4))
      return;
   // The direction is chosen further down from the two angles, so the sign of the speed is
   // dropped; -30 acts like 30.
   speed = std::fabs(speed);
   // A zero speed only produces the warning. The target is still set and the present turning
   // stopped.
   if (speed == 0.0f)
      Con::warnf("zypSceneObject::rotateTo() - 'angularSpeed' must be greater than zero!");
   zypPhysics& physics = object->getPhysics();
   physics.setRotationTarget(target, options.autoStop, options.callback, options.snap, options.margin);
   // Both kinds of turning are stopped before the angles are compared, so the early return below
   // leaves an object that is already at its target standing still.
   physics.setAutoRotation(0.0f);
   physics.setAngularVelocity(0.0f);

   // fmod keeps the sign, so both angles are then raised by 360 when negative to make them
   // comparable: -90 becomes 270 and 450 becomes 90.
   F32 c = std::fmod(physics.getRotation(), 360.0f);
   F32 g = std::fmod(target, 360.0f);
   if (c < 0.0f)
      c += 360.0f;
   if (g < 0.0f)
      g += 360.0f;
   // Angles that differ by full turns count as equal, such as 350 and -10. The target stays set,
   // but no turn is started.
   if (c == g)
      return;
   // The shorter way round; a half turn goes +1 from above the target, -1 from below.
   const bool negative = (c >= g && c - g < g + 360.0f - c) || (c < g && !(g - c < c + 360.0f - g));
   // From 350 to 10 the direct way is 340 and the way through 360 is 20, so the speed is positive.
   // From 10 to 350 the same lengths give a negative one.
   physics.setAngularVelocity(negative ? -speed : speed);
}
