#pragma once
// A stream source that reads the PCM data of a RIFF WAVE file into a ring of
// 16 OpenAL buffers of at most 32 KiB, refilled as the source finishes with them.
#include "audio/audioStreamSource.h"

class WavStreamSource : public BufferedStreamSource
{
public:
   explicit WavStreamSource(const char* filename);
   ~WavStreamSource() override;

   /// Not kept for wave streams: a warning and -1.
   F32 getElapsedTime() override;
   F32 getTotalTime() override;
   /// Not available for wave streams: a warning and false.
   bool seekToTime(F32 seconds) override;

private:
   bool openInput() override;
   /// Finds the format and data chunks; false (with a console error) for a
   /// file that holds no PCM data this source can play.
   bool readHeader();
   /// Reads the next chunk of sample data; its byte count.
   U32 readChunk() override;
   /// Back to the start of the sample data; false when the stream cannot seek.
   bool rewind() override;
   U32 dataBytes() const override { return mDataSize; }

   U32 mFrameBytes = 1;
   U32 mDataSize = 0;
   U32 mDataStart = 0;
};
