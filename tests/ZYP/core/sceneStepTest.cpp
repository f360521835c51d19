// Scene updates and steps: the timing table, the passes and which objects they
// process, editing, deferred deletes, and the collision casts.
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneObjectMount.h"
#include "ZYP/core/zypSceneStep.h"
#include "ZYP/core/sceneTestSupport.h"
#include "console/interpreter/compiledEval.h"
#include "console/console.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

/// Records the passes it receives; its collision notice may run a cast.
class PassCounter : public zypSceneObject
{
   typedef zypSceneObject Parent;

public:
   // One letter per call: A for preIntegrate, B for integrateObject, C for postIntegrate. "ABCABC"
   // therefore means two complete steps, and a doubled or missing call shows up in the string.
   std::string passes;
   bool castOnNotify = false;
   U32 notices = 0;
   U32 scriptCollisions = 0;

   void preIntegrate(F32 sceneTime, F32 elapsed, zypDebugStats& stats) override
   {
      passes += "A";
      Parent::preIntegrate(sceneTime, elapsed, stats);
   }
   /// Runs in the integration pass, after the object's own work.
   std::function<void()> onIntegrate;

   // The hook runs after the parent's work but still inside the scene's walk over its objects, so
   // a test can change the scene's order while it is being walked.
   void integrateObject(F32 sceneTime, F32 elapsed, zypDebugStats& stats) override
   {
      passes += "B";
      Parent::integrateObject(sceneTime, elapsed, stats);
      if (onIntegrate)
         onIntegrate();
   }
   void postIntegrate(F32 sceneTime, F32 elapsed, zypDebugStats& stats) override
   {
      passes += "C";
      Parent::postIntegrate(sceneTime, elapsed, stats);
   }
   // The scene turns its third pass on when a member answers true here. Without this override
   // postIntegrate could go uncalled and the expected strings would lose their C.
   bool hasOwnThirdPass() const override { return true; }
   void onCollisionNotify(zypCollisionStatus& status) override
   {
      notices++;
      if (castOnNotify)
      {
         // The cast writes to a status of its own, so the one being reported stays as it is. The
         // list cast fills the object's own collision list, which is emptied again so that no
         // entries are left behind for the running step.
         zypCollisionStatus cast;
         castCollision(0.1f, cast);
         castCollisionList(0.1f);
         getCollisionList().clear();
      }
   }
   void onScriptCollision(zypCollisionStatus& status) override
   {
      scriptCollisions++;
      Parent::onScriptCollision(status);
   }
   void makeTrigger() { mIsTrigger = true; }
   DECLARE_CONOBJECT(PassCounter);
};

}  // namespace

IMPLEMENT_CONOBJECT(PassCounter);

namespace {

// Fixture for the step tests. The interpreter is installed after the base set-up because some
// tests define script functions and read script variables.
class SceneStep : public SceneTest
{
protected:
   void SetUp() override
   {
      SceneTest::SetUp();
      Interpreter::install();
   }

   zypSceneStepState& state() { return graph->getStepState(); }
   zypDebugStats& stats() { return graph->getDebugStats(); }

   // Adds a 2 x 2 box, so its sides lie 1 unit from its position; the distances in the tests below
   // rely on that. The spatial data is refreshed last, once size, position and velocity are set.
   PassCounter* box(const Point2F& position, const Point2F& velocity = Point2F(0.0f, 0.0f))
   {
      PassCounter* object = make<PassCounter>();
      graph->addToScene(object);
      object->setSize(Point2F(2.0f, 2.0f));
      object->setPosition(position);
      object->getPhysics().setLinearVelocity(velocity);
      object->updateSpatialConfig(false);
      return object;
   }
};

// At 80 steps a second one step takes 0.0125. The first frame of 0.005 is too short and is
// carried; with the next 0.01 there is 0.015, enough for one step, and 0.0025 stays over.
TEST_F(SceneStep, FixedRateCarriesTimeUntilAStepFits)
{
   graph->setScenePhysicsFPSActive(true);
   ASSERT_TRUE(graph->setScenePhysicsTargetFPS(80.0f));
   zypUpdateScene(graph, 0.005f);
   EXPECT_EQ(stats().physicsSteps, 0u);
   EXPECT_FLOAT_EQ(state().carriedTime, 0.005f);
   EXPECT_EQ(state().framesWithoutStep, 1u);
   EXPECT_EQ(graph->getSceneTime(), 0.0f);
   zypUpdateScene(graph, 0.01f);
   EXPECT_EQ(stats().physicsSteps, 1u);
   EXPECT_FLOAT_EQ(graph->getSceneTime(), 0.0125f);
   EXPECT_NEAR(state().carriedTime, 0.0025f, 1e-6f);
   EXPECT_EQ(state().framesWithoutStep, 0u);
   EXPECT_FLOAT_EQ(state().timeSteppedFrame, 0.0125f);
}

// A frame of 0.09 is longer than the limit's 1/30, so it is cut into steps of 1/60. Five would
// fit, but the maximum is 3: the scene advances by 0.05 and 0.04 is carried.
TEST_F(SceneStep, SlowFramesRunWholeStepsUpToTheMaximum)
{
   ASSERT_TRUE(graph->setScenePhysicsLimitFPS(30.0f));
   ASSERT_TRUE(graph->setScenePhysicsTargetFPS(60.0f));
   ASSERT_TRUE(graph->setScenePhysicsMaxIterations(3));
   PassCounter* object = box(Point2F(0.0f, 0.0f));
   // Read beforehand, since the test depends on the increase and not on where the counter starts.
   const U32 counter = graph->getStepCounter();
   zypUpdateScene(graph, 0.09f);
   EXPECT_EQ(stats().physicsSteps, 3u);
   EXPECT_EQ(graph->getStepCounter(), counter + 3);
   // The three passes complete within each step before the next one starts; they are not grouped
   // over the frame.
   EXPECT_EQ(object->passes, "ABCABCABC");
   EXPECT_NEAR(state().carriedTime, 0.04f, 1e-5f);
   EXPECT_NEAR(graph->getSceneTime(), 0.05f, 1e-6f);
   EXPECT_NEAR(stats().physicsCarriedTime, 0.04f, 1e-5f);
}

// With a maximum of 0 the scene still advances by one step of 1/16 = 0.0625, but the statistics
// report none and that time is not deducted. Of the 1.5 in the frame, 1.0 is carried and the other
// 0.5 is counted as clamped.
TEST_F(SceneStep, NoIterationsStillStepOnceAndReportNone)
{
   ASSERT_TRUE(graph->setScenePhysicsLimitFPS(8.0f));
   ASSERT_TRUE(graph->setScenePhysicsTargetFPS(16.0f));
   ASSERT_TRUE(graph->setScenePhysicsMaxIterations(0));
   zypUpdateScene(graph, 1.5f);
   EXPECT_EQ(stats().physicsSteps, 0u);
   EXPECT_EQ(stats().physicsSteppedTime, 0.0f);
   EXPECT_FLOAT_EQ(graph->getSceneTime(), 0.0625f);
   EXPECT_FLOAT_EQ(state().carriedTime, 1.0f);
   EXPECT_FLOAT_EQ(state().clampedTime, 0.5f);
   EXPECT_FLOAT_EQ(stats().physicsClampedTime, 0.5f);
}

// A refused setter returns false and changes nothing, so the values read back are those the graph
// had at the start. Zero is refused as a rate, although the test above sets it as an iteration
// maximum.
TEST_F(SceneStep, RefusedRatesKeepTheOldValues)
{
   EXPECT_FALSE(graph->setScenePhysicsTargetFPS(0.0f));
   EXPECT_FALSE(graph->setScenePhysicsLimitFPS(-1.0f));
   EXPECT_FALSE(graph->setScenePhysicsMaxIterations(-2));
   EXPECT_EQ(graph->getScenePhysicsTargetFPS(), 80.0f);
   EXPECT_EQ(graph->getScenePhysicsLimitFPS(), 0.5f);
}

// The first step ignores the enabled and paused flags, so that a new object is initialised
// whatever its state. From the second update on both objects are skipped and their strings stop
// growing.
TEST_F(SceneStep, NewObjectsRunEveryPassOnceThenOnlyWhenEnabledAndRunning)
{
   PassCounter* disabled = box(Point2F(0.0f, 0.0f), Point2F(1.0f, 0.0f));
   disabled->setEnabled(false);
   PassCounter* paused = box(Point2F(5.0f, 0.0f));
   paused->setPaused(true);
   zypUpdateScene(graph, 0.25f);
   EXPECT_EQ(disabled->passes, "ABC");
   EXPECT_EQ(paused->passes, "ABC");
   EXPECT_EQ(disabled->getPosition().x, 0.0f);  // the first step only initialises
   zypUpdateScene(graph, 0.25f);
   EXPECT_EQ(disabled->passes, "ABC");
   EXPECT_EQ(paused->passes, "ABC");
}

// Each call mounts the object onto another one earlier in the ring, which moves it
// back there: the walk then meets the objects after that one again.
TEST_F(SceneStep, MountsMadeDuringAPassCallEachObjectOnce)
{
   // The targets are indexes into the order in which the boxes are created. The last case also
   // lets the first object mount, so that the requested mounts close a circle.
   struct Case
   {
      const char* name;
      // For each of the four objects, the one it mounts itself onto (-1: none).
      int target[4];
   } cases[] = {
      {"onto the first", {-1, 0, 0, 0}},
      {"onto the one before", {-1, 0, 1, 2}},
      {"in a ring", {3, 0, 1, 2}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      std::vector<PassCounter*> objects;
      for (int i = 0; i < 4; i++)
         objects.push_back(box(Point2F(F32(10 * i), 0.0f)));
      for (int i = 0; i < 4; i++)
         if (c.target[i] >= 0)
         {
            // The lambda outlives this loop turn, so it captures copies of the two pointers
            // instead of references to the locals.
            PassCounter* self = objects[i];
            PassCounter* parent = objects[c.target[i]];
            // Bounded, so that a walk that goes round fails instead of hanging.
            self->onIntegrate = [self, parent] {
               // A correct run has at most 6 letters by the end of the second update, so the bound
               // of 64 never interferes with it.
               if (self->passes.size() < 64)
                  zypSceneObjectMount::mount(self, parent, Point2F(0.0f, 0.0f), 0.0f, false, false, false, false);
            };
         }
      zypUpdateScene(graph, 0.25f);
      for (int i = 0; i < 4; i++)
         EXPECT_EQ(objects[i]->passes, "ABC") << "object " << i;
      // Checked over a second update too: having been called in one step must not keep an object
      // out of the next.
      zypUpdateScene(graph, 0.25f);
      for (int i = 0; i < 4; i++)
         EXPECT_EQ(objects[i]->passes, "ABCABC") << "object " << i;
      for (PassCounter* object : objects)
         object->deleteObject();
   }
}

// The flag changes when an object is added, before any update runs. A scene with just the plain
// object leaves it off and still marks that object as stepped, so the first-step mark does not
// depend on the third pass.
TEST_F(SceneStep, TheThirdPassRunsOnceAMemberHasOneOfItsOwn)
{
   zypSceneObject* plain = make<zypSceneObject>();
   graph->addToScene(plain);
   EXPECT_FALSE(zypHasOwnThirdPass(plain));
   EXPECT_FALSE(state().thirdPassUsed);
   zypUpdateScene(graph, 0.25f);
   EXPECT_TRUE(plain->getTickedOnce());
   // A class with its own third pass turns it on for good, also for objects
   // added while the scene steps.
   PassCounter* counter = box(Point2F(5.0f, 0.0f));
   EXPECT_TRUE(zypHasOwnThirdPass(counter));
   EXPECT_TRUE(state().thirdPassUsed);
   zypUpdateScene(graph, 0.25f);
   EXPECT_EQ(counter->passes, "ABC");
   // Removing the member does not clear the flag again.
   graph->removeFromScene(counter);
   zypUpdateScene(graph, 0.25f);
   EXPECT_TRUE(state().thirdPassUsed);
}

// While an edit window is open an update runs the B pass alone, and a velocity of 4 moves nothing.
// Those updates still count as the object's first step, so the first normal update moves it at
// once, by 4 x 0.25 = 1.
TEST_F(SceneStep, AnEditedSceneOnlyIntegratesAndSendsNoUpdateCallback)
{
   Con::evaluate("$zypStepUpdates = 0; function zypSceneGraph::onUpdateScene(%this) { $zypStepUpdates++; }");
   PassCounter* object = box(Point2F(0.0f, 0.0f), Point2F(4.0f, 0.0f));
   graph->changeEditWindowCount(1);
   zypUpdateScene(graph, 0.25f);
   zypUpdateScene(graph, 0.25f);
   EXPECT_EQ(object->passes, "BB");
   EXPECT_EQ(object->getPosition().x, 0.0f);
   EXPECT_STREQ(Con::getVariable("$zypStepUpdates"), "0");
   graph->changeEditWindowCount(-1);
   zypUpdateScene(graph, 0.25f);
   EXPECT_EQ(object->passes, "BBABC");
   EXPECT_EQ(object->getPosition().x, 1.0f);
   EXPECT_STREQ(Con::getVariable("$zypStepUpdates"), "1");
}

// An update first deletes the queued objects that are ready and then steps the rest. An object
// that is not ready keeps running its passes, and goes in the first update after it reports ready.
TEST_F(SceneStep, BusyObjectsAreSteppedUntilReadyThenDeleted)
{
   PassCounter* busy = box(Point2F(0.0f, 0.0f));
   PassCounter* ready = box(Point2F(5.0f, 0.0f));
   zypUpdateScene(graph, 0.25f);
   // The ids are taken while both objects exist; after a delete the pointers can no longer be used
   // to ask.
   const SimObjectId busyId = busy->getId();
   const SimObjectId readyId = ready->getId();
   busy->setSafeDeleteReady(false);
   busy->safeDelete();
   ready->safeDelete();
   zypUpdateScene(graph, 0.25f);  // deletes the ready one, steps the busy one
   EXPECT_EQ(Sim::findObject(readyId), nullptr);
   ASSERT_EQ(Sim::findObject(busyId), busy);
   EXPECT_EQ(busy->passes, "ABCABC");
   zypUpdateScene(graph, 0.25f);
   EXPECT_EQ(busy->passes, "ABCABCABC");
   busy->setSafeDeleteReady(true);
   zypUpdateScene(graph, 0.25f);
   EXPECT_EQ(Sim::findObject(busyId), nullptr);
}

TEST_F(SceneStep, BinsNotedOnALargerGridAreIgnoredOnASmallerOne)
{
   // Steps note each object's bin for the next one: far-out bins of a fine grid,
   // then a grid of 16 bins, with objects that collide on it.
   ASSERT_TRUE(graph->initialise(1.0f, 1024, true, true));
   // The x positions run from 1000 down to 913 and y is 1000. With bins of 1 unit both indexes are
   // above 900, which gives bin numbers far beyond the 16 of the second grid.
   for (U32 i = 0; i < 30; i++)
      box(Point2F(1000.0f - 3.0f * F32(i), 1000.0f), Point2F(60.0f, 0.0f));
   zypUpdateScene(graph, 1.0f / 60.0f);
   zypUpdateScene(graph, 1.0f / 60.0f);
   ASSERT_EQ(state().binOrder.size(), 30u);
   for (U32 bin : state().binOrder)
      EXPECT_GT(bin, 900u * 1024u);
   ASSERT_TRUE(graph->initialise(20.0f, 4, true, true));
   // Mover, wall and the 28 boxes below make 30 again, the same count as before, so the number of
   // noted bins alone does not tell old notes from new ones.
   PassCounter* mover = box(Point2F(0.0f, 0.0f), Point2F(60.0f, 0.0f));
   mover->setCollisionActiveSend(true);
   PassCounter* wall = box(Point2F(4.5f, 0.0f));
   wall->setCollisionActiveReceive(true);
   // These fillers stand at y = 20 and 23, 3 units apart, clear of each other and of the mover's
   // path along y = 0.
   for (U32 i = 0; i < 28; i++)
      box(Point2F(-30.0f + 3.0f * F32(i % 20), 20.0f + 3.0f * F32(i / 20)));
   for (U32 i = 0; i < 4; i++)
      zypUpdateScene(graph, 1.0f / 60.0f);
   // One step to initialise, then three of 1 unit: the third meets the wall
   // (unhindered the mover would reach 3).
   EXPECT_GE(mover->getPosition().x, 2.0f);
   // The wall's near side is at 4.5 - 1 = 3.5, so the mover's centre can get no further than 2.5,
   // apart from a small tolerance.
   EXPECT_LE(mover->getPosition().x, 2.5001f);
   EXPECT_GT(stats().objectsActualCollisions + 0u, 0u);
   ASSERT_EQ(state().binOrder.size(), 30u);
   for (U32 bin : state().binOrder)
      EXPECT_LT(bin, 16u);
}

TEST_F(SceneStep, CastsAnswerTheEarliestAndTheSortedList)
{
   PassCounter* a = box(Point2F(0.0f, 0.0f), Point2F(20.0f, 0.0f));
   a->setCollisionActiveSend(true);
   PassCounter* f = box(Point2F(10.0f, 0.0f));
   PassCounter* g = box(Point2F(20.0f, 0.0f));
   f->setCollisionActiveReceive(true);
   g->setCollisionActiveReceive(true);
   zypCollisionStatus status;
   ASSERT_TRUE(a->castCollision(1.0f, status));
   EXPECT_EQ(status.dstObject, f);
   EXPECT_FLOAT_EQ(status.collisionTime, 0.4f);
   ASSERT_TRUE(a->castCollisionList(1.0f));
   ASSERT_EQ(a->getCollisionList().size(), 2u);
   EXPECT_EQ(a->getCollisionList()[0].dstObject, f);
   EXPECT_EQ(a->getCollisionList()[1].dstObject, g);
   EXPECT_FLOAT_EQ(a->getCollisionList()[1].collisionTime, 0.9f);
   a->getCollisionList().clear();
   // A candidate queued for deletion is left out of the single cast.
   f->safeDelete();
   ASSERT_TRUE(a->castCollision(1.0f, status));
   EXPECT_EQ(status.dstObject, g);
   // In 0.1 the object covers 2 units, too few for the 18 to g.
   EXPECT_FALSE(a->castCollision(0.1f, status));
}

// The two targets lie mirrored about the mover's path, so both are reached at the same time. The
// list keeps them in candidate order, and the single cast has to settle on the same one as the
// list's last entry.
TEST_F(SceneStep, EqualTimesGoToTheLaterCandidate)
{
   PassCounter* a = box(Point2F(0.0f, 0.0f), Point2F(10.0f, 0.0f));
   a->setCollisionActiveSend(true);
   PassCounter* upper = box(Point2F(10.0f, 0.5f));
   PassCounter* lower = box(Point2F(10.0f, -0.5f));
   upper->setCollisionActiveReceive(true);
   lower->setCollisionActiveReceive(true);
   ASSERT_TRUE(a->castCollisionList(1.0f));
   ASSERT_EQ(a->getCollisionList().size(), 2u);
   EXPECT_EQ(a->getCollisionList()[0].collisionTime, a->getCollisionList()[1].collisionTime);
   // Taken from the list rather than named, because the test does not fix which of the two comes
   // later. It is copied before the list is cleared.
   zypSceneObject* later = a->getCollisionList()[1].dstObject;
   a->getCollisionList().clear();
   zypCollisionStatus status;
   ASSERT_TRUE(a->castCollision(1.0f, status));
   EXPECT_EQ(status.dstObject, later);
}

// Both objects start casts of their own while their collision is being handled. The counts at the
// end must be those of one collision: nested casts may not add to the statistics or disturb the
// move.
TEST_F(SceneStep, CastingFromACollisionNoticeMidStepIsSafe)
{
   PassCounter* a = box(Point2F(0.0f, 0.0f), Point2F(10.0f, 0.0f));
   a->setCollisionActiveSend(true);
   a->castOnNotify = true;
   PassCounter* b = box(Point2F(10.0f, 0.0f));
   b->setCollisionActiveReceive(true);
   b->castOnNotify = true;
   // The first update only initialises, the next three move 2.5 each to x = 7.5, and the fifth
   // meets the other box, whose side stops the centre just short of 8.
   for (int i = 0; i < 5; i++)
      zypUpdateScene(graph, 0.25f);
   EXPECT_EQ(a->notices, 1u);
   EXPECT_EQ(b->notices, 1u);
   EXPECT_NEAR(a->getPosition().x, 7.9999f, 1e-4f);
   EXPECT_EQ(stats().objectsActualCollisions, 1u);
   EXPECT_EQ(stats().objectsContacts, 2u);
}

// Both objects ask for the script callback, but with the preference at 0 just the moving one
// receives it. The engine's own notice is separate from this and is not counted here.
TEST_F(SceneStep, DualCallbacksFollowThePreference)
{
   PassCounter* a = box(Point2F(0.0f, 0.0f), Point2F(10.0f, 0.0f));
   a->setCollisionActiveSend(true);
   a->setCollisionCallback(true);
   PassCounter* b = box(Point2F(10.0f, 0.0f));
   b->setCollisionActiveReceive(true);
   b->setCollisionCallback(true);
   Con::setVariable("$pref::ZYP::dualCollisionCallbacks", "0");
   for (int i = 0; i < 5; i++)
      zypUpdateScene(graph, 0.25f);
   // The variable belongs to the console and not to the scene, so it is put back before the
   // results are checked and does not reach later tests.
   Con::setVariable("$pref::ZYP::dualCollisionCallbacks", "");
   EXPECT_EQ(a->scriptCollisions, 1u);
   EXPECT_EQ(b->scriptCollisions, 0u);
}

TEST_F(SceneStep, MaxIterationsZeroUsesTheWholeStep)
{
   // A RIGID bounce off a wall of mass 0: with one pass the rest of the step is
   // dropped, with no limit the object moves back for the rest of it.
   for (U32 iterations : {1u, 0u})
   {
      PassCounter* a = box(Point2F(0.0f, 10.0f * F32(iterations)), Point2F(10.0f, 0.0f));
      a->setCollisionActiveSend(true);
      // Automatic mass is switched off before the mass is set by hand.
      a->getPhysics().setAutoMassInertia(false);
      a->getPhysics().setMass(1.0f);
      a->getPhysics().setCollisionResponse(COLLISION_RESPONSE_RIGID);
      a->getPhysics().setCollisionMaxIterations(iterations);
      PassCounter* wall = box(Point2F(10.0f, 10.0f * F32(iterations)));
      wall->setCollisionActiveReceive(true);
      wall->getPhysics().setAutoMassInertia(false);
      wall->getPhysics().setMass(0.0f);
      for (int i = 0; i < 5; i++)
         zypUpdateScene(graph, 0.25f);
      // The fifth update starts at 7.5 and touches the wall after 0.05, which leaves 0.2 of the
      // step. At speed 10 that is the 2 units by which the unlimited case ends further back.
      if (iterations == 1)
         EXPECT_NEAR(a->getPosition().x, 7.4999f, 1e-4f);
      else
         EXPECT_NEAR(a->getPosition().x, 7.4999f - 2.0f, 1e-4f);
      graph->clearScene(true);
      zypUpdateScene(graph, 0.25f);
   }
}

TEST_F(SceneStep, AfterAnOverlapTheRestOfALongStepStillStopsAtAWall)
{
   // The mover starts overlapping a block above it and is pushed out of it; the
   // rest of the one-second step is cast again, so it stops at a wall ahead (CLAMP,
   // the default response) rather than passing through it. Without the wall the
   // step is not cut short. The trigger on the way is processed once either way.
   struct Case
   {
      bool wall;
      // With the wall the centre stops at 10 - 1 - 1 = 8; without it the full 20 x 1 is covered.
      F32 x;
      // One notice each for the block, the trigger and, where there is one, the wall.
      U32 notices;
   } cases[] = {{true, 8.0f, 3u}, {false, 20.0f, 2u}};
   for (const Case& c : cases)
   {
      PassCounter* a = box(Point2F(0.0f, 0.0f), Point2F(20.0f, 0.0f));
      a->setCollisionActiveSend(true);
      PassCounter* block = box(Point2F(0.0f, 1.5f));
      block->setCollisionActiveReceive(true);
      // An immovable block takes no part of the separation. Its lower side is at 0.5, so the mover
      // is pushed down by the full overlap, to y = -0.5.
      block->getPhysics().setImmovable(true);
      PassCounter* trigger = box(Point2F(5.0f, -0.5f));
      trigger->setCollisionActiveReceive(true);
      trigger->makeTrigger();
      if (c.wall)
      {
         PassCounter* wall = box(Point2F(10.0f, 0.0f));
         wall->setCollisionActiveReceive(true);
         wall->getPhysics().setImmovable(true);
      }
      zypUpdateScene(graph, 0.0f);  // new objects keep their place in their first step
      zypUpdateScene(graph, 1.0f);
      EXPECT_NEAR(a->getPosition().x, c.x, 1e-3f) << c.wall;
      EXPECT_LE(a->getPosition().x, c.x) << c.wall;
      EXPECT_NEAR(a->getPosition().y, -0.5f, 1e-3f) << c.wall;
      EXPECT_EQ(a->notices, c.notices) << c.wall;
      // The path is cast a second time after the push, and the trigger lies on it, so this checks
      // that the second cast does not report it again.
      EXPECT_EQ(trigger->notices, 1u) << c.wall;
      graph->clearScene(true);
      zypUpdateScene(graph, 0.25f);
   }
}

TEST_F(SceneStep, PushedAgainstAWallABodyGoesNoDeeperIntoIt)
{
   // The mover overlaps a wall by 0.5 while moving into it, and a neighbour behind
   // it by 0.7. Separating it from the neighbour pushes it further into the wall,
   // and the rest of the step must not carry it deeper still: step after step that
   // took bodies through the wall to its far side.
   struct Case
   {
      S32 response;
      F32 restitution;
   } cases[] = {{COLLISION_RESPONSE_RIGID, 1.0f}, {COLLISION_RESPONSE_CLAMP, 0.0f}};
   for (const Case& c : cases)
   {
      // Resized to 20 x 40, the wall has its near side at x = 20 - 10 = 10. The mover's right side
      // starts at 9.5 + 1 = 10.5, which is the 0.5 overlap.
      PassCounter* wall = box(Point2F(20.0f, 0.0f));
      wall->setSize(Point2F(20.0f, 40.0f));
      wall->setCollisionActiveReceive(true);
      wall->getPhysics().setImmovable(true);
      PassCounter* neighbour = box(Point2F(8.2f, 0.0f));
      neighbour->setCollisionActiveReceive(true);
      // At speed 120 one step of 1/60 would carry it 2 units, four times its depth in the wall.
      PassCounter* mover = box(Point2F(9.5f, 0.0f), Point2F(120.0f, 0.0f));
      mover->setCollisionActive(true, true);
      // The three bodies get the same values, so a pair's result does not hang on whose response
      // or restitution is used. The refresh also takes in the wall's size, which was changed after
      // box() had made its own.
      for (PassCounter* body : {wall, neighbour, mover})
      {
         body->getPhysics().setCollisionResponse(c.response);
         body->getPhysics().setRestitution(c.restitution);
         body->getPhysics().setFriction(0.0f);
         body->updateSpatialConfig(false);
      }
      zypUpdateScene(graph, 0.0f);   // new objects keep their place in their first step
      zypUpdateScene(graph, 1.0f / 60.0f);
      // Adding the half size gives the mover's right side, which may not pass its starting depth
      // of 10.5. The velocity must no longer point into the wall either, or the next step would
      // push on.
      EXPECT_LE(mover->getPosition().x + 1.0f, 10.5f + 1e-3f) << c.response;
      EXPECT_LE(mover->getPhysics().getLinearVelocity().x, 0.0f) << c.response;
      graph->clearScene(true);
   }
}

// The object is never added to a scene, so the default limits have to work without one.
TEST_F(SceneStep, DefaultWorldLimitSurroundsTheObject)
{
   zypSceneObject* object = make<zypSceneObject>();
   object->setSize(Point2F(10.0f, 10.0f));
   object->setDefaultWorldLimit();
   EXPECT_EQ(object->getWorldLimitMin().x, -125.0f);
   EXPECT_EQ(object->getWorldLimitMin().y, -125.0f);
   EXPECT_EQ(object->getWorldLimitMax().x, 125.0f);
   EXPECT_EQ(object->getWorldLimitMax().y, 125.0f);
}

// The first step already uses up lifetime, although it moves nothing: 0.3 - 0.25 leaves 0.05. The
// second update runs it out and requests the delete, and the object stays valid until the third
// one carries that out.
TEST_F(SceneStep, LifetimeEndsInADeferredDelete)
{
   PassCounter* object = box(Point2F(0.0f, 0.0f));
   const SimObjectId id = object->getId();
   object->setLifetime(0.3f);
   zypUpdateScene(graph, 0.25f);
   EXPECT_NEAR(object->getLifetime(), 0.05f, 1e-6f);
   zypUpdateScene(graph, 0.25f);
   EXPECT_TRUE(object->getDeleteRequested());
   ASSERT_EQ(Sim::findObject(id), object);
   zypUpdateScene(graph, 0.25f);
   EXPECT_EQ(Sim::findObject(id), nullptr);
}

// The script must still find the graph right after its own delete call, since the update that
// called it is still using it. It is gone once the update returns.
TEST_F(SceneStep, AGraphDeletedByScriptInItsOwnUpdateGoesAfterIt)
{
   Con::evaluate("function zypSceneGraph::onUpdateScene(%this) { %this.delete(); $zypStepAfter = isObject(%this); }");
   const SimObjectId id = graph->getId();
   box(Point2F(0.0f, 0.0f));
   zypUpdateScene(graph, 0.25f);
   EXPECT_STREQ(Con::getVariable("$zypStepAfter"), "1");
   EXPECT_EQ(Sim::findObject(id), nullptr);
   // The fixture's pointer is cleared because the graph it referred to no longer exists.
   graph = nullptr;
   // Script functions outlast the graph, so an empty one replaces it; otherwise the next scene's
   // update would delete its graph too.
   Con::evaluate("function zypSceneGraph::onUpdateScene(%this) {}");
}

TEST_F(SceneStep, TriggersAreProcessedAtOnceWithoutShorteningTheMove)
{
   PassCounter* a = box(Point2F(0.0f, 0.0f), Point2F(10.0f, 0.0f));
   a->setCollisionActiveSend(true);
   PassCounter* trigger = box(Point2F(9.0f, 0.0f));
   trigger->setCollisionActiveReceive(true);
   trigger->makeTrigger();
   for (int i = 0; i < 5; i++)
      zypUpdateScene(graph, 0.25f);
   // The mover touches or overlaps the trigger during more than one step, so the exact number is
   // left open. What must hold is that both sides are told equally often, and that four moves of
   // 2.5 still reach x = 10 at full speed.
   EXPECT_GE(trigger->notices, 1u);
   EXPECT_EQ(a->notices, trigger->notices);
   EXPECT_NEAR(a->getPosition().x, 10.0f, 1e-4f);
   EXPECT_EQ(a->getPhysics().getLinearVelocity().x, 10.0f);
   EXPECT_EQ(trigger->getPosition().x, 9.0f);
}

// After two moves of 2.5 the first box has its right side at 6, beyond the limit of 5, and is
// queued for deletion. The second would reach y = 15 with its lower side at 14; it is set back to
// just above 15 + 1 = 16 and loses its velocity.
TEST_F(SceneStep, WorldLimitKillAndStickyActOnTheOverlap)
{
   PassCounter* killed = box(Point2F(0.0f, 0.0f), Point2F(10.0f, 0.0f));
   ASSERT_TRUE(killed->setWorldLimit(WORLD_LIMIT_KILL, Point2F(-5.0f, -5.0f), Point2F(5.0f, 5.0f), false));
   PassCounter* stuck = box(Point2F(0.0f, 20.0f), Point2F(0.0f, -10.0f));
   ASSERT_TRUE(stuck->setWorldLimit(WORLD_LIMIT_STICKY, Point2F(-5.0f, 15.0f), Point2F(5.0f, 25.0f), false));
   const SimObjectId killedId = killed->getId();
   for (int i = 0; i < 3; i++)
      zypUpdateScene(graph, 0.25f);
   EXPECT_TRUE(killed->getDeleteRequested());
   EXPECT_NEAR(stuck->getPosition().y, 16.0001f, 1e-4f);
   EXPECT_EQ(stuck->getPhysics().getLinearVelocity().y, 0.0f);
   zypUpdateScene(graph, 0.25f);
   EXPECT_EQ(Sim::findObject(killedId), nullptr);
}

TEST_F(SceneStep, WorldLimitRefusesNonFiniteBounds)
{
   PassCounter* o = box(Point2F(0.0f, 0.0f), Point2F(0.0f, 0.0f));
   ASSERT_TRUE(o->setWorldLimit(WORLD_LIMIT_CLAMP, Point2F(-5.0f, -5.0f), Point2F(5.0f, 5.0f), false));
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   const F32 inf = std::numeric_limits<F32>::infinity();
   // The bounds are checked even for the mode that switches the limit off. As the mode is still
   // CLAMP afterwards, a refused call does not apply its mode either.
   for (U32 mode : {U32(WORLD_LIMIT_OFF), U32(WORLD_LIMIT_CLAMP)})
   {
      EXPECT_FALSE(o->setWorldLimit(mode, Point2F(nan, -5.0f), Point2F(5.0f, 5.0f), false));
      EXPECT_FALSE(o->setWorldLimit(mode, Point2F(-5.0f, -5.0f), Point2F(5.0f, nan), false));
      EXPECT_FALSE(o->setWorldLimit(mode, Point2F(-inf, -5.0f), Point2F(inf, 5.0f), false));
   }
   EXPECT_EQ(o->getWorldLimitMode(), U32(WORLD_LIMIT_CLAMP));
   EXPECT_EQ(o->getWorldLimitMin().x, -5.0f);
   EXPECT_EQ(o->getWorldLimitMax().y, 5.0f);
}

}  // namespace
