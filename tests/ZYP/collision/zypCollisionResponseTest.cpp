// Collision response: separation, advance to contact, the modes, contact history.
#include "ZYP/collision/zypCollisionLocal.h"
#include "console/simTestSupport.h"
#include "ZYP/physics/zypPhysicsTestSupport.h"

namespace {

// Drives the collision response on two bare physics records and checks the velocities, positions
// and flags it leaves. A test places the records, chooses masses and modes, then fills the shared
// status, either with detect for a computed hit or with contact for one made by hand. The status
// goes to the whole response, to the forward part or to a single step such as the overlap
// separation. Resolving changes both the records and the status, so they are set up again before
// each new case.
class ResponseTest : public SimTest
{
protected:
   static void place(zypPhysics& record, F32 x, F32 y, F32 size, F32 vx = 0.0f, F32 vy = 0.0f)
   {
      placeRecord(record, x, y, size, vx, vy);
   }

   // Automatic mass goes off first so that the values given here stand. The zero inertial moment
   // keeps rotation out of the expected numbers.
   static void fixedMass(zypPhysics& record, F32 mass)
   {
      record.setAutoMassInertia(false);
      record.setMass(mass);
      record.setInertialMoment(0.0f);
   }

   /// Detects a against b over elapsed and sets the solve flags.
   bool detect(F32 elapsed, bool srcSolve, bool dstSolve)
   {
      status = zypCollisionStatus();
      status.srcPhysics = &a;
      status.dstPhysics = &b;
      status.srcSolve = srcSolve;
      status.dstSolve = dstSolve;
      return zypPhysics::calculateCollision(status, elapsed);
   }

   /// A hand-made contact: normal from b towards a, contacts at point.
   void contact(const Point2F& normal, const Point2F& point, bool srcSolve, bool dstSolve, U32 count = 1)
   {
      status = zypCollisionStatus();
      status.collided = true;
      status.srcPhysics = &a;
      status.dstPhysics = &b;
      status.srcSolve = srcSolve;
      status.dstSolve = dstSolve;
      status.collisionNormal = normal;
      status.contactCount = count;
      status.srcContacts[0] = status.dstContacts[0] = point;
      // Both contact slots hold the same point, so merging two contacts into their midpoint leaves
      // it where it was.
      status.srcContacts[1] = status.dstContacts[1] = point;
   }

   zypPhysics a, b;
   zypCollisionStatus status;
};

}  // namespace

TEST_F(ResponseTest, StatusReverseAndMerge)
{
   zypCollisionStatus from;
   from.collided = true;
   from.srcPhysics = &a;
   from.dstPhysics = &b;
   from.collisionNormal = Point2F(-1.0f, 0.0f);
   from.collisionTime = 0.5f;
   from.contactCount = 2;
   from.srcContacts[0] = Point2F(1.0f, 1.0f);
   from.srcContacts[1] = Point2F(1.0f, -1.0f);
   from.dstContacts[0] = Point2F(0.8f, 1.0f);
   from.dstContacts[1] = Point2F(0.8f, -1.0f);
   zypCollisionStatus to;
   // Set beforehand to show that reverse leaves this flag of the target alone while it swaps the
   // two sides.
   to.handled = true;
   zypCollisionStatus::reverse(from, to);
   EXPECT_TRUE(to.handled);
   EXPECT_EQ(to.srcPhysics, &b);
   EXPECT_EQ(to.collisionNormal.x, -1.0f);   // not negated
   EXPECT_EQ(to.srcContacts[1].x, 0.8f);
   EXPECT_EQ(to.dstContacts[0].x, 1.0f);
   // Each side's contacts are averaged: (1,1) and (1,-1) become (1,0), while the destination keeps
   // x at 0.8.
   from.mergeContacts();
   EXPECT_EQ(from.contactCount, 1u);
   EXPECT_FLOAT_EQ(from.srcContacts[0].y + 0.0f, 0.0f);
   EXPECT_FLOAT_EQ(from.dstContacts[0].x, 0.8f);
}

TEST_F(ResponseTest, RigidBallOnFloor)
{
   // Ball of mass 1, restitution 0.5, falling at 10; the floor's restitution plays no part.
   struct Case { F32 floorMass; bool floorImmovable; F32 after; };
   // With a massless floor the impulse is 1.5 * 10 / 1 = 15, so the ball goes from 10 to -5. An
   // immovable floor of mass 1 is not moved, but its mass still counts: 1.5 * 10 / (1 + 1) = 7.5,
   // which leaves the ball at 2.5.
   const Case cases[] = {{0.0f, false, -5.0f}, {1.0f, true, 2.5f}};
   for (const Case& c : cases)
   {
      place(a, 0.0f, 0.0f, 2.0f, 0.0f, 10.0f);
      place(b, 0.0f, 2.0f, 2.0f);
      fixedMass(a, 1.0f);
      fixedMass(b, c.floorMass);
      b.setImmovable(c.floorImmovable);
      a.setFriction(0.0f);
      a.setRestitution(0.5f);
      b.setRestitution(0.0f);
      a.setCollisionResponse(COLLISION_RESPONSE_RIGID);
      b.setCollisionResponse(COLLISION_RESPONSE_RIGID);
      // The contact lies straight below the ball's centre, so the impulse has no lever arm.
      contact(Point2F(0.0f, -1.0f), Point2F(0.0f, 1.0f), true, true);
      zypPhysics::resolveForwardCollision(status);
      EXPECT_TRUE(status.handled);
      EXPECT_FLOAT_EQ(a.getLinearVelocity().y, c.after);
      EXPECT_EQ(b.getLinearVelocity().y, 0.0f);
   }
}

TEST_F(ResponseTest, RigidSweptHitMergesAndBouncesOnce)
{
   // Mass 1 against a massless box, met at 0.05 s into a quarter-second step.
   place(a, 7.5f, 0.0f, 2.0f, 10.0f, 0.0f);
   place(b, 10.0f, 0.0f, 2.0f);
   fixedMass(a, 1.0f);
   fixedMass(b, 0.0f);
   a.setCollisionResponse(COLLISION_RESPONSE_RIGID);
   b.setCollisionResponse(COLLISION_RESPONSE_RIGID);
   ASSERT_TRUE(detect(0.25f, true, true));
   EXPECT_FLOAT_EQ(status.collisionTime, 0.05f);
   EXPECT_EQ(status.contactCount, 2u);
   // The records here have no scene object, so null is passed for the source object.
   zypPhysics::resolveCollision(nullptr, status);
   EXPECT_EQ(status.contactCount, 1u);
   // The source travels 0.5 to x 8, where the edges touch, but is stopped 0.0001 short of it.
   EXPECT_FLOAT_EQ(a.getPosition().x, 7.9999f);
   EXPECT_FLOAT_EQ(a.getLinearVelocity().x, -10.0f);
   EXPECT_EQ(a.getAngularVelocity(), 0.0f);
   EXPECT_FALSE(b.getLinearMoving());

   // Masses that cancel give K = 0: no impulse.
   place(a, 7.5f, 0.0f, 2.0f, 10.0f, 0.0f);
   place(b, 10.0f, 0.0f, 2.0f);
   fixedMass(a, 1.0f);
   // The inverse masses 1/1 and 1/-1 add up to zero, which the impulse would be divided by. The
   // collision still counts as handled, and the velocities stay as they were.
   fixedMass(b, -1.0f);
   a.setCollisionResponse(COLLISION_RESPONSE_RIGID);
   b.setCollisionResponse(COLLISION_RESPONSE_RIGID);
   ASSERT_TRUE(detect(0.25f, true, true));
   zypPhysics::resolveCollision(nullptr, status);
   EXPECT_TRUE(status.handled);
   EXPECT_FLOAT_EQ(a.getLinearVelocity().x, 10.0f);
   EXPECT_FALSE(b.getLinearMoving());
}

TEST_F(ResponseTest, BounceClampSticky)
{
   // BOUNCE with two contacts reflects once.
   place(a, 7.5f, 0.0f, 2.0f, 10.0f, 0.0f);
   place(b, 10.0f, 0.0f, 2.0f);
   a.setCollisionResponse(COLLISION_RESPONSE_BOUNCE);
   // The destination does not solve here. Reflecting once for each contact would turn the velocity
   // back to +10, so the two contacts must count as one.
   ASSERT_TRUE(detect(0.25f, true, false));
   zypPhysics::resolveCollision(nullptr, status);
   EXPECT_FLOAT_EQ(a.getLinearVelocity().x, -10.0f);

   // Each row gives the mode used by both records, which sides solve, the velocities before and
   // the velocities expected after. The normal is (-1,0), so x is the normal part and y the
   // tangential part. In the second BOUNCE row each side reflects its own velocity, without regard
   // to the other's speed: 4 becomes -4 and 2 becomes -2.
   struct Case { zypCollisionResponseMode mode; bool srcSolve, dstSolve; Point2F va, vb, expectA, expectB; };
   const Case cases[] = {
      // Grazing: a normal component below the epsilon keeps the velocity.
      {COLLISION_RESPONSE_BOUNCE, true, false, {0.00005f, 3.0f}, {0, 0}, {0.00005f, 3.0f}, {0, 0}},
      {COLLISION_RESPONSE_BOUNCE, true, true, {4.0f, 3.0f}, {2.0f, 0.0f}, {-4.0f, 3.0f}, {-2.0f, 0.0f}},
      // CLAMP: a source moving away keeps its velocity; a destination loses the normal part either way.
      {COLLISION_RESPONSE_CLAMP, true, true, {-4.0f, 3.0f}, {2.0f, 1.0f}, {-4.0f, 3.0f}, {0.0f, 1.0f}},
      {COLLISION_RESPONSE_CLAMP, true, true, {4.0f, 3.0f}, {-2.0f, 1.0f}, {0.0f, 3.0f}, {0.0f, 1.0f}},
      {COLLISION_RESPONSE_STICKY, true, false, {4.0f, 3.0f}, {-2.0f, 1.0f}, {0.0f, 0.0f}, {-2.0f, 1.0f}},
   };
   for (const Case& c : cases)
   {
      place(a, 0.0f, 0.0f, 2.0f, c.va.x, c.va.y);
      place(b, 2.0f, 0.0f, 2.0f, c.vb.x, c.vb.y);
      a.setCollisionResponse(c.mode);
      b.setCollisionResponse(c.mode);
      // A waiting force shows which modes discard it: STICKY does, whereas BOUNCE and CLAMP keep
      // it for later.
      a.addPendingForce(Point2F(1.0f, 0.0f));
      contact(Point2F(-1.0f, 0.0f), Point2F(1.0f, 0.0f), c.srcSolve, c.dstSolve, 2);
      zypPhysics::resolveForwardCollision(status);
      EXPECT_TRUE(status.handled);
      EXPECT_FLOAT_EQ(a.getLinearVelocity().x + 0.0f, c.expectA.x) << c.mode;
      EXPECT_FLOAT_EQ(a.getLinearVelocity().y + 0.0f, c.expectA.y) << c.mode;
      EXPECT_FLOAT_EQ(b.getLinearVelocity().x + 0.0f, c.expectB.x) << c.mode;
      EXPECT_FLOAT_EQ(b.getLinearVelocity().y + 0.0f, c.expectB.y) << c.mode;
      EXPECT_EQ(a.getPendingForceActive(), c.mode != COLLISION_RESPONSE_STICKY);
   }
}

TEST_F(ResponseTest, PerSidePathUsesEachSidesMode)
{
   // Source RIGID, destination STICKY, both solving: the source bounces, the destination stops.
   place(a, 0.0f, 0.0f, 2.0f, 10.0f, 0.0f);
   place(b, 2.0f, 0.0f, 2.0f, -3.0f, 0.0f);
   fixedMass(a, 1.0f);
   fixedMass(b, 0.0f);
   a.setCollisionResponse(COLLISION_RESPONSE_RIGID);
   b.setCollisionResponse(COLLISION_RESPONSE_STICKY);
   contact(Point2F(-1.0f, 0.0f), Point2F(1.0f, 0.0f), true, true, 2);
   zypPhysics::resolveForwardCollision(status);
   // The closing speed is 10 + 3 = 13, and against a massless record the impulse is 2 * 13 = 26,
   // so 10 becomes -16. This needs the destination's velocity from before STICKY stops it; with a
   // stopped destination the result would be -10.
   EXPECT_FLOAT_EQ(a.getLinearVelocity().x, -16.0f);
   EXPECT_FALSE(b.getLinearMoving());

   // Response mode 0 (world-limit edges) does nothing.
   place(a, 0.0f, 0.0f, 2.0f, 10.0f, 0.0f);
   place(b, 2.0f, 0.0f, 2.0f);
   b.setCollisionResponse(COLLISION_RESPONSE_NONE);
   contact(Point2F(-1.0f, 0.0f), Point2F(1.0f, 0.0f), false, true);
   status.collisionTime = -0.5f;
   zypPhysics::resolveForwardCollision(status);
   // A negative collision time is raised to zero even when no side responds and the status stays
   // unhandled.
   EXPECT_EQ(status.collisionTime, 0.0f);
   EXPECT_FALSE(status.handled);
}

TEST_F(ResponseTest, OverlapSeparation)
{
   struct Case { bool dstSolve; F32 aAfter, cAfter; };
   // The boxes overlap by 0.2, and a solving side moves by that times 1.0001, which is 0.20002.
   // Each solving side moves the full distance, so b goes from 1.8 to 2.00002 when it solves and
   // stays at 1.8 otherwise.
   const Case cases[] = {{true, -0.20002f, 2.00002f}, {false, -0.20002f, 1.8f}};
   for (const Case& c : cases)
   {
      place(a, 0.0f, 0.0f, 2.0f);
      place(b, 1.8f, 0.0f, 2.0f);
      // Makes b much lighter than a; the expected moves are equal all the same, so the separation
      // is not shared out by mass.
      b.setDensity(0.01f);   // mass 0.04
      ASSERT_TRUE(detect(0.25f, true, c.dstSolve));
      ASSERT_EQ(status.contactCount, 2u);
      zypPhysics::resolveCollision(nullptr, status);
      EXPECT_TRUE(status.handled);
      EXPECT_TRUE(status.overlapped);
      EXPECT_EQ(status.collisionTime, 0.0f);
      EXPECT_FLOAT_EQ(a.getPosition().x, c.aAfter);
      EXPECT_FLOAT_EQ(b.getPosition().x, c.cAfter);
   }

   // Overlap by 1 along the normal: both solving leaves a gap of 1.0002, one 0.0001.
   place(a, 0.0f, 0.0f, 2.0f);
   place(b, 1.0f, 0.0f, 2.0f);
   contact(Point2F(-1.0f, 0.0f), Point2F(0.0f, 0.0f), true, true);
   status.overlapped = true;
   // The distance between the paired contacts is the depth to undo. The helper made them equal, so
   // one is shifted by 1 along the normal.
   status.dstContacts[0] = Point2F(-1.0f, 0.0f);
   status.srcContacts[0] = Point2F(0.0f, 0.0f);
   zypPhysics::resolveOverlap(status);
   // Measures from the right edge of a to the left edge of b. Each centre moves by 1.0001, so the
   // edges end at -0.0001 and 1.0001.
   EXPECT_NEAR((b.getPosition().x - 1.0f) - (a.getPosition().x + 1.0f), 1.0002f, 1e-6f);

   // An immovable source stays put.
   place(a, 0.0f, 0.0f, 2.0f);
   a.setImmovable(true);
   place(b, 1.0f, 0.0f, 2.0f);
   contact(Point2F(-1.0f, 0.0f), Point2F(0.0f, 0.0f), true, false);
   status.overlapped = true;
   status.dstContacts[0] = Point2F(-1.0f, 0.0f);
   // The source has its solve flag set, yet being immovable wins and its position is left alone.
   zypPhysics::resolveOverlap(status);
   EXPECT_EQ(a.getPosition().x, 0.0f);
}

TEST_F(ResponseTest, AdvanceToContact)
{
   place(a, 7.5f, 0.0f, 2.0f, 10.0f, 0.0f);
   // Neither side solves, but the source is still advanced: the step depends on its velocity and
   // the collision time. Here 10 * 0.05 = 0.5 would reach x 8, and the move ends about 0.0001
   // before that.
   contact(Point2F(-1.0f, 0.0f), Point2F(9.0f, 0.0f), false, false);
   status.collisionTime = 0.05f;
   zypPhysics::advanceToContact(status);
   EXPECT_FLOAT_EQ(a.getPosition().x, 7.99989986f);

   // A move below the epsilon is not made.
   place(a, 0.0f, 0.0f, 2.0f, 10.0f, 0.0f);
   contact(Point2F(-1.0f, 0.0f), Point2F(9.0f, 0.0f), false, false);
   // The move would be 10 * 0.000005 = 0.00005, too small to be carried out.
   status.collisionTime = 0.000005f;
   zypPhysics::advanceToContact(status);
   EXPECT_EQ(a.getPosition().x, 0.0f);
}

TEST_F(ResponseTest, ContactHistory)
{
   place(a, 0.0f, 0.0f, 2.0f);
   place(b, 2.0f, 0.0f, 2.0f);
   // Builds a new contact at the given point and adds it to the history of a directly, without
   // running a response.
   auto record = [&](F32 x, F32 y) {
      contact(Point2F(-1.0f, 0.0f), Point2F(x, y), true, false);
      a.updateContactHistory(status);
   };
   // A limit of 0 still keeps one entry, and it is the newest: the contact at x 5 replaces the one
   // at x 1. The negative limit below behaves the same way.
   Con::setVariable("$pref::ZYP::contactHistoryMax", "0");
   record(1.0f, 0.0f);
   record(5.0f, 0.0f);
   ASSERT_EQ(a.getContactHistory().size(), 1u);
   EXPECT_EQ(a.getContactHistory()[0].srcContacts[0].x, 5.0f);

   Con::setVariable("$pref::ZYP::contactHistoryMax", "-3");
   record(9.0f, 0.0f);
   EXPECT_EQ(a.getContactHistory().size(), 1u);

   Con::setVariable("$pref::ZYP::contactHistoryMax", "");
   // The entry left from the checks above would otherwise be counted in the sizes below.
   a.clearContactHistory();
   record(1.0f, 0.0f);
   record(1.4f, -0.5f);   // within 0.5 on both axes of a kept entry
   // Only kept entries are compared. This point is 0.2 from the dropped one at 1.4, but 0.6 from
   // the kept one at 1, so it is added and the size becomes 2.
   record(1.6f, 0.0f);
   EXPECT_EQ(a.getContactHistory().size(), 2u);
   // The points are one unit apart, so none is dropped as a near duplicate. Together with the two
   // already kept they make 22 contacts, of which 16 remain.
   for (int i = 0; i < 20; i++)
      record(10.0f + F32(i), 0.0f);
   EXPECT_EQ(a.getContactHistory().size(), 16u);

   // Recorded by the whole response when the source asks for it.
   a.clearContactHistory();
   // With this flag the response writes the history itself, and a hit between two flat edges adds
   // one entry, not one per contact.
   a.setRecordContactHistory(true);
   place(b, 1.8f, 0.0f, 2.0f);
   ASSERT_TRUE(detect(0.25f, true, false));
   zypPhysics::resolveCollision(nullptr, status);
   EXPECT_EQ(a.getContactHistory().size(), 1u);
}
