#include "audio/wavStreamSource.h"

#include "console/console.h"
#include "core/resManager.h"
#include "platform/platformMemory.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

U32 bytesLeftIn(Stream* stream)
{
   U32 size = stream->getStreamSize();
   U32 position = stream->getPosition();
   return position < size ? size - position : 0;
}

}  // namespace

void WavStreamSource::reportFault(const char* format, ...)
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

WavStreamSource::WavStreamSource(const char* name)
{
   filename = name;
   mChunk = static_cast<U8*>(memoryAlloc(BufferSize));
}

WavStreamSource::~WavStreamSource()
{
   if (isOpen || mBuffersMade || mStream)
      close();
   if (mChunk)
      memoryFree(mChunk);
}

void WavStreamSource::closeStream()
{
   if (mStream && ResourceManager)
      ResourceManager->closeStream(mStream);
   mStream = nullptr;
}

bool WavStreamSource::readHeader()
{
   // The RIFF header, then the chunks up to the sample data: the format chunk
   // gives the layout, and any other chunk before the data is skipped.
   char riffTag[4], formTag[4];
   U32 riffSize = 0;
   const char* fault = nullptr;
   bool haveFormat = false;
   U16 channels = 0, bits = 0;
   U32 sampleRate = 0;
   if (!mStream->read(4, riffTag) || !mStream->read(&riffSize) || !mStream->read(4, formTag) ||
       std::memcmp(riffTag, "RIFF", 4) != 0 || std::memcmp(formTag, "WAVE", 4) != 0)
      fault = "not a RIFF WAVE file";

   while (!fault)
   {
      char tag[4];
      U32 size = 0;
      if (!mStream->read(4, tag) || !mStream->read(&size))
      {
         fault = "no sample data";
         break;
      }
      if (std::memcmp(tag, "fmt ", 4) == 0)
      {
         U16 formatTag = 0, blockAlign = 0;
         U32 bytesPerSecond = 0;
         if (size < 16 || !mStream->read(&formatTag) || !mStream->read(&channels) || !mStream->read(&sampleRate) ||
             !mStream->read(&bytesPerSecond) || !mStream->read(&blockAlign) || !mStream->read(&bits))
         {
            fault = "format chunk too short";
            break;
         }
         if (formatTag != 1 || channels == 0 || channels > 2 || (bits != 8 && bits != 16) || sampleRate == 0 ||
             sampleRate > 0x7FFFFFFF)
         {
            fault = "not 8- or 16-bit PCM in one or two channels";
            break;
         }
         haveFormat = true;
         size -= 16;
      }
      else if (std::memcmp(tag, "data", 4) == 0)
      {
         if (!haveFormat)
            fault = "sample data before the format chunk";
         else
         {
            mDataStart = mStream->getPosition();
            mDataSize = size < bytesLeftIn(mStream) ? size : bytesLeftIn(mStream);
         }
         break;
      }
      U64 skip = U64(size) + (size & 1);
      if (skip > bytesLeftIn(mStream) || !mStream->setPosition(mStream->getPosition() + U32(skip)))
         fault = "no sample data";
   }
   if (fault)
   {
      reportFault("WavStreamSource: '%s': %s", filename, fault);
      return false;
   }

   mFrequency = ALsizei(sampleRate);
   if (channels == 1)
      mFormat = bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
   else
      mFormat = bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
   mFrameBytes = U32(channels) * (bits / 8);
   // Whole sample frames only.
   mDataSize -= mDataSize % mFrameBytes;
   mBytesLeft = mDataSize;
   return true;
}

U32 WavStreamSource::readChunk()
{
   U32 n = mBytesLeft < BufferSize ? mBytesLeft : U32(BufferSize);
   if (n >= mBytesLeft)
      mEndOfData = true;
   if (n && !mStream->read(n, mChunk))
   {
      mEndOfData = true;
      return 0;
   }
   mBytesLeft -= n;
   return n;
}

bool WavStreamSource::rewind()
{
   if (!mStream || !mStream->setPosition(mDataStart))
      return false;
   mBytesLeft = mDataSize;
   mEndOfData = false;
   return true;
}

bool WavStreamSource::fillBuffers()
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

bool WavStreamSource::open()
{
   if (isOpen || mBuffersMade || mStream)
      close();
   mEndOfData = false;
   finished = false;
   alSourceStop(source);
   alSourcei(source, AL_BUFFER, 0);
   if (!mChunk || !filename)
      return false;
   mStream = ResourceManager ? ResourceManager->openStream(filename) : nullptr;
   if (!mStream)
   {
      reportFault("WavStreamSource: cannot open '%s'", filename);
      return false;
   }
   if (!readHeader())
   {
      closeStream();
      return false;
   }

   alGetError();
   alGenBuffers(NumBuffers, mBuffers);
   if (alGetError() != AL_NO_ERROR)
   {
      std::memset(mBuffers, 0, sizeof(mBuffers));
      closeStream();
      return false;
   }
   mBuffersMade = true;
   if (!fillBuffers())
      return false;
   mReady = true;
   isOpen = true;
   return true;
}

bool WavStreamSource::refill()
{
   if (!isOpen)
      return false;
   if (mEndOfData && description.isLooping)
      rewind();

   alGetError();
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

void WavStreamSource::close()
{
   mReady = false;
   closeStream();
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
   mBuffersQueued = 0;
   isOpen = false;
}

F32 WavStreamSource::getElapsedTime()
{
   Con::warnf("GetElapsedTime not implemented in WaveStreams yet");
   return -1.0f;
}

F32 WavStreamSource::getTotalTime()
{
   Con::warnf("GetTotalTime not implemented in WaveStreams yet");
   return -1.0f;
}

bool WavStreamSource::seekToTime(F32)
{
   Con::warnf("seekToTime not implemented in WaveStreams yet");
   return false;
}
