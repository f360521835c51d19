// Script methods of zypParticleEffect. Argument counts include the method name
// and the object.
#include "ZYP/content/zypParticleEffect.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "ZYP/content/zypGraphHostMethods.h"
#include "ZYP/content/zypParticleEmitter.h"
#include "ZYP/zypStringElements.h"

#include <cstdio>

namespace {

/// "true <count> <time>" or "false".
const char* simulationResult(bool ok, U32 count, F32 time)
{
   // A failed search leaves count and time with no promised value, so this returns before reading
   // either.
   if (!ok)
      return "false";
   char* buffer = Con::getReturnBuffer(64);
   // A count of 12 and a time of 1.5 give "true 12 1.500000". The size passed here must match the
   // one asked of getReturnBuffer above, since snprintf cuts the text at that length.
   std::snprintf(buffer, 64, "%s %d %f", "true", S32(count), time);
   return buffer;
}

}  // namespace

// ---- Emitters ----

ConsoleMethod(zypParticleEffect, addEmitter, S32, 2, 3, "([emitter]) - Adds an emitter (a new one without argument).")
{
   // Two arguments are just the method name and the object, so the pointer is null and addEmitter
   // makes a new emitter. An object that is not a zypParticleEmitter also casts to null and takes
   // the same path.
   zypParticleEmitter* emitter = argc > 2 ? dynamic_cast<zypParticleEmitter*>(Sim::findObject(argv[2])) : nullptr;
   return S32(object->addEmitter(emitter));
}

ConsoleMethod(zypParticleEffect, removeEmitter, void, 3, 4, "(emitter, [deleteEmitter]) - Removes an emitter.")
{
   // The emitter is given by its id, read as a number. Leaving out the flag deletes the emitter; a
   // script that wants to keep it must pass false.
   object->removeEmitter(SimObjectId(zypReadInt(argv[2])), argc > 3 ? zypReadBool(argv[3]) : true);
}

ConsoleMethod(zypParticleEffect, clearEmitters, void, 2, 2, "() - Deletes every emitter.")
{
   object->clearEmitters();
}

ConsoleMethod(zypParticleEffect, getEmitterCount, S32, 2, 2, "() - Number of emitters.")
{
   return S32(object->getEmitterCount());
}

ConsoleMethod(zypParticleEffect, findEmitterObject, S32, 3, 3, "(emitterName) - Id of the named emitter, -1 if none.")
{
   return object->findEmitterObject(argv[2]);
}

ConsoleMethod(zypParticleEffect, getEmitterObject, S32, 3, 3, "(index) - Id of the emitter at an index.")
{
   const S32 index = zypReadInt(argv[2]);
   // The unsigned cast lets one comparison reject both ends: with 3 emitters, 3 fails, and -1
   // becomes 4294967295 and fails too. The answer is then 0, unlike the -1 of findEmitterObject.
   if (U32(index) >= object->getEmitterCount())
   {
      Con::warnf("zypParticleEffect::getEmitterId() - Invalid Emitter Index (%d)", index);
      return 0;
   }
   return S32(object->getEmitterId(U32(index)));
}

ConsoleMethod(zypParticleEffect, moveEmitter, void, 4, 4, "(fromIndex, toIndex) - Moves an emitter in the list.")
{
   object->moveEmitter(zypReadInt(argv[2]), zypReadInt(argv[3]));
}

// ---- Graphs ----

ZYP_GRAPH_HOST_METHODS(zypParticleEffect)

// ---- Simulation ----

ConsoleMethod(zypParticleEffect, findParticlePeak, const char*, 5, 5,
              "(searchTime, timeStep, peakLimit) - \"true peakCount peakTime\" or \"false\".")
{
   // Left unset here because findParticlePeak fills both by reference; simulationResult reads them
   // only when ok is true.
   U32 count;
   F32 time;
   const bool ok = object->findParticlePeak(zypReadFloat(argv[2]), zypReadFloat(argv[3]), zypReadInt(argv[4]), count,
                                            time);
   return simulationResult(ok, count, time);
}

ConsoleMethod(zypParticleEffect, moveEffectTo, const char*, 4, 4,
              "(moveTime, timeStep) - \"true peakCount peakTime\" or \"false\".")
{
   U32 count;
   F32 time;
   const bool ok = object->moveEffectTo(zypReadFloat(argv[2]), zypReadFloat(argv[3]), count, time);
   return simulationResult(ok, count, time);
}

// ---- Playing ----

ConsoleMethod(zypParticleEffect, playEffect, bool, 2, 3, "([resetParticles]) - Plays the effect.")
{
   // Without an argument the particles are reset, so a script must pass false to keep the live
   // ones.
   return object->playEffect(argc > 2 ? zypReadBool(argv[2]) : true);
}

ConsoleMethod(zypParticleEffect, stopEffect, void, 2, 4, "([waitForParticles, [killEffect]]) - Stops the effect.")
{
   // The defaults let live particles finish and keep the effect object. Passing false first stops
   // without waiting, which is what saveEffect does.
   object->stopEffect(argc > 2 ? zypReadBool(argv[2]) : true, argc > 3 ? zypReadBool(argv[3]) : false);
}

ConsoleMethod(zypParticleEffect, setEffectLifeMode, void, 3, 4, "(lifeMode, [time]) - INFINITE, CYCLE, KILL or STOP.")
{
   // The time goes on as text, and null tells setEffectLifeMode that none was given, which an
   // explicit "0" does not.
   object->setEffectLifeMode(argv[2], argc > 3 ? argv[3] : nullptr);
}

ConsoleMethod(zypParticleEffect, getEffectLifeMode, const char*, 2, 2, "() - \"mode time\".")
{
   char* buffer = Con::getReturnBuffer(64);
   // Mode CYCLE with a time of 5 reads "CYCLE 5.000000", so a script takes the mode as word 0 and
   // the time as word 1.
   std::snprintf(buffer, 64, "%s %f", zypParticleEffect::getLifeModeName(object->getEffectMode()),
                 object->getEffectTime());
   return buffer;
}

ConsoleMethod(zypParticleEffect, setEffectCollisionStatus, void, 3, 3, "(status) - Effect or particle collisions.")
{
   object->setUseEffectCollisions(zypReadBool(argv[2]));
}

ConsoleMethod(zypParticleEffect, getEffectCollisionStatus, bool, 2, 2, "() - True when the effect collides as a whole.")
{
   return object->getUseEffectCollisions();
}

ConsoleMethod(zypParticleEffect, loadEffect, bool, 3, 3, "(effectFile) - Loads an effect file; the effect is not started.")
{
   // The effect must already be in a scene, otherwise this warns and answers false.
   return object->loadEffect(argv[2]);
}

ConsoleMethod(zypParticleEffect, saveEffect, bool, 3, 3, "(effectFile) - Saves the effect (stopping it first).")
{
   // Needs a scene as well. An effect that was playing is not started again by the save, whether
   // or not the file could be written.
   return object->saveEffect(argv[2]);
}
