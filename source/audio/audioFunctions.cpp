// The script functions of the sound layer (group "Audio").
#include "audio/audio.h"
#include "audio/audioBuffer.h"
#include "audio/audioDataBlock.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/numberText.h"
#include "console/numberWord.h"
#include "console/objects/simBase.h"
#include "core/resManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

// Bits that say where a parameter may be used, which way it may go and what kind of value it has.
// A script function joins the bits it needs and accepts only the names that carry all of them.
enum ParameterUsage : U32
{
   SourceParameter = 0x01,
   ListenerParameter = 0x02,
   ContextString = 0x04,
   Readable = 0x10,
   Writable = 0x20,
   IntegerValue = 0x40,
   FloatValue = 0x80,
   ThreeFloats = 0x100,
   SixFloats = 0x200
};

// One name a script may use, the OpenAL value it stands for, and its ParameterUsage bits.
struct ParameterName
{
   const char* name;
   ALenum value;
   U32 usage;
};

// The usage numbers are sums of the bits above: 0xB3 is float, writable, readable, listener and
// source, while 0xB1 is the same without the listener. 0x133 marks three floats for both sides,
// 0x71 an integer of a source, and 0x14 a readable context string.
const ParameterName gParameterNames[] = {
   {"AL_GAIN", AL_GAIN, 0xB3},
   {"AL_GAIN_LINEAR", AL_GAIN_LINEAR, 0xB3},
   {"AL_PITCH", AL_PITCH, 0xB1},
   {"AL_REFERENCE_DISTANCE", AL_REFERENCE_DISTANCE, 0xB1},
   {"AL_MAX_DISTANCE", AL_MAX_DISTANCE, 0xB1},
   {"AL_CONE_OUTER_GAIN", AL_CONE_OUTER_GAIN, 0xB1},
   {"AL_POSITION", AL_POSITION, 0x133},
   {"AL_DIRECTION", AL_DIRECTION, 0x131},
   {"AL_VELOCITY", AL_VELOCITY, 0x133},
   {"AL_ORIENTATION", AL_ORIENTATION, 0x222},
   {"AL_CONE_INNER_ANGLE", AL_CONE_INNER_ANGLE, 0x71},
   {"AL_CONE_OUTER_ANGLE", AL_CONE_OUTER_ANGLE, 0x71},
   {"AL_LOOPING", AL_LOOPING, 0x71},
   {"AL_VENDOR", AL_VENDOR, 0x14},
   {"AL_VERSION", AL_VERSION, 0x14},
   {"AL_RENDERER", AL_RENDERER, 0x14},
   {"AL_EXTENSIONS", AL_EXTENSIONS, 0x14}};

// Returned for "no such name", so it must differ from the value of each entry in the table.
const ALenum InvalidParameter = ALenum(0xFFFFFFFF);

/// The value of a parameter name among the entries allowing every bit of usage.
ALenum parameterValue(const char* name, U32 usage)
{
   if (!name)
      return InvalidParameter;
   // All requested bits must be present, not just one: alxListenerf asks for 0xA2, which AL_GAIN
   // (0xB3) contains but AL_PITCH (0xB1) does not. Case is ignored, so "al_gain" works as well.
   for (const ParameterName& entry : gParameterNames)
      if ((entry.usage & usage) == usage && strcasecmp(entry.name, name) == 0)
         return entry.value;
   return InvalidParameter;
}

/// parameterValue for a script function's argument; an unknown name is
/// reported as the function's error.
ALenum parameterArg(const char* function, const char* name, U32 usage)
{
   ALenum e = parameterValue(name, usage);
   // The message prints the script's own text, which also covers a known name that is not allowed
   // for this use, such as AL_VENDOR given to alxSourcef.
   if (e == InvalidParameter)
      Con::errorf("%s: invalid enum name '%s'", function, name);
   return e;
}

/// A handle from its text: read through 64 bits, so the looping bit survives
/// the signed form scripts print.
AudioHandle handleArg(const char* text)
{
   // Null and text that does not start with a number both read as 0, which the callers take as no
   // handle. alxPlay relies on this to tell a handle from a profile name.
   return AudioHandle(U64(std::strtoll(text ? text : "", nullptr, 10)));
}

S32 intArg(const char* text)
{
   // Lenient, unlike finiteArg: reading stops at the first character that is not part of a number,
   // so "12abc" gives 12 and "abc" gives 0, without a message.
   return S32(std::strtoll(text ? text : "", nullptr, 10));
}

F32 floatArg(const char* text)
{
   return F32(scriptAtof(text));
}

/// A setting's number; false after an error naming the function for a word that
/// names no finite number ("abc", "", "nan", "1e999"), which the setting refuses.
bool finiteArg(const char* function, const char* text, F32* value)
{
   // value may be used only after true is returned; callers therefore test the result before
   // passing it on.
   if (readNumberWord(text, *value))
      return true;
   Con::errorf("%s: invalid value '%s' (not a finite number)", function, text ? text : "");
   return false;
}

/// A volume channel; false after an error naming the channels for a word that is
/// not a whole number among them ("abc", "2.5", "1e9").
bool channelArg(const char* function, const char* text, U32* channel)
{
   S32 value;
   // The limits include both ends, and the last channel is Audio::NumChannels - 1. channel is
   // written only on success.
   if (readWholeWord(text, 0, S32(Audio::NumChannels) - 1, value))
   {
      *channel = U32(value);
      return true;
   }
   Con::errorf("%s: channel '%s' out of range [0, %d]", function, text ? text : "", S32(Audio::NumChannels) - 1);
   return false;
}

/// "x y z" into three floats; missing values stay 0.
void scanPoint(const char* text, F32* x, F32* y, F32* z)
{
   *x = *y = *z = 0.0f;
   // sscanf stops at the first part that is no number and leaves the rest alone, which is why the
   // outputs are zeroed first: "1 2" gives 1, 2, 0.
   std::sscanf(text ? text : "", "%g %g %g", x, y, z);
}

/// Up to three floats from consecutive arguments; missing ones are 0.
void pointArgs(S32 argc, const char** argv, S32 first, F32* x, F32* y, F32* z)
{
   F32* out[3] = {x, y, z};
   // Arguments beyond argc are never read. With first 2 and argc 4, x and y come from argv[2] and
   // argv[3], and z is 0.
   for (S32 i = 0; i < 3; i++)
      *out[i] = first + i < argc ? floatArg(argv[first + i]) : 0.0f;
}

/// A point given from argument first on, either as one "x y z" text or as
/// three values; false (outputs untouched) for any other argument count.
bool pointFromArgs(S32 argc, const char** argv, S32 first, F32* x, F32* y, F32* z)
{
   // argc counts the function's name as well, so with first 3 a single text means argc 4 and three
   // values mean argc 6; 5 is refused.
   if (argc == first + 1)
      scanPoint(argv[first], x, y, z);
   else if (argc == first + 3)
      pointArgs(argc, argv, first, x, y, z);
   else
      return false;
   return true;
}

// Gives the "x y z" text that scripts use for points, with three decimals and at least seven
// characters each, so 1.5 is padded with two spaces in front.
const char* formatPoint(F32 x, F32 y, F32 z)
{
   // The text has to outlive this function, so it goes into the console's return buffer and not
   // into a local array.
   char* buffer = Con::getReturnBuffer(128);
   std::snprintf(buffer, 128, "%7.3f %7.3f %7.3f", x, y, z);
   return buffer;
}

MatrixF transformAt(F32 x, F32 y, F32 z)
{
   MatrixF transform;
   transform.setPosition(Point3F(x, y, z));
   return transform;
}

// Finds an object by the text a script gave and returns it only if it is of class T. Null covers
// both an unknown object and one of another class, so callers can try one class after another.
template <class T>
T* findDataBlock(const char* text)
{
   return dynamic_cast<T*>(Sim::findObject(text ? text : ""));
}

// The creation function registered for ".ogg". It leaves the stream unread and returns no
// instance.
ResourceInstance* createNoInstance(Stream&)
{
   return nullptr;
}

// Survives a shutdown of the driver, so opening it again does not register the extension a second
// time.
bool sOggExtensionRegistered = false;

}  // namespace

ConsoleFunctionGroupBegin(Audio, "Functions dealing with the OpenAL audio layer.\n\n"
                                 "The wrapped OpenAL functions and parameter names are described in the "
                                 "OpenAL documentation.");

ConsoleFunction(OpenALInitDriver, bool, 1, 1, "Initializes the OpenAL driver.")
{
   if (!alxOpen())
      return false;
   // Done after the device opens, and only if a resource manager exists. Without one the flag
   // stays false, and the next successful call tries again.
   if (!sOggExtensionRegistered && ResourceManager)
   {
      ResourceManager->registerExtension(".ogg", createNoInstance);
      sOggExtensionRegistered = true;
   }
   return alxIsOpen();
}

ConsoleFunction(OpenALShutdownDriver, void, 1, 1, "OpenALShutdownDriver()")
{
   alxClose();
}

ConsoleFunction(OpenALRegisterExtensions, void, 1, 1, "OpenALRegisterExtensions()")
{
}

ConsoleFunction(alGetString, const char*, 2, 2, "(string item)")
{
   // Asking for ContextString alone limits the names to the four text entries: vendor, version,
   // renderer and extensions.
   ALenum e = parameterArg("alGetString", argv[1], ContextString);
   if (e == InvalidParameter)
      return "";
   const ALchar* text = ::alGetString(e);
   // OpenAL returns null when it cannot answer, for example without a current context; scripts get
   // an empty text instead.
   return text ? text : "";
}

ConsoleFunction(alxGetWaveLen, S32, 2, 2, "(string filename)")
{
   Resource<AudioBuffer> buffer = AudioBuffer::find(argv[1]);
   if (!buffer)
      return 0;
   // getALBuffer decodes the file if that has not happened yet, so the first question about a long
   // sound can take a while.
   return S32(alxGetWaveLen(buffer->getALBuffer()));
}

namespace {

/// After a source could not be made: says so when the sound file is at fault
/// (none named, not found, or not a kind the engine reads; the readers name
/// what is wrong inside a file). A sound too quiet or without a voice is told
/// by alxCreateSourceForProfile; no device stays silent.
void reportSoundFile(const char* function, const char* owner, const AudioDescriptionValues& description,
                     const char* filename)
{
   // The checks run from the most basic fault onwards and stop at the first that applies, so at
   // most one message is printed.
   if (!filename || !*filename)
   {
      Con::errorf("%s: %s names no sound file.", function, owner);
      return;
   }
   std::string storage;
   // Uses the same lookup as playing does, so "boom.wav" counts as found when only "boom.ogg"
   // exists.
   const bool found = AudioBuffer::soundFile(filename, storage) != nullptr;
   if (!found)
   {
      Con::errorf("%s: sound file '%s' of %s was not found.", function, filename, owner);
      return;
   }
   // Looks at the last dot, and ignores case: "door.open.WAV" is accepted, "boom.mp3" and a name
   // without a dot are reported.
   const char* dot = std::strrchr(filename, '.');
   if (!dot || (strcasecmp(dot, ".wav") != 0 && strcasecmp(dot, ".ogg") != 0))
      Con::errorf("%s: sound file '%s' of %s is neither a .wav nor an .ogg file.", function, filename, owner);
}

/// The owner of a sound file in those messages: "audio profile 'name'".
std::string ownerText(const char* kind, const SimObject* object)
{
   const char* name = object->getName();
   return std::string(kind) + " '" + (name ? name : object->getIdString()) + "'";
}

// Passes the handle through unchanged, so it can wrap a return value. A profile without a
// description gets no message here, because its file was not the reason.
AudioHandle reportIfNone(AudioHandle handle, const char* function, const AudioProfile& profile)
{
   if (!handle && profile.getDescription())
      reportSoundFile(function, ownerText("audio profile", &profile).c_str(), *profile.getDescription(),
                      profile.mFilename);
   return handle;
}

}  // namespace

ConsoleFunction(alxCreateSource, S32, 2, 6,
                "(profile) or (profile, x,y,z) or (description, filename) or (description, filename, x,y,z)")
{
   // The argument is tried as a profile first and as a description after that; the remaining
   // arguments mean different things in the two cases.
   if (AudioProfile* profile = findDataBlock<AudioProfile>(argv[1]))
   {
      // Without coordinates a null transform is passed, which is not the same as a position at the
      // origin.
      if (argc == 2)
         return S32(
            reportIfNone(alxCreateSourceForProfile(profile, nullptr, "alxCreateSource"), "alxCreateSource", *profile));
      F32 x, y, z;
      // Coordinates left out count as 0, so (profile, 5) places the sound at 5, 0, 0.
      pointArgs(argc, argv, 2, &x, &y, &z);
      MatrixF transform = transformAt(x, y, z);
      return S32(
         reportIfNone(alxCreateSourceForProfile(profile, &transform, "alxCreateSource"), "alxCreateSource", *profile));
   }
   if (AudioDescription* description = findDataBlock<AudioDescription>(argv[1]))
   {
      // With no file given the name is empty, and reportSoundFile then says that the description
      // names no sound file.
      const char* filename = argc > 2 ? argv[2] : "";
      AudioHandle handle;
      AudioRefusal why;
      // Here argc 3 means a description and a file without a position. Coordinates start at
      // argument 3, one later than for a profile.
      if (argc <= 3)
         handle = alxCreateSource(description->getDescription(), filename, nullptr, nullptr, &why);
      else
      {
         F32 x, y, z;
         pointArgs(argc, argv, 3, &x, &y, &z);
         MatrixF transform = transformAt(x, y, z);
         handle = alxCreateSource(description->getDescription(), filename, &transform, nullptr, &why);
      }
      if (!handle)
      {
         const std::string owner = ownerText("audio description", description);
         reportSoundFile("alxCreateSource", owner.c_str(), *description->getDescription(), filename);
         // This path does not go through alxCreateSourceForProfile, so it has to print the refusal
         // itself. It does so on every failure, as no profile is there to remember what was said.
         const std::string reason = why.describe();
         if (!reason.empty())
            Con::warnf("alxCreateSource: '%s' of %s was not started: %s.", filename, owner.c_str(), reason.c_str());
      }
      return S32(handle);
   }
   Con::printf("Unable to locate audio profile/description '%s'", argv[1]);
   return 0;
}

ConsoleFunction(alxSourcef, bool, 4, 4, "(handle, ALenum, value)")
{
   ALenum e = parameterArg("cAudio_alxSourcef", argv[2], SourceParameter | Writable | FloatValue);
   F32 value;
   // The name is checked first, and the value is not looked at if it fails, so a call prints one
   // error at most.
   if (e == InvalidParameter || !finiteArg("cAudio_alxSourcef", argv[3], &value))
      return false;
   return alxSourcef(handleArg(argv[1]), e, value);
}

ConsoleFunction(alxSource3f, void, 3, 6, "(handle, ALenum, x, y, z)")
{
   ALenum e = parameterArg("cAudio_alxSource3f", argv[2], SourceParameter | Writable | ThreeFloats);
   if (e == InvalidParameter)
      return;
   F32 x, y, z;
   // Accepts either one "x y z" text or three separate values. Any other number of arguments
   // leaves x, y and z unset, so the function must return before using them.
   if (!pointFromArgs(argc, argv, 3, &x, &y, &z))
   {
      Con::errorf("cAudio_alxSource3f: wrong number of args");
      return;
   }
   alxSource3f(handleArg(argv[1]), e, x, y, z);
}

ConsoleFunction(alxSourcei, void, 4, 4, "(handle, ALenum, value)")
{
   ALenum e = parameterArg("cAudio_alxSourcei", argv[2], SourceParameter | Writable | IntegerValue);
   if (e == InvalidParameter)
      return;
   alxSourcei(handleArg(argv[1]), e, intArg(argv[3]));
}

ConsoleFunction(alxGetSourcef, F32, 3, 3, "(handle, ALenum)")
{
   ALenum e = parameterArg("cAudio_alxGetSourcef", argv[2], SourceParameter | Readable | FloatValue);
   if (e == InvalidParameter)
      return 0.0f;
   return alxGetSourcef(handleArg(argv[1]), e);
}

ConsoleFunction(alxGetSource3f, const char*, 3, 3, "(handle, ALenum)")
{
   ALenum e = parameterArg("cAudio_alxGetSource3f", argv[2], SourceParameter | Readable | ThreeFloats);
   // Even for a bad name the script gets three numbers, so code that splits the result into words
   // still works.
   if (e == InvalidParameter)
      return "0 0 0";
   F32 x = 0.0f, y = 0.0f, z = 0.0f;
   alxGetSource3f(handleArg(argv[1]), e, &x, &y, &z);
   return formatPoint(x, y, z);
}

ConsoleFunction(alxGetSourcei, S32, 3, 3, "(handle, ALenum)")
{
   ALenum e = parameterArg("cAudio_alxGetSourcei", argv[2], SourceParameter | Readable | IntegerValue);
   if (e == InvalidParameter)
      return 0;
   return alxGetSourcei(handleArg(argv[1]), e);
}

ConsoleFunction(alxPlay, S32, 2, 5, "alxPlay(handle) or alxPlay(profile) or alxPlay(profile, x,y,z)")
{
   if (argc == 2)
   {
      // A single argument may be a handle or a profile. A name such as "MusicProfile" reads as 0
      // and goes on to the profile search, while a number other than 0 is played as a handle.
      AudioHandle handle = handleArg(argv[1]);
      if (handle)
         return S32(alxPlay(handle));
   }
   AudioProfile* profile = findDataBlock<AudioProfile>(argv[1]);
   if (!profile)
   {
      Con::printf("Unable to locate audio profile '%s'", argv[1]);
      return 0;
   }
   F32 x = 0.0f, y = 0.0f, z = 0.0f;
   // With a profile alone nothing is written and the zeros above stay. Unlike alxCreateSource,
   // this function then passes a transform at the origin and not null.
   pointFromArgs(argc, argv, 2, &x, &y, &z);
   MatrixF transform = transformAt(x, y, z);
   // Checked here because alxCreateSourceForProfile returns 0 silently in this case and
   // reportIfNone says nothing either.
   if (!profile->getDescription())
   {
      Con::errorf("alxPlay: %s has no description.", ownerText("audio profile", profile).c_str());
      return 0;
   }
   AudioHandle handle = alxCreateSourceForProfile(profile, &transform, "alxPlay");
   // The new source has to be started separately. If none was made, reportIfNone looks into the
   // sound file and hands 0 back to the script.
   if (handle)
      alxPlay(handle);
   return S32(reportIfNone(handle, "alxPlay", *profile));
}

ConsoleFunction(alxStop, void, 2, 2, "(int handle)")
{
   AudioHandle handle = handleArg(argv[1]);
   if (handle)
      alxStop(handle);
}

ConsoleFunction(alxStopAll, void, 1, 1, "()")
{
   alxStopAll();
}

ConsoleFunction(alxIsPlaying, bool, 2, 5, "alxIsPlaying(handle)")
{
   AudioHandle handle = handleArg(argv[1]);
   // Handle 0, which is also what unreadable text gives, counts as not playing without asking the
   // sound layer.
   return handle ? alxIsPlaying(handle) : false;
}

ConsoleFunction(alxListenerf, bool, 3, 3, "alxListener(ALenum, value)")
{
   ALenum e = parameterArg("alxListenerf", argv[1], ListenerParameter | Writable | FloatValue);
   F32 value;
   // A listener setting changes only when both the name and the number are accepted; otherwise the
   // script gets false after the error.
   if (e == InvalidParameter || !finiteArg("alxListenerf", argv[2], &value))
      return false;
   return alxListenerf(e, value);
}

ConsoleFunction(alListener3f, void, 3, 5, "alListener3f(ALenum, \"x y z\") or alListener3f(ALenum, x, y, z)")
{
   ALenum e = parameterArg("alListener3f", argv[1], ListenerParameter | Writable | ThreeFloats);
   if (e == InvalidParameter)
      return;
   F32 x, y, z;
   if (!pointFromArgs(argc, argv, 2, &x, &y, &z))
   {
      Con::errorf("alListener3f: wrong number of arguments");
      return;
   }
   ::alListener3f(e, x, y, z);
}

ConsoleFunction(alxGetListenerf, F32, 2, 2, "alxGetListenerf(Alenum)")
{
   ALenum e = parameterArg("alxGetListenerf", argv[1], ListenerParameter | Readable | FloatValue);
   if (e == InvalidParameter)
      return 0.0f;
   F32 value = 0.0f;
   // AL_GAIN_LINEAR is not a parameter OpenAL can be asked for, so the real gain is read and
   // converted with gainToLinear.
   if (e == AL_GAIN_LINEAR)
   {
      ::alGetListenerf(AL_GAIN, &value);
      return gainToLinear(value);
   }
   ::alGetListenerf(e, &value);
   return value;
}

ConsoleFunction(alGetListener3f, const char*, 2, 2, "alGetListener3f(Alenum)")
{
   ALenum e = parameterArg("alGetListener3f", argv[1], ListenerParameter | Readable | ThreeFloats);
   if (e == InvalidParameter)
      return "0 0 0";
   // Zeroed beforehand because OpenAL leaves the outputs alone when a call fails; the script then
   // sees a zero point.
   F32 x = 0.0f, y = 0.0f, z = 0.0f;
   ::alGetListener3f(e, &x, &y, &z);
   return formatPoint(x, y, z);
}

ConsoleFunction(alGetListeneri, S32, 2, 2, "alGetListeneri(Alenum)")
{
   // The table has no integer listener parameter; the names accepted are the
   // integer source parameters, which the listener refuses (the value stays 0).
   ALenum e = parameterArg("alGetListeneri", argv[1], SourceParameter | Readable | IntegerValue);
   if (e == InvalidParameter)
      return 0;
   ALint value = 0;
   ::alGetListeneri(e, &value);
   return value;
}

ConsoleFunction(alxGetChannelVolume, F32, 2, 2, "(int channel_id)")
{
   U32 channel;
   // A bad channel gives 0 after its error, which a script cannot tell from a channel whose volume
   // is 0.
   return channelArg("alxGetChannelVolume", argv[1], &channel) ? alxGetChannelVolume(channel) : 0.0f;
}

ConsoleFunction(alxSetChannelVolume, bool, 3, 3, "(int channel_id, float volume)")
{
   U32 channel;
   F32 volume;
   // The tests run from left to right and stop at the first failure, so channel and volume are set
   // by the time alxSetChannelVolume uses them.
   return channelArg("alxSetChannelVolume", argv[1], &channel) && finiteArg("alxSetChannelVolume", argv[2], &volume) &&
          alxSetChannelVolume(channel, volume);
}

ConsoleFunction(alxGetStreamPosition, F32, 2, 2, "alxGetStreamPosition(handle)")
{
   AudioHandle handle = handleArg(argv[1]);
   if (!handle)
      return -1.0f;
   AudioStreamSource* stream = alxFindStreamSource(handle);
   // -1 cannot be mistaken for a stream that is still at its start. It is returned for handle 0
   // and for a handle that belongs to no stream.
   return stream ? stream->getElapsedTime() : -1.0f;
}

ConsoleFunction(alxGetStreamDuration, F32, 2, 2, "alxGetStreamDuration(handle)")
{
   AudioHandle handle = handleArg(argv[1]);
   if (!handle)
      return -1.0f;
   AudioStreamSource* stream = alxFindStreamSource(handle);
   // As with the position, -1 means there is no such stream; sounds played from a whole buffer are
   // measured by file name with alxGetWaveLen.
   return stream ? stream->getTotalTime() : -1.0f;
}

ConsoleFunctionGroupEnd(Audio);
