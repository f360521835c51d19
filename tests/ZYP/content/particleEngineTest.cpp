// The particle engine without a window: emission counts by the quantity rule and
// its backlog limit, single-particle mode, line-pick collisions with their
// responses and callback, attachment, aligned orientation and the pool's counts.
#include "ZYP/render/sceneGLFixture.h"

#include "console/console.h"
#include "math/mathRandom.h"
#include "ZYP/content/zypParticleEffect.h"
#include "ZYP/content/zypParticleEmitter.h"
#include "ZYP/core/zypDebugStats.h"
#include "ZYP/physics/zypPhysics.h"

#include <cmath>

namespace {

class ParticleEngine : public SceneSpriteTest
{
protected:
   zypParticleEffect* effect = nullptr;
   zypParticleEmitter* emitter = nullptr;
   zypDebugStats stats;

   void SetUp() override
   {
      SceneSpriteTest::SetUp();
      Math::scriptRandom.setSeed(1);
      Con::setVariable("$pref::ZYP::particleEngineQuantityScale", "");
      effect = make<zypParticleEffect>();
      graph->addToScene(effect);
      emitter = dynamic_cast<zypParticleEmitter*>(Sim::findObject(effect->addEmitter(nullptr)));
      ASSERT_TRUE(emitter);
      ASSERT_TRUE(effect->playEffect(true));
   }

   void key(zypParticleEmitter::Graph g, F32 value) { emitter->getGraph(g).setDataKeyValue(0, value); }
   void effectKey(zypParticleEffect::Graph g, F32 value) { effect->getGraph(g).setDataKeyValue(0, value); }

   U32 tick(F32 dt)
   {
      stats = zypDebugStats();
      emitter->integrateEmitter(dt, stats);
      return emitter->getActiveParticleCount();
   }

   const zypParticle& newest() const { return emitter->getParticlePool().newest(); }

   /// Particles fly along +x at 50 units a second, one emitted then emission stopped.
   void shootOne()
   {
      effectKey(zypParticleEffect::EmissionAngleBase, 90.0f);
      effectKey(zypParticleEffect::EmissionArcBase, 0.0f);
      ASSERT_EQ(tick(0.1f), 1u);
      emitter->stopEmission();
   }
};

// ---- Emission ----

TEST_F(ParticleEngine, EmitsByTheQuantityRule)
{
   // 10 a second at dt 0.1: one particle a tick, the timer back at 0.
   for (U32 i = 1; i <= 5; i++)
   {
      EXPECT_EQ(tick(0.1f), i);
      EXPECT_EQ(emitter->getEmissionTimer(), 0.0f) << i;
   }
   EXPECT_EQ(stats.particlesUsed, 5u);
   EXPECT_EQ(stats.particlesFree, 16u);

   // The preference halves the rate; empty means 1 again.
   Con::setVariable("$pref::ZYP::particleEngineQuantityScale", "0.5");
   for (U32 i = 0; i < 10; i++)
      tick(0.1f);
   EXPECT_EQ(emitter->getActiveParticleCount(), 10u);
   Con::setVariable("$pref::ZYP::particleEngineQuantityScale", "");
   for (U32 i = 0; i < 10; i++)
      tick(0.1f);
   // The first five have lived past their 2 s.
   EXPECT_EQ(emitter->getActiveParticleCount(), 15u);
   EXPECT_EQ(stats.particlesFree, 16u);

   // At 10 a second for 2 s each about 20 live; the pool keeps its blocks.
   for (U32 i = 0; i < 30; i++)
      tick(0.1f);
   EXPECT_NEAR(emitter->getActiveParticleCount(), 20.0, 1.0);
   EXPECT_EQ(emitter->getParticlePool().getAllocatedCount(), 32u);
   emitter->freeAllParticles();
   EXPECT_EQ(emitter->getActiveParticleCount(), 0u);
   EXPECT_EQ(emitter->getParticlePool().begin(), emitter->getParticlePool().end());
   EXPECT_EQ(emitter->getParticlePool().getAllocatedCount(), 32u);
}

TEST_F(ParticleEngine, SceneStatisticsCountEachUpdate)
{
   for (U32 i = 0; i < 3; i++)
      zypStepScene(graph, 0.1f, graph->getDebugStats());
   ASSERT_GT(emitter->getActiveParticleCount(), 0u);
   EXPECT_EQ(graph->getDebugStats().particlesUsed, emitter->getActiveParticleCount());
   EXPECT_EQ(graph->getDebugStats().particlesFree, 16u);
}

TEST_F(ParticleEngine, BacklogAfterAPauseIsLimited)
{
   key(zypParticleEmitter::ParticleLifeBase, 100.0f);
   key(zypParticleEmitter::QuantityBase, 0.0f);
   for (U32 i = 0; i < 36; i++)
      EXPECT_EQ(tick(100.0f), 0u);
   EXPECT_NEAR(emitter->getEmissionTimer(), 3600.0f, 0.01f);
   key(zypParticleEmitter::QuantityBase, 1000.0f);
   // At most ceil(1000 x (0.125 + 1)); the timer keeps less than one period.
   EXPECT_EQ(tick(0.125f), 1125u);
   EXPECT_LT(emitter->getEmissionTimer(), 0.001f);
   EXPECT_EQ(tick(0.125f), 1250u);

   // A steady rate is never cut.
   key(zypParticleEmitter::QuantityBase, 3.0f);
   emitter->resetForPlay(true);
   U32 total = 0;
   for (U32 i = 0; i < 100; i++)
      total = tick(0.1f);
   EXPECT_NEAR(total, 30.0, 1.0);
}

TEST_F(ParticleEngine, SingleParticleLivesOnAndFollowsItsLifeGraphs)
{
   emitter->setSingleParticle(true);
   emitter->getGraph(zypParticleEmitter::SizeXLife).addDataKey(1.0f, 3.0f);
   emitter->getGraph(zypParticleEmitter::RedLife).addDataKey(1.0f, 0.25f);
   for (U32 i = 0; i < 10; i++)
      EXPECT_EQ(tick(1.0f), 1u);
   // Base width 2, aged 9 s of 2: the graphs read at 1.
   EXPECT_FLOAT_EQ(newest().size.x, 6.0f);
   EXPECT_FLOAT_EQ(newest().size.y, 6.0f);
   EXPECT_FLOAT_EQ(newest().colour.red, 0.25f);
   EXPECT_EQ(newest().speed, 0.0f);
   EXPECT_EQ(newest().position, effect->getPosition());
   // Stopping frees the single particle at once.
   effect->stopEffect(true, false);
   EXPECT_EQ(emitter->getActiveParticleCount(), 0u);
}

TEST_F(ParticleEngine, ZeroLifetimeReadsAgeZero)
{
   key(zypParticleEmitter::ParticleLifeBase, 0.0f);
   emitter->getGraph(zypParticleEmitter::SizeXLife).addDataKey(1.0f, 3.0f);
   ASSERT_EQ(tick(0.1f), 1u);
   // A step of 0 keeps it, read at age 0.
   ASSERT_EQ(tick(0.0f), 1u);
   EXPECT_FLOAT_EQ(newest().size.x, 2.0f);
   EXPECT_TRUE(std::isfinite(newest().corners[2].x));
   EXPECT_EQ(tick(0.1f), 1u);
}

TEST_F(ParticleEngine, StopWaitsForTheLastParticle)
{
   key(zypParticleEmitter::ParticleLifeBase, 0.5f);
   effect->integrateObject(0.0f, 0.1f, stats);
   ASSERT_EQ(emitter->getActiveParticleCount(), 1u);
   effect->stopEffect(true, false);
   effect->integrateObject(0.0f, 0.3f, stats);
   EXPECT_TRUE(effect->getIsPlaying());
   EXPECT_EQ(emitter->getActiveParticleCount(), 1u);
   effect->integrateObject(0.0f, 0.3f, stats);
   EXPECT_EQ(emitter->getActiveParticleCount(), 0u);
   EXPECT_FALSE(effect->getIsPlaying());
}

TEST_F(ParticleEngine, PeakSearchCountsByTheEmissionRule)
{
   U32 count = 0;
   F32 time = 0.0f;
   ASSERT_TRUE(effect->findParticlePeak(1.0f, 0.3f, 1000, count, time));
   EXPECT_EQ(count, 9u);
   EXPECT_FLOAT_EQ(time, 0.9f);
   // A limit below the next count keeps the last peak under it.
   ASSERT_TRUE(effect->findParticlePeak(1.0f, 0.3f, 5, count, time));
   EXPECT_EQ(count, 3u);
   EXPECT_FLOAT_EQ(time, 0.3f);
}

TEST_F(ParticleEngine, RandomMotionDrawsFromTheScriptGenerator)
{
   key(zypParticleEmitter::RandomMotionBase, 2.0f);
   shootOne();
   // Two draws a particle and update, going on from the generator's state.
   Math::setRandomSeed(0);
   tick(0.1f);
   MRandomLCG expected(0);
   expected.nextI();
   expected.nextI();
   EXPECT_EQ(Math::getRandomSeed(), expected.getState());

   // Without random motion nothing is drawn: a seed not yet drawn from stays as set.
   key(zypParticleEmitter::RandomMotionLife, 0.0f);
   Math::setRandomSeed(-5);
   ASSERT_EQ(tick(0.1f), 1u);
   EXPECT_EQ(Math::getRandomSeed(), -5);
}

// ---- Orientation and attachment ----

TEST_F(ParticleEngine, AlignedParticlesFaceTheirMotion)
{
   emitter->setOrientationMode(zypParticleEmitter::ALIGNED);
   emitter->setAlignKeepAligned(true);
   for (F32 offset : {0.0f, 10.0f})
   {
      emitter->setAlignAngleOffset(offset);
      emitter->resetForPlay(true);
      shootOne();
      tick(0.1f);
      EXPECT_NEAR(newest().motion.x, 5.0f, 1e-4f);
      EXPECT_FLOAT_EQ(newest().rotation, -90.0f - offset);
   }
}

TEST_F(ParticleEngine, AttachedParticlesFollowTheEffect)
{
   shootOne();
   tick(0.1f);
   const Point2F world = newest().position;
   effect->getPhysics().setPosition(Point2F(3.0f, 4.0f));
   effect->getPhysics().setRotation(90.0f);
   emitter->setAttachRotationToEmitter(true);
   emitter->setAttachPositionToEmitter(true);
   const Point2F relative = newest().position;
   EXPECT_FALSE(relative == world);
   // Back to world positions: the particle has not moved.
   emitter->setAttachPositionToEmitter(false);
   EXPECT_NEAR(newest().position.x, world.x, 1e-4f);
   EXPECT_NEAR(newest().position.y, world.y, 1e-4f);

   // Attached: a new particle starts at the effect's origin, relative (0, 0).
   emitter->setAttachPositionToEmitter(true);
   emitter->resetForPlay(true);
   tick(0.1f);
   EXPECT_EQ(newest().position, Point2F(0.0f, 0.0f));
}

// ---- Collisions ----

TEST_F(ParticleEngine, CollisionResponses)
{
   // A wall from x = 3 to 5; a particle moves 5 units in a step of 0.1.
   sprite(Point2F(4.0f, 0.0f), Point2F(2.0f, 20.0f));
   effect->setCollisionGroups(~0u);
   effect->setCollisionLayers(~0u);
   struct Case
   {
      S32 mode;
      U32 left;
      Point2F motion;
   };
   const Case cases[] = {
      {COLLISION_RESPONSE_KILL, 0, Point2F()},
      {COLLISION_RESPONSE_STICKY, 1, Point2F(0.0f, 0.0f)},
      {COLLISION_RESPONSE_CLAMP, 1, Point2F(0.0f, 0.0f)},
      {COLLISION_RESPONSE_BOUNCE, 1, Point2F(-5.0f, 0.0f)},
   };
   for (const Case& c : cases)
   {
      effect->getPhysics().setCollisionResponse(c.mode);
      effect->getPhysics().setRestitution(1.0f);
      emitter->resetForPlay(true);
      shootOne();
      EXPECT_TRUE(emitter->collideParticles(0.1f, stats)) << c.mode;
      ASSERT_EQ(emitter->getActiveParticleCount(), c.left) << c.mode;
      if (!c.left)
         continue;
      EXPECT_NEAR(newest().position.x, 3.0f, 1e-3f) << c.mode;
      EXPECT_NEAR(newest().motion.x, c.motion.x, 1e-3f) << c.mode;
      // A collided particle stays at the hit point in the same tick.
      tick(0.1f);
      EXPECT_NEAR(newest().position.x, 3.0f, 1e-3f) << c.mode;
   }
   // Nothing on the way: no collision.
   emitter->resetForPlay(true);
   effectKey(zypParticleEffect::EmissionAngleBase, 270.0f);
   ASSERT_EQ(tick(0.1f), 1u);
   EXPECT_FALSE(emitter->collideParticles(0.1f, stats));
}

TEST_F(ParticleEngine, CollisionCallbackMayDeleteTheEffect)
{
   installScripts();
   sprite(Point2F(4.0f, 0.0f), Point2F(2.0f, 20.0f));
   effect->setCollisionGroups(~0u);
   effect->setCollisionLayers(~0u);
   effect->setUseEffectCollisions(false);
   effect->getPhysics().setCollisionResponse(COLLISION_RESPONSE_KILL);
   zypParticleEmitter* second = dynamic_cast<zypParticleEmitter*>(Sim::findObject(effect->addEmitter(nullptr)));
   ASSERT_TRUE(second);
   effect->playEffect(true);
   shootOne();
   Con::setIntVariable("$emitter", S32(second->getId()));
   Con::evaluate("function zypParticleEffect::onParticleCollision(%this) { $hits++; $emitter.delete(); %this.delete(); }");
   const SimObjectId id = effect->getId();
   zypCollisionStatus status;
   effect->checkCollisionSend(0.1f, status, stats);
   EXPECT_EQ(Con::getIntVariable("$hits"), 1);
   EXPECT_FALSE(Sim::findObject(id));
   EXPECT_FALSE(Sim::findObject(Con::getIntVariable("$emitter")));
}

}  // namespace
