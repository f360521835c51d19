// The particle engine of zypParticleEmitter: emission, spawning, integration,
// collisions and drawing of the pooled particles.
#include "ZYP/content/zypParticleEmitter.h"

#include "console/console.h"
#include "math/mathRandom.h"
#include "platform/glEntryPoints.h"
#include "platform/profiler.h"
#include "ZYP/content/zypAnimationDatablock.h"
#include "ZYP/content/zypGraphReader.h"
#include "ZYP/content/zypImageMapDatablock.h"
#include "ZYP/content/zypParticleEffect.h"
#include "ZYP/core/zypDebugStats.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/zypStringElements.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <xmmintrin.h>

namespace {

const F32 Epsilon = 0.0001f;
const F32 DegreesToRadians = F32(M_PI / 180.0);

/// A graph's value bounds.
struct Bounds
{
   F32 min = 0.0f;
   F32 max = 1.0f;

   Bounds() = default;
   explicit Bounds(const zypGraphField& graph) : min(graph.getMinValue()), max(graph.getMaxValue()) {}
};

/// The value within the bounds; below the minimum (or not a number) the minimum.
inline F32 clampTo(F32 value, F32 min, F32 max)
{
   // Each choice has the form of the processor's maximum and minimum instructions.
   const F32 low = value > min ? value : min;
   return max < low ? max : low;
}

inline F32 clampTo(F32 value, const Bounds& bounds)
{
   return clampTo(value, bounds.min, bounds.max);
}

template <class Graph>
inline F32 clampTo(F32 value, const Graph& bounds)
{
   return clampTo(value, bounds.getMinValue(), bounds.getMaxValue());
}

/// fmod(degrees, 360) without the call for an angle already within a turn (where
/// the remainder is the angle itself).
inline F32 wrapDegrees(F32 degrees)
{
   return std::fabs(degrees) < 360.0f ? degrees : std::fmod(degrees, 360.0f);
}

/// Uniform between two bounds in ascending order (the bound itself when equal).
F32 uniformBetween(F32 a, F32 b)
{
   const F32 low = a < b ? a : b;
   const F32 high = a < b ? b : a;
   return low + Math::scriptRandom.nextF() * (high - low);
}

/// "$pref::ZYP::particleEngineQuantityScale", 1 when empty.
F32 readQuantityPreference()
{
   const char* text = Con::getVariable("$pref::ZYP::particleEngineQuantityScale");
   if (!text || !*text)
      return 1.0f;
   return zypReadFloat(text);
}

Point2F rotate(const F32* m, const Point2F& p)
{
   return Point2F(m[0] * p.x + m[1] * p.y, m[2] * p.x + m[3] * p.y);
}

F32 dot(const Point2F& a, const Point2F& b)
{
   return a.x * b.x + a.y * b.y;
}

/// The inverse of a rotation matrix is its transpose.
Point2F rotateBack(const F32* m, const Point2F& p)
{
   return Point2F(m[0] * p.x + m[2] * p.y, m[1] * p.x + m[3] * p.y);
}

struct ParticleVertex
{
   F32 x, y, u, v;
   F32 red, green, blue, alpha;
};

/// Quads per indexed draw: the shared index table covers this many.
const U32 DrawQuads = 4096;

/// Quad k as the triangles 4k, 4k + 1, 4k + 2 and 4k, 4k + 2, 4k + 3 (its
/// corners go round), built once.
const U16* quadIndices()
{
   static U16 table[DrawQuads * 6];
   static bool built = false;
   if (!built)
   {
      for (U32 k = 0; k < DrawQuads; k++)
      {
         const U16 first = U16(k * 4);
         U16* t = table + k * 6;
         t[0] = first;
         t[1] = U16(first + 1);
         t[2] = U16(first + 2);
         t[3] = first;
         t[4] = U16(first + 2);
         t[5] = U16(first + 3);
      }
      built = true;
   }
   return table;
}

/// The vertex store of the particle draws, grown to at least count and never
/// shrunk (its elements are overwritten, not reset, per draw).
ParticleVertex* vertexStore(U32 count)
{
   static Vector<ParticleVertex> vertices;
   if (vertices.size() < count)
      vertices.setSize(count);
   return vertices.address();
}

/// Draws quads stored four vertices each, as indexed triangles.
void drawQuads(const ParticleVertex* first, U32 quads)
{
   const U16* indices = quadIndices();
   for (U32 done = 0; done < quads; done += DrawQuads)
   {
      const U32 n = quads - done < DrawQuads ? quads - done : DrawQuads;
      const ParticleVertex* base = first + done * 4;
      glVertexPointer(2, GL_FLOAT, sizeof(ParticleVertex), &base->x);
      glTexCoordPointer(2, GL_FLOAT, sizeof(ParticleVertex), &base->u);
      glColorPointer(4, GL_FLOAT, sizeof(ParticleVertex), &base->red);
      glDrawElements(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_SHORT, indices);
   }
}

/// One particle's quad: corners, the frame's texture corners and its colour.
inline void writeQuad(ParticleVertex* out, const zypParticle& particle, const zypFrameTexCoords& uv)
{
   const Point2F* q = particle.corners;
   const ColorF& c = particle.colour;
   out[0] = ParticleVertex{q[0].x, q[0].y, uv.uMin, uv.vMin, c.red, c.green, c.blue, c.alpha};
   out[1] = ParticleVertex{q[1].x, q[1].y, uv.uMax, uv.vMin, c.red, c.green, c.blue, c.alpha};
   out[2] = ParticleVertex{q[2].x, q[2].y, uv.uMax, uv.vMax, c.red, c.green, c.blue, c.alpha};
   out[3] = ParticleVertex{q[3].x, q[3].y, uv.uMin, uv.vMax, c.red, c.green, c.blue, c.alpha};
}

/// Lanes of four floats: the corners of a quad, four life graphs.
typedef F32 Lanes __attribute__((vector_size(16)));
typedef S32 LaneIndices __attribute__((vector_size(16)));

inline Lanes loadLanes(const F32* from)
{
   Lanes lanes;
   std::memcpy(&lanes, from, sizeof lanes);
   return lanes;
}

inline void storeLanes(F32* to, const Lanes& lanes)
{
   std::memcpy(to, &lanes, sizeof lanes);
}

/// clampTo in each lane.
inline Lanes clampLanes(const Lanes& value, const Lanes& min, const Lanes& max)
{
   // maxps(a, b) is a > b ? a : b and minps(a, b) a < b ? a : b, lane by lane.
   return _mm_min_ps(max, _mm_max_ps(value, min));
}

/// A particle's size-and-rotation matrix (see zypParticle::matrix).
inline Lanes renderMatrix(F32 rotation, const Point2F& size)
{
   const F32 f = -rotation * DegreesToRadians;
   const F32 c = std::cos(f);
   const F32 s = std::sin(f);
   return Lanes{size.x * c, -size.y * s, size.x * s, size.y * c};
}

// The update reads and writes four adjacent fields of a record at once.
static_assert(offsetof(zypParticle, baseSpeed) == offsetof(zypParticle, baseSize) + 8 &&
                 offsetof(zypParticle, baseFixedForce) == offsetof(zypParticle, baseSize) + 12,
              "base size, speed and fixed force are adjacent");
static_assert(offsetof(zypParticle, speed) == offsetof(zypParticle, size) + 8 &&
                 offsetof(zypParticle, fixedForce) == offsetof(zypParticle, size) + 12,
              "size, speed and fixed force are adjacent");
static_assert(sizeof(ColorF) == sizeof(Lanes), "a colour is four floats");

}  // namespace

// ---- Graphs of an update ----

/// The graphs a particle reads at its life fraction, taken once per update, with
/// the bounds its values are clamped to. A constant colour channel is clamped once.
/// Graphs of the same timing share one key lookup per particle: the changing
/// graphs fall in groups, each led by the graph that locates the particle's time.
struct zypParticleEmitter::LifeGraphs
{
   enum Reader { SizeX, SizeY, Speed, Spin, FixedForce, RandomMotion, Red, Green, Blue, Visibility,
                 VisibilityScale, ReaderCount };

   /// A life graph and its timing group. A changing graph reads its key values,
   /// copied for the update with a -0 after them (where a spot on a key points),
   /// so a spot on a key needs no test: g v + f (-0) is v itself.
   struct Life
   {
      zypGraphReader reader;
      const F32* values = nullptr;
      F32 scale = 1.0f;
      F32 constant = 0.0f;
      U32 group = 0;

      /// The value at the particle's spots.
      F32 at(const zypGraphReader::Spot* spots) const
      {
         if (!values)
            return constant;
         const zypGraphReader::Spot& s = spots[group];
         return (s.g * values[s.lo] + s.f * values[s.hi]) * scale;
      }
   };

   Life sizeX, sizeY, speed, spin, fixedForce, randomMotion;
   Bounds sizeXBounds, sizeYBounds, speedBounds, fixedForceBounds, randomMotionBounds;
   Life red, green, blue, visibility, visibilityScale;
   ColorF fixedColour;
   bool redFixed, greenFixed, blueFixed, alphaFixed;
   /// Each group's leading graph.
   zypGraphReader leader[ReaderCount];
   U32 groupCount;

   /// Where the life fraction a falls on each group's keys.
   __attribute__((always_inline)) void locate(F32 a, zypGraphReader::Spot* spots) const
   {
      for (U32 g = 0; g < groupCount; g++)
         spots[g] = leader[g].locate(a);
   }

   /// With at most one timing, the graphs are read four at a time, a graph a
   /// lane: size x, size y, speed and fixed force (as they stand in a record);
   /// red, green, blue and visibility (a colour); random motion, spin, a 1 and
   /// the visibility scale.
   static const U32 LaneCount = 12;
   struct Rows
   {
      /// Row k holds each changing graph's key k value in its lane; a row of -0
      /// follows the last (see Life). Null with more than one timing.
      const F32* values = nullptr;
      Lanes scale[3];
      /// All bits set in the lanes of changing graphs.
      LaneIndices changing[3];
      /// The constant graphs' values, 0 in the lanes of changing graphs.
      Lanes constant[3];
      /// The bounds of size, speed and fixed force, and of the colour.
      Lanes min[2], max[2];
   };
   Rows rows;

   /// Groups the changing graphs by timing, the first of each group leading it,
   /// and copies their key values into store, with the rows when there is at
   /// most one timing. Takes the bounds as set.
   void groupByTiming(Vector<F32>& store)
   {
      Life* const lives[ReaderCount] = {&sizeX, &sizeY, &speed, &spin, &fixedForce, &randomMotion,
                                        &red,   &green, &blue,  &visibility, &visibilityScale};
      U32 size = 0;
      groupCount = 0;
      for (Life* life : lives)
      {
         life->group = 0;
         life->values = nullptr;
         life->constant = life->reader.getConstantValue();
         if (life->reader.isConstant())
            continue;
         size += life->reader.getKeyCount() + 1;
         U32 g = 0;
         while (g < groupCount && !leader[g].sameTiming(life->reader))
            g++;
         if (g == groupCount)
            leader[groupCount++] = life->reader;
         life->group = g;
      }
      const U32 rowCount = groupCount > 1 ? 0 : (groupCount ? leader[0].getKeyCount() : 0) + 1;
      if (store.size() < size + rowCount * LaneCount)
         store.setSize(size + rowCount * LaneCount);
      F32* values = store.address();
      for (Life* life : lives)
      {
         if (life->reader.isConstant())
            continue;
         const U32 count = life->reader.getKeyCount();
         for (U32 k = 0; k < count; k++)
            values[k] = life->reader.getKeyValue(k);
         values[count] = -0.0f;
         life->values = values;
         life->scale = life->reader.getValueScale();
         values += count + 1;
      }
      rows.values = nullptr;
      if (rowCount)
         layOutRows(values, rowCount);
   }

   void layOutRows(F32* values, U32 rowCount)
   {
      Life one;
      one.constant = 1.0f;
      const Life* const lanes[LaneCount] = {&sizeX, &sizeY, &speed,        &fixedForce, &red, &green,
                                            &blue,  &visibility, &randomMotion, &spin,  &one, &visibilityScale};
      for (U32 lane = 0; lane < LaneCount; lane++)
      {
         const Life& life = *lanes[lane];
         const bool changing = life.values != nullptr;
         for (U32 k = 0; k + 1 < rowCount; k++)
            values[k * LaneCount + lane] = changing ? life.values[k] : 0.0f;
         values[(rowCount - 1) * LaneCount + lane] = -0.0f;
         rows.scale[lane / 4][lane % 4] = changing ? life.scale : 1.0f;
         rows.changing[lane / 4][lane % 4] = changing ? -1 : 0;
         rows.constant[lane / 4][lane % 4] = changing ? 0.0f : life.constant;
      }
      rows.values = values;
      rows.min[0] = Lanes{sizeXBounds.min, sizeYBounds.min, speedBounds.min, fixedForceBounds.min};
      rows.max[0] = Lanes{sizeXBounds.max, sizeYBounds.max, speedBounds.max, fixedForceBounds.max};
      rows.min[1] = Lanes{red.reader.getMinValue(), green.reader.getMinValue(), blue.reader.getMinValue(),
                          visibility.reader.getMinValue()};
      rows.max[1] = Lanes{red.reader.getMaxValue(), green.reader.getMaxValue(), blue.reader.getMaxValue(),
                          visibility.reader.getMaxValue()};
   }
};

/// The emitter's settings one update of its particles reads, copied out of the
/// emitter so the loop holds them.
struct zypParticleEmitter::ParticleStep
{
   F32 dt;
   bool fixedAspect;
   bool single;
   bool keepAligned;
   bool animated;
   F32 alignAngleOffset;
   Point2F fixedForceDirection;
   /// The corner offsets' x and y, each twice, for corners 0 and 1 and for 2
   /// and 3: {x0, x0, x1, x1}, {y0, y0, y1, y1}, {x2, x2, x3, x3}, {y2, y2, y3, y3}.
   Lanes cornerX01, cornerY01, cornerX23, cornerY23;
};

/// Draws of the global generator within one loop, the state held locally and
/// put back at the end (untouched when nothing was drawn).
class zypParticleEmitter::LoopRandom
{
public:
   LoopRandom() : mSeed(Math::scriptRandom.getState()), mStart(MRandomLCG::normalise(mSeed)), mState(mStart) {}
   ~LoopRandom() { Math::scriptRandom.setSeed(mState == mStart ? mSeed : mState); }
   LoopRandom(const LoopRandom&) = delete;
   LoopRandom& operator=(const LoopRandom&) = delete;

   /// Math::scriptRandom.randF().
   F32 nextF()
   {
      mState = MRandomLCG::stepNormalised(mState);
      return MRandomLCG::unitFromState(mState);
   }

private:
   const S32 mSeed;
   const S32 mStart;
   S32 mState;
};

/// The emitter and effect graphs a spawn reads at the effect's age, read once per
/// update: base, variation and scale, with the graph whose bounds limit the value.
struct zypParticleEmitter::SpawnValues
{
   struct Varied
   {
      const zypGraphField* bounds;
      F32 base, variation, scale;
   };
   Varied life, sizeX, sizeY, speed, spin, fixedForce, randomMotion, force, angle, arc;
};

void zypParticleEmitter::takeLifeGraphs(LifeGraphs& life) const
{
   const zypParticleEffect* effect = mParentEffect;
   life.sizeX.reader.take(mGraphs[SizeXLife]);
   life.sizeY.reader.take(mGraphs[SizeYLife]);
   life.speed.reader.take(mGraphs[SpeedLife]);
   life.spin.reader.take(mGraphs[SpinLife]);
   life.fixedForce.reader.take(mGraphs[FixedForceLife]);
   life.randomMotion.reader.take(mGraphs[RandomMotionLife]);
   life.sizeXBounds = Bounds(mGraphs[SizeXBase]);
   life.sizeYBounds = Bounds(mGraphs[SizeYBase]);
   life.speedBounds = Bounds(mGraphs[SpeedBase]);
   life.fixedForceBounds = Bounds(mGraphs[FixedForceBase]);
   life.randomMotionBounds = Bounds(mGraphs[RandomMotionBase]);
   life.red.reader.take(mGraphs[RedLife]);
   life.green.reader.take(mGraphs[GreenLife]);
   life.blue.reader.take(mGraphs[BlueLife]);
   life.visibility.reader.take(mGraphs[VisibilityLife]);
   life.visibilityScale.reader.take(effect->getGraph(zypParticleEffect::VisibilityScale));
   life.redFixed = life.red.reader.isConstant();
   life.greenFixed = life.green.reader.isConstant();
   life.blueFixed = life.blue.reader.isConstant();
   life.alphaFixed = life.visibility.reader.isConstant() && life.visibilityScale.reader.isConstant();
   life.groupByTiming(mLifeValues);
   life.fixedColour.red = clampTo(life.red.reader.valueAt(0.0f), life.red.reader);
   life.fixedColour.green = clampTo(life.green.reader.valueAt(0.0f), life.green.reader);
   life.fixedColour.blue = clampTo(life.blue.reader.valueAt(0.0f), life.blue.reader);
   life.fixedColour.alpha = clampTo(life.visibility.reader.valueAt(0.0f) * life.visibilityScale.reader.valueAt(0.0f),
                                    life.visibility.reader);
}

void zypParticleEmitter::takeSpawnValues(SpawnValues& values) const
{
   const zypParticleEffect* effect = mParentEffect;
   const F32 time = effect->getEffectAge();
   typedef zypParticleEffect E;
   auto scaled = [&](Graph b, Graph v, E::Graph s) {
      return SpawnValues::Varied{&mGraphs[b], mGraphs[b].getGraphValue(time), mGraphs[v].getGraphValue(time),
                                 effect->getGraph(s).getGraphValue(time)};
   };
   auto emission = [&](Graph b, Graph v, E::Graph sharedB, E::Graph sharedV) {
      const zypGraphField& base = mUseEffectEmission ? effect->getGraph(sharedB) : mGraphs[b];
      const zypGraphField& variation = mUseEffectEmission ? effect->getGraph(sharedV) : mGraphs[v];
      return SpawnValues::Varied{&base, base.getGraphValue(time), variation.getGraphValue(time), 1.0f};
   };
   values.life = scaled(ParticleLifeBase, ParticleLifeVar, E::ParticleLifeScale);
   values.sizeX = scaled(SizeXBase, SizeXVar, E::SizeXScale);
   values.sizeY = scaled(SizeYBase, SizeYVar, E::SizeYScale);
   values.speed = scaled(SpeedBase, SpeedVar, E::SpeedScale);
   values.spin = scaled(SpinBase, SpinVar, E::SpinScale);
   values.fixedForce = scaled(FixedForceBase, FixedForceVar, E::FixedForceScale);
   values.randomMotion = scaled(RandomMotionBase, RandomMotionVar, E::RandomMotionScale);
   values.force = emission(EmissionForceBase, EmissionForceVar, E::EmissionForceBase, E::EmissionForceVar);
   values.angle = emission(EmissionAngleBase, EmissionAngleVar, E::EmissionAngleBase, E::EmissionAngleVar);
   values.arc = emission(EmissionArcBase, EmissionArcVar, E::EmissionArcBase, E::EmissionArcVar);
}

// ---- Pool ----

zypParticle* zypParticleEmitter::createParticle()
{
   LifeGraphs life;
   takeLifeGraphs(life);
   SpawnValues values;
   takeSpawnValues(values);
   return createParticle(life, values);
}

zypParticle* zypParticleEmitter::createParticle(const LifeGraphs& life, const SpawnValues& values)
{
   zypParticle* particle = mPool.create();
   spawnParticle(*particle, life, values);
   return particle;
}

void zypParticleEmitter::freeAllParticles()
{
   mPool.releaseAll();
}

// ---- Emission ----

void zypParticleEmitter::integrateParticles(F32 dt, const LifeGraphs& taken)
{
   // Copies whose address never leaves the loop: no store to a record can change
   // them, so they stay in registers.
   const LifeGraphs life = taken;
   const ParticleStep step = takeParticleStep(dt);
   // The loop draws without touching the global generator until its end.
   LoopRandom random;
   const bool single = mSingleParticle;
   const auto integrateAll = [&](auto inLanes, auto plain) {
      constexpr bool InLanes = decltype(inLanes)::value;
      constexpr bool Plain = decltype(plain)::value;
      const auto lives = [single](const zypParticle& particle, F32 age) {
         return single || !(particle.lifetime < age);
      };
      const auto lifeFraction = [](const zypParticle& particle, F32 age) {
         return particle.lifetime > 0.0f ? age / particle.lifetime : 0.0f;
      };
      const auto readAhead = [&life, &step, dt, lives, lifeFraction](zypParticle& particle) {
         const F32 age = particle.age + dt;
         const bool alive = lives(particle, age);
         if (alive)
            readLifeGraphs<InLanes>(particle, life, step, lifeFraction(particle, age));
         return alive;
      };
      // A spin turns the matrix first: its long sums then overlap the rest.
      const bool spinFirst = Plain || !step.keepAligned;
      if constexpr (!InLanes)
      {
         // With several timings, reading ahead costs more than it overlaps.
         mPool.update([&](zypParticle& particle) {
            particle.age += dt;
            if (!lives(particle, particle.age))
               return false;
            integrateParticle<Plain>(particle, life, step, random, lifeFraction(particle, particle.age));
            return true;
         });
         return;
      }
      // Each record's life values are read a visit ahead, while the record before
      // it moves: the two are independent, and the processor overlaps them. The
      // age is the same sum the record's own visit makes.
      bool alive = mPool.getActiveCount() && readAhead(mPool.newest());
      mPool.updateAhead([&](zypParticle& particle, zypParticle* next) {
         particle.age += dt;
         const bool kept = alive;
         if (kept && spinFirst)
            spinParticle(particle, step);
         alive = next && readAhead(*next);
         if (!kept)
            return false;
         moveParticle<Plain>(particle, step, random);
         return true;
      });
   };
   // Most emitters' changing graphs share their key times, and most particles
   // are many, not aligned to their motion and not animated.
   const bool plain = !step.single && !step.keepAligned && !step.animated;
   if (life.rows.values)
   {
      if (plain)
         integrateAll(std::true_type(), std::true_type());
      else
         integrateAll(std::true_type(), std::false_type());
   }
   else if (plain)
      integrateAll(std::false_type(), std::true_type());
   else
      integrateAll(std::false_type(), std::false_type());
}

void zypParticleEmitter::integrateEmitter(F32 dt, zypDebugStats& stats)
{
   PROFILE_SCOPE(ZYP_zypParticleEmitter_integrateEmitter);
   if (mParentEffect)
   {
      LifeGraphs life;
      takeLifeGraphs(life);
      integrateParticles(dt, life);
      if (!mEmissionStopped)
      {
         if (mSingleParticle)
         {
            if (mPool.getActiveCount() == 0)
            {
               SpawnValues values;
               takeSpawnValues(values);
               createParticle(life, values);
            }
         }
         else
            emitParticles(dt, life);
      }
   }
   stats.particlesFree += mPool.getAllocatedCount();
   stats.particlesUsed += mPool.getActiveCount();
}

void zypParticleEmitter::emitParticles(F32 dt, const LifeGraphs& life)
{
   zypParticleEffect* effect = mParentEffect;
   const F32 time = effect->getEffectAge();
   mEmissionTimer += dt;
   const zypGraphField& base = mGraphs[QuantityBase];
   const F32 b = base.getGraphValue(time);
   const F32 v = mGraphs[QuantityVar].getGraphValue(time);
   const F32 scale = effect->getGraph(zypParticleEffect::QuantityScale).getGraphValue(time);
   const F32 r = Math::scriptRandom.nextF();
   const F32 rate = clampTo((readQuantityPreference() * scale) * (b - v / 2.0f + r * v), base);
   F64 count = std::floor(F64(rate * mEmissionTimer));
   if (!(count >= 1.0))
      return;
   // A backlog (the timer grew while the rate was 0) gives at most about one
   // second's worth; the timer then keeps only what a steady rate would leave.
   const F64 limit = std::ceil(F64(rate) * (F64(dt) + 1.0));
   if (count > limit)
   {
      count = limit;
      mEmissionTimer = std::fmod(mEmissionTimer, 1.0f / rate);
   }
   else
      mEmissionTimer -= F32(count) / rate;
   if (!(mEmissionTimer >= Epsilon))
      mEmissionTimer = 0.0f;
   SpawnValues values;
   takeSpawnValues(values);
   const S64 n = S64(count);
   for (S64 i = 0; i < n; i++)
      createParticle(life, values);
}

// ---- Spawning ----

void zypParticleEmitter::spawnParticle(zypParticle& particle, const LifeGraphs& life, const SpawnValues& values)
{
   zypParticleEffect* effect = mParentEffect;
   particle.collided = false;
   particle.age = 0.0f;

   const Point2F origin = mAttachPositionToEmitter ? Point2F(0.0f, 0.0f) : effect->getPosition();
   if (mSingleParticle || mEmitterType == POINT)
      particle.position = origin;
   else
   {
      const Point2F* c = effect->getLocalCorners();
      Point2F local;
      switch (mEmitterType)
      {
      case LINEX:
         local.set(uniformBetween(c[0].x, c[1].x), (c[0].y + c[3].y) / 2.0f);
         break;
      case LINEY:
         local.x = (c[0].x + c[1].x) / 2.0f;
         local.y = uniformBetween(c[0].y, c[3].y);
         break;
      default:
         local.y = uniformBetween(c[0].y, c[3].y);
         local.x = uniformBetween(c[0].x, c[1].x);
         break;
      }
      const bool identity = mAttachPositionToEmitter && mAttachRotationToEmitter;
      particle.position = (identity ? local : rotate(effect->getPhysics().getRotationMatrix(), local)) + origin;
   }

   auto scaled = [](const SpawnValues::Varied& v) {
      return zypGraphField::applyVariationScaled(*v.bounds, v.base, v.variation, v.scale);
   };
   auto varied = [](const SpawnValues::Varied& v) {
      return zypGraphField::applyVariation(*v.bounds, v.base, v.variation);
   };
   particle.lifetime = scaled(values.life);
   particle.baseSize.x = scaled(values.sizeX);
   particle.baseSize.y = mFixedAspect ? particle.baseSize.x : scaled(values.sizeY);
   particle.baseSpeed = mSingleParticle ? 0.0f : scaled(values.speed);
   particle.baseSpin = scaled(values.spin);
   particle.baseFixedForce = scaled(values.fixedForce);
   particle.baseRandomMotion = mSingleParticle ? 0.0f : scaled(values.randomMotion);

   F32 emissionAngle = 0.0f;
   particle.motion.set(0.0f, 0.0f);
   if (!mSingleParticle)
   {
      const F32 force = varied(values.force);
      F32 angle = varied(values.angle);
      const F32 halfArc = varied(values.arc) / 2.0f;
      if (mLinkEmissionRotation)
         angle += effect->getRotation();
      emissionAngle = wrapDegrees(angle - halfArc + Math::scriptRandom.nextF() * 2.0f * halfArc);
      const F32 radians = emissionAngle * DegreesToRadians;
      particle.motion.set(force * std::sin(radians), -force * std::cos(radians));
   }

   switch (mOrientationMode)
   {
   case ALIGNED:
      particle.rotation = wrapDegrees(emissionAngle - mAlignAngleOffset);
      break;
   case RANDOM:
      particle.rotation = wrapDegrees(mRandomAngleOffset - mRandomArc / 2.0f + Math::scriptRandom.nextF() * mRandomArc);
      break;
   default:
      particle.rotation = wrapDegrees(mFixedAngleOffset);
      break;
   }

   if (mUsingAnimation)
      particle.animation->playAnimation(mAnimationName, false, -1, false);

   particle.cachedSize.set(-1.0f, -1.0f);
   LoopRandom random;
   integrateParticle<false>(particle, life, takeParticleStep(0.0f), random, 0.0f);
}

// ---- Integration ----

zypParticleEmitter::ParticleStep zypParticleEmitter::takeParticleStep(F32 dt) const
{
   ParticleStep step;
   step.dt = dt;
   step.fixedAspect = mFixedAspect;
   step.single = mSingleParticle;
   step.keepAligned = mOrientationMode == ALIGNED && mAlignKeepAligned;
   step.animated = mUsingAnimation;
   step.alignAngleOffset = mAlignAngleOffset;
   step.fixedForceDirection = mFixedForceDirection;
   const Point2F* c = mCornerOffsets;
   step.cornerX01 = Lanes{c[0].x, c[0].x, c[1].x, c[1].x};
   step.cornerY01 = Lanes{c[0].y, c[0].y, c[1].y, c[1].y};
   step.cornerX23 = Lanes{c[2].x, c[2].x, c[3].x, c[3].x};
   step.cornerY23 = Lanes{c[2].y, c[2].y, c[3].y, c[3].y};
   return step;
}

template <bool InLanes>
inline void zypParticleEmitter::readLifeGraphs(zypParticle& particle, const LifeGraphs& life,
                                               const ParticleStep& step, F32 a)
{
   if constexpr (InLanes)
   {
      // Each lane (g lo + f hi) scale, the same operations as Life::at, or the
      // constant; then the values from their bases, clamped, as below.
      const zypGraphReader::Spot s = life.leader[0].locate(a);
      const LifeGraphs::Rows& rows = life.rows;
      const F32* lo = rows.values + s.lo * LifeGraphs::LaneCount;
      const F32* hi = rows.values + s.hi * LifeGraphs::LaneCount;
      Lanes read[3];
      for (U32 j = 0; j < 3; j++)
      {
         const Lanes v = (s.g * loadLanes(lo + 4 * j) + s.f * loadLanes(hi + 4 * j)) * rows.scale[j];
         read[j] = Lanes((LaneIndices(v) & rows.changing[j]) | LaneIndices(rows.constant[j]));
      }
      Lanes sized = clampLanes(read[0] * loadLanes(&particle.baseSize.x), rows.min[0], rows.max[0]);
      if (step.fixedAspect)
         sized = __builtin_shuffle(sized, LaneIndices{0, 0, 2, 3});
      storeLanes(&particle.size.x, sized);
      // Red, green and blue times 1, the visibility times its scale.
      const Lanes colourScale = __builtin_shuffle(read[2], LaneIndices{2, 2, 2, 3});
      storeLanes(&particle.colour.red, clampLanes(read[1] * colourScale, rows.min[1], rows.max[1]));
      particle.randomMotion = clampTo(read[2][0] * particle.baseRandomMotion, life.randomMotionBounds);
      if (!step.keepAligned)
         particle.spin = read[2][1] * particle.baseSpin;
   }
   else
   {
      zypGraphReader::Spot spots[LifeGraphs::ReaderCount];
      life.locate(a, spots);
      const auto at = [&](const LifeGraphs::Life& graph) { return graph.at(spots); };

      particle.size.x = clampTo(at(life.sizeX) * particle.baseSize.x, life.sizeXBounds);
      particle.size.y =
         step.fixedAspect ? particle.size.x : clampTo(at(life.sizeY) * particle.baseSize.y, life.sizeYBounds);
      particle.speed = clampTo(at(life.speed) * particle.baseSpeed, life.speedBounds);
      if (!step.keepAligned)
         particle.spin = at(life.spin) * particle.baseSpin;
      particle.fixedForce = clampTo(at(life.fixedForce) * particle.baseFixedForce, life.fixedForceBounds);
      particle.randomMotion =
         clampTo(at(life.randomMotion) * particle.baseRandomMotion, life.randomMotionBounds);

      particle.colour.red = life.redFixed ? life.fixedColour.red : clampTo(at(life.red), life.red.reader);
      particle.colour.green =
         life.greenFixed ? life.fixedColour.green : clampTo(at(life.green), life.green.reader);
      particle.colour.blue = life.blueFixed ? life.fixedColour.blue : clampTo(at(life.blue), life.blue.reader);
      particle.colour.alpha =
         life.alphaFixed ? life.fixedColour.alpha
                         : clampTo(at(life.visibility) * at(life.visibilityScale), life.visibility.reader);
   }
}

template <bool Plain>
inline void zypParticleEmitter::integrateParticle(zypParticle& particle, const LifeGraphs& life,
                                                  const ParticleStep& step, LoopRandom& random, F32 a)
{
   readLifeGraphs<false>(particle, life, step, a);
   if (Plain || !step.keepAligned)
      spinParticle(particle, step);
   moveParticle<Plain>(particle, step, random);
}

inline void zypParticleEmitter::spinParticle(zypParticle& particle, const ParticleStep& step)
{
   const Point2F size = particle.size;
   const F32 spin = particle.spin;
   const bool spinning = std::fabs(spin) >= Epsilon;
   F32 rotation = particle.rotation;
   if (spinning)
   {
      rotation = wrapDegrees(rotation + step.dt * spin);
      particle.rotation = rotation;
   }
   if (spinning || size.x != particle.cachedSize.x || size.y != particle.cachedSize.y)
      storeLanes(particle.matrix, renderMatrix(rotation, size));
   particle.cachedSize = size;
}

template <bool Plain>
inline void zypParticleEmitter::moveParticle(zypParticle& particle, const ParticleStep& step, LoopRandom& random)
{
   const F32 dt = step.dt;
   const bool animated = !Plain && step.animated;
   const bool single = !Plain && step.single;
   const bool keepAligned = !Plain && step.keepAligned;
   const F32 speed = particle.speed;
   const F32 fixedForce = particle.fixedForce;
   const F32 randomMotion = particle.randomMotion;
   if (animated)
      particle.animation->updateAnimation(dt);

   Point2F position = particle.position;
   if (!single)
   {
      Point2F motion = particle.motion;
      if (std::fabs(randomMotion) >= Epsilon)
      {
         const F32 half = randomMotion / 2.0f;
         const F32 first = -half + random.nextF() * randomMotion;
         const F32 second = -half + random.nextF() * randomMotion;
         motion.y += first * dt;
         motion.x += second * dt;
      }
      if (std::fabs(fixedForce) >= Epsilon)
         motion = motion + step.fixedForceDirection * (dt * fixedForce);
      if (!particle.collided)
         position = position + motion * (dt * speed);
      particle.motion = motion;
      particle.position = position;
   }

   if (keepAligned)
   {
      F32 d = std::atan2(particle.motion.x, -particle.motion.y) / DegreesToRadians;
      if (d < 0.0f)
         d += 360.0f;
      particle.rotation = -d - step.alignAngleOffset;
      storeLanes(particle.matrix, renderMatrix(particle.rotation, particle.size));
   }

   // Two corners at once: (m0 x + m1 y) + px and (m2 x + m3 y) + py for each, the
   // same operations in the same order as one corner at a time.
   const Lanes m = loadLanes(particle.matrix);
   const Lanes m02 = __builtin_shuffle(m, LaneIndices{0, 2, 0, 2});
   const Lanes m13 = __builtin_shuffle(m, LaneIndices{1, 3, 1, 3});
   const Lanes p = Lanes{position.x, position.y, position.x, position.y};
   static_assert(sizeof(particle.corners) == 2 * sizeof(Lanes), "four corners are two lanes");
   storeLanes(&particle.corners[0].x, (m02 * step.cornerX01 + m13 * step.cornerY01) + p);
   storeLanes(&particle.corners[2].x, (m02 * step.cornerX23 + m13 * step.cornerY23) + p);
}

// ---- Attachment ----

void zypParticleEmitter::setAttachPositionToEmitter(bool on)
{
   zypParticleEffect* effect = mParentEffect;
   if (effect && on != mAttachPositionToEmitter)
   {
      // Live particles keep their place on screen: world positions become offsets
      // from the effect (in its frame while rotation is attached too), and back.
      const Point2F origin = effect->getPosition();
      const F32* m = effect->getPhysics().getRotationMatrix();
      for (zypParticle* p = mPool.begin(); p != mPool.end(); ++p)
      {
         if (on)
         {
            p->position = p->position - origin;
            if (mAttachRotationToEmitter)
               p->position = rotateBack(m, p->position);
         }
         else
         {
            if (mAttachRotationToEmitter)
               p->position = rotate(m, p->position);
            p->position = p->position + origin;
         }
         for (U32 i = 0; i < 4; i++)
            p->corners[i] = rotate(p->matrix, mCornerOffsets[i]) + p->position;
      }
   }
   mAttachPositionToEmitter = on;
}

// ---- Collisions ----

bool zypParticleEmitter::collideParticles(F32 elapsed, zypDebugStats&)
{
   zypParticleEffect* effect = mParentEffect;
   zypSceneGraph* graph = effect ? effect->getSceneGraph() : nullptr;
   if (!graph)
      return false;
   PROFILE_SCOPE(ZYP_zypParticleEmitter_collideParticles);
   // Attached particles hold effect-relative positions: the query runs in world
   // space and the normal comes back into the particles' frame.
   const bool attached = mAttachPositionToEmitter;
   const bool rotated = attached && mAttachRotationToEmitter;
   const Point2F origin = attached ? effect->getPosition() : Point2F(0.0f, 0.0f);
   const F32* m = effect->getPhysics().getRotationMatrix();
   const S32 response = effect->getPhysics().getCollisionResponse();
   const F32 restitution = effect->getPhysics().getRestitution();
   bool collided = false;
   mPool.update([&](zypParticle& particle) {
      particle.collided = false;
      const Point2F target = particle.position + particle.motion * (elapsed * particle.speed);
      const Point2F start = (rotated ? rotate(m, particle.position) : particle.position) + origin;
      const Point2F end = (rotated ? rotate(m, target) : target) + origin;
      if (!graph->pickLineQuery(start, end, effect->getCollisionGroups(), effect->getCollisionLayers(), true, effect) ||
          graph->getPickList().empty())
         return true;
      const zypSceneObject* hit = graph->getPickList()[0];
      const F32 t = hit->getLinePickTime();
      const Point2F normal = rotated ? rotateBack(m, hit->getLinePickNormal()) : hit->getLinePickNormal();
      graph->clearPickList();
      particle.position = particle.position + (target - particle.position) * t;
      collided = true;
      switch (response)
      {
      case COLLISION_RESPONSE_BOUNCE:
      {
         const F32 d = dot(particle.motion, normal);
         if (std::fabs(d) >= Epsilon)
            particle.motion = particle.motion - normal * (2.0f * d * restitution);
         break;
      }
      case COLLISION_RESPONSE_CLAMP:
      {
         const F32 d = dot(particle.motion, normal);
         if (std::fabs(d) >= Epsilon)
            particle.motion = particle.motion - normal * d;
         break;
      }
      case COLLISION_RESPONSE_STICKY:
         particle.motion.set(0.0f, 0.0f);
         break;
      case COLLISION_RESPONSE_KILL:
         return false;
      default:
         break;
      }
      particle.collided = true;
      for (U32 i = 0; i < 4; i++)
         particle.corners[i] = rotate(particle.matrix, mCornerOffsets[i]) + particle.position;
      return true;
   });
   return collided;
}

// ---- Drawing ----

bool zypParticleEmitter::hasDrawableImage() const
{
   if (!mUsingAnimation)
      return mImageMap && mImageMap->isValid() && mImageMap->getFrameCount() > 0;
   const zypAnimationDatablock* animation = mAnimationController.getAnimationDatablock();
   return animation && animation->getFrameCount() > 0;
}

void zypParticleEmitter::renderEmitter()
{
   zypParticleEffect* effect = mParentEffect;
   if (!effect || mPool.getActiveCount() == 0 || !hasDrawableImage())
      return;
   glMatrixMode(GL_MODELVIEW);
   glPushMatrix();
   if (mIntenseParticles)
   {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
   }
   else if (mBlending)
   {
      glEnable(GL_BLEND);
      glBlendFunc(GLenum(mSrcBlendFactor), GLenum(mDstBlendFactor));
   }
   else
      glDisable(GL_BLEND);
   glEnable(GL_TEXTURE_2D);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

   zypFrameTexCoords uv;
   if (!mUsingAnimation)
   {
      const U32 frame = mFrame < mImageMap->getFrameCount() ? mFrame : mImageMap->getFrameCount() - 1;
      mImageMap->bindFrameTexture(frame);
      uv = mImageMap->getFrame(frame).texCoords;
   }
   if (mAttachPositionToEmitter)
   {
      const Point2F& position = effect->getPosition();
      glTranslatef(position.x, position.y, 0.0f);
      if (mAttachRotationToEmitter)
         glRotatef(effect->getRotation(), 0.0f, 0.0f, 1.0f);
   }

   // Quads go out as indexed triangles from one vertex store, one run of draws
   // per run of particles sharing a texture.
   ParticleVertex* const vertices = vertexStore(mPool.getActiveCount() * 4);
   ParticleVertex* out = vertices;
   ParticleVertex* run = vertices;
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glEnableClientState(GL_COLOR_ARRAY);
   U32 boundTexture = 0;
   const bool newestFirst = mFirstInFrontOrder;
   const zypParticle* const records = mPool.begin();
   const U32 count = mPool.getActiveCount();
   const auto drawn = [&](U32 k) -> const zypParticle* { return &records[newestFirst ? count - 1 - k : k]; };
   if (!mUsingAnimation)
   {
      for (U32 k = 0; k < count; k++, out += 4)
         writeQuad(out, *drawn(k), uv);
   }
   else
   {
      for (U32 k = 0; k < count; k++, out += 4)
      {
         const zypParticle* particle = drawn(k);
         const U32 texture = particle->animation->getTexture().getGLName();
         if (texture != boundTexture)
         {
            drawQuads(run, U32(out - run) / 4);
            run = out;
            glBindTexture(GL_TEXTURE_2D, texture);
            boundTexture = texture;
         }
         writeQuad(out, *particle, particle->animation->getTexCoords());
      }
   }
   drawQuads(run, U32(out - run) / 4);
   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisableClientState(GL_COLOR_ARRAY);
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   glDisable(GL_TEXTURE_2D);
   glPopMatrix();
}
