/*
 * Declares to the console the datablocks that say how sounds play, along with the pointer types
 * that let one datablock field refer to another. Script text goes straight into the members
 * through the field tables, and onAdd then corrects a description or starts a profile's early
 * load. packData and unpackData carry each datablock to the other side as a bare run of bits, so a
 * pair must agree on order, ranges and widths. A profile refers to its description and sample
 * environment by object id. alxCreateSourceForProfile joins the pieces by handing the profile's
 * description, file name and sample environment to the sound layer.
 */
#include "audio/audioDataBlock.h"

#include "audio/audio.h"
#include "console/console.h"
#include "console/consoleReturn.h"
#include "console/consoleTypes.h"
#include "console/numberWord.h"
#include "console/objects/dataBlockPointerType.h"
#include "core/bitStream.h"
#include "platform/stringTable.h"
#include "console/stringUnit.h"
#include "core/engineServices.h"
#include "math/mathTypes.h"
#include "platform/platformString.h"

#include <cmath>
#include <cstdio>

// These four lines implement the console side of the classes that the header declares with
// DECLARE_CONOBJECT; a new datablock class here needs both halves.
IMPLEMENT_CONOBJECT_DATABLOCK(AudioEnvironment);
IMPLEMENT_CONOBJECT_DATABLOCK(AudioSampleEnvironment);
IMPLEMENT_CONOBJECT_DATABLOCK(AudioDescription);
IMPLEMENT_CONOBJECT_DATABLOCK(AudioProfile);

// ---- Datablock pointer types -----------------------------------------------------------------

IMPLEMENT_DATABLOCK_CONSOLETYPE(TypeAudioEnvironmentPtr, "AudioEnvironment", sizeof(AudioEnvironment*))
CONSOLETYPE_SETDATA(TypeAudioEnvironmentPtr)
{
   // The template argument picks the pointer type that is stored, and the text names the same
   // class for the console, so the two must be changed together.
   Con::setDataBlockPointer<AudioEnvironment>(dptr, argc, argv, "AudioEnvironment");
}
CONSOLETYPE_GETDATA(TypeAudioEnvironmentPtr)
{
   return Con::getDataBlockPointer<AudioEnvironment*>(dptr);
}

// AudioProfile's environment field uses this type. The size given is that of a pointer, because
// the field holds a reference to the datablock and not its values.
IMPLEMENT_DATABLOCK_CONSOLETYPE(TypeAudioSampleEnvironmentPtr, "AudioSampleEnvironment", sizeof(AudioSampleEnvironment*))
CONSOLETYPE_SETDATA(TypeAudioSampleEnvironmentPtr)
{
   Con::setDataBlockPointer<AudioSampleEnvironment>(dptr, argc, argv, "AudioSampleEnvironment");
}
CONSOLETYPE_GETDATA(TypeAudioSampleEnvironmentPtr)
{
   return Con::getDataBlockPointer<AudioSampleEnvironment*>(dptr);
}

// AudioProfile's description field uses this type, which is how a profile reaches the values that
// getDescription returns.
IMPLEMENT_DATABLOCK_CONSOLETYPE(TypeAudioDescriptionPtr, "AudioDescription", sizeof(AudioDescription*))
CONSOLETYPE_SETDATA(TypeAudioDescriptionPtr)
{
   Con::setDataBlockPointer<AudioDescription>(dptr, argc, argv, "AudioDescription");
}
CONSOLETYPE_GETDATA(TypeAudioDescriptionPtr)
{
   return Con::getDataBlockPointer<AudioDescription*>(dptr);
}

IMPLEMENT_DATABLOCK_CONSOLETYPE(TypeAudioProfilePtr, "AudioProfile", sizeof(AudioProfile*))
CONSOLETYPE_SETDATA(TypeAudioProfilePtr)
{
   Con::setDataBlockPointer<AudioProfile>(dptr, argc, argv, "AudioProfile");
}
CONSOLETYPE_GETDATA(TypeAudioProfilePtr)
{
   return Con::getDataBlockPointer<AudioProfile*>(dptr);
}

namespace {

/// An integer sent as value + 10000 in the range 0..high: clamped first, so
/// values from scripts never wrap into the bit field.
void writeOffset(BitStream* stream, S32 value, U32 high)
{
   // The sum is made in 64 bits because a value near the top of S32, such as 2147483647, would
   // overflow when 10000 is added. With high 10000, a value of -1500 becomes 8500 and is sent as
   // it is.
   S64 shifted = S64(value) + 10000;
   if (shifted < 0)
      shifted = 0;
   // The upper limit in real units is high - 10000. With high 10000, a value of 500 becomes 10500,
   // is cut to 10000 and arrives as 0; with high 12000 it would arrive as 500.
   if (shifted > S64(high))
      shifted = high;
   stream->writeRangedU32(U32(shifted), 0, high);
}

// Undoes writeOffset, and must be given the same high, since the range decides how the number is
// coded. A sent 8500 comes back as -1500, and the result lies between -10000 and high - 10000.
S32 readOffset(BitStream* stream, U32 high)
{
   return S32(stream->readRangedU32(0, high)) - 10000;
}

F32 clampF(F32 v, F32 lo, F32 hi)
{
   return v < lo ? lo : (v > hi ? hi : v);
}

// Tells whether an id lies in the range kept for datablocks, both ends included. AudioProfile
// sends its references as numbers within this same range.
bool inDataBlockRange(SimObjectId id)
{
   return id >= DataBlockObjectIdFirst && id <= DataBlockObjectIdLast;
}

}  // namespace

// ---- AudioEnvironment ------------------------------------------------------------------------

static const EnumTable::Entry gRoomPresets[] = {
   {0, "GENERIC"},   {1, "PADDEDCELL"},      {2, "ROOM"},       {3, "BATHROOM"},      {4, "LIVINGROOM"},
   {5, "STONEROOM"}, {6, "AUDITORIUM"},      {7, "CONCERTHALL"}, {8, "CAVE"},         {9, "ARENA"},
   {10, "HANGAR"},   {11, "CARPETEDHALLWAY"}, {12, "HALLWAY"},   {13, "STONECORRIDOR"}, {14, "ALLEY"},
   {15, "FOREST"},   {16, "CITY"},           {17, "MOUNTAINS"}, {18, "QUARRY"},       {19, "PLAIN"},
   {20, "PARKINGLOT"}, {21, "SEWERPIPE"},    {22, "UNDERWATER"}, {23, "DRUGGED"},     {24, "DIZZY"},
   {25, "PSYCHOTIC"}};
// The count must equal the number of entries above: presets 0 to 25 make 26. Adding a preset means
// raising it too.
static const EnumTable gRoomPresetTable(26, gRoomPresets);

// A new environment uses preset 0, GENERIC. The detailed settings start at values inside the
// ranges packData sends, so clearing useRoom alone already gives a set that can be sent.
AudioEnvironment::AudioEnvironment()
   : mUseRoom(true), mRoom(0), mRoomHF(0), mReflections(0), mReverb(0), mRoomRolloffFactor(0.1f),
     mDecayTime(0.1f), mDecayHFRatio(0.1f), mReflectionsDelay(0.0f), mReverbDelay(0.0f), mRoomVolume(0),
     mEffectVolume(0.0f), mDamping(0.0f), mEnvironmentSize(10.0f), mEnvironmentDiffusion(1.0f),
     mAirAbsorption(0.0f), mFlags(0)
{
}

// The fields are written by offset with no check of their own, so a script can store numbers
// outside the network ranges. The integer settings sent by writeOffset are limited only when they
// are packed.
void AudioEnvironment::initPersistFields()
{
   Parent::initPersistFields();
   addField("useRoom", TypeBool, FIELD_OFFSET(AudioEnvironment, mUseRoom));
   // The enum table lets scripts use preset names: "CAVE" stores 8 in mRoom.
   addField("room", TypeEnum, FIELD_OFFSET(AudioEnvironment, mRoom), 1, &gRoomPresetTable);
   addField("roomHF", TypeS32, FIELD_OFFSET(AudioEnvironment, mRoomHF));
   addField("reflections", TypeS32, FIELD_OFFSET(AudioEnvironment, mReflections));
   addField("reverb", TypeS32, FIELD_OFFSET(AudioEnvironment, mReverb));
   addField("roomRolloffFactor", TypeF32, FIELD_OFFSET(AudioEnvironment, mRoomRolloffFactor));
   addField("decayTime", TypeF32, FIELD_OFFSET(AudioEnvironment, mDecayTime));
   addField("decayHFRatio", TypeF32, FIELD_OFFSET(AudioEnvironment, mDecayHFRatio));
   addField("reflectionsDelay", TypeF32, FIELD_OFFSET(AudioEnvironment, mReflectionsDelay));
   addField("reverbDelay", TypeF32, FIELD_OFFSET(AudioEnvironment, mReverbDelay));
   addField("roomVolume", TypeS32, FIELD_OFFSET(AudioEnvironment, mRoomVolume));
   addField("effectVolume", TypeF32, FIELD_OFFSET(AudioEnvironment, mEffectVolume));
   addField("damping", TypeF32, FIELD_OFFSET(AudioEnvironment, mDamping));
   addField("environmentSize", TypeF32, FIELD_OFFSET(AudioEnvironment, mEnvironmentSize));
   addField("environmentDiffusion", TypeF32, FIELD_OFFSET(AudioEnvironment, mEnvironmentDiffusion));
   addField("airAbsorption", TypeF32, FIELD_OFFSET(AudioEnvironment, mAirAbsorption));
   addField("flags", TypeS32, FIELD_OFFSET(AudioEnvironment, mFlags));
}

// Sends one of two forms, chosen by the first flag: a preset number alone, or every detailed
// setting. unpackData reads the same flag to know which follows.
void AudioEnvironment::packData(BitStream* stream)
{
   Parent::packData(stream);
   if (stream->writeFlag(mUseRoom))
   {
      // The preset is limited to 0..27 before the cast, since a negative number turned into U32
      // would become huge: -3 is sent as 0 and 40 as 27.
      stream->writeRangedU32(U32(mRoom < 0 ? 0 : (mRoom > 27 ? 27 : mRoom)), 0, 27);
      return;
   }
   // The third argument sets the highest value that survives: 10000 allows -10000 to 0, 20000
   // allows -10000 to 10000, and 12000 allows -10000 to 2000.
   writeOffset(stream, mRoomHF, 10000);
   writeOffset(stream, mReflections, 20000);
   writeOffset(stream, mReverb, 12000);
   // The last argument is a bit count, so these floats arrive rounded. Eight bits hold 256 values,
   // which over 0.1 to 10 puts them roughly 0.04 apart. Changing a range or a width here means
   // changing the matching read too.
   stream->writeRangedF32(mRoomRolloffFactor, 0.1f, 10.0f, 8);
   stream->writeRangedF32(mDecayTime, 0.1f, 20.0f, 8);
   stream->writeRangedF32(mDecayHFRatio, 0.1f, 20.0f, 8);
   stream->writeRangedF32(mReflectionsDelay, 0.0f, 0.3f, 9);
   stream->writeRangedF32(mReverbDelay, 0.0f, 0.1f, 7);
   writeOffset(stream, mRoomVolume, 10000);
   stream->writeRangedF32(mEffectVolume, 0.0f, 1.0f, 8);
   stream->writeRangedF32(mDamping, 0.0f, 2.0f, 9);
   stream->writeRangedF32(mEnvironmentSize, 1.0f, 100.0f, 10);
   stream->writeRangedF32(mEnvironmentDiffusion, 0.0f, 1.0f, 8);
   stream->writeRangedF32(mAirAbsorption, -100.0f, 0.0f, 10);
   // Six bits hold 0 to 63, so flags above bit 5 do not reach the other side.
   stream->writeInt(U32(mFlags), 6);
}

// Reads what packData wrote, in the same order. A skipped or swapped read would shift every value
// after it, including those of whatever follows in the stream.
void AudioEnvironment::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   mUseRoom = stream->readFlag();
   if (mUseRoom)
   {
      mRoom = S32(stream->readRangedU32(0, 27));
      // With a preset nothing more was written, so reading must stop here. The detailed settings
      // keep the values they had before, which for a new object are the constructor's.
      return;
   }
   mRoomHF = readOffset(stream, 10000);
   mReflections = readOffset(stream, 20000);
   mReverb = readOffset(stream, 12000);
   mRoomRolloffFactor = stream->readRangedF32(0.1f, 10.0f, 8);
   mDecayTime = stream->readRangedF32(0.1f, 20.0f, 8);
   mDecayHFRatio = stream->readRangedF32(0.1f, 20.0f, 8);
   mReflectionsDelay = stream->readRangedF32(0.0f, 0.3f, 9);
   mReverbDelay = stream->readRangedF32(0.0f, 0.1f, 7);
   mRoomVolume = readOffset(stream, 10000);
   mEffectVolume = stream->readRangedF32(0.0f, 1.0f, 8);
   mDamping = stream->readRangedF32(0.0f, 2.0f, 9);
   mEnvironmentSize = stream->readRangedF32(1.0f, 100.0f, 10);
   mEnvironmentDiffusion = stream->readRangedF32(0.0f, 1.0f, 8);
   mAirAbsorption = stream->readRangedF32(-100.0f, 0.0f, 10);
   mFlags = S32(stream->readInt(6));
}

// ---- AudioSampleEnvironment ------------------------------------------------------------------

AudioSampleEnvironment::AudioSampleEnvironment()
   : mDirect(0), mDirectHF(0), mRoom(0), mRoomHF(0), mObstruction(0.0f), mObstructionLFRatio(0.0f),
     mOcclusion(0.0f), mOcclusionLFRatio(0.0f), mOcclusionRoomRatio(0.0f), mRoomRolloff(0.0f),
     mAirAbsorption(0.0f), mOutsideVolumeHF(0), mFlags(0)
{
}

// As with AudioEnvironment, values land in the members unchecked; packData limits the integer
// settings when it sends them.
void AudioSampleEnvironment::initPersistFields()
{
   Parent::initPersistFields();
   addField("direct", TypeS32, FIELD_OFFSET(AudioSampleEnvironment, mDirect));
   addField("directHF", TypeS32, FIELD_OFFSET(AudioSampleEnvironment, mDirectHF));
   addField("room", TypeS32, FIELD_OFFSET(AudioSampleEnvironment, mRoom));
   addField("obstruction", TypeF32, FIELD_OFFSET(AudioSampleEnvironment, mObstruction));
   addField("obstructionLFRatio", TypeF32, FIELD_OFFSET(AudioSampleEnvironment, mObstructionLFRatio));
   addField("occlusion", TypeF32, FIELD_OFFSET(AudioSampleEnvironment, mOcclusion));
   addField("occlusionLFRatio", TypeF32, FIELD_OFFSET(AudioSampleEnvironment, mOcclusionLFRatio));
   addField("occlusionRoomRatio", TypeF32, FIELD_OFFSET(AudioSampleEnvironment, mOcclusionRoomRatio));
   addField("roomRolloff", TypeF32, FIELD_OFFSET(AudioSampleEnvironment, mRoomRolloff));
   addField("airAbsorption", TypeF32, FIELD_OFFSET(AudioSampleEnvironment, mAirAbsorption));
   addField("outsideVolumeHF", TypeS32, FIELD_OFFSET(AudioSampleEnvironment, mOutsideVolumeHF));
   addField("flags", TypeS32, FIELD_OFFSET(AudioSampleEnvironment, mFlags));
}

// Unlike AudioEnvironment there is no short form: each setting is sent every time, in a fixed
// order.
void AudioSampleEnvironment::packData(BitStream* stream)
{
   Parent::packData(stream);
   // The limit of 11000 allows -10000 to 1000, while the 10000 used for the HF settings allows
   // nothing above 0.
   writeOffset(stream, mDirect, 11000);
   writeOffset(stream, mDirectHF, 10000);
   writeOffset(stream, mRoom, 11000);
   writeOffset(stream, mRoomHF, 10000);
   stream->writeRangedF32(mObstruction, 0.0f, 1.0f, 9);
   stream->writeRangedF32(mObstructionLFRatio, 0.0f, 1.0f, 8);
   stream->writeRangedF32(mOcclusion, 0.0f, 1.0f, 9);
   stream->writeRangedF32(mOcclusionLFRatio, 0.0f, 1.0f, 8);
   stream->writeRangedF32(mOcclusionRoomRatio, 0.0f, 10.0f, 9);
   stream->writeRangedF32(mRoomRolloff, 0.0f, 10.0f, 9);
   stream->writeRangedF32(mAirAbsorption, 0.0f, 10.0f, 9);
   writeOffset(stream, mOutsideVolumeHF, 10000);
   // Three bits hold flag values 0 to 7; higher bits are not sent.
   stream->writeInt(U32(mFlags), 3);
}

// The mirror of packData: the same order, the same limits for readOffset and the same bit counts.
// It is also the one place besides the constructor that sets mRoomHF.
void AudioSampleEnvironment::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   mDirect = readOffset(stream, 11000);
   mDirectHF = readOffset(stream, 10000);
   mRoom = readOffset(stream, 11000);
   mRoomHF = readOffset(stream, 10000);
   mObstruction = stream->readRangedF32(0.0f, 1.0f, 9);
   mObstructionLFRatio = stream->readRangedF32(0.0f, 1.0f, 8);
   mOcclusion = stream->readRangedF32(0.0f, 1.0f, 9);
   mOcclusionLFRatio = stream->readRangedF32(0.0f, 1.0f, 8);
   mOcclusionRoomRatio = stream->readRangedF32(0.0f, 10.0f, 9);
   mRoomRolloff = stream->readRangedF32(0.0f, 10.0f, 9);
   mAirAbsorption = stream->readRangedF32(0.0f, 10.0f, 9);
   mOutsideVolumeHF = readOffset(stream, 10000);
   mFlags = S32(stream->readInt(3));
}

// ---- AudioDescription ------------------------------------------------------------------------

AudioDescription::AudioDescription()
{
   // The defaults describe a plain sound: full volume, played once, not positioned, on channel 0.
   // They also stand in for the loop and 3D values that unpackData leaves alone when a packet
   // omits them.
   mDescription.volume = 1.0f;
   mDescription.isLooping = false;
   mDescription.isStreaming = false;
   mDescription.is3D = false;
   mDescription.referenceDistance = 1.0f;
   mDescription.maxDistance = 100.0f;
   mDescription.coneInsideAngle = 360;
   mDescription.coneOutsideAngle = 360;
   mDescription.coneOutsideVolume = 1.0f;
   mDescription.coneVector.set(0.0f, 0.0f, 1.0f);
   mDescription.environmentLevel = 0.0f;
   mDescription.loopCount = -1;
   mDescription.minLoopGap = 0;
   mDescription.maxLoopGap = 0;
   mDescription.type = 0;
}

// All fields but type are stored as given and corrected later in onAdd. A value that a script
// changes after onAdd does not pass through those corrections again.
void AudioDescription::initPersistFields()
{
   Parent::initPersistFields();
   addField("volume", TypeF32, FIELD_OFFSET(AudioDescription, mDescription.volume));
   addField("isLooping", TypeBool, FIELD_OFFSET(AudioDescription, mDescription.isLooping));
   addField("isStreaming", TypeBool, FIELD_OFFSET(AudioDescription, mDescription.isStreaming));
   addField("is3D", TypeBool, FIELD_OFFSET(AudioDescription, mDescription.is3D));
   addField("referenceDistance", TypeF32, FIELD_OFFSET(AudioDescription, mDescription.referenceDistance));
   addField("maxDistance", TypeF32, FIELD_OFFSET(AudioDescription, mDescription.maxDistance));
   addField("coneInsideAngle", TypeS32, FIELD_OFFSET(AudioDescription, mDescription.coneInsideAngle));
   addField("coneOutsideAngle", TypeS32, FIELD_OFFSET(AudioDescription, mDescription.coneOutsideAngle));
   addField("coneOutsideVolume", TypeF32, FIELD_OFFSET(AudioDescription, mDescription.coneOutsideVolume));
   addField("coneVector", TypePoint3F, FIELD_OFFSET(AudioDescription, mDescription.coneVector));
   addField("environmentLevel", TypeF32, FIELD_OFFSET(AudioDescription, mDescription.environmentLevel));
   addField("loopCount", TypeS32, FIELD_OFFSET(AudioDescription, mDescription.loopCount));
   addField("minLoopGap", TypeS32, FIELD_OFFSET(AudioDescription, mDescription.minLoopGap));
   addField("maxLoopGap", TypeS32, FIELD_OFFSET(AudioDescription, mDescription.maxLoopGap));
   // The type goes through setType, so that text naming no channel leaves the current channel in
   // place instead of being stored as some number.
   addProtectedField("type", TypeS32, FIELD_OFFSET(AudioDescription, mDescription.type), &AudioDescription::setType,
                     &defaultProtectedGetFn);
}

// Stores the channel itself when the text is a whole number in range. Otherwise it warns, at once
// if the object is registered, or later from onAdd by way of mRefusedType. That member holds one
// text, so a second refusal before onAdd replaces the first.
bool AudioDescription::setType(ConsoleObject* object, const char* data)
{
   AudioDescription* self = static_cast<AudioDescription*>(object);
   S32 type;
   if (readWholeWord(data, 0, S32(Audio::NumChannels) - 1, type))
      self->mDescription.type = type;
   else if (self->isProperlyAdded())
      self->refuseType(data);
   else
      self->mRefusedType = StringTable->insert(data ? data : "", true);   // said once it has its name
   // False in every case, since the member has already been set here or is meant to stay as it
   // was; the raw text must not be stored over it.
   return false;
}

// Prints the channel now held in mDescription.type, so callers must settle that value first. An
// object without a name is shown by its id.
void AudioDescription::refuseType(const char* text)
{
   const char* name = getName();
   Con::warnf("AudioDescription '%s': type '%s' is no volume channel [0, %d]; channel %d is used.",
              name ? name : getIdString(), text, S32(Audio::NumChannels) - 1, mDescription.type);
}

// Runs after the fields have been filled, so limits that depend on two fields can be applied
// whatever order the script set them in.
bool AudioDescription::onAdd()
{
   if (!Parent::onAdd())
      return false;

   AudioDescriptionValues& d = mDescription;
   d.volume = clampF(d.volume, 0.0f, 1.0f);
   // The distance, cone and environment values are corrected only for 3D sounds; packData likewise
   // sends them only then.
   if (d.is3D)
   {
      if (d.referenceDistance < 0.0f)
         d.referenceDistance = 0.0f;
      // Keeps the maximum strictly above the reference distance: with 100 and 50 the maximum
      // becomes 100.01. Written as a negation, the test also catches a maximum that is not a
      // number, for which a plain less-than would be false.
      if (!(d.maxDistance > d.referenceDistance))
         d.maxDistance = d.referenceDistance + 0.01f;
      d.coneInsideAngle = d.coneInsideAngle < 0 ? 0 : (d.coneInsideAngle > 360 ? 360 : d.coneInsideAngle);
      if (d.coneOutsideAngle > 360)
         d.coneOutsideAngle = 360;
      // Must follow both limits above. The inner angle is already within 0..360, so raising the
      // outer one to it also removes a negative outer angle: inner 90 and outer -5 give 90 and 90.
      if (d.coneOutsideAngle < d.coneInsideAngle)
         d.coneOutsideAngle = d.coneInsideAngle;
      d.coneOutsideVolume = clampF(d.coneOutsideVolume, 0.0f, 1.0f);
      F32 length = std::sqrt(d.coneVector.x * d.coneVector.x + d.coneVector.y * d.coneVector.y +
                             d.coneVector.z * d.coneVector.z);
      // The cone vector is brought to length 1, which writeNormalVector needs: (0, 3, 4) has
      // length 5 and becomes (0, 0.6, 0.8). A zero vector has no direction and would divide by
      // zero, so it becomes the default (0, 0, 1).
      if (length > 0.0f)
         d.coneVector.set(d.coneVector.x / length, d.coneVector.y / length, d.coneVector.z / length);
      else
         d.coneVector.set(0.0f, 0.0f, 1.0f);
      d.environmentLevel = clampF(d.environmentLevel, 0.0f, 1.0f);
   }
   if (d.loopCount < -1)
      d.loopCount = -1;
   if (d.maxLoopGap < d.minLoopGap)
      d.maxLoopGap = d.minLoopGap;
   if (d.minLoopGap < 0)
      d.minLoopGap = 0;
   // setType lets no such number in, but mDescription is public and unpackData takes any three-bit
   // value, so the channel is checked again here.
   if (d.type < 0 || d.type >= S32(Audio::NumChannels))
   {
      char text[16];
      std::snprintf(text, sizeof(text), "%d", d.type);
      // The old number is already saved as text, and the channel is reset before the warning
      // because refuseType prints the channel in use.
      d.type = 0;
      refuseType(text);
   }
   // A type refused while the script was still filling the fields is reported now that getName can
   // answer. Clearing the text keeps it from being reported twice.
   if (mRefusedType)
   {
      refuseType(mRefusedType);
      mRefusedType = nullptr;
   }
   return true;
}

// Loop and 3D values follow only behind a set flag, so a simple sound takes few bits. The receiver
// learns from the same flags what to read.
void AudioDescription::packData(BitStream* stream)
{
   Parent::packData(stream);
   const AudioDescriptionValues& d = mDescription;
   // Six bits hold 64 levels, so the volume arrives rounded. It is limited again here because a
   // script can change it after onAdd.
   stream->writeFloat(clampF(d.volume, 0.0f, 1.0f), 6);
   if (stream->writeFlag(d.isLooping))
   {
      // Sent as all 32 bits, so that negative numbers survive the casts: -1 goes out as 4294967295
      // and is read back as -1.
      stream->writeInt(U32(d.loopCount), 32);
      stream->writeInt(U32(d.minLoopGap), 32);
      stream->writeInt(U32(d.maxLoopGap), 32);
   }
   stream->writeFlag(d.isStreaming);
   if (stream->writeFlag(d.is3D))
   {
      stream->write(d.referenceDistance);
      stream->write(d.maxDistance);
      // Nine bits hold 0 to 511, enough for the 0..360 that onAdd leaves in both angles.
      stream->writeInt(U32(d.coneInsideAngle), 9);
      stream->writeInt(U32(d.coneOutsideAngle), 9);
      stream->writeFloat(clampF(d.coneOutsideVolume, 0.0f, 1.0f), 6);
      stream->writeNormalVector(d.coneVector);
      stream->write(d.environmentLevel);
   }
   // Three bits hold channels 0 to 7. If Audio::NumChannels grew past 8, this width and the one in
   // unpackData would have to grow with it.
   stream->writeInt(U32(d.type), 3);
}

// Reads in the order packData wrote. Loop and 3D members are left untouched when their flag is
// clear. Nothing is checked here; limits are applied when onAdd runs.
void AudioDescription::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   AudioDescriptionValues& d = mDescription;
   d.volume = stream->readFloat(6);
   d.isLooping = stream->readFlag();
   if (d.isLooping)
   {
      d.loopCount = S32(stream->readInt(32));
      d.minLoopGap = S32(stream->readInt(32));
      d.maxLoopGap = S32(stream->readInt(32));
   }
   d.isStreaming = stream->readFlag();
   d.is3D = stream->readFlag();
   if (d.is3D)
   {
      stream->read(&d.referenceDistance);
      stream->read(&d.maxDistance);
      d.coneInsideAngle = S32(stream->readInt(9));
      d.coneOutsideAngle = S32(stream->readInt(9));
      d.coneOutsideVolume = stream->readFloat(6);
      stream->readNormalVector(&d.coneVector);
      stream->read(&d.environmentLevel);
   }
   d.type = S32(stream->readInt(3));
}

// ---- AudioProfile ----------------------------------------------------------------------------

AudioProfile::AudioProfile()
   : mFilename(nullptr), mDescriptionObject(nullptr), mSampleEnvironment(nullptr), mPreload(false)
{
}

AudioProfile::~AudioProfile()
{
   // Gives up the profile's hold on the buffer that onAdd or preload found; the buffer itself is
   // shared with other users of the same file.
   mBuffer.unlock();
}

void AudioProfile::initPersistFields()
{
   Parent::initPersistFields();
   addField("filename", TypeFilename, FIELD_OFFSET(AudioProfile, mFilename));
   addField("description", TypeAudioDescriptionPtr, FIELD_OFFSET(AudioProfile, mDescriptionObject));
   addField("environment", TypeAudioSampleEnvironmentPtr, FIELD_OFFSET(AudioProfile, mSampleEnvironment));
   addField("preload", TypeBool, FIELD_OFFSET(AudioProfile, mPreload));
}

bool AudioProfile::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Ids in the datablock range are the ones that can be sent. A profile with such an id whose
   // description lies outside the range could not pass that reference on, because packData writes
   // it as a number within the range.
   if (inDataBlockRange(getId()) && mDescriptionObject && !inDataBlockRange(mDescriptionObject->getId()))
   {
      Con::errorf("AudioProfile: data dataBlock not networkable (use datablock to create).");
      return false;
   }
   // Decoding needs an OpenAL context, so without one the early load is skipped and the profile is
   // still added. Fetching the AL buffer here makes the decoding happen now and not at the first
   // play. A missing file does not stop the profile either.
   if (mPreload && mFilename && *mFilename && alcGetCurrentContext())
   {
      mBuffer = AudioBuffer::find(mFilename);
      if (mBuffer)
         mBuffer->getALBuffer();
   }
   return true;
}

// Each reference is a flag followed by an id, so a null pointer costs one bit. mPreload is not
// sent; the receiver sets it for itself.
void AudioProfile::packData(BitStream* stream)
{
   Parent::packData(stream);
   if (stream->writeFlag(mDescriptionObject != nullptr))
      stream->writeRangedU32(mDescriptionObject->getId(), DataBlockObjectIdFirst, DataBlockObjectIdLast);
   if (stream->writeFlag(mSampleEnvironment != nullptr))
      stream->writeRangedU32(mSampleEnvironment->getId(), DataBlockObjectIdFirst, DataBlockObjectIdLast);
   stream->writeString(mFilename ? mFilename : "", 255);
}

void AudioProfile::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   // Cleared first, so that a packet without a reference leaves null and not a pointer from
   // earlier contents.
   mDescriptionObject = nullptr;
   mSampleEnvironment = nullptr;
   if (stream->readFlag())
   {
      SimObjectId id = stream->readRangedU32(DataBlockObjectIdFirst, DataBlockObjectIdLast);
      // The id is looked up right away, so the description must already exist on this side when
      // the profile is read. An unknown id or an object of another class gives null, and
      // getDescription then returns null.
      mDescriptionObject = dynamic_cast<AudioDescription*>(Sim::findObject(id));
   }
   if (stream->readFlag())
   {
      SimObjectId id = stream->readRangedU32(DataBlockObjectIdFirst, DataBlockObjectIdLast);
      mSampleEnvironment = dynamic_cast<AudioSampleEnvironment*>(Sim::findObject(id));
   }
   char name[StreamStringBufferSize];
   name[0] = 0;
   stream->readString(name);
   // name is a local array that ends with this function, so the member must point to the string
   // table's entry instead.
   mFilename = StringTable->insert(name);
   // Makes onAdd find and decode the file on the receiving side, whatever the sender's own setting
   // was.
   mPreload = true;
}

bool AudioProfile::preload(bool server, char* errorBuffer, U32 errorBufferSize)
{
   if (!Parent::preload(server, errorBuffer, errorBufferSize))
      return false;
   // In these cases no buffer is wanted and the preload counts as a success. Otherwise the result
   // depends on the file being found; it is not decoded here.
   if (server || !netGhostRegistrationFlag)
      return true;
   mBuffer = AudioBuffer::find(mFilename);
   return bool(mBuffer);
}

// ---- Sources for profiles ----------------------------------------------------------------------

AudioHandle alxCreateSourceForProfile(const AudioProfile* profile, const MatrixF* transform, const char* caller)
{
   // A profile without a description cannot be played; 0 is returned without a message, so a
   // caller that wants one must check beforehand.
   if (!profile || !profile->getDescription())
      return 0;
   AudioRefusal why;
   const AudioHandle handle =
      alxCreateSource(profile->getDescription(), profile->mFilename, transform, profile->mSampleEnvironment, &why);
   // One bit per reason in a U8 leaves room for reasons 0 to 7. A reason of 8 would be cut to 0,
   // never be remembered, and be printed on every attempt.
   const U8 bit = U8(1u << why.reason);
   const std::string reason = why.describe();
   // Warns once per reason and profile, so a sound started over and over does not flood the
   // console. An empty description of the reason means there is nothing to say here. The record
   // can be changed through a const profile because it is mutable.
   if (!handle && !reason.empty() && !(profile->mRefusalsReported & bit))
   {
      profile->mRefusalsReported |= bit;
      const char* name = profile->getName();
      Con::warnf("%s: audio profile '%s' was not started: %s.", caller, name ? name : profile->getIdString(),
                 reason.c_str());
   }
   return handle;
}
