#include "audio/vorbisStreamSource.h"

#include "audio/audioBuffer.h"
#include "platform/platformMemory.h"

#include <vorbis/vorbisfile.h>

#include <cstring>

namespace {

/// Largest decoded sound accepted from a file.
const U64 MaxDecodedBytes = 1ull << 30;
/// Holes in a row after which a chunk ends.
const U32 MaxHolesInARow = 64;

ALint sourceInt(ALuint source, ALenum parameter)
{
   ALint value = 0;
   alGetSourcei(source, parameter, &value);
   return value;
}

}  // namespace

VorbisStreamSource::VorbisStreamSource(const char* name) : BufferedStreamSource(name)
{
   mReader = static_cast<OggVorbis_File*>(memoryAlloc(sizeof(OggVorbis_File)));
   if (mReader)
      std::memset(mReader, 0, sizeof(OggVorbis_File));
}

VorbisStreamSource::~VorbisStreamSource()
{
   if (isOpen || mBuffersMade || mStream)
      close();
   if (mReader)
      memoryFree(mReader);
}

void VorbisStreamSource::closeInput()
{
   if (mReaderOpen)
      ov_clear(mReader);
   mReaderOpen = false;
   if (mReader)
      std::memset(mReader, 0, sizeof(OggVorbis_File));
   BufferedStreamSource::closeInput();
}

bool VorbisStreamSource::openInput()
{
   if (!mReader || !openStream("VorbisStreamSource"))
      return false;
   if (!openOggVorbis(mStream, mReader))
   {
      reportFault("VorbisStreamSource: '%s' is not an Ogg Vorbis file", filename);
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
      return false;
   }
   mFrequency = ALsizei(info->rate);
   mFormat = info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
   mTotalBytes = U32(samples) * (info->channels == 1 ? 2 : 4);
   mBytesLeft = mTotalBytes;
   return true;
}

U32 VorbisStreamSource::decodeChunk()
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

/// A looping stream whose data runs out before the counted end (a short file)
/// starts again from the beginning.
U32 VorbisStreamSource::readChunk()
{
   if (mBytesLeft <= BufferSize)
      mEndOfData = true;
   U32 n = decodeChunk();
   if (n == 0 && description.isLooping && rewind())
   {
      if (mBytesLeft <= BufferSize)
         mEndOfData = true;
      n = decodeChunk();
   }
   if (n == 0)
      mEndOfData = true;
   mBytesLeft -= n < mBytesLeft ? n : mBytesLeft;
   return n;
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

   return requeueProcessed();
}

F32 VorbisStreamSource::getElapsedTime()
{
   if (!mReaderOpen)
      return 0.0f;
   // What is heard, not what was decoded: the ring holds seconds of sound ahead.
   const F64 heard = heardSeconds();
   return F32(heard >= 0.0 ? heard : ov_time_tell(mReader));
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
