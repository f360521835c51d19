// Effect and emitter files: round trips, the bytes of the "2DPF" and "2DPE"
// blocks, older emitter versions, and truncated or corrupted files that must
// leave the effect or emitter as it was.
#include "ZYP/content/imageMapSupport.h"

#include "console/console.h"
#include "core/bitStream.h"
#include "math/mathRandom.h"
#include "ZYP/content/zypParticleEffect.h"
#include "ZYP/content/zypParticleEmitter.h"
#include "ZYP/core/zypDebugStats.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypStreamBlock.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Saves effects and emitters to real files, reads the bytes back, and feeds whole, patched or cut
// copies to the loaders. The fixture gives the tests a scene graph, a fixed random seed, a
// ready-made effect and some byte helpers. For bad files, a text summary of the effect is taken
// before the load and compared after it. Fields are located by searching for the block tags or by
// counting back from the end, so the tests depend on the exact layout that saving writes. An
// effect must be in a scene before it is saved or loaded, while an emitter must belong to an
// effect.
typedef std::vector<unsigned char> Bytes;

class ParticleFile : public ImageMapTest
{
protected:
   zypSceneGraph* graph = nullptr;

   void SetUp() override
   {
      ImageMapTest::SetUp();
      graph = make<zypSceneGraph>();
      // The seed also drives the random damage done to files further down, so a failing round
      // comes back with the same bytes on the next run.
      Math::scriptRandom.setSeed(7);
      // An ofstream creates the file but not its directory, so without this every save into "out"
      // would fail.
      std::filesystem::create_directories("out");
   }

   zypParticleEffect* effectInScene()
   {
      zypParticleEffect* effect = make<zypParticleEffect>();
      graph->addToScene(effect);
      return effect;
   }

   // addEmitter() gives an id that Sim::findObject resolves. The result is null if nothing is
   // found or the object is of another class.
   static zypParticleEmitter* addEmitter(zypParticleEffect* effect)
   {
      return dynamic_cast<zypParticleEmitter*>(Sim::findObject(effect->addEmitter(nullptr)));
   }

   /// An effect of two emitters with settings and graph keys off their defaults.
   zypParticleEffect* authored()
   {
      zypParticleEffect* effect = effectInScene();
      // The graph already holds a key, so this one gets index 1, which is where the round trip
      // test looks for 2.5.
      effect->getGraph(zypParticleEffect::SpeedScale).addDataKey(500.0f, 2.5f);
      zypParticleEmitter* sparks = addEmitter(effect);
      sparks->setEmitterName("sparks");
      sparks->setEmitterType(zypParticleEmitter::AREA);
      sparks->setOrientationMode(zypParticleEmitter::RANDOM);
      sparks->setIntenseParticles(true);
      // Blending is off, yet the factors are set as well, so a load can be checked for both.
      sparks->setBlending(false, "ONE", "ZERO");
      sparks->getGraph(zypParticleEmitter::RedLife).addDataKey(0.5f, 0.25f);
      zypParticleEmitter* smoke = addEmitter(effect);
      smoke->setEmitterName("smoke");
      smoke->setFixedForceAngle(30.0f);
      smoke->setCollisionStatus(false);
      // The selected graph is part of what a file has to restore, so a graph is picked by name
      // here.
      effect->getGraphHost().selectGraph("speed_scale");
      return effect;
   }

   // A file that cannot be opened gives an empty vector, not an error.
   static Bytes readFile(const char* name)
   {
      std::ifstream in(name, std::ios::binary);
      return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }

   static void writeFile(const char* name, const Bytes& bytes)
   {
      // The same name is written again and again with different lengths. Truncating keeps the tail
      // of a longer earlier file from following the new bytes.
      std::ofstream out(name, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
   }

   // Gives the offset of the first match at or after from, or npos. The bound is written as a sum
   // because bytes.size() - length would wrap around when the text is longer than the data.
   static size_t find(const Bytes& bytes, const char* text, size_t from = 0)
   {
      const size_t length = std::strlen(text);
      for (size_t i = from; i + length <= bytes.size(); i++)
         if (std::memcmp(&bytes[i], text, length) == 0)
            return i;
      return std::string::npos;
   }

   // Reads four bytes in the machine's own order. Offsets in a file need not be aligned, hence
   // memcpy; the caller must make sure that at + 4 lies within the data.
   static U32 u32At(const Bytes& bytes, size_t at)
   {
      U32 value;
      std::memcpy(&value, &bytes[at], 4);
      return value;
   }

   /// Emitter names, settings and a graph value that a failed load must keep.
   static std::string describe(zypParticleEffect* effect)
   {
      std::string text;
      for (U32 i = 0; i < effect->getEmitterCount(); i++)
      {
         zypParticleEmitter* e = effect->getEmitter(i);
         // The "sparks" emitter of authored() reads as id, name, type, 0 for blending off, and 2
         // for the first key plus the one at 0.5. The id matters most: where the target has the
         // same settings as the file, only new ids would show that its emitters had been replaced.
         text += std::to_string(e->getId()) + ":" + e->getEmitterName() + ":" +
                 std::to_string(e->getEmitterType()) + ":" + std::to_string(e->getBlendingEnabled()) + ":" +
                 std::to_string(e->getGraph(zypParticleEmitter::RedLife).getDataKeyCount()) + " ";
      }
      text += std::to_string(effect->getGraph(zypParticleEffect::SpeedScale).getDataKeyCount());
      return text;
   }
};

// ---- Round trips and bytes ----

TEST_F(ParticleFile, EffectRoundTripAndBlockBytes)
{
   zypParticleEffect* source = authored();
   // The effect is played and advanced so that there are live particles and a running state for
   // the save to clear.
   ASSERT_TRUE(source->playEffect(true));
   zypDebugStats stats;
   source->integrateObject(0.0f, 0.5f, stats);
   ASSERT_GT(source->getEmitter(0)->getActiveParticleCount(), 0u);
   Con::evaluate("function zypParticleEffect::onStopEffect(%this) { $calls = $calls @ \"stop \"; }"
                 "function zypParticleEffect::onEffectSaved(%this) { $calls = $calls @ \"saved\"; }");
   ASSERT_TRUE(source->saveEffect("out/fx.eff"));
   // Both callbacks append to one variable, so the text proves the order as well: the stop
   // callback ran before the saved one.
   EXPECT_STREQ(Con::getVariable("$calls"), "stop saved");
   // Saving stopped the effect: no particles, not playing.
   EXPECT_FALSE(source->getIsPlaying());
   EXPECT_EQ(source->getEffectFile(), StringTable->insert(""));

   const Bytes bytes = readFile("out/fx.eff");
   const size_t effectAt = find(bytes, "2DPF");
   ASSERT_NE(effectAt, std::string::npos);
   EXPECT_EQ(u32At(bytes, effectAt + 4), 2u);
   EXPECT_EQ(u32At(bytes, effectAt + 8), U32(zypParticleEffect::GraphCount));
   // A graph name is stored as a length byte followed by its characters. Tag, version and graph
   // count fill the first 12 bytes, so the length 18 is at 12 and the text starts at 13.
   EXPECT_EQ(bytes[effectAt + 12], 18u);
   EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[effectAt + 13]), 18), "particlelife_scale");
   const size_t firstEmitter = find(bytes, "2DPE", effectAt);
   ASSERT_NE(firstEmitter, std::string::npos);
   EXPECT_EQ(u32At(bytes, firstEmitter + 4), 3u);
   EXPECT_EQ(u32At(bytes, firstEmitter - 4), 2u);   // emitter count before the first block
   // The search starts four bytes on, past the first tag, or it would find the same block again.
   EXPECT_NE(find(bytes, "2DPE", firstEmitter + 4), std::string::npos);
   // The tail: playing 0, age 0, not waiting, no kill, INFINITE, time 0.
   const Bytes tail(bytes.end() - 15, bytes.end());
   // The sizes are 1 + 4 + 1 + 1 + 4 + 4 = 15 bytes. The mode therefore starts 8 bytes before the
   // end, an offset that the corruption test relies on.
   EXPECT_EQ(tail, Bytes(15, 0));
   // Both emitters end with a particle count of 0.
   const size_t secondEmitter = find(bytes, "2DPE", firstEmitter + 4);
   // The first emitter's block ends where the second tag begins, so its particle count is the four
   // bytes before that tag.
   EXPECT_EQ(u32At(bytes, secondEmitter - 4), 0u);

   zypParticleEffect* copy = effectInScene();
   // The target already has an emitter, so the count of 2 after loading shows that a load replaces
   // the emitters; adding to them would give 3.
   addEmitter(copy);
   ASSERT_TRUE(copy->loadEffect("out/fx.eff"));
   // This compares pointers, which works because equal strings in the string table share one
   // address.
   EXPECT_EQ(copy->getEffectFile(), StringTable->insert("out/fx.eff"));
   EXPECT_FALSE(copy->getIsPlaying());
   ASSERT_EQ(copy->getEmitterCount(), 2u);
   zypParticleEmitter* sparks = copy->getEmitter(0);
   zypParticleEmitter* smoke = copy->getEmitter(1);
   EXPECT_STREQ(sparks->getEmitterName(), "sparks");
   EXPECT_EQ(sparks->getEmitterType(), zypParticleEmitter::AREA);
   EXPECT_EQ(sparks->getOrientationMode(), zypParticleEmitter::RANDOM);
   EXPECT_TRUE(sparks->getIntenseParticles());
   EXPECT_FALSE(sparks->getBlendingEnabled());
   EXPECT_EQ(sparks->getSrcBlendFactor(), GL_ONE);
   EXPECT_EQ(sparks->getDstBlendFactor(), GL_ZERO);
   EXPECT_FLOAT_EQ(sparks->getGraph(zypParticleEmitter::RedLife).getDataKeyValue(1), 0.25f);
   EXPECT_STREQ(smoke->getEmitterName(), "smoke");
   EXPECT_FLOAT_EQ(smoke->getFixedForceAngle(), 30.0f);
   EXPECT_FALSE(smoke->getCollisionStatus());
   EXPECT_FLOAT_EQ(copy->getGraph(zypParticleEffect::SpeedScale).getDataKeyValue(1), 2.5f);
   EXPECT_EQ(copy->getGraphHost().getSelectedGraph(), &copy->getGraph(zypParticleEffect::SpeedScale));
   EXPECT_TRUE(copy->playEffect(true));
}

TEST_F(ParticleFile, ParticlesTravelInTheEmitterBlock)
{
   zypParticleEffect* effect = effectInScene();
   zypParticleEmitter* emitter = addEmitter(effect);
   zypParticleEmitter* copy = addEmitter(effect);
   ASSERT_TRUE(effect->playEffect(true));
   zypDebugStats stats;
   // Only this emitter is advanced, not the effect, so the second one has no particles of its own
   // before it loads.
   for (U32 i = 0; i < 3; i++)
      emitter->integrateEmitter(0.1f, stats);
   ASSERT_EQ(emitter->getActiveParticleCount(), 3u);
   InfiniteBitStream stream;
   ASSERT_TRUE(emitter->saveStream(stream, zypSceneGraph::takeSaveKey()));
   const U32 size = stream.getPosition();
   stream.setPosition(0);

   ASSERT_TRUE(copy->loadStream(stream));
   // Ending at the saved size means the loader consumed exactly what was written, neither leaving
   // bytes nor running past the block.
   EXPECT_EQ(stream.getPosition(), size);
   ASSERT_EQ(copy->getActiveParticleCount(), 3u);
   // Particles are written newest first and each one read becomes the newest:
   // the order is reversed.
   const zypParticle* original = emitter->getParticlePool().end() - 1;
   const zypParticle* loaded = copy->getParticlePool().begin();
   // The pool runs from oldest to newest. Particles 1, 2, 3 are written as 3, 2, 1 and land in
   // that order, so one pointer walks back while the other walks forward.
   for (U32 i = 0; i < 3; i++, original--, loaded++)
   {
      EXPECT_EQ(loaded->age, original->age);
      EXPECT_EQ(loaded->lifetime, original->lifetime);
      EXPECT_EQ(loaded->position, original->position);
      EXPECT_EQ(loaded->motion, original->motion);
      EXPECT_EQ(loaded->corners[2], original->corners[2]);
      EXPECT_FLOAT_EQ(loaded->colour.alpha, 1.0f);
   }
}

// ---- Older versions and emitter files ----

TEST_F(ParticleFile, VersionOneEmitterTakesTheDefaultBlending)
{
   zypParticleEffect* effect = effectInScene();
   zypParticleEmitter* source = addEmitter(effect);
   source->setBlending(false, "ONE", "ZERO");
   source->setEmitterName("");
   ASSERT_TRUE(source->saveEmitter("out/one.emt"));
   Bytes bytes = readFile("out/one.emt");
   ASSERT_EQ(u32At(bytes, 0), zypStreamTag('2', 'D', 'P', 'E'));
   ASSERT_EQ(u32At(bytes, 4), 3u);
   // Version 1: no blending (9 bytes) and no collision status (1 byte) before the
   // image fields (flag, empty name, frame, particle count: 10 bytes).
   Bytes v1(bytes.begin(), bytes.end() - 20);
   // Twenty bytes were dropped and the last ten are put back, so the file is ten bytes shorter and
   // the image fields again follow directly.
   v1.insert(v1.end(), bytes.end() - 10, bytes.end());
   // The version is little-endian with its upper three bytes 0, so changing the low byte turns 3
   // into 1.
   v1[4] = 1;
   writeFile("out/v1.emt", v1);

   zypParticleEmitter* fresh = addEmitter(effect);
   ASSERT_TRUE(fresh->loadEmitter("out/v1.emt"));
   EXPECT_TRUE(fresh->getBlendingEnabled());
   EXPECT_EQ(fresh->getSrcBlendFactor(), GL_SRC_ALPHA);
   EXPECT_EQ(fresh->getDstBlendFactor(), GL_ONE_MINUS_SRC_ALPHA);
   // This emitter had blending off and keeps it: a version 1 file leaves the present setting alone
   // instead of resetting it.
   ASSERT_TRUE(source->loadEmitter("out/v1.emt"));
   EXPECT_FALSE(source->getBlendingEnabled());

   // Version 3 reads the stored blending back.
   ASSERT_TRUE(fresh->loadEmitter("out/one.emt"));
   EXPECT_FALSE(fresh->getBlendingEnabled());
   EXPECT_EQ(fresh->getSrcBlendFactor(), GL_ONE);

   // An emitter without an effect is refused.
   zypParticleEmitter* lone = make<zypParticleEmitter>();
   EXPECT_FALSE(lone->saveEmitter("out/lone.emt"));
   EXPECT_TRUE(printed("zypParticleEmitter::saveEmitter() - The emitter is not part of a Scene!"));
   EXPECT_FALSE(lone->loadEmitter("out/one.emt"));
   EXPECT_TRUE(printed("zypParticleEmitter::loadEmitter() - The emitter is not part of a Scene!"));
}

TEST_F(ParticleFile, EmptyEmitterNamesAreNumberedByPosition)
{
   zypParticleEffect* effect = effectInScene();
   addEmitter(effect)->setEmitterName("first");
   addEmitter(effect)->setEmitterName("");
   ASSERT_TRUE(effect->saveEffect("out/names.eff"));
   zypParticleEffect* copy = effectInScene();
   ASSERT_TRUE(copy->loadEffect("out/names.eff"));
   ASSERT_EQ(copy->getEmitterCount(), 2u);
   // The number is the position counted from 0, so the second emitter becomes Emitter_1.
   EXPECT_STREQ(copy->getEmitter(1)->getEmitterName(), "Emitter_1");
}

TEST_F(ParticleFile, EmitterSavedOutsideAScene)
{
   zypParticleEffect* effect = make<zypParticleEffect>();
   zypParticleEmitter* emitter = addEmitter(effect);
   ASSERT_TRUE(emitter);
   emitter->setEmitterName("free");
   // An emitter needs only its effect to be saved, even if that effect is in no scene. The effect
   // itself is refused below.
   EXPECT_TRUE(emitter->saveEmitter("out/free.emt"));
   EXPECT_FALSE(effect->saveEffect("out/free.eff"));
   EXPECT_TRUE(printed("zypParticleEffect::saveEffect() - Cannot Save-Effect; not in a scene!"));
   EXPECT_FALSE(effect->loadEffect("out/free.eff"));
   EXPECT_TRUE(printed("zypParticleEffect::loadEffect() - Cannot Load-Effect; not in a scene!"));
}

// ---- Bad files ----

TEST_F(ParticleFile, TruncatedAndCorruptedFilesChangeNothing)
{
   zypParticleEffect* source = authored();
   ASSERT_TRUE(source->saveEffect("out/good.eff"));
   const Bytes bytes = readFile("out/good.eff");
   zypParticleEffect* target = authored();
   std::string before = describe(target);

   // Since 13 is one more than a multiple of four, successive cuts leave 0, 1, 2, 3 bytes over and
   // fall at varying places within fields. Length 0 tries an empty file, and the full length is
   // never reached.
   for (size_t length = 0; length < bytes.size(); length += 13)
   {
      writeFile("out/bad.eff", Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(length)));
      EXPECT_FALSE(target->loadEffect("out/bad.eff")) << length;
      ASSERT_EQ(describe(target), before) << length;
   }
   EXPECT_TRUE(printed("zypParticleEffect::loadEffect() - Error Loading Effect/Emitter(s)!"));

   // Enumerations outside their tables and counts beyond the bytes left.
   const size_t emitterAt = find(bytes, "2DPE");
   const size_t effectAt = find(bytes, "2DPF");
   struct Patch
   {
      size_t at;
      U32 value;
   };
   // Each entry overwrites one four-byte field. The versions are beyond the 2 and 3 that saving
   // writes, and the counts ask for far more than the file holds.
   const Patch patches[] = {
      {bytes.size() - 8, 9},                  // effect mode
      {emitterAt - 4, 1000000},               // emitter count
      {effectAt + 4, 7},                      // effect version
      {emitterAt + 4, 4},                     // emitter version
      {effectAt + 8, 0xffffffffu},            // graph count
   };
   for (const Patch& p : patches)
   {
      // Every patch starts from the good bytes, so a refusal can only come from that one field.
      Bytes bad = bytes;
      std::memcpy(&bad[p.at], &p.value, 4);
      writeFile("out/bad.eff", bad);
      EXPECT_FALSE(target->loadEffect("out/bad.eff")) << p.at;
      EXPECT_EQ(describe(target), before) << p.at;
   }

   // Random damage: refused or read, never a crash or a half-taken file.
   for (U32 round = 0; round < 40; round++)
   {
      Bytes bad = bytes;
      // The mask lies between 1 and 255 and is never 0, so each hit changes its byte, though a
      // second hit on the same byte may undo the first.
      for (U32 i = 0; i < 4; i++)
         bad[Math::scriptRandom.randI() % bad.size()] ^= U8(1 + Math::scriptRandom.randI() % 255);
      writeFile("out/bad.eff", bad);
      if (!target->loadEffect("out/bad.eff"))
         EXPECT_EQ(describe(target), before) << round;
      else
      {
         // Damage can still leave a readable file, and the target then holds altered values. A new
         // effect and a new summary give the next round a known start.
         target = authored();
         before = describe(target);
      }
   }
}

TEST_F(ParticleFile, BadEmitterFilesLeaveTheEmitter)
{
   zypParticleEffect* effect = authored();
   zypParticleEmitter* emitter = effect->getEmitter(0);
   ASSERT_TRUE(emitter->saveEmitter("out/e.emt"));
   const Bytes bytes = readFile("out/e.emt");
   // Renamed after saving, so a failed load that had already taken the file's name would show
   // "sparks".
   emitter->setEmitterName("kept");
   // A particle count beyond the bytes left, an emitter type of 4, a cut file.
   Bytes many = bytes;
   const U32 count = 100000;
   // The particle count is the last field of an emitter without particles, so it fills the final
   // four bytes.
   std::memcpy(&many[many.size() - 4], &count, 4);
   // Cutting three bytes leaves one byte of the particle count. The load fails at the very last
   // field, after all settings were readable, and still must change nothing.
   Bytes cut(bytes.begin(), bytes.end() - 3);
   for (const Bytes& bad : {many, cut})
   {
      writeFile("out/bad.emt", bad);
      EXPECT_FALSE(emitter->loadEmitter("out/bad.emt"));
      // Names are interned without regard to case: another test may have
      // interned "Kept" first.
      EXPECT_STRCASEEQ(emitter->getEmitterName(), "kept");
      EXPECT_EQ(emitter->getEmitterType(), zypParticleEmitter::AREA);
   }
   EXPECT_TRUE(printed("zypParticleEmitter::loadEmitter() - Error Loading Emitter!"));
   EXPECT_FALSE(emitter->loadEmitter("out/missing.emt"));
   EXPECT_TRUE(printed("zypParticleEmitter::loadEmitter() - Could not Open File 'out/missing.emt' for Emitter Load."));
   // The untouched file still loads after the failures, which shows that they left the emitter
   // usable.
   ASSERT_TRUE(emitter->loadEmitter("out/e.emt"));
   EXPECT_STRCASEEQ(emitter->getEmitterName(), "sparks");
}

}  // namespace
