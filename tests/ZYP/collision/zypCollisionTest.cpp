// Collision detection: swept polygons, circles, circle against polygon, line casts.
#include "ZYP/collision/zypCollisionLocal.h"
#include "console/simTestSupport.h"
#include "ZYP/physics/zypPhysicsTestSupport.h"
#include <cmath>

using namespace zypCollision;

namespace {

// Checks collision results against values worked out by hand. A test places the source record a
// and the destination record b, calls collide(), then reads the answer from the shared status.
// Records keep their settings between calls, so a test may change just one of them and collide
// again, while status is rebuilt each time. The normal points from the destination towards the
// source; a positive time says when a sweep first touches, and a negative one marks a pair that
// overlapped from the start. The quadratic and line cast tests call their functions directly.
class CollisionTest : public SimTest
{
protected:
   // The defaults describe a still record with polygon detection, so a call that stops after the
   // size sets up a resting box.
   static void place(zypPhysics& record, F32 x, F32 y, F32 size, F32 vx = 0.0f, F32 vy = 0.0f,
                     zypCollisionDetectionMode mode = COLLISION_DETECTION_POLYGON)
   {
      placeRecord(record, x, y, size, vx, vy, mode);
   }

   // Starts from a fresh status so that flags or contacts of an earlier call cannot satisfy a
   // later assertion. Both pointers must be set before the call, because calculateCollision()
   // takes its records from the status.
   bool collide(F32 elapsed)
   {
      status = zypCollisionStatus();
      status.srcPhysics = &a;
      status.dstPhysics = &b;
      return zypPhysics::calculateCollision(status, elapsed);
   }

   zypPhysics a, b;
   zypCollisionStatus status;
};

}  // namespace

TEST_F(CollisionTest, SweptBoxesFaceToFace)
{
   // Size 2 means half extents of 1, so the right face of a starts at x = 1 and the left face of b
   // stands at x = 9. The gap of 8 closes at speed 10 in 0.8 seconds, and the contacts are the two
   // ends of the shared face at x = 9.
   place(a, 0.0f, 0.0f, 2.0f, 10.0f, 0.0f);
   place(b, 10.0f, 0.0f, 2.0f);
   ASSERT_TRUE(collide(1.0f));
   EXPECT_TRUE(status.collided);
   EXPECT_FALSE(status.overlapped);
   EXPECT_FLOAT_EQ(status.collisionTime, 0.8f);
   EXPECT_FLOAT_EQ(status.timeFraction, 0.8f);
   EXPECT_FLOAT_EQ(status.fullElapsedTime, 1.0f);
   expectPoint(status.collisionNormal, -1.0f, 0.0f);
   ASSERT_EQ(status.contactCount, 2u);
   expectPoint(status.srcContacts[0], 9.0f, 1.0f);
   expectPoint(status.dstContacts[0], 9.0f, 1.0f);
   expectPoint(status.srcContacts[1], 9.0f, -1.0f);
   expectPoint(status.dstContacts[1], 9.0f, -1.0f);

   // The axis time 0.8 lies beyond a half-second step.
   EXPECT_FALSE(collide(0.5f));
   EXPECT_FALSE(status.collided);

   // Either record's motion counts: the destination moving onto a still source.
   place(a, 0.0f, 0.0f, 2.0f);
   place(b, 10.0f, 0.0f, 2.0f, -10.0f, 0.0f);
   // The relative speed is again 10 over a gap of 8, so the time is unchanged. The contacts move
   // to x = 1, because the source's face stays where it was.
   ASSERT_TRUE(collide(1.0f));
   EXPECT_FLOAT_EQ(status.collisionTime, 0.8f);
   expectPoint(status.srcContacts[0], 1.0f, 1.0f);
   expectPoint(status.dstContacts[0], 1.0f, 1.0f);

   // Rotating both boxes by 90 degrees changes nothing but rounding.
   place(a, 0.0f, 0.0f, 2.0f, 10.0f, 0.0f);
   place(b, 10.0f, 0.0f, 2.0f);
   // A quarter turn maps a square onto itself, so the same hit is expected. The sine and cosine of
   // 90 degrees are not exact in floats, which is why the time and normal are now compared with a
   // tolerance.
   a.setRotation(90.0f);
   b.setRotation(90.0f);
   ASSERT_TRUE(collide(1.0f));
   EXPECT_NEAR(status.collisionTime, 0.8f, 1e-5f);
   expectPoint(status.collisionNormal, -1.0f, 0.0f, 1e-5f);
   EXPECT_EQ(status.contactCount, 2u);
}

TEST_F(CollisionTest, OverlappingBoxes)
{
   // The right face of a is at 1.0 and the left face of b at 0.8. The depth of 0.2 comes back as a
   // time of -0.2, and the two points of a contact pair lie that far apart, each on its own
   // record's face.
   place(a, 0.0f, 0.0f, 2.0f);
   place(b, 1.8f, 0.0f, 2.0f);
   ASSERT_TRUE(collide(1.0f));
   EXPECT_TRUE(status.overlapped);
   EXPECT_FLOAT_EQ(status.collisionTime, -0.2f);
   expectPoint(status.collisionNormal, -1.0f, 0.0f);
   ASSERT_EQ(status.contactCount, 2u);
   expectPoint(status.srcContacts[0], 1.0f, 1.0f);
   expectPoint(status.dstContacts[0], 0.8f, 1.0f);
   expectPoint(status.srcContacts[1], 1.0f, -1.0f);
   expectPoint(status.dstContacts[1], 0.8f, -1.0f);
}

TEST_F(CollisionTest, NearMissesAndCornerHits)
{
   // Passing 0.0001 wide: no collision.
   place(a, 0.0f, 2.0001f, 2.0f, 10.0f, 0.0f);
   place(b, 10.0f, 0.0f, 2.0f);
   EXPECT_FALSE(collide(1.0f));

   // Half a box off line: one contact pair per side, along the shared span.
   place(a, 0.0f, 1.0f, 2.0f, 10.0f, 0.0f);
   // b still stands where it was placed above. a covers y from 0 to 2 and b from -1 to 1, so the
   // contacts mark the ends of the common span, y = 1 and y = 0.
   ASSERT_TRUE(collide(1.0f));
   EXPECT_FLOAT_EQ(status.collisionTime, 0.8f);
   ASSERT_EQ(status.contactCount, 2u);
   expectPoint(status.srcContacts[0], 9.0f, 1.0f);
   expectPoint(status.dstContacts[0], 9.0f, 1.0f);
   expectPoint(status.srcContacts[1], 9.0f, 0.0f);
   expectPoint(status.dstContacts[1], 9.0f, 0.0f);
}

TEST_F(CollisionTest, CircleAgainstCircle)
{
   // va and vb are velocities along x. A row with hit false leaves its other results at zero, and
   // the loop moves on before reading them.
   struct Case { F32 va, vb, time, normalX, contactSrc, contactDst; bool hit; };
   // The centres are 10 apart and both radii are 1, leaving 8 to close. In the second row a covers
   // 4 of it in 0.8 seconds, which puts its rim at x = 5. In the third row b alone would cover the
   // distance, yet a still circle source reports nothing, unlike the still box source above. The
   // last row covers 5 of the 8.
   const Case cases[] = {
      {10.0f, 0.0f, 0.8f, -1.0f, 9.0f, 9.0f, true},    // still destination
      {5.0f, -5.0f, 0.8f, -1.0f, 5.0f, 5.0f, true},    // both moving: relative motion
      {0.0f, -10.0f, 0.0f, 0.0f, 0.0f, 0.0f, false},   // a still source never casts
      {5.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, false},     // too slow to arrive
   };
   for (const Case& c : cases)
   {
      place(a, 0.0f, 0.0f, 2.0f, c.va, 0.0f, COLLISION_DETECTION_CIRCLE);
      place(b, 10.0f, 0.0f, 2.0f, c.vb, 0.0f, COLLISION_DETECTION_CIRCLE);
      // With this flag off, a size of 2 gives a radius of 1, on which the expected times and
      // contacts rest.
      a.setCollisionCircleSuperscribed(false);
      b.setCollisionCircleSuperscribed(false);
      ASSERT_EQ(collide(1.0f), c.hit) << c.va << " " << c.vb;
      if (!c.hit)
         continue;
      EXPECT_FLOAT_EQ(status.collisionTime, c.time);
      EXPECT_FLOAT_EQ(status.timeFraction, c.time);
      expectPoint(status.collisionNormal, c.normalX, 0.0f);
      EXPECT_EQ(status.contactCount, 1u);
      expectPoint(status.srcContacts[0], c.contactSrc, 0.0f);
      expectPoint(status.dstContacts[0], c.contactDst, 0.0f);
   }

   // Overlapping circles: contacts on each rim, time minus the step.
   place(a, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, COLLISION_DETECTION_CIRCLE);
   place(b, 1.5f, 0.0f, 2.0f, 0.0f, 0.0f, COLLISION_DETECTION_CIRCLE);
   a.setCollisionCircleSuperscribed(false);
   b.setCollisionCircleSuperscribed(false);
   // The rims overlap by 0.5 and the step is 0.25, so a time of -0.25 can only be the negated
   // step. This differs from the polygon test, where the time follows the depth.
   ASSERT_TRUE(collide(0.25f));
   EXPECT_TRUE(status.overlapped);
   EXPECT_FLOAT_EQ(status.collisionTime, -0.25f);
   expectPoint(status.srcContacts[0], 1.0f, 0.0f);
   expectPoint(status.dstContacts[0], 0.5f, 0.0f);
   expectPoint(status.collisionNormal, -1.0f, 0.0f);
}

TEST_F(CollisionTest, CircleSweptIntoBox)
{
   place(a, 0.0f, 0.0f, 2.0f, 10.0f, 0.0f, COLLISION_DETECTION_CIRCLE);
   a.setCollisionCircleSuperscribed(false);
   place(b, 10.0f, 0.0f, 2.0f);
   // The circle's centre travels from 0 to 8, where its rim reaches the box face at x = 9. A
   // circle touches a straight face in one point, hence one contact where two boxes give two.
   ASSERT_TRUE(collide(1.0f));
   EXPECT_FALSE(status.overlapped);
   EXPECT_FLOAT_EQ(status.collisionTime, 0.8f);
   EXPECT_FLOAT_EQ(status.timeFraction, 0.8f);
   expectPoint(status.collisionNormal, -1.0f, 0.0f);
   EXPECT_EQ(status.contactCount, 1u);
   expectPoint(status.srcContacts[0], 9.0f, 0.0f);
   expectPoint(status.dstContacts[0], 9.0f, 0.0f);

   // The box as source against the circle: sides exchanged, normal towards the box.
   place(a, 10.0f, 0.0f, 2.0f, -10.0f, 0.0f);
   place(b, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, COLLISION_DETECTION_CIRCLE);
   b.setCollisionCircleSuperscribed(false);
   // The box's left face starts at x = 9 and the circle's rim is at x = 1, so the gap is again 8.
   // The normal turns to +1 because the source now lies on the right.
   ASSERT_TRUE(collide(1.0f));
   EXPECT_FLOAT_EQ(status.collisionTime, 0.8f);
   expectPoint(status.collisionNormal, 1.0f, 0.0f);
   expectPoint(status.srcContacts[0], 1.0f, 0.0f);   // on the box, where it meets the circle
   expectPoint(status.dstContacts[0], 1.0f, 0.0f);

   // A moving box meeting a still circle source: the motion is relative.
   place(a, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, COLLISION_DETECTION_CIRCLE);
   a.setCollisionCircleSuperscribed(false);
   place(b, 10.0f, 0.0f, 2.0f, -10.0f, 0.0f);
   // Against a box, a still circle source does collide, in contrast to the circle pair with a
   // still source. The box face arrives at x = 1.
   ASSERT_TRUE(collide(1.0f));
   EXPECT_FLOAT_EQ(status.collisionTime, 0.8f);
   expectPoint(status.dstContacts[0], 1.0f, 0.0f);
}

TEST_F(CollisionTest, CircleRestingOnBox)
{
   struct Case { F32 x, y, normalX, normalY, contactX, contactY; };
   const F32 r = std::sqrt(0.5f);
   // In the first row the nearest box point is the corner (1, 1), about 0.707 from the centre and
   // so within the radius of 1; the offset (0.5, 0.5) normalises to (r, r). In the last row the
   // centre is inside the box, and the right edge, 0.8 away, is the closest.
   const Case cases[] = {
      {1.5f, 1.5f, r, r, 1.0f, 1.0f},      // corner region: the chord normal
      {1.5f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f},   // edge region: the edge normal
      {0.2f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f},   // deep inside: out through the nearest edge
   };
   for (const Case& c : cases)
   {
      place(a, c.x, c.y, 1.0f, 0.0f, 0.0f, COLLISION_DETECTION_CIRCLE);
      a.setCollisionCircleSuperscribed(false);
      // The radius is half the size times the scale: 0.5 * 2 = 1 here, and 0.5 * 0.2 = 0.1 for the
      // inside case.
      a.setCollisionCircleScale(2.0f);   // radius 1
      place(b, 0.0f, 0.0f, 2.0f);
      // The exact float comparison works because both sides come from the same literal, 0.2f.
      if (c.x == 0.2f)
         a.setCollisionCircleScale(0.2f);   // radius 0.1, nothing within reach
      ASSERT_TRUE(collide(1.0f)) << c.x;
      EXPECT_TRUE(status.overlapped);
      // Circle overlaps report the negated step, here -1, whatever the depth.
      EXPECT_FLOAT_EQ(status.collisionTime, -1.0f);
      expectPoint(status.collisionNormal, c.normalX, c.normalY, 1e-6f);
      expectPoint(status.dstContacts[0], c.contactX, c.contactY, 1e-6f);
   }
}

TEST_F(CollisionTest, ModeDispatchAndRefusals)
{
   // CIRCLE source against a CUSTOM destination never collides.
   place(a, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, COLLISION_DETECTION_CIRCLE);
   // The records overlap heavily, so a refusal here comes from the modes and not from the
   // distance.
   place(b, 0.5f, 0.0f, 2.0f, 0.0f, 0.0f, COLLISION_DETECTION_CUSTOM);
   EXPECT_FALSE(collide(1.0f));
   // A CUSTOM source asks its owner; without one there is no collision.
   place(a, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, COLLISION_DETECTION_CUSTOM);
   place(b, 0.5f, 0.0f, 2.0f);
   EXPECT_FALSE(collide(1.0f));
   // FULL against FULL runs the whole chain and keeps the polygon result.
   place(a, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, COLLISION_DETECTION_FULL);
   place(b, 1.8f, 0.0f, 2.0f, 0.0f, 0.0f, COLLISION_DETECTION_FULL);
   ASSERT_TRUE(collide(1.0f));
   // A time of -0.2 and two contacts identify the polygon result; the circle test would have given
   // -1 and one contact.
   EXPECT_FLOAT_EQ(status.collisionTime, -0.2f);
   EXPECT_EQ(status.contactCount, 2u);
   // FULL: the circles of two boxes far apart filter the pair out.
   place(b, 5.0f, 0.0f, 2.0f, 0.0f, 0.0f, COLLISION_DETECTION_FULL);
   EXPECT_FALSE(collide(1.0f));

   EXPECT_FALSE(collide(-1.0f));
   EXPECT_TRUE(printed("zypPhysics::calculateCollision() - Cannot process negative elapsed time! (-1.000000)"));
   EXPECT_FALSE(collide(NAN));
   zypPhysics bare;
   // The status is filled by hand because collide() would put b in the destination role instead of
   // the record that was never set up.
   status = zypCollisionStatus();
   status.srcPhysics = &a;
   status.dstPhysics = &bare;
   EXPECT_FALSE(zypPhysics::calculateCollision(status, 1.0f));
   EXPECT_TRUE(printed("zypPhysics::calculateCollision() - Cannot proceed without initialisation!"));
}

TEST_F(CollisionTest, DegeneratePolygons)
{
   // Repeated points give zero-length axes and segments; they are skipped, not divided by.
   const Point2F repeated[2] = {{0.5f, 0.0f}, {0.5f, 0.0f}};
   place(a, 0.0f, 0.0f, 2.0f);
   place(b, 1.2f, 0.0f, 2.0f);
   // Custom points are in units of the half size, so both land at x = 0.5. The left face of b is
   // at 0.2, which gives the depth of 0.3. The duplicate stays in the polygon count, but it yields
   // a single contact.
   a.setCollisionPolyCustom(2, repeated);
   ASSERT_EQ(a.getPolyCount(), 2u);
   ASSERT_TRUE(collide(1.0f));
   EXPECT_FLOAT_EQ(status.collisionTime, -0.3f);
   expectPoint(status.collisionNormal, -1.0f, 0.0f);
   ASSERT_EQ(status.contactCount, 1u);
   expectPoint(status.srcContacts[0], 0.5f, 0.0f);
   expectPoint(status.dstContacts[0], 0.2f, 0.0f);

   // A single-point polygon holds no circle centre.
   place(a, 3.0f, 0.0f, 2.0f, 0.0f, 0.0f, COLLISION_DETECTION_CIRCLE);
   a.setCollisionCircleSuperscribed(false);
   place(b, 0.0f, 0.0f, 2.0f);
   b.setCollisionPolyPrimitive(1);
   EXPECT_FALSE(collide(1.0f));
   // Moving the circle keeps its mode and radius. At distance 3 the point was out of reach of the
   // radius of 1; at 0.5 it is within it, and the contact is the point itself.
   a.setPosition(Point2F(0.5f, 0.0f));
   ASSERT_TRUE(collide(1.0f));
   expectPoint(status.dstContacts[0], 0.0f, 0.0f);
}

TEST_F(CollisionTest, QuadraticRoots)
{
   struct Case { F32 a, b, c, limit; bool found; F32 root; };
   // The first row factors to roots 0.8 and 1.0, both within the limit, and the smaller one is
   // returned. A zero a falls back to the linear case, 2t - 1 = 0 giving 0.5. With a and b both
   // zero the answer is false even when c is zero and any t would fit.
   const Case cases[] = {
      {-400.0f, 720.0f, -320.0f, 1.0f, true, 0.8f},
      {-100.0f, 180.0f, -81.0f, 1.0f, true, 0.9f},   // double root
      {-100.0f, 180.0f, -81.0f, 0.8f, false, 0.0f},  // beyond the limit
      {0.0f, 0.0f, 5.0f, 1.0f, false, 0.0f},         // nothing to solve
      {0.0f, 0.0f, 0.0f, 1.0f, false, 0.0f},
      {0.0f, 2.0f, -1.0f, 1.0f, true, 0.5f},         // linear
      {1.0f, 0.0f, 1.0f, 1.0f, false, 0.0f},         // no real root
      {1.0f, 0.0f, 0.0f, 1.0f, true, 0.0f},
   };
   for (const Case& c : cases)
   {
      F32 root = -1.0f;
      ASSERT_EQ(solveQuadratic(c.a, c.b, c.c, c.limit, root), c.found) << c.a << " " << c.b << " " << c.c;
      if (c.found)
      {
         EXPECT_FLOAT_EQ(root, c.root);
      }
   }
}

TEST_F(CollisionTest, LineCasts)
{
   zypPhysics box;
   place(box, 0.0f, 0.0f, 2.0f);
   F32 time = -1.0f;
   Point2F normal;
   // The time is a fraction of the segment, not seconds: the face at x = -1 is 4 along a segment
   // of length 10, so 0.4.
   ASSERT_TRUE(castLine(Point2F(-5.0f, 0.0f), Point2F(5.0f, 0.0f), box, time, normal));
   EXPECT_FLOAT_EQ(time, 0.4f);
   expectPoint(normal, -1.0f, 0.0f);
   EXPECT_FALSE(castLine(Point2F(-5.0f, 2.0f), Point2F(5.0f, 2.0f), box, time, normal));
   EXPECT_FALSE(castLine(Point2F(-5.0f, 0.0f), Point2F(-3.0f, 0.0f), box, time, normal));
   // A point test: a zero-length segment hits only where it starts inside.
   ASSERT_TRUE(castLine(Point2F(0.5f, 0.5f), Point2F(0.5f, 0.5f), box, time, normal));
   EXPECT_EQ(time, 0.0f);
   expectPoint(normal, 0.0f, 0.0f);
   EXPECT_FALSE(castLine(Point2F(3.0f, 0.5f), Point2F(3.0f, 0.5f), box, time, normal));
   EXPECT_FALSE(castLine(Point2F(NAN, 0.0f), Point2F(5.0f, 0.0f), box, time, normal));

   // Rotated by 45 degrees the box reaches sqrt 2 along x.
   box.setRotation(45.0f);
   ASSERT_TRUE(castLine(Point2F(-5.0f, 0.0f), Point2F(5.0f, 0.0f), box, time, normal));
   EXPECT_NEAR(time, (5.0f - std::sqrt(2.0f)) / 10.0f, 1e-5f);

   zypPhysics disc;
   place(disc, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, COLLISION_DETECTION_CIRCLE);
   disc.setCollisionCircleSuperscribed(false);
   EXPECT_FALSE(castLine(Point2F(3.0f, 0.0f), Point2F(3.0f, 0.0f), disc, time, normal));
   ASSERT_TRUE(castLine(Point2F(0.5f, 0.0f), Point2F(0.5f, 0.0f), disc, time, normal));
   EXPECT_EQ(time, 0.0f);
   // The line enters the disc near x = -0.87, at a fraction of about 0.41, but the answer is 0.5,
   // where it passes the centre. Circle times are therefore not entry times as polygon times are.
   ASSERT_TRUE(castLine(Point2F(-5.0f, 0.5f), Point2F(5.0f, 0.5f), disc, time, normal));
   EXPECT_FLOAT_EQ(time, 0.5f);   // the parameter of closest approach
   EXPECT_FALSE(castLine(Point2F(-5.0f, 1.1f), Point2F(5.0f, 1.1f), disc, time, normal));
   // The closest point is clamped to the segment: here it is the start, 2 from the centre and
   // outside the radius of 1.
   EXPECT_FALSE(castLine(Point2F(2.0f, 0.0f), Point2F(5.0f, 0.0f), disc, time, normal));

   // FULL: the circle filters, the polygon answers; CUSTOM never hits.
   zypPhysics full;
   place(full, 30.0f, 100.0f, 10.0f, 0.0f, 0.0f, COLLISION_DETECTION_FULL);
   // The box's left face is at 30 - 5 = 25 of 100, giving 0.25. The circle's closest approach
   // would have given 0.3, so the value shows which shape answered.
   ASSERT_TRUE(castLine(Point2F(0.0f, 100.0f), Point2F(100.0f, 100.0f), full, time, normal));
   EXPECT_FLOAT_EQ(time, 0.25f);
   full.setCollisionDetection(COLLISION_DETECTION_CUSTOM);
   EXPECT_FALSE(castLine(Point2F(0.0f, 100.0f), Point2F(100.0f, 100.0f), full, time, normal));
}

TEST_F(CollisionTest, RandomPairsGiveSaneResults)
{
   // Every pairing with every polygon size: results stay finite and within the step,
   // and the response leaves finite positions.
   U32 seed = 12345;
   // A linear congruential generator with a fixed seed, relying on unsigned wraparound. The top 24
   // bits fit a float exactly and give a fraction from 0 up to but not including 1.
   auto next = [&seed](F32 low, F32 high) {
      seed = seed * 1664525u + 1013904223u;
      return low + (high - low) * F32(seed >> 8) / F32(1u << 24);
   };
   const zypCollisionDetectionMode modes[3] = {COLLISION_DETECTION_FULL, COLLISION_DETECTION_CIRCLE,
                                               COLLISION_DETECTION_POLYGON};
   U32 hits = 0;
   for (U32 round = 0; round < 3000; round++)
   {
      // round % 3 and (round / 3) % 3 run through the nine mode pairs every nine rounds.
      place(a, next(-5.0f, 5.0f), next(-5.0f, 5.0f), next(0.5f, 4.0f), next(-20.0f, 20.0f), next(-20.0f, 20.0f),
            modes[round % 3]);
      place(b, next(-5.0f, 5.0f), next(-5.0f, 5.0f), next(0.5f, 4.0f), next(-5.0f, 5.0f), next(-5.0f, 5.0f),
            modes[(round / 3) % 3]);
      a.setRotation(next(0.0f, 360.0f));
      b.setRotation(next(0.0f, 360.0f));
      // Since 7 shares no factor with 64, both counts run through 1 to 64 in every 64 rounds, in
      // different orders; round 1 gives 2 and 8.
      a.setCollisionPolyPrimitive(1 + round % 64);
      b.setCollisionPolyPrimitive(1 + (round * 7) % 64);
      // The responses take values 1 to 6 and run through their 36 pairs; round 7 gives 2 and 2.
      a.setCollisionResponse(1 + S32(round % 6));
      b.setCollisionResponse(1 + S32((round / 6) % 6));
      const F32 elapsed = next(0.0f, 0.5f);
      if (!collide(elapsed))
         continue;
      hits++;
      ASSERT_TRUE(status.collided);
      // There is no lower bound, because overlapping pairs give negative times.
      ASSERT_LE(status.collisionTime, elapsed);
      ASSERT_TRUE(status.contactCount == 1 || status.contactCount == 2);
      const F32 length = status.collisionNormal.len();
      // A zero normal is allowed beside a unit one, since some pairs have no direction to offer.
      ASSERT_TRUE(length == 0.0f || std::fabs(length - 1.0f) < 0.001f) << round;
      for (U32 i = 0; i < status.contactCount; i++)
         ASSERT_TRUE(std::isfinite(status.srcContacts[i].x + status.srcContacts[i].y + status.dstContacts[i].x +
                                   status.dstContacts[i].y));
      status.srcSolve = true;
      // Odd rounds solve both records, even rounds just the source.
      status.dstSolve = (round & 1) != 0;
      zypPhysics::resolveCollision(nullptr, status);
      ASSERT_TRUE(std::isfinite(a.getPosition().x + a.getPosition().y + b.getPosition().x + b.getPosition().y));
      ASSERT_TRUE(std::isfinite(a.getLinearVelocity().x + a.getAngularVelocity()));
   }
   // Misses skip the assertions in the loop, so this count keeps the test from passing with hardly
   // any pair examined.
   EXPECT_GT(hits, 300u);
}
