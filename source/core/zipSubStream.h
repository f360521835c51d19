#pragma once
// Read-only stream over a deflated zip member: inflates the member's raw
// deflate data from the archive stream while it is read.
#include "core/filterStream.h"

struct z_stream_s;

class ZipSubRStream : public FilterStream
{
public:
   static constexpr U32 InputBufferSize = 4096;
   static constexpr U32 SkipPieceSize = 2048;

   ZipSubRStream();
   ~ZipSubRStream() override;
   ZipSubRStream(const ZipSubRStream&) = delete;
   ZipSubRStream& operator=(const ZipSubRStream&) = delete;

   /// Attaches the archive stream, positioned at the member's data. The
   /// stream does not own it.
   bool attachStream(Stream* io) override;
   void detachStream() override;
   Stream* getStream() override { return mStream; }

   /// The member's size once inflated; set right after attaching.
   void setUncompressedSize(U32 size) { mUncompressedSize = size; }
   U32 getUncompressedSize() const { return mUncompressedSize; }

   /// Reads exactly size bytes. Fewer (the member ended) gives false with
   /// status EOS; corrupt or truncated deflate data gives false with IOError.
   bool _read(U32 size, void* dst) override;
   /// Always fails: the stream is read-only.
   bool _write(U32 size, const void* src) override;
   bool hasCapability(Capability cap) const override;
   /// Bytes produced so far.
   U32 getPosition() const override { return mPosition; }
   /// Moves forward by inflating and discarding; moving back restarts the
   /// member from its beginning. False beyond the uncompressed size.
   bool setPosition(U32 pos) override;
   U32 getStreamSize() override { return mUncompressedSize; }

private:
   /// Refills the input buffer from the archive; the bytes now available.
   U32 fillInput();
   /// Restarts inflating at the member's data, keeping the size.
   bool reset();
   /// Reads and discards count bytes.
   bool skip(U32 count);

   Stream* mStream;
   U32 mUncompressedSize;
   U32 mPosition;
   bool mEnd;                 ///< the deflate data has ended
   z_stream_s* mZStream;
   U8* mInputBuffer;
   U32 mDataStart;            ///< position of the member's data in the archive
};
