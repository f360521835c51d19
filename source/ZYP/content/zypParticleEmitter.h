#pragma once
// zypParticleEmitter: one source of particles inside a particle effect. A plain
// script object holding 32 graphs, the particles' image (a map frame or an
// animation), pivot, blending and flags; its effect's tick advances it.
#include "console/objects/simBase.h"
#include "math/mathPoint.h"
#include "ZYP/content/zypAnimationController.h"
#include "ZYP/content/zypGraphField.h"
#include "ZYP/content/zypGraphHost.h"
#include "ZYP/content/zypParticlePool.h"

class zypImageMapDatablock;
class zypParticleEffect;
struct zypDebugStats;

class zypParticleEmitter : public SimObject
{
   typedef SimObject Parent;

public:
   enum EmitterType : U32
   {
      POINT,
      LINEX,
      LINEY,
      AREA,
      EmitterTypeCount
   };
   enum OrientationMode : U32
   {
      ALIGNED,
      FIXED,
      RANDOM,
      OrientationModeCount
   };
   /// The graphs in table (and stream) order.
   enum Graph : U32
   {
      ParticleLifeBase,
      ParticleLifeVar,
      QuantityBase,
      QuantityVar,
      SizeXBase,
      SizeXVar,
      SizeXLife,
      SizeYBase,
      SizeYVar,
      SizeYLife,
      SpeedBase,
      SpeedVar,
      SpeedLife,
      SpinBase,
      SpinVar,
      SpinLife,
      FixedForceBase,
      FixedForceVar,
      FixedForceLife,
      RandomMotionBase,
      RandomMotionVar,
      RandomMotionLife,
      EmissionForceBase,
      EmissionForceVar,
      EmissionAngleBase,
      EmissionAngleVar,
      EmissionArcBase,
      EmissionArcVar,
      RedLife,
      GreenLife,
      BlueLife,
      VisibilityLife,
      GraphCount
   };

   zypParticleEmitter();
   /// Frees the particles and releases the image map.
   ~zypParticleEmitter() override;

   // ---- Effect ----
   /// Sets the parent, names and bounds the graphs and sets every default (the
   /// image map released). Run by the effect on emitters it creates or adopts.
   void initialise(zypParticleEffect* effect);
   /// The parent effect, null when none or deleted.
   zypParticleEffect* getParentEffect() const;
   /// Only the link: the effect's list is the effect's business.
   void setParentEffect(zypParticleEffect* effect);

   // ---- Particles and stepping ----
   /// Advances the emitter by dt within its effect's tick, adding its counts to
   /// stats. The particle engine emits and integrates particles here.
   virtual void integrateEmitter(F32 dt, zypDebugStats& stats);
   /// The particles' collision step of a tick; true when any particle collided.
   bool collideParticles(F32 elapsed, zypDebugStats& stats);
   /// Number of live particles.
   U32 getActiveParticleCount() const { return mPool.getActiveCount(); }
   /// The particle pool: the live records in the order they were made.
   const zypParticlePool& getParticlePool() const { return mPool; }
   /// Draws the live particles as textured quads (nothing without a usable image).
   void renderEmitter();
   /// Returns every live particle to the pool.
   void freeAllParticles();
   /// Play start: emission timer 0, emission running, particles freed when asked.
   void resetForPlay(bool freeParticles);
   /// Set while the effect waits for the last particles; a single-particle
   /// emitter frees its particle at once.
   void stopEmission();
   bool getEmissionStopped() const { return mEmissionStopped; }
   F32 getEmissionTimer() const { return mEmissionTimer; }
   /// Whether particle updates work their values four lanes at a time in the
   /// compiler's vector types (the default) or lane by lane; the values are the
   /// same either way. For tests and measurements.
   static void setVectorLanes(bool on);
   static bool getVectorLanes();

   // ---- Graphs ----
   zypGraphHost& getGraphHost() { return mGraphHost; }
   zypGraphField& getGraph(Graph graph) { return mGraphs[graph]; }
   const zypGraphField& getGraph(Graph graph) const { return mGraphs[graph]; }

   // ---- Settings ----
   bool getVisible() const { return mVisible; }
   /// Hiding frees every particle.
   void setVisible(bool visible);
   StringTableEntry getEmitterName() const { return mEmitterName; }
   void setEmitterName(const char* name);
   bool getFixedAspect() const { return mFixedAspect; }
   void setFixedAspect(bool on) { mFixedAspect = on; }
   /// Stores the angle (degrees) and derives the direction (sin a, -cos a).
   void setFixedForceAngle(F32 degrees);
   F32 getFixedForceAngle() const { return mFixedForceAngle; }
   const Point2F& getFixedForceDirection() const { return mFixedForceDirection; }
   OrientationMode getOrientationMode() const { return mOrientationMode; }
   void setOrientationMode(OrientationMode mode) { mOrientationMode = mode; }
   F32 getAlignAngleOffset() const { return mAlignAngleOffset; }
   void setAlignAngleOffset(F32 degrees) { mAlignAngleOffset = degrees; }
   bool getAlignKeepAligned() const { return mAlignKeepAligned; }
   void setAlignKeepAligned(bool on) { mAlignKeepAligned = on; }
   F32 getRandomAngleOffset() const { return mRandomAngleOffset; }
   void setRandomAngleOffset(F32 degrees) { mRandomAngleOffset = degrees; }
   F32 getRandomArc() const { return mRandomArc; }
   void setRandomArc(F32 degrees) { mRandomArc = degrees; }
   F32 getFixedAngleOffset() const { return mFixedAngleOffset; }
   void setFixedAngleOffset(F32 degrees) { mFixedAngleOffset = degrees; }
   EmitterType getEmitterType() const { return mEmitterType; }
   void setEmitterType(EmitterType type) { mEmitterType = type; }

   /// An empty name answers false silently; the map must exist and be valid and the
   /// frame below its frame count, else a warning and false with the old settings.
   bool setImageMap(const char* name, U32 frame);
   /// The held map, null when none or deleted.
   zypImageMapDatablock* getImageMap() const { return mImageMap; }
   StringTableEntry getImageMapName() const { return mImageMapName; }
   U32 getFrame() const { return mFrame; }
   /// Plays the animation on the emitter's controller; on failure the previous image
   /// or animation stays.
   bool setAnimationName(const char* name);
   StringTableEntry getAnimationName() const { return mAnimationName; }
   bool getUsingAnimation() const { return mUsingAnimation; }
   zypAnimationController& getAnimationController() { return mAnimationController; }

   /// Fractions of the particle size; sets the quad's corner offsets.
   void setPivotPoint(const Point2F& pivot);
   const Point2F& getPivotPoint() const { return mPivotPoint; }
   /// Corners of the unit quad around a particle: (-px, -py), (1 - px, -py),
   /// (1 - px, 1 - py), (-px, 1 - py).
   const Point2F* getCornerOffsets() const { return mCornerOffsets; }

   bool getUseEffectEmission() const { return mUseEffectEmission; }
   void setUseEffectEmission(bool on) { mUseEffectEmission = on; }
   bool getLinkEmissionRotation() const { return mLinkEmissionRotation; }
   void setLinkEmissionRotation(bool on) { mLinkEmissionRotation = on; }
   bool getIntenseParticles() const { return mIntenseParticles; }
   void setIntenseParticles(bool on) { mIntenseParticles = on; }
   bool getSingleParticle() const { return mSingleParticle; }
   /// Frees every particle.
   void setSingleParticle(bool on);
   bool getAttachPositionToEmitter() const { return mAttachPositionToEmitter; }
   /// Converts live particles between world and effect-relative positions.
   void setAttachPositionToEmitter(bool on);
   bool getAttachRotationToEmitter() const { return mAttachRotationToEmitter; }
   void setAttachRotationToEmitter(bool on) { mAttachRotationToEmitter = on; }
   bool getFirstInFrontOrder() const { return mFirstInFrontOrder; }
   void setFirstInFrontOrder(bool on) { mFirstInFrontOrder = on; }

   /// Unknown factor names warn and fall back to SRC_ALPHA / ONE_MINUS_SRC_ALPHA;
   /// a null name means that default without a warning.
   void setBlending(bool enabled, const char* srcName, const char* dstName);
   bool getBlendingEnabled() const { return mBlending; }
   S32 getSrcBlendFactor() const { return mSrcBlendFactor; }
   S32 getDstBlendFactor() const { return mDstBlendFactor; }
   bool getCollisionStatus() const { return mCollisionStatus; }
   void setCollisionStatus(bool on) { mCollisionStatus = on; }

   // ---- Stream block and files (zypParticleEmitterStream.cpp) ----
   /// Writes the "2DPE" block once per save key.
   bool saveStream(Stream& stream, U32 saveKey);
   /// Reads a "2DPE" block into this emitter (which must have an effect).
   bool loadStream(Stream& stream);
   /// Reads an emitter file; a file not read whole leaves the emitter as it was.
   bool loadEmitter(const char* fileName);
   /// Writes the emitter's block to a file, stopping a playing effect first.
   bool saveEmitter(const char* fileName);

   // ---- Names of settings ----
   /// Any case; unknown names give POINT (FIXED).
   static EmitterType getEmitterTypeEnum(const char* name);
   static OrientationMode getOrientationModeEnum(const char* name);
   /// "" for a value outside the table.
   static const char* getEmitterTypeName(U32 type);
   static const char* getOrientationModeName(U32 mode);
   /// The name of a graph in table order.
   static const char* getGraphName(Graph graph);

   DECLARE_CONOBJECT(zypParticleEmitter);

private:
   SimObjectPtr<zypParticleEffect> mParentEffect;
   StringTableEntry mEmitterName;
   Point2F mCornerOffsets[4];
   F32 mEmissionTimer = 0.0f;
   bool mEmissionStopped = false;
   bool mVisible = true;
   zypGraphHost mGraphHost;
   zypParticlePool mPool;
   zypGraphField mGraphs[GraphCount];

   bool mFixedAspect = true;
   Point2F mFixedForceDirection;
   F32 mFixedForceAngle = 0.0f;
   OrientationMode mOrientationMode = FIXED;
   F32 mAlignAngleOffset = 0.0f;
   bool mAlignKeepAligned = false;
   F32 mRandomAngleOffset = 0.0f;
   F32 mRandomArc = 360.0f;
   F32 mFixedAngleOffset = 0.0f;
   EmitterType mEmitterType = POINT;
   zypAnimationController mAnimationController;
   /// Counted through assignImageMapRef; cleared when the map is deleted. The
   /// emitter is heap-allocated and never moves, so the slot stays put.
   zypImageMapDatablock* mImageMap = nullptr;
   U32 mFrame = 0;
   StringTableEntry mImageMapName;
   StringTableEntry mAnimationName;
   bool mUsingAnimation = false;
   Point2F mPivotPoint;
   bool mUseEffectEmission = true;
   bool mLinkEmissionRotation = false;
   bool mIntenseParticles = false;
   bool mSingleParticle = false;
   bool mAttachPositionToEmitter = false;
   bool mAttachRotationToEmitter = false;
   bool mFirstInFrontOrder = false;
   bool mBlending = true;
   S32 mSrcBlendFactor;
   S32 mDstBlendFactor;
   bool mCollisionStatus = true;
   U32 mLastSaveKey = 1;
   U32 mStreamTag;
   /// The changing life graphs' key values, copied for each update.
   mutable Vector<F32> mLifeValues;

   void setDefaults();

   // ---- Particle engine (zypParticleEmitterEngine.cpp) ----
   /// The graphs a particle reads over its life, and the values a spawn reads, taken
   /// once per update.
   struct LifeGraphs;
   struct SpawnValues;
   /// A particle spawned from the graphs as they are now (a file's records).
   zypParticle* createParticle();
   zypParticle* createParticle(const LifeGraphs& life, const SpawnValues& values);
   void takeLifeGraphs(LifeGraphs& life) const;
   void takeSpawnValues(SpawnValues& values) const;
   void spawnParticle(zypParticle& particle, const LifeGraphs& life, const SpawnValues& values);
   /// The emitter's settings an update of its particles reads.
   struct ParticleStep;
   ParticleStep takeParticleStep(F32 dt) const;
   /// The global generator's draws within one loop.
   class LoopRandom;
   /// Sets a particle's values from the life graphs at life fraction a, working
   /// four lanes at a time in Lanes (zypLanes.h). OneTiming: the changing graphs
   /// share one timing, and are read from rows of key values.
   template <bool OneTiming, class Lanes>
   [[gnu::always_inline]] static void readLifeGraphs(zypParticle& particle, const LifeGraphs& life,
                                                     const ParticleStep& step, F32 a);
   /// Turns a particle not kept aligned by its spin, and its matrix with it.
   [[gnu::always_inline]] static void spinParticle(zypParticle& particle, const ParticleStep& step);
   /// Moves a particle by the step with its values, drawing from random, aligns
   /// it when kept aligned and places its corners. Common: the particles are
   /// many, neither kept aligned nor animated.
   template <bool Common, class Lanes>
   [[gnu::always_inline]] static void moveParticle(zypParticle& particle, const ParticleStep& step,
                                                   LoopRandom& random);
   /// A particle's whole update in one visit, its life graphs read one by one.
   template <bool Common, class Lanes>
   [[gnu::always_inline]] static void integrateParticle(zypParticle& particle, const LifeGraphs& life,
                                                        const ParticleStep& step, LoopRandom& random, F32 a);
   /// Ages, frees and integrates the live particles.
   void integrateParticles(F32 dt, const LifeGraphs& life);
   template <class Lanes>
   void integrateParticles(F32 dt, const LifeGraphs& life);
   /// Emission of one tick by the quantity rule, with the backlog limit.
   void emitParticles(F32 dt, const LifeGraphs& life);
   /// Whether the image map or animation can be drawn now.
   bool hasDrawableImage() const;

   /// A registered emitter of the same effect to read a file into.
   zypParticleEmitter* createStandIn() const;
   /// Takes over the whole state of a stand-in through a stream.
   bool takeOver(zypParticleEmitter& standIn);

   friend struct zypParticleEmitterStream;
};
