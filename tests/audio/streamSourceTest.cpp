// Stream sources: the factory, Ogg Vorbis and WAV rings, the video sound
// pool, culling and restarts, channel volumes; and what streams really play,
// checked in OpenAL Soft's wave-file output from a child run of this test.
#include "audioTestSupport.h"

#include "audio/mixedStreamSource.h"
#include "audio/vorbisStreamSource.h"
#include "audio/wavStreamSource.h"
#include "platform/platform.h"
#include "host/hostClock.h"
#include "host/hostProcess.h"

#include <algorithm>
#include <thread>

using namespace audioTest;

namespace {

// Used both to generate files and to turn seconds into frames. The child run's output is
// configured to the same 44100 Hz, so frame counts of input and output compare directly.
const U32 Rate = 44100;

// Zeroes the whole struct first, so a field not set here, such as is3D, stays off unless the test
// sets it. The type is the channel whose volume scales the sound.
AudioDescriptionValues describe(F32 volume, bool streaming, bool looping = false, S32 type = 0)
{
   AudioDescriptionValues d = {};
   d.volume = volume;
   d.isStreaming = streaming;
   d.isLooping = looping;
   d.referenceDistance = 1.0f;
   d.maxDistance = 100.0f;
   d.coneInsideAngle = 360;
   d.coneOutsideAngle = 360;
   d.coneOutsideVolume = 1.0f;
   d.coneVector.set(0.0f, 0.0f, 1.0f);
   d.type = type;
   return d;
}

// Interleaves the channels with the same value in each, giving frames * channels floats; the
// frequency is relative to Rate, so the result must be encoded at Rate.
std::vector<float> sineFloats(U32 frames, U32 channels, F64 frequency, F64 amplitude)
{
   std::vector<float> out;
   for (U32 i = 0; i < frames; i++)
      for (U32 c = 0; c < channels; c++)
         out.push_back(float(std::sin(2.0 * M_PI * frequency * i / Rate) * amplitude));
   return out;
}

// OpenAL leaves the output alone when a query fails, so -1 comes back then and cannot pass for
// AL_FALSE or a count of 0.
ALint sourceInt(ALuint source, ALenum parameter)
{
   ALint value = -1;
   alGetSourcei(source, parameter, &value);
   return value;
}

/// Runs the update until the sound has no voice left (bounded).
bool updateUntilVoiceless(AudioHandle handle)
{
   // Audio::MaxVoices is the index that stands for "no voice". The bound is 1000 rounds of at
   // least 10 ms, some ten seconds, and the final lookup tells a timeout from success.
   for (int i = 0; i < 1000 && findVoiceIndex(handle) != Audio::MaxVoices; i++)
   {
      alxUpdate();
      Host::sleepMilliseconds(10);
   }
   return findVoiceIndex(handle) == Audio::MaxVoices;
}

// Writes the sound files before opening the audio layer, so every test starts with them in place
// and an open device. The sizes matter: tests rely on the short files fitting one 32768-byte
// buffer and the long one exceeding the sixteen of a ring.
class StreamSources : public AudioFixture
{
protected:
   void SetUp() override
   {
      AudioFixture::SetUp();
      // A tenth of a second of stereo tone: less than one buffer of the ring.
      writeFile("short.ogg", encodeOgg(2, Rate, sineFloats(Rate / 10, 2, 440.0, 0.3)));
      // 4410 frames of 4 bytes make 17640 bytes, just over half a buffer.
      writeFile("short.wav", pcmWav(2, Rate, 16, sine16(Rate / 10, 2, Rate, 440.0, 0.3)));
      // Four seconds of stereo tone: more than the ring holds.
      writeFile("long.ogg", encodeOgg(2, Rate, sineFloats(Rate * 4, 2, 440.0, 0.3)));
      // A quarter second of mono, used as the plain buffered sound that competes with streams for
      // voices.
      writeFile("tone.wav", pcmWav(1, 22050, 16, sine16(5512, 1, 22050, 440.0, 0.2)));
      ASSERT_TRUE(alxOpen());
   }

   // Null both when the handle has no stream and when its stream is of another kind, so a test can
   // check the kind with one comparison.
   template <class Kind>
   static Kind* streamOf(AudioHandle handle)
   {
      return dynamic_cast<Kind*>(alxFindStreamSource(handle));
   }
};

}  // namespace

TEST(StreamSourceFactory, ChoosesTheKindByName)
{
   // This test runs without the fixture, so it creates the string table itself when nothing else
   // has.
   if (!StringTable)
      InternedStringTable::create();
   enum Kind
   {
      None,
      Wav,
      Vorbis,
      Mixed
   };
   // The extension counts with its dot and in either case: ".wav" is enough, "wav" is not. The
   // mixed stream's name must match as a whole, so a suffix such as ".x" turns it down.
   struct Case
   {
      const char* name;
      Kind kind;
   } cases[] = {
      {"music/theme.ogg", Vorbis}, {"THEME.OGG", Vorbis}, {"speech.Wav", Wav},   {".wav", Wav},
      {"oggMixedStream", Mixed},   {"OGGMIXEDSTREAM", Mixed}, {"wav", None},    {"song.mp3", None},
      {"", None},                  {"oggMixedStream.x", None},
   };
   for (const Case& c : cases)
   {
      AudioStreamSource* stream = createAudioStreamSource(c.name);
      // A null stream is sorted out first; the casts then find the concrete class, as the factory
      // returns only the base pointer.
      Kind kind = !stream ? None
                  : dynamic_cast<WavStreamSource*>(stream) ? Wav
                  : dynamic_cast<VorbisStreamSource*>(stream) ? Vorbis
                  : dynamic_cast<OggMixedStreamSource*>(stream) ? Mixed
                                                                 : None;
      EXPECT_EQ(kind, c.kind) << c.name;
      if (stream)
      {
         // The case is ignored here, so a stored name that differs only in capitals is accepted.
         // Creating a stream must not open its file yet.
         EXPECT_STRCASEEQ(stream->filename, c.name);
         EXPECT_FALSE(stream->isOpen);
      }
      delete stream;
   }
   EXPECT_EQ(createAudioStreamSource(nullptr), nullptr);
}

TEST_F(StreamSources, FileShorterThanAChunkQueuesOneBuffer)
{
   AudioDescriptionValues d = describe(1.0f, true);
   AudioHandle handle = alxCreateSource(&d, "short.ogg");
   ASSERT_NE(handle, 0u);
   // Stream handles are expected to carry this bit.
   EXPECT_NE(handle & 0x40000000u, 0u);
   VorbisStreamSource* stream = streamOf<VorbisStreamSource>(handle);
   ASSERT_NE(stream, nullptr);
   EXPECT_TRUE(stream->isOpen);
   // The end is reached before anything plays: creating the source already reads the ring's
   // buffers, and this file's 17640 bytes fit in the first.
   EXPECT_TRUE(stream->isAtEndOfData());
   EXPECT_EQ(stream->getQueuedBufferCount(), 1u);
   EXPECT_EQ(sourceInt(findALSource(handle), AL_BUFFERS_QUEUED), 1);
   EXPECT_EQ(sourceInt(findALSource(handle), AL_LOOPING), AL_FALSE);
   EXPECT_NEAR(stream->getTotalTime(), 0.1f, 0.001f);

   // A longer file fills the whole ring.
   AudioHandle longer = alxCreateSource(&d, "long.ogg");
   VorbisStreamSource* longStream = streamOf<VorbisStreamSource>(longer);
   ASSERT_NE(longStream, nullptr);
   // Four seconds are 705600 bytes while sixteen buffers of 32768 hold 524288, about 2.97 seconds,
   // so data is left to read.
   EXPECT_FALSE(longStream->isAtEndOfData());
   EXPECT_EQ(sourceInt(findALSource(longer), AL_BUFFERS_QUEUED), 16);

   // A looping short file keeps its ring full by starting over.
   AudioDescriptionValues loop = describe(1.0f, true, true);
   AudioHandle looping = alxCreateSource(&loop, "short.wav");
   ASSERT_NE(streamOf<WavStreamSource>(looping), nullptr);
   // The file fills just over half of one buffer, so a count of 16 is possible only if reading
   // starts again from the beginning.
   EXPECT_EQ(sourceInt(findALSource(looping), AL_BUFFERS_QUEUED), 16);
}

TEST_F(StreamSources, StreamThatEndsPlaysOnceAndFreesItsVoice)
{
   for (const char* file : {"short.ogg", "short.wav"})
   {
      AudioDescriptionValues d = describe(1.0f, true);
      AudioHandle handle = alxCreateSource(&d, file);
      ASSERT_NE(handle, 0u) << file;
      // Kept from before playing, because the handle no longer leads to this source once the voice
      // is freed.
      ALuint source = findALSource(handle);
      // Not refilled before it is played.
      alxUpdate();
      EXPECT_FALSE(alxIsPlaying(handle));
      // Waiting to be played, the stream keeps its voice even though its data has already been
      // read to the end.
      EXPECT_EQ(findVoiceIndex(handle) < Audio::MaxVoices, true);

      ASSERT_EQ(alxPlay(handle), handle) << file;
      EXPECT_TRUE(alxIsPlaying(handle));
      ASSERT_TRUE(updateUntilVoiceless(handle)) << file;
      // Finishing gives up the voice but not the stream object, which stays findable by its handle
      // until alxStop.
      AudioStreamSource* stream = alxFindStreamSource(handle);
      ASSERT_NE(stream, nullptr);
      EXPECT_TRUE(stream->finished) << file;

      // Later updates never start its old buffers again.
      for (int i = 0; i < 5; i++)
      {
         alxUpdate();
         Host::sleepMilliseconds(5);
         EXPECT_NE(sourceInt(source, AL_SOURCE_STATE), AL_PLAYING) << file;
      }
      EXPECT_EQ(alxGetCounts().busyVoices, 0u);
      EXPECT_FALSE(stream->isOpen);

      // Its freed voice serves the next sound, which stopping the finished
      // stream leaves alone.
      AudioDescriptionValues next = describe(1.0f, false, true);
      // With the other voices idle too, the test expects the freed one to be given out again.
      // Sharing the source is what makes the stop below meaningful: a stop that still used the old
      // source would silence the new sound.
      AudioHandle other = alxCreateSource(&next, "tone.wav");
      ASSERT_EQ(findALSource(other), source) << file;
      ASSERT_EQ(alxPlay(other), other);
      alxStop(handle);
      EXPECT_EQ(alxGetCounts().streaming, 0u);
      EXPECT_TRUE(alxIsPlaying(other)) << file;
      alxStop(other);
   }
}

TEST_F(StreamSources, LoopingStreamsWrapWhileTheyPlay)
{
   // Both decoders have their own way back to the start, so each is run.
   for (const char* file : {"short.ogg", "short.wav"})
   {
      AudioDescriptionValues loop = describe(1.0f, true, true);
      AudioHandle handle = alxCreateSource(&loop, file);
      ASSERT_EQ(alxPlay(handle), handle) << file;
      ALuint source = findALSource(handle);
      // Some three loops of a tenth of a second, refilled as they play.
      for (int i = 0; i < 30; i++)
      {
         Host::sleepMilliseconds(10);
         alxUpdate();
         ASSERT_TRUE(alxIsPlaying(handle)) << file << " " << i;
         // Checked after every update: a ring that drops below 16 was not topped up in that pass.
         EXPECT_EQ(sourceInt(source, AL_BUFFERS_QUEUED), 16) << file << " " << i;
      }
      AudioStreamSource* stream = alxFindStreamSource(handle);
      EXPECT_FALSE(stream->finished);
      if (VorbisStreamSource* vorbis = dynamic_cast<VorbisStreamSource*>(stream))
      {
         // The clock wraps with the sound. After some 0.3 seconds of playing, a clock that only
         // added up would be past the 0.1 second length.
         EXPECT_LE(vorbis->getElapsedTime(), 0.1f);
      }
      alxStop(handle);
   }
}

TEST_F(StreamSources, DamagedFilesAreRefusedWithAMessage)
{
   writeFile("text.ogg", "this is not an ogg file at all");
   writeFile("empty.ogg", "");
   // The length is given because the text holds zero bytes, which would otherwise end the string
   // after "RIFF\4". The result is a valid header with no chunks.
   writeFile("riff.wav", std::string("RIFF\4\0\0\0WAVE", 12));
   std::string formatOnly;
   appendChunk(formatOnly, "fmt ", fmtBody(1, 1, Rate, 16));
   writeFile("nodata.wav", riff(formatOnly));
   // 24-bit samples, a float format, and a data chunk claiming more than the file holds.
   writeFile("deep.wav", pcmWav(1, Rate, 24, std::string(300, '\1')));
   std::string floatChunks;
   appendChunk(floatChunks, "fmt ", fmtBody(3, 1, Rate, 32));
   appendChunk(floatChunks, "data", std::string(64, '\0'));
   writeFile("float.wav", riff(floatChunks));
   std::string shortData;
   appendChunk(shortData, "fmt ", fmtBody(1, 1, Rate, 16));
   // The last argument is the size written in the chunk header, far above the 101 bytes present.
   // At 2 bytes a frame, 50 frames are usable and one byte is left over.
   appendChunk(shortData, "data", std::string(101, '\7'), 0x7FFFFFF0);
   writeFile("cut.wav", riff(shortData));

   // A null message means the file must load without any output. A queued count of 0 means it must
   // be refused. "short.ogg.wav" does not exist; its last extension sends it to the WAV reader.
   struct Case
   {
      const char* file;
      const char* message;
      int queued;
   } cases[] = {
      {"text.ogg", "is not an Ogg Vorbis file", 0},
      {"empty.ogg", "is not an Ogg Vorbis file", 0},
      {"absent.ogg", "cannot open 'absent.ogg'", 0},
      {"riff.wav", "no sample data", 0},
      {"nodata.wav", "no sample data", 0},
      {"short.ogg.wav", "cannot open", 0},
      {"deep.wav", "not 8- or 16-bit PCM", 0},
      {"float.wav", "not 8- or 16-bit PCM", 0},
      // What is there plays, cut to whole frames.
      {"cut.wav", nullptr, 1},
   };
   // A stream that cannot open answers no handle and keeps no voice, as a sound
   // that cannot load.
   AudioDescriptionValues d = describe(1.0f, true);
   for (const Case& c : cases)
   {
      // Emptied for each case, so the count below covers this file's messages only.
      lines().clear();
      AudioHandle handle = alxCreateSource(&d, c.file);
      if (c.message)
         EXPECT_EQ(countLines(c.message), 1) << c.file;
      else
         EXPECT_TRUE(lines().empty()) << c.file;
      if (!c.queued)
      {
         EXPECT_EQ(handle, 0u) << c.file;
         // The voice taken for the attempt must be handed back; otherwise sixteen bad files would
         // use up all voices.
         EXPECT_EQ(alxGetCounts().busyVoices, 0u) << c.file;
         continue;
      }
      AudioStreamSource* stream = alxFindStreamSource(handle);
      ASSERT_NE(stream, nullptr) << c.file;
      EXPECT_TRUE(stream->isOpen) << c.file;
      EXPECT_EQ(sourceInt(findALSource(handle), AL_BUFFERS_QUEUED), c.queued) << c.file;
      // Playing, updating and stopping must also work with the single short buffer, and leave
      // nothing behind for the counts after the loop.
      alxPlay(handle);
      alxUpdate();
      alxStop(handle);
   }
   EXPECT_EQ(alxGetCounts().streaming, 0u);
   EXPECT_EQ(alxGetCounts().busyVoices, 0u);

   // Looping makes no difference.
   lines().clear();
   AudioDescriptionValues loop = describe(1.0f, true, true);
   EXPECT_EQ(alxCreateSource(&loop, "text.ogg"), 0u);
   EXPECT_EQ(countLines("is not an Ogg Vorbis file"), 1);
   EXPECT_EQ(alxGetCounts().streaming, 0u);

   // A looping stream whose file goes bad after it started is tried again on every
   // restart, but reported once.
   writeFile("later.ogg", encodeOgg(1, Rate, std::vector<float>(Rate / 4, 0.1f)));
   AudioHandle later = alxCreateSource(&loop, "later.ogg");
   ASSERT_NE(later, 0u);
   ASSERT_EQ(alxPlay(later), later);
   // Replaces the file under a stream that is already playing; the next open meets text where it
   // found Ogg data before.
   writeFile("later.ogg", "now it is text");
   lines().clear();
   AudioStreamSource* stream = alxFindStreamSource(later);
   ASSERT_NE(stream, nullptr);
   // Calls open directly in place of four restarts. Each attempt fails, yet only the first may
   // print, or a looping stream would fill the log.
   for (int i = 0; i < 4; i++)
      EXPECT_FALSE(stream->open());
   EXPECT_EQ(countLines("is not an Ogg Vorbis file"), 1);
   alxStop(later);
}

TEST_F(StreamSources, WaveStreamsHaveNoClock)
{
   AudioDescriptionValues d = describe(1.0f, true);
   AudioHandle handle = alxCreateSource(&d, "short.wav");
   AudioStreamSource* stream = alxFindStreamSource(handle);
   ASSERT_NE(stream, nullptr);
   lines().clear();
   // -1 stands for "unknown", which a real position or length cannot be. Each of the three calls
   // prints its own message once.
   EXPECT_EQ(stream->getElapsedTime(), -1.0f);
   EXPECT_EQ(stream->getTotalTime(), -1.0f);
   EXPECT_FALSE(stream->seekToTime(0.1f));
   EXPECT_EQ(countLines("GetElapsedTime not implemented in WaveStreams yet"), 1);
   EXPECT_EQ(countLines("GetTotalTime not implemented in WaveStreams yet"), 1);
   EXPECT_EQ(countLines("seekToTime not implemented in WaveStreams yet"), 1);
}

TEST_F(StreamSources, SeekingClampsToTheSound)
{
   AudioDescriptionValues d = describe(1.0f, true);
   AudioHandle handle = alxCreateSource(&d, "long.ogg");
   VorbisStreamSource* stream = streamOf<VorbisStreamSource>(handle);
   ASSERT_NE(stream, nullptr);
   // Only a playing or paused stream seeks.
   EXPECT_FALSE(stream->seekToTime(1.0f));
   ASSERT_EQ(alxPlay(handle), handle);

   // Targets outside the sound are clamped: -3 goes to the start, and 60 goes to just before the
   // end of the four seconds, so there is still something to play.
   struct Case
   {
      F32 to, expected;
   } cases[] = {{1.5f, 1.5f}, {-3.0f, 0.0f}, {60.0f, 3.999f}};
   for (const Case& c : cases)
   {
      ASSERT_TRUE(stream->seekToTime(c.to)) << c.to;
      // The position heard starts there, though the decoder has read on by what the ring took.
      U32 queued = U32(sourceInt(findALSource(handle), AL_BUFFERS_QUEUED));
      // Buffers of 32768 bytes, 4 bytes a frame, are about 0.186 seconds each. From 0 the ring
      // takes 16, or 2.97 seconds, and the end is not reached. From 1.5 the remaining 2.5 seconds
      // need 14 buffers, and 1.5 + 2.6 passes 4, so the end is reached.
      F32 taken = F32(queued) * 32768.0f / (4.0f * Rate);
      // The tolerance allows for the little that plays between the seek and the query.
      EXPECT_NEAR(stream->getElapsedTime(), c.expected, 0.03f) << c.to;
      EXPECT_EQ(stream->isAtEndOfData(), c.expected + taken >= 4.0f) << c.to;
      EXPECT_TRUE(alxIsPlaying(handle)) << c.to;
   }

   stream->pause();
   EXPECT_EQ(sourceInt(findALSource(handle), AL_SOURCE_STATE), AL_PAUSED);
   // Seeking refills the ring but must not start a paused stream; only resume does.
   ASSERT_TRUE(stream->seekToTime(0.5f));
   EXPECT_EQ(sourceInt(findALSource(handle), AL_SOURCE_STATE), AL_PAUSED);
   stream->resume();
   EXPECT_TRUE(alxIsPlaying(handle));
}

TEST_F(StreamSources, CulledStreamsGiveUpTheirBuffersAndComeBack)
{
   // A quiet stream and a quiet looping sound play; fourteen louder sounds
   // fill the other voices.
   AudioDescriptionValues quietStream = describe(0.3f, true, true);
   AudioHandle stream = alxCreateSource(&quietStream, "long.ogg");
   ASSERT_EQ(alxPlay(stream), stream);
   AudioDescriptionValues quietLoop = describe(0.2f, false, true);
   AudioHandle loop = alxCreateSource(&quietLoop, "tone.wav");
   ASSERT_EQ(alxPlay(loop), loop);
   AudioDescriptionValues loud = describe(0.9f, false, true);
   std::vector<AudioHandle> louder;
   for (int i = 0; i < 14; i++)
   {
      louder.push_back(alxCreateSource(&loud, "tone.wav"));
      ASSERT_EQ(alxPlay(louder.back()), louder.back());
   }
   // All sixteen voices are taken from here on, so each further sound has to displace one.
   ASSERT_EQ(alxGetCounts().busyVoices, 16u);
   VorbisStreamSource* vorbis = streamOf<VorbisStreamSource>(stream);
   ASSERT_NE(vorbis, nullptr);
   EXPECT_TRUE(vorbis->hasBuffers());

   // Two more loud sounds take the quietest voices: the looping one first.
   for (int i = 0; i < 2; i++)
   {
      louder.push_back(alxCreateSource(&loud, "tone.wav"));
      ASSERT_NE(louder.back(), 0u);
      ASSERT_EQ(alxPlay(louder.back()), louder.back());
   }
   AudioLayerCounts counts = alxGetCounts();
   EXPECT_EQ(counts.culledLooping, 1u);
   EXPECT_EQ(counts.culledStreaming, 1u);
   EXPECT_EQ(findVoiceIndex(stream), Audio::MaxVoices);
   EXPECT_EQ(findVoiceIndex(loop), Audio::MaxVoices);
   // The stream object outlives its voice, so the same pointer shows that the ring was given up
   // and the file closed.
   EXPECT_FALSE(vorbis->hasBuffers());
   EXPECT_FALSE(vorbis->isOpen);
   // Parameters set meanwhile are kept by the stream.
   alxSourcef(stream, AL_PITCH, 1.25f);
   EXPECT_EQ(alxGetSourcef(stream, AL_PITCH), 1.25f);
   EXPECT_EQ(alxGetSourcei(stream, AL_LOOPING), 1);

   // No voice scores lower: they stay culled.
   alxUpdate();
   EXPECT_EQ(alxGetCounts().culledStreaming, 1u);

   // Voices free up; once half a second has passed since the cull, the
   // update brings both back, the louder first.
   alxStop(louder[0]);
   alxStop(louder[1]);
   // Just over the half second that a culled sound has to wait.
   Host::sleepMilliseconds(520);
   alxUpdate();
   counts = alxGetCounts();
   EXPECT_EQ(counts.culledLooping, 0u);
   EXPECT_EQ(counts.culledStreaming, 0u);
   EXPECT_TRUE(alxIsPlaying(stream));
   EXPECT_TRUE(alxIsPlaying(loop));
   EXPECT_TRUE(vorbis->hasBuffers());
   // Coming back means opening the file again and filling a new ring, since the old buffers were
   // given up.
   EXPECT_EQ(sourceInt(findALSource(stream), AL_BUFFERS_QUEUED), 16);
   // Restarted from its start, with a full ring read ahead.
   EXPECT_NEAR(vorbis->getElapsedTime(), 0.0f, 0.03f);

   alxStopAll();
   counts = alxGetCounts();
   EXPECT_EQ(counts.busyVoices + counts.streaming + counts.looping, 0u);
}

TEST_F(StreamSources, CulledSoundsComeBackOnlyAboveTheThreshold)
{
   // Three looping sounds lose their voices: one scoring exactly 0.1, one
   // scoring 0.11, and a 3D one that the listener has left behind.
   AudioDescriptionValues atThreshold = describe(0.1f, false, true);
   AudioDescriptionValues above = describe(0.11f, false, true);
   AudioDescriptionValues far = describe(0.5f, false, true);
   // Placed at y = 5 with a reach of 10. From y = 20 the listener is 15 away and the sound scores
   // nothing; from y = 6 it is 1 away and scores again.
   far.is3D = true;
   far.maxDistance = 10.0f;
   MatrixF place;
   place.setPosition(Point3F(0.0f, 5.0f, 0.0f));
   AudioHandle handles[3] = {alxCreateSource(&atThreshold, "tone.wav"), alxCreateSource(&above, "tone.wav"),
                             alxCreateSource(&far, "tone.wav", &place)};
   for (AudioHandle h : handles)
      ASSERT_EQ(alxPlay(h), h);
   AudioDescriptionValues loud = describe(0.9f, false, true);
   std::vector<AudioHandle> louder;
   for (int i = 0; i < 16; i++)
   {
      louder.push_back(alxCreateSource(&loud, "tone.wav"));
      ASSERT_EQ(alxPlay(louder.back()), louder.back());
   }
   ASSERT_EQ(alxGetCounts().culledLooping, 3u);
   F32 listener[3] = {0.0f, 20.0f, 0.0f};
   // Set straight in OpenAL, after the culling, so the move affects only the return of the sounds.
   alListenerfv(AL_POSITION, listener);

   // Three voices are freed for three culled sounds, so whatever stays away does so for its score
   // and not for want of a voice.
   for (int i = 0; i < 3; i++)
      alxStop(louder[i]);
   // Too soon after the cull: nothing returns.
   alxUpdate();
   EXPECT_EQ(alxGetCounts().culledLooping, 3u);
   Host::sleepMilliseconds(520);
   alxUpdate();
   EXPECT_FALSE(alxIsPlaying(handles[0]));
   EXPECT_TRUE(alxIsPlaying(handles[1]));
   EXPECT_FALSE(alxIsPlaying(handles[2]));
   EXPECT_EQ(alxGetCounts().culledLooping, 2u);

   // The listener comes closer: the 3D sound scores again and returns.
   listener[1] = 6.0f;
   alListenerfv(AL_POSITION, listener);
   // No further wait is needed, as the half second since the cull has already passed.
   alxUpdate();
   EXPECT_TRUE(alxIsPlaying(handles[2]));
   EXPECT_FALSE(alxIsPlaying(handles[0]));
   EXPECT_EQ(alxGetCounts().culledLooping, 1u);
}

TEST_F(StreamSources, StreamCulledBeforeItStartsWaitsForPlay)
{
   AudioDescriptionValues quiet = describe(0.2f, true);
   AudioHandle stream = alxCreateSource(&quiet, "long.ogg");
   ASSERT_NE(stream, 0u);
   AudioDescriptionValues loud = describe(0.9f, false, true);
   std::vector<AudioHandle> louder;
   // Creating a sound is enough to claim a voice. The first fifteen fill the free ones and the
   // sixteenth takes the one held by the quiet stream.
   for (int i = 0; i < 16; i++)
      louder.push_back(alxCreateSource(&loud, "tone.wav"));
   // A stream that was never played is counted as waiting, not as culled, so an update has no
   // reason to start it.
   EXPECT_EQ(alxGetCounts().waitingStreaming, 1u);
   // The handle still leads to a stream, and asking for the wrong kind gives null.
   WavStreamSource* none = streamOf<WavStreamSource>(stream);
   EXPECT_EQ(none, nullptr);
   EXPECT_FALSE(streamOf<VorbisStreamSource>(stream)->hasBuffers());
   // The voice it lost plays its new sound undisturbed.
   U32 taken = findVoiceIndex(louder.back());
   ASSERT_LT(taken, Audio::MaxVoices);
   ASSERT_EQ(alxPlay(louder.back()), louder.back());
   // A buffered sound has exactly one buffer on its source; more would be left over from the
   // stream's ring.
   EXPECT_EQ(sourceInt(findALSource(louder.back()), AL_BUFFERS_QUEUED), 1);

   // Played, it waits among the culled until a voice is free.
   EXPECT_EQ(alxPlay(stream), stream);
   EXPECT_EQ(alxGetCounts().culledStreaming, 1u);
   alxStop(louder[3]);
   // Playing again once a voice is free starts the stream at once, with no update in between and
   // no half second to wait.
   EXPECT_EQ(alxPlay(stream), stream);
   EXPECT_TRUE(alxIsPlaying(stream));
   EXPECT_EQ(findVoiceIndex(stream), findVoiceIndex(stream));
   EXPECT_TRUE(alxIsPlaying(louder.back()));
}

TEST_F(StreamSources, ChannelVolumeScalesPlayingVoicesOfItsChannel)
{
   AudioDescriptionValues music = describe(1.0f, true, true, 4);
   AudioDescriptionValues effect = describe(0.5f, false, true, 5);
   AudioHandle a = alxCreateSource(&music, "long.ogg");
   AudioHandle b = alxCreateSource(&effect, "tone.wav");
   ASSERT_EQ(alxPlay(a), a);
   ASSERT_EQ(alxPlay(b), b);
   // Reads the gain OpenAL really applies, past the layer's stored volume. The -1 shows through if
   // the query fails.
   auto gainOf = [](AudioHandle h) {
      F32 gain = -1.0f;
      alGetSourcef(findALSource(h), AL_GAIN, &gain);
      return gain;
   };
   EXPECT_FLOAT_EQ(gainOf(a), 1.0f);
   // Volumes pass through a curve before they reach OpenAL: 1 stays 1, while 0.5 becomes 0.123.
   EXPECT_FLOAT_EQ(gainOf(b), 0.123f);

   // The steps build on each other, so their order matters. Source and channel volume are
   // multiplied before the curve: 0.5 * 0.5 = 0.25 gives 0.053, where multiplying two curved gains
   // would give about 0.015. Each row also checks that the other channel's sound is left alone.
   struct Case
   {
      U32 channel;
      F32 volume, gainA, gainB;
   } cases[] = {{4, 0.5f, 0.123f, 0.123f}, {5, 0.5f, 0.123f, 0.053f}, {4, 0.0f, 0.0f, 0.053f}, {5, 1.0f, 0.0f, 0.123f}};
   for (const Case& c : cases)
   {
      ASSERT_TRUE(alxSetChannelVolume(c.channel, c.volume));
      EXPECT_FLOAT_EQ(gainOf(a), c.gainA) << c.channel << " " << c.volume;
      EXPECT_FLOAT_EQ(gainOf(b), c.gainB) << c.channel << " " << c.volume;
   }
   // The source's own volume goes through the channel too.
   ASSERT_TRUE(alxSetChannelVolume(4, 0.5f));
   alxSourcef(a, AL_GAIN_LINEAR, 0.5f);
   EXPECT_FLOAT_EQ(gainOf(a), 0.053f);
   // The getter answers the volume as it was set, without the curve or the channel.
   EXPECT_EQ(alxGetSourcef(a, AL_GAIN_LINEAR), 0.5f);
}

TEST_F(StreamSources, VideoSoundPoolHandsOutFreshBuffersThenPlayedOnes)
{
   AudioDescriptionValues d = describe(1.0f, true);
   AudioHandle handle = alxCreateSource(&d, "oggMixedStream");
   ASSERT_NE(handle, 0u);
   OggMixedStreamSource* pool = streamOf<OggMixedStreamSource>(handle);
   ASSERT_NE(pool, nullptr);
   // The pool has no file and so no real clock: the times are fixed values, seeking is refused,
   // and a refill succeeds with nothing to do.
   EXPECT_EQ(pool->getElapsedTime(), 0.0f);
   EXPECT_EQ(pool->getTotalTime(), 1.0f);
   EXPECT_FALSE(pool->seekToTime(0.5f));
   EXPECT_TRUE(pool->refill());

   // 128 fresh buffers, all different; then nothing until one has played.
   std::vector<ALuint> taken;
   for (int i = 0; i < 128; i++)
   {
      ALuint b = pool->getAvailableBuffer();
      ASSERT_NE(b, 0u);
      EXPECT_EQ(std::count(taken.begin(), taken.end(), b), 0);
      taken.push_back(b);
   }
   // 0 means that no buffer is available, so a caller has to check for it before queueing.
   EXPECT_EQ(pool->getAvailableBuffer(), 0u);

   // A few milliseconds of silence in two buffers, queued from another thread.
   std::string silence(Rate / 100 * 4, '\0');
   bool queued[2] = {};
   // Stands in for a decoder thread that feeds the sound. Joining it before the flags are read
   // makes the shared array and the captured references valid to use.
   std::thread feeder([&] {
      for (int i = 0; i < 2; i++)
         queued[i] = pool->queueBuffer(taken[i], AL_FORMAT_STEREO16, silence.data(), ALsizei(silence.size()), Rate);
   });
   feeder.join();
   EXPECT_TRUE(queued[0] && queued[1]);
   // Buffers of no pool, and partial frames, are refused.
   EXPECT_FALSE(pool->queueBuffer(0x7777, AL_FORMAT_STEREO16, silence.data(), 4, Rate));
   // Here the buffer does belong to the pool, but 6 bytes are one and a half frames.
   EXPECT_FALSE(pool->queueBuffer(taken[2], AL_FORMAT_STEREO16, silence.data(), 6, Rate));

   ASSERT_EQ(alxPlay(handle), handle);
   ALuint played = 0;
   // Asks for up to a second or so without calling alxUpdate, so the pool has to notice played
   // buffers by itself. They return in the order they were queued.
   for (int i = 0; i < 200 && !played; i++)
   {
      played = pool->getAvailableBuffer();
      Host::sleepMilliseconds(5);
   }
   EXPECT_EQ(played, taken[0]);
   EXPECT_EQ(pool->getPlayedBufferCount(), 1u);

   // Stopping closes the pool; a stopped stream is gone.
   alxStop(handle);
   EXPECT_EQ(alxFindStreamSource(handle), nullptr);
}

// ---- What streams play ------------------------------------------------------------------------

namespace {

// 145530 frames, 3.3 seconds, against the ring's 131072: the stream has to be refilled while it
// plays.
const U32 LongFrames = Rate * 33 / 10;  // more than the ring holds
const U32 OggFrames = Rate / 2;
const U32 LoopFrames = Rate / 20;
const U32 QuietFrames = Rate / 4;
const F64 Amplitude = 0.5;

/// A loop with a marker at its first frame over a quieter tone.
std::string markedLoop()
{
   // The tone peaks near 8192, far below the marker's 30000, so a threshold between them finds the
   // marker alone. The four bytes are the first frame, left and right, low byte first: 0x7530.
   std::string samples = sine16(LoopFrames, 2, Rate, 440.0, 0.25);
   samples[0] = samples[2] = char(0x30);
   samples[1] = samples[3] = char(0x75);  // 30000
   return pcmWav(2, Rate, 16, samples);
}

// Plays one stream to its end and reports whether it gave up its voice. A loopForMs of 0 plays it
// once; any other value loops it and stops it after that many milliseconds.
bool playStream(const char* file, S32 type, U32 loopForMs)
{
   AudioDescriptionValues d = describe(1.0f, true, loopForMs > 0, type);
   AudioHandle h = alxCreateSource(&d, file);
   if (!h || alxPlay(h) != h)
      return false;
   U32 start = Platform::getRealMilliseconds();
   for (int i = 0; i < 2000 && findVoiceIndex(h) != Audio::MaxVoices; i++)
   {
      alxUpdate();
      Host::sleepMilliseconds(20);
      // A looping stream never ends by itself, so this stop is what lets the loop finish.
      if (loopForMs && Platform::getRealMilliseconds() - start >= loopForMs)
         alxStop(h);
   }
   bool done = findVoiceIndex(h) == Audio::MaxVoices;
   // A stream that ended by itself is still held by its handle, and this removes it.
   alxStop(h);
   // Leaves silence in the output longer than the 100 ms that bursts() needs to separate two
   // sounds.
   Host::sleepMilliseconds(150);
   return done;
}

// The child's side of the wave output test. Answers 0, or a code that tells which step failed: 2
// for the directory, 3 for opening the device, 4 to 7 for the stream.
int playStreams(const char* dir)
{
   if (!StringTable)
      InternedStringTable::create();
   Con::init();
   if (!Platform::setCurrentDirectory(dir))
      return 2;
   ResourceManager::create();
   std::string d(dir);
   std::ofstream(d + "/long.wav", std::ios::binary) << pcmWav(2, Rate, 16, sine16(LongFrames, 2, Rate, 1000.0, Amplitude));
   std::ofstream(d + "/tone.ogg", std::ios::binary) << encodeOgg(2, Rate, sineFloats(OggFrames, 2, 1000.0, Amplitude));
   std::ofstream(d + "/loop.wav", std::ios::binary) << markedLoop();
   std::ofstream(d + "/quiet.wav", std::ios::binary) << pcmWav(2, Rate, 16, sine16(QuietFrames, 2, Rate, 1000.0, Amplitude));
   if (!alxOpen())
      return 3;
   int fault = 0;
   // The parent identifies the sounds by their position in the output, so this order has to match
   // its checks. The first failure skips the rest.
   if (!playStream("long.wav", 0, 0))
      fault = 4;
   else if (!playStream("tone.ogg", 0, 0))
      fault = 5;
   else if (!playStream("loop.wav", 0, 1000))
      fault = 6;
   else if (!alxSetChannelVolume(2, 0.5f) || !playStream("quiet.wav", 2, 0))
      fault = 7;
   alxClose();
   ResourceManager::destroy();
   return fault;
}

// Gives the left samples of a 16-bit stereo file, or nothing if the file cannot be read or has no
// data chunk.
std::vector<S16> firstChannel(const std::string& file)
{
   std::ifstream in(file, std::ios::binary);
   // The extra parentheses keep this from being parsed as a function declaration.
   std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   std::vector<S16> out;
   auto u32 = [&](size_t at) {
      return U32(U8(bytes[at])) | U32(U8(bytes[at + 1])) << 8 | U32(U8(bytes[at + 2])) << 16 | U32(U8(bytes[at + 3])) << 24;
   };
   // The writer's chunks up to the data: 16-bit stereo frames.
   for (size_t at = 12; at + 8 <= bytes.size();)
   {
      U32 size = u32(at + 4);
      if (bytes.compare(at, 4, "data") == 0)
      {
         // Reads to the end of the file and not to the size in the chunk header, so the header
         // need not be accurate. Steps of 4 bytes skip the right channel.
         for (size_t p = at + 8; p + 4 <= bytes.size(); p += 4)
            out.push_back(S16(U16(U8(bytes[p])) | U16(U8(bytes[p + 1])) << 8));
         break;
      }
      // RIFF chunks are padded to an even length, and the size field leaves the padding out.
      at += 8 + size + (size & 1);
   }
   return out;
}

// One stretch of sound, with both indexes inclusive and the peak as an absolute sample value.
struct Burst
{
   size_t first, last;
   F64 peak;
};

std::vector<Burst> bursts(const std::vector<S16>& samples)
{
   std::vector<Burst> found;
   for (size_t i = 0; i < samples.size(); i++)
   {
      if (std::abs(int(samples[i])) < 200)
         continue;
      // A tone falls under 200 at every zero crossing, so quiet samples alone do not end a burst.
      // Only a gap of more than 4410 samples, 100 ms, begins a new one; a shorter dropout stays
      // inside and shows up as extra length.
      if (found.empty() || i - found.back().last > Rate / 10)
         found.push_back({i, i, 0.0});
      found.back().last = i;
      found.back().peak = std::max(found.back().peak, F64(std::abs(int(samples[i]))));
   }
   return found;
}

}  // namespace

TEST(StreamWaveOutput, StreamsPlayWholeOnceAndLoopWithoutGaps)
{
   // The test starts itself as a child process. With the variable set it only plays the streams
   // and returns, or each child would start another.
   if (const char* childDir = std::getenv("AUDIO_STREAM_CHILD"))
   {
      ASSERT_EQ(playStreams(childDir), 0);
      return;
   }

   std::string pattern = (fs::temp_directory_path() / "audioStream.XXXXXX").string();
   // mkdtemp writes the directory's real name over the X's in place, so pattern must be a
   // modifiable string and is read only afterwards.
   ASSERT_NE(mkdtemp(pattern.data()), nullptr);
   fs::path dir = pattern;
   fs::path output = dir / "out.wav";
   // The temporary stream closes at the end of the statement, so the settings are on disk before
   // the child starts. Format and rate match what firstChannel expects.
   std::ofstream(dir / "alsoft.conf") << "[general]\ndrivers = wave\nsample-type = int16\nchannels = stereo\n"
                                         "frequency = 44100\n[wave]\nfile = " << output.string() << "\n";
   std::string oldDrivers = std::getenv("ALSOFT_DRIVERS") ? std::getenv("ALSOFT_DRIVERS") : "";
   // Set in this process so that the child inherits them, and undone right after the spawn for the
   // tests that follow.
   setenv("ALSOFT_DRIVERS", "wave", 1);
   setenv("ALSOFT_CONF", (dir / "alsoft.conf").c_str(), 1);
   setenv("AUDIO_STREAM_CHILD", dir.c_str(), 1);
   S32 pid = 0;
   // /proc/self/exe is this test program itself, and the filter limits the child to this one test.
   bool started =
      Host::spawnProcess("/proc/self/exe", {"--gtest_filter=StreamWaveOutput.StreamsPlayWholeOnceAndLoopWithoutGaps"}, &pid);
   unsetenv("AUDIO_STREAM_CHILD");
   unsetenv("ALSOFT_CONF");
   if (oldDrivers.empty())
      unsetenv("ALSOFT_DRIVERS");
   else
      setenv("ALSOFT_DRIVERS", oldDrivers.c_str(), 1);
   // Checked only after the environment is restored, because a failing ASSERT leaves the function
   // at once.
   ASSERT_TRUE(started);
   S32 exitCode = -1;
   ASSERT_TRUE(Host::waitProcess(pid, &exitCode));
   ASSERT_EQ(exitCode, 0);

   std::vector<S16> samples = firstChannel(output.string());
   // The samples are in memory by now, so the directory can go before the checks that may return
   // early.
   fs::remove_all(dir);
   std::vector<Burst> found = bursts(samples);
   // One burst for each stream. Playing old buffers again after a pause, or a long gap within a
   // stream, would make more.
   ASSERT_EQ(found.size(), 4u);
   F64 fullPeak = Amplitude * 32767.0;

   // The WAV stream outlasts its ring: played whole, once, at full level.
   EXPECT_NEAR(F64(found[0].last - found[0].first), F64(LongFrames), Rate * 0.005);
   EXPECT_NEAR(found[0].peak, fullPeak, fullPeak * 0.03);
   // The Ogg stream likewise.
   EXPECT_NEAR(F64(found[1].last - found[1].first), F64(OggFrames), Rate * 0.005);
   // Wider than for the WAV file, since Vorbis is lossy and does not keep the exact peak.
   EXPECT_NEAR(found[1].peak, fullPeak, fullPeak * 0.1);

   // The loop: its marker recurs every loop length exactly, and the sound
   // lasts as many loop lengths as markers were heard.
   std::vector<size_t> markers;
   for (size_t i = found[2].first; i <= found[2].last; i++)
      if (samples[i] > 20000)
         markers.push_back(i);
   // A second of 50 ms loops should give about twenty markers; ten leaves room for a slow start.
   ASSERT_GE(markers.size(), 10u);
   // Exact equality is the point here: one frame lost or added where the loop wraps would shift
   // the next marker.
   for (size_t m = 1; m < markers.size(); m++)
      EXPECT_EQ(markers[m] - markers[m - 1], LoopFrames) << m;
   EXPECT_EQ(markers[0], found[2].first);
   F64 length = F64(found[2].last - found[2].first);
   // The stop may fall anywhere within the last loop. With 20 markers of 2205 frames the length
   // lies above 41895 and at most 44100.
   EXPECT_GT(length, F64((markers.size() - 1) * LoopFrames));
   EXPECT_LE(length, F64(markers.size() * LoopFrames));

   // Channel volume 0.5 plays at the curve's gain of 0.123.
   EXPECT_NEAR(found[3].peak / found[0].peak, 0.123, 0.01);
   EXPECT_NEAR(F64(found[3].last - found[3].first), F64(QuietFrames), Rate * 0.01);
}
