/*
 * Inflates a zip member on demand, pulling compressed bytes from the archive stream through a
 * fixed input buffer. attachStream sets up the inflater and records where the data starts; _read
 * then alternates between refilling input and inflating straight into the caller's memory. Deflate
 * data cannot be entered in the middle, so seeking is built from reset, which starts over, and
 * skip, which reads and discards. The archive stream's position is shared state: moving it
 * elsewhere between reads would feed the inflater the wrong bytes.
 */
#include "core/zipSubStream.h"

#include "platform/platformMemory.h"

#include <cstring>
#include <zlib.h>

namespace
{
voidpf inflateAlloc(voidpf, uInt items, uInt size)
{
   // Multiplied in 64 bits so an oversized request is seen rather than wrapped; Z_NULL makes zlib
   // report a memory error.
   U64 bytes = U64(items) * size;
   if (bytes == 0 || bytes > 0xFFFFFFFFull)
      return Z_NULL;
   return memoryAlloc(dsize_t(bytes));
}

void inflateFree(voidpf, voidpf address)
{
   memoryFree(address);
}
} // namespace

ZipSubRStream::ZipSubRStream()
   : mStream(nullptr), mUncompressedSize(0), mPosition(0), mEnd(false), mZStream(nullptr), mInputBuffer(nullptr),
     mDataStart(0)
{
   setStatus(Closed);
}

ZipSubRStream::~ZipSubRStream()
{
   detachStream();
}

bool ZipSubRStream::attachStream(Stream* io)
{
   if (!io)
      return false;
   // Detaching zeroes the uncompressed size, so a size set before re-attaching would be lost.
   if (mStream)
      detachStream();

   z_stream* z = static_cast<z_stream*>(memoryAlloc(sizeof(z_stream)));
   std::memset(z, 0, sizeof(z_stream));
   z->zalloc = inflateAlloc;
   z->zfree = inflateFree;
   z->opaque = Z_NULL;
   // Raw deflate data: no zlib header, 32 KB window.
   if (inflateInit2(z, -MAX_WBITS) != Z_OK)
   {
      memoryFree(z);
      return false;
   }

   mStream = io;
   mDataStart = io->getPosition();
   mPosition = 0;
   mEnd = false;
   mZStream = z;
   mInputBuffer = static_cast<U8*>(memoryAlloc(InputBufferSize));
   fillInput();
   setStatus(Ok);
   return true;
}

void ZipSubRStream::detachStream()
{
   if (mZStream)
   {
      // Must come before z is freed, because zlib releases its internal state through z->zfree.
      inflateEnd(mZStream);
      memoryFree(mZStream);
   }
   memoryFree(mInputBuffer);
   mStream = nullptr;
   mUncompressedSize = 0;
   mPosition = 0;
   mEnd = false;
   mZStream = nullptr;
   mInputBuffer = nullptr;
   mDataStart = 0;
   setStatus(Closed);
}

U32 ZipSubRStream::fillInput()
{
   U32 basePos = mStream->getPosition();
   U32 baseSize = mStream->getStreamSize();
   // Limited by the end of the archive, not of the member, so the buffer may hold bytes that
   // follow the member; the deflate end marker stops the inflater before them. With 10000 bytes
   // left, successive refills give 4096, 4096 and 1808.
   U32 count = basePos < baseSize ? baseSize - basePos : 0;
   if (count > InputBufferSize)
      count = InputBufferSize;
   if (count && !mStream->read(count, mInputBuffer))
   {
      // Feed nothing rather than a buffer with a hole in it; the inflater
      // then stops for want of input and the read fails.
      mStream->setPosition(basePos);
      count = 0;
   }
   mZStream->next_in = mInputBuffer;
   mZStream->avail_in = count;
   return count;
}

bool ZipSubRStream::_read(U32 size, void* dst)
{
   if (size == 0)
      return true;
   if (getStatus() != Ok)
      return false;
   // The previous read may have filled its buffer exactly as the data ended, which leaves the
   // status Ok; the end is reported here.
   if (mEnd)
   {
      setStatus(EOS);
      return false;
   }

   z_stream* z = mZStream;
   z->next_out = static_cast<Bytef*>(dst);
   z->avail_out = size;
   bool failed = false;
   while (z->avail_out)
   {
      if (z->avail_in == 0)
         fillInput();
      int result = inflate(z, Z_SYNC_FLUSH);
      if (result == Z_STREAM_END)
      {
         mEnd = true;
         break;
      }
      // Z_OK always means progress; anything else is corrupt data, or input
      // that ended before the deflate data did (Z_BUF_ERROR: no progress
      // possible although input was just refilled).
      if (result != Z_OK)
      {
         failed = true;
         break;
      }
   }

   // Partial output counts too: if 30 of 100 requested bytes are missing, the position advances by
   // 70 although the read returns false.
   mPosition += size - z->avail_out;
   if (failed)
   {
      setStatus(IOError);
      return false;
   }
   if (z->avail_out)
   {
      setStatus(EOS);
      return false;
   }
   setStatus(Ok);
   return true;
}

bool ZipSubRStream::_write(U32, const void*)
{
   return false;
}

bool ZipSubRStream::hasCapability(Capability cap) const
{
   return mStream && (cap == StreamRead || cap == StreamPosition);
}

bool ZipSubRStream::reset()
{
   if (!mStream || !mStream->setPosition(mDataStart))
      return false;
   // Reuses the allocated inflater state. The refill below replaces any leftover input, and the Ok
   // status lets reads resume after EOS or an error.
   if (inflateReset(mZStream) != Z_OK)
      return false;
   mPosition = 0;
   mEnd = false;
   fillInput();
   setStatus(Ok);
   return true;
}

bool ZipSubRStream::skip(U32 count)
{
   // Going through _read keeps mPosition and the status current. Skipping 5000 bytes takes pieces
   // of 2048, 2048 and 904.
   U8 scratch[SkipPieceSize];
   while (count)
   {
      U32 piece = count < SkipPieceSize ? count : SkipPieceSize;
      if (!_read(piece, scratch))
         return false;
      count -= piece;
   }
   return true;
}

bool ZipSubRStream::setPosition(U32 pos)
{
   if (!mStream)
      return false;
   // Handled before the size check, so rewinding does not depend on the size having been set.
   if (pos == 0)
      return reset();
   if (pos > mUncompressedSize)
      return false;
   // From position 1000, a move to 300 restarts and discards 300 bytes, while a move to 1500
   // discards just the next 500.
   if (pos < mPosition)
      return reset() && skip(pos);
   return skip(pos - mPosition);
}
