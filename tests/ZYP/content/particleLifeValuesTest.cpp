// Every live particle's life values after each update, bit for bit against the
// graph fields read one at a time: graphs sharing one timing (short and long,
// repeating), graphs of different timings, and only constant graphs; with the
// update's lanes in vector types and lane by lane.
#include "ZYP/render/sceneGLFixture.h"

#include "console/console.h"
#include "math/mathRandom.h"
#include "ZYP/content/zypParticleEffect.h"
#include "ZYP/content/zypParticleEmitter.h"
#include "ZYP/core/zypDebugStats.h"

#include <bit>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Advances emitters under four graph setups and, after each update, works out every live
// particle's values again from single graph reads. The expected values combine the particle's
// stored base values with the graphs at its age divided by its lifetime. They must match to the
// last bit, so even a change in the order of the arithmetic can fail the test. The test parameter
// switches the emitter's vector lanes on or off, and each setup runs both ways.
typedef zypParticleEmitter E;
typedef zypParticleEffect X;

class ParticleLifeValues : public SceneSpriteTest, public testing::WithParamInterface<bool>
{
protected:
   void SetUp() override
   {
      SceneSpriteTest::SetUp();
      zypParticleEmitter::setVectorLanes(GetParam());
   }
   void TearDown() override
   {
      // The switch is static and outlives the test, so it is turned back on for whatever runs next
      // in the same process.
      zypParticleEmitter::setVectorLanes(true);
      SceneSpriteTest::TearDown();
   }

   // A graph already has its first key, so the first value only replaces that key's value and
   // times[0] is not used. With times 0 and 0.5 and values 0.8 and 0.4, key 0 becomes 0.8 and a
   // key of 0.4 is added at 0.5. There must be at least as many times as values.
   static void keys(zypGraphField& g, const std::vector<F32>& times, std::initializer_list<F32> values)
   {
      U32 k = 0;
      for (F32 value : values)
      {
         if (k == 0)
            g.setDataKeyValue(0, value);
         else
            g.addDataKey(times[k], value);
         k++;
      }
   }

   // The lower bound is applied first, so the maximum wins if the bounds ever cross. A value equal
   // to the minimum yields the minimum itself, which turns -0.0 into 0.0 for a minimum of 0.0;
   // that shows in a comparison of bits.
   static F32 clampTo(F32 value, const zypGraphField& bounds)
   {
      const F32 low = value > bounds.getMinValue() ? value : bounds.getMinValue();
      return bounds.getMaxValue() < low ? bounds.getMaxValue() : low;
   }

   /// Each value of every live particle as the graphs give it at its life fraction.
   static void expectLifeValues(const zypParticleEmitter& e, const zypParticleEffect& effect, const std::string& where)
   {
      const auto graph = [&](E::Graph g) -> const zypGraphField& { return e.getGraph(g); };
      const auto same = [&](F32 actual, F32 expected, const char* what) {
         // Comparing floats directly would accept -0.0 for 0.0 and reject a NaN against the same
         // NaN. Comparing the bits avoids both.
         EXPECT_EQ(std::bit_cast<U32>(actual), std::bit_cast<U32>(expected))
            << where << " " << what << ": " << actual << " against " << expected;
      };
      const zypParticlePool& pool = e.getParticlePool();
      for (const zypParticle* p = pool.begin(); p != pool.end(); ++p)
      {
         // A lifetime of 0 would divide by zero, so such a particle is read at the start of its
         // graphs.
         const F32 a = p->lifetime > 0.0f ? p->age / p->lifetime : 0.0f;
         const auto at = [&](E::Graph g) { return graph(g).getGraphValue(a); };
         // The life graph scales the particle's own base size, and the product is held within the
         // limits of the base graph, not those of the life graph.
         const F32 sizeX = clampTo(at(E::SizeXLife) * p->baseSize.x, graph(E::SizeXBase));
         same(p->size.x, sizeX, "size x");
         // With a fixed aspect the height copies the finished width, and neither Y graph has a
         // say.
         same(p->size.y, e.getFixedAspect() ? sizeX : clampTo(at(E::SizeYLife) * p->baseSize.y, graph(E::SizeYBase)),
              "size y");
         same(p->speed, clampTo(at(E::SpeedLife) * p->baseSpeed, graph(E::SpeedBase)), "speed");
         // Spin is the one product left without limits, so the negative key in the first setup
         // passes straight through.
         same(p->spin, at(E::SpinLife) * p->baseSpin, "spin");
         same(p->fixedForce, clampTo(at(E::FixedForceLife) * p->baseFixedForce, graph(E::FixedForceBase)),
              "fixed force");
         same(p->randomMotion, clampTo(at(E::RandomMotionLife) * p->baseRandomMotion, graph(E::RandomMotionBase)),
              "random motion");
         same(p->colour.red, clampTo(at(E::RedLife), graph(E::RedLife)), "red");
         same(p->colour.green, clampTo(at(E::GreenLife), graph(E::GreenLife)), "green");
         same(p->colour.blue, clampTo(at(E::BlueLife), graph(E::BlueLife)), "blue");
         // The emitter's visibility and the effect's scale are both read at the particle's life
         // fraction, multiplied, and only then limited. In the first setup, at 0.3 of its life, a
         // particle gets 1.0 * 0.8 = 0.8.
         same(p->colour.alpha,
              clampTo(at(E::VisibilityLife) * effect.getGraph(X::VisibilityScale).getGraphValue(a),
                      graph(E::VisibilityLife)),
              "alpha");
      }
   }
};

TEST_P(ParticleLifeValues, EveryParticleReadsTheGraphsAtItsLifeFraction)
{
   const std::vector<F32> four = {0.0f, 0.3f, 0.7f, 1.0f};
   const std::vector<F32> seven = {0.0f, 0.1f, 0.25f, 0.4f, 0.55f, 0.8f, 1.0f};
   struct Case
   {
      const char* name;
      std::function<void(zypParticleEmitter&, zypParticleEffect&)> setUp;
   };
   const Case cases[] = {
      {"one timing of four keys, every graph changing",
       [&](zypParticleEmitter& e, zypParticleEffect& x) {
          // Without this the height would follow the width and the SizeYLife keys below would go
          // untested.
          e.setFixedAspect(false);
          keys(e.getGraph(E::SizeXLife), four, {0.5f, 1.5f, 1.1f, 0.1f});
          keys(e.getGraph(E::SizeYLife), four, {1.0f, 2.0f, 0.5f, 0.25f});
          keys(e.getGraph(E::SpeedLife), four, {1.0f, 0.7f, 0.2f, 0.0f});
          keys(e.getGraph(E::SpinLife), four, {1.0f, -0.5f, 2.0f, 0.0f});
          keys(e.getGraph(E::FixedForceLife), four, {0.0f, 1.0f, 0.5f, 0.25f});
          keys(e.getGraph(E::RandomMotionLife), four, {1.0f, 0.0f, 0.5f, 1.0f});
          keys(e.getGraph(E::RedLife), four, {1.0f, 0.25f, 0.0f, 0.5f});
          keys(e.getGraph(E::GreenLife), four, {0.2f, 0.9f, 0.4f, 0.1f});
          keys(e.getGraph(E::BlueLife), four, {0.5f, 0.6f, 0.4f, 1.0f});
          keys(e.getGraph(E::VisibilityLife), four, {0.0f, 1.0f, 1.0f, 0.0f});
          x.getGraph(X::VisibilityScale).setDataKeyValue(0, 0.8f);
       }},
      {"one timing of seven keys, repeating twice, scaled, fixed aspect",
       [&](zypParticleEmitter& e, zypParticleEffect&) {
          keys(e.getGraph(E::SizeXLife), seven, {0.2f, 1.0f, 0.4f, 3.0f, 0.7f, 1.2f, 0.1f});
          keys(e.getGraph(E::SpeedLife), seven, {1.0f, 0.3f, 1.2f, 0.0f, 0.9f, 0.5f, 0.2f});
          keys(e.getGraph(E::RedLife), seven, {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f});
          for (E::Graph g : {E::SizeXLife, E::SpeedLife, E::RedLife})
             e.getGraph(g).setTimeRepeat(2.0f);
          // Only the speed graph is scaled, so graphs that share key times and repeat still differ
          // in how their values are formed.
          e.getGraph(E::SpeedLife).setValueScale(1.5f);
       }},
      {"two timings, the effect's visibility scale on its own time scale",
       [&](zypParticleEmitter& e, zypParticleEffect& x) {
          keys(e.getGraph(E::SizeXLife), four, {0.5f, 1.5f, 1.1f, 0.1f});
          keys(e.getGraph(E::VisibilityLife), four, {0.0f, 1.0f, 1.0f, 0.0f});
          // Seven keys here against four above, so one segment position cannot serve both graphs.
          keys(e.getGraph(E::GreenLife), seven, {0.2f, 0.9f, 0.4f, 0.1f, 0.3f, 0.6f, 0.0f});
          keys(x.getGraph(X::VisibilityScale), {0.0f, 0.5f}, {0.8f, 0.4f});
       }},
      {"only constant graphs",
       [&](zypParticleEmitter& e, zypParticleEffect& x) {
          e.getGraph(E::RedLife).setDataKeyValue(0, 0.25f);
          x.getGraph(X::VisibilityScale).setDataKeyValue(0, 0.5f);
       }},
   };
   for (const Case& c : cases)
   {
      // Seeding again for each setup gives it the same random sequence in every run, whatever ran
      // before it and whichever lane mode is on.
      Math::scriptRandom.setSeed(77);
      zypParticleEffect* effect = make<zypParticleEffect>();
      effect->setSize(Point2F(20.0f, 10.0f));
      graph->addToScene(effect);
      zypParticleEmitter* e = dynamic_cast<zypParticleEmitter*>(Sim::findObject(effect->addEmitter(nullptr)));
      ASSERT_TRUE(e) << c.name;
      e->setEmitterType(E::AREA);
      e->getGraph(E::QuantityBase).setDataKeyValue(0, 60.0f);
      e->getGraph(E::ParticleLifeBase).setDataKeyValue(0, 1.0f);
      // Varying lifetimes put particles born together at different life fractions.
      e->getGraph(E::ParticleLifeVar).setDataKeyValue(0, 0.8f);
      e->getGraph(E::SizeXVar).setDataKeyValue(0, 1.0f);
      e->getGraph(E::SpinBase).setDataKeyValue(0, 90.0f);
      e->getGraph(E::SpinVar).setDataKeyValue(0, 60.0f);
      e->getGraph(E::FixedForceBase).setDataKeyValue(0, 4.0f);
      e->getGraph(E::RandomMotionBase).setDataKeyValue(0, 3.0f);
      // Runs after the common settings, so a setup can override them, and before the effect starts
      // to play.
      c.setUp(*e, *effect);
      ASSERT_TRUE(effect->playEffect(true)) << c.name;
      zypDebugStats stats;
      // 45 steps of 1/30 add up to 1.5, longer than the base life of 1.0, so the checks also meet
      // particles late in life and a pool that some have left.
      for (U32 tick = 0; tick < 45; tick++)
      {
         e->integrateEmitter(1.0f / 30.0f, stats);
         expectLifeValues(*e, *effect, std::string(c.name) + ", tick " + std::to_string(tick));
         // One wrong value tends to repeat for many particles and ticks, so the test stops after
         // the first bad tick.
         if (HasFailure())
            return;
      }
      // With no live particles the comparison loop would pass without checking anything.
      EXPECT_GT(e->getActiveParticleCount(), 20u) << c.name;
   }
}

// The generator names the runs "Vector" and "Plain", so a failure tells which lane mode it came
// from.
INSTANTIATE_TEST_SUITE_P(Lanes, ParticleLifeValues, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Vector" : "Plain"; });

}  // namespace
