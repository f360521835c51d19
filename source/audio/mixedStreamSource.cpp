#include "audio/mixedStreamSource.h"

#include "audio/audioBuffer.h"
#include "audio/vorbisStreamSource.h"
#include "audio/wavStreamSource.h"
#include "platform/stringTable.h"

#include <cstring>
#include <new>
#include <string>
#include <strings.h>

namespace {

typedef std::lock_guard<std::mutex> PoolLock;

bool endsWith(const char* name, const char* suffix)
{
   size_t length = std::strlen(name);
   return length > 3 && strcasecmp(name + length - 4, suffix) == 0;
}

/// The stream source kind for a file name: the video sound stream by its
/// name, else by the file's extension.
AudioStreamSource* makeStreamSource(const char* filename)
{
   if (!filename || !StringTable)
      return nullptr;
   if (strcasecmp(filename, "oggMixedStream") == 0)
      return new (std::nothrow) OggMixedStreamSource(StringTable->insert(filename));
   // A ".wav" that is absent plays its ".ogg", as an effect does.
   std::string storage;
   if (const char* present = AudioBuffer::soundFile(filename, storage))
      filename = present;
   // The source keeps the name for as long as it lives.
   const char* name = StringTable->insert(filename);
   if (endsWith(filename, ".wav"))
      return new (std::nothrow) WavStreamSource(name);
   if (endsWith(filename, ".ogg"))
      return new (std::nothrow) VorbisStreamSource(name);
   return nullptr;
}

struct InstallFactory
{
   InstallFactory() { setAudioStreamSourceFactory(makeStreamSource); }
} sInstallFactory;

}  // namespace

OggMixedStreamSource::OggMixedStreamSource(const char* name)
{
   filename = name;
}

OggMixedStreamSource::~OggMixedStreamSource()
{
   close();
}

bool OggMixedStreamSource::open()
{
   PoolLock lock(mLock);
   // Rewound, not only stopped: a source left stopped by the sound it carried before
   // counts every buffer queued on it as processed, so the decode thread would take
   // the new sound's buffers back unplayed and its clock would run to their end.
   alSourceRewind(source);
   alSourcei(source, AL_BUFFER, 0);
   if (mBuffersMade)
   {
      // Opened again (a restart): the pool starts afresh.
      alDeleteBuffers(NumBuffers, mBuffers);
      std::memset(mBuffers, 0, sizeof(mBuffers));
      mBuffersMade = false;
   }
   std::memset(mInUse, 0, sizeof(mInUse));
   mPlayedBuffers = 0;
   alGetError();
   alGenBuffers(NumBuffers, mBuffers);
   if (alGetError() != AL_NO_ERROR)
   {
      std::memset(mBuffers, 0, sizeof(mBuffers));
      return false;
   }
   mBuffersMade = true;
   alSourcei(source, AL_LOOPING, AL_FALSE);
   isOpen = true;
   return true;
}

bool OggMixedStreamSource::refill()
{
   return true;
}

void OggMixedStreamSource::close()
{
   PoolLock lock(mLock);
   if (mBuffersMade)
   {
      alSourceStop(source);
      alSourcei(source, AL_BUFFER, 0);
      alDeleteBuffers(NumBuffers, mBuffers);
      alGetError();
      std::memset(mBuffers, 0, sizeof(mBuffers));
      std::memset(mInUse, 0, sizeof(mInUse));
      mBuffersMade = false;
   }
   isOpen = false;
}

F32 OggMixedStreamSource::getElapsedTime()
{
   return 0.0f;
}

F32 OggMixedStreamSource::getTotalTime()
{
   return 1.0f;
}

bool OggMixedStreamSource::seekToTime(F32)
{
   return false;
}

ALuint OggMixedStreamSource::getAvailableBuffer()
{
   PoolLock lock(mLock);
   if (!mBuffersMade)
      return 0;
   for (U32 i = 0; i < NumBuffers; i++)
      if (!mInUse[i])
      {
         mInUse[i] = true;
         return mBuffers[i];
      }

   ALint processed = 0;
   alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
   if (processed <= 0)
      return 0;
   alGetError();
   ALuint buffer = 0;
   alSourceUnqueueBuffers(source, 1, &buffer);
   if (alGetError() != AL_NO_ERROR)
      return 0;
   mPlayedBuffers++;
   return buffer;
}

bool OggMixedStreamSource::ownsBuffer(ALuint buffer) const
{
   if (!mBuffersMade || !buffer)
      return false;
   for (U32 i = 0; i < NumBuffers; i++)
      if (mBuffers[i] == buffer)
         return mInUse[i];
   return false;
}

bool OggMixedStreamSource::queueBuffer(ALuint buffer, ALenum format, const void* data, ALsizei size,
                                       ALsizei frequency)
{
   PoolLock lock(mLock);
   if (!ownsBuffer(buffer) || !data || size <= 0 || frequency <= 0)
      return false;
   ALsizei frameBytes = format == AL_FORMAT_STEREO16 ? 4 : (format == AL_FORMAT_MONO16 || format == AL_FORMAT_STEREO8) ? 2 : 1;
   if (size % frameBytes)
      return false;
   alGetError();
   alBufferData(buffer, format, data, size, frequency);
   if (alGetError() != AL_NO_ERROR)
      return false;
   alSourceQueueBuffers(source, 1, &buffer);
   return alGetError() == AL_NO_ERROR;
}

U32 OggMixedStreamSource::getPlayedBufferCount()
{
   PoolLock lock(mLock);
   return mPlayedBuffers;
}
