#include "audio/vorbisStreamSource.h"

#include "console/console.h"
#include "core/resManager.h"
#include "platform/platformMemory.h"

#include <vorbis/vorbisfile.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

/// Largest decoded sound accepted from a file.
const U64 MaxDecodedBytes = 1ull << 30;
/// Holes in a row after which a chunk ends.
const U32 MaxHolesInARow = 64;

U32 bytesLeftIn(Stream* stream)
{
   U32 size = stream->getStreamSize();
   U32 position = stream->getPosition();
   return position < size ? size - position : 0;
}

size_t readFromStream(void* dst, size_t size, size_t count, void* source)
{
   Stream* stream = static_cast<Stream*>(source);
   if (size == 0 || count == 0)
      return 0;
   U64 wanted = U64(size) * count;
   U32 available = bytesLeftIn(stream);
   if (wanted > available)
      wanted = available;
   wanted -= wanted % size;
   if (wanted == 0 || !stream->read(U32(wanted), dst))
      return 0;
   return size_t(wanted / size);
}

int seekInStream(void* source, ogg_int64_t offset, int whence)
{
   Stream* stream = static_cast<Stream*>(source);
   S64 base = 0;
   if (whence == SEEK_CUR)
      base = stream->getPosition();
   else if (whence == SEEK_END)
      base = stream->getStreamSize();
   S64 target = base + offset;
   if (target < 0 || target > S64(stream->getStreamSize()))
      return -1;
   return stream->setPosition(U32(target)) ? 0 : -1;
}

long tellInStream(void* source)
{
   return long(static_cast<Stream*>(source)->getPosition());
}

ALint sourceInt(ALuint source, ALenum parameter)
{
   ALint value = 0;
   alGetSourcei(source, parameter, &value);
   return value;
}

}  // namespace

void VorbisStreamSource::reportFault(const char* format, ...)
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

VorbisStreamSource::VorbisStreamSource(const char* name)
{
   filename = name;
   mReader = static_cast<OggVorbis_File*>(memoryAlloc(sizeof(OggVorbis_File)));
   if (mReader)
      std::memset(mReader, 0, sizeof(OggVorbis_File));
   mChunk = static_cast<U8*>(memoryAlloc(BufferSize));
}

VorbisStreamSource::~VorbisStreamSource()
{
   if (isOpen || mBuffersMade || mReaderOpen || mStream)
      close();
   if (mReader)
      memoryFree(mReader);
   if (mChunk)
      memoryFree(mChunk);
}

void VorbisStreamSource::closeReader()
{
   if (mReaderOpen)
      ov_clear(mReader);
   mReaderOpen = false;
   if (mReader)
      std::memset(mReader, 0, sizeof(OggVorbis_File));
   if (mStream && ResourceManager)
      ResourceManager->closeStream(mStream);
   mStream = nullptr;
}

bool VorbisStreamSource::open()
{
   if (isOpen || mBuffersMade || mReaderOpen)
      close();
   mEndOfData = false;
   finished = false;
   alSourceStop(source);
   alSourcei(source, AL_BUFFER, 0);

   if (!mReader || !mChunk || !filename)
      return false;
   mStream = ResourceManager ? ResourceManager->openStream(filename) : nullptr;
   if (!mStream)
   {
      reportFault("VorbisStreamSource: cannot open '%s'", filename);
      return false;
   }

   ov_callbacks callbacks;
   callbacks.read_func = readFromStream;
   callbacks.seek_func = mStream->hasCapability(Stream::StreamPosition) ? seekInStream : nullptr;
   callbacks.close_func = nullptr;
   callbacks.tell_func = tellInStream;
   if (ov_open_callbacks(mStream, mReader, nullptr, 0, callbacks) < 0)
   {
      reportFault("VorbisStreamSource: '%s' is not an Ogg Vorbis file", filename);
      closeReader();
      return false;
   }
   mReaderOpen = true;

   // The decoded size is known up front: the end of data is found by counting.
   vorbis_info* info = ov_info(mReader, -1);
   ogg_int64_t samples = ov_pcm_total(mReader, -1);
   const char* fault = nullptr;
   if (!info || info->rate <= 0 || info->channels <= 0)
      fault = "bad stream information";
   else if (info->channels > 2)
      fault = "more than two channels";
   else if (samples <= 0)
      fault = "no sample count";
   else if (U64(samples) * (info->channels == 1 ? 2 : 4) > MaxDecodedBytes)
      fault = "sound too long";
   if (fault)
   {
      reportFault("VorbisStreamSource: '%s': %s", filename, fault);
      closeReader();
      return false;
   }
   mFrequency = ALsizei(info->rate);
   mFormat = info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
   mTotalBytes = U32(samples) * (info->channels == 1 ? 2 : 4);
   mBytesLeft = mTotalBytes;

   alGetError();
   alGenBuffers(NumBuffers, mBuffers);
   if (alGetError() != AL_NO_ERROR)
   {
      std::memset(mBuffers, 0, sizeof(mBuffers));
      closeReader();
      return false;
   }
   mBuffersMade = true;
   if (!fillBuffers())
      return false;

   mReady = true;
   isOpen = true;
   return true;
}

U32 VorbisStreamSource::readChunk()
{
   U32 filled = 0;
   U32 holes = 0;
   while (filled < BufferSize)
   {
      U32 want = BufferSize - filled < ReadSize ? BufferSize - filled : U32(ReadSize);
      long got = ov_read(mReader, reinterpret_cast<char*>(mChunk) + filled, int(want), 0, 2, 1, &mSection);
      if (got == OV_HOLE && ++holes < MaxHolesInARow)
         continue;
      if (got <= 0)
         break;
      holes = 0;
      filled += U32(got);
   }
   return filled;
}

bool VorbisStreamSource::rewind()
{
   if (!mReaderOpen || ov_pcm_seek(mReader, 0) != 0)
      return false;
   mBytesLeft = mTotalBytes;
   mEndOfData = false;
   return true;
}

/// The next chunk of sound. A looping stream whose data runs out before the
/// counted end (a short file) starts again from the beginning.
U32 VorbisStreamSource::nextChunk()
{
   if (mBytesLeft <= BufferSize)
      mEndOfData = true;
   U32 n = readChunk();
   if (n == 0 && description.isLooping && rewind())
   {
      if (mBytesLeft <= BufferSize)
         mEndOfData = true;
      n = readChunk();
   }
   if (n == 0)
      mEndOfData = true;
   mBytesLeft -= n < mBytesLeft ? n : mBytesLeft;
   return n;
}

bool VorbisStreamSource::fillBuffers()
{
   U32 count = 0;
   while (count < NumBuffers)
   {
      U32 n = nextChunk();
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

bool VorbisStreamSource::refill()
{
   if (!isOpen)
      return false;
   if (mEndOfData && description.isLooping)
      rewind();

   alGetError();
   ALint state = 0;
   alGetSourcei(source, AL_SOURCE_STATE, &state);
   if (state == AL_STOPPED)
   {
      // Played out: its queue must not be replayed.
      if (mEndOfData)
      {
         finished = true;
         return false;
      }
      // Starved: it resumes.
      alSourcePlay(source);
      return true;
   }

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
         U32 n = nextChunk();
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

void VorbisStreamSource::close()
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
   closeReader();
   mBuffersQueued = 0;
   isOpen = false;
}

F32 VorbisStreamSource::getElapsedTime()
{
   return mReaderOpen ? F32(ov_time_tell(mReader)) : 0.0f;
}

F32 VorbisStreamSource::getTotalTime()
{
   return mReaderOpen ? F32(ov_time_total(mReader, -1)) : 0.0f;
}

bool VorbisStreamSource::seekToTime(F32 seconds)
{
   mEndOfData = false;
   if (!mReaderOpen || !mBuffersMade)
      return false;
   ALint state = 0;
   alGetSourcei(source, AL_SOURCE_STATE, &state);
   if ((state != AL_PLAYING && state != AL_PAUSED) || !ov_seekable(mReader))
      return false;

   alSourceStop(source);
   alSourcei(source, AL_BUFFER, 0);
   alSourcePlay(source);

   F64 total = ov_time_total(mReader, -1);
   F64 t = seconds < total - 0.001 ? F64(seconds) : total - 0.001;
   if (t < 0.0)
      t = 0.0;
   if (ov_time_seek(mReader, t) != 0)
      return false;
   ogg_int64_t position = ov_pcm_tell(mReader);
   U64 done = position > 0 ? U64(position) * (mFormat == AL_FORMAT_MONO16 ? 2 : 4) : 0;
   mBytesLeft = done < mTotalBytes ? mTotalBytes - U32(done) : 0;

   alGetError();
   if (!fillBuffers())
      return false;
   // Started on its new data here: stopped at the end of the data, the
   // refill would take it for played out.
   if (sourceInt(source, AL_SOURCE_STATE) != AL_PLAYING)
      alSourcePlay(source);
   refill();
   if (state == AL_PAUSED)
      alSourcePause(source);
   return true;
}
