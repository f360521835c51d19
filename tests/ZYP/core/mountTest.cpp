// Link points and mounts: ids and counts, placement with rotation and flips,
// the refusals, following the parent and the parent leaving the scene.
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneObjectMount.h"
#include "ZYP/core/sceneTestSupport.h"

namespace {

typedef zypSceneObjectMount Mount;

// Link points are given relative to the half size of their object. The objects here are 10 x 10,
// so (1, 0) lies 5 units to the right of the centre, and a parent at the origin puts that node at
// (5, 0).
class Mounts : public SceneTest
{
protected:
   // Without a scene argument the object goes into the fixture's own graph.
   // RefusalsLeaveTheMountAlone passes a second graph to get an object from another scene.
   zypSceneObject* add(F32 x, F32 y, zypSceneGraph* scene = nullptr)
   {
      zypSceneObject* object = make<zypSceneObject>();
      object->setPosition(Point2F(x, y));
      (scene ? scene : graph)->addToScene(object);
      return object;
   }

   // A missing point reads as 0, so a test that must tell a removed point from an unreferenced one
   // has to call findLinkPoint itself.
   static U32 countOf(zypSceneObject* object, U32 id)
   {
      const zypLinkPoint* point = Mount::findLinkPoint(object, id);
      return point ? point->count : 0;
   }
   // Compares each axis with a tolerance, because rotated points carry rounding errors that an
   // exact comparison would reject.
   static void expectNear(const Point2F& a, const Point2F& b)
   {
      EXPECT_NEAR(a.x, b.x, 0.0001f);
      EXPECT_NEAR(a.y, b.y, 0.0001f);
   }
};

TEST_F(Mounts, LinkPointIdsAndCounts)
{
   zypSceneObject* object = add(0.0f, 0.0f);
   const U32 id = Mount::addLinkPoint(object, Point2F(0.5f, 0.5f));
   // An offset 0.00005 away counts as the same point: the call returns the existing id and adds a
   // reference instead of a second point.
   EXPECT_EQ(Mount::addLinkPoint(object, Point2F(0.50005f, 0.5f)), id);
   EXPECT_EQ(countOf(object, id), 2u);
   EXPECT_EQ(Mount::addLinkPoint(object, Point2F(1.0f, 0.0f)), 2u);
   EXPECT_EQ(Mount::addLinkPoint(object, Point2F(-1.0f, 0.0f)), 3u);
   Mount::removeMountNode(object, 1);
   // The two adds left a count of 2, so it takes two removals before the point is gone.
   Mount::removeMountNode(object, 1);
   EXPECT_EQ(Mount::findLinkPoint(object, 1), nullptr);
   // Ids 2 and 3 are still taken and the freed id 1 is handed out again, rather than 4.
   EXPECT_EQ(Mount::addLinkPoint(object, Point2F(0.0f, 1.0f)), 1u);
   lines().clear();
   Mount::removeMountNode(object, 9);
   EXPECT_TRUE(printed("zypSceneObject::removeMountNode() - Couldn't find mount-ID (9)"));
   EXPECT_EQ(method(object, "getLinkCount"), "3");
   // An unknown id yields a zero vector, which a caller can't tell from a point that really lies
   // at the origin.
   EXPECT_EQ(method(object, "getLinkPoint", {"77"}), "0.000000 0.000000");
   method(object, "removeAllLinkPoints");
   EXPECT_EQ(method(object, "getLinkCount"), "0");
}

TEST_F(Mounts, PointsArePlacedWithRotationAndFlips)
{
   zypSceneObject* object = add(10.0f, 10.0f);  // 10 x 10
   object->setFlipX(true);
   object->updateSpatialConfig(true);
   const U32 id = Mount::addLinkPoint(object, Point2F(1.0f, 0.0f));
   // The flip mirrors the offset about the centre: 10 - 1 * 5 = 5. Without it the same point lies
   // at 10 + 5 = 15, as checked after the next update.
   expectNear(Mount::findLinkPoint(object, id)->worldPoint, Point2F(5.0f, 10.0f));
   object->setFlipX(false);
   object->updateSpatialConfig(true);
   expectNear(Mount::findLinkPoint(object, id)->worldPoint, Point2F(15.0f, 10.0f));

   // A point added to an object rotated while it had none is placed rotated at once.
   zypSceneObject* turned = add(0.0f, 0.0f);
   turned->setRotation(90.0f);
   turned->updateSpatialConfig(true);
   const U32 up = Mount::addLinkPoint(turned, Point2F(0.0f, -1.0f));
   // The offset (0, -1) is (0, -5) in world units, and a turn of 90 degrees takes it to (5, 0).
   expectNear(Mount::findLinkPoint(turned, up)->worldPoint, Point2F(5.0f, 0.0f));
   EXPECT_TRUE(Mount::setLinkPoint(turned, up, Point2F(0.0f, 1.0f)));
   // setLinkPoint recomputes the world point itself; there is no updateSpatialConfig call in
   // between.
   expectNear(Mount::findLinkPoint(turned, up)->worldPoint, Point2F(-5.0f, 0.0f));
   EXPECT_FALSE(Mount::setLinkPoint(turned, 42, Point2F(0.0f, 1.0f)));
}

TEST_F(Mounts, MountingAtAnOffsetCountsTheLinkPoint)
{
   zypSceneObject* parent = add(0.0f, 0.0f);
   zypSceneObject* child = add(20.0f, 0.0f);
   // The arguments after the offset are the force, then the flags for tracking rotation, sending
   // the child to the node at once, being owned by the parent, and inheriting attributes.
   const S32 id = Mount::mount(child, parent, Point2F(1.0f, 0.0f), 0.0f, true, true, true, true);
   ASSERT_EQ(id, 1);
   // One reference comes from creating the point and one from the mount, so the point outlives the
   // dismount below with a count of 1.
   EXPECT_EQ(countOf(parent, 1), 2u);
   EXPECT_EQ(child->getMountParent(), parent);
   EXPECT_EQ(child->getPosition(), Point2F(5.0f, 0.0f));
   // The child now follows its parent in the ring.
   EXPECT_EQ(parent->getRingNext(), child);
   EXPECT_TRUE(Mount::dismount(child));
   EXPECT_EQ(countOf(parent, 1), 1u);
   EXPECT_FALSE(Mount::dismount(child));

   // A reused point gains exactly one reference; a failed mount leaves it as it was.
   EXPECT_EQ(Mount::mount(child, parent, Point2F(1.0f, 0.0f), 0.0f, true, false, true, true), 1);
   EXPECT_EQ(countOf(parent, 1), 2u);
   // Not added to any graph, which makes both of the following mounts fail.
   zypSceneObject* outsider = make<zypSceneObject>();
   EXPECT_EQ(Mount::mount(outsider, parent, Point2F(1.0f, 0.0f), 0.0f, true, false, true, true), -1);
   EXPECT_EQ(countOf(parent, 1), 2u);
   EXPECT_EQ(Mount::mount(outsider, parent, Point2F(0.0f, 1.0f), 0.0f, true, false, true, true), -1);
   // The failed mount at (0, 1) must not leave a new point behind; the one from (1, 0) is still
   // the sole entry.
   EXPECT_EQ(parent->getLinkPoints().size(), 1u);
}

TEST_F(Mounts, RefusalsLeaveTheMountAlone)
{
   zypSceneObject* a = add(0.0f, 0.0f);
   zypSceneObject* b = add(10.0f, 0.0f);
   zypSceneObject* c = add(20.0f, 0.0f);
   ASSERT_GE(Mount::mount(a, b, Point2F(0.0f, 0.0f), 0.0f, true, false, true, true), 0);
   lines().clear();
   EXPECT_EQ(Mount::mount(b, a, Point2F(0.0f, 0.0f), 0.0f, true, false, true, true), -1);
   EXPECT_TRUE(printed(std::string("zypSceneObject::mount() - Cannot mount to object that's mounted to me! ('") +
                       b->getIdString() + "')"));
   EXPECT_EQ(a->getMountParent(), b);
   EXPECT_EQ(b->getMountParent(), nullptr);
   // A longer chain is refused too, and the existing mount of the child stays.
   ASSERT_GE(Mount::mount(c, a, Point2F(0.0f, 0.0f), 0.0f, true, false, true, true), 0);
   // Here c hangs on a, which hangs on b. Mounting a to c would close a loop, so the check has to
   // follow the whole parent chain of the target and not just its direct parent.
   EXPECT_EQ(Mount::mount(a, c, Point2F(0.0f, 0.0f), 0.0f, true, false, true, true), -1);
   EXPECT_EQ(a->getMountParent(), b);

   lines().clear();
   EXPECT_EQ(Mount::mount(a, a, Point2F(0.0f, 0.0f), 0.0f, true, false, true, true), -1);
   EXPECT_TRUE(printed(std::string("zypSceneObject::mount() - Cannot mount to myself! ('") + a->getIdString() + "')"));
   EXPECT_EQ(Mount::mountToNode(a, b, 42, 0.0f, true, false, true, true), -1);
   EXPECT_TRUE(printed("zypSceneObject::mount() - '42' is not in a valid mount node!"));

   zypSceneGraph* other = make<zypSceneGraph>();
   zypSceneObject* elsewhere = add(0.0f, 0.0f, other);
   EXPECT_EQ(Mount::mount(c, elsewhere, Point2F(0.0f, 0.0f), 0.0f, true, false, true, true), -1);
   EXPECT_TRUE(printed(std::string("zypSceneObject::mount() - Object '") + elsewhere->getIdString() +
                       "' is not in the same SceneGraph!"));
   zypSceneObject* loose = make<zypSceneObject>();
   lines().clear();
   EXPECT_EQ(Mount::mount(loose, nullptr, Point2F(0.0f, 0.0f), 0.0f, true, false, true, true), -1);
   EXPECT_EQ(Mount::mount(loose, b, Point2F(0.0f, 0.0f), 0.0f, true, false, true, true), -1);
   EXPECT_TRUE(printed(std::string("zypSceneObject::mount() - Object '") + loose->getIdString() +
                       "' is not in a SceneGraph!"));
   // c was the child in the refused mount to another scene, and it still hangs on its earlier
   // parent.
   EXPECT_EQ(c->getMountParent(), a);
}

// One row of the follow test: the child starts 10 units from its node, and each step covers force
// * elapsed of the remaining distance. Force 2 over 0.25 halves it: 10, 5, 2.5, 1.25.
struct FollowCase
{
   F32 force;
   F32 elapsed;
   F32 expected[3];  // child x after each of three steps
};

TEST_F(Mounts, TheChildFollowsItsNode)
{
   const FollowCase cases[] = {
      {0.0f, 0.25f, {0.0f, 0.0f, 0.0f}},    // rigid
      {2.0f, 0.25f, {5.0f, 2.5f, 1.25f}},   // pulled by force x distance x elapsed
      {2.0f, 0.1f, {8.0f, 6.4f, 5.12f}},
      {20.0f, 0.25f, {0.0f, 0.0f, 0.0f}},   // the step passes the node: placed on it
   };
   for (const FollowCase& c : cases)
   {
      zypSceneObject* parent = add(0.0f, 0.0f);
      zypSceneObject* child = add(10.0f, 0.0f);
      // The send flag is false, so the child is still at 10 when the first step runs; with true it
      // would start on the node and the table would not hold.
      ASSERT_GE(Mount::mount(child, parent, Point2F(0.0f, 0.0f), c.force, true, false, true, true), 0);
      for (F32 x : c.expected)
      {
         Mount::updateMount(child, c.elapsed);
         EXPECT_NEAR(child->getPosition().x, x, 0.0001f) << c.force << " " << c.elapsed;
      }
   }
}

TEST_F(Mounts, TheChildTakesRotationAndStateFromItsParent)
{
   zypSceneObject* parent = add(0.0f, 0.0f);
   zypSceneObject* child = add(0.0f, 0.0f);
   child->setRotation(10.0f);
   ASSERT_GE(Mount::mount(child, parent, Point2F(0.0f, 0.0f), 0.0f, true, false, true, true), 0);
   parent->setRotation(30.0f);
   parent->setFlipY(true);
   parent->setVisible(false);
   parent->setPaused(true);
   Mount::updateMount(child, 0.1f);
   // The 10 degrees the child had at mounting, with the parent at 0, stay on top of the parent's
   // rotation: 30 + 10 = 40.
   EXPECT_NEAR(child->getRotation(), 40.0f, 0.0001f);
   EXPECT_TRUE(child->getFlipY());
   EXPECT_FALSE(child->getVisible());
   EXPECT_TRUE(child->getPaused());
}

TEST_F(Mounts, AMissingNodeDismounts)
{
   zypSceneObject* parent = add(0.0f, 0.0f);
   zypSceneObject* child = add(5.0f, 0.0f);
   ASSERT_GE(Mount::mount(child, parent, Point2F(0.5f, 0.0f), 0.0f, true, false, true, true), 0);
   // Drops the point although the mount still holds a reference to it. The mount is released when
   // updateMount looks for the node.
   method(parent, "removeAllLinkPoints");
   Mount::updateMount(child, 0.1f);
   EXPECT_FALSE(child->getIsMounted());
   // A rigid follow would have moved the child to 2.5; it stays where it was, so the dismount
   // doesn't shift it.
   EXPECT_EQ(child->getPosition(), Point2F(5.0f, 0.0f));
}

TEST_F(Mounts, ParentLeavingTheScene)
{
   zypSceneObject* parent = add(0.0f, 0.0f);
   zypSceneObject* owned = add(1.0f, 0.0f);
   zypSceneObject* free = add(2.0f, 0.0f);
   ASSERT_GE(Mount::mount(owned, parent, Point2F(0.0f, 0.0f), 0.0f, true, false, true, true), 0);
   // Owned is false here, the one difference from the mount above. It decides whether the child is
   // marked for deletion along with its parent or merely dismounted.
   ASSERT_GE(Mount::mount(free, parent, Point2F(0.0f, 0.0f), 0.0f, true, false, false, true), 0);
   graph->removeFromScene(parent);
   EXPECT_FALSE(owned->getIsMounted());
   EXPECT_FALSE(free->getIsMounted());
   EXPECT_TRUE(owned->getDeleteRequested());
   EXPECT_FALSE(free->getDeleteRequested());
   EXPECT_TRUE(parent->getMountedChildren().empty());

   // Deleting a parent dismounts its children too.
   zypSceneObject* second = add(0.0f, 0.0f);
   ASSERT_GE(Mount::mount(free, second, Point2F(0.0f, 0.0f), 0.0f, true, false, false, true), 0);
   second->deleteObject();
   EXPECT_FALSE(free->getIsMounted());
}

TEST_F(Mounts, ScriptMethods)
{
   zypSceneObject* parent = add(0.0f, 0.0f);
   zypSceneObject* child = add(20.0f, 20.0f);
   EXPECT_EQ(method(child, "getMountForce"), "0");
   // The script form takes the same order as the C++ call, with the offset as two numbers or as
   // one "x y" string, and returns the link point id.
   EXPECT_EQ(method(child, "mount", {parent->getIdString(), "1", "0", "3", "false", "1", "0", "0"}), "1");
   EXPECT_EQ(method(child, "getIsMounted"), "1");
   EXPECT_EQ(method(child, "getMountedParent"), parent->getIdString());
   EXPECT_EQ(method(child, "getMountForce"), "3");
   EXPECT_EQ(method(child, "getMountTrackRotation"), "0");
   EXPECT_EQ(method(child, "getMountOwned"), "0");
   EXPECT_EQ(method(child, "getMountInheritAttributes"), "0");
   // The send flag puts the child on the node at once, even though a force of 3 would otherwise
   // pull it there gradually.
   EXPECT_EQ(child->getPosition(), Point2F(5.0f, 0.0f));
   method(child, "setMountOwned", {"true"});
   EXPECT_EQ(method(child, "getMountOwned"), "1");
   method(child, "dismount");
   EXPECT_EQ(method(child, "getMountedParent"), "0");
   method(child, "setMountForce", {"4"});
   // With no mount there is no force to report: it reads 0 even after setting 4.
   EXPECT_EQ(method(child, "getMountForce"), "0");

   // Point 1 kept its own reference after the dismount, so the new offset gets id 2.
   EXPECT_EQ(method(child, "mount", {parent->getIdString(), "-1 0", "0", "1", "0"}), "2");
   lines().clear();
   EXPECT_EQ(method(child, "mount", {parent->getIdString(), "1 2 3"}), "-1");
   EXPECT_TRUE(printed("zypSceneObject::mount() - Invalid number of parameters!"));
   EXPECT_EQ(method(child, "mount", {"noSuchObject"}), "-1");
   EXPECT_TRUE(printed("zypSceneObject::mount() - Couldn't find/Invalid object 'noSuchObject'."));

   EXPECT_EQ(method(parent, "addLinkPoint", {"0.5", "0.5"}), "3");
   // The string form names the same point, so id 3 now has a count of 2 and needs the two
   // removeLinkPoint calls at the end.
   EXPECT_EQ(method(parent, "addLinkPoint", {"0.5 0.5"}), "3");
   EXPECT_EQ(method(parent, "addLinkPoint", {"0.5 0.5", "1"}), "-1");
   EXPECT_TRUE(printed("zypSceneObject::addLinkPoint() - Invalid number of parameters!"));
   method(parent, "setLinkPoint", {"3", "1 1"});
   // Scripts read the world position, not the offset they set: (1, 1) on a 10 x 10 parent at the
   // origin gives (5, 5).
   EXPECT_EQ(method(parent, "getLinkPoint", {"3"}), "5.000000 5.000000");
   method(parent, "setLinkPoint", {"3", "1"});
   EXPECT_TRUE(printed("zypSceneObject::setLinkPoint() - Invalid number of parameters!"));
   method(parent, "removeLinkPoint", {"3"});
   method(parent, "removeLinkPoint", {"3"});
   EXPECT_EQ(method(parent, "getLinkPoint", {"3"}), "0.000000 0.000000");
}

}  // namespace
