// What physics and collision ask of the owning scene objects: flips, target
// callbacks, deletion by KILL and the custom detection and response hooks.
#include "ZYP/collision/zypCollisionLocal.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/physics/zypPhysicsTestSupport.h"
#include "console/interpreter/compiledEval.h"
#include "console/consoleExecute.h"
#include "console/simTestSupport.h"

namespace {

/// Detects a collision of its own and counts its custom responses.
class CustomCollisionObject : public zypSceneObject
{
   typedef zypSceneObject Parent;

public:
   // Reports a fixed hit without looking at any shape: the time is half the step, so 0.5 gives
   // 0.25, and the two contacts let a test see whether they are merged later.
   bool customCollisionDetection(F32 elapsed, zypCollisionStatus& status) override
   {
      status.collided = true;
      status.collisionTime = elapsed * 0.5f;
      status.contactCount = 2;
      return true;
   }
   // Counts the call, then hands on to the base hook, so the base behaviour still runs for the
   // collision.
   void customCollisionResponse(zypCollisionStatus& status) override
   {
      responses++;
      Parent::customCollisionResponse(status);
   }
   U32 responses = 0;
   DECLARE_CONOBJECT(CustomCollisionObject);
};

}  // namespace

IMPLEMENT_CONOBJECT(CustomCollisionObject);

namespace {

class CollisionOwnerTest : public SimTest
{
protected:
   // The base fixture has to be set up first; the interpreter is then installed because a test
   // here evaluates script functions.
   void SetUp() override
   {
      SimTest::SetUp();
      Interpreter::install();
   }

   // Fills in the objects as well as their physics records, since the custom hooks belong to the
   // objects. The solve flags are left to the caller, who must set them before resolving.
   zypCollisionStatus between(zypSceneObject* src, zypSceneObject* dst)
   {
      zypCollisionStatus status;
      status.srcObject = src;
      status.dstObject = dst;
      status.srcPhysics = &src->getPhysics();
      status.dstPhysics = &dst->getPhysics();
      return status;
   }
};

}  // namespace

TEST_F(CollisionOwnerTest, FlipsMirrorThePolygonKeepingItsWinding)
{
   zypSceneObject* object = make<zypSceneObject>();
   object->setFlip(true, false);
   const Vector<Point2F>& poly = object->getPhysics().getScaledPoly();
   ASSERT_EQ(poly.size(), 4u);
   // The quad (-1,-1), (1,-1), (1,1), (-1,1) mirrored in x and listed backwards.
   expectPoint(poly[0], 5.0f, 5.0f);
   expectPoint(poly[1], -5.0f, 5.0f);
   expectPoint(poly[3], 5.0f, -5.0f);
   // Receives the winding found by isConvexPolygon. A single mirror would turn it round, and
   // listing the corners backwards turns it back.
   bool winding = false;
   EXPECT_TRUE(zypPhysics::isConvexPolygon(poly.address(), poly.size(), winding));
   EXPECT_TRUE(winding);
   // Two mirrors cancel in the winding, so the corners keep their original order: (-1,-1) becomes
   // (5,5) and (1,-1) becomes (-5,5). These first two corners therefore match the single flip
   // above.
   object->setFlip(true, true);
   expectPoint(object->getPhysics().getScaledPoly()[0], 5.0f, 5.0f);
   expectPoint(object->getPhysics().getScaledPoly()[1], -5.0f, 5.0f);
}

TEST_F(CollisionOwnerTest, TargetsCallTheOwnersScript)
{
   Con::evaluate("function zypSceneObject::onPositionTarget(%this) { echo(\"position\" SPC %this.getId()); }"
                 "function zypSceneObject::onRotationTarget(%this) { echo(\"rotation\"); }");
   zypSceneObject* object = make<zypSceneObject>();
   zypPhysics& physics = object->getPhysics();
   physics.setLinearVelocity(Point2F(10.0f, 0.0f));
   physics.setPositionTarget(true, Point2F(5.0f, 0.0f), true, false, 0.1f);
   // One second at 10 units a second goes beyond the target at x 5, so the target has to be
   // noticed within the step and not just at its end.
   physics.updateSpatials(1.0f);
   EXPECT_FALSE(physics.getPositionTarget().active);
   EXPECT_TRUE(printed("position " + idText(object)));
   physics.setRotationTarget(30.0f, true, true, false, 0.5f);
   physics.setAngularVelocity(60.0f);
   // The same holds for rotation: 60 degrees in this step, with the target at 30.
   physics.updateSpatials(1.0f);
   EXPECT_TRUE(printed("rotation"));
   // Without the callback flag nothing is called.
   lines().clear();
   physics.setPositionTarget(false, Point2F(0.0f, 0.0f), false, false, 0.1f);
   physics.setPosition(Point2F(0.0f, 0.0f));
   EXPECT_FALSE(physics.getPositionTarget().active);
   EXPECT_TRUE(lines().empty());
}

TEST_F(CollisionOwnerTest, RigidSourceBouncesOffADestinationThatKillGoesAfter)
{
   zypSceneObject* src = make<zypSceneObject>();
   zypSceneObject* dst = make<zypSceneObject>();
   // The id is taken while dst is alive. After the KILL response neither dst nor b, which refers
   // to its physics, may be read, so the final check goes by id.
   const SimObjectId dstId = dst->getId();
   zypPhysics& a = src->getPhysics();
   zypPhysics& b = dst->getPhysics();
   placeRecord(a, 7.5f, 0.0f, 2.0f, 10.0f, 0.0f);
   placeRecord(b, 10.0f, 0.0f, 2.0f);
   a.setOwnerObject(src);
   b.setOwnerObject(dst);
   // Automatic mass is switched off before the mass is set, so that the given value is the one
   // used. The zero mass of b makes it act as an unyielding wall.
   a.setAutoMassInertia(false);
   a.setMass(1.0f);
   b.setAutoMassInertia(false);
   b.setMass(0.0f);
   a.setCollisionResponse(COLLISION_RESPONSE_RIGID);
   b.setCollisionResponse(COLLISION_RESPONSE_KILL);
   zypCollisionStatus status = between(src, dst);
   // Both sides must solve: the source flag lets a bounce, the destination flag lets the KILL
   // response act.
   status.srcSolve = status.dstSolve = true;
   // The right edge of a is at 8.5 and the left edge of b at 9, a gap of 0.5 that is closed after
   // 0.05 s, well inside the step. The flat edges meet along their length, hence two contacts.
   ASSERT_TRUE(zypPhysics::calculateCollision(status, 0.25f));
   EXPECT_EQ(status.contactCount, 2u);
   zypPhysics::resolveCollision(src, status);
   EXPECT_FLOAT_EQ(a.getLinearVelocity().x, -10.0f);
   // Outside a scene graph the deletion is immediate.
   EXPECT_EQ(Sim::findObject(dstId), nullptr);
}

TEST_F(CollisionOwnerTest, CustomHooksRunOncePerCollision)
{
   CustomCollisionObject* src = make<CustomCollisionObject>();
   CustomCollisionObject* dst = make<CustomCollisionObject>();
   // Custom detection is set on the source alone, and that is enough for its hook to answer for
   // the pair. The response is chosen separately on each side.
   src->getPhysics().setCollisionDetection(COLLISION_DETECTION_CUSTOM);
   src->getPhysics().setCollisionResponse(COLLISION_RESPONSE_CUSTOM);
   dst->getPhysics().setCollisionResponse(COLLISION_RESPONSE_CUSTOM);
   zypCollisionStatus status = between(src, dst);
   status.srcSolve = status.dstSolve = true;
   ASSERT_TRUE(zypPhysics::calculateCollision(status, 0.5f));
   EXPECT_FLOAT_EQ(status.collisionTime, 0.25f);
   zypPhysics::resolveForwardCollision(status);
   EXPECT_TRUE(status.handled);
   // The two contacts reported by the hook have been merged into one, and each object's response
   // ran once, not once per contact.
   EXPECT_EQ(status.contactCount, 1u);
   EXPECT_EQ(src->responses, 1u);
   EXPECT_EQ(dst->responses, 1u);

   // The base object answers no collision of its own.
   zypSceneObject* plain = make<zypSceneObject>();
   plain->getPhysics().setCollisionDetection(COLLISION_DETECTION_CUSTOM);
   // A fresh status replaces the resolved one, so no result of the first collision can leak into
   // this check.
   status = between(plain, dst);
   EXPECT_FALSE(zypPhysics::calculateCollision(status, 0.5f));
}
