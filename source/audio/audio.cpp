/*
 * Plays sounds through OpenAL on a limited set of voices and decides by loudness which sounds hold
 * one. alxCreateSource reserves a voice and answers a handle, alxPlay starts it, and alxUpdate
 * then frees voices whose source stopped and restarts looping sounds and streams that lost theirs.
 * Looping sounds and streams keep their settings in sLooping and sStreaming, so they outlive their
 * voice, while one-shots exist on a voice alone. The culled and waiting lists point into those
 * two. A sound from a buffer has to be played before the next alxUpdate, which clears a reserved
 * voice that is not playing.
 */
#include "audio/audio.h"

#include "console/console.h"
#include "core/engineServices.h"
#include "platform/platform.h"
#include "platform/windowHooks.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace {

using namespace AudioHandleBits;

// Gain for a linear volume, in steps of 1/128. The entries rise strictly, and the binary search in
// gainToLinear depends on that. Volume 0.5 picks entry 64, a gain of 0.123.
const F32 GainTable[128] = {
   0.000f, 0.001f, 0.002f, 0.003f, 0.004f, 0.005f, 0.010f, 0.011f, 0.012f, 0.013f, 0.014f, 0.015f, 0.016f,
   0.020f, 0.021f, 0.022f, 0.023f, 0.024f, 0.025f, 0.030f, 0.031f, 0.032f, 0.033f, 0.034f, 0.040f, 0.041f,
   0.042f, 0.043f, 0.044f, 0.050f, 0.051f, 0.052f, 0.053f, 0.054f, 0.060f, 0.061f, 0.062f, 0.063f, 0.064f,
   0.070f, 0.071f, 0.072f, 0.073f, 0.080f, 0.081f, 0.082f, 0.083f, 0.084f, 0.090f, 0.091f, 0.092f, 0.093f,
   0.094f, 0.100f, 0.101f, 0.102f, 0.103f, 0.110f, 0.111f, 0.112f, 0.113f, 0.120f, 0.121f, 0.122f, 0.123f,
   0.124f, 0.130f, 0.131f, 0.132f, 0.140f, 0.141f, 0.142f, 0.143f, 0.150f, 0.151f, 0.152f, 0.160f, 0.161f,
   0.162f, 0.170f, 0.171f, 0.172f, 0.180f, 0.181f, 0.190f, 0.191f, 0.192f, 0.200f, 0.201f, 0.210f, 0.211f,
   0.220f, 0.221f, 0.230f, 0.231f, 0.240f, 0.250f, 0.251f, 0.260f, 0.270f, 0.271f, 0.280f, 0.290f, 0.300f,
   0.301f, 0.310f, 0.320f, 0.330f, 0.340f, 0.350f, 0.360f, 0.370f, 0.380f, 0.390f, 0.400f, 0.410f, 0.430f,
   0.500f, 0.600f, 0.650f, 0.700f, 0.750f, 0.800f, 0.850f, 0.900f, 0.950f, 0.970f, 0.990f};

// One OpenAL source and the sound now on it. A handle of 0 marks the voice idle; the source name
// stays while the device is open and passes from sound to sound. volume is the sound's own linear
// volume, while score is that volume after channel and distance and serves to compare sounds.
struct Voice
{
   AudioHandle handle = 0;
   ALuint source = 0;
   F32 score = 0.0f;
   F32 volume = 0.0f;
   S32 type = 0;
   AudioSampleEnvironment* sampleEnvironment = nullptr;
   // Keeps the buffer locked while the source may play from it; giving up the voice unlocks it.
   Resource<AudioBuffer> buffer;
};

// Recursive because the functions that take it call one another, as alxClose calls alxStopAll and
// that calls alxStop.
std::recursive_mutex sLock;
typedef std::lock_guard<std::recursive_mutex> LayerLock;

ALCdevice* sDevice = nullptr;
ALCcontext* sContext = nullptr;
// Number of leading entries in sVoices that have a source. It can be below MaxVoices when the
// device grants fewer.
U32 sVoiceCount = 0;
Voice sVoices[Audio::MaxVoices];
// Linear volumes, all 0 until alxOpen sets them to 1.
F32 sChannelVolume[Audio::NumChannels] = {};
U32 sHandleCounter = 0;
// Set while alxPlay runs. The recursive lock would let the same thread in again, so this flag is
// what turns a nested call away.
bool sInPlay = false;

// sLooping owns the looping records in use, with or without a voice. The culled list holds those
// waiting to be restarted by an update, the waiting list those that alxPlay has not started yet.
// Both point into sLooping, so a record has to leave them when it is recycled.
Vector<AudioSourceRecord*> sLooping;
Vector<AudioSourceRecord*> sCulledLooping;
Vector<AudioSourceRecord*> sWaitingLooping;
// The same three roles for streams, except that a stopped stream is deleted and not recycled.
Vector<AudioStreamSource*> sStreaming;
Vector<AudioStreamSource*> sCulledStreaming;
Vector<AudioStreamSource*> sWaitingStreaming;
// Records already reset, for takeRecord to hand out again; alxClose deletes them.
Vector<AudioSourceRecord*> sFreeRecords;

// Separate from the culled lists because restarting a candidate removes entries from those, and
// culling a voice for it can add others, while the loop is still running.
Vector<AudioSourceRecord*> sLoopingCandidates;
Vector<AudioStreamSource*> sStreamingCandidates;

U32 nowMs()
{
   return Platform::getRealMilliseconds();
}

AudioHandle nextHandle()
{
   // The counter wraps from 0x0FFFFFFF to 1 without touching the state bits.
   sHandleCounter = (sHandleCounter + 1) & Counter;
   // 0 means no sound, so the counter steps over it.
   if (sHandleCounter == 0)
      sHandleCounter = 1;
   return sHandleCounter;
}

// Compares the Identity bits alone, so a handle kept by a caller still matches after state bits
// such as NoVoice changed in the copies held here.
bool sameSource(AudioHandle a, AudioHandle b)
{
   return (a & Identity) == (b & Identity);
}

template <class T>
S32 indexOf(const Vector<T*>& list, T* item)
{
   for (U32 i = 0; i < list.size(); i++)
      if (list[i] == item)
         return S32(i);
   return -1;
}

template <class T>
bool contains(const Vector<T*>& list, T* item)
{
   return indexOf(list, item) >= 0;
}

/// Removes item when the list holds it; the last element takes its place.
template <class T>
bool removeFrom(Vector<T*>& list, T* item)
{
   S32 index = indexOf(list, item);
   if (index < 0)
      return false;
   list.erase_fast(U32(index));
   return true;
}

template <class T>
T* findByHandle(const Vector<T*>& list, AudioHandle handle)
{
   for (U32 i = 0; i < list.size(); i++)
      if (sameSource(list[i]->handle, handle))
         return list[i];
   return nullptr;
}

// The Looping bit of the handle decides whether the list is searched at all, so callers may pass
// the handle of a sound of another kind and get null.
AudioSourceRecord* findRecord(AudioHandle handle)
{
   return (handle & Looping) ? findByHandle(sLooping, handle) : nullptr;
}

AudioStreamSource* findStream(AudioHandle handle)
{
   return (handle & Streaming) ? findByHandle(sStreaming, handle) : nullptr;
}

Point3F listenerPosition()
{
   Point3F p(0.0f, 0.0f, 0.0f);
   alGetListener3f(AL_POSITION, &p.x, &p.y, &p.z);
   return p;
}

// Falls linearly from 1 at the reference distance to 0 at the maximum: with 10 and 50, a distance
// of 20 gives (50 - 20) / 40 = 0.75. The maximum is tested first, so the division is reached only
// when reference < d < maximum, and the divisor is then positive.
F32 distanceFactor(const Point3F& position, const Point3F& listener, F32 reference, F32 maximum)
{
   Point3F delta(position.x - listener.x, position.y - listener.y, position.z - listener.z);
   F32 d = delta.lenWithDeadZone();
   if (d >= maximum)
      return 0.0f;
   if (d <= reference)
      return 1.0f;
   return (maximum - d) / (maximum - reference);
}

F32 clampUnit(F32 v)
{
   return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

/// Channel volume of a type, 0 for a type outside the channels.
F32 channelVolume(S32 type)
{
   return (type >= 0 && type < S32(Audio::NumChannels)) ? sChannelVolume[type] : 0.0f;
}

// Overwrites the settings the previous sound left on the source. A null transform makes a sound
// that follows the listener; otherwise the position is in world space. The gain leaves distance
// out, since OpenAL applies its own falloff from the reference distance set here.
void configureBufferSource(ALuint source, const AudioDescriptionValues& desc, AudioBuffer* buffer,
                           const MatrixF* transform)
{
   alSourcei(source, AL_BUFFER, ALint(buffer ? buffer->getALBuffer() : 0));
   alSourcef(source, AL_GAIN, linearToGain(channelVolume(desc.type) * desc.volume));
   alSourcei(source, AL_LOOPING, desc.isLooping ? AL_TRUE : AL_FALSE);
   alSourcef(source, AL_PITCH, 1.0f);
   alSourcei(source, AL_CONE_INNER_ANGLE, desc.coneInsideAngle);
   alSourcei(source, AL_CONE_OUTER_ANGLE, desc.coneOutsideAngle);
   alSourcef(source, AL_CONE_OUTER_GAIN, desc.coneOutsideVolume);
   if (transform)
   {
      alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
      // The translation: elements 3, 7 and 11 of the row-major matrix.
      F32 position[3] = {(*transform)[3], (*transform)[7], (*transform)[11]};
      alSourcefv(source, AL_POSITION, position);
      alSourcefv(source, AL_DIRECTION, &desc.coneVector.x);
   }
   else
   {
      // Relative to the listener, so the sound stays at this fixed offset however the listener
      // moves.
      alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
      F32 position[3] = {0.0f, 0.0f, 1.0f};
      alSourcefv(source, AL_POSITION, position);
   }
   alSourcef(source, AL_REFERENCE_DISTANCE, desc.referenceDistance);
   alSourcef(source, AL_MAX_DISTANCE, desc.maxDistance);
}

// Sets a voice up from what the record remembers, including a position changed through alxSource3f
// while the sound had no voice.
void configureRecordSource(ALuint source, AudioSourceRecord* record)
{
   if (record->description.is3D)
   {
      MatrixF transform;
      transform.setPosition(record->position);
      configureBufferSource(source, record->description, record->buffer, &transform);
   }
   else
      configureBufferSource(source, record->description, record->buffer, nullptr);
}

/// Opens the stream and sets its source up; false when the stream cannot
/// open (its reader said why), the source then set up all the same.
bool configureStreamSource(AudioStreamSource* stream)
{
   const bool opened = stream->open();
   const AudioDescriptionValues& desc = stream->description;
   ALuint source = stream->source;
   alSourcef(source, AL_GAIN, linearToGain(channelVolume(desc.type) * desc.volume));
   alSourcef(source, AL_PITCH, 1.0f);
   alSourcei(source, AL_CONE_INNER_ANGLE, desc.coneInsideAngle);
   alSourcei(source, AL_CONE_OUTER_ANGLE, desc.coneOutsideAngle);
   alSourcef(source, AL_CONE_OUTER_GAIN, desc.coneOutsideVolume);
   if (desc.is3D)
   {
      alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
      alSourcefv(source, AL_POSITION, &stream->position.x);
      alSourcefv(source, AL_DIRECTION, &desc.coneVector.x);
   }
   else
   {
      // The remembered position changes along with the source, so reading it back gives the same
      // values whether or not the stream has a voice.
      stream->position.set(0.0f, 0.0f, 1.0f);
      alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
      alSourcefv(source, AL_POSITION, &stream->position.x);
   }
   alSourcef(source, AL_REFERENCE_DISTANCE, desc.referenceDistance);
   alSourcef(source, AL_MAX_DISTANCE, desc.maxDistance);
   return opened;
}

F32 distanceAttenuation(const Point3F& position, const AudioDescriptionValues& desc)
{
   return distanceFactor(position, listenerPosition(), desc.referenceDistance, desc.maxDistance);
}

// Records on the free list were reset before they were put there, so both paths hand out a record
// in its initial state. The caller has to add it to sLooping, which then owns it.
AudioSourceRecord* takeRecord()
{
   if (sFreeRecords.size())
   {
      AudioSourceRecord* record = sFreeRecords.last();
      sFreeRecords.pop_back();
      return record;
   }
   AudioSourceRecord* record = engineNew<AudioSourceRecord>();
   record->reset();
   return record;
}

// Does not stop the source; a caller that started it has to do so first. The source name stays
// with the voice for the next sound.
void freeVoice(Voice& voice)
{
   voice.sampleEnvironment = nullptr;
   voice.handle = 0;
   voice.buffer.unlock();
}

bool sourcePlaying(ALuint source)
{
   ALint state = 0;
   alGetSourcei(source, AL_SOURCE_STATE, &state);
   return state == AL_PLAYING;
}

/// Starts voice i with the handle it now carries.
void startVoice(U32 i)
{
   // A restarted record or stream hands over a handle that still has NoVoice set. Unless it is
   // cleared here, alxReleaseStoppedSources would take a later stop for a sound that was not
   // started and would not put it back on the culled list.
   sVoices[i].handle &= ~(StreamNotPlayed | NoVoice);
   alSourcePlay(sVoices[i].source);
}

/// Index of the first voice without a sound; MaxVoices when all are busy.
U32 findIdleVoice()
{
   for (U32 i = 0; i < sVoiceCount; i++)
      if (!sVoices[i].handle)
         return i;
   return Audio::MaxVoices;
}

/// The culled sources loud enough and culled long enough ago to be restarted,
/// loudest first; false when there are none.
template <class Source>
bool gatherRestartCandidates(const Vector<Source*>& culled, Vector<Source*>& candidates)
{
   U32 now = nowMs();
   candidates.clear();
   for (U32 i = 0; i < culled.size(); i++)
   {
      Source* source = culled[i];
      // The unsigned difference stays right when the millisecond clock wraps. A source culled at
      // 1000 is due from 1500 on, which keeps two sounds of similar loudness from taking a voice
      // from each other at every update.
      if (source->score > 0.1f && now - source->cullTime >= 500)
         candidates.push_back(source);
   }
   if (!candidates.size())
      return false;
   // The callers give up at the first candidate that wins no voice, which is right only while the
   // loudest come first. Equal scores keep their order in the culled list.
   std::stable_sort(candidates.begin(), candidates.end(),
                    [](const Source* a, const Source* b) { return a->score > b->score; });
   return true;
}

/// The voice takes the handle and loudness of the record or stream restarted on it.
template <class Source>
void takeOverVoice(Voice& voice, const Source* source)
{
   voice.handle = source->handle;
   voice.score = source->score;
   voice.volume = source->description.volume;
   voice.type = source->description.type;
   voice.sampleEnvironment = source->sampleEnvironment;
}

/// What a looping record or a stream keeps of a new source for its restarts.
template <class Source>
void describeSource(Source* source, const AudioDescriptionValues& desc, F32 score,
                    AudioSampleEnvironment* sampleEnvironment, const MatrixF* transform)
{
   source->description = desc;
   source->score = score;
   source->sampleEnvironment = sampleEnvironment;
   // Without a transform the position and direction keep what they had, which for a record fresh
   // from reset is (0, 0, 0) and (0, 1, 0).
   if (transform)
   {
      source->position = transform->getPosition();
      source->direction = transform->getColumn(1);
   }
}

/// Takes a source without a voice off the list where it waits for its start
/// or for a restart.
template <class Source>
void removeFromWaitLists(Source* source, Vector<Source*>& waiting, Vector<Source*>& culled)
{
   // A source is on at most one of the two lists, so the second is searched only when the first
   // did not hold it. The test reads the handle, so this has to run before the source is reset.
   if ((source->handle & NoVoice) && !removeFrom(waiting, source))
      removeFrom(culled, source);
}

/// Stops every source of the list (a source alxStop does not remove is dropped).
template <class Source>
void stopEach(Vector<Source*>& list)
{
   while (list.size())
   {
      // alxStop finds the entry through its handle. If that removes nothing, the size is unchanged
      // and the entry is popped, or the loop would not end.
      U32 before = list.size();
      alxStop(list.last()->handle);
      if (list.size() == before)
         list.pop_back();
   }
}

/// Calls load with the record or stream that keeps the values of a source
/// without a voice, when the handle names one.
template <class Load>
void loadStored(AudioHandle handle, Load load)
{
   // alxCreateSource sets Looping for sounds from a buffer and Streaming for streams, not both, so
   // a looping stream is found by the second branch.
   if (handle & Looping)
   {
      if (AudioSourceRecord* record = findRecord(handle))
         load(record);
   }
   else if (AudioStreamSource* stream = findStream(handle))
      load(stream);
}

}  // namespace

// Clearing the handle makes handles from the earlier use miss this record, and unlocking the
// buffer lets go of the sound data. A cullTime of 0 makes a new looping sound due for its start
// without the 500 ms wait, once the clock itself has passed 500.
void AudioSourceRecord::reset()
{
   handle = 0;
   buffer.unlock();
   description = AudioDescriptionValues{};
   sampleEnvironment = nullptr;
   position.set(0.0f, 0.0f, 0.0f);
   direction.set(0.0f, 1.0f, 0.0f);
   pitch = 1.0f;
   score = 0.0f;
   cullTime = 0;
}

// ---- Gain curve ------------------------------------------------------------------------------

F32 linearToGain(F32 volume)
{
   // The negated test also sends NaN to 0, which a plain comparison with <= would let through to
   // the table index.
   if (!(volume > 0.0f))
      return 0.0f;
   if (volume >= 1.0f)
      return 1.0f;
   // Rounds down to a table step: 0.4 * 128 = 51.2 picks entry 51, a gain of 0.093. Volumes below
   // 1/128 pick entry 0 and are silent.
   return GainTable[U32(volume * 128.0f) & 127];
}

F32 gainToLinear(F32 gain)
{
   if (!(gain > 0.0f))
      return 0.0f;
   if (gain >= 1.0f)
      return 1.0f;
   U32 lo = 0, hi = 128, mid = 64;
   for (;;)
   {
      if (GainTable[mid] == gain)
         break;
      if (gain < GainTable[mid])
         hi = mid;
      else
         lo = mid;
      // The midpoint stops moving once lo and hi are neighbours and mid has come down to lo; that
      // ends the search for gains that match no entry exactly.
      U32 next = lo + (hi - lo) / 2;
      if (next == mid)
         break;
      mid = next;
   }
   return F32(mid) / 128.0f;
}

// ---- Opening and closing ---------------------------------------------------------------------

bool alxOpen()
{
   LayerLock lock(sLock);
   // Closing first lets a second call reopen the device from a clean state. The failure paths
   // below call it too, to undo what was opened so far.
   alxClose();
   if (!loadOpenALLibrary())
      return false;

   AudioBuffer::beginDeviceGeneration();
   sDevice = alcOpenDevice(nullptr);
   if (!sDevice)
   {
      alxClose();
      return false;
   }
   sContext = alcCreateContext(sDevice, nullptr);
   if (!sContext)
   {
      alxClose();
      return false;
   }
   alcMakeContextCurrent(sContext);

   alGetError();
   ALuint sources[Audio::MaxVoices] = {};
   U32 count = Audio::MaxVoices;
   alGenSources(ALsizei(count), sources);
   // alGenSources creates either the whole number asked for or nothing, so the request shrinks by
   // one until it succeeds. A device with room for 10 sources fails at each higher count and
   // leaves sVoiceCount at 10. The alGetError before the first try keeps an older error from being
   // counted as a failure.
   while (alGetError() != AL_NO_ERROR)
   {
      if (--count == 0)
      {
         alxClose();
         return false;
      }
      alGenSources(ALsizei(count), sources);
   }
   sVoiceCount = count;
   for (U32 i = 0; i < Audio::MaxVoices; i++)
   {
      sVoices[i].handle = 0;
      sVoices[i].source = i < count ? sources[i] : 0;
   }
   for (U32 i = 0; i < Audio::NumChannels; i++)
      sChannelVolume[i] = 1.0f;

   alGetError();
   alEnable(AL_DISTANCE_MODEL);
   alDistanceModel(AL_INVERSE_DISTANCE);
   alListenerf(AL_GAIN_LINEAR, 1.0f);
   // Drops errors raised by the settings above, so an implementation that rejects one of them
   // still counts as open.
   alGetError();
   return true;
}

// Works from any stage of opening, since the device, context and sources are each tested before
// they are released. The order matters: sounds stop first, OpenAL names are given back while the
// context is current, then context, device and library go in turn.
void alxClose()
{
   LayerLock lock(sLock);
   alxStopAll();

   while (sLooping.size())
   {
      AudioSourceRecord* record = sLooping.last();
      sLooping.pop_back();
      record->buffer.unlock();
      engineDelete(record);
   }
   sCulledLooping.clear();
   sWaitingLooping.clear();
   for (U32 i = 0; i < sFreeRecords.size(); i++)
   {
      sFreeRecords[i]->buffer.unlock();
      engineDelete(sFreeRecords[i]);
   }
   sFreeRecords.clear();

   for (U32 i = 0; i < Audio::MaxVoices; i++)
      sVoices[i].buffer.unlock();

   if (sContext)
   {
      // Buffers still cached by the resource manager give their OpenAL names
      // back while the device exists; they decode again on next use.
      AudioBuffer::releaseAllALBuffers();
      if (sVoiceCount)
      {
         ALuint sources[Audio::MaxVoices];
         for (U32 i = 0; i < sVoiceCount; i++)
            sources[i] = sVoices[i].source;
         alDeleteSources(ALsizei(sVoiceCount), sources);
      }
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(sContext);
      sContext = nullptr;
   }
   if (sDevice)
   {
      alcCloseDevice(sDevice);
      sDevice = nullptr;
   }
   // Back to empty voices, so no source name of the destroyed context is left to be used after a
   // reopen.
   for (U32 i = 0; i < Audio::MaxVoices; i++)
   {
      sVoices[i] = Voice();
   }
   sVoiceCount = 0;
   unloadOpenALLibrary();
}

bool alxIsOpen()
{
   return sContext != nullptr;
}

U32 alxGetVoiceCount()
{
   return sVoiceCount;
}

// ---- Handles ---------------------------------------------------------------------------------

U32 findVoiceIndex(AudioHandle handle)
{
   for (U32 i = 0; i < sVoiceCount; i++)
      if (sVoices[i].handle && sameSource(sVoices[i].handle, handle))
         return i;
   // The value for not found is MaxVoices, not sVoiceCount; callers compare with MaxVoices even
   // when fewer voices exist.
   return Audio::MaxVoices;
}

// Answers 0xFFFFFFFF when the sound has no voice. The source belongs to the handle only until the
// voice is freed or culled, so the name should not be kept.
ALuint findALSource(AudioHandle handle)
{
   U32 i = findVoiceIndex(handle);
   return i < Audio::MaxVoices ? sVoices[i].source : 0xFFFFFFFFu;
}

// The stream still belongs to sStreaming and the lock ends with this call; alxStop on the same
// handle deletes the object behind the pointer.
AudioStreamSource* alxFindStreamSource(AudioHandle handle)
{
   LayerLock lock(sLock);
   return findStream(handle);
}

// Turns the numbers alxCreateSource stored into the end of a message. NoVoice here is the refusal
// reason, not the handle bit of the same name. None and Unplayable give an empty text.
std::string AudioRefusal::describe() const
{
   char text[200];
   switch (reason)
   {
   case NoChannel:
      std::snprintf(text, sizeof(text), "its description's type %d is no volume channel [0, %d]", channel,
                    S32(Audio::NumChannels) - 1);
      break;
   case Muted: std::snprintf(text, sizeof(text), "its channel %d is muted (volume 0)", channel); break;
   case TooQuiet:
      if (is3D)
         std::snprintf(text, sizeof(text),
                       "too quiet (volume %g x channel %d volume %g x distance attenuation %g = %g, not above %g)",
                       volume, channel, channelVolume, attenuation, score(), AudioStartScore);
      else
         std::snprintf(text, sizeof(text), "too quiet (volume %g x channel %d volume %g = %g, not above %g)", volume,
                       channel, channelVolume, score(), AudioStartScore);
      break;
   case NoVoice:
      std::snprintf(text, sizeof(text), "all %d voices play sounds at least as loud (score %g)",
                    S32(Audio::MaxVoices), score());
      break;
   default: return std::string();
   }
   return text;
}

// Checks loudness, then loads the sound, then looks for a voice, and answers 0 when a step fails.
// refusal.reason is set ahead of each step to what a failure there would mean, so the early
// returns need not set it. A new sound is silent until alxPlay.
AudioHandle alxCreateSource(const AudioDescriptionValues* desc, const char* filename, const MatrixF* transform,
                            AudioSampleEnvironment* sampleEnvironment, AudioRefusal* why)
{
   AudioRefusal unused;
   AudioRefusal& refusal = why ? *why : unused;
   refusal = AudioRefusal();
   refusal.reason = AudioRefusal::Unplayable;
   LayerLock lock(sLock);
   if (!sContext || !desc || !filename || !*filename)
      return 0;

   refusal.volume = desc->volume;
   refusal.channel = desc->type;
   refusal.is3D = transform && desc->is3D;
   if (refusal.is3D)
      refusal.attenuation = distanceAttenuation(transform->getPosition(), *desc);
   F32 gain = refusal.attenuation * desc->volume;

   if (desc->type < 0 || desc->type >= S32(Audio::NumChannels))
   {
      refusal.reason = AudioRefusal::NoChannel;
      return 0;
   }
   refusal.channelVolume = sChannelVolume[desc->type];
   const AudioRefusal::Reason quiet = refusal.channelVolume == 0.0f ? AudioRefusal::Muted : AudioRefusal::TooQuiet;
   refusal.reason = quiet;
   // A one-shot that cannot be heard now is refused outright, before its file is loaded. Looping
   // sounds go on, as they can wait without a voice and become audible later.
   bool oneShot = !desc->isLooping && !desc->isStreaming;
   if (oneShot && sChannelVolume[desc->type] == 0.0f)
      return 0;

   // Volume 0.8 on a channel at 0.5 with an attenuation of 0.75 scores 0.8 * 0.5 * 0.75 = 0.3.
   // This is the number compared with the scores of the voices.
   F32 score = gain * sChannelVolume[desc->type];
   if (oneShot && score <= AudioStartScore)
      return 0;

   // The sound must be playable before any voice is given up for it.
   refusal.reason = AudioRefusal::Unplayable;
   Resource<AudioBuffer> buffer;
   if (!desc->isStreaming)
   {
      buffer = AudioBuffer::find(filename);
      if (!buffer || !buffer->getALBuffer())
         return 0;
   }

   U32 index = Audio::MaxVoices;
   refusal.reason = score > AudioStartScore ? AudioRefusal::NoVoice : quiet;
   if (score > AudioStartScore)
   {
      index = findIdleVoice();
      if (index == Audio::MaxVoices)
      {
         // cullVoice compares stored scores, which date from the last update, so the voices are
         // scored afresh first. Passing true leaves out the sources without a voice, which play no
         // part here.
         alxComputeSourceScores(true);
         if (!cullVoice(score, &index))
            index = Audio::MaxVoices;
      }
   }

   if (index < Audio::MaxVoices)
   {
      refusal.reason = AudioRefusal::Unplayable;
      Voice& voice = sVoices[index];
      alGetError();
      // NoVoice on a handle that sits on a voice means reserved but not started. alxPlay looks for
      // this bit and clears it.
      voice.handle = nextHandle() | NoVoice;
      voice.type = desc->type;
      voice.score = score;
      voice.volume = desc->volume;
      voice.sampleEnvironment = sampleEnvironment;
      if (!desc->isStreaming)
      {
         voice.buffer = buffer;
         configureBufferSource(voice.source, *desc, buffer, desc->is3D ? transform : nullptr);
      }

      if (desc->isLooping && !desc->isStreaming)
      {
         voice.handle |= Looping;
         // The record gets the voice's handle with its state bits and its own hold on the buffer,
         // so the sound can be set up again after its voice was taken.
         AudioSourceRecord* record = takeRecord();
         record->handle = voice.handle;
         record->buffer = buffer;
         describeSource(record, *desc, score, sampleEnvironment, transform);
         sLooping.push_back(record);
      }

      if (desc->isStreaming)
      {
         // StreamNotPlayed makes alxReleaseStoppedSources pass over this voice, whose source is
         // not playing yet.
         voice.handle |= Streaming | StreamNotPlayed;
         AudioStreamSource* stream = createAudioStreamSource(filename);
         if (!stream)
         {
            freeVoice(voice);
            return 0;
         }
         // The source has to be known before configureStreamSource runs, as that opens the stream
         // and writes its settings to this source.
         stream->handle = voice.handle;
         stream->source = voice.source;
         describeSource(stream, *desc, score, sampleEnvironment, transform);
         // A stream that cannot play answers no handle, as a sound that cannot load.
         if (!configureStreamSource(stream))
         {
            stream->close();
            delete stream;
            freeVoice(voice);
            return 0;
         }
         sStreaming.push_back(stream);
      }
      refusal.reason = AudioRefusal::None;
      // Callers get the External bits alone, while the voice and the record keep the full handle.
      // The lookups work with either form.
      return voice.handle & External;
   }

   // Without a voice only a looping sound from a buffer survives, waiting.
   if (desc->isLooping && !desc->isStreaming)
   {
      // Too quiet, or no voice to win: the sound still gets a handle and stays on the waiting list
      // until alxPlay moves it to the culled list.
      AudioSourceRecord* record = takeRecord();
      record->handle = nextHandle() | Looping | NoVoice;
      record->buffer = buffer;
      describeSource(record, *desc, score, sampleEnvironment, transform);
      sLooping.push_back(record);
      sWaitingLooping.push_back(record);
      refusal.reason = AudioRefusal::None;
      return record->handle & External;
   }
   return 0;
}

// False also for a looping sound or stream that was started but is without a voice at the moment.
bool alxIsPlaying(AudioHandle handle)
{
   LayerLock lock(sLock);
   if (!handle)
      return false;
   U32 i = findVoiceIndex(handle);
   if (i == Audio::MaxVoices)
      return false;
   return sourcePlaying(sVoices[i].source);
}

// Starts a reserved voice, or queues a sound without one for restart. Playing a handle that is
// already sounding stops it and answers 0, so this call works as a toggle. A handle comes back for
// a queued sound even when no voice was free, because later updates keep trying.
AudioHandle alxPlay(AudioHandle handle)
{
   LayerLock lock(sLock);
   if (sInPlay)
      return 0;
   struct Guard
   {
      Guard() { sInPlay = true; }
      ~Guard() { sInPlay = false; }
   } guard;

   U32 i = findVoiceIndex(handle);
   if (i < Audio::MaxVoices && sourcePlaying(sVoices[i].source))
   {
      alxStop(handle);
      return 0;
   }

   if (i < Audio::MaxVoices)
   {
      Voice& voice = sVoices[i];
      // Started before and no longer playing: the voice is only waiting to be released, so it is
      // not started again.
      if (!(voice.handle & NoVoice))
         return 0;
      // The state bits live in the voice and in the record or stream, and the copies have to
      // change together. A stream left with NoVoice would not be refilled by
      // alxUpdateStreamingSources.
      voice.handle &= ~(StreamNotPlayed | NoVoice);
      if (AudioSourceRecord* record = findRecord(voice.handle))
         record->handle &= ~(StreamNotPlayed | NoVoice);
      if (AudioStreamSource* stream = findStream(voice.handle))
         stream->handle &= ~(StreamNotPlayed | NoVoice);
      if (!sourcePlaying(voice.source))
         alSourcePlay(voice.source);
      return handle;
   }

   AudioHandle result = 0;
   // Moving the record to the culled list is what marks it as started; from there this call or a
   // later update gives it a voice when its score is above 0.1.
   if (AudioSourceRecord* record = findByHandle(sWaitingLooping, handle))
   {
      removeFrom(sWaitingLooping, record);
      sCulledLooping.push_back(record);
   }
   if (findByHandle(sCulledLooping, handle))
   {
      alxUpdateLoopingSources();
      result = handle;
   }
   if (AudioStreamSource* stream = findByHandle(sWaitingStreaming, handle))
   {
      stream->close();
      removeFrom(sWaitingStreaming, stream);
      sCulledStreaming.push_back(stream);
   }
   if (findByHandle(sCulledStreaming, handle))
   {
      alxUpdateStreamingSources();
      result = handle;
   }
   return result;
}

// Ends the sound for good, with or without a voice: its voice becomes idle, its record is recycled
// or its stream deleted, and the handle matches nothing afterwards. A handle that matches nothing
// has no effect.
void alxStop(AudioHandle handle)
{
   LayerLock lock(sLock);
   U32 i = findVoiceIndex(handle);
   if (i < Audio::MaxVoices)
   {
      // A reserved voice was not started, so there is nothing to stop.
      if (!(sVoices[i].handle & NoVoice))
         alSourceStop(sVoices[i].source);
      freeVoice(sVoices[i]);
   }

   if (handle & Looping)
   {
      if (AudioSourceRecord* record = findByHandle(sLooping, handle))
      {
         // Has to come before reset, which clears the NoVoice bit this reads and would leave the
         // record on a wait list while it is handed out again.
         removeFromWaitLists(record, sWaitingLooping, sCulledLooping);
         record->reset();
         sFreeRecords.push_back(record);
         removeFrom(sLooping, record);
      }
   }

   if (handle & Streaming)
   {
      if (AudioStreamSource* stream = findByHandle(sStreaming, handle))
      {
         removeFromWaitLists(stream, sWaitingStreaming, sCulledStreaming);
         stream->close();
         removeFrom(sStreaming, stream);
         delete stream;
      }
   }
}

// Voices go first, which also removes the looping records and streams that play on them; the two
// lists then hold just the sounds without a voice.
void alxStopAll()
{
   LayerLock lock(sLock);
   for (S32 i = S32(Audio::MaxVoices) - 1; i >= 0; i--)
      if (sVoices[i].handle)
         alxStop(sVoices[i].handle);
   stopEach(sLooping);
   stopEach(sStreaming);
}

// ---- Scheduling ------------------------------------------------------------------------------

void alxComputeSourceScores(bool newSource)
{
   LayerLock lock(sLock);
   Point3F listener = listenerPosition();
   for (U32 i = 0; i < sVoiceCount; i++)
   {
      Voice& voice = sVoices[i];
      if (!voice.handle)
      {
         voice.score = 0.0f;
         continue;
      }
      voice.score = channelVolume(voice.type) * voice.volume;
      ALint relative = 0;
      alGetSourcei(voice.source, AL_SOURCE_RELATIVE, &relative);
      // A source relative to the listener has no distance to lose loudness by and keeps channel
      // volume times its own volume.
      if (relative == 0)
      {
         Point3F position(0.0f, 0.0f, 0.0f);
         alGetSourcefv(voice.source, AL_POSITION, &position.x);
         F32 reference = 0.0f, maximum = 1.0f;
         alGetSourcef(voice.source, AL_REFERENCE_DISTANCE, &reference);
         alGetSourcef(voice.source, AL_MAX_DISTANCE, &maximum);
         voice.score *= distanceFactor(position, listener, reference, maximum);
      }
   }
   if (newSource)
      return;

   U32 now = nowMs();
   auto scoreOf = [&](const AudioDescriptionValues& desc, const Point3F& position) {
      F32 score = desc.volume;
      if (desc.is3D)
         score *= distanceFactor(position, listener, desc.referenceDistance, desc.maxDistance);
      return score * channelVolume(desc.type);
   };
   for (U32 i = 0; i < sLooping.size(); i++)
   {
      AudioSourceRecord* record = sLooping[i];
      // Uses the same 500 ms as gatherRestartCandidates, so a source is scored afresh by the time
      // it can become a candidate.
      if ((record->handle & NoVoice) && now - record->cullTime >= 500)
         record->score = scoreOf(record->description, record->position);
   }
   for (U32 i = 0; i < sStreaming.size(); i++)
   {
      AudioStreamSource* stream = sStreaming[i];
      if ((stream->handle & NoVoice) && now - stream->cullTime >= 500)
         stream->score = scoreOf(stream->description, stream->position);
   }
}

bool cullVoice(F32 score, U32* index)
{
   LayerLock lock(sLock);
   alGetError();
   U32 found = Audio::MaxVoices;
   for (U32 i = 0; i < sVoiceCount; i++)
      if (sVoices[i].score < score && (found == Audio::MaxVoices || sVoices[i].score < sVoices[found].score))
         found = i;
   if (found == Audio::MaxVoices)
      return false;

   Voice& voice = sVoices[found];
   // Decides the list below: a sound that was playing is culled and comes back by itself, while
   // one only reserved waits for its alxPlay.
   bool started = !(voice.handle & NoVoice);
   // Stopped first: a stream's buffers can only be released from a stopped source.
   alSourceStop(voice.source);

   if (voice.handle & Looping)
   {
      AudioSourceRecord* record = findByHandle(sLooping, voice.handle);
      if (record)
      {
         if (!started)
            sWaitingLooping.push_back(record);
         else
         {
            record->handle |= NoVoice;
            // Starts the 500 ms in which this sound cannot ask for a voice again.
            record->cullTime = nowMs();
            sCulledLooping.push_back(record);
         }
      }
   }
   if (voice.handle & Streaming)
   {
      AudioStreamSource* stream = findByHandle(sStreaming, voice.handle);
      if (stream)
      {
         // Its buffers leave the stopped source now: the next sound on this
         // voice must not find them queued, nor a later close touch its source.
         if (!started)
         {
            stream->close();
            sWaitingStreaming.push_back(stream);
         }
         else
         {
            stream->handle |= NoVoice;
            stream->close();
            stream->cullTime = nowMs();
            sCulledStreaming.push_back(stream);
         }
      }
   }

   // A one-shot has no record, so clearing the voice ends it; its handle matches nothing from here
   // on.
   voice.handle = 0;
   voice.buffer.unlock();
   *index = found;
   return true;
}

// Silences positioned sounds beyond their maximum distance, which the inverse distance model alone
// would still let through faintly. It also brings back the gain of sounds that are in range again.
void alxUpdateDistanceGains()
{
   LayerLock lock(sLock);
   Point3F listener = listenerPosition();
   for (U32 i = 0; i < sVoiceCount; i++)
   {
      Voice& voice = sVoices[i];
      if (!voice.handle)
         continue;
      ALint relative = 0;
      alGetSourcei(voice.source, AL_SOURCE_RELATIVE, &relative);
      if (relative == 1)
         continue;
      Point3F position(0.0f, 0.0f, 0.0f);
      F32 maximum = 0.0f;
      alGetSourcefv(voice.source, AL_POSITION, &position.x);
      alGetSourcef(voice.source, AL_MAX_DISTANCE, &maximum);
      Point3F delta(position.x - listener.x, position.y - listener.y, position.z - listener.z);
      // The maximum itself still counts as in range. Only channel and sound volume go in, as the
      // falloff inside the range is left to OpenAL.
      F32 gain = delta.lenWithDeadZone() <= maximum ? channelVolume(voice.type) * voice.volume : 0.0f;
      alSourcef(voice.source, AL_GAIN, linearToGain(gain));
   }
}

// Frees voices whose source is no longer playing. A started looping sound goes back on the culled
// list, a stream does so only if it loops, and a one-shot simply ends.
void alxReleaseStoppedSources()
{
   LayerLock lock(sLock);
   for (U32 i = 0; i < sVoiceCount; i++)
   {
      Voice& voice = sVoices[i];
      if (!voice.handle || (voice.handle & StreamNotPlayed))
         continue;
      if (sourcePlaying(voice.source))
         continue;
      if (!(voice.handle & NoVoice))
      {
         if (voice.handle & Looping)
         {
            AudioSourceRecord* record = findByHandle(sLooping, voice.handle);
            if (record && !(record->handle & NoVoice))
            {
               // cullTime is left as it was, so a looping sound that was not culled lately can
               // restart within the same alxUpdate.
               sCulledLooping.push_back(record);
               record->handle |= NoVoice;
            }
         }
         if (voice.handle & Streaming)
         {
            // A stream that stopped on its own: a looping one waits for a
            // restart, any other has finished and is no longer refilled.
            AudioStreamSource* stream = findByHandle(sStreaming, voice.handle);
            if (stream && !(stream->handle & NoVoice))
            {
               if (stream->description.isLooping)
               {
                  stream->handle |= NoVoice;
                  stream->close();
                  sCulledStreaming.push_back(stream);
               }
               else
               {
                  // Its buffers leave the source before another sound takes it.
                  stream->finished = true;
                  stream->close();
               }
            }
         }
      }
      // Also reached for a sound from a buffer that was reserved but not played, which loses its
      // voice here.
      voice.handle = 0;
      voice.buffer.unlock();
   }
}

// Gives voices back to culled looping sounds, loudest first, taking an idle voice or culling a
// quieter sound. Scores have to be current, which alxUpdate sees to by calling
// alxComputeSourceScores before.
void alxUpdateLoopingSources()
{
   LayerLock lock(sLock);
   if (!sCulledLooping.size() || !gatherRestartCandidates(sCulledLooping, sLoopingCandidates))
      return;

   for (U32 c = 0; c < sLoopingCandidates.size(); c++)
   {
      AudioSourceRecord* record = sLoopingCandidates[c];
      U32 index = findIdleVoice();
      if (index == Audio::MaxVoices)
      {
         // No voice is quieter than this record, and the candidates after it are no louder, so
         // none of them could win one either.
         if (!cullVoice(record->score, &index))
            return;
         // Without a buffer there is nothing to play, so the record is recycled. The voice just
         // culled stays idle and goes to the next candidate through findIdleVoice.
         if (!record->buffer)
         {
            removeFrom(sCulledLooping, record);
            if (removeFrom(sLooping, record))
            {
               record->reset();
               sFreeRecords.push_back(record);
            }
            continue;
         }
      }

      Voice& voice = sVoices[index];
      // Off the culled list before it starts, or the next update would put the same sound on a
      // second voice.
      removeFrom(sCulledLooping, record);
      takeOverVoice(voice, record);
      voice.buffer = record->buffer;
      alGetError();
      configureRecordSource(voice.source, record);
      record->handle &= ~(StreamNotPlayed | NoVoice);
      startVoice(index);
   }
}

void alxUpdateStreamingSources()
{
   LayerLock lock(sLock);
   // Only streams that hold a voice and are still running are refilled. The source name kept by a
   // culled or finished stream may by now belong to another sound.
   for (U32 i = 0; i < sStreaming.size(); i++)
      if (!(sStreaming[i]->handle & NoVoice) && !sStreaming[i]->finished)
         sStreaming[i]->refill();

   if (!sCulledStreaming.size() || !gatherRestartCandidates(sCulledStreaming, sStreamingCandidates))
      return;

   for (U32 c = 0; c < sStreamingCandidates.size(); c++)
   {
      AudioStreamSource* stream = sStreamingCandidates[c];
      U32 index = findIdleVoice();
      // As with looping sounds, the first candidate that wins no voice ends the search, because
      // the rest are no louder.
      if (index == Audio::MaxVoices && !cullVoice(stream->score, &index))
         return;

      Voice& voice = sVoices[index];
      removeFrom(sCulledStreaming, stream);
      // The stream may return on a different voice than it left, and configureStreamSource writes
      // to stream->source, so this comes first.
      stream->source = voice.source;
      stream->finished = false;
      configureStreamSource(stream);
      takeOverVoice(voice, stream);
      alGetError();
      stream->handle &= ~(StreamNotPlayed | NoVoice);
      startVoice(index);
   }
}

// The order carries the result: stopped voices are released before scoring, so they count as idle,
// and scores are fresh before the two restart steps compare them. Looping sounds choose before
// streams do.
void alxUpdate()
{
   LayerLock lock(sLock);
   alxUpdateDistanceGains();
   alxReleaseStoppedSources();
   alxComputeSourceScores(false);
   alxUpdateLoopingSources();
   alxUpdateStreamingSources();
}

// ---- Volume channels and source parameters ---------------------------------------------------

bool alxSetChannelVolume(U32 channel, F32 volume)
{
   LayerLock lock(sLock);
   // Clamps to 0 to 1; NaN fails both comparisons and becomes 0.
   volume = volume > 1.0f ? 1.0f : (volume > 0.0f ? volume : 0.0f);
   if (channel >= Audio::NumChannels)
   {
      Con::errorf("alxSetChannelVolume: channel '%d' out of range [0, %d]", S32(channel), S32(Audio::NumChannels) - 1);
      return false;
   }
   sChannelVolume[channel] = volume;
   for (U32 i = 0; i < sVoiceCount; i++)
   {
      Voice& voice = sVoices[i];
      if (!voice.handle || voice.type != S32(channel))
         continue;
      ALint state = AL_STOPPED;
      alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
      // Sounding voices change at once; a voice that is not playing keeps its gain here. With a
      // channel at 0.5 and a sound at 0.8 the product is 0.4, a gain of 0.093.
      if (state == AL_PLAYING)
         alSourcef(voice.source, AL_GAIN, linearToGain(clampUnit(volume * voice.volume)));
   }
   return true;
}

F32 alxGetChannelVolume(U32 channel)
{
   if (channel >= Audio::NumChannels)
   {
      Con::errorf("alxGetChannelVolume: invalid channel '%d'", S32(channel));
      return 0.0f;
   }
   return sChannelVolume[channel];
}

namespace {

// The values a record or stream keeps for itself, so that a source without a
// voice remembers them.
template <class Source>
void storeFloat(Source* source, ALenum parameter, ALfloat value)
{
   switch (parameter)
   {
   // The description keeps linear volume, so a gain is converted on the way in and loadFloat
   // converts it back. The table steps show: storing a gain of 0.45 reads back as 0.430.
   case AL_GAIN: source->description.volume = gainToLinear(value); break;
   case AL_GAIN_LINEAR: source->description.volume = value; break;
   case AL_PITCH: source->pitch = value; break;
   case AL_REFERENCE_DISTANCE: source->description.referenceDistance = value; break;
   case AL_MAX_DISTANCE: source->description.maxDistance = value; break;
   case AL_CONE_OUTER_GAIN: source->description.coneOutsideVolume = value; break;
   default: break;
   }
}

// Counterpart of storeFloat. Answers false and leaves value untouched for a parameter that is not
// kept, so the caller's initial value stands.
template <class Source>
bool loadFloat(Source* source, ALenum parameter, ALfloat* value)
{
   switch (parameter)
   {
   case AL_GAIN: *value = linearToGain(source->description.volume); return true;
   case AL_GAIN_LINEAR: *value = source->description.volume; return true;
   case AL_PITCH: *value = source->pitch; return true;
   case AL_REFERENCE_DISTANCE: *value = source->description.referenceDistance; return true;
   case AL_MAX_DISTANCE: *value = source->description.maxDistance; return true;
   case AL_CONE_OUTER_GAIN: *value = source->description.coneOutsideVolume; return true;
   default: return false;
   }
}

// Other parameters are dropped; position and direction are the only vectors a record or stream
// keeps.
template <class Source>
void store3f(Source* source, ALenum parameter, ALfloat x, ALfloat y, ALfloat z)
{
   if (parameter == AL_POSITION)
      source->position.set(x, y, z);
   else if (parameter == AL_DIRECTION)
      source->direction.set(x, y, z);
}

template <class Source>
bool load3f(Source* source, ALenum parameter, ALfloat* x, ALfloat* y, ALfloat* z)
{
   const Point3F* p = parameter == AL_POSITION ? &source->position
                      : parameter == AL_DIRECTION ? &source->direction
                                                  : nullptr;
   if (!p)
      return false;
   *x = p->x;
   *y = p->y;
   *z = p->z;
   return true;
}

// The cone angles are the only integers kept; anything else reaches just a source that has a
// voice.
template <class Source>
void storeInt(Source* source, ALenum parameter, ALint value)
{
   if (parameter == AL_CONE_INNER_ANGLE)
      source->description.coneInsideAngle = value;
   else if (parameter == AL_CONE_OUTER_ANGLE)
      source->description.coneOutsideAngle = value;
}

template <class Source>
bool loadInt(Source* source, ALenum parameter, ALint* value)
{
   switch (parameter)
   {
   case AL_CONE_INNER_ANGLE: *value = source->description.coneInsideAngle; return true;
   case AL_CONE_OUTER_ANGLE: *value = source->description.coneOutsideAngle; return true;
   case AL_LOOPING: *value = 1; return true;
   default: return false;
   }
}

}  // namespace

// Changes the sound wherever it lives: on its voice, and in its record or stream so that the value
// lasts through a loss of the voice. Answers false when the handle matches neither.
bool alxSourcef(AudioHandle handle, ALenum parameter, ALfloat value)
{
   LayerLock lock(sLock);
   bool found = false;
   U32 i = findVoiceIndex(handle);
   if (i < Audio::MaxVoices)
   {
      found = true;
      Voice& voice = sVoices[i];
      // Gain is turned into linear volume first, because the channel volume has to be multiplied
      // in on the linear scale. On a channel at 0.5, a gain of 0.123 becomes volume 0.5, the
      // product is 0.25 and the source gets 0.053. The stores below then receive the linear value
      // too.
      if (parameter == AL_GAIN)
      {
         value = gainToLinear(value);
         parameter = AL_GAIN_LINEAR;
      }
      if (parameter == AL_GAIN_LINEAR)
      {
         voice.volume = value;
         alSourcef(voice.source, AL_GAIN, linearToGain(clampUnit(value * channelVolume(voice.type))));
      }
      else
         alSourcef(voice.source, parameter, value);
   }
   if (AudioSourceRecord* record = findRecord(handle))
   {
      found = true;
      storeFloat(record, parameter, value);
   }
   if (AudioStreamSource* stream = findStream(handle))
   {
      found = true;
      storeFloat(stream, parameter, value);
   }
   return found;
}

// False when the layer is closed or OpenAL rejects the parameter or value. The first alGetError
// clears older errors so that the last one reports on this call alone.
bool alxListenerf(ALenum parameter, ALfloat value)
{
   LayerLock lock(sLock);
   if (!sContext)
      return false;
   alGetError();
   if (parameter == AL_GAIN_LINEAR)
      alListenerf(AL_GAIN, linearToGain(value));
   else
      alListenerf(parameter, value);
   return alGetError() == AL_NO_ERROR;
}

// Sets the source at once and the stored copy as well, which scoring uses to tell whether a sound
// without a voice has come within hearing.
void alxSource3f(AudioHandle handle, ALenum parameter, ALfloat x, ALfloat y, ALfloat z)
{
   LayerLock lock(sLock);
   U32 i = findVoiceIndex(handle);
   if (i < Audio::MaxVoices)
   {
      ALfloat values[3] = {x, y, z};
      alSourcefv(sVoices[i].source, parameter, values);
   }
   if (AudioSourceRecord* record = findRecord(handle))
      store3f(record, parameter, x, y, z);
   if (AudioStreamSource* stream = findStream(handle))
      store3f(stream, parameter, x, y, z);
}

void alxSourcei(AudioHandle handle, ALenum parameter, ALint value)
{
   LayerLock lock(sLock);
   U32 i = findVoiceIndex(handle);
   if (i < Audio::MaxVoices)
      alSourcei(sVoices[i].source, parameter, value);
   if (AudioSourceRecord* record = findRecord(handle))
      storeInt(record, parameter, value);
   if (AudioStreamSource* stream = findStream(handle))
      storeInt(stream, parameter, value);
}

// Asks the voice first and the stored values otherwise; an unknown handle or parameter that is not
// kept gives 0.
F32 alxGetSourcef(AudioHandle handle, ALenum parameter)
{
   LayerLock lock(sLock);
   ALfloat value = 0.0f;
   U32 i = findVoiceIndex(handle);
   if (i < Audio::MaxVoices)
   {
      // Volume is answered from the voice, since the gain on the source already has the channel
      // volume multiplied in and may be cut to 0 by distance.
      if (parameter == AL_GAIN_LINEAR)
         value = sVoices[i].volume;
      else if (parameter == AL_GAIN)
         value = linearToGain(sVoices[i].volume);
      else
         alGetSourcef(sVoices[i].source, parameter, &value);
   }
   else
      loadStored(handle, [&](auto* source) { loadFloat(source, parameter, &value); });
   return value;
}

// Answers (0, 0, 0) when the handle matches nothing or the parameter is not kept; the three
// pointers are written in every case and must not be null.
void alxGetSource3f(AudioHandle handle, ALenum parameter, ALfloat* x, ALfloat* y, ALfloat* z)
{
   LayerLock lock(sLock);
   ALfloat values[3] = {0.0f, 0.0f, 0.0f};
   U32 i = findVoiceIndex(handle);
   if (i < Audio::MaxVoices)
      alGetSourcefv(sVoices[i].source, parameter, values);
   else
      loadStored(handle, [&](auto* source) { load3f(source, parameter, &values[0], &values[1], &values[2]); });
   *x = values[0];
   *y = values[1];
   *z = values[2];
}

S32 alxGetSourcei(AudioHandle handle, ALenum parameter)
{
   LayerLock lock(sLock);
   ALint value = 0;
   U32 i = findVoiceIndex(handle);
   if (i < Audio::MaxVoices)
      alGetSourcei(sVoices[i].source, parameter, &value);
   else
      loadStored(handle, [&](auto* source) { loadInt(source, parameter, &value); });
   return value;
}

// ---- State for tests -------------------------------------------------------------------------

AudioLayerCounts alxGetCounts()
{
   LayerLock lock(sLock);
   // A sound can be counted more than once: a playing looping sound is both a busy voice and a
   // looping record, and a culled one is in both looping and culledLooping.
   AudioLayerCounts counts = {};
   for (U32 i = 0; i < sVoiceCount; i++)
      if (sVoices[i].handle)
         counts.busyVoices++;
   counts.looping = sLooping.size();
   counts.culledLooping = sCulledLooping.size();
   counts.waitingLooping = sWaitingLooping.size();
   counts.streaming = sStreaming.size();
   counts.culledStreaming = sCulledStreaming.size();
   counts.waitingStreaming = sWaitingStreaming.size();
   counts.freeRecords = sFreeRecords.size();
   return counts;
}

// Answers the full internal handle with its state bits, unlike alxCreateSource; 0 for an idle
// voice or an index past the last one.
AudioHandle alxGetVoiceHandle(U32 index)
{
   LayerLock lock(sLock);
   return index < sVoiceCount ? sVoices[index].handle : 0;
}

// ---- The main loop's update ----------------------------------------------------------------

namespace {

// Lets the main loop reach this layer through the AudioService interface.
class SoundLayerService : public AudioService
{
public:
   void update() override { alxUpdate(); }
   void closeAtExit() override
   {
      // Skips the close when there is no context, as after a failed open or an earlier alxClose.
      if (alxIsOpen())
         alxClose();
   }
};

SoundLayerService sService;

// Registers the service and the stop hook from a static constructor, before main runs. It is
// declared after sService, so the object whose address it passes on is already constructed.
struct Attach
{
   Attach()
   {
      EngineServices::setAudio(&sService);
      gWindowHooks.stopAllSounds = alxStopAll;
   }
} sAttach;

}  // namespace
