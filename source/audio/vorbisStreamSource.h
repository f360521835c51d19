#pragma once
// A stream source that decodes an Ogg Vorbis file into a ring of 16 OpenAL
// buffers of at most 32 KiB, refilled as the source finishes with them.
#include "audio/audioStreamSource.h"

struct OggVorbis_File;

class VorbisStreamSource : public BufferedStreamSource
{
public:
   enum : U32
   {
      /// Largest piece asked of the decoder at once.
      ReadSize = 4096
   };

   explicit VorbisStreamSource(const char* filename);
   ~VorbisStreamSource() override;

   bool refill() override;
   F32 getElapsedTime() override;
   F32 getTotalTime() override;
   bool seekToTime(F32 seconds) override;

private:
   bool openInput() override;
   /// The next chunk of sound; a looping stream whose data runs out early
   /// starts again from the beginning.
   U32 readChunk() override;
   bool rewind() override;
   U32 dataBytes() const override { return mTotalBytes; }
   void closeInput() override;
   /// Decodes up to BufferSize bytes into the chunk; the byte count.
   U32 decodeChunk();

   U32 mTotalBytes = 0;
   bool mReaderOpen = false;
   int mSection = 0;
   OggVorbis_File* mReader = nullptr;
};
