/*
 * Checks how sound files turn into OpenAL buffers by way of AudioBuffer::find and getALBuffer. The
 * usual path is to write a small file, look it up by name, and read format and size back from
 * OpenAL, so the checks see what the library received and not what the loader reports. A buffer
 * name of 0 means that no usable buffer was made. An open driver is needed for that, so the
 * fixture opens it before the test body; two tests then close or reopen it on purpose.
 */
#include "audioTestSupport.h"

using namespace audioTest;

namespace {

class SoundBuffers : public AudioFixture
{
protected:
   void SetUp() override
   {
      AudioFixture::SetUp();
      // A fatal assertion in SetUp keeps the test body from running, so a driver that will not
      // open is reported here once.
      ASSERT_TRUE(alxOpen());
   }

   struct Decoded
   {
      ALuint name = 0;
      ALint frequency = 0, bits = 0, channels = 0, size = 0;
   };

   // A file that is not found and a file that is refused both come back with name 0 and zeros
   // elsewhere, so a test that must tell them apart calls find itself.
   static Decoded decode(const char* file)
   {
      Decoded d;
      Resource<AudioBuffer> buffer = AudioBuffer::find(file);
      if (!buffer)
         return d;
      d.name = buffer->getALBuffer();
      if (d.name)
      {
         alGetBufferi(d.name, AL_FREQUENCY, &d.frequency);
         alGetBufferi(d.name, AL_BITS, &d.bits);
         alGetBufferi(d.name, AL_CHANNELS, &d.channels);
         alGetBufferi(d.name, AL_SIZE, &d.size);
      }
      return d;
   }
};

}  // namespace

TEST_F(SoundBuffers, PcmFormatsReachOpenAL)
{
   struct Case
   {
      const char* file;
      // The byte count follows from these: six16.wav has 10 frames x 6 channels x 2 bytes = 120
      // bytes. The size check expects all 120, so the extra channels are neither dropped nor mixed
      // down.
      U32 channels, bits, rate, frames;
      ALint alChannels, alBits;
   } cases[] = {
      {"mono8.wav", 1, 8, 11025, 100, 1, 8},
      {"mono16.wav", 1, 16, 22050, 100, 1, 16},
      {"stereo8.wav", 2, 8, 8000, 50, 2, 8},
      {"stereo16.wav", 2, 16, 44100, 10, 2, 16},
      // More than two channels are handed over as stereo.
      {"six16.wav", 6, 16, 48000, 10, 2, 16},
   };
   for (const Case& c : cases)
   {
      writeFile(c.file, pcmWav(c.channels, c.rate, c.bits, std::string(c.frames * c.channels * c.bits / 8, '\x10')));
      Decoded d = decode(c.file);
      SCOPED_TRACE(c.file);
      ASSERT_NE(d.name, 0u);
      EXPECT_EQ(d.frequency, ALint(c.rate));
      EXPECT_EQ(d.channels, c.alChannels);
      EXPECT_EQ(d.bits, c.alBits);
      EXPECT_EQ(d.size, ALint(c.frames * c.channels * c.bits / 8));
   }
}

TEST_F(SoundBuffers, ChunksAreWalkedWithPaddingAndSkipped)
{
   // An odd-sized unknown chunk with its pad byte, a sample chunk, and a second
   // data chunk that replaces the first.
   std::string chunks;
   // Three bytes make the chunk odd, so a reader that forgets the pad byte looks for "fmt " one
   // byte too early.
   appendChunk(chunks, "LIST", "abc");
   appendChunk(chunks, "fmt ", fmtBody(1, 1, 22050, 16));
   appendChunk(chunks, "smpl", std::string(64, '\0'));
   appendChunk(chunks, "data", std::string(8, '\1'));
   appendChunk(chunks, "junk", std::string(5, 'j'));
   // The two data chunks differ in length, 8 and 20 bytes, so the size alone tells which one was
   // used.
   appendChunk(chunks, "data", std::string(20, '\2'));
   writeFile("walk.wav", riff(chunks));
   Decoded d = decode("walk.wav");
   ASSERT_NE(d.name, 0u);
   EXPECT_EQ(d.size, 20);
}

TEST_F(SoundBuffers, DamagedFilesGiveUsableDataOrAreRefused)
{
   // A data chunk claiming more than the file holds keeps the whole frames present.
   std::string chunks;
   appendChunk(chunks, "fmt ", fmtBody(1, 2, 22050, 16));
   // A stereo 16 bit frame takes 4 bytes, so 18 bytes hold 4 whole frames, or 16 bytes, and the
   // last 2 are dropped. The claimed size is so near the 32 bit limit that adding it to an offset
   // in 32 bits would wrap.
   appendChunk(chunks, "data", std::string(18, '\3'), 0xFFFFFFF0u);
   writeFile("truncated.wav", riff(chunks));
   Decoded d = decode("truncated.wav");
   ASSERT_NE(d.name, 0u);
   EXPECT_EQ(d.size, 16);

   struct Bad
   {
      const char* file;
      std::string content;
      const char* message;
   };
   std::string shortFmt, nonPcm, noData, onlyHeader;
   appendChunk(shortFmt, "fmt ", "\1\0\1\0", -1);
   appendChunk(shortFmt, "data", std::string(8, '\0'));
   appendChunk(nonPcm, "fmt ", fmtBody(3, 1, 22050, 32));
   appendChunk(nonPcm, "data", std::string(8, '\0'));
   // This has a valid format but no data chunk, while header.wav below has no chunks at all; both
   // end in the same message.
   appendChunk(noData, "fmt ", fmtBody(1, 1, 22050, 16));
   Bad bad[] = {
      {"empty.wav", "", "too short"},
      {"shortfmt.wav", riff(shortFmt), "format chunk too short"},
      {"nonpcm.wav", riff(nonPcm), "no PCM sample data"},
      {"nodata.wav", riff(noData), "no PCM sample data"},
      {"header.wav", riff(""), "no PCM sample data"},
      {"garbage.ogg", std::string(300, 'x'), "not an Ogg Vorbis file"},
   };
   for (const Bad& b : bad)
   {
      SCOPED_TRACE(b.file);
      writeFile(b.file, b.content);
      lines().clear();
      Resource<AudioBuffer> buffer = AudioBuffer::find(b.file);
      // Damaged content does not make the lookup fail. The refusal shows only when the AL buffer
      // is asked for.
      ASSERT_TRUE(bool(buffer));
      EXPECT_EQ(buffer->getALBuffer(), 0u);
      EXPECT_EQ(countLines(b.message), 1);
      // A later attempt fails the same way instead of answering a stale name.
      EXPECT_EQ(buffer->getALBuffer(), 0u);
   }
}

TEST_F(SoundBuffers, OggDecodesAndServesMissingWavNames)
{
   std::vector<float> samples(22050 * 2);
   // The samples are interleaved, and i / 2 gives both channels of a frame the same value.
   for (size_t i = 0; i < samples.size(); i++)
      samples[i] = 0.5f * std::sin(F32(i / 2) * 0.05f);
   std::string ogg = encodeOgg(2, 22050, samples);
   ASSERT_FALSE(ogg.empty());
   writeFile("music.ogg", ogg);

   Decoded d = decode("music.wav");
   ASSERT_NE(d.name, 0u);
   EXPECT_EQ(d.frequency, 22050);
   EXPECT_EQ(d.channels, 2);
   EXPECT_EQ(d.bits, 16);
   // One second: 22050 frames x 2 channels x 2 bytes.
   EXPECT_EQ(d.size, 22050 * 4);

   Resource<AudioBuffer> viaWav = AudioBuffer::find("music.wav");
   Resource<AudioBuffer> viaOgg = AudioBuffer::find("music.ogg");
   // Both names must lead to one shared object, not to two decoded copies.
   EXPECT_EQ(viaWav.getPointer(), viaOgg.getPointer());
   EXPECT_FALSE(bool(AudioBuffer::find("absent.wav")));

   // A truncated Ogg file is refused.
   writeFile("cut.ogg", ogg.substr(0, 40));
   EXPECT_EQ(decode("cut.ogg").name, 0u);
}

TEST_F(SoundBuffers, AWavThatExistsIsPlayedEvenAfterItsOggWasLoaded)
{
   std::vector<float> samples(22050);
   for (size_t i = 0; i < samples.size(); i++)
      samples[i] = 0.5f * std::sin(F32(i) * 0.05f);
   struct Case
   {
      const char* stem;
      std::string ogg;
   } cases[] = {
      {"good", encodeOgg(1, 22050, samples)},
      {"broken", std::string(300, 'x')},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.stem);
      std::string stem = c.stem;
      writeFile(stem + ".ogg", c.ogg);
      writeFile(stem + ".wav", pcmWav(1, 11025, 8, std::string(100, '\x10')));
      Resource<AudioBuffer> ogg = AudioBuffer::find((stem + ".ogg").c_str());
      ASSERT_TRUE(bool(ogg));
      // The result is ignored because the broken file gives 0. The call only makes sure the .ogg
      // has been tried before the .wav is asked for.
      ogg->getALBuffer();
      lines().clear();
      Decoded d = decode((stem + ".wav").c_str());
      ASSERT_NE(d.name, 0u);
      EXPECT_EQ(d.frequency, 11025);
      EXPECT_EQ(d.bits, 8);
      // The rate and depth above already point to the .wav; this also requires that no logged line
      // mentions an .ogg.
      EXPECT_EQ(countLines(".ogg"), 0);
   }
}

TEST_F(SoundBuffers, WaveLengthInMilliseconds)
{
   writeFile("second.wav", pcmWav(2, 22050, 16, std::string(22050 * 4, '\0')));
   Resource<AudioBuffer> buffer = AudioBuffer::find("second.wav");
   ASSERT_TRUE(bool(buffer));
   EXPECT_EQ(alxGetWaveLen(buffer->getALBuffer()), 1000u);
   EXPECT_EQ(alxGetWaveLen(0xFFFFFFFFu), 0u);
   lines().clear();
   EXPECT_EQ(alxGetWaveLen(0), 0u);
   EXPECT_EQ(countLines("alxGetWaveLen: invalid buffer"), 1);
}

TEST_F(SoundBuffers, NoContextMakesNoBuffer)
{
   writeFile("a.wav", pcmWav(1, 22050, 16, std::string(100, '\0')));
   alxClose();
   Resource<AudioBuffer> buffer = AudioBuffer::find("a.wav");
   ASSERT_TRUE(bool(buffer));
   EXPECT_EQ(buffer->getALBuffer(), 0u);
}

TEST_F(SoundBuffers, ADriverRestartNeverServesAnotherFilesBuffer)
{
   writeFile("long.wav", pcmWav(1, 22050, 16, std::string(4000, '\0')));
   writeFile("short.wav", pcmWav(1, 22050, 16, std::string(200, '\0')));
   Resource<AudioBuffer> first = AudioBuffer::find("long.wav");
   ASSERT_NE(first->getALBuffer(), 0u);

   ASSERT_TRUE(alxOpen());
   // The short file is decoded first after the restart. A new device may hand out the same numbers
   // again, so a name kept from the old device could now belong to this buffer.
   Resource<AudioBuffer> second = AudioBuffer::find("short.wav");
   ALuint shortName = second->getALBuffer();
   ASSERT_NE(shortName, 0u);

   // The long file decodes again under the new device.
   ALuint longName = first->getALBuffer();
   ASSERT_NE(longName, 0u);
   EXPECT_NE(longName, shortName);
   ALint size = 0;
   alGetBufferi(longName, AL_SIZE, &size);
   EXPECT_EQ(size, 4000);
   alGetBufferi(shortName, AL_SIZE, &size);
   EXPECT_EQ(size, 200);
}
