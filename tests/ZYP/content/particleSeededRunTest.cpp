// A seeded particle effect of five emitters covering the graph kinds (life graphs
// of size, speed, spin, colour, visibility, force and random motion; repeating
// graphs; emitter-level and effect scale graphs changing over time; fixed,
// random and aligned orientations; single, attached and animated particles)
// stepped through a cycle restart, every particle's values compared bit for bit
// with a recorded run: digests of the state at checkpoints and full rows. The run
// is the same with the update's lanes in vector types and lane by lane.
#include "ZYP/render/sceneGLFixture.h"

#include "console/console.h"
#include "math/mathRandom.h"
#include "ZYP/content/zypParticleEffect.h"
#include "ZYP/content/zypParticleEmitter.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

typedef zypParticleEmitter E;
typedef zypParticleEffect X;

struct Key
{
   // The time of the first key in a list is never read by keys(), so each list here starts at 0.
   F32 time;
   F32 value;
};

/// FNV-1a over the bits of the values fed.
struct Digest
{
   // The running value is never reset, so whatever is fed later builds on everything fed before
   // it. Two runs agree only if the same values arrive in the same order.
   U64 value = 14695981039346656037ull;

   void add(const void* data, size_t size)
   {
      const U8* bytes = static_cast<const U8*>(data);
      for (size_t i = 0; i < size; i++)
         value = (value ^ bytes[i]) * 1099511628211ull;
   }
   // Hashes the four bytes rather than the number, so 0.0 and -0.0 give different digests although
   // they compare equal.
   void add(F32 f) { add(&f, sizeof f); }
   void add(U32 u) { add(&u, sizeof u); }
};

// Widening to double is exact and %a prints without decimal rounding, so equal text means the same
// float, down to the sign of a zero. For example 50.0 becomes 0x1.9p+5, since 1.5625 x 32 = 50.
std::string hex(F32 f)
{
   char text[32];
   std::snprintf(text, sizeof text, "%a", double(f));
   return text;
}

class ParticleSeededRun : public SceneGLTest, public testing::WithParamInterface<bool>
{
protected:
   zypParticleEffect* effect = nullptr;

   void SetUp() override
   {
      SceneGLTest::SetUp();
      // The switch belongs to the class and not to one emitter, so it outlasts the test. TearDown
      // turns it back on, or the Plain run would leave later tests in the process running lane by
      // lane.
      zypParticleEmitter::setVectorLanes(GetParam());
   }
   void TearDown() override
   {
      zypParticleEmitter::setVectorLanes(true);
      Con::setVariable("$pref::ZYP::particleEngineQuantityScale", "");
      SceneGLTest::TearDown();
   }

   // Relies on the graph already having a key at index 0: the first value overwrites that key, and
   // the rest are added by time. {{0, 0.5}, {0.25, 1.5}} sets key 0 to 0.5, then adds 1.5 at 0.25.
   // Use it once per graph, since a second call would not remove the keys added by the first.
   static void keys(zypGraphField& g, std::initializer_list<Key> list, F32 repeat = 0.0f)
   {
      bool first = true;
      for (const Key& k : list)
      {
         if (first)
            g.setDataKeyValue(0, k.value);
         else
            g.addDataKey(k.time, k.value);
         first = false;
      }
      g.setTimeRepeat(repeat);
   }
   void keys(zypParticleEmitter* e, E::Graph g, std::initializer_list<Key> list, F32 repeat = 0.0f)
   {
      keys(e->getGraph(g), list, repeat);
   }

   zypParticleEmitter* addEmitter()
   {
      zypParticleEmitter* e = dynamic_cast<zypParticleEmitter*>(Sim::findObject(effect->addEmitter(nullptr)));
      EXPECT_TRUE(e);
      return e;
   }

   /// Every graph kind over the life: spinning, fixed orientation, an image frame.
   void lifeGraphs(const char* map)
   {
      zypParticleEmitter* e = addEmitter();
      // A failed ASSERT leaves only this helper, and build() carries on with the next emitter. The
      // test checks HasFatalFailure() afterwards for that reason.
      ASSERT_TRUE(e->setImageMap(map, 1));
      e->setEmitterType(E::AREA);
      // Lets height differ from width. In the recorded rows only this emitter's newest particle
      // has two different sizes, about 1.18 by 2; the other four repeat one number.
      e->setFixedAspect(false);
      // More than a full turn on purpose of the record: row 0 holds the rotation as 0x1.4p+5,
      // which is 40, or 400 less 360.
      e->setFixedAngleOffset(400.0f);
      e->setFixedForceAngle(30.0f);
      keys(e, E::QuantityBase, {{0.0f, 200.0f}});
      keys(e, E::ParticleLifeBase, {{0.0f, 1.2f}});
      keys(e, E::ParticleLifeVar, {{0.0f, 0.6f}});
      keys(e, E::SizeXVar, {{0.0f, 1.0f}});
      keys(e, E::SizeXLife, {{0.0f, 0.5f}, {0.25f, 1.5f}, {0.6f, 1.1f}, {1.0f, 0.1f}});
      keys(e, E::SizeYLife, {{0.0f, 1.0f}, {0.5f, 2.0f}, {1.0f, 0.5f}});
      keys(e, E::SpeedBase, {{0.0f, 12.0f}});
      keys(e, E::SpeedLife, {{0.0f, 1.0f}, {0.3f, 0.7f}, {1.0f, 0.2f}});
      keys(e, E::SpinBase, {{0.0f, 120.0f}});
      keys(e, E::SpinVar, {{0.0f, 60.0f}});
      keys(e, E::SpinLife, {{0.0f, 1.0f}, {0.5f, -0.5f}, {1.0f, 2.0f}});
      keys(e, E::FixedForceBase, {{0.0f, 4.0f}});
      // The last key is at 0.4, so the remainder of a particle's life reads past the end of the
      // graph.
      keys(e, E::FixedForceLife, {{0.0f, 0.0f}, {0.4f, 1.0f}});
      keys(e, E::RandomMotionBase, {{0.0f, 6.0f}});
      keys(e, E::RandomMotionVar, {{0.0f, 2.0f}});
      keys(e, E::RandomMotionLife, {{0.0f, 1.0f}, {0.7f, 0.0f}, {1.0f, 0.5f}});
      keys(e, E::RedLife, {{0.0f, 1.0f}, {0.5f, 0.25f}, {1.0f, 0.0f}});
      keys(e, E::GreenLife, {{0.0f, 0.2f}, {1.0f, 0.9f}});
      keys(e, E::BlueLife, {{0.0f, 0.5f}, {0.1f, 0.6f}, {0.2f, 0.4f}, {0.9f, 1.0f}});
      // Visibility starts at 0, which is why row 0 ends its colour with an alpha of 0x0p+0. Its
      // red 1, green 0.2 and blue 0.5 are likewise the first keys of their graphs: that particle
      // has only just been emitted.
      keys(e, E::VisibilityLife, {{0.0f, 0.0f}, {0.2f, 1.0f}, {0.8f, 1.0f}, {1.0f, 0.0f}});
   }

   /// Repeating life graphs, emitter graphs that change with the effect's age, a
   /// random orientation without spin.
   void repeatingGraphs(const char* map)
   {
      zypParticleEmitter* e = addEmitter();
      ASSERT_TRUE(e->setImageMap(map, 3));
      e->setEmitterType(E::LINEX);
      e->setOrientationMode(E::RANDOM);
      e->setRandomAngleOffset(45.0f);
      e->setRandomArc(90.0f);
      keys(e, E::QuantityBase, {{0.0f, 100.0f}, {1.5f, 300.0f}, {2.0f, 50.0f}});
      keys(e, E::QuantityVar, {{0.0f, 50.0f}});
      keys(e, E::ParticleLifeBase, {{0.0f, 0.8f}, {1.0f, 1.6f}});
      // The five repeating graphs of this emitter have five different repeat values, so mixing up
      // the repeat of one graph with another's changes the digest.
      keys(e, E::SizeXBase, {{0.0f, 1.0f}, {0.5f, 3.0f}, {1.0f, 2.0f}}, 1.0f);
      keys(e, E::SpeedBase, {{0.0f, 6.0f}});
      keys(e, E::SpeedVar, {{0.0f, 4.0f}});
      keys(e, E::SizeXLife, {{0.0f, 0.2f}, {0.5f, 1.0f}, {1.0f, 0.4f}}, 2.0f);
      keys(e, E::SpeedLife, {{0.0f, 1.0f}, {0.5f, 0.3f}, {0.75f, 1.2f}}, 0.5f);
      keys(e, E::RedLife, {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}}, 3.0f);
      keys(e, E::VisibilityLife, {{0.0f, 1.0f}, {1.0f, 0.3f}}, 1.5f);
   }

   /// Aligned to the motion, the emitter's own emission graphs, an animation.
   void alignedAnimated()
   {
      zypParticleEmitter* e = addEmitter();
      ASSERT_TRUE(e->setAnimationName("SeededLoop"));
      e->setEmitterType(E::LINEY);
      e->setOrientationMode(E::ALIGNED);
      e->setAlignKeepAligned(true);
      e->setAlignAngleOffset(15.0f);
      e->setUseEffectEmission(false);
      e->setLinkEmissionRotation(true);
      e->setFixedForceAngle(180.0f);
      keys(e, E::QuantityBase, {{0.0f, 80.0f}});
      keys(e, E::ParticleLifeBase, {{0.0f, 1.5f}});
      // The second key lies beyond the 2.5 s cycle, so the angle sets out from 45 towards 135 but
      // the restart comes before it gets there.
      keys(e, E::EmissionAngleBase, {{0.0f, 45.0f}, {3.0f, 135.0f}});
      keys(e, E::EmissionAngleVar, {{0.0f, 30.0f}});
      keys(e, E::EmissionArcBase, {{0.0f, 60.0f}});
      keys(e, E::EmissionForceBase, {{0.0f, 20.0f}});
      keys(e, E::FixedForceBase, {{0.0f, 8.0f}});
      keys(e, E::SpinBase, {{0.0f, 300.0f}});
      keys(e, E::RandomMotionBase, {{0.0f, 3.0f}});
      keys(e, E::GreenLife, {{0.0f, 1.0f}, {1.0f, 0.0f}});
   }

   /// One particle living on past its lifetime, animated and spinning.
   void singleParticle()
   {
      zypParticleEmitter* e = addEmitter();
      ASSERT_TRUE(e->setAnimationName("SeededLoop"));
      e->setSingleParticle(true);
      keys(e, E::ParticleLifeBase, {{0.0f, 0.5f}});
      keys(e, E::SizeXLife, {{0.0f, 1.0f}, {0.5f, 3.0f}}, 0.5f);
      keys(e, E::SpinBase, {{0.0f, -90.0f}});
      // Row 3 records red as 0x1p-1, the 0.5 of the last key, because the particle has outlived
      // its 0.5 s and stays at the end of this graph.
      keys(e, E::RedLife, {{0.0f, 1.0f}, {1.0f, 0.5f}});
   }

   /// Attached to the rotated effect, aligned once at emission, some lifetimes 0.
   void attachedShortLived(const char* map)
   {
      zypParticleEmitter* e = addEmitter();
      ASSERT_TRUE(e->setImageMap(map, 0));
      e->setOrientationMode(E::ALIGNED);
      e->setAlignAngleOffset(-20.0f);
      // Row 4 shows the effect of attaching: its position is about (1.4, 1.5), relative to the
      // emitter, while the unattached emitters record world positions around the effect's (50,
      // 40).
      e->setAttachPositionToEmitter(true);
      e->setAttachRotationToEmitter(true);
      keys(e, E::QuantityBase, {{0.0f, 40.0f}});
      keys(e, E::ParticleLifeBase, {{0.0f, 0.3f}});
      // The variation is three times the base, enough to carry a lifetime down to nothing.
      keys(e, E::ParticleLifeVar, {{0.0f, 0.9f}});
      // Height follows width here because the aspect stays fixed, so the 5 does not appear in row
      // 4, where both sizes are 2.375.
      keys(e, E::SizeYBase, {{0.0f, 5.0f}});
      keys(e, E::SpinBase, {{0.0f, 0.00005f}});
      keys(e, E::BlueLife, {{0.0f, 1.0f}, {0.5f, 0.0f}, {1.0f, 1.0f}});
   }

   void build()
   {
      // Gives four 16 x 16 cells in one row, frames 0 to 3. The largest products, 63 x 4 = 252 and
      // 15 x 16 = 240, still fit a U8.
      writeTestPng("cells.png", 64, 16, [](S32 x, S32 y) { return ColorI(U8(x * 4), U8(y * 16), 128, 255); });
      zypImageMapDatablock* map = cellMap("SeededCells", "cells.png", 16, 16);
      ASSERT_TRUE(map);
      ASSERT_TRUE(fourFrameLoop("SeededLoop", "SeededCells", "0.4"));

      // Seeded before the effect and its emitters exist, so both lane modes start from the same
      // random sequence. An extra draw from this generator after this point shifts the later ones
      // and invalidates the recorded values.
      Math::scriptRandom.setSeed(4242);
      effect = make<zypParticleEffect>();
      effect->setPosition(Point2F(50.0f, 40.0f));
      effect->setSize(Point2F(30.0f, 20.0f));
      effect->setRotation(30.0f);
      graph->addToScene(effect);
      keys(effect->getGraph(X::VisibilityScale), {{0.0f, 0.8f}, {1.0f, 0.4f}});
      keys(effect->getGraph(X::SizeXScale), {{0.0f, 1.0f}, {2.0f, 1.5f}});
      keys(effect->getGraph(X::SpeedScale), {{0.0f, 1.0f}, {1.0f, 0.5f}, {2.0f, 1.0f}});
      keys(effect->getGraph(X::EmissionAngleVar), {{0.0f, 40.0f}});
      // The order of these five calls fixes the emitter indices 0 to 4 that live and rows are
      // written against.
      lifeGraphs(map->getIdString());
      repeatingGraphs(map->getIdString());
      alignedAnimated();
      singleParticle();
      attachedShortLived(map->getIdString());
      // At 60 updates a second the restart falls around update 150, so the last two checkpoints,
      // 175 and 200, lie in the second cycle.
      effect->setEffectLifeMode("CYCLE", "2.5");
      ASSERT_TRUE(effect->playEffect(true));
   }

   U32 frameOf(const zypParticleEmitter& e, const zypParticle& p) const
   {
      // An animated particle carries its own frame, while the still ones share their emitter's, so
      // p.animation is read only when the emitter uses an animation.
      return e.getUsingAnimation() ? p.animation->getImageFrame() : e.getFrame();
   }

   /// Every live particle's count, position, size, colour, rotation, corners and frame.
   void addState(Digest& d) const
   {
      for (U32 i = 0; i < effect->getEmitterCount(); i++)
      {
         const zypParticleEmitter* e = effect->getEmitter(i);
         const zypParticlePool& pool = e->getParticlePool();
         // The count goes in first, so an emitter with no live particles still leaves its mark on
         // the digest.
         d.add(pool.getActiveCount());
         // Newest first.
         for (const zypParticle* p = pool.end(); p != pool.begin();)
         {
            // end() is one past the newest particle, hence the step back before reading. With an
            // empty pool begin and end meet and the loop is skipped.
            --p;
            for (F32 f : {p->position.x, p->position.y, p->size.x, p->size.y, p->colour.red, p->colour.green,
                          p->colour.blue, p->colour.alpha, p->rotation})
               d.add(f);
            for (const Point2F& c : p->corners)
            {
               d.add(c.x);
               d.add(c.y);
            }
            d.add(frameOf(*e, *p));
         }
      }
   }

   /// The newest particle of an emitter as text, values in hexadecimal.
   std::string row(U32 emitter) const
   {
      const zypParticleEmitter* e = effect->getEmitter(emitter);
      // Needs at least one live particle. The recorded counts, the smallest being 1, meet this for
      // each emitter.
      const zypParticle& p = e->getParticlePool().newest();
      std::string text;
      for (F32 f : {p.position.x, p.position.y, p.size.x, p.size.y, p.colour.red, p.colour.green, p.colour.blue,
                    p.colour.alpha, p.rotation, p.corners[2].x, p.corners[2].y})
         text += hex(f) + " ";
      return text + std::to_string(frameOf(*e, p));
   }
};

TEST_P(ParticleSeededRun, EveryParticleMatchesTheRecordedRun)
{
   build();
   if (HasFatalFailure())
      return;
   ASSERT_EQ(effect->getEmitterCount(), 5u);
   // The chained digest after every 25th update of 1/60 s; the cycle restarts at 2.5 s.
   const U64 recorded[] = {0xc175b85bbbb72336ull, 0xe4dfbef795c62147ull, 0xfaaf27687b050620ull,
                           0x169bc6877d1d6925ull, 0x60b3e1a55497ec6dull, 0x4274fd4b6511562full,
                           0x906a46fc26b0fea5ull, 0x9f67afcc243fc32cull};
   const U32 every = 25;
   // Fed after each update and not just at checkpoints. A difference first arising at update 30
   // therefore shows at checkpoint 50 and carries into the later ones, so the first failing
   // checkpoint narrows the cause to 25 updates.
   Digest chain;
   for (U32 update = 1; update <= every * 8; update++)
   {
      zypStepScene(graph, 1.0f / 60.0f, graph->getDebugStats());
      addState(chain);
      if (update % every == 0)
      {
         char text[24];
         // Printed as a literal in the form used by the recorded array. It takes 2 + 16 + 3
         // characters and a terminator, 22 of the 24 bytes.
         std::snprintf(text, sizeof text, "0x%016llxull", static_cast<unsigned long long>(chain.value));
         // Update 50 compares with recorded[50 / 25 - 1], the second entry. The loop bound of
         // every * 8 must stay in step with the eight entries.
         EXPECT_EQ(chain.value, recorded[update / every - 1]) << "after update " << update << ": " << text;
      }
   }
   // The live counts and the newest particle of each emitter after the last update.
   const U32 live[] = {163, 126, 65, 1, 10};
   // Each row is two adjacent literals that the compiler joins, and the space closing the first
   // one keeps the values apart. The fields follow the order in row(): position, size, colour,
   // rotation, the third corner, then the frame.
   const char* const rows[] = {
      "0x1.e72cc4p+5 0x1.88faf2p+5 0x1.2dc25ap+0 0x1p+1 0x1p+0 0x1.99999ap-3 0x1p-1 0x0p+0 0x1.4p+5 0x1.efedd6p+5 "
      "0x1.8c13fp+5 1",
      "0x1.c39118p+5 0x1.5dc5a8p+5 0x1.ed3a06p-2 0x1.ed3a06p-2 0x0p+0 0x1p+0 0x1p+0 0x1.99999ap-1 0x1.12e2c4p+6 "
      "0x1.c60fbp+5 0x1.5cad0cp+5 3",
      "0x1.952092p+5 0x1.371e92p+5 0x1.344444p+1 0x1.344444p+1 0x1p+0 0x1p+0 0x1p+0 0x1.99999ap-1 -0x1.4fed5ep+6 "
      "0x1.8c8e96p+5 0x1.41b5acp+5 0",
      "0x1.9p+5 0x1.4p+5 0x1.818c72p+2 0x1.818c72p+2 0x1p-1 0x1p+0 0x1p+0 0x1.99999ap-2 -0x1.200002p+6 0x1.808766p+5 "
      "0x1.5e5d1cp+5 3",
      "0x1.6545fcp+0 0x1.8bfae6p+0 0x1.3p+1 0x1.3p+1 0x1p+0 0x1p+0 0x1.1d2e34p-1 0x1.6c3c7p-1 0x1.3be21cp+7 "
      "0x1.7b62ecp-1 0x1.098p-12 0",
   };
   for (U32 i = 0; i < 5; i++)
      EXPECT_EQ(effect->getEmitter(i)->getActiveParticleCount(), live[i]) << "emitter " << i;
   for (U32 i = 0; i < 5; i++)
      EXPECT_EQ(row(i), rows[i]) << "emitter " << i;
}

// Both modes are held to the same recorded values, so a change to one lane path that alters a
// single bit fails under its own name, Vector or Plain.
INSTANTIATE_TEST_SUITE_P(Lanes, ParticleSeededRun, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Vector" : "Plain"; });

}  // namespace
