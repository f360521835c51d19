// Paths without a window: curve lengths and points, motion along BEZIER and
// CATMULL segments, zero-length segments, the editing reset, size changes, the
// attached-path slot through deletions, callbacks that delete or detach while the
// path walks its objects, and restoring from malformed fields.
#include "ZYP/core/sceneTestSupport.h"

#include "ZYP/content/zypPath.h"
#include "ZYP/core/zypSceneStep.h"
#include "console/consoleExecute.h"
#include "ZYP/zypStringElements.h"

#include <cmath>
#include <string>

namespace {

class PathTest : public SceneTest
{
protected:
   void SetUp() override
   {
      SceneTest::SetUp();
      installScripts();
   }

   zypPath* path(std::initializer_list<Point2F> nodes, U32 type = zypPath::LINEAR)
   {
      zypPath* p = make<zypPath>();
      graph->addToScene(p);
      for (const Point2F& n : nodes)
         p->addNode(n, -1, 0.0f, 10.0f);
      p->setPathType(type);
      return p;
   }

   zypSceneObject* object(const Point2F& at)
   {
      zypSceneObject* o = make<zypSceneObject>();
      o->setSize(Point2F(1.0f, 1.0f));
      o->setPosition(at);
      graph->addToScene(o);
      return o;
   }

   void step(F32 dt = 0.1f) { zypStepScene(graph, dt, graph->getDebugStats()); }

   static bool finite(const Point2F& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
};

TEST_F(PathTest, CurveLengthsAndEndPoints)
{
   // A square: every Catmull-Rom segment is as long as the others, longer than the
   // side and shorter than a quarter of the circle through the corners' arcs.
   zypPath* square = path({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, zypPath::CATMULL);
   for (U32 i = 0; i < 4; i++)
   {
      const zypPath::cPathNode& node = square->getNodeRecord(S32(i));
      EXPECT_NEAR(node.catmullLength, square->getNodeRecord(0).catmullLength, 0.001f) << i;
      EXPECT_GT(node.catmullLength, 10.0f);
      EXPECT_LT(node.catmullLength, 12.0f);
      // Both curves start at the source and end at the destination, either way.
      const U32 next = (i + 1) % 4;
      for (S32 direction : {1, -1})
         for (F32 t : {0.0f, 1.0f})
         {
            const Point2F expected = square->getNodeRecord(S32(t == 0.0f ? i : next)).position();
            const Point2F c = square->catmullPoint(i, next, direction, t);
            const Point2F b = square->bezierPoint(i, next, direction, t);
            EXPECT_NEAR(c.x, expected.x, 1e-4f);
            EXPECT_NEAR(c.y, expected.y, 1e-4f);
            EXPECT_NEAR(b.x, expected.x, 1e-4f);
            EXPECT_NEAR(b.y, expected.y, 1e-4f);
         }
   }
   // A straight Bezier segment with zero handles is as long as the line.
   zypPath* line = make<zypPath>();
   line->addNode(Point2F(0, 0), -1, 0.0f, 0.0f);
   line->addNode(Point2F(30, 40), -1, 0.0f, 0.0f);
   EXPECT_NEAR(line->getNodeRecord(0).bezierLength, 50.0f, 0.01f);
   EXPECT_NEAR(line->getNodeRecord(1).bezierLength, 50.0f, 0.01f);
   // Inserting before node 1 updates the lengths around the new node.
   line->addNode(Point2F(30, 0), 1, 0.0f, 0.0f);
   EXPECT_NEAR(line->getNodeRecord(0).bezierLength, 30.0f, 0.01f);
   EXPECT_NEAR(line->getNodeRecord(1).bezierLength, 40.0f, 0.01f);
   EXPECT_NEAR(line->getNodeRecord(2).bezierLength, 50.0f, 0.01f);
   // Node records outside the nodes are node 0.
   EXPECT_EQ(&line->getNodeRecord(7), &line->getNodeRecord(0));
   EXPECT_EQ(&line->getNodeRecord(-1), &line->getNodeRecord(0));
}

TEST_F(PathTest, ObjectsFollowCurvedSegmentsNodeByNode)
{
   for (U32 type : {U32(zypPath::BEZIER), U32(zypPath::CATMULL)})
   {
      zypPath* square = path({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, type);
      zypSceneObject* o = object(Point2F(50, 50));
      square->attachObject(o, 20.0f, 1, true, 0, -1, zypPath::WRAP, 0, true);
      EXPECT_EQ(o->getPosition(), Point2F(0, 0));
      // Every step moves along the curve by speed x dt of its length.
      U32 visited = 0;
      for (U32 i = 0; i < 40; i++)
      {
         step();
         ASSERT_TRUE(finite(o->getPosition()));
         const zypPath::cPathObject& record = square->getAttachedRecord(0);
         visited |= 1u << record.sourceNode;
      }
      EXPECT_EQ(visited, 0xFu) << type;
      // Orientation follows the motion.
      EXPECT_TRUE(std::isfinite(o->getRotation()));
      o->deleteObject();
      square->deleteObject();
   }
}

TEST_F(PathTest, ZeroLengthSegmentsAndStillObjectsStayFinite)
{
   // Coincident nodes, a single node, and speed 0 on a LINEAR object sitting on its node.
   for (U32 type : {U32(zypPath::BEZIER), U32(zypPath::CATMULL), U32(zypPath::LINEAR)})
   {
      zypPath* twin = path({{5, 5}, {5, 5}}, type);
      zypPath* single = path({{1, 2}}, type);
      zypSceneObject* a = object(Point2F(5, 5));
      zypSceneObject* b = object(Point2F(1, 2));
      twin->attachObject(a, 0.0f, 1, true, 0, 1, zypPath::WRAP, 0, false);
      single->attachObject(b, 3.0f, 1, true, 0, 0, zypPath::WRAP, 0, false);
      for (U32 i = 0; i < 5; i++)
         step();
      EXPECT_TRUE(finite(a->getPosition())) << type;
      EXPECT_TRUE(finite(b->getPosition())) << type;
      EXPECT_TRUE(finite(a->getPhysics().getLinearVelocity())) << type;
      EXPECT_TRUE(std::isfinite(a->getRotation())) << type;
      for (SimObject* gone : {static_cast<SimObject*>(a), static_cast<SimObject*>(b),
                              static_cast<SimObject*>(twin), static_cast<SimObject*>(single)})
         gone->deleteObject();
   }
}

TEST_F(PathTest, EditedScenesKeepObjectsAtTheirStartNodes)
{
   zypPath* p = path({{0, 0}, {10, 0}, {10, 10}});
   zypSceneObject* o = object(Point2F(0, 0));
   p->attachObject(o, 30.0f, 1, true, 2, 0, zypPath::WRAP, 0, false);
   step();
   step();
   graph->changeEditWindowCount(1);
   step();
   EXPECT_EQ(o->getPosition(), Point2F(10, 10));
   EXPECT_EQ(p->getAttachedRecord(0).destinationNode, 2u);
   graph->changeEditWindowCount(-1);
   // An empty path's objects are left alone while edited.
   zypPath* empty = path({});
   zypSceneObject* still = object(Point2F(3, 4));
   empty->attachObject(still, 10.0f, 1, true, 0, 0, zypPath::WRAP, 0, true);
   graph->changeEditWindowCount(1);
   step();
   EXPECT_EQ(still->getPosition(), Point2F(3, 4));
   graph->changeEditWindowCount(-1);
}

TEST_F(PathTest, SizeChangesScaleTheNodesAboutThePosition)
{
   zypPath* p = path({{0, 0}, {10, 0}, {10, 20}});
   EXPECT_EQ(p->getPosition(), Point2F(5, 10));
   EXPECT_EQ(p->getSize(), Point2F(10, 20));
   const F32 before = p->getNodeRecord(0).catmullLength;
   p->setSize(Point2F(20, 10));
   EXPECT_EQ(p->getNodeRecord(0).position(), Point2F(-5, 5));
   EXPECT_EQ(p->getNodeRecord(2).position(), Point2F(15, 15));
   EXPECT_NE(p->getNodeRecord(0).catmullLength, before);
   p->setPosition(Point2F(0, 0));
   EXPECT_EQ(p->getNodeRecord(0).position(), Point2F(-10, -5));
}

TEST_F(PathTest, TheAttachedPathSlotClearsWithThePathAndRecordsGoWithTheirObjects)
{
   zypPath* p = path({{0, 0}, {10, 0}});
   zypSceneObject* a = object(Point2F(0, 0));
   zypSceneObject* b = object(Point2F(0, 0));
   zypSceneObject* c = object(Point2F(0, 0));
   for (zypSceneObject* o : {a, b, c})
      p->attachObject(o, 5.0f, 1, true, 0, 1, zypPath::WRAP, 0, false);
   EXPECT_EQ(a->getAttachedToPath(), p);
   // A deleted object's record goes; the last record takes its place.
   const SimObjectId cId = c->getId();
   a->deleteObject();
   ASSERT_EQ(p->getAttachedObjectCount(), 2u);
   EXPECT_EQ(p->getAttachedRecord(0).objectId, cId);
   // Detaching clears the slot and stops the object.
   b->getPhysics().setLinearVelocity(Point2F(3, 0));
   p->detachObject(b);
   EXPECT_EQ(b->getAttachedToPath(), nullptr);
   EXPECT_EQ(b->getPhysics().getLinearVelocity(), Point2F(0, 0));
   // A deleted path leaves its objects free to join another.
   p->deleteObject();
   EXPECT_EQ(c->getAttachedToPath(), nullptr);
   zypPath* other = path({{0, 0}});
   other->attachObject(c, 5.0f, 1, true, 0, 0, zypPath::WRAP, 0, false);
   EXPECT_EQ(c->getAttachedToPath(), other);
   // An object deleted after its path: nothing is left registered on the path.
   c->deleteObject();
   other->deleteObject();
}

TEST_F(PathTest, CallbacksThatDeleteOrDetachDuringTheWalkRunClean)
{
   // Outside a scene update script deletes run at once, inside the path's walk.
   Con::evaluate("function zypPath::onReachNode(%this, %object, %node, %atEnd)"
                 "{ $reached++; if (%this.action $= \"deletePath\") %this.delete();"
                 "  else if (%this.action $= \"deleteObject\") %object.delete();"
                 "  else if (%this.action $= \"detachAll\") %this.clear();"
                 "  else if (%this.action $= \"detachOther\") %this.detachObject(%this.getAttachedObject(0)); }");
   for (const char* action : {"deletePath", "deleteObject", "detachAll", "detachOther"})
   {
      zypPath* p = path({{0, 0}, {10, 0}});
      p->setDataField(StringTable->insert("action"), nullptr, action);
      const SimObjectId pathId = p->getId();
      for (U32 i = 0; i < 4; i++)
         p->attachObject(object(Point2F(0, 0)), 10.0f, 1, true, 0, 1, zypPath::WRAP, 0, false);
      for (U32 i = 0; i < 3; i++)
         step();
      if (zypPath* alive = dynamic_cast<zypPath*>(Sim::findObject(pathId)))
      {
         for (U32 i = 0; i < alive->getAttachedObjectCount(); i++)
            EXPECT_NE(alive->getAttachedRecord(i).getObject(), nullptr) << action;
         alive->deleteObject();
      }
      else
         EXPECT_STREQ(action, "deletePath");
   }
   EXPECT_GT(zypReadInt(Con::getVariable("$reached")), 0);
}

TEST_F(PathTest, RestoringStopsAtMissingFieldsAndReadsObjectsByWords)
{
   zypSceneObject* target = object(Point2F(0, 0));
   target->setDataField(StringTable->insert("mountID"), nullptr, "4");
   zypSceneObject* other = object(Point2F(0, 0));
   other->setDataField(StringTable->insert("mountID"), nullptr, "5");
   zypPath* p = make<zypPath>();
   graph->addToScene(p);
   auto set = [&](const char* name, const char* value) { p->setDataField(StringTable->insert(name), nullptr, value); };
   // A huge count with two node fields: two nodes. A node not finite is left out.
   set("nodeCount", "1000000000");
   set("node0", "0 0 0 10");
   set("node1", "10 0 0 10");
   set("node2", "");
   set("objectCount", "3");
   // An overlong mode word and out-of-range nodes; the older 8-word form.
   const std::string mode(600, 'M');
   set("object0", ("4 9 9 5.5 1 1 45 2 " + mode).c_str());
   set("object1", "5 1 0 3 -1 0 2 REVERSE");
   set("object2", "too few words");
   p->onPostInit();
   EXPECT_EQ(p->getNodeCount(), 2u);
   ASSERT_EQ(p->getAttachedObjectCount(), 2u);
   const zypPath::cPathObject* first = p->findAttachedObject(target);
   ASSERT_NE(first, nullptr);
   EXPECT_EQ(first->startNode, 0u);
   EXPECT_EQ(first->endNode, 1);
   EXPECT_EQ(first->speed, 5.5f);
   EXPECT_EQ(first->rotationOffset, 45.0f);
   EXPECT_EQ(first->loops, 2u);
   EXPECT_EQ(first->followMode, U32(zypPath::WRAP));
   const zypPath::cPathObject* second = p->findAttachedObject(other);
   ASSERT_NE(second, nullptr);
   EXPECT_EQ(second->startNode, 1u);
   EXPECT_EQ(second->currentDirection, -1);
   EXPECT_FALSE(second->orient);
   EXPECT_EQ(second->loops, 2u);
   EXPECT_EQ(second->followMode, U32(zypPath::REVERSE));
   EXPECT_EQ(second->rotationOffset, 0.0f);
   EXPECT_EQ(other->getPosition(), Point2F(10, 0));
   EXPECT_STREQ(p->getDataField(StringTable->insert("object0"), nullptr), "");
   EXPECT_STREQ(p->getDataField(StringTable->insert("nodeCount"), nullptr), "");
}

}  // namespace
