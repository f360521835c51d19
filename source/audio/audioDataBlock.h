#pragma once
// The sound datablocks scripts declare: descriptions of how a sound plays,
// profiles naming a sound file, and room and sample environment settings,
// which are carried and networked as data only.
#include "audio/audioBuffer.h"
#include "audio/audioTypes.h"
#include "console/consoleTypes.h"
#include "console/objects/simDatablock.h"

DECLARE_CONSOLETYPE(TypeAudioEnvironmentPtr);
DECLARE_CONSOLETYPE(TypeAudioSampleEnvironmentPtr);
DECLARE_CONSOLETYPE(TypeAudioDescriptionPtr);
DECLARE_CONSOLETYPE(TypeAudioProfilePtr);

class AudioEnvironment : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   AudioEnvironment();
   static void initPersistFields();
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   DECLARE_CONOBJECT(AudioEnvironment);

   bool mUseRoom;
   S32 mRoom;
   S32 mRoomHF;
   S32 mReflections;
   S32 mReverb;
   F32 mRoomRolloffFactor;
   F32 mDecayTime;
   F32 mDecayHFRatio;
   F32 mReflectionsDelay;
   F32 mReverbDelay;
   S32 mRoomVolume;
   F32 mEffectVolume;
   F32 mDamping;
   F32 mEnvironmentSize;
   F32 mEnvironmentDiffusion;
   F32 mAirAbsorption;
   S32 mFlags;
};

class AudioSampleEnvironment : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   AudioSampleEnvironment();
   static void initPersistFields();
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   DECLARE_CONOBJECT(AudioSampleEnvironment);

   S32 mDirect;
   S32 mDirectHF;
   S32 mRoom;
   /// Not a script field: set only by a received packet.
   S32 mRoomHF;
   F32 mObstruction;
   F32 mObstructionLFRatio;
   F32 mOcclusion;
   F32 mOcclusionLFRatio;
   F32 mOcclusionRoomRatio;
   F32 mRoomRolloff;
   F32 mAirAbsorption;
   S32 mOutsideVolumeHF;
   S32 mFlags;
};

class AudioDescription : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   AudioDescription();
   static void initPersistFields();
   /// Clamps the values to what the sound layer accepts.
   bool onAdd() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   const AudioDescriptionValues* getDescription() const { return &mDescription; }
   DECLARE_CONOBJECT(AudioDescription);

   AudioDescriptionValues mDescription;

private:
   /// The type field: only a whole number naming a channel is taken.
   static bool setType(ConsoleObject* object, const char* data);
   /// Warns that text names no channel, and which channel is used instead.
   void refuseType(const char* text);

   StringTableEntry mRefusedType = nullptr;   ///< refused before the description was added
};

class AudioProfile : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   AudioProfile();
   ~AudioProfile() override;
   static void initPersistFields();
   bool onAdd() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   bool preload(bool server, char* errorBuffer, U32 errorBufferSize) override;
   const AudioDescriptionValues* getDescription() const
   {
      return mDescriptionObject ? mDescriptionObject->getDescription() : nullptr;
   }
   DECLARE_CONOBJECT(AudioProfile);

   const char* mFilename;
   AudioDescription* mDescriptionObject;
   AudioSampleEnvironment* mSampleEnvironment;
   bool mPreload;
   Resource<AudioBuffer> mBuffer;
   /// One bit per AudioRefusal reason already printed for this profile.
   mutable U8 mRefusalsReported = 0;
};
