/*
 * Plays 8- or 16-bit PCM straight from a RIFF WAVE file, with no decoding. Opening walks the chunk
 * headers once and fixes the format, the start of the sample data and its length. After that
 * readChunk copies the data out in buffer-sized pieces and counts mBytesLeft down, and rewind
 * restores that count for another pass. Both depend on the values readHeader stored, so they need
 * a successful open first.
 */
#include "audio/wavStreamSource.h"

#include "audio/audioBuffer.h"
#include "console/console.h"

#include <cstring>

WavStreamSource::WavStreamSource(const char* name) : BufferedStreamSource(name)
{
}

WavStreamSource::~WavStreamSource()
{
   if (isOpen || mBuffersMade || mStream)
      close();
}

bool WavStreamSource::openInput()
{
   return openStream("WavStreamSource") && readHeader();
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
         // The fields add up to 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes, hence the minimum size, and they
         // must be read in this order.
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
         // What remains is an extension to skip: an 18-byte format chunk leaves 2 bytes.
         size -= 16;
      }
      else if (std::memcmp(tag, "data", 4) == 0)
      {
         if (!haveFormat)
            fault = "sample data before the format chunk";
         else
         {
            mDataStart = mStream->getPosition();
            // A header may claim more data than the file holds; the smaller figure counts.
            mDataSize = size < streamBytesLeft(mStream) ? size : streamBytesLeft(mStream);
         }
         break;
      }
      // Chunks are padded to an even length, so a size of 5 skips 6 bytes. The sum is 64-bit
      // because 0xFFFFFFFF plus its pad byte would wrap to 0.
      U64 skip = U64(size) + (size & 1);
      if (skip > streamBytesLeft(mStream) || !mStream->setPosition(mStream->getPosition() + U32(skip)))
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
   // 16-bit stereo gives 2 * 2 = 4 bytes, so 1003 bytes of data are cut to 1000.
   mFrameBytes = U32(channels) * (bits / 8);
   // Whole sample frames only.
   mDataSize -= mDataSize % mFrameBytes;
   mBytesLeft = mDataSize;
   return true;
}

U32 WavStreamSource::readChunk()
{
   U32 n = mBytesLeft < BufferSize ? mBytesLeft : U32(BufferSize);
   // The end is flagged together with the last piece, not by a later empty read.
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
   // The count and the flag change only after the seek has worked.
   if (!mStream || !mStream->setPosition(mDataStart))
      return false;
   mBytesLeft = mDataSize;
   mEndOfData = false;
   return true;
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
