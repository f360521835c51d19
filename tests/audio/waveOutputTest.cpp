// What OpenAL Soft's wave-file writer receives: a played tone with its length and
// level, and streams whose reported position is the sample being written. OpenAL
// Soft reads its configuration once per process, so the sound is played by a child
// run of this test with the writer configured.
#include "audioTestSupport.h"
#include "host/hostClock.h"
#include "host/hostProcess.h"
#include "platform/platform.h"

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


/// The bytes OpenAL Soft's writer has put into its output file so far.
U64 outputBytes(const std::string& file)
{
   std::error_code error;
   const std::uintmax_t size = fs::file_size(file, error);
   return error ? 0 : U64(size);
}

/// A streamed sound and the seconds after its start at which its position is read.
struct StreamCase
{
   const char* file;
   F64 seconds;
   bool looping;
   std::vector<F64> readAt;
};

const StreamCase StreamCases[] = {
   {"music.ogg", 3.0, false, {0.5, 1.2, 2.0}},
   {"loop.ogg", 1.0, true, {0.4, 1.3, 2.65}},
};

/// The child: plays each stream, reading alxGetStreamPosition while it plays; writes
/// "start <output bytes>" before each play and "at <position> <output bytes>" per reading.
int recordStreamPositions(const char* dir)
{
   if (!StringTable)
      InternedStringTable::create();
   Con::init();
   Interpreter::install();
   Sim::init();
   if (!Platform::setCurrentDirectory(dir))
      return 2;
   ResourceManager::create();
   const std::string output = std::string(dir) + "/out.wav";
   std::ofstream log(std::string(dir) + "/positions.txt");
   if (!alxOpen())
      return 3;
   for (const StreamCase& c : StreamCases)
   {
      const U32 rate = 22050;
      std::vector<float> tone(size_t(c.seconds * rate));
      for (size_t i = 0; i < tone.size(); i++)
         tone[i] = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * F32(i) / F32(rate));
      std::ofstream(std::string(dir) + "/" + c.file, std::ios::binary) << encodeOgg(1, rate, tone);

      AudioDescriptionValues d = flat(1.0f);
      d.isStreaming = true;
      d.isLooping = c.looping;
      AudioHandle h = alxCreateSource(&d, c.file);
      log << "start " << outputBytes(output) << "\n";
      if (!h || alxPlay(h) != h)
         return 4;
      const U32 started = Platform::getRealMilliseconds();
      for (F64 when : c.readAt)
      {
         while (Platform::getRealMilliseconds() - started < U32(when * 1000.0))
         {
            alxUpdate();
            Host::sleepMilliseconds(2);
         }
         const char* position = Con::evaluatef("return alxGetStreamPosition(%u);", U32(h));
         log << "at " << position << " " << outputBytes(output) << "\n";
      }
      alxStop(h);
      Host::sleepMilliseconds(300);
   }
   alxClose();
   Sim::shutdown();
   ResourceManager::destroy();
   return 0;
}

/// Where the sample data of a RIFF WAVE file starts.
size_t dataOffset(const std::string& file)
{
   std::ifstream in(file, std::ios::binary);
   std::string head(512, '\0');
   in.read(head.data(), std::streamsize(head.size()));
   size_t at = head.find("data");
   return at == std::string::npos ? 0 : at + 8;
}

/// Runs this test again as a child with OpenAL Soft writing its mix (stereo, 16-bit,
/// 44100 Hz) to dir/out.wav; the child sees dir in AUDIO_WAVE_CHILD. Its exit code.
S32 runWaveChild(const char* test, const fs::path& dir)
{
   std::ofstream(dir / "alsoft.conf") << "[general]\ndrivers = wave\nsample-type = int16\nchannels = stereo\n"
                                         "frequency = 44100\n[wave]\nfile = " << (dir / "out.wav").string() << "\n";

   // The child inherits the configuration; this process keeps its own.
   std::string oldDrivers = std::getenv("ALSOFT_DRIVERS") ? std::getenv("ALSOFT_DRIVERS") : "";
   setenv("ALSOFT_DRIVERS", "wave", 1);
   setenv("ALSOFT_CONF", (dir / "alsoft.conf").c_str(), 1);
   setenv("AUDIO_WAVE_CHILD", dir.c_str(), 1);
   S32 pid = 0;
   bool started = Host::spawnProcess("/proc/self/exe", {std::string("--gtest_filter=") + test}, &pid);
   unsetenv("AUDIO_WAVE_CHILD");
   unsetenv("ALSOFT_CONF");
   if (oldDrivers.empty())
      unsetenv("ALSOFT_DRIVERS");
   else
      setenv("ALSOFT_DRIVERS", oldDrivers.c_str(), 1);
   S32 exitCode = -1;
   if (!started || !Host::waitProcess(pid, &exitCode))
      return -1;
   return exitCode;
}

fs::path makeWaveDir()
{
   std::string pattern = (fs::temp_directory_path() / "audioWave.XXXXXX").string();
   if (!mkdtemp(pattern.data()))
      return fs::path();
   return pattern;
}

}  // namespace

TEST(WaveOutput, PlayedToneHasItsLengthAndLevel)
{
   if (const char* childDir = std::getenv("AUDIO_WAVE_CHILD"))
   {
      ASSERT_EQ(playTones(childDir), 0);
      return;
   }

   fs::path dir = makeWaveDir();
   ASSERT_FALSE(dir.empty());
   fs::path output = dir / "out.wav";
   ASSERT_EQ(runWaveChild("WaveOutput.PlayedToneHasItsLengthAndLevel", dir), 0);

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

TEST(WaveOutput, StreamPositionIsTheSampleBeingHeard)
{
   // alxGetStreamPosition against the samples the device has actually written: a stream
   // answers the position being heard, not how far its decoder has read ahead.
   if (const char* childDir = std::getenv("AUDIO_WAVE_CHILD"))
   {
      ASSERT_EQ(recordStreamPositions(childDir), 0);
      return;
   }
   fs::path dir = makeWaveDir();
   ASSERT_FALSE(dir.empty());
   const std::string output = (dir / "out.wav").string();
   ASSERT_EQ(runWaveChild("WaveOutput.StreamPositionIsTheSampleBeingHeard", dir), 0);

   U32 channels = 0;
   std::vector<S16> samples = leftChannel(output, &channels);
   const size_t header = dataOffset(output);
   std::ifstream log((dir / "positions.txt").string());
   fs::remove_all(dir);
   ASSERT_EQ(channels, 2u);
   ASSERT_GT(header, 0u);
   auto framesOf = [&](U64 bytes) { return bytes > header ? size_t((bytes - header) / 4) : 0; };

   size_t onset = 0;
   size_t caseIndex = 0;
   std::string word;
   while (log >> word)
   {
      U64 bytes = 0;
      if (word == "start")
      {
         ASSERT_LT(caseIndex, std::size(StreamCases));
         log >> bytes;
         // The stream's first sample: the first loud one written after its start.
         onset = framesOf(bytes);
         while (onset < samples.size() && std::abs(int(samples[onset])) < 1000)
            onset++;
         ASSERT_LT(onset, samples.size());
         caseIndex++;
         continue;
      }
      ASSERT_EQ(word, "at");
      F64 position = 0.0;
      log >> position >> bytes;
      const StreamCase& c = StreamCases[caseIndex - 1];
      F64 heard = (F64(framesOf(bytes)) - F64(onset)) / F64(Rate);
      if (c.looping)
         heard = std::fmod(heard, c.seconds);
      F64 error = std::fabs(position - heard);
      if (c.looping)
         error = std::min(error, c.seconds - error);
      EXPECT_LT(error, 0.08) << c.file << ": answered " << position << ", heard " << heard;
   }
   EXPECT_EQ(caseIndex, std::size(StreamCases));
}
