#pragma once
// A stream source that decodes an Ogg Vorbis file into a ring of 16 OpenAL
// buffers of at most 32 KiB, refilled as the source finishes with them.
#include "audio/audioStreamSource.h"

class Stream;
struct OggVorbis_File;

class VorbisStreamSource : public AudioStreamSource
{
public:
   enum : U32
   {
      NumBuffers = 16,
      BufferSize = 32768,
      /// Largest piece asked of the decoder at once.
      ReadSize = 4096
   };

   explicit VorbisStreamSource(const char* filename);
   ~VorbisStreamSource() override;

   bool open() override;
   bool refill() override;
   void close() override;
   F32 getElapsedTime() override;
   F32 getTotalTime() override;
   bool seekToTime(F32 seconds) override;

   /// Buffers on the source's queue (a countdown once the data has ended).
   U32 getQueuedBufferCount() const { return mBuffersQueued; }
   bool isAtEndOfData() const { return mEndOfData; }
   /// Whether the ring's OpenAL buffers exist (from open to close).
   bool hasBuffers() const { return mBuffersMade; }

private:
   /// Prints a file's fault the first time only: a looping stream is opened
   /// again on every restart.
   void reportFault(const char* format, ...) ENGINE_PRINTF(2, 3);
   /// Decodes up to BufferSize bytes into the chunk; the byte count.
   U32 readChunk();
   U32 nextChunk();
   /// Fills and queues up to NumBuffers buffers from the reader's position.
   bool fillBuffers();
   /// Back to the start of the data; false when the reader cannot seek.
   bool rewind();
   void closeReader();

   ALuint mBuffers[NumBuffers] = {};
   Stream* mStream = nullptr;
   bool mReady = false;
   bool mEndOfData = false;
   ALenum mFormat = 0;
   ALsizei mFrequency = 0;
   U32 mTotalBytes = 0;
   U32 mBytesLeft = 0;
   U32 mBuffersQueued = 0;
   bool mBuffersMade = false;
   bool mReaderOpen = false;
   int mSection = 0;
   OggVorbis_File* mReader = nullptr;
   U8* mChunk = nullptr;
   bool mFaultReported = false;
};
