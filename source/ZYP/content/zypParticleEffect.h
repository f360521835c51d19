#pragma once
// zypParticleEffect: the scene object that shows particles. Owns an ordered list
// of emitters, 15 graphs that scale them and a play state with a life mode; its
// tick advances every visible emitter and applies the life mode.
#include "ZYP/core/zypSceneObject.h"

#include "ZYP/content/zypGraphField.h"
#include "ZYP/content/zypGraphHost.h"

class zypParticleEmitter;

class zypParticleEffect : public zypSceneObject
{
   typedef zypSceneObject Parent;

public:
   enum LifeMode : S32
   {
      INFINITE,
      CYCLE,
      KILL,
      STOP,
      LifeModeCount
   };
   /// The graphs in table (and file) order.
   enum Graph : U32
   {
      ParticleLifeScale,
      QuantityScale,
      SizeXScale,
      SizeYScale,
      SpeedScale,
      SpinScale,
      FixedForceScale,
      RandomMotionScale,
      VisibilityScale,
      EmissionForceBase,
      EmissionForceVar,
      EmissionAngleBase,
      EmissionAngleVar,
      EmissionArcBase,
      EmissionArcVar,
      GraphCount
   };

   zypParticleEffect();
   /// Deletes the emitters still listed.
   ~zypParticleEffect() override;

   bool onAdd() override;
   /// Deletes the emitters without calling scripts.
   void onRemove() override;

   // ---- Emitters ----
   /// Appends an emitter and returns its id (0 when a new one cannot be registered).
   /// Null creates, registers and initialises a new one named "Emitter_<n>". An
   /// emitter without an effect is initialised for this one and keeps its name; one
   /// of another effect moves here; one already listed stays where it is.
   SimObjectId addEmitter(zypParticleEmitter* emitter);
   /// Takes the record out (warning for an id not listed), deleting the emitter
   /// when asked; stops the effect at once first.
   void removeEmitter(SimObjectId id, bool deleteEmitter);
   /// Stops at once and deletes every emitter.
   void clearEmitters();
   U32 getEmitterCount() const { return mEmitters.size(); }
   SimObjectId getEmitterId(U32 index) const { return mEmitters[index]; }
   /// The emitter of a record, null when its id no longer names one of this effect.
   zypParticleEmitter* getEmitter(U32 index) const;
   /// Id of the first emitter with that name (any case), -1 when none.
   S32 findEmitterObject(const char* name) const;
   /// Moves one record to index to, keeping the order of the others; bad indices warn.
   void moveEmitter(S32 from, S32 to);

   // ---- Playing ----
   /// Starts from age 0 (particles freed when asked); false with a warning without
   /// emitters or outside a scene.
   bool playEffect(bool resetParticles);
   /// With waiting: emission stops and the tick finishes the stop when the last
   /// particle is gone (deleting the effect when killEffect). Without: stops at
   /// once, calls "onStopEffect" and, when killEffect, deletes the effect.
   void stopEffect(bool waitForParticles, bool killEffect);
   /// Mode by name (unknown: INFINITE). CYCLE and KILL need a time above 0; STOP
   /// without a time keeps effectTime. time is null when not given.
   void setEffectLifeMode(const char* modeName, const char* time);
   LifeMode getEffectMode() const { return LifeMode(mEffectMode); }
   F32 getEffectTime() const { return mEffectTime; }
   F32 getEffectAge() const { return mEffectAge; }
   bool getIsPlaying() const { return mPlaying; }
   bool getWaitingForParticles() const { return mWaitingForParticles; }
   bool getKillWhenDone() const { return mKillWhenDone; }
   bool getUseEffectCollisions() const { return mUseEffectCollisions; }
   void setUseEffectCollisions(bool on) { mUseEffectCollisions = on; }
   StringTableEntry getEffectFile() const { return mEffectFile; }
   /// The effectFile field: joins the default scene when in none. The file is
   /// loaded once the effect is registered and in a scene; a load that waited for
   /// either keeps the object's own fields as they were given.
   void setEffectFile(const char* fileName);
   static const char* getLifeModeName(S32 mode);

   // ---- Off-line simulation ----
   /// Plays from the start and steps only the emitters by timeStep up to
   /// searchTime, keeping the largest particle count not above peakLimit and its
   /// time; then stops the effect. False with a warning for bad arguments.
   bool findParticlePeak(F32 searchTime, F32 timeStep, S64 peakLimit, U32& peakCount, F32& peakTime);
   /// The same stepping up to moveTime without a limit; the effect is left playing.
   bool moveEffectTo(F32 moveTime, F32 timeStep, U32& peakCount, F32& peakTime);

   // ---- Graphs ----
   zypGraphHost& getGraphHost() { return mGraphHost; }
   zypGraphField& getGraph(Graph graph) { return mGraphs[graph]; }
   const zypGraphField& getGraph(Graph graph) const { return mGraphs[graph]; }
   static const char* getGraphName(Graph graph);

   // ---- Scene object ----
   /// After a scene load: plays from a clean state, then the base's mounting.
   void onPostInit() override;
   /// Nothing while waiting to kill itself; a playing effect first stops with
   /// waiting and killing, so the queued delete waits for its last particle.
   void safeDelete() override;
   /// The scene object's collision when the effect collides as a whole; else each
   /// visible colliding emitter's particles, then "onParticleCollision" once.
   bool checkCollisionSend(F32 elapsed, zypCollisionStatus& status, zypDebugStats& stats) override;
   /// The base's step, then the emitters and the life mode while playing.
   void integrateObject(F32 sceneTime, F32 elapsed, zypDebugStats& stats) override;
   /// A stopped effect draws nothing, not even the debug overlays.
   void renderObject(const zypRenderArgs& render, const RectF& visible) override;

   // ---- Stream block and files (zypParticleEffectStream.cpp) ----
   /// The scene object's block, then "2DPF" with the graphs and every emitter.
   bool saveStream(Stream& stream, U32 saveKey, U32 serial) override;
   /// The emitters and graphs are replaced only when the whole block was read.
   bool loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode) override;
   /// Reads an effect file (the effect is not started); a file not read whole
   /// leaves the effect as it was. keepObject keeps the scene object's own state
   /// (position, size, layer, ...) instead of the one saved in the file.
   bool loadEffect(const char* fileName, bool keepObject = false);
   /// Writes the effect to a file, stopping it first; "onEffectSaved" on success.
   bool saveEffect(const char* fileName);

   static void initPersistFields();
   void onSceneJoined() override;

   DECLARE_CONOBJECT(zypParticleEffect);

private:
   friend struct zypParticleEffectFields;
   friend struct zypParticleEffectStream;

   StringTableEntry mEffectFile;
   /// Emitter ids in list order; each walk resolves them again.
   Vector<SimObjectId> mEmitters;
   bool mPlaying = false;
   F32 mEffectAge = 0.0f;
   F32 mEffectTime = 0.0f;
   bool mGraphsInitialised = false;
   bool mWaitingForParticles = false;
   bool mKillWhenDone = false;
   bool mUseEffectCollisions = true;
   bool mEffectFilePending = false;
   U32 mNextEmitterNumber = 1;
   zypGraphHost mGraphHost;
   zypGraphField mGraphs[GraphCount];
   S32 mEffectMode = INFINITE;
   U32 mLastSaveKey = 0;
   U32 mStreamTag;

   /// Stops a playing effect at once; false when its callback deleted the effect.
   bool stopForListChange();
   /// Every listed emitter stops emitting; the effect waits for its particles.
   void stopEmission();
   /// Deletes every listed emitter and empties the list, calling no script.
   void deleteEmitters();
   /// Index of the record of id, -1 when not listed.
   S32 findEmitterIndex(SimObjectId id) const;
   /// Shared checks and stepping of the off-line simulations.
   bool simulate(const char* who, const char* timeWord, F32 time, F32 timeStep, S64 peakLimit, U32& peakCount,
                 F32& peakTime);
   /// Advances every emitter by dt outside the tick; the particle count after it.
   U32 stepEmitters(F32 dt, zypDebugStats& stats);
};
