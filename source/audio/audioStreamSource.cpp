#include "audio/audioStreamSource.h"

#include "console/console.h"
#include "core/resManager.h"
#include "platform/platformMemory.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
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

   alGetError();
   alGenBuffers(NumBuffers, mBuffers);
   if (alGetError() != AL_NO_ERROR)
   {
      std::memset(mBuffers, 0, sizeof(mBuffers));
      closeInput();
      return false;
   }
   mBuffersMade = true;
   if (!fillBuffers())
      return false;
   mReady = true;
   isOpen = true;
   return true;
}

bool BufferedStreamSource::fillBuffers()
{
   U32 count = 0;
   while (count < NumBuffers)
   {
      U32 n = readChunk();
      if (n == 0)
         break;
      alBufferData(mBuffers[count], mFormat, mChunk, ALsizei(n), mFrequency);
      if (alGetError() != AL_NO_ERROR)
         return false;
      count++;
      // A looping stream goes on from the start, so that its ring stays full.
      if (mEndOfData && !(description.isLooping && rewind()))
         break;
   }
   if (count)
   {
      alSourceQueueBuffers(source, ALsizei(count), mBuffers);
      if (alGetError() != AL_NO_ERROR)
         return false;
   }
   mBuffersQueued = count;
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

      bool requeued = false;
      if (!mEndOfData)
      {
         U32 n = readChunk();
         if (n)
         {
            alBufferData(buffer, mFormat, mChunk, ALsizei(n), mFrequency);
            if (alGetError() != AL_NO_ERROR)
               return false;
            alSourceQueueBuffers(source, 1, &buffer);
            if (alGetError() != AL_NO_ERROR)
               return false;
            requeued = true;
         }
         if (mEndOfData && description.isLooping)
            rewind();
      }
      if (!requeued)
      {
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
   isOpen = false;
}
