// The scene object base: construction, points, flips, masks, the field filter and
// the object's own physics-backed fields.
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/zypUtility.h"
#include "console/consoleNamespace.h"
#include "console/simTestSupport.h"

#include <cstdio>

#include <cstring>

namespace {

/// A scene object class that may neither send nor receive collisions.
class NoCollisionObject : public zypSceneObject
{
   typedef zypSceneObject Parent;

public:
   NoCollisionObject()
   {
      // Both permissions are withdrawn in the constructor, so they are already off when a field
      // write later asks for sending or receiving. The flags decide whether such a request is
      // honoured; they do not switch collisions on or off themselves.
      mCollisionSendAllowed = false;
      mCollisionReceiveAllowed = false;
   }
   DECLARE_CONOBJECT(NoCollisionObject);
};

}  // namespace

// The unnamed namespace is closed before this macro and reopened after it, so that its definitions
// land at file scope.
IMPLEMENT_CONOBJECT(NoCollisionObject);

namespace {

// Fields are set and read here by name and as text, the way a script does it, so the conversions
// and refusals behind each field run too. Calling the C++ setters directly would pass them by.
class SceneObjects : public SimTest
{
protected:
   static void set(SimObject* object, const char* field, const char* value)
   {
      object->setDataField(StringTable->insert(field), nullptr, value);
   }
   // The text is copied into a std::string, so comparisons go by content and the result does not
   // depend on what the console does with its buffer afterwards.
   static std::string get(SimObject* object, const char* field)
   {
      return object->getDataField(StringTable->insert(field), nullptr);
   }
};

TEST_F(SceneObjects, SpatialStateStartsZeroedAndUnitSized)
{
   zypSceneObject* object = make<zypSceneObject>();
   EXPECT_EQ(object->getSize(), Point2F(10.0f, 10.0f));
   // The size is known from the start, but the boxes and corners stay zero until a spatial update
   // computes them, and that needs a scene.
   EXPECT_EQ(object->getWorldBox(), RectF(0.0f, 0.0f, 0.0f, 0.0f));
   EXPECT_EQ(object->getBinBox(), RectF(0.0f, 0.0f, 0.0f, 0.0f));
   EXPECT_EQ(object->getLocalBox(), RectF(0.0f, 0.0f, 0.0f, 0.0f));
   for (U32 i = 0; i < 4; i++)
      EXPECT_EQ(object->getWorldCorners()[i], Point2F(0.0f, 0.0f));
   EXPECT_EQ(object->getWorldMaxX(), 0.0f);
   // An unlinked object is a ring of one: both neighbours are the object itself, not null.
   EXPECT_EQ(object->getRingNext(), object);
   EXPECT_EQ(object->getRingPrev(), object);
   EXPECT_EQ(object->getCollisionAreaList().size(), 1u);
   EXPECT_EQ(object->getCollisionAreaList()[0], &object->getPhysics());
   // Mass 1 and the 10 x 10 size give 1 * (10 * 10 + 10 * 10) / 12 = 16.6667.
   EXPECT_NEAR(object->getPhysics().getInertialMoment(), 16.6667f, 0.0001f);
}

TEST_F(SceneObjects, WorldLimitEdgesAreHeavyWallsAroundTheObject)
{
   zypSceneObject* object = make<zypSceneObject>();
   zypPhysics* edges = object->getWorldLimitEdges();
   for (U32 i = 0; i < 4; i++)
   {
      EXPECT_EQ(edges[i].getSize(), Point2F(10000.0f, 10000.0f));
      EXPECT_EQ(edges[i].getMass(), 0.0f);
      EXPECT_EQ(edges[i].getCollisionResponse(), COLLISION_RESPONSE_NONE);
      EXPECT_EQ(object->getWorldLimitEdgeStatus()[i].srcPhysics, &object->getPhysics());
      EXPECT_EQ(object->getWorldLimitEdgeStatus()[i].dstPhysics, &edges[i]);
   }
   EXPECT_STREQ(object->getWorldLimitEdgeName(3), "bottom");
   ASSERT_TRUE(object->setWorldLimit(WORLD_LIMIT_CLAMP, Point2F(-100, -50), Point2F(100, 50), true));
   // Each wall is centred half its size beyond the limit, so that its inner face lies on it. The
   // left one stands at -100 - 5000 = -5100 and the bottom one at 50 + 5000 = 5050; the other
   // coordinate is the middle of the area, here 0.
   EXPECT_EQ(edges[0].getPosition(), Point2F(-5100.0f, 0.0f));
   EXPECT_EQ(edges[3].getPosition(), Point2F(0.0f, 5050.0f));
   // An area 20000 wide is more than the 10000 long walls could span, and it is refused. A refused
   // call, for its size or for its mode, leaves the earlier mode in force, as the last check
   // shows.
   EXPECT_FALSE(object->setWorldLimit(WORLD_LIMIT_CLAMP, Point2F(0, 0), Point2F(20000, 5), false));
   EXPECT_FALSE(object->setWorldLimit(WORLD_LIMIT_INVALID, Point2F(0, 0), Point2F(5, 5), false));
   EXPECT_EQ(object->getWorldLimitMode(), U32(WORLD_LIMIT_CLAMP));
}

TEST_F(SceneObjects, WorldAndLocalPoints)
{
   zypSceneObject* object = make<zypSceneObject>();
   object->setSize(Point2F(4.0f, 2.0f));
   object->setPosition(Point2F(10.0f, 10.0f));
   // Local points run from -1 to 1 across the object, so they scale by half the size: x is 10 + 1
   // * 4 / 2 = 12. The inverse divides by the same half size.
   EXPECT_EQ(object->getWorldPoint(Point2F(1.0f, 0.0f)), Point2F(12.0f, 10.0f));
   EXPECT_EQ(object->getLocalPoint(Point2F(12.0f, 10.0f)), Point2F(1.0f, 0.0f));
   EXPECT_EQ(object->getWorldPoint(Point2F(-1.0f, 1.0f)), Point2F(8.0f, 11.0f));
   object->setRotation(90.0f);
   // The offset (2, 0) turned by 90 degrees is (0, 2), hence (10, 12). The sine and cosine are
   // rounded, so these checks need a tolerance where the unrotated ones did not.
   const Point2F world = object->getWorldPoint(Point2F(1.0f, 0.0f));
   EXPECT_NEAR(world.x, 10.0f, 0.0001f);
   EXPECT_NEAR(world.y, 12.0f, 0.0001f);
   const Point2F back = object->getLocalPoint(world);
   EXPECT_NEAR(back.x, 1.0f, 0.0001f);
   EXPECT_NEAR(back.y, 0.0f, 0.0001f);
}

TEST_F(SceneObjects, FlipRegeneratesOnlyOnChange)
{
   zypSceneObject* object = make<zypSceneObject>();
   // Cleared by hand, so that a raised flag further down can come from nothing but the flip calls.
   object->getPhysics().setSpatialDirty(false);
   object->setFlip(false, false);
   EXPECT_FALSE(object->getPhysics().getSpatialDirty());
   object->setFlipX(true);
   EXPECT_TRUE(object->getPhysics().getSpatialDirty());
   EXPECT_TRUE(object->getFlipX());
   // The mirrored polygon is written backwards to keep its winding.
   EXPECT_EQ(object->getPhysics().getScaledPoly()[0], Point2F(5.0f, 5.0f));
}

TEST_F(SceneObjects, LayerAndGroupMasks)
{
   zypSceneObject* object = make<zypSceneObject>();
   EXPECT_EQ(object->getLayerMask(), 1u);
   set(object, "Layer", "31");
   EXPECT_EQ(object->getLayer(), 31);
   // The mask is one bit per layer, 1 << 31 here, which is why layers end at 31. The refused -1
   // below keeps the old layer instead of clamping to 0.
   EXPECT_EQ(object->getLayerMask(), 0x80000000u);
   set(object, "Layer", "-1");
   EXPECT_EQ(object->getLayer(), 31);
   EXPECT_TRUE(printed("zypSceneObject::setLayer() - Invalid Layer '-1' (0-31)."));
   set(object, "GraphGroup", "5");
   EXPECT_EQ(object->getGraphGroupMask(), 32u);
   set(object, "WorldLimitMode", "nowhere");
   EXPECT_EQ(object->getWorldLimitMode(), 7u);
}

TEST_F(SceneObjects, CollisionDirectionsObeyTheClass)
{
   NoCollisionObject* object = make<NoCollisionObject>();
   set(object, "CollisionActiveSend", "true");
   set(object, "CollisionActiveReceive", "1");
   EXPECT_FALSE(object->getCollisionActiveSend());
   EXPECT_FALSE(object->getCollisionActiveReceive());
   const std::string id = idText(object);
   EXPECT_TRUE(printed("zypSceneObject::setCollisionActive() - Send collision not allowed for this object! (" + id + ")."));
   EXPECT_TRUE(printed("zypSceneObject::setCollisionActive() - Receive collision not allowed for this object! (" + id + ")."));

   zypSceneObject* plain = make<zypSceneObject>();
   set(plain, "CollisionActiveReceive", "true");
   EXPECT_TRUE(plain->isCollisionReceiveActive());
   // Suppression overrides the receive flag from outside: the field stays set, yet the object
   // stops counting as a receiver.
   plain->setCollisionSuppress(true);
   EXPECT_FALSE(plain->isCollisionReceiveActive());
}

TEST_F(SceneObjects, FieldFilterDropsDefaultsOfTheState)
{
   zypSceneObject* object = make<zypSceneObject>();
   // writeField answers whether a field is worth saving with the given value; it changes nothing
   // in the object.
   auto writes = [&](const char* field, const char* value) {
      return object->writeField(StringTable->insert(field), value);
   };
   EXPECT_FALSE(writes("Position", ""));
   EXPECT_TRUE(writes("Position", "1 2"));
   EXPECT_FALSE(writes("scenegraph", "1234"));
   // While mass and inertia are worked out automatically their values are derived, so they are
   // dropped. Once that is switched off below, the mass is written, and the inertia computed so
   // far is kept.
   EXPECT_FALSE(writes("Mass", "2"));
   EXPECT_FALSE(writes("inertia", "2"));
   for (const char* field : {"MountOffset", "mountForce", "MountTrackRotation", "mountOwned", "MountInheritAttributes"})
      EXPECT_FALSE(writes(field, "1")) << field;
   object->setAutoMassInertia(false);
   EXPECT_TRUE(writes("Mass", "2"));
   EXPECT_NEAR(object->getPhysics().getInertialMoment(), 16.6667f, 0.0001f);
}

TEST_F(SceneObjects, PointListTypeReadsPairs)
{
   Vector<Point2F> points;
   const char* text = "1 2 3 4";
   Con::setData(TypePoint2FVector, &points, 0, &text);
   ASSERT_EQ(points.size(), 2u);
   EXPECT_EQ(points[1], Point2F(3.0f, 4.0f));
   EXPECT_STREQ(Con::getData(TypePoint2FVector, &points, 0), "1.000 2.000 3.000 4.000");
   const char* separate[] = {"5", "6", "7"};
   // Three separate numbers make one pair; the odd 7 is dropped. The list is replaced rather than
   // extended, so one point is left of the earlier two, and zero arguments empty it.
   zypReadPoint2FVector(points, 3, separate);
   ASSERT_EQ(points.size(), 1u);
   EXPECT_EQ(points[0], Point2F(5.0f, 6.0f));
   zypReadPoint2FVector(points, 0, nullptr);
   EXPECT_EQ(points.size(), 0u);
   EXPECT_TRUE(printed("Vector<Point2F> must be set as { a, b, c, ... } or \"a b c ...\""));
   EXPECT_STREQ(Con::getData(TypePoint2FVector, &points, 0), "");
}

TEST_F(SceneObjects, LinkPointTextFitsLargeOffsets)
{
   zypSceneObject* object = make<zypSceneObject>();
   zypLinkPoint link;
   // Close to the largest finite F32. Printed with three decimals, -3.0e38 takes 44 characters: a
   // sign, 39 digits, the point and 3 decimals. The whole text for two points comes to 101, which
   // a buffer sized for everyday coordinates would not hold.
   link.localOffset.set(-3.0e38f, 3.0e38f);
   object->getLinkPoints().push_back(link);
   link.localOffset.set(0.5f, -1.0f);
   object->getLinkPoints().push_back(link);
   char expected[256];
   // The expected text is formatted from the same floats, because 3.0e38f is not exactly a 3
   // followed by zeros and its digits are awkward to write out.
   std::snprintf(expected, sizeof(expected), "%.3f %.3f 0.500 -1.000", -3.0e38f, 3.0e38f);
   EXPECT_EQ(get(object, "LinkPoints"), expected);
   object->getLinkPoints().clear();
   EXPECT_EQ(get(object, "LinkPoints"), "");
}

TEST_F(SceneObjects, CustomPolygonsStayWithinTheUnitBox)
{
   zypSceneObject* object = make<zypSceneObject>();
   const Point2F outside[3] = {Point2F(-1, -1), Point2F(1, -1), Point2F(0, 2)};
   EXPECT_FALSE(object->setCollisionPolyCustom(3, outside));
   EXPECT_TRUE(printed("zypSceneObject::setCollisionPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to "
                       "+1! '(0.000000,2.000000)'"));
   // A refusal applies to the whole polygon: the two valid points before the bad one are not taken
   // over, and the four corners of the default box remain.
   EXPECT_EQ(object->getPhysics().getLocalPoly().size(), 4u);
   const Point2F triangle[3] = {Point2F(-1, -1), Point2F(1, -1), Point2F(0, 1)};
   EXPECT_TRUE(object->setCollisionPolyCustom(3, triangle));
   EXPECT_EQ(object->getPhysics().getLocalPoly().size(), 3u);
}

TEST_F(SceneObjects, SafeDeleteOutsideASceneDeletesAtOnce)
{
   zypSceneObject* object = make<zypSceneObject>();
   // The id is taken first, since the pointer is dangling after the delete and may not be used
   // even for a comparison through its members.
   const SimObjectId id = object->getId();
   object->safeDelete();
   EXPECT_EQ(Sim::findObject(id), nullptr);

   zypSceneObject* child = make<zypSceneObject>();
   child->setIsChild(true);
   const SimObjectId childId = child->getId();
   // A child ignores the request and stays registered, so whoever made it a child remains
   // responsible for deleting it.
   child->safeDelete();
   EXPECT_EQ(Sim::findObject(childId), child);
}

// The two answers differ so that a method call shows which namespace in the chain replied.
const char* answerClass(SimObject*, S32, const char**)
{
   return "class";
}

const char* answerSuper(SimObject*, S32, const char**)
{
   return "super";
}

// Leaves a line in the console log, which is how the move test learns whether the callback ran.
void recordArrival(SimObject*, S32, const char**)
{
   Con::printf("arrived");
}

TEST_F(SceneObjects, NamespacesChainClassAndSuperclass)
{
   // The limits 2, 2 mean no arguments of the method's own: a console method's count includes its
   // name and the object.
   Con::addCommand("GameSuper", "kind", answerSuper, "", 2, 2);
   Con::addCommand("GameClass", "name", answerClass, "", 2, 2);
   // Created by hand rather than with make, because class and superclass have to be set before
   // registerObject links the namespaces.
   zypSceneObject* object = new zypSceneObject;
   set(object, "class", "GameClass");
   set(object, "superclass", "GameSuper");
   ASSERT_TRUE(object->registerObject());
   Sim::getRootGroup()->addObject(object);
   EXPECT_EQ(method(object, "name"), "class");
   EXPECT_EQ(method(object, "kind"), "super");
   // Neither script namespace defines getMass, so the lookup carries on to the native class at the
   // end of the chain.
   EXPECT_EQ(method(object, "getMass"), "1");
   object->deleteObject();
   // A second object may take the class alone once the first is gone.
   zypSceneObject* again = new zypSceneObject;
   set(again, "class", "GameClass");
   ASSERT_TRUE(again->registerObject());
   Sim::getRootGroup()->addObject(again);
   EXPECT_EQ(method(again, "name"), "class");
   // Deleting the first object undid the link from GameClass to GameSuper, so the second one no
   // longer finds kind and the call gives an empty text. A leftover link would show up here or in
   // the message checked next.
   EXPECT_EQ(method(again, "kind"), "");
   EXPECT_FALSE(printed("Error, cannot unlink namespace parent linkage for GameClass for ."));
}

TEST_F(SceneObjects, MoveToArrivesAfterThreeSecondsOfIntegration)
{
   Con::addCommand("MovingThing", "onPositionTarget", recordArrival, "", 2, 2);
   zypSceneObject* object = new zypSceneObject;
   set(object, "class", "MovingThing");
   ASSERT_TRUE(object->registerObject());
   Sim::getRootGroup()->addObject(object);
   method(object, "moveTo", {"30 0", "10"});
   EXPECT_EQ(method(object, "getLinearVelocity"), "10.000000 0.000000");
   zypPhysics& physics = object->getPhysics();
   // 30 units at speed 10 take 3 seconds, or 30 steps of 0.1. After 29 of them the object is at 29
   // and still under way.
   for (U32 step = 0; step < 29; step++)
      physics.updateSpatials(0.1f);
   EXPECT_TRUE(physics.getPositionTarget().active);
   EXPECT_NEAR(physics.getPosition().x, 29.0f, 0.001f);
   physics.updateSpatials(0.1f);
   EXPECT_FALSE(physics.getPositionTarget().active);
   // Compared without a tolerance: arriving puts the object on the target itself and stops it, so
   // the rounding gathered over the steps does not remain.
   EXPECT_EQ(physics.getPosition(), Point2F(30.0f, 0.0f));
   EXPECT_EQ(physics.getLinearVelocity(), Point2F(0.0f, 0.0f));
   EXPECT_FALSE(printed("arrived"));

   // With the callback flag the script hears of it.
   method(object, "moveTo", {"30", "10", "10", "true", "true"});
   // The target came as separate x and y this time. From (30, 0) to (30, 10) at speed 10 is one
   // second, so ten steps.
   for (U32 step = 0; step < 10; step++)
      physics.updateSpatials(0.1f);
   EXPECT_TRUE(printed("arrived"));
}

TEST_F(SceneObjects, RotateToTurnsUntilTheTarget)
{
   zypSceneObject* object = make<zypSceneObject>();
   object->setRotation(10.0f);
   method(object, "rotateTo", {"350", "90"});
   zypPhysics& physics = object->getPhysics();
   // From 10 to 350 degrees the short way is 20 degrees backwards through 0, hence the negative
   // speed.
   EXPECT_EQ(physics.getAngularVelocity(), -90.0f);
   // At 9 degrees a step the angles are 1, -8 and then past -10, so the third step arrives and
   // settles on 350. The bound of 10 ends the loop if the target is missed.
   for (U32 step = 0; step < 10 && physics.getRotationTarget().active; step++)
      physics.updateSpatials(0.1f);
   EXPECT_FALSE(physics.getRotationTarget().active);
   EXPECT_EQ(physics.getRotation(), 350.0f);
   EXPECT_EQ(physics.getAngularVelocity(), 0.0f);
}

TEST_F(SceneObjects, SpatialUpdateRunsOnlyInASceneAndRebinsByTheBinBox)
{
   zypSceneObject* object = make<zypSceneObject>();
   zypSceneGraph* scene = make<zypSceneGraph>();
   zypSceneContainer& container = scene->getContainer();
   // The object is given the scene without joining it, so only the spatial update bins it.
   auto binned = [&] { return container.countReferences(object) > 0; };

   object->setSize(Point2F(4.0f, 2.0f));
   object->setPosition(Point2F(10.0f, 0.0f));
   object->setRotation(90.0f);
   object->setFlipX(true);
   // Without a scene the update returns with nothing done, and the same holds below for a disabled
   // object in a scene.
   object->updateSpatialConfig(false);
   EXPECT_FALSE(binned());
   EXPECT_EQ(object->getWorldBox(), RectF(0.0f, 0.0f, 0.0f, 0.0f));

   object->setSceneGraph(scene);
   object->setEnabled(false);
   object->updateSpatialConfig(false);
   EXPECT_FALSE(binned());
   object->setEnabled(true);
   object->updateSpatialConfig(false);
   EXPECT_TRUE(binned());
   EXPECT_FALSE(object->getPhysics().getSpatialDirty());
   // Flipped in x, the first local corner is the right-hand top one.
   EXPECT_EQ(object->getLocalCorners()[0], Point2F(2.0f, -1.0f));
   // The box runs from the first corner to the opposite one, (2, -1) to (-2, 1), so the flip makes
   // its width negative. Code reading the local box must not take the extent as positive.
   EXPECT_EQ(object->getLocalBox(), RectF(2.0f, -1.0f, -4.0f, 2.0f));
   // (2, -1) turned by 90 degrees is (1, 2), and adding the position (10, 0) gives (11, 2). The 4
   // x 2 box now stands upright, 2 wide and 4 high.
   EXPECT_NEAR(object->getWorldCorners()[0].x, 11.0f, 0.0001f);
   EXPECT_NEAR(object->getWorldCorners()[0].y, 2.0f, 0.0001f);
   const RectF& box = object->getWorldBox();
   EXPECT_NEAR(box.point.x, 9.0f, 0.0001f);
   EXPECT_NEAR(box.point.y, -2.0f, 0.0001f);
   EXPECT_NEAR(box.extent.x, 2.0f, 0.0001f);
   EXPECT_NEAR(box.extent.y, 4.0f, 0.0001f);
   EXPECT_EQ(object->getBinBox(), box);

   // Circle detection widens the bin box.
   set(object, "CollisionDetectionMode", "CIRCLE");
   EXPECT_TRUE(object->getPhysics().getSpatialDirty());
   object->updateSpatialConfig(false);
   EXPECT_FALSE(object->getPhysics().getSpatialDirty());
   const F32 diameter = 2.0f * object->getPhysics().getCollisionCircleRadius();
   // The circle passes through the corners: its radius is the root of 2 * 2 + 1 * 1, about 2.236.
   // The bin box becomes a square of twice that, still centred on the object.
   EXPECT_NEAR(diameter, 4.4721f, 0.001f);
   EXPECT_NEAR(object->getBinBox().extent.x, diameter, 0.0001f);
   EXPECT_NEAR(object->getBinBox().extent.y, diameter, 0.0001f);
   EXPECT_NEAR(object->getBinBox().point.x + diameter / 2.0f, 10.0f, 0.0001f);

   // The scene reference clears itself when the scene goes.
   container.removeSceneObject(object);
   scene->deleteObject();
   EXPECT_EQ(object->getSceneGraph<SimObject>(), nullptr);
}

TEST_F(SceneObjects, ChildObjectsStayOutOfTheDefaultScene)
{
   zypSceneGraph* graph = make<zypSceneGraph>();
   zypSetDefaultSceneGraph(graph);
   zypSceneObject* child = new zypSceneObject;
   // Set before registerObject, since registering is when an object joins the default scene.
   child->setIsChild(true);
   ASSERT_TRUE(child->registerObject());
   Sim::getRootGroup()->addObject(child);
   zypSceneObject* plain = make<zypSceneObject>();
   // The default scene is global state; it is reset so that objects made later do not join this
   // one.
   zypSetDefaultSceneGraph(nullptr);
   EXPECT_EQ(child->getSceneGraph(), nullptr);
   EXPECT_EQ(plain->getSceneGraph(), graph);
}

TEST_F(SceneObjects, PointsInTheShapeFollowTheDetectionMode)
{
   zypSceneObject* object = make<zypSceneObject>();
   object->setPosition(Point2F(10.0f, 10.0f));
   object->setRotation(45.0f);
   struct Case
   {
      const char* mode;
      Point2F point;
      bool inside;
   };
   // The 10 x 10 box turned by 45 degrees reaches 7.07 along the axes; its
   // superscribed circle has the radius 7.07 too.
   const Case cases[] = {
      {"POLYGON", Point2F(10.0f, 10.0f), true},  {"POLYGON", Point2F(16.0f, 10.0f), true},
      {"POLYGON", Point2F(14.5f, 14.5f), false}, {"CIRCLE", Point2F(14.5f, 14.5f), true},
      {"CIRCLE", Point2F(18.0f, 10.0f), false},  {"FULL", Point2F(14.5f, 14.5f), false},
      {"FULL", Point2F(16.0f, 10.0f), true},     {"CUSTOM", Point2F(10.0f, 10.0f), false},
   };
   // (14.5, 14.5) tells the modes apart: it is 6.36 from the centre, inside the circle, but its
   // offsets add up to 9, beyond the 7.07 of the turned box. FULL needs both shapes to contain the
   // point, and CUSTOM contains none, not even the centre.
   for (const Case& c : cases)
   {
      set(object, "CollisionDetectionMode", c.mode);
      EXPECT_EQ(object->getIsPointInObject(c.point), c.inside) << c.mode << " " << c.point.x << "," << c.point.y;
   }
}

TEST_F(SceneObjects, LifetimeCountsDownToASafeDelete)
{
   zypSceneObject* object = make<zypSceneObject>();
   const SimObjectId id = object->getId();
   set(object, "Lifetime", "-2");
   // A negative lifetime reads as no lifetime: it is stored as 0 and the countdown stays off, so
   // the object is not deleted at once.
   EXPECT_FALSE(object->getLifetimeActive());
   EXPECT_EQ(object->getLifetime(), 0.0f);
   set(object, "Lifetime", "1");
   EXPECT_TRUE(object->getLifetimeActive());
   // 0.25 and 0.75 are exact in binary, so the countdown can be compared exactly and reaches 0 on
   // the second call. That call deletes the object, after which the id alone may be used.
   object->updateLifetime(0.25f);
   EXPECT_EQ(object->getLifetime(), 0.75f);
   object->updateLifetime(0.75f);
   EXPECT_EQ(Sim::findObject(id), nullptr);
}

}  // namespace
