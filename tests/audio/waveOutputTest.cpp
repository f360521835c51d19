// A played tone reaches OpenAL Soft's wave-file writer with its length and
// level. OpenAL Soft reads its configuration once per process, so the sound
// is played by a child run of this test with the writer configured.
#include "audioTestSupport.h"
#include "host/hostClock.h"
#include "host/hostProcess.h"

#include <unistd.h>

using namespace audioTest;

namespace {

const U32 Rate = 44100;
const U32 ToneFrames = Rate / 4;  // a quarter second
const F64 Amplitude = 0.5;

AudioDescriptionValues flat(F32 volume)
{
   AudioDescriptionValues d = {};
   d.volume = volume;
   d.referenceDistance = 1.0f;
   d.maxDistance = 100.0f;
   d.coneInsideAngle = 360;
   d.coneOutsideAngle = 360;
   d.coneOutsideVolume = 1.0f;
   d.coneVector.set(0.0f, 0.0f, 1.0f);
   return d;
}

bool playAndWait(const AudioDescriptionValues& d)
{
   AudioHandle h = alxCreateSource(&d, "tone.wav");
   if (!h || alxPlay(h) != h)
      return false;
   for (int i = 0; i < 1000 && alxIsPlaying(h); i++)
      Host::sleepMilliseconds(5);
   return !alxIsPlaying(h);
}

/// The child: plays the tone at full volume, then at volume 0.5 (gain 0.123).
int playTones(const char* dir)
{
   if (!StringTable)
      InternedStringTable::create();
   Con::init();
   if (!Platform::setCurrentDirectory(dir))
      return 2;
   ResourceManager::create();
   std::ofstream(std::string(dir) + "/tone.wav", std::ios::binary)
      << pcmWav(2, Rate, 16, sine16(ToneFrames, 2, Rate, 1000.0, Amplitude));
   if (!alxOpen())
      return 3;
   bool ok = playAndWait(flat(1.0f));
   Host::sleepMilliseconds(150);
   ok = ok && playAndWait(flat(0.5f));
   Host::sleepMilliseconds(150);
   alxClose();
   ResourceManager::destroy();
   return ok ? 0 : 4;
}

/// The 16-bit samples of the first channel of a RIFF WAVE file.
std::vector<S16> leftChannel(const std::string& file, U32* channels)
{
   std::ifstream in(file, std::ios::binary);
   std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   std::vector<S16> out;
   auto u32 = [&](size_t at) { return U32(U8(bytes[at])) | U32(U8(bytes[at + 1])) << 8 | U32(U8(bytes[at + 2])) << 16 | U32(U8(bytes[at + 3])) << 24; };
   *channels = 0;
   size_t at = 12;
   while (at + 8 <= bytes.size())
   {
      std::string tag = bytes.substr(at, 4);
      U32 size = u32(at + 4);
      if (tag == "fmt ")
         *channels = U32(U8(bytes[at + 10])) | U32(U8(bytes[at + 11])) << 8;
      if (tag == "data" && *channels)
      {
         size_t end = std::min(bytes.size(), at + 8 + size_t(size));
         for (size_t p = at + 8; p + 2 * *channels <= end; p += 2 * *channels)
            out.push_back(S16(U16(U8(bytes[p])) | U16(U8(bytes[p + 1])) << 8));
         break;
      }
      at += 8 + size + (size & 1);
   }
   return out;
}

struct Burst
{
   size_t first, last;
   F64 peak;
};

/// Runs of sound separated by at least a tenth of a second of silence.
std::vector<Burst> bursts(const std::vector<S16>& samples)
{
   std::vector<Burst> found;
   const int threshold = 200;
   for (size_t i = 0; i < samples.size(); i++)
   {
      if (std::abs(int(samples[i])) < threshold)
         continue;
      if (found.empty() || i - found.back().last > Rate / 10)
         found.push_back({i, i, 0.0});
      found.back().last = i;
      found.back().peak = std::max(found.back().peak, F64(std::abs(int(samples[i]))));
   }
   return found;
}

}  // namespace

TEST(WaveOutput, PlayedToneHasItsLengthAndLevel)
{
   if (const char* childDir = std::getenv("AUDIO_WAVE_CHILD"))
   {
      ASSERT_EQ(playTones(childDir), 0);
      return;
   }

   std::string pattern = (fs::temp_directory_path() / "audioWave.XXXXXX").string();
   ASSERT_NE(mkdtemp(pattern.data()), nullptr);
   fs::path dir = pattern;
   fs::path output = dir / "out.wav";
   std::ofstream(dir / "alsoft.conf") << "[general]\ndrivers = wave\nsample-type = int16\nchannels = stereo\n"
                                         "frequency = 44100\n[wave]\nfile = " << output.string() << "\n";

   // The child inherits the configuration; this process keeps its own.
   std::string oldDrivers = std::getenv("ALSOFT_DRIVERS") ? std::getenv("ALSOFT_DRIVERS") : "";
   setenv("ALSOFT_DRIVERS", "wave", 1);
   setenv("ALSOFT_CONF", (dir / "alsoft.conf").c_str(), 1);
   setenv("AUDIO_WAVE_CHILD", dir.c_str(), 1);
   S32 pid = 0;
   bool started = Host::spawnProcess("/proc/self/exe", {"--gtest_filter=WaveOutput.PlayedToneHasItsLengthAndLevel"}, &pid);
   unsetenv("AUDIO_WAVE_CHILD");
   unsetenv("ALSOFT_CONF");
   if (oldDrivers.empty())
      unsetenv("ALSOFT_DRIVERS");
   else
      setenv("ALSOFT_DRIVERS", oldDrivers.c_str(), 1);
   ASSERT_TRUE(started);
   S32 exitCode = -1;
   ASSERT_TRUE(Host::waitProcess(pid, &exitCode));
   ASSERT_EQ(exitCode, 0);

   U32 channels = 0;
   std::vector<S16> samples = leftChannel(output.string(), &channels);
   fs::remove_all(dir);
   ASSERT_EQ(channels, 2u);
   std::vector<Burst> found = bursts(samples);
   ASSERT_EQ(found.size(), 2u);

   // Full volume: the tone's own peak, for its own length.
   F64 fullPeak = Amplitude * 32767.0;
   EXPECT_NEAR(found[0].peak, fullPeak, fullPeak * 0.03);
   EXPECT_NEAR(F64(found[0].last - found[0].first), F64(ToneFrames), Rate * 0.01);
   // Volume 0.5 plays at the curve's gain of 0.123.
   EXPECT_NEAR(found[1].peak / found[0].peak, 0.123, 0.01);
   EXPECT_NEAR(F64(found[1].last - found[1].first), F64(ToneFrames), Rate * 0.01);
}
