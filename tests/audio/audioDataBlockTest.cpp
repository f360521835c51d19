/*
 * Checks the audio datablocks: how values are clamped when a block is added, what survives the
 * network form, and how profiles refer to other blocks. Blocks are mostly made by script, found by
 * name and then inspected through their C++ fields. For the network tests, transmit packs one
 * object and unpacks the bits into another, so a difference between the two is either rounding,
 * clamping or a field that was not sent. The driver stays closed except in the preload test, which
 * opens it itself.
 */
#include "audio/audioDataBlock.h"
#include "audioTestSupport.h"
#include "core/bitStream.h"

using namespace audioTest;

namespace {

class SoundDataBlocks : public AudioFixture
{
protected:
   // Gives null both for a name that does not exist and for an object of another class, so callers
   // assert on the result before using it.
   template <class T>
   static T* find(const char* name)
   {
      return dynamic_cast<T*>(Sim::findObject(name));
   }

   /// Sends from's network form into to.
   template <class T>
   static void transmit(T* from, T* to)
   {
      // Both streams work on this one buffer, each starting at its first bit. unpackData therefore
      // has to read fields in the order and widths that packData wrote them.
      U8 buffer[512] = {};
      BitStream out(buffer, sizeof(buffer));
      from->packData(&out);
      BitStream in(buffer, sizeof(buffer));
      to->unpackData(&in);
   }
};

}  // namespace

TEST_F(SoundDataBlocks, DescriptionValuesAreClampedOnAdd)
{
   // Flat and Spatial are given several identical bad values, which shows which clamps depend on
   // is3D. Gaps covers negative loop gaps and a negative type.
   eval("datablock AudioDescription(Flat) { referenceDistance = -5; maxDistance = 0; volume = 3;"
        " coneInsideAngle = 400; type = 40; };"
        "datablock AudioDescription(Spatial) { is3D = true; referenceDistance = -5; maxDistance = 0;"
        " coneInsideAngle = 400; coneOutsideAngle = 90; coneOutsideVolume = -1; coneVector = \"0 3 4\";"
        " environmentLevel = 2; loopCount = -7; minLoopGap = 50; maxLoopGap = 10; type = 31; };"
        "datablock AudioDescription(Gaps) { minLoopGap = -20; maxLoopGap = -30; type = -1; };");
   AudioDescription* flat = find<AudioDescription>("Flat");
   AudioDescription* spatial = find<AudioDescription>("Spatial");
   AudioDescription* gaps = find<AudioDescription>("Gaps");
   ASSERT_TRUE(flat && spatial && gaps);

   // Distances and cones are left alone on a description that is not 3D.
   const AudioDescriptionValues& f = flat->mDescription;
   EXPECT_EQ(f.volume, 1.0f);
   EXPECT_EQ(f.referenceDistance, -5.0f);
   EXPECT_EQ(f.maxDistance, 0.0f);
   EXPECT_EQ(f.coneInsideAngle, 400);
   // Type 40 lies above the last channel and becomes 0, while 31 on the Spatial block is kept.
   EXPECT_EQ(f.type, 0);

   const AudioDescriptionValues& s = spatial->mDescription;
   EXPECT_EQ(s.referenceDistance, 0.0f);
   EXPECT_FLOAT_EQ(s.maxDistance, 0.01f);
   EXPECT_EQ(s.coneInsideAngle, 360);
   // An outside angle may not be smaller than the inside one, so 90 is raised to the clamped 360.
   EXPECT_EQ(s.coneOutsideAngle, 360);
   EXPECT_EQ(s.coneOutsideVolume, 0.0f);
   // The vector is normalized: (0, 3, 4) has length 5, which gives (0, 0.6, 0.8).
   EXPECT_FLOAT_EQ(s.coneVector.y, 0.6f);
   EXPECT_FLOAT_EQ(s.coneVector.z, 0.8f);
   EXPECT_EQ(s.environmentLevel, 1.0f);
   EXPECT_EQ(s.loopCount, -1);
   EXPECT_EQ(s.minLoopGap, 50);
   // The maximum gap of 10 is below the minimum of 50 and is raised to it.
   EXPECT_EQ(s.maxLoopGap, 50);
   EXPECT_EQ(s.type, 31);

   EXPECT_EQ(gaps->mDescription.minLoopGap, 0);
   // The expected -20 is the minimum as the script gave it, so the maximum is raised from -30 to
   // that value and not to the clamped 0.
   EXPECT_EQ(gaps->mDescription.maxLoopGap, -20);
   EXPECT_EQ(gaps->mDescription.type, 0);
}

TEST_F(SoundDataBlocks, DescriptionNetworkForm)
{
   eval("datablock AudioDescription(Sent) { volume = 0.5; isLooping = true; loopCount = 3; minLoopGap = 10;"
        " maxLoopGap = 20; isStreaming = true; is3D = true; referenceDistance = 2.5; maxDistance = 80;"
        " coneInsideAngle = 90; coneOutsideAngle = 180; coneOutsideVolume = 0.5; coneVector = \"1 0 0\";"
        " environmentLevel = 0.25; type = 12; };");
   AudioDescription* sent = find<AudioDescription>("Sent");
   ASSERT_NE(sent, nullptr);
   AudioDescription received;
   transmit(sent, &received);
   const AudioDescriptionValues& r = received.mDescription;
   // The volume travels in 63 steps and is rounded down: 0.5 x 63 = 31.5 is sent as 31 and read
   // back as 31 / 63, about 0.492. The cone's outside volume loses precision the same way.
   EXPECT_EQ(r.volume, 31.0f / 63.0f);
   EXPECT_TRUE(r.isLooping);
   EXPECT_EQ(r.loopCount, 3);
   EXPECT_EQ(r.minLoopGap, 10);
   EXPECT_EQ(r.maxLoopGap, 20);
   EXPECT_TRUE(r.isStreaming);
   EXPECT_TRUE(r.is3D);
   EXPECT_EQ(r.referenceDistance, 2.5f);
   EXPECT_EQ(r.maxDistance, 80.0f);
   EXPECT_EQ(r.coneInsideAngle, 90);
   EXPECT_EQ(r.coneOutsideAngle, 180);
   EXPECT_EQ(r.coneOutsideVolume, 31.0f / 63.0f);
   // The direction is only approximate after the trip, hence the tolerance.
   EXPECT_NEAR(r.coneVector.x, 1.0f, 0.02f);
   // This value must come back exactly; 63 steps rounded down would have given 15 / 63, about
   // 0.238.
   EXPECT_EQ(r.environmentLevel, 0.25f);
   // The channel travels in three bits.
   EXPECT_EQ(r.type, 12 & 7);
}

TEST_F(SoundDataBlocks, EnvironmentNetworkForms)
{
   eval("datablock AudioEnvironment(Cave) { room = CAVE; roomHF = -500; };"
        "datablock AudioEnvironment(Custom) { useRoom = false; roomHF = -500; reflections = 900;"
        " reverb = -20000; decayTime = 5; reflectionsDelay = 0.3; environmentSize = 100; airAbsorption = -50;"
        " flags = 5; };");
   AudioEnvironment* cave = find<AudioEnvironment>("Cave");
   AudioEnvironment* custom = find<AudioEnvironment>("Custom");
   ASSERT_TRUE(cave && custom);
   EXPECT_EQ(cave->mRoom, 8);

   // With useRoom only the preset is sent: the receiver keeps its other values.
   AudioEnvironment received;
   // 77 differs from the -500 held by Cave, so it is still there afterwards only if roomHF was not
   // transmitted.
   received.mRoomHF = 77;
   transmit(cave, &received);
   EXPECT_TRUE(received.mUseRoom);
   EXPECT_EQ(received.mRoom, 8);
   EXPECT_EQ(received.mRoomHF, 77);

   // The same receiver is used again, so the flag must be switched from true back to false and the
   // 77 overwritten.
   transmit(custom, &received);
   EXPECT_FALSE(received.mUseRoom);
   EXPECT_EQ(received.mRoomHF, -500);
   EXPECT_EQ(received.mReflections, 900);
   // Out of range values are clamped, never wrapped.
   EXPECT_EQ(received.mReverb, -10000);
   // Decay time and air absorption are compared with a tolerance, as they may lose some precision
   // on the way.
   EXPECT_NEAR(received.mDecayTime, 5.0f, 0.1f);
   EXPECT_FLOAT_EQ(received.mReflectionsDelay, 0.3f);
   EXPECT_FLOAT_EQ(received.mEnvironmentSize, 100.0f);
   EXPECT_NEAR(received.mAirAbsorption, -50.0f, 0.1f);
   EXPECT_EQ(received.mFlags, 5);
}

TEST_F(SoundDataBlocks, SampleEnvironmentNetworkForm)
{
   AudioSampleEnvironment sent, received;
   sent.mDirect = 500;
   sent.mDirectHF = -300;
   // This is below the lower limit and arrives as -10000, whereas the positive direct value of 500
   // is within its range and arrives unchanged.
   sent.mRoom = -20000;
   sent.mRoomHF = -100;
   sent.mObstruction = 1.0f;
   sent.mOcclusionRoomRatio = 10.0f;
   sent.mOutsideVolumeHF = -250;
   sent.mFlags = 6;
   transmit(&sent, &received);
   EXPECT_EQ(received.mDirect, 500);
   EXPECT_EQ(received.mDirectHF, -300);
   EXPECT_EQ(received.mRoom, -10000);
   EXPECT_EQ(received.mRoomHF, -100);
   EXPECT_FLOAT_EQ(received.mObstruction, 1.0f);
   EXPECT_FLOAT_EQ(received.mOcclusionRoomRatio, 10.0f);
   EXPECT_EQ(received.mOutsideVolumeHF, -250);
   EXPECT_EQ(received.mFlags, 6);
}

TEST_F(SoundDataBlocks, ProfilesReferToTheirBlocks)
{
   eval("datablock AudioDescription(Desc) { volume = 0.7; };"
        "datablock AudioSampleEnvironment(Env) { direct = 5; };"
        "datablock AudioProfile(Prof) { filename = \"sounds/boom.wav\"; description = Desc; environment = Env; };");
   AudioProfile* profile = find<AudioProfile>("Prof");
   ASSERT_NE(profile, nullptr);
   EXPECT_EQ(profile->mDescriptionObject, find<AudioDescription>("Desc"));
   EXPECT_EQ(profile->mSampleEnvironment, find<AudioSampleEnvironment>("Env"));
   // Script reads a reference field as the numeric id of the object, not as the name it was set
   // with.
   EXPECT_EQ(std::string(Con::evaluate("return Prof.description;")),
             std::to_string(profile->mDescriptionObject->getId()));

   // Sender and receiver live in one process here, so the references must resolve to the very same
   // objects and not to copies.
   AudioProfile received;
   transmit(profile, &received);
   EXPECT_EQ(received.mDescriptionObject, profile->mDescriptionObject);
   EXPECT_EQ(received.mSampleEnvironment, profile->mSampleEnvironment);
   EXPECT_STREQ(received.mFilename, "sounds/boom.wav");
   EXPECT_TRUE(received.mPreload);

   // A pointer field given the wrong class stays empty, with a message.
   lines().clear();
   // Env exists but is a sample environment. The profile is still created; only the reference is
   // left empty.
   eval("datablock AudioProfile(Wrong) { description = Env; };");
   AudioProfile* wrong = find<AudioProfile>("Wrong");
   ASSERT_NE(wrong, nullptr);
   EXPECT_EQ(wrong->mDescriptionObject, nullptr);
   EXPECT_EQ(countLines("Object 'Env' is not a member of the 'AudioDescription' data block class"), 1);
}

TEST_F(SoundDataBlocks, ProfileNeedsANetworkableDescription)
{
   // A block made with new exists only locally, so a profile made with datablock may not refer to
   // it. The profile is then refused as a whole and cannot be found by name.
   eval("new AudioDescription(Local) {};"
        "datablock AudioProfile(Shared) { description = Local; };");
   EXPECT_EQ(find<AudioProfile>("Shared"), nullptr);
   EXPECT_EQ(countLines("AudioProfile: data dataBlock not networkable (use datablock to create)."), 1);
}

TEST_F(SoundDataBlocks, PreloadMakesTheBufferWhenOpen)
{
   writeFile("ping.wav", pcmWav(1, 22050, 16, std::string(400, '\0')));
   // The driver has to be open before the script runs, because the test expects the profile to
   // have its buffer by the time the script returns.
   ASSERT_TRUE(alxOpen());
   eval("datablock AudioDescription(PingDesc) { volume = 1; };"
        "datablock AudioProfile(Ping) { filename = \"ping.wav\"; description = PingDesc; preload = true; };");
   AudioProfile* ping = find<AudioProfile>("Ping");
   ASSERT_NE(ping, nullptr);
   ASSERT_TRUE(bool(ping->mBuffer));
   ALuint name = ping->mBuffer->getALBuffer();
   EXPECT_NE(name, 0u);
   // 400 bytes are 200 mono 16 bit frames, and 200 / 22050 s is 9.07 ms, cut to 9.
   EXPECT_EQ(alxGetWaveLen(name), 9u);

   char error[256] = "";
   EXPECT_TRUE(ping->preload(true, error, sizeof(error)));
   // This global decides whether a missing file makes a preload with false as first argument fail.
   // With it set, gone.wav fails; with it clear, the same call succeeds. It must be cleared again
   // here, or it would stay set for later tests.
   netGhostRegistrationFlag = true;
   EXPECT_TRUE(ping->preload(false, error, sizeof(error)));
   AudioProfile missing;
   missing.mFilename = StringTable->insert("gone.wav");
   EXPECT_FALSE(missing.preload(false, error, sizeof(error)));
   netGhostRegistrationFlag = false;
   EXPECT_TRUE(missing.preload(false, error, sizeof(error)));
}
