// The physics record: defaults, clamping setters, shape, mass, integration, targets.
#include "ZYP/physics/zypPhysics.h"
#include "console/simTestSupport.h"
#include "ZYP/physics/zypPhysicsTestSupport.h"
#include <cmath>

namespace {

// Checks a physics record on its own, with no scene: each test sets state through the setters,
// steps it with the update calls and reads it back. The fixture hands every test a freshly
// initialised body, so expected numbers start from a 10 x 10 box of density 0.01 and mass 1.
// Within a test the state carries over from block to block, so many expectations rest on values
// set several lines earlier and the blocks can't be reordered freely. Refused settings are checked
// through the console lines they print as well as the value left behind.
class PhysicsTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      body.initialise(nullptr, nullptr);
   }
   zypPhysics body;
};

}  // namespace

TEST_F(PhysicsTest, DefaultsAfterInitialise)
{
   EXPECT_TRUE(body.isInitialised());
   // SetUp passes null for both arguments, yet the name reads back as an empty string; a null here
   // would fail the string comparison.
   EXPECT_STREQ(body.getPhysicsName(), "");
   expectPoint(body.getSize(), 10.0f, 10.0f);
   expectPoint(body.getPosition(), 0.0f, 0.0f);
   // Density times area: 0.01 x 10 x 10 = 1. The inertia below follows as 1 x (100 + 100) / 12 =
   // 16.6667.
   EXPECT_FLOAT_EQ(body.getMass(), 1.0f);
   EXPECT_FLOAT_EQ(body.getDensity(), 0.01f);
   EXPECT_NEAR(body.getInertialMoment(), 16.6667f, 0.0001f);
   EXPECT_FLOAT_EQ(body.getInverseInertialMoment() * body.getInertialMoment(), 1.0f);
   EXPECT_EQ(body.getCollisionDetection(), COLLISION_DETECTION_POLYGON);
   EXPECT_EQ(body.getCollisionResponse(), COLLISION_RESPONSE_CLAMP);
   EXPECT_FLOAT_EQ(body.getCollisionCircleRadius(), 5.0f * std::sqrt(2.0f));
   EXPECT_FLOAT_EQ(body.getFriction(), 0.3f);
   EXPECT_FLOAT_EQ(body.getMaxLinearVelocity(), 10000.0f);
   EXPECT_EQ(body.getPolyCount(), 4u);
   EXPECT_EQ(body.getStreamTag(), 0x4D504432u);   // "2DPM" in file order
   EXPECT_EQ(body.getCollisionMaxIterations(), 1u);
}

TEST_F(PhysicsTest, SizeAndRotationAreClamped)
{
   // Zero and negative extents both end at the same small positive minimum, so a size never
   // collapses or mirrors the shape.
   body.setSize(Point2F(0.0f, -3.0f));
   expectPoint(body.getSize(), 0.0002f, 0.0002f);

   struct Case { F32 in, stored; bool identity; };
   // Rotations are stored wrapped into one turn, so -90 becomes 270 and 450 becomes 90. The angle
   // 0.00005 is stored as given but still yields an exact identity matrix; its true sine would not
   // be 0.
   const Case cases[] = {{-90.0f, 270.0f, false}, {0.00005f, 0.00005f, true}, {450.0f, 90.0f, false},
                         {720.0f, 0.0f, true},    {-360.0f, 0.0f, true}};
   for (const Case& c : cases)
   {
      body.setRotation(c.in);
      EXPECT_FLOAT_EQ(body.getRotation() + 0.0f, c.stored) << c.in;
      if (c.identity)
      {
         EXPECT_EQ(body.getRotationMatrix()[0], 1.0f);
         EXPECT_EQ(body.getRotationMatrix()[1], 0.0f);
      }
   }
   // 90 degrees turns local +x (right) to screen down (+y) and up (-y) to the right.
   body.setRotation(90.0f);
   expectPoint(body.rotateToWorld(Point2F(0.0f, -1.0f)), 1.0f, 0.0f, 1e-6f);
   expectPoint(body.rotateToLocal(body.rotateToWorld(Point2F(0.3f, 0.7f))), 0.3f, 0.7f, 1e-6f);
}

TEST_F(PhysicsTest, SpeedLimits)
{
   body.setLinearVelocity(Point2F(30000.0f, 0.0f));
   expectPoint(body.getLinearVelocity(), 10000.0f, 0.0f);

   body.setMinLinearVelocity(5.0f);
   // A speed under the minimum drops to zero instead of being raised to it: 4 is below 5, so the
   // body stops.
   body.setLinearVelocity(Point2F(4.0f, 0.0f));
   expectPoint(body.getLinearVelocity(), 0.0f, 0.0f);
   EXPECT_FALSE(body.getLinearMoving());

   body.setMaxLinearVelocity(20.0f);
   // The minimum can't pass the maximum, so 50 is cut to the 20 set just before. A negative
   // maximum becomes 0.
   body.setMinLinearVelocity(50.0f);
   EXPECT_FLOAT_EQ(body.getMinLinearVelocity(), 20.0f);
   body.setMaxLinearVelocity(-3.0f);
   EXPECT_FLOAT_EQ(body.getMaxLinearVelocity(), 0.0f);

   // The limit applies to the magnitude and keeps the sign.
   body.setAngularVelocity(-20000.0f);
   EXPECT_FLOAT_EQ(body.getAngularVelocity(), -10000.0f);
   body.setMinAngularVelocity(3.0f);
   body.setAngularVelocity(2.0f);
   EXPECT_EQ(body.getAngularVelocity(), 0.0f);
   EXPECT_FALSE(body.getAngularMoving());
   body.setAngularVelocity(0.00005f);
   EXPECT_TRUE(body.isAtRest());
}

TEST_F(PhysicsTest, DampingStopsWithoutReversing)
{
   struct Case { F32 damping, dt, speed, spin, speedAfter, spinAfter; };
   // Velocity is scaled by 1 - damping x dt, held at 0 or above. With 0.5 x 0.1 the factor is
   // 0.95, so 10 becomes 9.5 and -30 becomes -28.5. With 2 x 0.6 it would be -0.2, which would
   // reverse the motion, so both speeds end at 0 whatever their sign.
   const Case cases[] = {{2.0f, 0.6f, 10.0f, 30.0f, 0.0f, 0.0f},
                         {0.5f, 0.1f, 10.0f, -30.0f, 9.5f, -28.5f},
                         {2.0f, 0.6f, 10.0f, -30.0f, 0.0f, 0.0f}};
   for (const Case& c : cases)
   {
      body.setDamping(c.damping);
      body.setLinearVelocity(Point2F(0.0f, c.speed));
      body.setAngularVelocity(c.spin);
      body.updateGrossVelocity(c.dt);
      EXPECT_FLOAT_EQ(body.getLinearVelocity().y, c.speedAfter);
      EXPECT_FLOAT_EQ(body.getAngularVelocity(), c.spinAfter);
      EXPECT_EQ(body.getLinearMoving(), c.speedAfter != 0.0f);
   }
}

TEST_F(PhysicsTest, PrimitivePolygons)
{
   body.setCollisionPolyPrimitive(3);
   ASSERT_EQ(body.getLocalPoly().size(), 3u);
   // The triangle's corners lie on the unit circle, starting at the left (-1, 0) and stepping by
   // 120 degrees.
   const F32 degrees[3] = {180.0f, 300.0f, 60.0f};
   for (U32 i = 0; i < 3; i++)
   {
      const F32 t = degrees[i] * zypPi / 180.0f;
      expectPoint(body.getLocalPoly()[i], std::cos(t), std::sin(t), 1e-6f);
   }
   body.setCollisionPolyPrimitive(4);
   expectPoint(body.getLocalPoly()[1], 1.0f, -1.0f);
   // Local corners are scaled by half the size: (1, 1) on the 10 x 10 body gives (5, 5).
   expectPoint(body.getScaledPoly()[2], 5.0f, 5.0f);

   // A point encloses no area, so density times area would be 0; it gets a mass of 0.05 instead,
   // as does the two-point shape below. Its inertia is still 0.
   body.setCollisionPolyPrimitive(1);
   EXPECT_FLOAT_EQ(body.getMass(), 0.05f);
   EXPECT_EQ(body.getInertialMoment(), 0.0f);

   body.setCollisionPolyPrimitive(2);
   EXPECT_FLOAT_EQ(body.getMass(), 0.05f);
   // A segment exactly through the centre sums no edge weights: inertia 0, not 0/0.
   const Point2F segment[2] = {{0.0f, -1.0f}, {0.0f, 1.0f}};
   body.setCollisionPolyCustom(2, segment);
   EXPECT_FLOAT_EQ(body.getMass(), 0.05f);
   EXPECT_EQ(body.getInertialMoment(), 0.0f);
   // The inverse of a zero inertia is given as 0, not as a division by zero.
   EXPECT_EQ(body.getInverseInertialMoment(), 0.0f);
}

TEST_F(PhysicsTest, CustomPolygons)
{
   const Point2F clockwise[4] = {{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}};
   // Preset to true so that the false below proves the call wrote the result.
   bool winding = true;
   EXPECT_TRUE(zypPhysics::isConvexPolygon(clockwise, 4, winding));
   EXPECT_FALSE(winding);
   // These corners have a negative signed area, so the polygon is stored in reverse order. That is
   // a silent correction: the shape is kept and nothing is printed.
   body.setCollisionPolyCustom(4, clockwise);
   ASSERT_EQ(body.getLocalPoly().size(), 4u);
   for (U32 i = 0; i < 4; i++)
      expectPoint(body.getLocalPoly()[i], clockwise[3 - i].x, clockwise[3 - i].y);
   EXPECT_TRUE(lines().empty());

   const Point2F triangle[3] = {{0.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
   // This one already has the positive winding, so its first vertex stays first.
   body.setCollisionPolyCustom(3, triangle);
   expectPoint(body.getLocalPoly()[0], 0.0f, -1.0f);
   EXPECT_FLOAT_EQ(body.getMass(), 0.01f * 50.0f);   // area 2 x 2 local = 50 scaled

   // The corner at (0, 0) is a notch: the edges turn the other way there than at the other four
   // corners. The whole polygon is replaced by the full square.
   const Point2F reflex[5] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {-1.0f, 1.0f}};
   body.setCollisionPolyCustom(5, reflex);
   EXPECT_TRUE(printed("zypPhysics::setCollisionPolyCustom() - Polygon is not convex!  Defaulting to Quad! (5 points)"));
   ASSERT_EQ(body.getLocalPoly().size(), 4u);
   expectPoint(body.getLocalPoly()[0], -1.0f, -1.0f);
   expectPoint(body.getLocalPoly()[2], 1.0f, 1.0f);

   Point2F many[65];
   // 65 steps of 0.0966 radians go just short of once round the circle, so the points form a
   // convex polygon and only their number is refused.
   for (U32 i = 0; i < 65; i++)
      many[i] = Point2F(std::cos(F32(i) * 0.0966f), std::sin(F32(i) * 0.0966f));
   body.setCollisionPolyCustom(65, many);
   EXPECT_TRUE(printed("zypPhysics::setCollisionPolyCustom() - Cannot generate a 65 edged collision polygon.  Maximum is 64!"));
   EXPECT_EQ(body.getLocalPoly().size(), 4u);
}

TEST_F(PhysicsTest, MassFollowsDensityAndSize)
{
   body.setDensity(0.02f);
   // 0.02 x 100 = 2; doubling the width below doubles the mass to 4 without another call to the
   // density setter.
   EXPECT_FLOAT_EQ(body.getMass(), 2.0f);
   body.setSize(Point2F(20.0f, 10.0f));
   EXPECT_FLOAT_EQ(body.getMass(), 4.0f);
   // Box of w x h: m (w^2 + h^2) / 12.
   EXPECT_NEAR(body.getInertialMoment(), 4.0f * 500.0f / 12.0f, 0.001f);

   body.setDensity(0.0f);
   EXPECT_EQ(body.getMass(), 0.0f);
   EXPECT_EQ(body.getInertialMoment(), 0.0f);
   // Zero mass makes the body immovable, and forces and impulses are then ignored, not stored for
   // later.
   EXPECT_TRUE(body.getImmovable());
   body.addPendingForce(Point2F(5.0f, 0.0f));
   body.applyImpulse(Point2F(5.0f, 0.0f));
   EXPECT_FALSE(body.getPendingForceActive());
   EXPECT_FALSE(body.getLinearMoving());

   // Automatic mass is switched off so that the value set by hand stands. A non-zero mass leaves
   // the body movable again.
   body.setAutoMassInertia(false);
   body.setMass(-2.0f);   // no sign check
   EXPECT_FLOAT_EQ(body.getInverseMass(), -0.5f);
   EXPECT_FALSE(body.getImmovable());
}

TEST_F(PhysicsTest, ForcesAndImpulses)
{
   body.setAutoMassInertia(false);
   body.setMass(2.0f);
   body.setForceScale(2.0f);
   body.addPendingForce(Point2F(10.0f, 0.0f));
   body.addPendingForce(Point2F(0.0f, 4.0f));
   // The force scale is applied as forces are added: (10, 4) in total is held as (20, 8).
   expectPoint(body.getPendingForce(), 20.0f, 8.0f);
   body.updateNetVelocity(0.5f);
   // Force / mass x time: (20, 8) / 2 x 0.5 = (5, 2). The pending force is used up by the step.
   expectPoint(body.getLinearVelocity(), 5.0f, 2.0f);
   EXPECT_FALSE(body.getPendingForceActive());

   // The impulse is not divided by the mass.
   body.applyImpulse(Point2F(1.0f, 0.0f));
   // The impulse does take the force scale: 5 + 1 x 2 = 7. Dividing by the mass of 2 would have
   // given 6.
   expectPoint(body.getLinearVelocity(), 7.0f, 2.0f);

   body.setPhysicsSuppress(true);
   body.addPendingForce(Point2F(10.0f, 0.0f));
   body.updateNetVelocity(1.0f);
   expectPoint(body.getLinearVelocity(), 7.0f, 2.0f);
   // No pending force is left after a suppressed step, so it can't act later.
   EXPECT_FALSE(body.getPendingForceActive());

   body.setImmovable(true);
   body.applyImpulse(Point2F(1.0f, 0.0f));
   expectPoint(body.getLinearVelocity(), 7.0f, 2.0f);

   // A force this small counts as none, so the constant force stays inactive even with the
   // gravitic flag given.
   body.setConstantForce(Point2F(0.00001f, 0.0f), true);
   EXPECT_FALSE(body.getConstantForceActive());
   body.setConstantForce(Point2F(0.0f, 10.0f), true);
   EXPECT_TRUE(body.getConstantForceActive());
   EXPECT_TRUE(body.getConstantForceGravitic());
}

TEST_F(PhysicsTest, IntegrationMovesAndTurns)
{
   body.setLinearVelocity(Point2F(4.0f, -2.0f));
   body.setAngularVelocity(30.0f);
   // Cleared first, so the check below shows that the update itself marks the body dirty.
   body.setSpatialDirty(false);
   body.updateSpatials(0.5f);
   expectPoint(body.getPosition(), 2.0f, -1.0f);
   EXPECT_FLOAT_EQ(body.getRotation(), 15.0f);
   EXPECT_TRUE(body.getSpatialDirty());

   // Auto rotation takes over from the angular velocity.
   body.setAutoRotation(-20.0f);
   body.updateSpatials(1.0f);
   // 15 - 20 = -5, wrapped to 355. The angular velocity of 30 is still set, and would have given
   // 45 if it were used.
   EXPECT_FLOAT_EQ(body.getRotation(), 355.0f);

   // Forward only: the motion is re-aimed along the facing (90 degrees = +x).
   body.setAutoRotation(0.0f);
   // Clears the angular velocity of 30 as well; otherwise the step would turn the facing away from
   // 90 degrees.
   body.stopMotion();
   body.setRotation(90.0f);
   body.setPosition(Point2F(0.0f, 0.0f));
   body.setForwardOnly(true);
   body.setLinearVelocity(Point2F(0.0f, 5.0f));
   body.updateSpatials(1.0f);
   expectPoint(body.getLinearVelocity(), 5.0f, 0.0f, 1e-5f);
   // The body moved along +x in the same step, so the velocity is re-aimed before the position is
   // advanced, keeping its speed of 5.
   expectPoint(body.getPosition(), 5.0f, 0.0f, 1e-5f);
}

TEST_F(PhysicsTest, PositionTargetReachedAlongTheStep)
{
   // A target between two step positions is still reached; auto stop and snap.
   body.setLinearVelocity(Point2F(10.0f, 0.0f));
   body.setPositionTarget(true, Point2F(30.0f, 0.0f), false, true, 0.0f);
   // A margin of 0 is raised to 0.001; a negative one, as further down, is used without its sign.
   EXPECT_FLOAT_EQ(body.getPositionTarget().margin, 0.001f);
   for (int step = 0; step < 2; step++)
      body.updateSpatials(1.0f);
   EXPECT_TRUE(body.getPositionTarget().active);
   expectPoint(body.getPosition(), 20.0f, 0.0f);
   // This step runs from 20 to 31 and ends 1 unit past the target, far outside the margin. The
   // target is found on the path between, and the body is put back to 30 and stopped.
   body.updateSpatials(1.1f);
   EXPECT_FALSE(body.getPositionTarget().active);
   expectPoint(body.getPosition(), 30.0f, 0.0f);
   EXPECT_FALSE(body.getLinearMoving());

   // Setting the position onto an armed target reaches it at once.
   body.setPositionTarget(false, Point2F(-5.0f, 0.0f), false, false, -0.5f);
   EXPECT_FLOAT_EQ(body.getPositionTarget().margin, 0.5f);
   // The distance to the target is sqrt(0.04 + 0.01), about 0.22, within the margin of 0.5.
   body.setPosition(Point2F(-5.2f, 0.1f));
   EXPECT_FALSE(body.getPositionTarget().active);
}

TEST_F(PhysicsTest, RotationTargets)
{
   struct Case { F32 start, rate, dt, target, margin; bool reached; };
   // The sweep is followed across the wrap: 350 + 30 ends at 20 and passes 10, while 10 - 30 ends
   // at 340 and passes 355 but not 330.
   const Case cases[] = {
      {350.0f, 30.0f, 1.0f, 10.0f, 2.0f, true},    // wraps past 360
      {0.0f, 30.0f, 1.0f, 100.0f, 2.0f, false},
      {10.0f, -30.0f, 1.0f, 355.0f, 1.0f, true},   // wraps below 0
      {10.0f, -30.0f, 1.0f, 330.0f, 1.0f, false},
      {90.0f, 10.0f, 1.0f, 95.0f, 0.0f, true},
      {0.0f, 400.0f, 1.0f, 200.0f, 0.0f, true},    // a whole turn passes every target
   };
   for (const Case& c : cases)
   {
      zypPhysics record;
      record.initialise(nullptr, "");
      // The start is set before the target is armed, because setRotation checks an armed target
      // itself and could reach it before the step.
      record.setRotation(c.start);
      record.setRotationTarget(c.target, true, false, true, c.margin);
      record.setAngularVelocity(c.rate);
      record.updateSpatials(c.dt);
      EXPECT_EQ(!record.getRotationTarget().active, c.reached) << c.start << " " << c.target;
      if (c.reached)
      {
         EXPECT_FLOAT_EQ(record.getRotation(), c.target);
         EXPECT_EQ(record.getAngularVelocity(), 0.0f);
      }
   }
   // Armed at the current rotation: reached by the check in setRotation.
   body.setRotationTarget(-30.0f, false, false, false, 0.5f);
   // Targets are wrapped like rotations: -30 is held as 330, and 330.2 then lies within the margin
   // of 0.5.
   EXPECT_FLOAT_EQ(body.getRotationTarget().target, 330.0f);
   body.setRotation(330.2f);
   EXPECT_FALSE(body.getRotationTarget().active);
}

TEST_F(PhysicsTest, ModesAndNames)
{
   // Names match without regard to case. Unknown names give -1, and a number out of range gives a
   // null name, so callers must check both.
   EXPECT_EQ(zypCollisionDetectionFromName("circle"), COLLISION_DETECTION_CIRCLE);
   EXPECT_EQ(zypCollisionDetectionFromName("BOX"), -1);
   EXPECT_EQ(zypCollisionResponseFromName("Sticky"), COLLISION_RESPONSE_STICKY);
   EXPECT_EQ(zypCollisionResponseFromName("NONE"), -1);
   EXPECT_STREQ(zypCollisionDetectionName(COLLISION_DETECTION_CUSTOM), "CUSTOM");
   EXPECT_STREQ(zypCollisionResponseName(COLLISION_RESPONSE_KILL), "KILL");
   EXPECT_EQ(zypCollisionDetectionName(4), nullptr);

   // An invalid mode is reported and the current one, here the default, stays in force.
   body.setCollisionResponse(7);
   EXPECT_TRUE(printed("zypPhysics::setCollisionResponse() - Invalid collision-response mode!"));
   EXPECT_EQ(body.getCollisionResponse(), COLLISION_RESPONSE_CLAMP);
   body.setCollisionResponse(COLLISION_RESPONSE_RIGID);
   EXPECT_EQ(body.getCollisionResponse(), COLLISION_RESPONSE_RIGID);
}

TEST_F(PhysicsTest, CircleFollowsShapeSettings)
{
   body.setSize(Point2F(6.0f, 8.0f));
   // Half the diagonal of 6 x 8 is 5. Without superscribing, the radius is half the longer side,
   // 4, and the circle scale then halves it.
   EXPECT_FLOAT_EQ(body.getCollisionCircleRadius(), 5.0f);
   body.setCollisionCircleSuperscribed(false);
   EXPECT_FLOAT_EQ(body.getCollisionCircleRadius(), 4.0f);
   body.setCollisionCircleScale(0.5f);
   EXPECT_FLOAT_EQ(body.getCollisionCircleRadius(), 2.0f);
   body.setCollisionPolyScale(Point2F(0.5f, 1.0f));
   // The polygon scale works per axis on top of the half size: (3 x 0.5, 4 x 1) = (1.5, 4).
   expectPoint(body.getScaledPoly()[2], 1.5f, 4.0f);
}
