// zypParticleEmitter's "2DPE" block (graphs, settings, image and live particles)
// and its emitter files.
#include "ZYP/content/zypParticleEmitter.h"

#include "console/console.h"
#include "core/bitStream.h"
#include "ZYP/content/zypImageMapDatablock.h"
#include "ZYP/content/zypParticleEffect.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypStreamBlock.h"

#include <cstring>

namespace {

const char* const Who = "zypParticleEmitter";
// The version that save writes. A new layout needs its own load<N>, an entry in EmitterVersions
// with the save function, and this number raised to match.
const U32 EmitterVersion = 3;
/// Bytes of a stored particle without its controller: 33 floats and 4 colour bytes.
const U32 ParticleRecordSize = 33 * 4 + 4;
const U32 FileNameSize = 1024;

// Any non-zero byte reads as true. When the read fails, value stays as it was.
bool readFlag(zypBlockReader& in, bool& value)
{
   U8 byte;
   if (!in.read(byte))
      return false;
   value = byte != 0;
   return true;
}

// Turns a stored byte back into a channel from 0 to 1: 255 gives 1.0 and 51 gives 0.2. A reloaded
// colour therefore has at most 256 steps per channel.
bool readColour(zypBlockReader& in, F32& value)
{
   U8 byte;
   if (!in.read(byte))
      return false;
   value = F32(byte) / 255.0f;
   return true;
}

}  // namespace

// ---- Block ----

struct zypParticleEmitterStream
{
   // Writes one particle in an order that is the file format and must match loadParticle entry for
   // entry. It is not the order of zypParticle's fields (spin follows speed here), so the struct
   // can't be written as one block.
   static bool saveParticle(zypParticleEmitter& e, Stream& s, const zypParticle& p, U32 saveKey)
   {
      const F32 values[] = {p.lifetime, p.age, p.position.x, p.position.y, p.motion.x, p.motion.y, p.rotation,
                            p.corners[0].x, p.corners[0].y, p.corners[1].x, p.corners[1].y, p.corners[2].x,
                            p.corners[2].y, p.corners[3].x, p.corners[3].y, p.matrix[0], p.matrix[1], p.matrix[2],
                            p.matrix[3], p.cachedSize.x, p.cachedSize.y, p.size.x, p.size.y, p.speed, p.spin,
                            p.fixedForce, p.randomMotion, p.baseSize.x, p.baseSize.y, p.baseSpeed, p.baseSpin,
                            p.baseFixedForce, p.baseRandomMotion};
      for (F32 value : values)
         if (!s.write(value))
            return false;
      using zypStreamBlock::colorByte;
      if (!s.write(colorByte(p.colour.red)) || !s.write(colorByte(p.colour.green)) ||
          !s.write(colorByte(p.colour.blue)) || !s.write(colorByte(p.colour.alpha)))
         return false;
      // The controller's state follows the record if the emitter uses an animation. No marker
      // precedes it; a reader has to know from the flag stored earlier in the block.
      return !e.mUsingAnimation || p.animation->saveStream(s, saveKey);
   }

   // Reads in saveParticle's order through pointers to the fields. A short stream gives false and
   // leaves the particle partly filled.
   static bool loadParticle(zypParticleEmitter& e, Stream& stream, zypParticle& p)
   {
      zypBlockReader in(stream, Who);
      F32* const fields[] = {&p.lifetime, &p.age, &p.position.x, &p.position.y, &p.motion.x, &p.motion.y,
                             &p.rotation, &p.corners[0].x, &p.corners[0].y, &p.corners[1].x, &p.corners[1].y,
                             &p.corners[2].x, &p.corners[2].y, &p.corners[3].x, &p.corners[3].y, &p.matrix[0],
                             &p.matrix[1], &p.matrix[2], &p.matrix[3], &p.cachedSize.x, &p.cachedSize.y,
                             &p.size.x, &p.size.y, &p.speed, &p.spin, &p.fixedForce, &p.randomMotion,
                             &p.baseSize.x, &p.baseSize.y, &p.baseSpeed, &p.baseSpin, &p.baseFixedForce,
                             &p.baseRandomMotion};
      for (F32* field : fields)
         if (!in.read(*field))
            return false;
      if (!readColour(in, p.colour.red) || !readColour(in, p.colour.green) || !readColour(in, p.colour.blue) ||
          !readColour(in, p.colour.alpha))
         return false;
      // Not in the stream, and a pool record keeps what its last use left, so it is reset here.
      p.collided = false;
      return !e.mUsingAnimation || p.animation->loadStream(stream);
   }

   // Writes the version 3 body; a failed write ends it with false at once. Flags go out as one
   // byte and enums as U32, the widths that readFlag and readEnum take back.
   static bool save(zypParticleEmitter& e, Stream& s, U32 saveKey, U32)
   {
      if (!e.mGraphHost.saveTable(s, saveKey) || !s.writeString(e.mEmitterName))
         return false;
      for (const Point2F& corner : e.mCornerOffsets)
         if (!s.write(corner.x) || !s.write(corner.y))
            return false;
      // mEmissionStopped stands twice in this chain, second and again after mFirstInFrontOrder.
      // The loaders read both places, so neither can go without a new version.
      if (!(s.write(e.mEmissionTimer) && s.write(U8(e.mEmissionStopped)) && s.write(U8(e.mFixedAspect)) &&
            s.write(e.mFixedForceDirection.x) && s.write(e.mFixedForceDirection.y) && s.write(e.mFixedForceAngle) &&
            s.write(U32(e.mOrientationMode)) && s.write(e.mAlignAngleOffset) && s.write(U8(e.mAlignKeepAligned)) &&
            s.write(e.mRandomAngleOffset) && s.write(e.mRandomArc) && s.write(e.mFixedAngleOffset) &&
            s.write(U32(e.mEmitterType)) && s.write(e.mPivotPoint.x) && s.write(e.mPivotPoint.y) &&
            s.write(U8(e.mUseEffectEmission)) && s.write(U8(e.mLinkEmissionRotation)) &&
            s.write(U8(e.mIntenseParticles)) && s.write(U8(e.mSingleParticle)) &&
            s.write(U8(e.mAttachPositionToEmitter)) && s.write(U8(e.mAttachRotationToEmitter)) &&
            s.write(U8(e.mFirstInFrontOrder)) && s.write(U8(e.mEmissionStopped)) && s.write(U8(e.mBlending)) &&
            s.write(U32(e.mSrcBlendFactor)) && s.write(U32(e.mDstBlendFactor)) && s.write(U8(e.mCollisionStatus)) &&
            s.write(U8(e.mUsingAnimation))))
         return false;
      if (e.mUsingAnimation)
      {
         if (!e.mAnimationController.saveStream(s, saveKey) || !s.writeString(e.mAnimationName))
            return false;
      }
      else if (!s.writeString(e.mImageMapName) || !s.write(e.mFrame))
         return false;
      // The count goes ahead of the records, which have no end marker of their own.
      if (!s.write(e.mPool.getActiveCount()))
         return false;
      // Newest first.
      for (const zypParticle* p = e.mPool.end(); p != e.mPool.begin();)
         if (!saveParticle(e, s, *--p, saveKey))
            return false;
      return true;
   }

   // Accepts 0 to count - 1, so a number equal to count is refused with a message. On that failure
   // value already holds the bad number, which is why load passes locals.
   static bool readEnum(zypBlockReader& in, U32& value, U32 count, const char* what)
   {
      if (!in.read(value))
         return false;
      if (value < count)
         return true;
      Con::errorf("zypParticleEmitter::loadStream() - Invalid %s (%u)!", what, value);
      return false;
   }

   // The description lookup doubles as the validity test: a factor without a label for its side is
   // refused. value changes on success alone.
   static bool readBlendFactor(zypBlockReader& in, S32& value, bool source)
   {
      U32 factor;
      if (!in.read(factor))
         return false;
      const char* label = source ? zypSceneObject::getSrcBlendFactorDescription(S32(factor))
                                 : zypSceneObject::getDstBlendFactorDescription(S32(factor));
      if (!label || !*label)
      {
         Con::errorf("zypParticleEmitter::loadStream() - Invalid blend factor (%u)!", factor);
         return false;
      }
      value = S32(factor);
      return true;
   }

   // Version 1 has neither blending nor collision status, 2 adds the blend settings, 3 adds
   // mCollisionStatus. Values go straight into the emitter as they are read, so a failure halfway
   // leaves old and new ones mixed and the former particles gone. loadEmitter keeps that away from
   // the real emitter by loading another one first.
   template <U32 Version>
   static bool load(zypParticleEmitter& e, Stream& stream, zypSceneGraph*, Vector<zypSceneObject*>&, bool)
   {
      e.freeAllParticles();
      if (!e.mGraphHost.loadTable(stream, Who))
         return false;
      zypBlockReader in(stream, Who);
      char name[256];
      if (!in.readString(name))
         return false;
      e.setEmitterName(name);
      for (Point2F& corner : e.mCornerOffsets)
         if (!in.read(corner))
            return false;
      // Kept in locals until the whole chain has succeeded, so the enum members never take an
      // unchecked number.
      U32 orientation, type;
      if (!(in.read(e.mEmissionTimer) && readFlag(in, e.mEmissionStopped) && readFlag(in, e.mFixedAspect) &&
            in.read(e.mFixedForceDirection) && in.read(e.mFixedForceAngle) &&
            readEnum(in, orientation, zypParticleEmitter::OrientationModeCount, "orientation mode") &&
            in.read(e.mAlignAngleOffset) && readFlag(in, e.mAlignKeepAligned) && in.read(e.mRandomAngleOffset) &&
            in.read(e.mRandomArc) && in.read(e.mFixedAngleOffset) &&
            readEnum(in, type, zypParticleEmitter::EmitterTypeCount, "emitter type") && in.read(e.mPivotPoint) &&
            readFlag(in, e.mUseEffectEmission) && readFlag(in, e.mLinkEmissionRotation) &&
            readFlag(in, e.mIntenseParticles) && readFlag(in, e.mSingleParticle) &&
            readFlag(in, e.mAttachPositionToEmitter) && readFlag(in, e.mAttachRotationToEmitter) &&
            readFlag(in, e.mFirstInFrontOrder) && readFlag(in, e.mEmissionStopped)))
         return false;
      e.mOrientationMode = zypParticleEmitter::OrientationMode(orientation);
      e.mEmitterType = zypParticleEmitter::EmitterType(type);
      // For version 1 the condition stops at its first term and no bytes are read; the blend
      // members keep what they had before the load.
      if (Version >= 2 && !(readFlag(in, e.mBlending) && readBlendFactor(in, e.mSrcBlendFactor, true) &&
                            readBlendFactor(in, e.mDstBlendFactor, false)))
         return false;
      if (Version >= 3 && !readFlag(in, e.mCollisionStatus))
         return false;
      bool animated;
      if (!readFlag(in, animated))
         return false;
      // Must be set before the particles are read: loadParticle decides by it whether a controller
      // follows the record.
      e.mUsingAnimation = animated;
      if (animated)
      {
         if (!e.mAnimationController.loadStream(stream) || !in.readString(name))
            return false;
         e.mAnimationName = StringTable->insert(name);
      }
      else
      {
         U32 frame;
         if (!in.readString(name) || !in.read(frame))
            return false;
         // An image map that can't be set does not fail the load. The reference is dropped and
         // reading goes on, since the particles follow in the stream either way.
         if (!e.setImageMap(name, frame))
         {
            zypImageMapDatablock::assignImageMapRef(nullptr, &e.mImageMap);
            e.mImageMapName = StringTable->insert("");
         }
      }
      U32 count;
      // 136 bytes is the least a particle takes; with an animation the controller comes on top.
      if (!in.readCount(count, ParticleRecordSize, 0xffffffffu))
         return false;
      for (U32 i = 0; i < count; i++)
         if (!loadParticle(e, stream, *e.createParticle()))
            return false;
      return true;
   }
};

namespace {

// Older blocks stay readable, but only the newest version has a writer, so saving a loaded version
// 1 emitter gives version 3.
const zypStreamVersionEntry<zypParticleEmitter> EmitterVersions[] = {
   {1, true, &zypParticleEmitterStream::load<1>, nullptr},
   {2, false, &zypParticleEmitterStream::load<2>, nullptr},
   {3, false, &zypParticleEmitterStream::load<3>, &zypParticleEmitterStream::save},
};

}  // namespace

// Writes nothing and returns true when the key is that of the emitter's last save. The key is
// noted before the write starts, so a caller that needs the data written must bring a fresh one.
bool zypParticleEmitter::saveStream(Stream& stream, U32 saveKey)
{
   if (saveKey == mLastSaveKey)
      return true;
   mLastSaveKey = saveKey;
   return zypStreamBlock::save(*this, stream, Who, mStreamTag, EmitterVersions, EmitterVersion, saveKey, 0);
}

bool zypParticleEmitter::loadStream(Stream& stream)
{
   // A spawn during the load reads the effect's graphs.
   if (!mParentEffect)
      return false;
   // The emitter's loaders ignore the graph, the object list and the flag, so null, an empty
   // vector and false will do.
   Vector<zypSceneObject*> none;
   return zypStreamBlock::load(*this, stream, Who, mStreamTag, EmitterVersions, nullptr, none, false);
}

// ---- Files ----

zypParticleEmitter* zypParticleEmitter::createStandIn() const
{
   zypParticleEmitter* standIn = new zypParticleEmitter;
   if (!standIn->registerObject())
   {
      delete standIn;
      return nullptr;
   }
   // Hands on this emitter's effect; loadStream refuses an emitter without one.
   standIn->initialise(mParentEffect);
   // What an older block does not hold stays as this emitter has it.
   standIn->mBlending = mBlending;
   // A version 1 file leaves all four of these values in place, a version 2 file just
   // mCollisionStatus. takeOver then writes them into its version 3 copy, which brings them back
   // to this emitter unchanged.
   standIn->mSrcBlendFactor = mSrcBlendFactor;
   standIn->mDstBlendFactor = mDstBlendFactor;
   standIn->mCollisionStatus = mCollisionStatus;
   return standIn;
}

// Copies the other emitter through a stream in memory, so the normal save and load code does the
// work and no particle or controller is shared. If the save fails, this emitter has not been
// touched yet.
bool zypParticleEmitter::takeOver(zypParticleEmitter& standIn)
{
   InfiniteBitStream copy;
   if (!standIn.saveStream(copy, zypSceneGraph::takeSaveKey()))
      return false;
   copy.setPosition(0);
   return loadStream(copy);
}

bool zypParticleEmitter::loadEmitter(const char* fileName)
{
   if (!mParentEffect)
   {
      Con::warnf("zypParticleEmitter::loadEmitter() - The emitter is not part of a Scene!");
      return false;
   }
   char buffer[FileNameSize];
   const char* name = zypStreamBlock::expandFileName(fileName, buffer, sizeof(buffer));
   Stream* stream = zypStreamBlock::openFile(name);
   if (!stream)
   {
      Con::warnf("zypParticleEmitter::loadEmitter() - Could not Open File '%s' for Emitter Load.", name);
      return false;
   }
   // Read into a stand-in first: a bad file leaves this emitter as it was.
   zypParticleEmitter* standIn = createStandIn();
   // The file is closed right after this whether or not the read worked; takeOver needs the loaded
   // emitter, not the file.
   const bool read = standIn && standIn->loadStream(*stream);
   zypStreamBlock::closeFile(stream);
   const bool ok = read && takeOver(*standIn);
   if (standIn)
      standIn->deleteObject();
   if (!ok)
   {
      Con::warnf("zypParticleEmitter::loadEmitter() - Error Loading Emitter!");
      return false;
   }
   return true;
}

bool zypParticleEmitter::saveEmitter(const char* fileName)
{
   zypParticleEffect* effect = mParentEffect;
   if (!effect)
   {
      Con::warnf("zypParticleEmitter::saveEmitter() - The emitter is not part of a Scene!");
      return false;
   }
   char buffer[FileNameSize];
   const char* name = zypStreamBlock::expandFileName(fileName, buffer, sizeof(buffer));
   if (effect->getIsPlaying())
   {
      // Stopping the effect may get this emitter deleted. Hold notices that, and the save then
      // ends before it uses another member.
      Hold self(this);
      effect->stopEffect(false, false);
      if (self.removed())
         return false;
   }
   // Keys come from the process-wide counter, so an effect in no scene has one too.
   const U32 saveKey = zypSceneGraph::takeSaveKey();
   const zypStreamBlock::FileWrite result =
      zypStreamBlock::writeFile(name, [&](Stream& stream) { return saveStream(stream, saveKey); });
   if (result == zypStreamBlock::FileWrite::CannotOpen)
   {
      Con::warnf("zypParticleEmitter::saveEmitter() - Could not open File '%s' for Emitter Save.", name);
      return false;
   }
   if (result == zypStreamBlock::FileWrite::Failed)
   {
      Con::warnf("zypParticleEmitter::saveEmitter() - Error Saving Emitter!");
      return false;
   }
   return true;
}
