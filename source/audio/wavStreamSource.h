#pragma once
// A stream source that reads the PCM data of a RIFF WAVE file into a ring of
// 16 OpenAL buffers of at most 32 KiB, refilled as the source finishes with them.
#include "audio/audioStreamSource.h"

class Stream;

class WavStreamSource : public AudioStreamSource
{
public:
   enum : U32
   {
      NumBuffers = 16,
      BufferSize = 32768
   };

   explicit WavStreamSource(const char* filename);
   ~WavStreamSource() override;

   bool open() override;
   bool refill() override;
   void close() override;
   /// Not kept for wave streams: a warning and -1.
   F32 getElapsedTime() override;
   F32 getTotalTime() override;
   /// Not available for wave streams: a warning and false.
   bool seekToTime(F32 seconds) override;

   U32 getQueuedBufferCount() const { return mBuffersQueued; }
   /// Whether the ring's OpenAL buffers exist (from open to close).
   bool hasBuffers() const { return mBuffersMade; }

private:
   /// Prints a file's fault the first time only: a looping stream is opened
   /// again on every restart.
   void reportFault(const char* format, ...) ENGINE_PRINTF(2, 3);
   /// Finds the format and data chunks; false (with a console error) for a
   /// file that holds no PCM data this source can play.
   bool readHeader();
   /// Reads the next chunk of sample data; its byte count.
   U32 readChunk();
   /// Fills and queues up to NumBuffers buffers from the stream's position.
   bool fillBuffers();
   /// Back to the start of the sample data; false when the stream cannot seek.
   bool rewind();
   void closeStream();

   ALuint mBuffers[NumBuffers] = {};
   Stream* mStream = nullptr;
   bool mReady = false;
   bool mEndOfData = false;
   ALenum mFormat = 0;
   ALsizei mFrequency = 0;
   U32 mFrameBytes = 1;
   U32 mDataSize = 0;
   U32 mBytesLeft = 0;
   U32 mDataStart = 0;
   U32 mBuffersQueued = 0;
   bool mBuffersMade = false;
   U8* mChunk = nullptr;
   bool mFaultReported = false;
};
