/*
 * Keeps a sound playing from a ring of OpenAL buffers, leaving the reading of each file kind to
 * virtual methods. open clears the source, opens the input, makes the buffers and has fillBuffers
 * queue the first chunks; refill must then be called repeatedly to take played buffers off the
 * queue, fill them and queue them again. Chunks pass through mChunk, and a parallel ring of pieces
 * records which bytes the queued buffers hold, from which heardSeconds works out the playing
 * position.
 */
#include "audio/audioStreamSource.h"

#include "console/console.h"
#include "core/resManager.h"
#include "platform/platformMemory.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
// Constant initialisation sets this null before any static object's constructor runs, so a factory
// installed by such a constructor in another file is not overwritten.
AudioStreamSourceFactory sFactory = nullptr;
}

AudioStreamSource* createAudioStreamSource(const char* filename)
{
   if (!filename || !sFactory)
      return nullptr;
   return sFactory(filename);
}

void setAudioStreamSourceFactory(AudioStreamSourceFactory factory)
{
   sFactory = factory;
}

// ---- The buffer ring ------------------------------------------------------------------------

BufferedStreamSource::BufferedStreamSource(const char* name)
{
   // Only the pointer is kept, so the name must outlive the source.
   filename = name;
   mChunk = static_cast<U8*>(memoryAlloc(BufferSize));
}

BufferedStreamSource::~BufferedStreamSource()
{
   if (mChunk)
      memoryFree(mChunk);
}

void BufferedStreamSource::reportFault(const char* format, ...)
{
   if (mFaultReported)
      return;
   mFaultReported = true;
   char text[1024];
   va_list args;
   va_start(args, format);
   std::vsnprintf(text, sizeof(text), format, args);
   va_end(args);
   Con::errorf("%s", text);
}

bool BufferedStreamSource::openStream(const char* kind)
{
   mStream = ResourceManager ? ResourceManager->openStream(filename) : nullptr;
   if (!mStream)
      reportFault("%s: cannot open '%s'", kind, filename);
   return mStream != nullptr;
}

void BufferedStreamSource::closeInput()
{
   if (mStream && ResourceManager)
      ResourceManager->closeStream(mStream);
   mStream = nullptr;
}

bool BufferedStreamSource::open()
{
   if (isOpen || mBuffersMade || mStream)
      close();
   mEndOfData = false;
   finished = false;
   alSourceStop(source);
   alSourcei(source, AL_BUFFER, 0);
   if (!mChunk || !filename)
      return false;
   if (!openInput())
   {
      closeInput();
      return false;
   }

   // Clears an older error, so that the check below sees only what alGenBuffers raised.
   alGetError();
   alGenBuffers(NumBuffers, mBuffers);
   if (alGetError() != AL_NO_ERROR)
   {
      std::memset(mBuffers, 0, sizeof(mBuffers));
      closeInput();
      return false;
   }
   mBuffersMade = true;
   // A failure here leaves the buffers and the input held; mBuffersMade makes the next open or
   // close release them.
   if (!fillBuffers())
      return false;
   mReady = true;
   isOpen = true;
   return true;
}

bool BufferedStreamSource::queueChunk(ALuint buffer, U32 n)
{
   alBufferData(buffer, mFormat, mChunk, ALsizei(n), mFrequency);
   if (alGetError() != AL_NO_ERROR)
      return false;
   alSourceQueueBuffers(source, 1, &buffer);
   if (alGetError() != AL_NO_ERROR)
      return false;
   // The chunk ends where the input now stands (a loop may have restarted it).
   const U32 end = dataBytes() - mBytesLeft;
   // With 100000 bytes of data and 34464 left after the second full chunk, end is 65536 and the
   // piece starts at 32768. Callers rewind only after queuing, since a rewind moves the position
   // that end is taken from.
   mPieces[(mFirstPiece + mPieceCount) % NumBuffers] = {end >= n ? end - n : 0, n};
   if (mPieceCount < NumBuffers)
      mPieceCount++;
   return true;
}

bool BufferedStreamSource::fillBuffers()
{
   // The source's queue is empty here.
   mFirstPiece = mPieceCount = 0;
   U32 count = 0;
   while (count < NumBuffers)
   {
      U32 n = readChunk();
      if (n == 0)
         break;
      if (!queueChunk(mBuffers[count], n))
         return false;
      count++;
      // A looping stream goes on from the start, so that its ring stays full.
      if (mEndOfData && !(description.isLooping && rewind()))
         break;
   }
   mBuffersQueued = count;
   // Looping is done by rewinding the input; AL_LOOPING would have the source repeat its queued
   // buffers instead.
   alSourcei(source, AL_LOOPING, AL_FALSE);
   return true;
}

bool BufferedStreamSource::refill()
{
   if (!isOpen)
      return false;
   if (mEndOfData && description.isLooping)
      rewind();
   alGetError();
   return requeueProcessed();
}

bool BufferedStreamSource::requeueProcessed()
{
   ALint processed = 0;
   alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
   for (; processed > 0; processed--)
   {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(source, 1, &buffer);
      if (alGetError() != AL_NO_ERROR)
         return false;
      // The unqueued buffer was the oldest, so the oldest piece goes too, keeping the record in
      // step with the queue.
      if (mPieceCount)
      {
         mFirstPiece = (mFirstPiece + 1) % NumBuffers;
         mPieceCount--;
      }

      bool requeued = false;
      if (!mEndOfData)
      {
         U32 n = readChunk();
         if (n)
         {
            if (!queueChunk(buffer, n))
               return false;
            requeued = true;
         }
         if (mEndOfData && description.isLooping)
            rewind();
      }
      if (!requeued)
      {
         // No data went back in, so the ring shrinks by one. Once the data has ended, three queued
         // buffers count down 2, 1, 0, and only the zero sets finished, which tells a played-out
         // stream from an OpenAL error.
         if (mBuffersQueued)
            mBuffersQueued--;
         if (mBuffersQueued == 0)
         {
            finished = true;
            return false;
         }
      }
   }
   return true;
}

void BufferedStreamSource::close()
{
   mReady = false;
   if (mBuffersMade)
   {
      // A source must be stopped before its buffers can leave its queue.
      alSourceStop(source);
      alSourcei(source, AL_BUFFER, 0);
      if (mBuffers[0])
         alDeleteBuffers(NumBuffers, mBuffers);
      std::memset(mBuffers, 0, sizeof(mBuffers));
      mBuffersMade = false;
      alGetError();
   }
   closeInput();
   mBuffersQueued = 0;
   mFirstPiece = mPieceCount = 0;
   isOpen = false;
}

F64 BufferedStreamSource::heardSeconds()
{
   if (!mPieceCount || mFrequency <= 0)
      return -1.0;
   const U32 frameBytes = mFormat == AL_FORMAT_MONO8 ? 1 : mFormat == AL_FORMAT_STEREO16 ? 4 : 2;
   ALint state = AL_INITIAL;
   alGetSourcei(source, AL_SOURCE_STATE, &state);
   // The offset counts from the oldest buffer still queued, played ones included;
   // a stopped source answers 0 and has played its whole queue.
   U64 offset = 0;
   if (state == AL_STOPPED)
      offset = ~U64(0);
   else
   {
      ALint frames = 0;
      alGetSourcei(source, AL_SAMPLE_OFFSET, &frames);
      offset = U64(frames > 0 ? frames : 0) * frameBytes;
   }
   // In 16-bit stereo at 44100 Hz with pieces {32768, 32768} and {65536, 32768}, 10000 frames give
   // offset 40000; the first piece takes 32768 and the remaining 7232 lead to byte 72768, about
   // 0.41 seconds.
   U32 byte = 0;
   for (U32 i = 0; i < mPieceCount; i++)
   {
      const QueuedPiece& piece = mPieces[(mFirstPiece + i) % NumBuffers];
      byte = piece.start + piece.size;
      if (offset < piece.size)
      {
         byte = piece.start + U32(offset);
         break;
      }
      offset -= piece.size;
   }
   return F64(byte) / (F64(mFrequency) * frameBytes);
}
