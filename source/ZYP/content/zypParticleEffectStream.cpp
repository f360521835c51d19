// zypParticleEffect's "2DPF" block (graphs, emitters and play state) and its
// effect files.
#include "ZYP/content/zypParticleEffect.h"

#include "console/console.h"
#include "console/consoleExecute.h"
#include "core/bitStream.h"
#include "ZYP/content/zypParticleEmitter.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypStreamBlock.h"

#include <cstdio>

namespace {

const char* const Who = "zypParticleEffect";
// The version that saves write; its row in EffectVersions must be one with a save function.
// Version 2 has the collisions flag, which version 1 blocks lack.
const U32 EffectVersion = 2;
const U32 FileNameSize = 1024;

/// Emitters read so far; deleted unless the effect takes them.
struct PendingEmitters
{
   Vector<zypParticleEmitter*> list;
   // Runs on each way out of load, so an early return needs no cleanup of its own for emitters
   // already read.
   ~PendingEmitters()
   {
      for (zypParticleEmitter* emitter : list)
         emitter->deleteObject();
   }
};

}  // namespace

// Saves and loads the effect's own block. A load first reads everything into locals and pending
// emitters and only then changes the effect. The graphs are the exception: they are read straight
// into the effect, so load copies them beforehand and puts them back on failure.
struct zypParticleEffectStream
{
   // The order of writes here is the format: readBlock must read the same fields in the same
   // order, and a change to it needs a new version.
   static bool save(zypParticleEffect& e, Stream& s, U32 saveKey, U32)
   {
      if (!e.mGraphHost.saveTable(s, saveKey) || !s.write(U8(e.mUseEffectCollisions)))
         return false;
      // Only records that still name an emitter are counted and written.
      Vector<zypParticleEmitter*> emitters;
      // mEmitters holds ids, so an emitter deleted elsewhere can leave an id that finds nothing.
      // With three ids and one of them stale, the count written is 2, followed by two blocks.
      // Writing 3 would make the loader take the play state for an emitter block.
      for (U32 i = 0; i < e.mEmitters.size(); i++)
         if (zypParticleEmitter* emitter = e.getEmitter(i))
            emitters.push_back(emitter);
      if (!s.write(U32(emitters.size())))
         return false;
      for (zypParticleEmitter* emitter : emitters)
         if (!emitter->saveStream(s, saveKey))
            return false;
      return s.write(U8(e.mPlaying)) && s.write(e.mEffectAge) && s.write(U8(e.mWaitingForParticles)) &&
             s.write(U8(e.mKillWhenDone)) && s.write(U32(e.mEffectMode)) && s.write(e.mEffectTime);
   }

   static bool readFlag(zypBlockReader& in, bool& value)
   {
      U8 byte;
      if (!in.read(byte))
         return false;
      // Any nonzero byte counts as true. A failed read leaves value as it was.
      value = byte != 0;
      return true;
   }

   /// Graphs, selection, collisions flag and emitters; on failure the graphs and
   /// selection are put back by the caller.
   template <U32 Version>
   static bool readBlock(zypParticleEffect& e, Stream& stream, PendingEmitters& pending, bool& collisions,
                         bool state[3], U32& mode, F32 times[2])
   {
      if (!e.mGraphHost.loadTable(stream, Who))
         return false;
      zypBlockReader in(stream, Who);
      // A version 1 block has no flag, so the effect's present setting passes through unchanged
      // and no byte is consumed for it.
      collisions = e.mUseEffectCollisions;
      if (Version >= 2 && !readFlag(in, collisions))
         return false;
      U32 count;
      // An emitter block is at least its header.
      if (!in.readCount(count, 8, 0xffffffffu))
         return false;
      for (U32 i = 0; i < count; i++)
      {
         zypParticleEmitter* emitter = new zypParticleEmitter;
         // Only a registered emitter goes into the pending list, whose destructor calls
         // deleteObject. One that failed to register is deleted directly instead.
         if (!emitter->registerObject())
         {
            delete emitter;
            Con::warnf("zypParticleEmitter::loadStream - Unable to properly add emitter from disk");
            return false;
         }
         pending.list.push_back(emitter);
         // Must come before loadStream, which needs the parent effect. It also names and bounds
         // the graphs and sets the defaults that the block then overwrites.
         emitter->initialise(&e);
         if (!emitter->loadStream(stream))
            return false;
         // Emitters saved without a name get one from their position in the block: the first
         // becomes "Emitter_0". The longest possible result, "Emitter_4294967295", fits the
         // buffer.
         if (!*emitter->getEmitterName())
         {
            char name[32];
            std::snprintf(name, sizeof(name), "Emitter_%u", i);
            emitter->setEmitterName(name);
         }
      }
      // Same order as the end of save: state holds playing, waiting for particles and kill when
      // done; times holds the effect's age and then the mode's time.
      if (!(readFlag(in, state[0]) && in.read(times[0]) && readFlag(in, state[1]) && readFlag(in, state[2]) &&
            in.read(mode) && in.read(times[1])))
         return false;
      // Checked while still unsigned, so a stored -1 is seen as 4294967295 and refused before load
      // casts the mode to S32.
      if (mode >= U32(zypParticleEffect::LifeModeCount))
      {
         Con::errorf("zypParticleEffect::loadStream() - Invalid effect mode (%u)!", mode);
         return false;
      }
      return true;
   }

   template <U32 Version>
   static bool load(zypParticleEffect& e, Stream& stream, zypSceneGraph*, Vector<zypSceneObject*>&, bool)
   {
      // loadTable writes into the effect itself, so a block that breaks off later would otherwise
      // leave new graphs beside the old emitters.
      zypGraphField graphs[zypParticleEffect::GraphCount];
      for (U32 i = 0; i < zypParticleEffect::GraphCount; i++)
         graphs[i] = e.mGraphs[i];
      zypGraphField* selected = e.mGraphHost.getSelectedGraph();
      StringTableEntry selectedName = e.mGraphHost.getSelectedGraphName();
      PendingEmitters pending;
      bool collisions, state[3];
      U32 mode;
      F32 times[2];
      if (!readBlock<Version>(e, stream, pending, collisions, state, mode, times))
      {
         for (U32 i = 0; i < zypParticleEffect::GraphCount; i++)
            e.mGraphs[i] = graphs[i];
         e.mGraphHost.restoreSelection(selected, selectedName);
         return false;
      }
      // Read whole: the old emitters go (a playing effect stops first).
      if (!e.stopForListChange())
         return false;
      // readBlock added only to pending, so a block that could not be read has not cost the effect
      // any of its old emitters.
      e.deleteEmitters();
      for (zypParticleEmitter* emitter : pending.list)
         e.mEmitters.push_back(emitter->getId());
      // Ownership has passed to the effect. Without this, the destructor of pending would delete
      // the emitters just added.
      pending.list.clear();
      e.mUseEffectCollisions = collisions;
      // Set directly, not through playEffect, so an effect saved while playing carries on from its
      // saved age. Effect files hold false here because saveEffect stops the effect first.
      e.mPlaying = state[0];
      e.mEffectAge = times[0];
      e.mWaitingForParticles = state[1];
      e.mKillWhenDone = state[2];
      e.mEffectMode = S32(mode);
      e.mEffectTime = times[1];
      // Follows the loaded state: a playing effect is marked as not ready for safe deletion.
      e.setSafeDeleteReady(!e.mPlaying);
      return true;
   }
};

namespace {

// Version 1 has no save function and can only be read. Each row's load is the template compiled
// for that version.
const zypStreamVersionEntry<zypParticleEffect> EffectVersions[] = {
   {1, false, &zypParticleEffectStream::load<1>, nullptr},
   {2, false, &zypParticleEffectStream::load<2>, &zypParticleEffectStream::save},
};

}  // namespace

bool zypParticleEffect::saveStream(Stream& stream, U32 saveKey, U32 serial)
{
   // A second save with the same key writes nothing and still succeeds, so callers that want
   // output must bring a fresh key.
   if (saveKey == mLastSaveKey)
      return true;
   if (!Parent::saveStream(stream, saveKey, serial))
      return false;
   mLastSaveKey = saveKey;
   return zypStreamBlock::save(*this, stream, Who, mStreamTag, EffectVersions, EffectVersion, saveKey, serial);
}

bool zypParticleEffect::loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded,
                                   bool copyMode)
{
   if (!Parent::loadStream(stream, graph, loaded, copyMode))
      return false;
   return zypStreamBlock::load(*this, stream, Who, mStreamTag, EffectVersions, graph, loaded, copyMode);
}

// ---- Files ----

bool zypParticleEffect::loadEffect(const char* fileName, bool keepObject)
{
   zypSceneGraph* graph = getSceneGraph();
   if (!graph)
   {
      Con::warnf("zypParticleEffect::loadEffect() - Cannot Load-Effect; not in a scene!");
      return false;
   }
   char buffer[FileNameSize];
   const char* name = zypStreamBlock::expandFileName(fileName, buffer, sizeof(buffer));
   Stream* stream = zypStreamBlock::openFile(name);
   if (!stream)
   {
      Con::warnf("zypParticleEffect::loadEffect() - Could not Open File '%s' for Effect Load.", name);
      return false;
   }
   // The scene object's part is put back when the rest cannot be read, or when kept.
   InfiniteBitStream old;
   // Calls the parent's version, so only the scene object's part is kept, without graphs or
   // emitters, and mLastSaveKey stays untouched.
   Parent::saveStream(old, zypSceneGraph::takeSaveKey(), getStreamSerial());
   // Loading can stop the effect and delete emitters, and the effect itself may be gone
   // afterwards. No member may be used until removed() has been checked; the stream is closed
   // before that, so it is closed either way.
   Hold self(this);
   Vector<zypSceneObject*> loaded;
   const bool ok = loadStream(*stream, graph, loaded, true);
   zypStreamBlock::closeFile(stream);
   if (self.removed())
      return false;
   if (!ok || keepObject)
   {
      // The stream stands at its end after the save, so it must be rewound before reading. After a
      // good load with keepObject, only the scene object's part goes back; the new graphs and
      // emitters stay.
      old.setPosition(0);
      Vector<zypSceneObject*> none;
      Parent::loadStream(old, graph, none, true);
   }
   if (!ok)
   {
      Con::warnf("zypParticleEffect::loadEffect() - Error Loading Effect/Emitter(s)!");
      return false;
   }
   setLifetime(0.0f);
   // Remembers the expanded name, and only after success, so a failed load keeps the previous one.
   mEffectFile = StringTable->insert(name);
   return true;
}

bool zypParticleEffect::saveEffect(const char* fileName)
{
   if (!getSceneGraph())
   {
      Con::warnf("zypParticleEffect::saveEffect() - Cannot Save-Effect; not in a scene!");
      return false;
   }
   char buffer[FileNameSize];
   const char* name = zypStreamBlock::expandFileName(fileName, buffer, sizeof(buffer));
   Hold self(this);
   // Effect files never hold particles or a playing state.
   if (mPlaying)
   {
      // Stops without waiting for particles and without killing the effect, since it is still
      // needed for the write. It may be removed all the same, hence the check.
      stopEffect(false, false);
      if (self.removed())
         return false;
   }
   // With a key already used, saveStream would return true at once and the file would lack the
   // effect.
   const U32 saveKey = zypSceneGraph::takeSaveKey();
   const zypStreamBlock::FileWrite result =
      zypStreamBlock::writeFile(name, [&](Stream& stream) { return saveStream(stream, saveKey, 0); });
   if (result == zypStreamBlock::FileWrite::CannotOpen)
   {
      Con::warnf("zypParticleEffect::saveEffect() - Could not open File '%s' for Effect Save.", name);
      return false;
   }
   if (result == zypStreamBlock::FileWrite::Failed)
   {
      Con::warnf("zypParticleEffect::saveEffect() - Error Saving Effect/Emitter(s)!");
      return false;
   }
   // Script is told only after a successful write; both failures return earlier.
   if (isMethod("onEffectSaved"))
      Con::executef(this, 1, "onEffectSaved");
   return true;
}
