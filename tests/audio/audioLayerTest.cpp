/*
 * Tests the sound layer through its public calls, with OpenAL on a silent back end so that voices
 * really start and run out. The tests share SoundLayer, which writes small WAV files and opens the
 * layer; describe() supplies descriptions, and the handles that come back are followed through
 * play, stop, cull and restart. Creating a source already takes one of the 16 voices, before it is
 * played, so several tests fill the layer just by creating. A one-shot sound that gets no voice
 * gets handle 0, while a looping one keeps a record and can get a voice later.
 */
#include "audioTestSupport.h"
#include "host/hostClock.h"

using namespace audioTest;

namespace {

// The 360 degree cones make the sound equally loud in each direction, and the fields not set here
// are zero. The type picks the channel: a sound of type 2 is refused once channel 2 is silent.
AudioDescriptionValues describe(F32 volume, bool looping = false, S32 type = 0)
{
   AudioDescriptionValues d = {};
   d.volume = volume;
   d.isLooping = looping;
   d.referenceDistance = 1.0f;
   d.maxDistance = 100.0f;
   d.coneInsideAngle = 360;
   d.coneOutsideAngle = 360;
   d.coneOutsideVolume = 1.0f;
   d.coneVector.set(0.0f, 0.0f, 1.0f);
   d.loopCount = -1;
   d.type = type;
   return d;
}

class SoundLayer : public AudioFixture
{
protected:
   void SetUp() override
   {
      // The base set-up comes first because writeFile() needs its directory, and because the
      // driver must be chosen before alxOpen().
      AudioFixture::SetUp();
      // A quarter second of quiet tone, and one of 20 ms.
      writeFile("tone.wav", pcmWav(1, 22050, 16, sine16(5512, 1, 22050, 440.0, 0.2)));
      writeFile("blip.wav", pcmWav(1, 22050, 16, sine16(441, 1, 22050, 440.0, 0.2)));
      writeFile("broken.wav", "RIFF\4\0\0\0WAVE");
      ASSERT_TRUE(alxOpen());
   }

   /// Waits (bounded) until the source has played out.
   static bool waitUntilStopped(AudioHandle handle)
   {
      // 400 naps of 5 ms bound the wait at about two seconds, plenty for the 20 ms blip. The state
      // is asked again after the loop, so a sound that ends during the last nap still counts as
      // stopped.
      for (int i = 0; i < 400 && alxIsPlaying(handle); i++)
         Host::sleepMilliseconds(5);
      return !alxIsPlaying(handle);
   }
};

}  // namespace

TEST(GainCurve, LinearAndGainConvertThroughTheTable)
{
   struct Case
   {
      // Volumes below 0 and above 1 are clamped. 0.999 still gives 0.99, so full gain is not
      // handed out just short of 1.
      F32 volume, gain;
   } cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.123f}, {0.999f, 0.99f}, {1.0f, 1.0f}, {3.0f, 1.0f}};
   for (const Case& c : cases)
      EXPECT_EQ(linearToGain(c.volume), c.gain) << c.volume;

   EXPECT_EQ(gainToLinear(0.0f), 0.0f);
   EXPECT_EQ(gainToLinear(1.5f), 1.0f);
   // The linear scale has steps of 1/128. A gain that falls between two steps gives the upper one:
   // 0.3 is the gain of step 103, so 0.305 gives 104.
   EXPECT_EQ(gainToLinear(0.3f), 103.0f / 128.0f);
   EXPECT_EQ(gainToLinear(0.305f), 104.0f / 128.0f);
   EXPECT_EQ(linearToGain(gainToLinear(0.3f)), 0.3f);
}

TEST_F(SoundLayer, OpensWithEveryVoiceAndClosesClean)
{
   EXPECT_TRUE(alxIsOpen());
   EXPECT_EQ(alxGetVoiceCount(), 16u);
   // Channels run from 0 to 31 and start at full volume; the two ends are checked.
   EXPECT_EQ(alxGetChannelVolume(0), 1.0f);
   EXPECT_EQ(alxGetChannelVolume(31), 1.0f);
   EXPECT_NE(alcGetCurrentContext(), nullptr);

   // The fixture closes the layer again after the test, so a second alxClose() must be accepted.
   alxClose();
   EXPECT_FALSE(alxIsOpen());
   EXPECT_EQ(alxGetVoiceCount(), 0u);
   // Closed: every call is a stub call, and sources cannot be made.
   EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
   AudioDescriptionValues d = describe(1.0f);
   EXPECT_EQ(alxCreateSource(&d, "tone.wav"), 0u);
   EXPECT_EQ(alxPlay(1), 0u);
}

TEST_F(SoundLayer, SourcesPlayAndStopByHandle)
{
   AudioDescriptionValues d = describe(1.0f);
   AudioHandle handle = alxCreateSource(&d, "tone.wav");
   ASSERT_NE(handle, 0u);
   // Bits 28 and 29 must be clear in a handle given to a caller.
   EXPECT_EQ(handle & 0x30000000u, 0u);
   EXPECT_FALSE(alxIsPlaying(handle));

   // alxPlay() answers the handle on a start, and 0 when it stops the sound or refuses. The
   // quarter-second tone is long enough to be still playing at the second call.
   EXPECT_EQ(alxPlay(handle), handle);
   EXPECT_TRUE(alxIsPlaying(handle));
   EXPECT_EQ(alxGetCounts().busyVoices, 1u);

   // Playing a sound that plays stops it.
   EXPECT_EQ(alxPlay(handle), 0u);
   EXPECT_FALSE(alxIsPlaying(handle));
   EXPECT_EQ(alxGetCounts().busyVoices, 0u);

   AudioHandle blip = alxCreateSource(&d, "blip.wav");
   ASSERT_NE(blip, 0u);
   EXPECT_NE(blip, handle);
   EXPECT_EQ(alxPlay(blip), blip);
   ASSERT_TRUE(waitUntilStopped(blip));
   // A started voice that has finished cannot be played again.
   EXPECT_EQ(alxPlay(blip), 0u);
   alxUpdate();
   EXPECT_EQ(alxGetCounts().busyVoices, 0u);
}

TEST_F(SoundLayer, RequestsThatCannotPlayGiveNoHandle)
{
   AudioDescriptionValues normal = describe(1.0f);
   AudioDescriptionValues quiet = describe(0.05f);
   AudioDescriptionValues channel32 = describe(1.0f, false, 32);
   // Each refusal must answer 0 and leave no voice taken, which the count after the loop checks.
   // Channel 32 is one past the last, and a score equal to the 0.05 limit is already too low.
   struct Case
   {
      const char* what;
      const AudioDescriptionValues* desc;
      const char* file;
   } cases[] = {
      {"no description", nullptr, "tone.wav"},
      {"no file name", &normal, ""},
      {"missing file", &normal, "absent.wav"},
      {"unreadable file", &normal, "broken.wav"},
      {"channel out of range", &channel32, "tone.wav"},
      {"score of exactly 0.05", &quiet, "tone.wav"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(alxCreateSource(c.desc, c.file), 0u) << c.what;
   EXPECT_EQ(alxGetCounts().busyVoices, 0u);

   // A silent channel refuses one-shot sounds.
   ASSERT_TRUE(alxSetChannelVolume(2, 0.0f));
   AudioDescriptionValues onSilent = describe(1.0f, false, 2);
   EXPECT_EQ(alxCreateSource(&onSilent, "tone.wav"), 0u);
}

// A voice is given up only to a strictly higher score. Sixteen sources at 0.2 fill the layer, a
// 0.5 sound takes voice 0 from the first of them, and once the voices all hold 0.5 neither another
// 0.5 nor a 0.2 sound gets in.
TEST_F(SoundLayer, QuietestVoiceIsCulledForALouderSound)
{
   AudioDescriptionValues soft = describe(0.2f);
   AudioHandle handles[16];
   for (AudioHandle& h : handles)
   {
      h = alxCreateSource(&soft, "tone.wav");
      ASSERT_NE(h, 0u);
   }
   EXPECT_EQ(alxGetCounts().busyVoices, 16u);

   // Equal lowest scores: the lowest index goes.
   AudioDescriptionValues loud = describe(0.5f);
   AudioHandle first = alxCreateSource(&loud, "tone.wav");
   ASSERT_NE(first, 0u);
   EXPECT_EQ(findVoiceIndex(first), 0u);
   // Index 16, one past the last voice, and source 0xFFFFFFFF are the not-found answers: the
   // culled one-shot's handle is dead at once.
   EXPECT_EQ(findVoiceIndex(handles[0]), 16u);
   EXPECT_EQ(findALSource(handles[0]), 0xFFFFFFFFu);

   // A voice scoring exactly the same is never taken.
   for (U32 i = 1; i < 16; i++)
      alxStop(handles[i]);
   // Voice 0 already holds a loud sound, so fifteen more make sixteen equal scores.
   for (U32 i = 1; i < 16; i++)
      ASSERT_NE(alxCreateSource(&loud, "tone.wav"), 0u);
   EXPECT_EQ(alxCreateSource(&loud, "tone.wav"), 0u);

   // A looping sound without a voice waits with its record.
   AudioHandle looping = alxCreateSource(&soft, "tone.wav") ;
   EXPECT_EQ(looping, 0u);
   AudioDescriptionValues softLoop = describe(0.2f, true);
   looping = alxCreateSource(&softLoop, "tone.wav");
   ASSERT_NE(looping, 0u);
   // Bit 31 is set in a looping sound's handle. Bits 28 and 29 are clear here too, although the
   // sound has no voice.
   EXPECT_NE(looping & 0x80000000u, 0u);
   EXPECT_EQ(looping & 0x30000000u, 0u);
   EXPECT_FALSE(alxIsPlaying(looping));
   AudioLayerCounts counts = alxGetCounts();
   EXPECT_EQ(counts.looping, 1u);
   EXPECT_EQ(counts.waitingLooping, 1u);

   // Playing it moves it to the culled list; it cannot take a louder voice.
   EXPECT_EQ(alxPlay(looping), looping);
   counts = alxGetCounts();
   EXPECT_EQ(counts.waitingLooping, 0u);
   EXPECT_EQ(counts.culledLooping, 1u);

   alxStopAll();
   counts = alxGetCounts();
   EXPECT_EQ(counts.busyVoices, 0u);
   EXPECT_EQ(counts.looping, 0u);
   EXPECT_EQ(counts.culledLooping, 0u);
   // The looping sound's record goes back to the free ones for reuse.
   EXPECT_EQ(counts.freeRecords, 1u);
}

TEST_F(SoundLayer, WaitingLoopingSoundStartsWhenAVoiceFrees)
{
   AudioDescriptionValues loud = describe(1.0f);
   AudioHandle handles[16];
   for (AudioHandle& h : handles)
      ASSERT_NE(h = alxCreateSource(&loud, "tone.wav"), 0u);
   // At 0.5 the looping sound cannot displace a 1.0 voice, so it waits. Stopping the sixth sound
   // frees index 5, and playing the waiting one must settle there under the same handle.
   AudioDescriptionValues loop = describe(0.5f, true);
   AudioHandle looping = alxCreateSource(&loop, "tone.wav");
   ASSERT_NE(looping, 0u);
   alxStop(handles[5]);
   EXPECT_EQ(alxPlay(looping), looping);
   EXPECT_TRUE(alxIsPlaying(looping));
   EXPECT_EQ(findVoiceIndex(looping), 5u);
   EXPECT_EQ(alxGetSourcei(looping, AL_LOOPING), 1);
}

TEST_F(SoundLayer, ChannelVolumesAreClampedAndChecked)
{
   EXPECT_TRUE(alxSetChannelVolume(3, 1.7f));
   EXPECT_EQ(alxGetChannelVolume(3), 1.0f);
   EXPECT_TRUE(alxSetChannelVolume(3, -2.0f));
   EXPECT_EQ(alxGetChannelVolume(3), 0.0f);
   // Emptied so that the counts below cover only the messages of these calls.
   lines().clear();
   EXPECT_FALSE(alxSetChannelVolume(32, 0.5f));
   // The largest unsigned number appears as -1, because the message shows the index as a signed
   // number.
   EXPECT_FALSE(alxSetChannelVolume(U32(-1), 0.5f));
   EXPECT_EQ(countLines("alxSetChannelVolume: channel '32' out of range [0, 31]"), 1);
   EXPECT_EQ(countLines("alxSetChannelVolume: channel '-1' out of range [0, 31]"), 1);
   EXPECT_EQ(alxGetChannelVolume(40), 0.0f);
   EXPECT_EQ(countLines("alxGetChannelVolume: invalid channel '40'"), 1);
}

TEST_F(SoundLayer, SourceParametersReachVoiceAndRecord)
{
   AudioDescriptionValues loop = describe(1.0f, true);
   AudioHandle handle = alxCreateSource(&loop, "tone.wav");
   ASSERT_NE(handle, 0u);
   ASSERT_EQ(alxPlay(handle), handle);

   // The gain can be read on both scales: 0.3 is step 103 of 128, and reading it back gives
   // exactly 0.3. The last gain check asks OpenAL itself; with the channel at full volume the gain
   // arrives unscaled.
   alxSourcef(handle, AL_GAIN, 0.3f);
   EXPECT_EQ(alxGetSourcef(handle, AL_GAIN_LINEAR), 103.0f / 128.0f);
   EXPECT_EQ(alxGetSourcef(handle, AL_GAIN), 0.3f);
   F32 gain = 0.0f;
   alGetSourcef(findALSource(handle), AL_GAIN, &gain);
   EXPECT_FLOAT_EQ(gain, 0.3f);

   alxSource3f(handle, AL_POSITION, 1.0f, 2.0f, 3.0f);
   F32 x, y, z;
   alxGetSource3f(handle, AL_POSITION, &x, &y, &z);
   EXPECT_EQ(x, 1.0f);
   EXPECT_EQ(z, 3.0f);
   alxSourcef(handle, AL_PITCH, 1.5f);
   EXPECT_FLOAT_EQ(alxGetSourcef(handle, AL_PITCH), 1.5f);

   // Unknown handles: setters do nothing, getters answer 0.
   alxSourcef(0x0ABCDEF, AL_PITCH, 2.0f);
   EXPECT_EQ(alxGetSourcef(0x0ABCDEF, AL_PITCH), 0.0f);
   // x and z still hold 1 and 3 from the earlier read, so a sum of 0 shows that the getter writes
   // zeros instead of leaving the outputs alone.
   alxGetSource3f(0x8ABCDEF, AL_POSITION, &x, &y, &z);
   EXPECT_EQ(x + y + z, 0.0f);
}

TEST_F(SoundLayer, LoopingSoundWithoutVoiceKeepsItsParameters)
{
   AudioDescriptionValues loud = describe(1.0f);
   for (int i = 0; i < 16; i++)
      ASSERT_NE(alxCreateSource(&loud, "tone.wav"), 0u);
   AudioDescriptionValues loop = describe(0.5f, true);
   AudioHandle handle = alxCreateSource(&loop, "tone.wav");
   ASSERT_NE(handle, 0u);
   // Index 16 means no voice, so the values set below can only live in the looping record, and the
   // getters must read them from there.
   ASSERT_EQ(findVoiceIndex(handle), 16u);

   alxSourcef(handle, AL_PITCH, 0.75f);
   EXPECT_EQ(alxGetSourcef(handle, AL_PITCH), 0.75f);
   alxSourcef(handle, AL_GAIN_LINEAR, 0.25f);
   EXPECT_EQ(alxGetSourcef(handle, AL_GAIN_LINEAR), 0.25f);
   alxSourcei(handle, AL_CONE_INNER_ANGLE, 90);
   EXPECT_EQ(alxGetSourcei(handle, AL_CONE_INNER_ANGLE), 90);
   EXPECT_EQ(alxGetSourcei(handle, AL_LOOPING), 1);
}

TEST_F(SoundLayer, ADriverRestartInvalidatesEveryHandle)
{
   AudioDescriptionValues d = describe(1.0f);
   AudioHandle before = alxCreateSource(&d, "tone.wav");
   ASSERT_NE(before, 0u);
   // Opening again without closing restarts the driver. Handles from before must then be unknown,
   // not reach a new sound.
   ASSERT_TRUE(alxOpen());
   EXPECT_FALSE(alxIsPlaying(before));
   EXPECT_EQ(alxPlay(before), 0u);
   AudioHandle after = alxCreateSource(&d, "blip.wav");
   ASSERT_NE(after, 0u);
   EXPECT_NE(after, before);
   // The new source plays the new file's own buffer.
   ALint buffer = 0, size = 0;
   alGetSourcei(findALSource(after), AL_BUFFER, &buffer);
   alGetBufferi(ALuint(buffer), AL_SIZE, &size);
   // The blip has 882 bytes and the tone 11024, so a buffer kept from before the restart would
   // show here.
   EXPECT_EQ(size, 441 * 2);
}
