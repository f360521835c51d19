/*
 * Drives the sound system through its script functions and compares the text they answer and the
 * lines they log. The fixture writes one short tone, declares a set of descriptions and profiles
 * over it and opens the driver from script; tests then create or play sounds and pass the returned
 * handle text to further calls. Refused input is checked for both its answer and its message, so
 * the log is cleared just before such a call. Handles are compared as text, and "0" means that no
 * sound was made.
 */
#include "audio/audioDataBlock.h"
#include "audioTestSupport.h"

#include <cstdlib>

using namespace audioTest;

namespace {

// Holds the blocks that the tests share: flat, looping and 3D profiles that all use tone.wav, and
// EmptyProfile, which has no description and so cannot make a source.
class SoundScripts : public AudioFixture
{
protected:
   void SetUp() override
   {
      AudioFixture::SetUp();
      // 5512 frames at 22050 Hz last 249.98 ms, which is why the length test expects 249.
      writeFile("tone.wav", pcmWav(1, 22050, 16, sine16(5512, 1, 22050, 440.0, 0.2)));
      eval("datablock AudioDescription(FlatDesc) { volume = 1; };"
           "datablock AudioDescription(LoopDesc) { isLooping = true; };"
           "datablock AudioDescription(SpatialDesc) { is3D = true; maxDistance = 50; };"
           "datablock AudioProfile(FlatProfile) { filename = \"tone.wav\"; description = FlatDesc; };"
           "datablock AudioProfile(SpatialProfile) { filename = \"tone.wav\"; description = SpatialDesc; };"
           "datablock AudioProfile(LoopProfile) { filename = \"tone.wav\"; description = LoopDesc; };"
           "datablock AudioProfile(EmptyProfile) { filename = \"tone.wav\"; };");
      // The driver is opened through the script function, so a failure there stops each test
      // before its body.
      ASSERT_EQ(call({"OpenALInitDriver"}), std::string("1"));
   }

   // Turns a printed handle back into its bits. A handle with the top bit set prints as a negative
   // number, so the text is read as signed and then converted to unsigned: "-2147483647" has
   // 0x80000001 as its low 32 bits.
   static AudioHandle handleOf(const std::string& text)
   {
      return AudioHandle(U64(std::strtoll(text.c_str(), nullptr, 10)));
   }
};

}  // namespace

TEST_F(SoundScripts, DriverOpensAndCloses)
{
   EXPECT_TRUE(alxIsOpen());
   EXPECT_FALSE(call({"alGetString", "AL_VENDOR"}).empty());
   // The lower case spelling must work too, since enum names are matched without regard to case.
   EXPECT_FALSE(call({"alGetString", "al_version"}).empty());
   call({"OpenALShutdownDriver"});
   EXPECT_FALSE(alxIsOpen());
   // Without a context the library's answer is empty, never a crash.
   EXPECT_EQ(call({"alGetString", "AL_VENDOR"}), "");
   // Only surviving the call without a driver is tested here; the answer is not looked at.
   call({"OpenALRegisterExtensions"});
}

TEST_F(SoundScripts, SourcesFromEveryArgumentForm)
{
   // Covers a profile alone, a profile with a position, a description with a file, and a
   // description with a file and a position. The last two rows cannot make a source: one profile
   // lacks a description, the other row names a file that does not exist.
   struct Case
   {
      std::vector<const char*> args;
      bool made;
   } cases[] = {
      {{"alxCreateSource", "FlatProfile"}, true},
      {{"alxCreateSource", "SpatialProfile", "1", "2", "3"}, true},
      {{"alxCreateSource", "FlatDesc", "tone.wav"}, true},
      {{"alxCreateSource", "SpatialDesc", "tone.wav", "4", "5", "6"}, true},
      {{"alxCreateSource", "EmptyProfile"}, false},
      {{"alxCreateSource", "FlatDesc", "absent.wav"}, false},
   };
   for (const Case& c : cases)
   {
      // Con::execute takes a count and an argument array, which suits rows of different length.
      // The cast only fits its parameter type.
      std::string result = Con::execute(S32(c.args.size()), const_cast<const char**>(c.args.data()));
      EXPECT_EQ(result != "0", c.made) << c.args[1];
   }

   std::string spatial = call({"alxCreateSource", "SpatialDesc", "tone.wav", "4", "5", "6"});
   // Each component is printed seven characters wide with three decimals and the three are joined
   // by one space, so the leading blanks belong to the expected text.
   EXPECT_EQ(call({"alxGetSource3f", spatial.c_str(), "AL_POSITION"}), "  4.000   5.000   6.000");

   lines().clear();
   EXPECT_EQ(call({"alxCreateSource", "NoSuchThing"}), "0");
   EXPECT_EQ(countLines("Unable to locate audio profile/description 'NoSuchThing'"), 1);
}

TEST_F(SoundScripts, PlayByHandleOrProfile)
{
   std::string handle = call({"alxCreateSource", "FlatProfile"});
   ASSERT_NE(handle, "0");
   // Creating a source does not start it; playing its handle does, and answers that same handle
   // rather than a new one.
   EXPECT_EQ(call({"alxIsPlaying", handle.c_str()}), "0");
   EXPECT_EQ(call({"alxPlay", handle.c_str()}), handle);
   EXPECT_EQ(call({"alxIsPlaying", handle.c_str()}), "1");
   call({"alxStop", handle.c_str()});
   EXPECT_EQ(call({"alxIsPlaying", handle.c_str()}), "0");
   EXPECT_EQ(call({"alxIsPlaying", "0"}), "0");

   // A number plays that handle; "0" is looked up as a profile.
   lines().clear();
   // 42 names no sound, so the answer is "0", but as it is a number no profile lookup and no
   // message may follow.
   EXPECT_EQ(call({"alxPlay", "42"}), "0");
   EXPECT_EQ(countLines("Unable to locate audio profile"), 0);
   EXPECT_EQ(call({"alxPlay", "0"}), "0");
   EXPECT_EQ(countLines("Unable to locate audio profile '0'"), 1);

   // The position may be given as one string of three numbers, here, or as three separate
   // arguments, as for the flat profile below.
   std::string played = call({"alxPlay", "SpatialProfile", "1 2 3"});
   ASSERT_NE(played, "0");
   EXPECT_EQ(call({"alxIsPlaying", played.c_str()}), "1");
   EXPECT_EQ(call({"alxGetSource3f", played.c_str(), "AL_POSITION"}), "  1.000   2.000   3.000");
   // Not 3D: the position is not used.
   std::string flat = call({"alxPlay", "FlatProfile", "7", "8", "9"});
   ASSERT_NE(flat, "0");
   // The flat source reports 0 0 1, not the 7 8 9 that was passed.
   EXPECT_EQ(call({"alxGetSource3f", flat.c_str(), "AL_POSITION"}), "  0.000   0.000   1.000");

   // A looping handle prints negative and still names its source.
   std::string looping = call({"alxPlay", "LoopProfile"});
   // Looping sounds carry the top bit in their handle, which makes the signed print negative. The
   // calls below pass that text back unchanged, so the script side has to accept it.
   ASSERT_EQ(looping[0], '-');
   EXPECT_NE(handleOf(looping) & 0x80000000u, 0u);
   EXPECT_EQ(call({"alxIsPlaying", looping.c_str()}), "1");
   EXPECT_EQ(call({"alxGetSourcei", looping.c_str(), "AL_LOOPING"}), "1");
   call({"alxStopAll"});
   EXPECT_EQ(call({"alxIsPlaying", looping.c_str()}), "0");
}

TEST_F(SoundScripts, ParameterNamesAreCheckedAgainstTheirUse)
{
   std::string h = call({"alxPlay", "FlatProfile"});
   ASSERT_NE(h, "0");
   call({"alxSourcef", h.c_str(), "AL_PITCH", "1.5"});
   EXPECT_EQ(call({"alxGetSourcef", h.c_str(), "AL_PITCH"}), "1.5");
   // Setting under the lower case name and reading under the upper case one shows that both
   // spellings reach the same parameter.
   call({"alxSourcef", h.c_str(), "al_gain_linear", "0.5"});
   EXPECT_EQ(call({"alxGetSourcef", h.c_str(), "AL_GAIN_LINEAR"}), "0.5");
   call({"alxSource3f", h.c_str(), "AL_VELOCITY", "1 2 3"});
   call({"alxSource3f", h.c_str(), "AL_DIRECTION", "0", "1", "0"});
   EXPECT_EQ(call({"alxGetSource3f", h.c_str(), "AL_DIRECTION"}), "  0.000   1.000   0.000");
   call({"alxSourcei", h.c_str(), "AL_CONE_INNER_ANGLE", "90"});
   EXPECT_EQ(call({"alxGetSourcei", h.c_str(), "AL_CONE_INNER_ANGLE"}), "90");

   struct Refusal
   {
      std::vector<const char*> args;
      // Functions that answer a number refuse with "0", three-component getters with "0 0 0", and
      // setters without an answer with an empty string.
      const char* result;
      const char* message;
   } refusals[] = {
      {{"alxSourcef", h.c_str(), "AL_LOOPING", "1"}, "0", "cAudio_alxSourcef: invalid enum name 'AL_LOOPING'"},
      {{"alxSource3f", h.c_str(), "AL_GAIN", "1 2 3"}, "", "cAudio_alxSource3f: invalid enum name 'AL_GAIN'"},
      {{"alxSource3f", h.c_str(), "AL_POSITION", "1", "2"}, "", "cAudio_alxSource3f: wrong number of args"},
      {{"alxSourcei", h.c_str(), "AL_GAIN", "1"}, "", "cAudio_alxSourcei: invalid enum name 'AL_GAIN'"},
      {{"alxGetSourcef", h.c_str(), "AL_POSITION"}, "0", "cAudio_alxGetSourcef: invalid enum name 'AL_POSITION'"},
      {{"alxGetSource3f", h.c_str(), "AL_GAIN"}, "0 0 0", "cAudio_alxGetSource3f: invalid enum name 'AL_GAIN'"},
      {{"alxGetSourcei", h.c_str(), "AL_PITCH"}, "0", "cAudio_alxGetSourcei: invalid enum name 'AL_PITCH'"},
      {{"alGetString", "AL_GAIN"}, "", "alGetString: invalid enum name 'AL_GAIN'"},
      {{"alxListenerf", "AL_PITCH", "1"}, "0", "alxListenerf: invalid enum name 'AL_PITCH'"},
      {{"alListener3f", "AL_ORIENTATION", "0 0 1"}, "", "alListener3f: invalid enum name 'AL_ORIENTATION'"},
      {{"alListener3f", "AL_POSITION", "1", "2"}, "", "alListener3f: wrong number of arguments"},
      {{"alxGetListenerf", "AL_PITCH"}, "0", "alxGetListenerf: invalid enum name 'AL_PITCH'"},
      {{"alGetListener3f", "AL_GAIN"}, "0 0 0", "alGetListener3f: invalid enum name 'AL_GAIN'"},
      {{"alGetListeneri", "AL_GAIN"}, "0", "alGetListeneri: invalid enum name 'AL_GAIN'"},
   };
   // One table serves all functions: each row must give its own answer and log its message exactly
   // once. The rows use parameters that exist but do not fit the function, or leave out a
   // component.
   for (const Refusal& r : refusals)
   {
      lines().clear();
      std::string result = Con::execute(S32(r.args.size()), const_cast<const char**>(r.args.data()));
      EXPECT_EQ(result, r.result) << r.message;
      EXPECT_EQ(countLines(r.message), 1) << r.message;
   }
   // The pitch set at the start must have survived all the refused calls.
   EXPECT_EQ(call({"alxGetSourcef", h.c_str(), "AL_PITCH"}), "1.5");
}

TEST_F(SoundScripts, ListenerParameters)
{
   call({"alxListenerf", "AL_GAIN_LINEAR", "0.5"});
   EXPECT_EQ(call({"alxGetListenerf", "al_gain_linear"}), "0.5");
   // Both names read the same listener gain on different scales: 0.5 on the linear scale is stored
   // as a gain of about 0.123.
   EXPECT_EQ(call({"alxGetListenerf", "AL_GAIN"}), "0.123");
   call({"alxListenerf", "AL_GAIN", "0.25"});
   // A gain set under AL_GAIN is taken as it is, without that conversion.
   EXPECT_EQ(call({"alxGetListenerf", "AL_GAIN"}), "0.25");

   call({"alListener3f", "AL_POSITION", "1 2 3"});
   EXPECT_EQ(call({"alGetListener3f", "AL_POSITION"}), "  1.000   2.000   3.000");
   call({"alListener3f", "AL_VELOCITY", "4", "5", "6"});
   EXPECT_EQ(call({"alGetListener3f", "AL_VELOCITY"}), "  4.000   5.000   6.000");
   EXPECT_EQ(call({"alGetListeneri", "AL_LOOPING"}), "0");
}

TEST_F(SoundScripts, ChannelsLengthsAndStreams)
{
   EXPECT_EQ(call({"alxSetChannelVolume", "3", "1.7"}), "1");
   // 1.7 was accepted but limited to 1, whereas a channel outside 0 to 31 is refused and reads as
   // 0.
   EXPECT_EQ(call({"alxGetChannelVolume", "3"}), "1");
   EXPECT_EQ(call({"alxSetChannelVolume", "32", "0.5"}), "0");
   EXPECT_EQ(call({"alxGetChannelVolume", "-1"}), "0");

   EXPECT_EQ(call({"alxGetWaveLen", "tone.wav"}), "249");
   EXPECT_EQ(call({"alxGetWaveLen", "absent.wav"}), "0");

   std::string h = call({"alxCreateSource", "FlatProfile"});
   // Position and duration belong to streams. This source plays from a buffer, so the answer is -1
   // and not 0, which would be a valid position.
   EXPECT_EQ(call({"alxGetStreamPosition", h.c_str()}), "-1");
   EXPECT_EQ(call({"alxGetStreamDuration", "0"}), "-1");
   EXPECT_EQ(call({"alxGetStreamDuration", "1073741825"}), "-1");
}

TEST_F(SoundScripts, MusicThatCannotPlayAnswersNoHandleAndSaysWhy)
{
   // A streamed profile answers 0, as a failed effect does, so `if (!$music)` catches it.
   writeFile("good.ogg", encodeOgg(1, 22050, std::vector<float>(22050, 0.1f)));
   writeFile("text.ogg", std::string(3000, 'x'));
   writeFile("text.wav", std::string(3000, 'x'));
   // The explicit length of 10 is needed because the header contains zero bytes; without it the
   // string would end at the first of them.
   writeFile("song.mp3", std::string("ID3\x03\x00\x00\x00\x00\x00\x00", 10) + std::string(3000, 'U'));
   // The content starts with the Ogg capture pattern, yet the expected message is about the
   // extension, so the name and not the content decides here.
   writeFile("cut.ogv", std::string("OggS") + std::string(3000, '\x01'));
   eval("datablock AudioDescription(MusicDesc) { isStreaming = true; isLooping = true; type = 2; };");
   struct Case
   {
      const char* file;
      const char* reason;
   } cases[] = {
      {"absent.ogg", "sound file 'absent.ogg' of audio profile 'Music' was not found."},
      {"text.ogg", "VorbisStreamSource: 'text.ogg' is not an Ogg Vorbis file"},
      {"text.wav", "WavStreamSource: 'text.wav'"},
      {"song.mp3", "sound file 'song.mp3' of audio profile 'Music' is neither a .wav nor an .ogg file."},
      {"cut.ogv", "sound file 'cut.ogv' of audio profile 'Music' is neither a .wav nor an .ogg file."},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.file);
      // The profile name is used again for each file, so the previous one is deleted first. The
      // isObject test covers the first pass, when there is none.
      eval((std::string("if (isObject(Music)) Music.delete();"
                        "datablock AudioProfile(Music) { filename = \"") +
            c.file + "\"; description = MusicDesc; };")
              .c_str());
      for (const char* function : {"alxCreateSource", "alxPlay"})
      {
         // Cleared for each function, so creating and playing must both give the reason, not just
         // whichever runs first.
         lines().clear();
         EXPECT_EQ(call({function, "Music"}), "0") << function;
         // At least one line is asked for, not exactly one, so other layers may add their own
         // messages.
         EXPECT_GE(countLines(c.reason), 1) << function << (lines().empty() ? std::string() : ": " + lines().back());
      }
      // A failed start must not leave a stream counted as active.
      EXPECT_EQ(alxGetCounts().streaming, 0u);
   }

   // The same description plays a good file, and a ".wav" name whose file is absent
   // plays the ".ogg" of the same name, as an effect does.
   for (const char* file : {"good.ogg", "good.wav"})
   {
      SCOPED_TRACE(file);
      // No isObject test is needed here, as the loop above always leaves a Music profile behind.
      eval((std::string("Music.delete(); datablock AudioProfile(Music) { filename = \"") + file +
            "\"; description = MusicDesc; };")
              .c_str());
      lines().clear();
      const std::string music = call({"alxPlay", "Music"});
      EXPECT_NE(music, "0");
      EXPECT_EQ(alxGetCounts().streaming, 1u);
      // The text after the check is evaluated only when it fails, so front() is not called on an
      // empty list.
      EXPECT_TRUE(lines().empty()) << lines().front();
      // good.ogg holds 22050 frames at 22050 Hz, so one second; the bound leaves room for a
      // slightly shorter report.
      EXPECT_GT(std::stod(call({"alxGetStreamDuration", music.c_str()})), 0.9);   // read as the .ogg
      // Stopping the music lets the next pass count exactly one stream again.
      call({"alxStop", music.c_str()});
   }
}

TEST_F(SoundScripts, SettingsRefuseWordsThatNameNoNumberAndNameTheRealRange)
{
   const std::string h = call({"alxPlay", "FlatProfile"});
   ASSERT_NE(h, "0");
   // Source and listener get 0.5 first, so the check after the refusals can tell an untouched
   // value from one that was reset to 1 or 0.
   call({"alxSourcef", h.c_str(), "AL_GAIN_LINEAR", "0.5"});
   call({"alxListenerf", "AL_GAIN_LINEAR", "0.5"});
   // The value rows cover non-finite words, a number too large for a double, plain words, empty
   // text, trailing characters and hexadecimal. The channel rows also refuse 2.5, so a fraction is
   // not cut down to channel 2.
   struct Refusal
   {
      std::vector<const char*> args;
      const char* result;
      const char* message;
   } refusals[] = {
      {{"alxSetChannelVolume", "0", "nan"}, "0", "alxSetChannelVolume: invalid value 'nan'"},
      {{"alxSetChannelVolume", "0", "-inf"}, "0", "alxSetChannelVolume: invalid value '-inf'"},
      {{"alxSetChannelVolume", "0", "1e999"}, "0", "alxSetChannelVolume: invalid value '1e999'"},
      {{"alxSetChannelVolume", "0", "abc"}, "0", "alxSetChannelVolume: invalid value 'abc' (not a finite number)"},
      {{"alxSetChannelVolume", "0", ""}, "0", "alxSetChannelVolume: invalid value ''"},
      {{"alxSetChannelVolume", "0", "0.5x"}, "0", "alxSetChannelVolume: invalid value '0.5x'"},
      {{"alxSetChannelVolume", "0", "0x1"}, "0", "alxSetChannelVolume: invalid value '0x1'"},
      {{"alxSetChannelVolume", "32", "0.5"}, "0", "alxSetChannelVolume: channel '32' out of range [0, 31]"},
      {{"alxSetChannelVolume", "1e9", "0.5"}, "0", "alxSetChannelVolume: channel '1e9' out of range [0, 31]"},
      {{"alxSetChannelVolume", "2.5", "0.5"}, "0", "alxSetChannelVolume: channel '2.5' out of range [0, 31]"},
      {{"alxSetChannelVolume", "abc", "0.5"}, "0", "alxSetChannelVolume: channel 'abc' out of range [0, 31]"},
      {{"alxSetChannelVolume", "-1", "0.5"}, "0", "alxSetChannelVolume: channel '-1' out of range [0, 31]"},
      {{"alxSourcef", h.c_str(), "AL_GAIN", "nan"}, "0", "cAudio_alxSourcef: invalid value 'nan'"},
      {{"alxSourcef", h.c_str(), "AL_GAIN_LINEAR", "inf"}, "0", "cAudio_alxSourcef: invalid value 'inf'"},
      {{"alxSourcef", h.c_str(), "AL_GAIN", "abc"}, "0", "cAudio_alxSourcef: invalid value 'abc'"},
      {{"alxSourcef", h.c_str(), "AL_PITCH", ""}, "0", "cAudio_alxSourcef: invalid value ''"},
      {{"alxListenerf", "AL_GAIN_LINEAR", "NaN"}, "0", "alxListenerf: invalid value 'NaN'"},
      {{"alxListenerf", "AL_GAIN", "abc"}, "0", "alxListenerf: invalid value 'abc'"},
   };
   for (const Refusal& r : refusals)
   {
      lines().clear();
      std::string result = Con::execute(S32(r.args.size()), const_cast<const char**>(r.args.data()));
      EXPECT_EQ(result, r.result) << r.message;
      // Each refusal logs its message once, and the text quotes the input as it was written, so
      // 1e999 is not shown as inf.
      EXPECT_EQ(countLines(r.message), 1) << r.message;
   }
   // Nothing changed.
   for (U32 channel = 0; channel < Audio::NumChannels; channel++)
      EXPECT_EQ(alxGetChannelVolume(channel), 1.0f) << channel;
   EXPECT_EQ(call({"alxGetSourcef", h.c_str(), "AL_GAIN_LINEAR"}), "0.5");
   EXPECT_EQ(call({"alxGetListenerf", "AL_GAIN_LINEAR"}), "0.5");

   // The setters answer what they did: 1 when taken, 0 for a handle that names no sound.
   EXPECT_EQ(call({"alxSourcef", h.c_str(), "AL_GAIN_LINEAR", "0.25"}), "1");
   EXPECT_EQ(call({"alxGetSourcef", h.c_str(), "AL_GAIN_LINEAR"}), "0.25");
   // The value is valid here and only the handle is wrong, so the 0 comes from the handle.
   EXPECT_EQ(call({"alxSourcef", "12345", "AL_GAIN_LINEAR", "0.25"}), "0");
   EXPECT_EQ(call({"alxListenerf", "AL_GAIN_LINEAR", "0.25"}), "1");
   EXPECT_EQ(call({"alxGetListenerf", "AL_GAIN_LINEAR"}), "0.25");
   // Blanks around a number and exponent notation are accepted, and so is 4.0 below, because its
   // value is whole.
   EXPECT_EQ(call({"alxSetChannelVolume", " 3 ", "0.5e0"}), "1");
   EXPECT_EQ(alxGetChannelVolume(3), 0.5f);
   EXPECT_EQ(call({"alxSetChannelVolume", "4.0", "0"}), "1");
   EXPECT_EQ(alxGetChannelVolume(4), 0.0f);

   // A description's type that names no channel is said once, with the range, when it is
   // made or set; the description keeps the channel it had.
   struct TypeCase
   {
      // This is the text placed in the script, with quotes where a string is meant, while shown is
      // what the message prints, without them.
      const char* given;
      const char* shown;
   } types[] = {{"32", "32"}, {"-1", "-1"}, {"\"abc\"", "abc"}, {"2.5", "2.5"}, {"\"1e9\"", "1e9"}, {"\"\"", ""}};
   for (const TypeCase& t : types)
   {
      lines().clear();
      // A new description starts on channel 0, so that is the channel it keeps and the one the
      // message names.
      eval((std::string("new AudioDescription(OffChannel) { type = ") + t.given + "; };").c_str());
      EXPECT_EQ(countLines(std::string("AudioDescription 'OffChannel': type '") + t.shown +
                           "' is no volume channel [0, 31]; channel 0 is used."),
                1)
         << t.given;
      // A valid 5 is set first to show that the previous channel is kept, not a fixed 0. The log
      // is not cleared in between, but this message ends in channel 5 and so is not mixed up with
      // the one above.
      eval((std::string("OffChannel.type = 5; OffChannel.type = ") + t.given + ";").c_str());
      EXPECT_EQ(countLines(std::string("AudioDescription 'OffChannel': type '") + t.shown +
                           "' is no volume channel [0, 31]; channel 5 is used."),
                1)
         << t.given;
      auto* description = dynamic_cast<AudioDescription*>(Sim::findObject("OffChannel"));
      ASSERT_NE(description, nullptr);
      EXPECT_EQ(description->getDescription()->type, 5) << t.given;
      // The next pass creates an object of the same name, so this one has to go first.
      eval("OffChannel.delete();");
   }
}

TEST_F(SoundScripts, ASoundThatIsNotStartedSaysWhyOncePerProfile)
{
   writeFile("music.ogg", encodeOgg(1, 22050, std::vector<float>(22050, 0.1f)));
   // Each description has a channel of its own, 3, 4 and 5, so a volume set for one case does not
   // disturb the others.
   eval("datablock AudioDescription(QuietDesc) { volume = 0.2; type = 3; };"
        "datablock AudioDescription(FarDesc) { is3D = true; referenceDistance = 1; maxDistance = 100; type = 4; };"
        "datablock AudioDescription(StreamDesc) { isStreaming = true; isLooping = true; type = 5; };"
        "datablock AudioProfile(Quiet) { filename = \"tone.wav\"; description = QuietDesc; };"
        "datablock AudioProfile(Far) { filename = \"tone.wav\"; description = FarDesc; };"
        "datablock AudioProfile(Song) { filename = \"music.ogg\"; description = StreamDesc; };");
   struct Case
   {
      std::vector<const char*> play;
      const char* channel;
      const char* volume;
      // The messages show the sum that was done. For Quiet it is 0.2 x 0.25 = 0.05, and as the
      // score must be above 0.05, landing exactly on the limit is refused. For Far the attenuation
      // is (100 - 99) / (100 - 1) = 0.010101.
      const char* message;
   } cases[] = {
      {{"alxPlay", "Quiet"}, "3", "0.25",
       "alxPlay: audio profile 'Quiet' was not started: too quiet (volume 0.2 x channel 3 volume 0.25 = 0.05, not "
       "above 0.05)."},
      {{"alxCreateSource", "Quiet"}, "3", "0",
       "alxCreateSource: audio profile 'Quiet' was not started: its channel 3 is muted (volume 0)."},
      // Linear to 0 at the maximum distance: 99 of 100 units away scores about 0.01.
      {{"alxPlay", "Far", "99", "0", "0"}, "4", "1",
       "alxPlay: audio profile 'Far' was not started: too quiet (volume 1 x channel 4 volume 1 x distance "
       "attenuation 0.010101 = 0.010101, not above 0.05)."},
      {{"alxPlay", "Song"}, "5", "0.04",
       "alxPlay: audio profile 'Song' was not started: too quiet (volume 1 x channel 5 volume 0.04 = 0.04, not "
       "above 0.05)."},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.message);
      // The volume is set before the two attempts, since the score is worked out from the channel
      // as it stands when the sound is started.
      ASSERT_EQ(call({"alxSetChannelVolume", c.channel, c.volume}), "1");
      for (int time = 0; time < 2; time++)
      {
         lines().clear();
         // Both attempts must answer "0"; only the message is held back the second time. Quiet
         // appears in two rows, and being muted is a new reason, so its second row logs again.
         EXPECT_EQ(Con::execute(S32(c.play.size()), const_cast<const char**>(c.play.data())), std::string("0"));
         // Once per profile and reason.
         EXPECT_EQ(countLines(c.message), time == 0 ? 1 : 0);
         // The total is checked as well, so no other line may accompany the message.
         EXPECT_EQ(lines().size(), time == 0 ? 1u : 0u);
      }
   }

   // Music started while its channel is up keeps playing when the channel goes to 0
   // and back, so a slider only changes the channel.
   call({"alxSetChannelVolume", "5", "1"});
   const std::string song = call({"alxPlay", "Song"});
   ASSERT_NE(song, "0");
   call({"alxSetChannelVolume", "5", "0"});
   // An update runs while the channel is at 0, which gives the system its chance to drop the
   // silent stream before the volume returns.
   alxUpdate();
   call({"alxSetChannelVolume", "5", "1"});
   EXPECT_EQ(call({"alxIsPlaying", song.c_str()}), "1");
}
