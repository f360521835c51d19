/*
 * Builds the surroundings the sound tests need and makes their input data. AudioFixture starts the
 * console, interpreter and simulation, moves into a new temporary directory, and cleans up after
 * the test in a set order. Meanwhile console lines flow through collect() into the one list behind
 * lines(), which countLines() searches. The byte helpers build up from little-endian numbers to
 * chunks to a whole WAV file held in a string, encodeOgg() makes an Ogg Vorbis one, and
 * writeFile() puts such strings on disk.
 */
#pragma once
// Shared set-up of the sound tests: OpenAL Soft on its silent "null" back end,
// a fresh temporary working directory with a resource manager, a running
// simulation for datablocks and script functions, console output collected,
// and sound-file fixtures written at test time.
#include "audio/audio.h"
#include "core/engineServices.h"
#include "console/interpreter/compiledEval.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/objects/simManager.h"
#include "console/interpreter/stringStack.h"
#include "core/resManager.h"
#include "platform/stringTable.h"
#include "platform/platformFile.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace audioTest {

namespace fs = std::filesystem;

/// Selects the silent back end unless a test process chose another first.
inline void useNullDriver()
{
   // The last argument, 0, keeps a value that is already set. This must run before OpenAL Soft
   // initialises, since it reads the variable then.
   setenv("ALSOFT_DRIVERS", "null", 0);
}

// One list serves the whole process, so lines of an earlier test stay in it until it is cleared.
inline std::vector<std::string>& lines()
{
   static std::vector<std::string> sLines;
   return sLines;
}

// The text is copied, so the list does not depend on the console's buffer.
inline void collect(ConsolePrintLevel, const char* line)
{
   lines().push_back(line);
}

/// Lines containing text.
inline int countLines(const std::string& text)
{
   int n = 0;
   for (const std::string& line : lines())
      if (line.find(text) != std::string::npos)
         n++;
   return n;
}

inline void appendU16(std::string& out, U32 v)
{
   // Low byte first, whatever the host's byte order, and bits above 16 are dropped: 0x1234 gives
   // 34 12.
   out.push_back(char(v & 0xFF));
   out.push_back(char((v >> 8) & 0xFF));
}

inline void appendU32(std::string& out, U32 v)
{
   appendU16(out, v & 0xFFFF);
   appendU16(out, v >> 16);
}

// declaredSize lets a test write a length that disagrees with the body; a negative value means the
// true size. It is 64 bits wide so that any 32-bit length fits beside the -1.
inline void appendChunk(std::string& out, const char* tag, const std::string& body, S64 declaredSize = -1)
{
   out.append(tag, 4);
   appendU32(out, declaredSize < 0 ? U32(body.size()) : U32(declaredSize));
   out += body;
   // RIFF chunks start at even offsets: a 5-byte body is followed by one zero, which its length
   // field, still 5, does not count.
   if (body.size() & 1)
      out.push_back('\0');
}

inline std::string fmtBody(U32 formatTag, U32 channels, U32 rate, U32 bits)
{
   std::string b;
   appendU16(b, formatTag);
   appendU16(b, channels);
   appendU32(b, rate);
   // Bytes per second, then bytes per frame: 22050 Hz mono at 16 bits gives 44100 and 2.
   appendU32(b, rate * channels * bits / 8);
   appendU16(b, channels * bits / 8);
   appendU16(b, bits);
   return b;
}

/// A RIFF WAVE file around the given chunks.
inline std::string riff(const std::string& chunks)
{
   std::string out = "RIFF";
   // The size counts what follows it, so the four bytes of WAVE are added: 914 bytes of chunks
   // give 918, in a file of 926.
   appendU32(out, U32(chunks.size() + 4));
   out += "WAVE";
   out += chunks;
   return out;
}

/// 16-bit PCM samples of a sine wave (every channel the same).
inline std::string sine16(U32 frames, U32 channels, U32 rate, F64 frequency, F64 amplitude)
{
   std::string out;
   for (U32 i = 0; i < frames; i++)
   {
      // The amplitude is a share of full scale, 0.2 peaking near 6553; above 1 the value would no
      // longer fit 16 bits.
      S16 v = S16(std::lround(std::sin(2.0 * M_PI * frequency * i / rate) * amplitude * 32767.0));
      for (U32 c = 0; c < channels; c++)
         appendU16(out, U16(v));
   }
   return out;
}

inline std::string pcmWav(U32 channels, U32 rate, U32 bits, const std::string& samples)
{
   std::string chunks;
   // Format tag 1 is plain PCM. The samples must already be interleaved little-endian data of the
   // given width, as nothing is converted.
   appendChunk(chunks, "fmt ", fmtBody(1, channels, rate, bits));
   appendChunk(chunks, "data", samples);
   return riff(chunks);
}

/// Encodes mono or stereo float samples (frames x channels, interleaved) as Ogg Vorbis.
inline std::string encodeOgg(U32 channels, U32 rate, const std::vector<float>& samples)
{
   vorbis_info info;
   vorbis_info_init(&info);
   // An empty string tells the caller that the encoder refused these settings.
   if (vorbis_encode_init_vbr(&info, long(channels), long(rate), 0.4f) != 0)
      return std::string();
   vorbis_comment comment;
   vorbis_comment_init(&comment);
   vorbis_dsp_state dsp;
   vorbis_block block;
   vorbis_analysis_init(&dsp, &info);
   vorbis_block_init(&dsp, &block);
   ogg_stream_state os;
   ogg_stream_init(&os, 1);
   std::string out;
   ogg_page page;
   ogg_packet header, headerComment, headerCode;
   vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
   ogg_stream_packetin(&os, &header);
   ogg_stream_packetin(&os, &headerComment);
   ogg_stream_packetin(&os, &headerCode);
   // Flushing ends the page after the three headers, because Vorbis audio must begin on a new one.
   // A page points into the stream's own memory, so its bytes are copied out before the next call.
   while (ogg_stream_flush(&os, &page))
   {
      out.append(reinterpret_cast<char*>(page.header), page.header_len);
      out.append(reinterpret_cast<char*>(page.body), page.body_len);
   }
   U32 frames = U32(samples.size() / channels);
   const U32 chunk = 1024;
   // 2500 frames go in as 1024, 1024, 452 and then 0.
   for (U32 start = 0;; start += chunk)
   {
      // A final call with no samples marks the end of the stream.
      U32 n = start < frames ? std::min(chunk, frames - start) : 0;
      if (n)
      {
         float** buffer = vorbis_analysis_buffer(&dsp, int(n));
         for (U32 i = 0; i < n; i++)
            for (U32 c = 0; c < channels; c++)
               buffer[c][i] = samples[(start + i) * channels + c];
      }
      vorbis_analysis_wrote(&dsp, int(n));
      // One write can complete no block or several, so each stage is drained before more samples
      // go in. The flush after the loop writes out what has not filled a page.
      while (vorbis_analysis_blockout(&dsp, &block) == 1)
      {
         vorbis_analysis(&block, nullptr);
         vorbis_bitrate_addblock(&block);
         ogg_packet packet;
         while (vorbis_bitrate_flushpacket(&dsp, &packet))
         {
            ogg_stream_packetin(&os, &packet);
            while (ogg_stream_pageout(&os, &page))
            {
               out.append(reinterpret_cast<char*>(page.header), page.header_len);
               out.append(reinterpret_cast<char*>(page.body), page.body_len);
            }
         }
      }
      if (n == 0)
         break;
   }
   while (ogg_stream_flush(&os, &page))
   {
      out.append(reinterpret_cast<char*>(page.header), page.header_len);
      out.append(reinterpret_cast<char*>(page.body), page.body_len);
   }
   // The block depends on the dsp state and that on the info, so the info is cleared after both.
   ogg_stream_clear(&os);
   vorbis_block_clear(&block);
   vorbis_dsp_clear(&dsp);
   vorbis_comment_clear(&comment);
   vorbis_info_clear(&info);
   return out;
}

/// A temporary working directory with a resource manager, the console and
/// the simulation; the sound layer is closed after every test.
class AudioFixture : public testing::Test
{
protected:
   fs::path dir;
   std::string oldCwd;

   void SetUp() override
   {
      useNullDriver();
      if (!StringTable)
         InternedStringTable::create();
      Con::init();
      Interpreter::install();
      Sim::init();
      std::string pattern = (fs::temp_directory_path() / "audioTest.XXXXXX").string();
      // mkdtemp fills in the X characters in place, hence the writable string.
      ASSERT_NE(mkdtemp(pattern.data()), nullptr);
      dir = fs::canonical(pattern);
      oldCwd = fs::current_path().string();
      ASSERT_TRUE(Platform::setCurrentDirectory(dir.string().c_str()));
      ResourceManager::create();
      // Cleared before the consumer is added, so a test sees neither earlier lines nor those of
      // this start-up.
      lines().clear();
      Con::addConsumer(collect);
   }

   void TearDown() override
   {
      // The layer closes while the simulation and resource manager still exist. This also runs
      // when the test has closed it already or never opened it.
      alxClose();
      Con::removeConsumer(collect);
      Sim::shutdown();
      Con::removeStringStackBuffers();
      ResourceManager::destroy();
      // The process leaves the directory before it is removed.
      Platform::setCurrentDirectory(oldCwd.c_str());
      fs::remove_all(dir);
   }

   void writeFile(const std::string& rel, const std::string& content) const
   {
      fs::path p = dir / rel;
      if (p.has_parent_path())
         fs::create_directories(p.parent_path());
      // The temporary stream closes at the end of this statement, so the file is complete on
      // return.
      std::ofstream(p, std::ios::binary) << content;
   }

   // The first argument is the script function's name. The result is a string of its own, so later
   // console calls cannot change it.
   static std::string call(std::initializer_list<const char*> args)
   {
      std::vector<const char*> argv(args);
      return Con::execute(S32(argv.size()), argv.data());
   }

   static void eval(const char* text)
   {
      Con::evaluate(text);
   }
};

}  // namespace audioTest
