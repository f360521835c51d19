#pragma once
// A sound that plays from a ring of OpenAL buffers refilled while it plays,
// instead of one buffer holding the whole file. The sound layer creates stream
// sources through createAudioStreamSource, configures and starts them, and its
// update refills them.
#include "audio/audioTypes.h"

class AudioSampleEnvironment;

class AudioStreamSource
{
public:
   virtual ~AudioStreamSource() = default;
   /// Prepares the buffers and queues the first data on `source`.
   virtual bool open() = 0;
   /// Puts new data into the buffers the source has finished with.
   virtual bool refill() = 0;
   /// Releases file, decoder and buffers.
   virtual void close() = 0;
   virtual F32 getElapsedTime() = 0;
   virtual F32 getTotalTime() = 0;
   virtual bool seekToTime(F32 seconds) = 0;
   void pause() { alSourcePause(source); }
   void resume() { alSourcePlay(source); }

   AudioHandle handle = 0;
   ALuint source = 0;
   AudioDescriptionValues description = {};
   AudioSampleEnvironment* sampleEnvironment = nullptr;
   Point3F position = Point3F(0.0f, 0.0f, 0.0f);
   Point3F direction = Point3F(0.0f, 1.0f, 0.0f);
   F32 pitch = 1.0f;
   F32 score = 0.0f;
   U32 cullTime = 0;
   /// Set when a stream that does not loop has played to its end: it is no
   /// longer refilled, so its last buffers never replay on a freed voice.
   bool finished = false;
   bool isOpen = false;
   /// The text passed to the factory.
   const char* filename = nullptr;
};

/// The stream source kind for a file name, or null when none reads it.
AudioStreamSource* createAudioStreamSource(const char* filename);

/// Installs the factory of the stream source kinds (null: no kind, every
/// streaming request fails).
typedef AudioStreamSource* (*AudioStreamSourceFactory)(const char* filename);
void setAudioStreamSourceFactory(AudioStreamSourceFactory factory);
