/*
 * Plays a set of particle emitters as one scene object. The emitters are kept as ids and looked up
 * again at each use, so one that was deleted or moved elsewhere is skipped. playEffect starts the
 * age at 0, integrateObject advances emitters and age and applies the life mode, and stopEffect
 * ends the play at once or leaves the end to the tick that finds no particles left. An immediate
 * stop runs a script callback that may delete the effect or change its list, so code that stops
 * first must check again afterwards. The off-line simulation steps the same emitters without the
 * tick.
 */
#include "ZYP/content/zypParticleEffect.h"

#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleTypes.h"
#include "platform/profiler.h"
#include "ZYP/content/zypParticleEmitter.h"
#include "ZYP/core/zypDebugStats.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypStreamBlock.h"
#include "ZYP/render/zypQuadBatch.h"
#include "ZYP/zypStringElements.h"
#include "ZYP/zypUtility.h"

#include <cmath>
#include <cstdio>

IMPLEMENT_CONOBJECT(zypParticleEffect);

namespace {

// The rows must stay in the order of the Graph enum, since getGraphName and the mGraphs array are
// indexed by the same value.
const zypGraphHost::GraphRow GraphRows[zypParticleEffect::GraphCount] = {
   {"particlelife_scale", 1000.0f, 0.0f, 100.0f, 1.0f},
   {"quantity_scale", 1000.0f, 0.0f, 100.0f, 1.0f},
   {"sizex_scale", 1000.0f, 0.0f, 100.0f, 1.0f},
   {"sizey_scale", 1000.0f, 0.0f, 100.0f, 1.0f},
   {"speed_scale", 1000.0f, 0.0f, 100.0f, 1.0f},
   {"spin_scale", 1000.0f, -100.0f, 100.0f, 1.0f},
   {"fixedforce_scale", 1000.0f, -100.0f, 100.0f, 1.0f},
   {"randommotion_scale", 1000.0f, 0.0f, 100.0f, 1.0f},
   {"visibility_scale", 1000.0f, 0.0f, 100.0f, 1.0f},
   {"emissionforce_base", 1000.0f, -1000.0f, 1000.0f, 5.0f},
   {"emissionforce_var", 1000.0f, 0.0f, 2000.0f, 0.0f},
   {"emissionangle_base", 1000.0f, -3600.0f, 3600.0f, 0.0f},
   {"emissionangle_var", 1000.0f, 0.0f, 720.0f, 0.0f},
   {"emissionarc_base", 1000.0f, 0.0f, 360.0f, 360.0f},
   {"emissionarc_var", 1000.0f, 0.0f, 720.0f, 0.0f},
};

const EnumTable::Entry LifeModeEntries[] = {
   {zypParticleEffect::INFINITE, "INFINITE"},
   {zypParticleEffect::CYCLE, "CYCLE"},
   {zypParticleEffect::KILL, "KILL"},
   {zypParticleEffect::STOP, "STOP"},
};
// The count has to match the entries above; a mode added there needs it raised.
const EnumTable LifeModeTable(4, LifeModeEntries);

}  // namespace

zypParticleEffect::zypParticleEffect()
   : mEffectFile(StringTable->insert("")), mGraphHost("zypParticleEffect", "setDataKey"),
     mStreamTag(zypStreamTag('2', 'D', 'P', 'F'))
{
   // Particles may lie anywhere, so the effect is never culled by its area.
   mAlwaysInScope = true;
   mGraphHost.addGraphs(GraphRows, mGraphs, GraphCount);
   zypGraphHost::setBounds(GraphRows, mGraphs, GraphCount);
   mGraphsInitialised = true;
}

zypParticleEffect::~zypParticleEffect()
{
   // Finds an empty list when onRemove has already run, unless emitters were added since.
   deleteEmitters();
}

// ---- Fields ----

struct zypParticleEffectFields
{
   // The setters store the value themselves and return false, so that the console does not write
   // the raw value over it.
   static zypParticleEffect* self(ConsoleObject* obj) { return static_cast<zypParticleEffect*>(obj); }
   static bool setEffectFile(ConsoleObject* obj, const char* data)
   {
      self(obj)->setEffectFile(data);
      return false;
   }
   static bool setUseEffectCollisions(ConsoleObject* obj, const char* data)
   {
      self(obj)->mUseEffectCollisions = zypReadBool(data);
      return false;
   }
   static bool setEffectMode(ConsoleObject* obj, const char* data)
   {
      // Set without looking at effectTime, so the two fields can be given in either order.
      self(obj)->mEffectMode = zypEnumValue(LifeModeTable, data, zypParticleEffect::INFINITE);
      return false;
   }
   static bool setEffectTime(ConsoleObject* obj, const char* data)
   {
      F32 time;
      // Text that gives no finite number leaves the old time in place; a negative one, such as -2,
      // becomes 0.
      if (!zypSceneObject::readFinite("zypParticleEffect::effectTime", data, time))
         return false;
      self(obj)->mEffectTime = time < 0.0f ? 0.0f : time;
      return false;
   }
};

void zypParticleEffect::initPersistFields()
{
   addProtectedField("effectFile", TypeString, FIELD_OFFSET(zypParticleEffect, mEffectFile),
                     &zypParticleEffectFields::setEffectFile, &defaultProtectedGetFn);
   addProtectedField("useEffectCollisions", TypeBool, FIELD_OFFSET(zypParticleEffect, mUseEffectCollisions),
                     &zypParticleEffectFields::setUseEffectCollisions, &defaultProtectedGetFn);
   addProtectedField("effectMode", TypeEnum, FIELD_OFFSET(zypParticleEffect, mEffectMode),
                     &zypParticleEffectFields::setEffectMode, &defaultProtectedGetFn, &LifeModeTable);
   addProtectedField("effectTime", TypeF32, FIELD_OFFSET(zypParticleEffect, mEffectTime),
                     &zypParticleEffectFields::setEffectTime, &defaultProtectedGetFn);
   Parent::initPersistFields();
}

void zypParticleEffect::setEffectFile(const char* fileName)
{
   mEffectFile = StringTable->insert(fileName ? fileName : "");
   // Cleared before joining the scene, so that an onSceneJoined reached from addToScene returns
   // early and the file is loaded once, by the call below.
   mEffectFilePending = false;
   if (isProperlyAdded() && !getSceneGraph())
      if (SimObject* graph = zypGetDefaultSceneGraph())
         static_cast<zypSceneGraph*>(graph)->addToScene(this);
   // Loaded at once, the file also replaces the object's own state; only the postponed load keeps
   // it. Without a default scene the file stays pending.
   if (isProperlyAdded() && getSceneGraph())
      loadEffect(mEffectFile);
   else
      mEffectFilePending = true;
}

void zypParticleEffect::onSceneJoined()
{
   // A file given before the effect was registered and in a scene: the fields
   // given with it stay.
   if (!mEffectFilePending || !isProperlyAdded())
      return;
   // Cleared before the load, so that coming here again during it does not load the file twice.
   mEffectFilePending = false;
   loadEffect(mEffectFile, true);
}

// ---- SimObject ----

bool zypParticleEffect::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // A scene joined before registration made onSceneJoined return early, so the waiting file is
   // picked up here.
   if (getSceneGraph())
      onSceneJoined();
   return true;
}

void zypParticleEffect::onRemove()
{
   // Cleared directly and not through stopEffect, which would call "onStopEffect" on an object
   // being removed. It also makes stopForListChange a plain yes if the list is touched during the
   // removal.
   mPlaying = false;
   deleteEmitters();
   Parent::onRemove();
}

// ---- Emitters ----

zypParticleEmitter* zypParticleEffect::getEmitter(U32 index) const
{
   if (index >= mEmitters.size())
      return nullptr;
   // A stale record yields null but stays in the list and still counts in its size, so walks must
   // skip nulls and not end at them.
   zypParticleEmitter* emitter = dynamic_cast<zypParticleEmitter*>(Sim::findObject(mEmitters[index]));
   return emitter && emitter->getParentEffect() == this ? emitter : nullptr;
}

S32 zypParticleEffect::findEmitterIndex(SimObjectId id) const
{
   // Compares the stored ids without resolving them, so a record whose emitter is gone can still
   // be found and taken out.
   for (U32 i = 0; i < mEmitters.size(); i++)
      if (mEmitters[i] == id)
         return S32(i);
   return -1;
}

bool zypParticleEffect::stopForListChange()
{
   // On false the caller must return without touching a member. On true the callback may still
   // have changed the list, so indices found earlier are no longer valid.
   if (!mPlaying)
      return true;
   // "onStopEffect" may delete this effect.
   Hold self(this);
   stopEffect(false, false);
   return !self.removed();
}

SimObjectId zypParticleEffect::addEmitter(zypParticleEmitter* emitter)
{
   // An unregistered emitter is refused, because the list can hold it only by an id that Sim can
   // look up.
   if (emitter && !emitter->isProperlyAdded())
      return 0;
   // The id is taken before the stop, as the pointer may dangle once the callback has run.
   const SimObjectId givenId = emitter ? emitter->getId() : 0;
   if (!stopForListChange())
      return 0;
   if (givenId)
   {
      // The stop's callback may have deleted the emitter.
      emitter = dynamic_cast<zypParticleEmitter*>(Sim::findObject(givenId));
      if (!emitter)
         return 0;
   }
   if (!emitter)
   {
      emitter = new zypParticleEmitter;
      if (!emitter->registerObject())
      {
         // Registration failed, so the object is still owned here.
         delete emitter;
         return 0;
      }
      emitter->initialise(this);
      char name[32];
      // A running number and not the list size: with Emitter_1 and Emitter_2 made and the first
      // removed, the next is Emitter_3. The longest name, with ten digits, fits the buffer.
      std::snprintf(name, sizeof(name), "Emitter_%u", mNextEmitterNumber++);
      emitter->setEmitterName(name);
   }
   else if (emitter->getParentEffect() == this)
   {
      // Listed once only: a second record would advance it twice a tick.
      if (findEmitterIndex(givenId) >= 0)
         return givenId;
   }
   else if (zypParticleEffect* owner = emitter->getParentEffect())
   {
      if (owner->findEmitterIndex(givenId) >= 0)
      {
         // Taking it from the other effect stops that one, and its callback may delete this effect
         // or the emitter; both are checked before going on.
         Hold self(this);
         owner->removeEmitter(givenId, false);
         if (self.removed() || !Sim::findObject(givenId))
            return 0;
      }
      emitter->setParentEffect(this);
   }
   else
      emitter->initialise(this);
   // Appended last, so it is drawn behind the emitters already listed.
   mEmitters.push_back(emitter->getId());
   return emitter->getId();
}

void zypParticleEffect::removeEmitter(SimObjectId id, bool deleteEmitter)
{
   // Looked up before the stop too, so that a wrong id only warns and does not interrupt a playing
   // effect.
   const S32 index = findEmitterIndex(id);
   if (index < 0)
   {
      Con::warnf("zypParticleEffect::removeEmitter() - Invalid Emitter Id! (%d)", S32(id));
      return;
   }
   if (!stopForListChange())
      return;
   // The stop's callback may have changed the list.
   const S32 current = findEmitterIndex(id);
   // The callback has already taken the record out, which is no error.
   if (current < 0)
      return;
   // Resolved before the erase, after which the same index names the next record. For a stale
   // record this is null and only the record goes.
   zypParticleEmitter* emitter = getEmitter(U32(current));
   mEmitters.erase(U32(current));
   if (deleteEmitter && emitter)
      emitter->deleteObject();
}

void zypParticleEffect::clearEmitters()
{
   if (stopForListChange())
      deleteEmitters();
}

void zypParticleEffect::deleteEmitters()
{
   // The list is emptied first: a deletion may reach this effect again.
   Vector<SimObjectId> ids = mEmitters;
   mEmitters.clear();
   for (SimObjectId id : ids)
   {
      zypParticleEmitter* emitter = dynamic_cast<zypParticleEmitter*>(Sim::findObject(id));
      // An emitter that has since moved to another effect is left alone.
      if (emitter && emitter->getParentEffect() == this)
         emitter->deleteObject();
   }
}

S32 zypParticleEffect::findEmitterObject(const char* name) const
{
   // lookup adds nothing to the table: a name that was never interned cannot belong to an emitter.
   // A found entry can be compared by pointer.
   StringTableEntry entry = StringTable->lookup(name ? name : "");
   if (!entry)
      return -1;
   for (U32 i = 0; i < mEmitters.size(); i++)
   {
      const zypParticleEmitter* emitter = getEmitter(i);
      if (emitter && emitter->getEmitterName() == entry)
         return S32(emitter->getId());
   }
   return -1;
}

void zypParticleEffect::moveEmitter(S32 from, S32 to)
{
   const U32 count = mEmitters.size();
   // The casts let one test reject negative indices too: -1 becomes 4294967295.
   if (U32(from) >= count)
   {
      Con::warnf("zypParticleEffect::moveEmitter() - Invalid From-Emitter-Index (%d)", from);
      return;
   }
   if (U32(to) >= count)
   {
      Con::warnf("zypParticleEffect::moveEmitter() - Invalid To-Emitter-Index (%d)", to);
      return;
   }
   const SimObjectId id = mEmitters[U32(from)];
   // The target index counts in the list without the moved record. Moving 0 to 2 in A B C D leaves
   // B C D, then gives B C A D. The effect is not stopped, as the set of emitters stays the same.
   mEmitters.erase(U32(from));
   mEmitters.insert(U32(to));
   mEmitters[U32(to)] = id;
}

// ---- Playing ----

bool zypParticleEffect::playEffect(bool resetParticles)
{
   if (mEmitters.empty())
   {
      Con::warnf("zypParticleEffect::playEffect() - Cannot Play; no emitters!");
      return false;
   }
   if (!getSceneGraph())
   {
      Con::warnf("zypParticleEffect::playEffect() - Cannot Play; not in a scene!");
      return false;
   }
   mEffectAge = 0.0f;
   for (U32 i = 0; i < mEmitters.size(); i++)
      if (zypParticleEmitter* emitter = getEmitter(i))
         emitter->resetForPlay(resetParticles);
   // Playing again cancels a stop that still waits for particles, and the delete that was to
   // follow it.
   mWaitingForParticles = false;
   mKillWhenDone = false;
   mPlaying = true;
   // A deferred delete waits while the effect plays.
   setSafeDeleteReady(false);
   return true;
}

void zypParticleEffect::stopEmission()
{
   for (U32 i = 0; i < mEmitters.size(); i++)
      if (zypParticleEmitter* emitter = getEmitter(i))
         emitter->stopEmission();
   // The effect goes on playing; integrateObject ends it on the tick that counts no more
   // particles.
   mWaitingForParticles = true;
}

void zypParticleEffect::stopEffect(bool waitForParticles, bool killEffect)
{
   // A stopped effect goes on only when it is to be deleted.
   if (!mPlaying && !killEffect)
      return;
   if (waitForParticles)
   {
      stopEmission();
      // Only ever set here: a later waiting stop without killEffect does not take back an earlier
      // request to delete.
      if (killEffect)
         mKillWhenDone = true;
      return;
   }
   for (U32 i = 0; i < mEmitters.size(); i++)
      if (zypParticleEmitter* emitter = getEmitter(i))
         emitter->freeAllParticles();
   // All state is reset before the callback, which therefore sees a stopped effect and may play it
   // again. mKillWhenDone must be off by the safeDelete below, which returns at once while it is
   // set.
   mEffectAge = 0.0f;
   mKillWhenDone = false;
   mWaitingForParticles = false;
   mPlaying = false;
   setSafeDeleteReady(true);
   // The callback may delete the effect.
   Hold self(this);
   if (isMethod("onStopEffect"))
      Con::executef(this, 1, "onStopEffect");
   if (self.removed())
      return;
   if (killEffect)
      safeDelete();
}

void zypParticleEffect::setEffectLifeMode(const char* modeName, const char* time)
{
   static const char* const who = "zypParticleEffect::setEffectLifeMode()";
   const S32 mode = zypEnumValue(LifeModeTable, modeName, INFINITE);
   // Starts as the present effectTime, which STOP keeps when no time is given. The members are
   // written only at the end, so every refused call leaves mode and time as they were.
   F32 value = mEffectTime;
   if (time && mode != INFINITE && !readFinite(who, time, value))
      return;
   if (mode == CYCLE || mode == KILL)
   {
      if (!time)
      {
         Con::warnf("zypParticleEffect::setEffectLifeMode() - Missing 'time' parameter for selected mode!");
         return;
      }
      // The tick would find a time of 0 already reached each time and end or restart the effect at
      // once. Written as a negation, the test also refuses a value that is not a number.
      if (!(value > 0.0f))
      {
         Con::warnf("zypParticleEffect::setEffectLifeMode() - 'time' parameter has to be greater than zero!");
         return;
      }
   }
   // STOP without a time keeps effectTime.
   mEffectTime = mode == INFINITE ? 0.0f : value;
   mEffectMode = mode;
}

const char* zypParticleEffect::getLifeModeName(S32 mode)
{
   for (const EnumTable::Entry& entry : LifeModeEntries)
      if (entry.value == mode)
         return entry.label;
   return "";
}

const char* zypParticleEffect::getGraphName(Graph graph)
{
   // No range check: graph must be below GraphCount.
   return GraphRows[graph].name;
}

// ---- Off-line simulation ----

U32 zypParticleEffect::stepEmitters(F32 dt, zypDebugStats& stats)
{
   // Reset for each step, so the result is the count of this step alone. Unlike the tick, this
   // also steps hidden emitters and leaves the effect's age and life mode alone.
   stats.particlesUsed = 0;
   for (U32 i = 0; i < mEmitters.size(); i++)
      if (zypParticleEmitter* emitter = getEmitter(i))
         emitter->integrateEmitter(dt, stats);
   return stats.particlesUsed;
}

bool zypParticleEffect::simulate(const char* who, const char* timeWord, F32 time, F32 timeStep, S64 peakLimit,
                                 U32& peakCount, F32& peakTime)
{
   // Set before the checks, so a refused call also gives defined results.
   peakCount = 0;
   peakTime = 0.0f;
   if (mEmitters.empty())
   {
      Con::warnf("zypParticleEffect::%s() - Cannot Play; no emitters!", who);
      return false;
   }
   if (!getSceneGraph())
   {
      Con::warnf("zypParticleEffect::%s() - Cannot Play; not in a scene!", who);
      return false;
   }
   // The negated comparison refuses a value that is not a number, isfinite an infinite one.
   if (!(time >= 0.0f) || !std::isfinite(time))
   {
      Con::warnf("zypParticleEffect::%s() - %s is invalid!", who, timeWord);
      return false;
   }
   // fabs lets negative steps through to the case below. A step longer than the whole time is
   // refused, so a time of 0 with a step of 0.1 fails.
   if (!(std::fabs(timeStep) >= 0.0001f) || !std::isfinite(timeStep) || time < timeStep)
   {
      Con::warnf("zypParticleEffect::%s() - Time-Step is invalid!", who);
      return false;
   }
   // A negative step gives a negative count: nothing is stepped, not even the rest.
   const F64 stepCount = std::floor(F64(time / timeStep));
   // Keeps the count inside the range of S64, whose limit is about 9.22e18, so the conversion
   // below is defined.
   if (!(std::fabs(stepCount) < 9.0e18))
   {
      Con::warnf("zypParticleEffect::%s() - %s / Time-Step gives too many steps!", who, timeWord);
      return false;
   }
   // The result can be ignored: both reasons for a refusal were tested above.
   playEffect(true);
   const S64 steps = S64(stepCount);
   // The part of the time left after the whole steps: time 1.0 with step 0.375 gives 2 steps and a
   // remainder of 0.25.
   const F32 remainder = time - F32(steps) * timeStep;
   zypDebugStats stats;
   F32 simulated = 0.0f;
   for (S64 i = 0; i < steps; i++)
   {
      simulated += timeStep;
      const U32 count = stepEmitters(timeStep, stats);
      if (count > peakCount)
      {
         // The first new peak above the limit ends the run. With a limit of 100 and counts of 40,
         // 90 and 120, the peak stays 90. Of equal counts the earliest time is kept.
         if (S64(count) > peakLimit)
            return true;
         peakCount = count;
         peakTime = simulated;
      }
   }
   if (steps < 0)
      return true;
   simulated += remainder;
   const U32 count = stepEmitters(remainder, stats);
   if (count > peakCount && S64(count) <= peakLimit)
   {
      peakCount = count;
      peakTime = simulated;
   }
   return true;
}

bool zypParticleEffect::findParticlePeak(F32 searchTime, F32 timeStep, S64 peakLimit, U32& peakCount, F32& peakTime)
{
   if (!simulate("findParticlePeak", "Search-Time", searchTime, timeStep, peakLimit, peakCount, peakTime))
      return false;
   // The callback of this stop may delete the effect, so no member is used afterwards.
   stopEffect(false, false);
   return true;
}

bool zypParticleEffect::moveEffectTo(F32 moveTime, F32 timeStep, U32& peakCount, F32& peakTime)
{
   // A 32-bit count cannot exceed this limit, so the stepping never ends early.
   return simulate("MoveEffectTo", "Move-Time", moveTime, timeStep, S64(0x7fffffffffffffffLL), peakCount, peakTime);
}

// ---- Scene object ----

void zypParticleEffect::onPostInit()
{
   // Without emitters or a scene this only warns, and the effect stays stopped.
   playEffect(true);
   Parent::onPostInit();
}

void zypParticleEffect::safeDelete()
{
   if (mKillWhenDone)
      return;
   // With waiting, this only stops emission and sets the flags. The tick that finds no particles
   // left calls stopEffect with killEffect, which clears mKillWhenDone and comes back here.
   if (mPlaying)
      stopEffect(true, true);
   Parent::safeDelete();
}

bool zypParticleEffect::checkCollisionSend(F32 elapsed, zypCollisionStatus& status, zypDebugStats& stats)
{
   if (mUseEffectCollisions)
      return Parent::checkCollisionSend(elapsed, status, stats);
   PROFILE_SCOPE(ZYP_zypParticleEffect_checkCollisionSend);
   bool collided = false;
   for (U32 i = 0; i < mEmitters.size(); i++)
   {
      zypParticleEmitter* emitter = getEmitter(i);
      // collided is not part of the condition, so the remaining emitters still collide their
      // particles after the first hit.
      if (emitter && emitter->getVisible() && emitter->getCollisionStatus() &&
          emitter->collideParticles(elapsed, stats))
         collided = true;
   }
   if (collided && isMethod("onParticleCollision"))
      Con::executef(this, 1, "onParticleCollision");
   // Particle hits are not reported as a collision of the effect object itself.
   return false;
}

void zypParticleEffect::integrateObject(F32 sceneTime, F32 elapsed, zypDebugStats& stats)
{
   Parent::integrateObject(sceneTime, elapsed, stats);
   if (!mPlaying)
      return;
   mEffectAge += elapsed;
   // Counts visible emitters only, so particles of a hidden one do not hold up the end of the
   // effect.
   U32 total = 0;
   // Records are resolved one at a time, so a list changed on the way is safe.
   for (U32 i = 0; i < mEmitters.size(); i++)
   {
      zypParticleEmitter* emitter = getEmitter(i);
      if (!emitter || !emitter->getVisible())
         continue;
      emitter->integrateEmitter(elapsed, stats);
      total += emitter->getActiveParticleCount();
   }
   // Not tested again while waiting, so the life mode acts once per play. With effectTime 2.0 and
   // ticks of 0.032 it acts on tick 63, at age 2.016.
   if (!mWaitingForParticles && mEffectTime <= mEffectAge)
   {
      switch (mEffectMode)
      {
      case CYCLE:
         // The age restarts from 0 and the overshoot of this tick is dropped.
         playEffect(true);
         break;
      case KILL:
         // In an editing scene the effect runs out and stops but is not deleted, as mKillWhenDone
         // stays off.
         if (getSceneGraph() && getSceneGraph()->getIsEditing())
            stopEmission();
         else
            stopEffect(true, true);
         break;
      case STOP:
         if (mPlaying)
            stopEmission();
         break;
      default:
         break;
      }
   }
   // Must stay last, since the stop may delete the effect. total was taken before the life mode
   // acted, so an effect without particles ends in the same tick.
   if (mPlaying && mWaitingForParticles && total == 0)
      stopEffect(false, mKillWhenDone);
}

void zypParticleEffect::renderObject(const zypRenderArgs& render, const RectF& visible)
{
   if (!mPlaying)
      return;
   // Empties the quad batches first, so that quads queued earlier do not end up over the
   // particles.
   zypQuadBatch::flushAll();
   // The first emitter of the list is drawn last, in front of the others.
   for (U32 i = mEmitters.size(); i-- > 0;)
   {
      // With three emitters i is 2, 1 and 0 here; the test comes before the decrement, so the
      // unsigned index ends the loop correctly at 0.
      zypParticleEmitter* emitter = getEmitter(i);
      if (emitter && emitter->getVisible() && emitter->getActiveParticleCount() > 0)
         emitter->renderEmitter();
   }
   // The base draws after the emitters, which puts its overlays on top of the particles.
   Parent::renderObject(render, visible);
}
