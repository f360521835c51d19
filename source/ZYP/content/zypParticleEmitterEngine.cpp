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
#include "ZYP/content/zypLanes.h"
#include "ZYP/content/zypParticleEffect.h"
#include "ZYP/core/zypDebugStats.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/zypStringElements.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace {

const F32 Epsilon = 0.0001f;
/// See zypParticleEmitter::setVectorLanes.
bool gVectorLanes = true;
const F32 DegreesToRadians = F32(M_PI / 180.0);

/// The value within the bounds; below the minimum (or not a number) the minimum.
inline F32 clampTo(F32 value, F32 min, F32 max)
{
   // Each choice has the form of the processor's maximum and minimum instructions.
   const F32 low = value > min ? value : min;
   return max < low ? max : low;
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

/// A particle's size-and-rotation matrix (see zypParticle::matrix).
inline void setRenderMatrix(F32* m, F32 rotation, const Point2F& size)
{
   const F32 f = -rotation * DegreesToRadians;
   const F32 c = std::cos(f);
   const F32 s = std::sin(f);
   m[0] = size.x * c;
   m[1] = -size.y * s;
   m[2] = size.x * s;
   m[3] = size.y * c;
}

/// A float of a particle record at a byte offset.
inline F32& recordField(zypParticle& particle, U32 offset)
{
   return *reinterpret_cast<F32*>(reinterpret_cast<char*>(&particle) + offset);
}

// ---- The life graphs ----

/// A graph of the emitter or of its effect; none for a lane's bounds: unclamped.
struct LifeGraph
{
   enum Owner : U8 { None, Emitter, Effect };
   Owner owner = None;
   U32 graph = 0;
};

/// What a life graph's value is multiplied by: a record field (its offset),
/// another lane's value, or nothing.
struct LifeFactor
{
   enum Kind : U8 { One, Field, Lane };
   Kind kind = One;
   U32 at = 0;
};

const U32 NoField = ~0u;

/// A row of the table below.
struct LifeRow
{
   LifeGraph graph;
   LifeFactor factor;
   /// The offset of the record field the value goes to; NoField: none.
   U32 value = NoField;
   LifeGraph bounds;
};

}  // namespace

/// The life graphs a particle reads at its life fraction, a row each, in the order
/// of their lanes (four lanes make a quad, worked at once):
///   ROW(lane, graph, factor, value, bounds)
/// lane    the name of the row's lane;
/// graph   EMITTER(g) or EFFECT(g): the graph read;
/// factor  what the graph's value is multiplied by: BASE(f), the record's field f;
///         LANE(l), the value of lane l; ONE, nothing;
/// value   FIELD(f): the record field the result goes to; NO_FIELD: none (a lane
///         that only another reads);
/// bounds  EMITTER(g): the graph whose value bounds clamp the result; UNCLAMPED.
/// Two modes of the emitter act beside the table: with a fixed aspect the height is
/// the width, and a particle kept aligned to its motion keeps its spin.
#define ZYP_PARTICLE_LIFE_GRAPHS(ROW)                                                                       \
   ROW(SizeX, EMITTER(SizeXLife), BASE(baseSize.x), FIELD(size.x), EMITTER(SizeXBase))                      \
   ROW(SizeY, EMITTER(SizeYLife), BASE(baseSize.y), FIELD(size.y), EMITTER(SizeYBase))                      \
   ROW(Speed, EMITTER(SpeedLife), BASE(baseSpeed), FIELD(speed), EMITTER(SpeedBase))                        \
   ROW(FixedForce, EMITTER(FixedForceLife), BASE(baseFixedForce), FIELD(fixedForce), EMITTER(FixedForceBase)) \
   ROW(Red, EMITTER(RedLife), ONE, FIELD(colour.red), EMITTER(RedLife))                                     \
   ROW(Green, EMITTER(GreenLife), ONE, FIELD(colour.green), EMITTER(GreenLife))                             \
   ROW(Blue, EMITTER(BlueLife), ONE, FIELD(colour.blue), EMITTER(BlueLife))                                 \
   ROW(Visibility, EMITTER(VisibilityLife), LANE(VisibilityScale), FIELD(colour.alpha), EMITTER(VisibilityLife)) \
   ROW(RandomMotion, EMITTER(RandomMotionLife), BASE(baseRandomMotion), FIELD(randomMotion),                \
       EMITTER(RandomMotionBase))                                                                           \
   ROW(Spin, EMITTER(SpinLife), BASE(baseSpin), FIELD(spin), UNCLAMPED)                                     \
   ROW(VisibilityScale, EFFECT(VisibilityScale), ONE, NO_FIELD, UNCLAMPED)

// ---- Graphs of an update ----

/// The life graphs taken once per update, by lane: each graph's reader, its key
/// values and its bounds. Graphs of the same timing share one key lookup per
/// particle: the changing graphs fall in groups, each led by the graph that
/// locates the particle's time. With one timing (or none), the graphs are read
/// a quad at a time from rows of key values.
struct zypParticleEmitter::LifeGraphs
{
#define ZYP_LIFE_LANE(lane, graph, factor, value, bounds) lane,
   enum Lane : U32 { ZYP_PARTICLE_LIFE_GRAPHS(ZYP_LIFE_LANE) LaneCount };
#undef ZYP_LIFE_LANE
   static constexpr U32 QuadCount = (LaneCount + 3) / 4;
   /// The lanes of whole quads. Those past the table hold 1 and go nowhere: a
   /// factor of one can come from one of them.
   static constexpr U32 PaddedCount = QuadCount * 4;
   static_assert(PaddedCount > LaneCount, "a lane past the table holds 1");

#define EMITTER(g) LifeGraph{LifeGraph::Emitter, zypParticleEmitter::g}
#define EFFECT(g) LifeGraph{LifeGraph::Effect, zypParticleEffect::g}
#define UNCLAMPED LifeGraph{}
#define BASE(f) LifeFactor{LifeFactor::Field, U32(offsetof(zypParticle, f))}
#define LANE(l) LifeFactor{LifeFactor::Lane, l}
#define ONE LifeFactor{}
#define FIELD(f) U32(offsetof(zypParticle, f))
#define NO_FIELD NoField
#define ZYP_LIFE_ROW(lane, graph, factor, value, bounds) LifeRow{graph, factor, value, bounds},
   static constexpr LifeRow Table[LaneCount] = {ZYP_PARTICLE_LIFE_GRAPHS(ZYP_LIFE_ROW)};
#undef ZYP_LIFE_ROW
#undef EMITTER
#undef EFFECT
#undef UNCLAMPED
#undef BASE
#undef LANE
#undef ONE
#undef FIELD
#undef NO_FIELD

   static constexpr LifeRow row(U32 lane) { return lane < LaneCount ? Table[lane] : LifeRow{}; }

   /// Whether the four lanes of a quad have record fields (their factors' or their
   /// values'), each the float after the one before.
   static constexpr bool fieldsInOrder(U32 quad, bool factors)
   {
      U32 first = 0;
      for (U32 i = 0; i < 4; i++)
      {
         const LifeRow r = row(quad * 4 + i);
         const bool field = factors ? r.factor.kind == LifeFactor::Field : r.value != NoField;
         const U32 at = factors ? r.factor.at : r.value;
         if (!field || (i > 0 && at != first + U32(sizeof(F32)) * i))
            return false;
         if (i == 0)
            first = at;
      }
      return true;
   }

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

      /// A changing graph's value at the particle's spots.
      F32 at(const zypGraphReader::Spot* spots) const
      {
         const zypGraphReader::Spot& s = spots[group];
         return (s.g * values[s.lo] + s.f * values[s.hi]) * scale;
      }
   };

   Life lives[PaddedCount];
   /// Each group's leading graph.
   zypGraphReader leader[PaddedCount];
   U32 groupCount = 0;
   /// The lanes of changing graphs.
   U8 changingLanes[PaddedCount];
   U32 changingCount = 0;

   /// Each lane's value scale and constant value (the latter 0 in the lanes of
   /// changing graphs), all bits set in the lanes of changing graphs, and the
   /// bounds of its value.
   alignas(16) F32 scale[PaddedCount];
   alignas(16) F32 constant[PaddedCount];
   alignas(16) S32 changing[PaddedCount];
   alignas(16) F32 min[PaddedCount];
   alignas(16) F32 max[PaddedCount];
   /// With at most one timing: row k holds each changing graph's key k value in
   /// its lane, and a row of -0 follows the last (see Life). Else null.
   const F32* keyRows = nullptr;

   /// Takes the graphs of the table from the emitter and its effect.
   void take(const zypParticleEmitter& emitter, const zypParticleEffect& effect)
   {
      const auto graphOf = [&](const LifeGraph& g) -> const zypGraphField& {
         return g.owner == LifeGraph::Effect ? effect.getGraph(zypParticleEffect::Graph(g.graph))
                                             : emitter.getGraph(zypParticleEmitter::Graph(g.graph));
      };
      for (U32 lane = 0; lane < PaddedCount; lane++)
      {
         const LifeRow r = row(lane);
         Life& life = lives[lane];
         life = Life();
         if (r.graph.owner != LifeGraph::None)
            life.reader.take(graphOf(r.graph));
         min[lane] = r.bounds.owner != LifeGraph::None ? graphOf(r.bounds).getMinValue() : -INFINITY;
         max[lane] = r.bounds.owner != LifeGraph::None ? graphOf(r.bounds).getMaxValue() : INFINITY;
      }
   }

   /// Where the life fraction a falls on each group's keys.
   __attribute__((always_inline)) void locate(F32 a, zypGraphReader::Spot* spots) const
   {
      for (U32 g = 0; g < groupCount; g++)
         spots[g] = leader[g].locate(a);
   }

   /// Groups the changing graphs by timing, the first of each group leading it,
   /// and copies their key values into store, with the key rows when there is
   /// at most one timing.
   void groupByTiming(Vector<F32>& store)
   {
      U32 size = 0;
      groupCount = 0;
      changingCount = 0;
      for (Life& life : lives)
      {
         life.group = 0;
         life.values = nullptr;
         life.constant = &life < lives + LaneCount ? life.reader.getConstantValue() : 1.0f;
         if (life.reader.isConstant())
            continue;
         size += life.reader.getKeyCount() + 1;
         U32 g = 0;
         while (g < groupCount && !leader[g].sameTiming(life.reader))
            g++;
         if (g == groupCount)
            leader[groupCount++] = life.reader;
         life.group = g;
      }
      const U32 rowCount = groupCount > 1 ? 0 : (groupCount ? leader[0].getKeyCount() : 0) + 1;
      if (store.size() < size + rowCount * PaddedCount)
         store.setSize(size + rowCount * PaddedCount);
      F32* values = store.address();
      for (Life& life : lives)
      {
         if (life.reader.isConstant())
            continue;
         const U32 count = life.reader.getKeyCount();
         for (U32 k = 0; k < count; k++)
            values[k] = life.reader.getKeyValue(k);
         values[count] = -0.0f;
         life.values = values;
         life.scale = life.reader.getValueScale();
         values += count + 1;
      }
      for (U32 lane = 0; lane < PaddedCount; lane++)
      {
         const Life& life = lives[lane];
         const bool changing = life.values != nullptr;
         scale[lane] = changing ? life.scale : 1.0f;
         constant[lane] = changing ? 0.0f : life.constant;
         this->changing[lane] = changing ? -1 : 0;
         if (changing)
            changingLanes[changingCount++] = U8(lane);
      }
      keyRows = nullptr;
      if (rowCount)
         layOutKeyRows(values, rowCount);
   }

   void layOutKeyRows(F32* values, U32 rowCount)
   {
      for (U32 lane = 0; lane < PaddedCount; lane++)
      {
         const Life& life = lives[lane];
         for (U32 k = 0; k + 1 < rowCount; k++)
            values[k * PaddedCount + lane] = life.values ? life.values[k] : 0.0f;
         values[(rowCount - 1) * PaddedCount + lane] = -0.0f;
      }
      keyRows = values;
   }

   // ---- Setting a particle's values ----

   /// Whether a quad is worked in lanes: its values go to four record fields in
   /// order, stored at once. The other quads are worked lane by lane.
   static constexpr bool inLanes(U32 quad) { return fieldsInOrder(quad, false) && Spin / 4 != quad; }

   /// Sets a particle's values from its life graphs' values at its life fraction,
   /// a quad of lanes each: each value times its factor, clamped to its bounds,
   /// into its record field.
   template <class Lanes>
   [[gnu::always_inline]] void setValues(zypParticle& particle, const Lanes* values, bool fixedAspect,
                                         bool keepAligned) const
   {
      setQuads(particle, values, fixedAspect, keepAligned, std::make_integer_sequence<U32, QuadCount>());
   }

   template <class Lanes, U32... Quad>
   [[gnu::always_inline]] void setQuads(zypParticle& particle, const Lanes* values, bool fixedAspect,
                                        bool keepAligned, std::integer_sequence<U32, Quad...>) const
   {
      static_assert(SizeX / 4 == SizeY / 4 && inLanes(SizeY / 4), "a fixed aspect copies a lane of one quad");
      Lanes result[QuadCount] = {quadResult<Quad>(particle, values)...};
      if (fixedAspect)
      {
         // The height's lane takes the width's.
         constexpr auto at = [](U32 i) { return i == SizeY % 4 ? SizeX % 4 : i; };
         Lanes& sized = result[SizeY / 4];
         sized = sized.template shuffled<at(0), at(1), at(2), at(3)>();
      }
      (storeQuad<Quad>(particle, values, result[Quad], keepAligned), ...);
   }

   /// The lanes of a quad whose rows pass a test, a bit each.
   template <class Test>
   static constexpr U32 lanesWhere(U32 quad, Test test)
   {
      U32 bits = 0;
      for (U32 i = 0; i < 4; i++)
         if (test(row(quad * 4 + i)))
            bits |= 1u << i;
      return bits;
   }
   static constexpr bool bounded(const LifeRow& r) { return r.bounds.owner != LifeGraph::None; }
   static constexpr bool stored(const LifeRow& r) { return r.value != NoField; }

   /// A quad worked in lanes: its values times their factors, clamped to their
   /// bounds (the others' values as they are).
   template <U32 Quad, class Lanes>
   [[gnu::always_inline]] Lanes quadResult(zypParticle& particle, const Lanes* values) const
   {
      if constexpr (!inLanes(Quad))
         return values[Quad];
      else
      {
         const Lanes product = values[Quad] * factors<Quad>(particle, values);
         constexpr U32 clamped = lanesWhere(Quad, bounded);
         if constexpr (clamped == 0)
            return product;
         else
         {
            // Stored lanes without bounds keep the product.
            constexpr U32 unclamped = lanesWhere(Quad, stored) & ~clamped;
            Lanes result = product.clamp(Lanes::load(min + Quad * 4), Lanes::load(max + Quad * 4));
            for (U32 i = 0; i < 4; i++)
               if (unclamped >> i & 1)
                  result.set(i, product.get(i));
            return result;
         }
      }
   }

   /// The lane that holds the factor of a lane's value: the lane its factor names,
   /// or for a factor of one the last lane; NoField for a record field.
   static constexpr U32 factorLane(U32 lane)
   {
      const LifeFactor f = row(lane).factor;
      return f.kind == LifeFactor::Lane ? f.at : f.kind == LifeFactor::One ? PaddedCount - 1 : NoField;
   }

   /// The quad whose lanes hold all of a quad's factors; QuadCount: none.
   static constexpr U32 factorQuad(U32 quad)
   {
      const U32 first = factorLane(quad * 4);
      for (U32 i = 0; i < 4; i++)
         if (factorLane(quad * 4 + i) == NoField || factorLane(quad * 4 + i) / 4 != first / 4)
            return QuadCount;
      return first / 4;
   }

   /// A quad's factors: four record fields in order at once, the lanes of one
   /// quad in one shuffle, else one by one.
   template <U32 Quad, class Lanes>
   [[gnu::always_inline]] static Lanes factors(zypParticle& particle, const Lanes* values)
   {
      if constexpr (fieldsInOrder(Quad, true))
         return Lanes::load(&recordField(particle, Table[Quad * 4].factor.at));
      else if constexpr (factorQuad(Quad) < QuadCount)
         return values[factorQuad(Quad)]
            .template shuffled<factorLane(Quad * 4) % 4, factorLane(Quad * 4 + 1) % 4, factorLane(Quad * 4 + 2) % 4,
                               factorLane(Quad * 4 + 3) % 4>();
      else
         return Lanes::of(factor<Quad * 4>(particle, values), factor<Quad * 4 + 1>(particle, values),
                          factor<Quad * 4 + 2>(particle, values), factor<Quad * 4 + 3>(particle, values));
   }

   template <U32 Lane, class Lanes>
   [[gnu::always_inline]] static F32 factor(zypParticle& particle, const Lanes* values)
   {
      constexpr LifeFactor f = row(Lane).factor;
      if constexpr (f.kind == LifeFactor::Field)
         return recordField(particle, f.at);
      else if constexpr (f.kind == LifeFactor::Lane)
         return values[f.at / 4].get(f.at % 4);
      else
         return 1.0f;
   }

   template <U32 Quad, class Lanes>
   [[gnu::always_inline]] void storeQuad(zypParticle& particle, const Lanes* values, const Lanes& result,
                                         bool keepAligned) const
   {
      if constexpr (inLanes(Quad))
         result.store(&recordField(particle, Table[Quad * 4].value));
      else
      {
         storeLane<Quad * 4>(particle, values, keepAligned);
         storeLane<Quad * 4 + 1>(particle, values, keepAligned);
         storeLane<Quad * 4 + 2>(particle, values, keepAligned);
         storeLane<Quad * 4 + 3>(particle, values, keepAligned);
      }
   }

   /// A lane of a quad worked lane by lane: the same operations, one float.
   template <U32 Lane, class Lanes>
   [[gnu::always_inline]] void storeLane(zypParticle& particle, const Lanes* values, bool keepAligned) const
   {
      constexpr LifeRow r = row(Lane);
      if constexpr (r.value != NoField)
      {
         if (Lane == Spin && keepAligned)
            return;
         F32 value = values[Lane / 4].get(Lane % 4);
         if constexpr (r.factor.kind != LifeFactor::One)
            value *= factor<Lane>(particle, values);
         if constexpr (bounded(r))
            value = clampTo(value, min[Lane], max[Lane]);
         recordField(particle, r.value) = value;
      }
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
   alignas(16) F32 cornerX01[4];
   alignas(16) F32 cornerY01[4];
   alignas(16) F32 cornerX23[4];
   alignas(16) F32 cornerY23[4];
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
   life.take(*this, *mParentEffect);
   life.groupByTiming(mLifeValues);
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

// ---- Lanes ----

void zypParticleEmitter::setVectorLanes(bool on)
{
   gVectorLanes = on;
}

bool zypParticleEmitter::getVectorLanes()
{
   return gVectorLanes;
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
   if (gVectorLanes)
      integrateParticles<zypVectorLanes>(dt, taken);
   else
      integrateParticles<zypPlainLanes>(dt, taken);
}

template <class Lanes>
void zypParticleEmitter::integrateParticles(F32 dt, const LifeGraphs& taken)
{
   // Copies whose address never leaves the loop: no store to a record can change
   // them, so they stay in registers.
   const LifeGraphs life = taken;
   const ParticleStep step = takeParticleStep(dt);
   // The loop draws without touching the global generator until its end.
   LoopRandom random;
   const bool single = mSingleParticle;
   const auto integrateAll = [&](auto oneTiming, auto common) __attribute__((always_inline)) {
      constexpr bool OneTiming = decltype(oneTiming)::value;
      constexpr bool Common = decltype(common)::value;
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
            readLifeGraphs<OneTiming, Lanes>(particle, life, step, lifeFraction(particle, age));
         return alive;
      };
      // A spin turns the matrix first: its long sums then overlap the rest.
      const bool spinFirst = Common || !step.keepAligned;
      if constexpr (!OneTiming)
      {
         // With several timings, reading ahead costs more than it overlaps.
         mPool.update([&](zypParticle& particle) __attribute__((always_inline)) {
            particle.age += dt;
            if (!lives(particle, particle.age))
               return false;
            integrateParticle<Common, Lanes>(particle, life, step, random, lifeFraction(particle, particle.age));
            return true;
         });
         return;
      }
      // Each record's life values are read a visit ahead, while the record before
      // it moves: the two are independent, and the processor overlaps them. The
      // age is the same sum the record's own visit makes.
      bool alive = mPool.getActiveCount() && readAhead(mPool.newest());
      mPool.updateAhead([&](zypParticle& particle, zypParticle* next) __attribute__((always_inline)) {
         particle.age += dt;
         const bool kept = alive;
         if (kept && spinFirst)
            spinParticle(particle, step);
         alive = next && readAhead(*next);
         if (!kept)
            return false;
         moveParticle<Common, Lanes>(particle, step, random);
         return true;
      });
   };
   // Most emitters' changing graphs share their key times, and most particles
   // are many, not aligned to their motion and not animated.
   const bool common = !step.single && !step.keepAligned && !step.animated;
   if (life.keyRows)
   {
      if (common)
         integrateAll(std::true_type(), std::true_type());
      else
         integrateAll(std::true_type(), std::false_type());
   }
   else if (common)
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
   if (gVectorLanes)
      integrateParticle<false, zypVectorLanes>(particle, life, takeParticleStep(0.0f), random, 0.0f);
   else
      integrateParticle<false, zypPlainLanes>(particle, life, takeParticleStep(0.0f), random, 0.0f);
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
   const auto twice = [](F32* to, F32 a, F32 b) {
      to[0] = to[1] = a;
      to[2] = to[3] = b;
   };
   const Point2F* c = mCornerOffsets;
   twice(step.cornerX01, c[0].x, c[1].x);
   twice(step.cornerY01, c[0].y, c[1].y);
   twice(step.cornerX23, c[2].x, c[3].x);
   twice(step.cornerY23, c[2].y, c[3].y);
   return step;
}

template <bool OneTiming, class Lanes>
inline void zypParticleEmitter::readLifeGraphs(zypParticle& particle, const LifeGraphs& life,
                                               const ParticleStep& step, F32 a)
{
   typedef LifeGraphs L;
   Lanes values[L::QuadCount];
   if constexpr (OneTiming)
   {
      // Each lane (g lo + f hi) scale, the same operations as Life::at, or the
      // constant (which is +0 in the lanes of changing graphs).
      const zypGraphReader::Spot s = life.leader[0].locate(a);
      const F32* lo = life.keyRows + s.lo * L::PaddedCount;
      const F32* hi = life.keyRows + s.hi * L::PaddedCount;
      for (U32 q = 0; q < L::QuadCount; q++)
      {
         const U32 at = q * 4;
         const Lanes read =
            (s.g * Lanes::load(lo + at) + s.f * Lanes::load(hi + at)) * Lanes::load(life.scale + at);
         values[q] = Lanes::maskOr(life.changing + at, read, Lanes::load(life.constant + at));
      }
   }
   else
   {
      // The constants, then each changing graph at its group's spot.
      zypGraphReader::Spot spots[L::PaddedCount];
      life.locate(a, spots);
      alignas(16) F32 read[L::PaddedCount];
      std::memcpy(read, life.constant, sizeof read);
      for (U32 k = 0; k < life.changingCount; k++)
      {
         const U32 lane = life.changingLanes[k];
         read[lane] = life.lives[lane].at(spots);
      }
      for (U32 q = 0; q < L::QuadCount; q++)
         values[q] = Lanes::load(read + q * 4);
   }
   life.setValues(particle, values, step.fixedAspect, step.keepAligned);
}

template <bool Common, class Lanes>
inline void zypParticleEmitter::integrateParticle(zypParticle& particle, const LifeGraphs& life,
                                                  const ParticleStep& step, LoopRandom& random, F32 a)
{
   readLifeGraphs<false, Lanes>(particle, life, step, a);
   if (Common || !step.keepAligned)
      spinParticle(particle, step);
   moveParticle<Common, Lanes>(particle, step, random);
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
      setRenderMatrix(particle.matrix, rotation, size);
   particle.cachedSize = size;
}

template <bool Common, class Lanes>
inline void zypParticleEmitter::moveParticle(zypParticle& particle, const ParticleStep& step, LoopRandom& random)
{
   const F32 dt = step.dt;
   const bool animated = !Common && step.animated;
   const bool single = !Common && step.single;
   const bool keepAligned = !Common && step.keepAligned;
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
      setRenderMatrix(particle.matrix, particle.rotation, particle.size);
   }

   // Two corners at once: (m0 x + m1 y) + px and (m2 x + m3 y) + py for each, the
   // same operations in the same order as one corner at a time.
   const Lanes m = Lanes::load(particle.matrix);
   const Lanes m02 = m.template shuffled<0, 2, 0, 2>();
   const Lanes m13 = m.template shuffled<1, 3, 1, 3>();
   const Lanes p = Lanes::of(position.x, position.y, position.x, position.y);
   static_assert(sizeof(particle.corners) == 4 * 2 * sizeof(F32), "four corners are two quads of floats");
   ((m02 * Lanes::load(step.cornerX01) + m13 * Lanes::load(step.cornerY01)) + p).store(&particle.corners[0].x);
   ((m02 * Lanes::load(step.cornerX23) + m13 * Lanes::load(step.cornerY23)) + p).store(&particle.corners[2].x);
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
