// Particle effects and emitters without a window: emitter defaults and settings,
// the emitter list (creation, adoption, moves between effects, orders), playing
// and stopping, the life modes over scene steps (also in an edited scene), the
// deferred delete of a playing effect, the off-line stepping and the restart
// after a scene's post-initialisation.
#include "ZYP/content/imageMapSupport.h"

#include "ZYP/content/zypParticleEffect.h"
#include "ZYP/content/zypParticleEmitter.h"
#include "ZYP/core/zypDebugStats.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneStep.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

/// An emitter that records the steps its effect hands it.
class CountingEmitter : public zypParticleEmitter
{
public:
   // Holds one entry per integrateEmitter call, so its size counts the steps whichever effect made
   // them. Tests clear it between phases.
   std::vector<F32> steps;
   void integrateEmitter(F32 dt, zypDebugStats& stats) override
   {
      // The step is noted before the real update runs. The forwarded call keeps emission working,
      // so particle counts stay those of an ordinary emitter.
      steps.push_back(dt);
      zypParticleEmitter::integrateEmitter(dt, stats);
   }
};

// Gives each test a new scene graph and shorthands for building effects and stepping them. An
// effect from effectInScene() has no emitters yet, so it cannot play until addEmitter() is called.
class ParticleEffect : public ImageMapTest
{
protected:
   zypSceneGraph* graph = nullptr;

   void SetUp() override
   {
      ImageMapTest::SetUp();
      graph = make<zypSceneGraph>();
   }

   zypParticleEffect* effectInScene()
   {
      zypParticleEffect* effect = make<zypParticleEffect>();
      graph->addToScene(effect);
      return effect;
   }

   static zypParticleEmitter* emitterOf(zypParticleEffect* effect, U32 index) { return effect->getEmitter(index); }

   // Registered, because addEmitter() returns the emitter's id and the tests look objects up by
   // id. It belongs to no effect until a test adds it.
   static CountingEmitter* counting()
   {
      CountingEmitter* emitter = new CountingEmitter;
      EXPECT_TRUE(emitter->registerObject());
      return emitter;
   }

   // Runs a whole scene step, so effects age and hand dt to their emitters. The off-line calls
   // such as findParticlePeak() need no scene step.
   void step(F32 dt) { zypStepScene(graph, dt, graph->getDebugStats()); }

   // Joins the emitter names in list order with a space after each one, the last included, which
   // is why expected texts end in a space.
   static std::string names(zypParticleEffect* effect)
   {
      std::string text;
      for (U32 i = 0; i < effect->getEmitterCount(); i++)
         text += std::string(emitterOf(effect, i)->getEmitterName()) + " ";
      return text;
   }
};

// ---- Emitters ----

TEST_F(ParticleEffect, NewEmittersHaveTheTableDefaults)
{
   installScripts();
   zypParticleEffect* effect = effectInScene();
   // With a null argument addEmitter() creates the emitter itself and returns only its id, so the
   // object is fetched through Sim.
   zypParticleEmitter* first = dynamic_cast<zypParticleEmitter*>(Sim::findObject(effect->addEmitter(nullptr)));
   ASSERT_TRUE(first);
   effect->addEmitter(nullptr);
   EXPECT_EQ(names(effect), "Emitter_1 Emitter_2 ");
   EXPECT_EQ(first->getParentEffect(), effect);
   ASSERT_EQ(first->getGraphHost().getGraphCount(), U32(zypParticleEmitter::GraphCount));
   // One value per graph in the order of the Graph enumeration, since the loop uses the same index
   // for both. A graph added to the enumeration needs its default at the same place here.
   const F32 defaults[] = {2, 0, 10, 0, 2, 0, 1, 2, 0, 1, 10, 0, 1, 0, 0, 1,
                           0, 0, 1, 0, 0, 1, 5, 0, 0, 0, 360, 0, 1, 1, 1, 1};
   for (U32 i = 0; i < zypParticleEmitter::GraphCount; i++)
   {
      const zypGraphField& g = first->getGraph(zypParticleEmitter::Graph(i));
      // Stops the test on failure, because the two checks below read key 0 and need it to exist.
      ASSERT_EQ(g.getDataKeyCount(), 1u) << i;
      EXPECT_EQ(g.getDataKeyTime(0), 0.0f) << i;
      EXPECT_EQ(g.getDataKeyValue(0), defaults[i]) << zypParticleEmitter::getGraphName(zypParticleEmitter::Graph(i));
   }
   EXPECT_EQ(method(first, "getPivotPoint"), "0.500000 0.500000");
   EXPECT_EQ(method(first, "getBlending"), "1 SRC_ALPHA ONE_MINUS_SRC_ALPHA");
   EXPECT_EQ(method(first, "getEmitterType"), "POINT");
   EXPECT_EQ(method(first, "getParticleOrientationMode"), "FIXED");
   EXPECT_EQ(method(first, "getParentEffect"), idText(effect));
   // Graph names compare without case; the effect has its own fifteen.
   method(first, "selectGraph", {"QUANTITY_base"});
   EXPECT_EQ(method(first, "getDataKey", {"0"}), "0.000000 10.000000");
   // This name exists on the emitter but not on the effect. The refused selection leaves the
   // effect with no graph selected, which the next call relies on for its message.
   method(effect, "selectGraph", {"quantity_base"});
   EXPECT_TRUE(printed("zypParticleEffect::selectGraph() - Invalid Graph Selected! (quantity_base)"));
   method(effect, "setDataKeyValue", {"0", "2"});
   EXPECT_TRUE(printed("zypParticleEffect::setDataKey() - No Graph Selected!"));
   method(effect, "selectGraph", {"Emissionarc_BASE"});
   EXPECT_EQ(method(effect, "getMaxValue"), "360");
}

// A valid value is set before the invalid one, so the checks tell a fallback to the default apart
// from keeping the old setting. The angle and the pivot keep the old value; the orientation, the
// type and the blend factors fall back.
TEST_F(ParticleEffect, EmitterSettingsAndTheirFallbacks)
{
   installScripts();
   zypParticleEffect* effect = effectInScene();
   effect->addEmitter(nullptr);
   zypParticleEmitter* e = emitterOf(effect, 0);
   ASSERT_TRUE(e);

   // 90 degrees points along +x. The comparison has a tolerance because the sine and cosine of a
   // converted angle are not exact in floats.
   method(e, "setFixedForceAngle", {"90"});
   EXPECT_NEAR(e->getFixedForceDirection().x, 1.0f, 1e-6f);
   EXPECT_NEAR(e->getFixedForceDirection().y, 0.0f, 1e-6f);
   EXPECT_EQ(method(e, "getFixedForceAngle"), "90");
   // 1e39 is above the largest F32, about 3.4e38, so the call changes nothing and 90 stays.
   method(e, "setFixedForceAngle", {"1e39"});
   EXPECT_EQ(method(e, "getFixedForceAngle"), "90");

   method(e, "setParticleOrientationMode", {"random"});
   EXPECT_EQ(method(e, "getParticleOrientation"), "RANDOM");
   // An unknown mode gives FIXED and does not leave RANDOM in place.
   method(e, "setParticleOrientationMode", {"sideways"});
   EXPECT_EQ(method(e, "getParticleOrientationMode"), "FIXED");
   method(e, "setEmitterType", {"area"});
   EXPECT_EQ(method(e, "getEmitterType"), "AREA");
   method(e, "setEmitterType", {"cloud"});
   EXPECT_EQ(method(e, "getEmitterType"), "POINT");

   // With the pivot at the origin the corner offsets are the unit square itself, which fixes their
   // order: (0, 0), (1, 0), (1, 1), (0, 1).
   method(e, "setPivotPoint", {"0 0"});
   const Point2F corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
   for (U32 i = 0; i < 4; i++)
      EXPECT_EQ(e->getCornerOffsets()[i], corners[i]) << i;
   // The pivot may also come as two arguments. Offsets are corner minus pivot, so corner 2 becomes
   // (1, 1) - (1, 0.25) = (0, 0.75).
   method(e, "setPivotPoint", {"1", "0.25"});
   EXPECT_EQ(method(e, "getPivotPoint"), "1.000000 0.250000");
   EXPECT_EQ(e->getCornerOffsets()[2], Point2F(0.0f, 0.75f));
   // Three numbers are refused both in one string and as a pair followed by another argument. The
   // log is cleared for each form, so the second cannot pass on the first one's message.
   for (auto args : {std::initializer_list<const char*>{"1 2 3"}, {"1 2", "3"}})
   {
      lines().clear();
      method(e, "setPivotPoint", args);
      EXPECT_TRUE(printed("zypParticleEmitter::setPivotPoint() - Invalid number of parameters!"));
   }
   EXPECT_EQ(method(e, "getPivotPoint"), "1.000000 0.250000");

   method(e, "setBlending", {"true", "bogus"});
   EXPECT_TRUE(printed("zypParticleEmitter::setBlending() - Invalid srcBlendFactor 'bogus', defaulting to SRC_ALPHA!"));
   EXPECT_EQ(method(e, "getBlending"), "1 SRC_ALPHA ONE_MINUS_SRC_ALPHA");
   // The factors are judged separately: the valid source ONE is taken although the destination is
   // unknown and falls back. Factor names compare without case.
   method(e, "setBlending", {"0", "one", "nothing"});
   EXPECT_TRUE(printed("zypParticleEmitter::setBlending() - Invalid dstBlendFactor 'nothing', defaulting to "
                       "ONE_MINUS_SRC_ALPHA!"));
   EXPECT_EQ(method(e, "getBlending"), "0 ONE ONE_MINUS_SRC_ALPHA");

   method(e, "setAlignKeepAligned", {"TRUE"});
   EXPECT_EQ(method(e, "getAlignKeepAligned"), "1");
   method(e, "setEmitterCollisionStatus", {"0"});
   EXPECT_EQ(method(e, "getEffectCollisionStatus"), "0");
}

TEST_F(ParticleEffect, ImageMapFramesAreCheckedAndAnInvalidOneKeepsTheOldImage)
{
   installScripts();
   // 16 by 4 pixels cut into cells of 4 by 4 give 16 / 4 = 4 frames in one row, so frames 0 to 3
   // are valid and 4 is the first invalid one.
   writeGradient("sheet.png", 16, 4);
   zypImageMapDatablock* map = build("Sheet", cells("sheet.png", 4, 4));
   ASSERT_TRUE(map && map->getFrameCount() == 4);
   zypParticleEffect* effect = effectInScene();
   effect->addEmitter(nullptr);
   zypParticleEmitter* e = emitterOf(effect, 0);
   EXPECT_EQ(method(e, "setImageMap", {"Sheet", "3"}), "1");
   EXPECT_EQ(method(e, "setImageMap", {"Sheet", "4"}), "0");
   EXPECT_TRUE(printed("zypParticleEmitter::setImageMap() - Invalid Frame #4 for zypImageMapDatablock Datablock! (Sheet)"));
   EXPECT_EQ(method(e, "setImageMap", {"Nothing"}), "0");
   EXPECT_TRUE(printed("zypParticleEmitter::setImageMap() - zypImageMapDatablock Datablock is invalid! (Nothing)"));
   EXPECT_EQ(method(e, "setImageMap", {""}), "0");
   // The refused calls above changed neither the map nor the frame; a partly applied call would
   // show here as another frame or an empty name.
   EXPECT_EQ(method(e, "getImageMapNameFrame"), "Sheet 3");
   EXPECT_EQ(e->getImageMap(), map);
   // The held map is counted and its slot clears when the map goes.
   map->deleteObject();
   EXPECT_EQ(e->getImageMap(), nullptr);
}

// Follows one emitter through being adopted, added twice, moved, stepped, hidden and removed. The
// phases build on each other, so the recorded steps add up across them.
TEST_F(ParticleEffect, EmittersBelongToOneEffect)
{
   installScripts();
   zypParticleEffect* a = effectInScene();
   zypParticleEffect* b = effectInScene();
   CountingEmitter* loose = counting();
   loose->setEmitterName("Loose");
   // An emitter of no effect is initialised for this one and keeps its name.
   EXPECT_EQ(a->addEmitter(loose), loose->getId());
   EXPECT_EQ(loose->getParentEffect(), a);
   // 10 is the table default, so adoption set up the graphs. The move below is different: it keeps
   // the changed value 3.
   EXPECT_EQ(loose->getGraph(zypParticleEmitter::QuantityBase).getDataKeyValue(0), 10.0f);
   EXPECT_EQ(names(a), "Loose ");
   // Added again: still one record.
   EXPECT_EQ(a->addEmitter(loose), loose->getId());
   EXPECT_EQ(a->getEmitterCount(), 1u);

   // Moved to b, keeping its graphs.
   loose->getGraph(zypParticleEmitter::QuantityBase).setDataKeyValue(0, 3.0f);
   // The first effect must be playing before the move, or the check that losing its emitter stops
   // it would prove nothing.
   ASSERT_TRUE(a->playEffect(true));
   EXPECT_EQ(b->addEmitter(loose), loose->getId());
   EXPECT_EQ(a->getEmitterCount(), 0u);
   EXPECT_FALSE(a->getIsPlaying());
   EXPECT_EQ(loose->getParentEffect(), b);
   EXPECT_EQ(loose->getGraph(zypParticleEmitter::QuantityBase).getDataKeyValue(0), 3.0f);
   // The lookup ignores case and returns the id as a signed number, because -1 stands for not
   // found.
   EXPECT_EQ(b->findEmitterObject("LOOSE"), S32(loose->getId()));
   EXPECT_EQ(a->findEmitterObject("Loose"), -1);

   // Once a tick, from b only.
   a->addEmitter(nullptr);
   // The move left this effect empty, so it needed a new emitter to be able to play. Both effects
   // now run at once, and a record left behind in the first would show as four steps instead of
   // two.
   ASSERT_TRUE(a->playEffect(true));
   ASSERT_TRUE(b->playEffect(true));
   step(0.25f);
   step(0.25f);
   EXPECT_EQ(loose->steps, (std::vector<F32>{0.25f, 0.25f}));

   // A hidden emitter is skipped.
   loose->setVisible(false);
   step(0.25f);
   EXPECT_EQ(loose->steps.size(), 2u);

   // A removed record without deletion leaves the emitter alive.
   const SimObjectId id = loose->getId();
   b->removeEmitter(id, false);
   EXPECT_TRUE(Sim::findObject(id));
   EXPECT_EQ(b->getEmitterCount(), 0u);
   // The id still names a living object, but this effect holds no record of it. The call is
   // refused and does not delete the emitter, although deletion is asked for.
   b->removeEmitter(id, true);
   EXPECT_TRUE(printed("zypParticleEffect::removeEmitter() - Invalid Emitter Id! (" + std::to_string(id) + ")"));
   // No effect holds the emitter any more, so the test has to delete it.
   loose->deleteObject();
}

TEST_F(ParticleEffect, MoveEmitterOrdersAndRefusals)
{
   installScripts();
   zypParticleEffect* effect = effectInScene();
   const char* labels[] = {"A", "B", "C"};
   for (U32 i = 0; i < 3; i++)
      effect->addEmitter(nullptr);
   for (U32 i = 0; i < 3; i++)
      emitterOf(effect, i)->setEmitterName(labels[i]);
   struct Case
   {
      S32 from, to;
      const char* expected;
   };
   // The cases run on the same effect, so each starts from the order the one before left. The
   // target is the index after the emitter was taken out: from B A C, moving 2 to 1 lifts out C
   // and puts it at 1, giving B C A.
   const Case cases[] = {{0, 2, "B C A "}, {2, 0, "A B C "}, {1, 1, "A B C "}, {0, 1, "B A C "}, {2, 1, "B C A "}};
   for (const Case& c : cases)
   {
      effect->moveEmitter(c.from, c.to);
      EXPECT_EQ(names(effect), c.expected) << c.from << " -> " << c.to;
   }
   effect->moveEmitter(-1, 0);
   EXPECT_TRUE(printed("zypParticleEffect::moveEmitter() - Invalid From-Emitter-Index (-1)"));
   // With three emitters the valid indices are 0 to 2, so 3 is refused as a target; it does not
   // mean appending. The order stays as the last case left it.
   effect->moveEmitter(0, 3);
   EXPECT_TRUE(printed("zypParticleEffect::moveEmitter() - Invalid To-Emitter-Index (3)"));
   EXPECT_EQ(names(effect), "B C A ");
   EXPECT_EQ(method(effect, "getEmitterObject", {"-1"}), "0");
   EXPECT_TRUE(printed("zypParticleEffect::getEmitterId() - Invalid Emitter Index (-1)"));
   EXPECT_EQ(method(effect, "getEmitterObject", {"1"}), idText(emitterOf(effect, 1)));
}

// ---- Playing and life modes ----

TEST_F(ParticleEffect, PlayNeedsEmittersAndAScene)
{
   // This effect lacks both emitters and a scene, and the message shows that emitters are checked
   // first. Only after one is added does the missing scene get reported.
   zypParticleEffect* loose = make<zypParticleEffect>();
   EXPECT_FALSE(loose->playEffect(true));
   EXPECT_TRUE(printed("zypParticleEffect::playEffect() - Cannot Play; no emitters!"));
   loose->addEmitter(nullptr);
   EXPECT_FALSE(loose->playEffect(true));
   EXPECT_TRUE(printed("zypParticleEffect::playEffect() - Cannot Play; not in a scene!"));
   EXPECT_TRUE(loose->getAlwaysInScope());

   zypParticleEffect* effect = effectInScene();
   effect->addEmitter(nullptr);
   ASSERT_TRUE(effect->playEffect(true));
   EXPECT_FALSE(effect->getSafeDeleteReady());
   // Adding an emitter stops a playing effect at once.
   effect->addEmitter(nullptr);
   EXPECT_FALSE(effect->getIsPlaying());
   EXPECT_TRUE(effect->getSafeDeleteReady());
}

// Each mode runs for two steps of 0.5 s, which add up to exactly 1 in floats, so the limit is
// reached on the second step and not missed by rounding.
TEST_F(ParticleEffect, LifeModesOverSceneSteps)
{
   struct Case
   {
      const char* mode;
      F32 time;
      bool edited;
      // After the step that reaches the time.
      bool playing, deleted;
      // Expected age after the second step. It is 0 where the effect restarted or stopped, and 1
      // for INFINITE, which just runs on.
      F32 age;
   };
   const Case cases[] = {
      {"CYCLE", 1.0f, false, true, false, 0.0f},
      {"STOP", 1.0f, false, false, false, 0.0f},
      {"KILL", 1.0f, false, false, true, 0.0f},
      {"KILL", 1.0f, true, false, false, 0.0f},
      {"INFINITE", 0.0f, false, true, false, 1.0f},
   };
   for (const Case& c : cases)
   {
      // The count is changed by a difference, so the edited case adds one window and takes it away
      // again at the end. Without that the later cases would also run as an edited scene, where
      // KILL only stops.
      graph->changeEditWindowCount(c.edited ? 1 : 0);
      zypParticleEffect* effect = effectInScene();
      // Kept because the effect may be deleted during the case. From then on the object is reached
      // through this id, never through the old pointer.
      const SimObjectId id = effect->getId();
      CountingEmitter* emitter = counting();
      // Adding comes before setting the quantity, because an emitter of no effect is given the
      // default graphs when it is added.
      effect->addEmitter(emitter);
      // No particles: stopping does not wait for any.
      emitter->getGraph(zypParticleEmitter::QuantityBase).setDataKeyValue(0, 0.0f);
      effect->setEffectLifeMode(c.mode, "1");
      ASSERT_TRUE(effect->playEffect(true));
      step(0.5f);
      EXPECT_TRUE(effect->getIsPlaying()) << c.mode;
      EXPECT_FLOAT_EQ(effect->getEffectAge(), 0.5f) << c.mode;
      step(0.5f);
      // A kill only queues the effect for deletion. The queue has to be processed before the
      // lookup can show whether it is gone.
      graph->processDeleteRequests(false);
      zypParticleEffect* after = dynamic_cast<zypParticleEffect*>(Sim::findObject(id));
      EXPECT_EQ(after == nullptr, c.deleted) << c.mode << (c.edited ? " edited" : "");
      if (after)
      {
         EXPECT_EQ(after->getIsPlaying(), c.playing) << c.mode;
         EXPECT_FLOAT_EQ(after->getEffectAge(), c.age) << c.mode;
         // Survivors are removed so that the next case steps only its own effect in the shared
         // graph.
         after->deleteObject();
      }
      graph->changeEditWindowCount(c.edited ? -1 : 0);
   }
}

TEST_F(ParticleEffect, LifeModeFormsAndFields)
{
   installScripts();
   zypParticleEffect* effect = effectInScene();
   // A new effect is INFINITE with time 0. Both this call and the one with time 0 are refused, and
   // neither takes over the mode it names.
   method(effect, "setEffectLifeMode", {"CYCLE"});
   EXPECT_TRUE(printed("zypParticleEffect::setEffectLifeMode() - Missing 'time' parameter for selected mode!"));
   method(effect, "setEffectLifeMode", {"KILL", "0"});
   EXPECT_TRUE(printed("zypParticleEffect::setEffectLifeMode() - 'time' parameter has to be greater than zero!"));
   EXPECT_EQ(method(effect, "getEffectLifeMode"), "INFINITE 0.000000");
   method(effect, "setEffectLifeMode", {"stop", "3"});
   EXPECT_EQ(method(effect, "getEffectLifeMode"), "STOP 3.000000");
   // Once a time of 3 is set, STOP without a time leaves mode and time as they are.
   method(effect, "setEffectLifeMode", {"STOP"});
   EXPECT_EQ(method(effect, "getEffectLifeMode"), "STOP 3.000000");
   // A time too large for an F32 refuses the whole call: the mode stays STOP and does not become
   // CYCLE.
   method(effect, "setEffectLifeMode", {"cycle", "1e39"});
   EXPECT_EQ(method(effect, "getEffectLifeMode"), "STOP 3.000000");
   // An unknown mode gives INFINITE with time 0; the 5 passed along is dropped.
   method(effect, "setEffectLifeMode", {"unknown", "5"});
   EXPECT_EQ(method(effect, "getEffectLifeMode"), "INFINITE 0.000000");

   // A negative time written through the field is stored as 0.
   effect->setDataField(StringTable->insert("effectTime"), nullptr, "-2");
   EXPECT_EQ(effect->getEffectTime(), 0.0f);
   effect->setDataField(StringTable->insert("effectMode"), nullptr, "KILL");
   effect->setDataField(StringTable->insert("effectTime"), nullptr, "4");
   EXPECT_EQ(method(effect, "getEffectLifeMode"), "KILL 4.000000");
   // Mode and time are separate fields, so an unknown mode falls back to INFINITE but the time
   // keeps its 4, unlike the script call above.
   effect->setDataField(StringTable->insert("effectMode"), nullptr, "whatever");
   EXPECT_EQ(method(effect, "getEffectLifeMode"), "INFINITE 4.000000");
   effect->setDataField(StringTable->insert("useEffectCollisions"), nullptr, "0");
   EXPECT_EQ(method(effect, "getEffectCollisionStatus"), "0");
}

TEST_F(ParticleEffect, APlayingEffectDeletedLaterWaitsForItsStop)
{
   zypParticleEffect* effect = effectInScene();
   effect->addEmitter(nullptr);
   const SimObjectId id = effect->getId();
   ASSERT_TRUE(effect->playEffect(true));
   // On a playing effect this asks for a stop that waits for the particles and then kills, as the
   // two flags show.
   effect->safeDelete();
   EXPECT_TRUE(effect->getKillWhenDone());
   EXPECT_TRUE(effect->getWaitingForParticles());
   // The queued delete waits while the effect still plays.
   graph->processDeleteRequests(false);
   ASSERT_TRUE(Sim::findObject(id));
   // No step has run since the start, so no particle is left to wait for and the effect stops in
   // this step. Only then does processing the queue delete it.
   step(0.1f);
   EXPECT_FALSE(effect->getIsPlaying());
   graph->processDeleteRequests(false);
   EXPECT_FALSE(Sim::findObject(id));

   // A stopped effect told to stop with waiting and killing only keeps the flags.
   zypParticleEffect* still = effectInScene();
   still->addEmitter(nullptr);
   // The arguments are wait for particles, then kill when done. This effect never played, so
   // nothing completes the wait, and the flags hold back even the safeDelete() that follows.
   still->stopEffect(true, true);
   EXPECT_TRUE(still->getKillWhenDone());
   still->safeDelete();
   graph->processDeleteRequests(false);
   EXPECT_TRUE(Sim::findObject(still->getId()));
   // Without waiting it goes.
   const SimObjectId stillId = still->getId();
   still->stopEffect(false, true);
   graph->processDeleteRequests(false);
   EXPECT_FALSE(Sim::findObject(stillId));
}

// ---- Off-line stepping and scene loads ----

TEST_F(ParticleEffect, PeakSearchAndFastForwardStepTheEmitters)
{
   zypParticleEffect* effect = effectInScene();
   CountingEmitter* emitter = counting();
   effect->addEmitter(emitter);
   U32 count = 9;
   F32 time = 9.0f;
   // The arguments are the search time, the step and a particle limit; the last two receive the
   // peak's count and time. 1.0 / 0.3 gives three full steps and one for the remaining 0.1.
   ASSERT_TRUE(effect->findParticlePeak(1.0f, 0.3f, 1000, count, time));
   ASSERT_EQ(emitter->steps.size(), 4u);
   EXPECT_FLOAT_EQ(emitter->steps[0], 0.3f);
   EXPECT_NEAR(emitter->steps[3], 0.1f, 1e-6f);
   // 10 a second: 3, 6 and 9 particles; the last step of just under 0.1 emits none.
   EXPECT_EQ(count, 9u);
   // The count is still 9 after the last step at 1.0, so the reported time is when the peak was
   // first reached.
   EXPECT_FLOAT_EQ(time, 0.9f);
   EXPECT_FALSE(effect->getIsPlaying());

   emitter->steps.clear();
   // 0.5 / 0.25 is 2, yet three steps are handed over, in line with the 3 + 1 of the search above.
   ASSERT_TRUE(effect->moveEffectTo(0.5f, 0.25f, count, time));
   EXPECT_EQ(emitter->steps.size(), 3u);
   EXPECT_TRUE(effect->getIsPlaying());
   // The steps go to the emitters without ageing the effect, so it plays on from age 0 with its
   // particles already moved forward. The peak search leaves it stopped instead.
   EXPECT_EQ(effect->getEffectAge(), 0.0f);

   // A negative step runs nothing.
   emitter->steps.clear();
   ASSERT_TRUE(effect->findParticlePeak(1.0f, -0.5f, 10, count, time));
   EXPECT_TRUE(emitter->steps.empty());

   struct Refusal
   {
      F32 time, step;
      const char* message;
   };
   // The step may be neither too small nor longer than the search time. 0.0001 is still accepted
   // as a step, since that row gets as far as the step count.
   const Refusal refusals[] = {
      {-1.0f, 0.1f, "zypParticleEffect::findParticlePeak() - Search-Time is invalid!"},
      {1.0f, 0.00001f, "zypParticleEffect::findParticlePeak() - Time-Step is invalid!"},
      {0.1f, 0.5f, "zypParticleEffect::findParticlePeak() - Time-Step is invalid!"},
      {INFINITY, 0.5f, "zypParticleEffect::findParticlePeak() - Search-Time is invalid!"},
      // Step counts no 64-bit integer holds.
      {1e30f, 0.1f, "zypParticleEffect::findParticlePeak() - Search-Time / Time-Step gives too many steps!"},
      {3e38f, 0.0001f, "zypParticleEffect::findParticlePeak() - Search-Time / Time-Step gives too many steps!"},
      {1e30f, -0.1f, "zypParticleEffect::findParticlePeak() - Search-Time / Time-Step gives too many steps!"},
   };
   for (const Refusal& r : refusals)
   {
      // Cleared for each row because several rows expect the same message.
      lines().clear();
      EXPECT_FALSE(effect->findParticlePeak(r.time, r.step, 10, count, time));
      EXPECT_TRUE(printed(r.message)) << r.message;
   }
   lines().clear();
   EXPECT_FALSE(effect->moveEffectTo(-1.0f, 0.1f, count, time));
   EXPECT_TRUE(printed("zypParticleEffect::MoveEffectTo() - Move-Time is invalid!"));
   EXPECT_FALSE(effect->moveEffectTo(1e30f, 0.1f, count, time));
   EXPECT_TRUE(printed("zypParticleEffect::MoveEffectTo() - Move-Time / Time-Step gives too many steps!"));
   // The emitter check applies to off-line stepping too, and reports under this method's own name.
   zypParticleEffect* empty = effectInScene();
   EXPECT_FALSE(empty->moveEffectTo(1.0f, 0.1f, count, time));
   EXPECT_TRUE(printed("zypParticleEffect::MoveEffectTo() - Cannot Play; no emitters!"));
}

TEST_F(ParticleEffect, PostInitialisationRestartsFromACleanState)
{
   zypParticleEffect* effect = effectInScene();
   effect->addEmitter(nullptr);
   // At the default 10 a second, the 0.5 s step leaves living particles. The waiting stop below
   // therefore stays pending: emission has ended but the effect has not.
   ASSERT_TRUE(effect->playEffect(true));
   step(0.5f);
   effect->stopEffect(true, false);
   EXPECT_TRUE(emitterOf(effect, 0)->getEmissionStopped());
   // Post-initialisation starts the effect afresh: the age returns to 0, the pending stop is
   // dropped and the emitter emits again. A leftover waiting flag would end the new run early.
   graph->performPostInit();
   EXPECT_TRUE(effect->getIsPlaying());
   EXPECT_EQ(effect->getEffectAge(), 0.0f);
   EXPECT_FALSE(effect->getWaitingForParticles());
   EXPECT_FALSE(emitterOf(effect, 0)->getEmissionStopped());
}

}  // namespace
