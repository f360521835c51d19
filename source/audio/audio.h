#pragma once
// The sound layer: one OpenAL device and context, at most 16 voices (OpenAL
// sources) and the source handles handed out for sounds. Looping sounds keep a
// record and streaming sounds a stream source, so that a sound that loses its
// voice to a louder one is restarted by the periodic update.
//
// Every entry point takes the layer's lock, so the video player's decode
// thread may play and stop its own source while the main thread runs updates.
#include "audio/audioBuffer.h"
#include "audio/audioStreamSource.h"
#include "audio/audioTypes.h"
#include "platform/tVector.h"
#include "math/mathMatrix.h"

#include <string>

class AudioSampleEnvironment;
class AudioProfile;

namespace Audio {
enum : U32
{
   MaxVoices = 16,
   NumChannels = 32
};
}

/// A looping sound that plays from a buffer: what a restart needs.
struct AudioSourceRecord
{
   AudioHandle handle = 0;
   Resource<AudioBuffer> buffer;
   AudioDescriptionValues description = {};
   AudioSampleEnvironment* sampleEnvironment = nullptr;
   Point3F position = Point3F(0.0f, 0.0f, 0.0f);
   Point3F direction = Point3F(0.0f, 1.0f, 0.0f);
   F32 pitch = 1.0f;
   F32 score = 0.0f;
   U32 cullTime = 0;

   void reset();
};

// ---- Opening, voices and handles ----------------------------------------------------------
bool alxOpen();
void alxClose();
bool alxIsOpen();
U32 alxGetVoiceCount();

/// Why alxCreateSource made no source, and the parts of the sound's score
/// (volume x channel volume x distance attenuation).
struct AudioRefusal
{
   enum Reason : U8
   {
      None,
      Unplayable,   ///< no context, description or file, or a file that cannot be read
      NoChannel,    ///< the description's type is no channel
      Muted,        ///< its channel's volume is 0
      TooQuiet,     ///< score 0.05 or less
      NoVoice       ///< every voice plays a sound that scores at least as high
   };
   Reason reason = None;
   S32 channel = 0;
   F32 volume = 0.0f, channelVolume = 0.0f, attenuation = 1.0f;
   bool is3D = false;

   F32 score() const { return volume * channelVolume * attenuation; }
   /// "too quiet (volume 0.2 x channel 2 volume 0.2 = 0.04, not above 0.05)" and
   /// so on; empty for None and Unplayable, whose files name their own faults.
   std::string describe() const;
};

/// Scores above this start a sound; a one-shot or streamed sound at or below it
/// is not started, a looping one waits until it scores above it.
constexpr F32 AudioStartScore = 0.05f;

/// A new source, created but not started; 0 when it cannot be made (no context,
/// no description or file, channel out of range, too quiet, a file that cannot
/// be read, no voice for a sound that needs one), with the reason in why.
AudioHandle alxCreateSource(const AudioDescriptionValues* description, const char* filename,
                            const MatrixF* transform = nullptr, AudioSampleEnvironment* sampleEnvironment = nullptr,
                            AudioRefusal* why = nullptr);
/// alxCreateSource with the profile's description, file and sample environment;
/// 0 for a null profile or one without a description. Why a sound that scores
/// too low or finds no voice was not started is printed once per profile and
/// reason, prefixed with caller.
AudioHandle alxCreateSourceForProfile(const AudioProfile* profile, const MatrixF* transform = nullptr,
                                      const char* caller = "Sound");
/// Starts a created source and returns its handle. A source that already plays
/// is stopped instead (0); 0 also when nothing is known by the handle.
AudioHandle alxPlay(AudioHandle handle);
void alxStop(AudioHandle handle);
void alxStopAll();
bool alxIsPlaying(AudioHandle handle);

/// Index of the voice carrying the handle; MaxVoices when none.
U32 findVoiceIndex(AudioHandle handle);
/// OpenAL source of the voice carrying the handle; 0xFFFFFFFF when none.
ALuint findALSource(AudioHandle handle);
AudioStreamSource* alxFindStreamSource(AudioHandle handle);

/// The layer's volume curve: linear volume 0..1 to OpenAL gain, and back.
F32 linearToGain(F32 volume);
F32 gainToLinear(F32 gain);

// ---- Scheduling ------------------------------------------------------------------------------
/// Stops the quietest voice scoring below score; its looping or streaming
/// source waits for a restart. False when no voice scores lower.
bool cullVoice(F32 score, U32* index);
void alxComputeSourceScores(bool newSource);
void alxUpdateDistanceGains();
void alxReleaseStoppedSources();
void alxUpdateLoopingSources();
void alxUpdateStreamingSources();
/// The periodic update: the five steps above in order (the caller spaces the runs).
void alxUpdate();

// ---- Volume channels and source parameters ---------------------------------------------------
bool alxSetChannelVolume(U32 channel, F32 volume);
F32 alxGetChannelVolume(U32 channel);
/// Sets a number setting of a sound; false when the handle names no sound.
bool alxSourcef(AudioHandle handle, ALenum parameter, ALfloat value);
/// Sets a number setting of the listener (AL_GAIN_LINEAR on the volume curve); false
/// when the driver is not open or OpenAL refuses it.
bool alxListenerf(ALenum parameter, ALfloat value);
void alxSource3f(AudioHandle handle, ALenum parameter, ALfloat x, ALfloat y, ALfloat z);
void alxSourcei(AudioHandle handle, ALenum parameter, ALint value);
F32 alxGetSourcef(AudioHandle handle, ALenum parameter);
void alxGetSource3f(AudioHandle handle, ALenum parameter, ALfloat* x, ALfloat* y, ALfloat* z);
S32 alxGetSourcei(AudioHandle handle, ALenum parameter);

// ---- State for tests and tools -----------------------------------------------------------------
struct AudioLayerCounts
{
   U32 busyVoices;
   U32 looping, culledLooping, waitingLooping;
   U32 streaming, culledStreaming, waitingStreaming;
   U32 freeRecords;
};
AudioLayerCounts alxGetCounts();
/// The raw handle on voice i (state bits included); 0 when free or out of range.
AudioHandle alxGetVoiceHandle(U32 index);
