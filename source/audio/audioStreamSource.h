#pragma once
// A sound that plays from a ring of OpenAL buffers refilled while it plays,
// instead of one buffer holding the whole file. The sound layer creates stream
// sources through createAudioStreamSource, configures and starts them, and its
// update refills them.
#include "audio/audioTypes.h"

class AudioSampleEnvironment;
class Stream;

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

/// A stream source that reads its file into a ring of NumBuffers OpenAL
/// buffers of at most BufferSize bytes, refilled as the source finishes with
/// them. Each file kind supplies the reading: openInput, readChunk, rewind and
/// closeInput.
class BufferedStreamSource : public AudioStreamSource
{
public:
   enum : U32
   {
      NumBuffers = 16,
      BufferSize = 32768
   };

   ~BufferedStreamSource() override;

   bool open() override;
   bool refill() override;
   void close() override;

   /// Buffers on the source's queue (a countdown once the data has ended).
   U32 getQueuedBufferCount() const { return mBuffersQueued; }
   bool isAtEndOfData() const { return mEndOfData; }
   /// Whether the ring's OpenAL buffers exist (from open to close).
   bool hasBuffers() const { return mBuffersMade; }

protected:
   explicit BufferedStreamSource(const char* filename);

   /// Opens the file and reads its layout (format, frequency, data size);
   /// false when it cannot be played. What it opened is released by closeInput.
   virtual bool openInput() = 0;
   /// Puts the next chunk of sound into mChunk and returns its byte count;
   /// sets mEndOfData when the data ends.
   virtual U32 readChunk() = 0;
   /// Back to the start of the data; false when the input cannot seek.
   virtual bool rewind() = 0;
   /// Bytes of sound data in the whole input (mBytesLeft counts down from it).
   virtual U32 dataBytes() const = 0;
   /// Releases what openInput opened; closes mStream.
   virtual void closeInput();

   /// Opens mStream on the file; false (with a fault naming kind) when absent.
   bool openStream(const char* kind);
   /// Prints a file's fault the first time only: a looping stream is opened
   /// again on every restart.
   void reportFault(const char* format, ...) ENGINE_PRINTF(2, 3);
   /// Fills and queues up to NumBuffers buffers from the input's position.
   bool fillBuffers();
   /// Refills and queues again the buffers the source has finished playing;
   /// false on an OpenAL error or once the last buffer has played out.
   bool requeueProcessed();
   /// Seconds into the data of the sample being heard: the start of the oldest
   /// queued buffer's data plus the source's offset into its queue. -1 with
   /// nothing queued.
   F64 heardSeconds();

   ALuint mBuffers[NumBuffers] = {};
   Stream* mStream = nullptr;
   U8* mChunk = nullptr;
   bool mReady = false;
   bool mEndOfData = false;
   ALenum mFormat = 0;
   ALsizei mFrequency = 0;
   U32 mBytesLeft = 0;
   U32 mBuffersQueued = 0;
   bool mBuffersMade = false;
   bool mFaultReported = false;

private:
   /// A queued buffer's data: where it starts in the input and its size, in bytes.
   struct QueuedPiece
   {
      U32 start;
      U32 size;
   };
   /// Queues buffer, filled with the n bytes just read, and records its piece.
   bool queueChunk(ALuint buffer, U32 n);
   /// The pieces of the buffers on the source's queue, oldest first (a ring).
   QueuedPiece mPieces[NumBuffers] = {};
   U32 mFirstPiece = 0;
   U32 mPieceCount = 0;
};

/// The stream source kind for a file name, or null when none reads it.
AudioStreamSource* createAudioStreamSource(const char* filename);

/// Installs the factory of the stream source kinds (null: no kind, every
/// streaming request fails).
typedef AudioStreamSource* (*AudioStreamSourceFactory)(const char* filename);
void setAudioStreamSourceFactory(AudioStreamSourceFactory factory);
