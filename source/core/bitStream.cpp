/*
 * Packs values of chosen bit widths into a byte buffer and reads them back. The integer, float and
 * class-id methods reduce their value to an unsigned bit pattern and pass it through writeBits or
 * readBits, which check the limit before copyBitsIn or copyBitsOut moves the bits. A failed
 * transfer sets mError, which stays set until clearError or setBuffer, so a caller may check once
 * after a run of transfers. The stream records no types or widths: reads must mirror the writes in
 * order, width and range. The resizing classes own their buffer and may move it when they grow.
 */
#include "core/bitStream.h"

#include "core/huffman.h"
#include "platform/platformAssert.h"
#include "platform/platformMemory.h"

#include <bit>
#include <cmath>
#include <cstring>

// writeInt and readInt pass the address of a U32, and the copy starts at its first byte; the low
// bits come first only when that byte is the least significant one.
static_assert(std::endian::native == std::endian::little, "bit transfers take values in little-endian byte order");

namespace
{
// Largest buffer whose size in bits still fits the S32 bit counters.
const S32 MaxBufferBytes = S32_MAX >> 3;

const F32 Pi = 3.14159265358979323846f;

BitStream::ClassIdTableFn gClassIdTableFn = nullptr;

U8 gPacketBuffer[BitStream::PacketBufferSize];
BitStream gPacketStream;

// 2^n - 1 for n in 1..32.
inline U32 maxValueOfBits(S32 bitCount)
{
   return bitCount >= 32 ? U32_MAX : (1u << bitCount) - 1;
}

// trunc(s) for s >= 0 taken to at most maxValue; NaN gives 0.
inline U32 truncToBits(F32 s, U32 maxValue)
{
   if (!(s > 0.0f))
      return 0;
   // At 32 bits F32(maxValue) rounds up to 2^32, so this test also keeps the cast below from
   // meeting a value U32 cannot hold.
   if (s >= F32(maxValue))
      return maxValue;
   return U32(s);
}
}  // namespace

//-----------------------------------------------------------------------------
// Arming and positions

void BitStream::setBuffer(void* buffer, S32 bufSize, S32 maxWriteSize)
{
   AssertFatal(bufSize >= 0 && bufSize <= MaxBufferBytes, "BitStream::setBuffer - buffer size out of range");
   if (bufSize < 0 || !buffer)
      bufSize = 0;
   if (bufSize > MaxBufferBytes)
      bufSize = MaxBufferBytes;
   if (maxWriteSize < 0 || maxWriteSize > bufSize)
      maxWriteSize = bufSize;

   // Sets every field, since the constructors leave all initialisation to this call. The string
   // buffer is detached too, so setStringBuffer has to come after arming.
   mDataPtr = static_cast<U8*>(buffer);
   mBitNum = 0;
   mBufSize = bufSize;
   mError = false;
   mMaxReadBitNum = bufSize << 3;
   mMaxWriteBitNum = maxWriteSize << 3;
   mStringBuffer = nullptr;
   mCompressRelative = false;
   setStatus(Ok);
}

void BitStream::clear()
{
   if (mDataPtr && mBufSize)
      std::memset(mDataPtr, 0, U32(mBufSize));
}

// Bits actually behind the buffer pointer: the packet stream's buffer is
// larger than its nominal size, and writes may use all of it.
S32 BitStream::getBufferBits() const
{
   S32 bits = mBufSize << 3;
   return mMaxWriteBitNum > bits ? mMaxWriteBitNum : bits;
}

bool BitStream::setPosition(U32 pos)
{
   if (U64(pos) << 3 > U64(getBufferBits()))
      return false;
   mBitNum = S32(pos << 3);
   return true;
}

// Rewinding to patch a value costs the bits after it in its last byte, because writes clear them:
// a flag rewritten at bit 3 wipes bits 4 to 7.
bool BitStream::setBitPosition(U32 bitPos)
{
   if (U64(bitPos) > U64(getBufferBits()))
      return false;
   mBitNum = S32(bitPos);
   return true;
}

//-----------------------------------------------------------------------------
// Raw bits

void BitStream::copyBitsIn(S32 bitCount, const U8* src)
{
   U8* dst = mDataPtr + (mBitNum >> 3);
   U32 shift = U32(mBitNum) & 7;
   mBitNum += bitCount;

   if (shift == 0)
   {
      U32 fullBytes = U32(bitCount) >> 3;
      U32 rest = U32(bitCount) & 7;
      std::memcpy(dst, src, fullBytes);
      if (rest)
         dst[fullBytes] = U8(src[fullBytes] & ((1u << rest) - 1));
      return;
   }

   // The bits below the position in the first byte stay; the bits above the
   // last written bit in the last byte are cleared.
   U32 acc = dst[0] & ((1u << shift) - 1);
   // acc carries bits that do not yet fill a byte. Writing 7 bits at bit 3 starts with 3 bits
   // held, makes 10, stores 8 and leaves 2 for the final partial byte.
   U32 accBits = shift;
   while (bitCount > 0)
   {
      U32 take = bitCount >= 8 ? 8 : U32(bitCount);
      acc |= (U32(*src++) & ((1u << take) - 1)) << accBits;
      accBits += take;
      bitCount -= S32(take);
      if (accBits >= 8)
      {
         *dst++ = U8(acc);
         acc >>= 8;
         accBits -= 8;
      }
   }
   if (accBits)
      *dst = U8(acc);
}

void BitStream::copyBitsOut(S32 bitCount, U8* dst) const
{
   const U8* src = mDataPtr + (mBitNum >> 3);
   U32 shift = U32(mBitNum) & 7;
   U32 fullBytes = U32(bitCount) >> 3;
   U32 rest = U32(bitCount) & 7;

   if (shift == 0)
   {
      std::memcpy(dst, src, fullBytes);
      if (rest)
         dst[fullBytes] = U8(src[fullBytes] & ((1u << rest) - 1));
      return;
   }

   // A whole destination byte always has bits in the following stream byte, and
   // those bits lie inside the limit, so the next byte is read only when needed.
   for (U32 k = 0; k < fullBytes; k++)
      dst[k] = U8((src[k] >> shift) | (src[k + 1] << (8 - shift)));
   if (rest)
   {
      // With shift 5 and rest 6, the first byte gives 3 bits and the next the other 3, moved up by
      // 8 - 5 = 3. When the bits fit in one byte the next is not touched, as it may lie beyond the
      // buffer.
      U32 v = U32(src[fullBytes]) >> shift;
      if (shift + rest > 8)
         v |= U32(src[fullBytes + 1]) << (8 - shift);
      dst[fullBytes] = U8(v & ((1u << rest) - 1));
   }
}

void BitStream::writeBits(S32 bitCount, const void* bitPtr)
{
   if (bitCount == 0)
      return;
   // Compares against the remaining room instead of adding to the position, which could overflow.
   // A position set beyond the limit makes the room negative, so any positive count fails.
   if (bitCount < 0 || bitCount > mMaxWriteBitNum - mBitNum)
   {
      mError = true;
      return;
   }
   copyBitsIn(bitCount, static_cast<const U8*>(bitPtr));
}

void BitStream::readBits(S32 bitCount, void* bitPtr)
{
   if (bitCount == 0)
      return;
   if (bitCount < 0 || bitCount > mMaxReadBitNum - mBitNum)
   {
      mError = true;
      if (bitCount > 0)
         std::memset(bitPtr, 0, (U32(bitCount) + 7) >> 3);
      return;
   }
   copyBitsOut(bitCount, static_cast<U8*>(bitPtr));
   mBitNum += bitCount;
}

bool BitStream::writeFlag(bool val)
{
   if (mBitNum >= mMaxWriteBitNum)
   {
      mError = true;
      return false;
   }
   // Like any write, the flag clears the bits above it in its byte.
   U8& byte = mDataPtr[mBitNum >> 3];
   U32 bit = U32(mBitNum) & 7;
   byte = U8((byte & ((1u << bit) - 1)) | (U32(val) << bit));
   mBitNum++;
   return val;
}

bool BitStream::readFlag()
{
   if (mBitNum >= mMaxReadBitNum)
   {
      mError = true;
      return false;
   }
   bool val = (mDataPtr[mBitNum >> 3] >> (mBitNum & 7)) & 1;
   mBitNum++;
   return val;
}

bool BitStream::_read(U32 size, void* dst)
{
   if (size == 0)
      return true;
   S64 avail = S64(mMaxReadBitNum) - mBitNum;
   if (avail < 0 || S64(U64(size) << 3) > avail)
   {
      mError = true;
      std::memset(dst, 0, size);
      return false;
   }
   readBits(S32(size << 3), dst);
   return true;
}

bool BitStream::_write(U32 size, const void* src)
{
   if (size == 0)
      return true;
   if (U64(size) << 3 > U64(S32_MAX))
   {
      mError = true;
      return false;
   }
   // Hides an earlier error for the length of the call, so the result tells about this write
   // alone, then merges it back. writeBits is virtual, which lets a growing stream make room
   // first.
   bool hadError = mError;
   mError = false;
   writeBits(S32(size << 3), src);
   bool ok = !mError;
   mError = mError || hadError;
   return ok;
}

//-----------------------------------------------------------------------------
// Integers

void BitStream::writeInt(U32 value, S32 bitCount)
{
   if (bitCount < 0 || bitCount > 32)
   {
      mError = true;
      return;
   }
   writeBits(bitCount, &value);
}

U32 BitStream::readInt(S32 bitCount)
{
   if (bitCount < 0 || bitCount > 32)
   {
      mError = true;
      return 0;
   }
   U32 value = 0;
   readBits(bitCount, &value);
   if (bitCount < 32)
      value &= (1u << bitCount) - 1;
   return value;
}

void BitStream::writeSignedInt(S32 value, S32 bitCount)
{
   if (bitCount < 1 || bitCount > 32)
   {
      mError = true;
      return;
   }
   // Four bits give hi 7 and lo -8, so 20 is sent as 7. The arithmetic is 64-bit because 1 << 31
   // does not fit S32.
   S64 hi = (S64(1) << (bitCount - 1)) - 1;
   S64 lo = -hi - 1;
   S64 v = value < lo ? lo : (value > hi ? hi : value);
   writeInt(U32(U64(v)), bitCount);
}

S32 BitStream::readSignedInt(S32 bitCount)
{
   if (bitCount < 1 || bitCount > 32)
   {
      mError = true;
      return 0;
   }
   U32 v = readInt(bitCount);
   // Extends the sign by hand: 4 bits of 1011 give 11, the top bit is set, and filling the bits
   // above turns it into -5. At 32 bits the shift would be undefined and nothing is left to fill.
   if (bitCount < 32 && (v >> (bitCount - 1)) & 1)
      v |= ~0u << bitCount;
   return S32(v);
}

S32 BitStream::getRangedBitCount(U32 rangeStart, U32 rangeEnd)
{
   // For 0 to 5 the count is 6, rounded up to 8, whose bit width 4 less 1 gives 3 bits. A range of
   // one value takes 0 bits. The full U32 range wraps the count to 0, and above 2^31 bit_ceil has
   // no U32 result, so both use 32.
   U32 count = rangeEnd - rangeStart + 1;
   if (count == 0 || count > 0x80000000u)
      return 32;
   return std::bit_width(std::bit_ceil(count)) - 1;
}

void BitStream::writeRangedU32(U32 value, U32 rangeStart, U32 rangeEnd)
{
   if (rangeStart <= rangeEnd)
   {
      if (value < rangeStart)
         value = rangeStart;
      else if (value > rangeEnd)
         value = rangeEnd;
   }
   writeInt(value - rangeStart, getRangedBitCount(rangeStart, rangeEnd));
}

U32 BitStream::readRangedU32(U32 rangeStart, U32 rangeEnd)
{
   U32 offset = readInt(getRangedBitCount(rangeStart, rangeEnd));
   if (rangeStart <= rangeEnd && offset > rangeEnd - rangeStart)
   {
      mError = true;
      return rangeEnd;
   }
   return rangeStart + offset;
}

//-----------------------------------------------------------------------------
// Floats

void BitStream::writeFloat(F32 f, S32 bitCount)
{
   if (bitCount < 1 || bitCount > 32)
   {
      mError = true;
      return;
   }
   U32 maxValue = maxValueOfBits(bitCount);
   // Truncation loses up to one step: 0.5 in 8 bits becomes 127 and reads back as 127/255, about
   // 0.498. 0 and 1 come back exactly.
   writeInt(truncToBits(f * F32(maxValue), maxValue), bitCount);
}

F32 BitStream::readFloat(S32 bitCount)
{
   if (bitCount < 1 || bitCount > 32)
   {
      mError = true;
      return 0.0f;
   }
   return F32(readInt(bitCount)) / F32(maxValueOfBits(bitCount));
}

void BitStream::writeSignedFloat(F32 f, S32 bitCount)
{
   if (bitCount < 1 || bitCount > 32)
   {
      mError = true;
      return;
   }
   if (std::isnan(f))
      f = 0.0f;
   U32 maxValue = maxValueOfBits(bitCount);
   // Zero does not survive the trip exactly: in 8 bits it becomes 127.5, truncated to 127, and
   // reads back as 254/255 - 1, about -0.004.
   writeInt(truncToBits(((f + 1.0f) * 0.5f) * F32(maxValue), maxValue), bitCount);
}

F32 BitStream::readSignedFloat(S32 bitCount)
{
   if (bitCount < 1 || bitCount > 32)
   {
      mError = true;
      return 0.0f;
   }
   return F32(readInt(bitCount)) * 2.0f / F32(maxValueOfBits(bitCount)) - 1.0f;
}

void BitStream::writeRangedF32(F32 f, F32 rangeStart, F32 rangeEnd, S32 bitCount)
{
   F32 span = rangeEnd - rangeStart;
   F32 unit = 0.0f;
   if (span > 0.0f && !std::isnan(f))
   {
      if (f < rangeStart)
         f = rangeStart;
      else if (f > rangeEnd)
         f = rangeEnd;
      unit = (f - rangeStart) / span;
   }
   writeFloat(unit, bitCount);
}

F32 BitStream::readRangedF32(F32 rangeStart, F32 rangeEnd, S32 bitCount)
{
   if (bitCount < 1 || bitCount > 32)
   {
      mError = true;
      return rangeStart;
   }
   return rangeStart + F32(readInt(bitCount)) / F32(maxValueOfBits(bitCount)) * (rangeEnd - rangeStart);
}

void BitStream::writeNormalVector(F32 x, F32 y, F32 z)
{
   // The azimuth is measured from +y towards +x, and both angles are scaled to -1..1 for
   // writeSignedFloat. Length is dropped, so a vector of any other length comes back at about unit
   // length.
   F32 azimuth = std::atan2(x, y) / Pi;
   F32 elevation = std::atan2(z, std::sqrt(x * x + y * y)) * 2.0f / Pi;
   writeSignedFloat(azimuth, 9);
   writeSignedFloat(elevation, 8);
}

void BitStream::readNormalVector(F32* x, F32* y, F32* z)
{
   F32 azimuth = readSignedFloat(9) * Pi;
   F32 elevation = readSignedFloat(8) * (Pi / 2.0f);
   F32 cosElevation = std::cos(elevation);
   *x = cosElevation * std::sin(azimuth);
   *y = cosElevation * std::cos(azimuth);
   *z = std::sin(elevation);
}

//-----------------------------------------------------------------------------
// Class ids

void BitStream::setClassIdTableFn(ClassIdTableFn fn)
{
   gClassIdTableFn = fn;
}

BitStream::ClassIdTableFn BitStream::getClassIdTableFn()
{
   return gClassIdTableFn;
}

// Looks up the id table of (group, type); false for a group or type outside
// the tables or a table whose ids do not fit 32 bits.
static bool getClassIdTable(U32 classGroup, U32 classType, U32* bitSize, U32* classCount)
{
   *bitSize = 0;
   *classCount = 0;
   if (classGroup >= BitStream::ClassGroupCount || classType >= BitStream::ClassTypeCount)
      return false;
   if (gClassIdTableFn)
      gClassIdTableFn(classGroup, classType, bitSize, classCount);
   return *bitSize <= 32;
}

void BitStream::writeClassId(U32 classId, U32 classGroup, U32 classType)
{
   U32 bitSize, classCount;
   if (!getClassIdTable(classGroup, classType, &bitSize, &classCount) || classId >= classCount)
   {
      mError = true;
      return;
   }
   writeInt(classId, S32(bitSize));
}

S32 BitStream::readClassId(U32 classGroup, U32 classType)
{
   U32 bitSize, classCount;
   if (!getClassIdTable(classGroup, classType, &bitSize, &classCount))
      return -1;
   // When bits run out readInt gives 0, which passes as id 0 if the table has classes; hasError
   // tells that apart from a real id.
   U32 classId = readInt(S32(bitSize));
   if (classId >= classCount)
      return -1;
   return S32(classId);
}

//-----------------------------------------------------------------------------
// Strings

bool BitStream::writeString(const char* string, S32 maxLen)
{
   if (!string)
      string = "";
   if (maxLen < 0)
      maxLen = 0;
   if (maxLen > S32(StreamMaxStringLength))
      maxLen = StreamMaxStringLength;

   bool hadError = mError;
   mError = false;
   HuffmanStringCoder& coder = HuffmanStringCoder::get();
   if (!mStringBuffer)
      coder.writeString(this, string, maxLen);
   else
   {
      // Measured before the buffer is overwritten below. After "player1", "player22" shares 6
      // characters, so the flag is 1, then 6 in 8 bits, then "22".
      S32 prefix = 0;
      while (prefix < maxLen && string[prefix] && string[prefix] == mStringBuffer[prefix])
         prefix++;

      // The buffer takes the new string before anything is sent, so a failed write still changes
      // it; StringBufferMark can put the old contents back.
      S32 len = S32(strnlen(string, U32(maxLen)));
      std::memcpy(mStringBuffer, string, U32(len));
      mStringBuffer[len] = 0;

      if (writeFlag(prefix > 2))
      {
         writeInt(U32(prefix), 8);
         coder.writeString(this, string + prefix, maxLen - prefix);
      }
      else
         coder.writeString(this, string, maxLen);
   }
   bool ok = !mError;
   mError = mError || hadError;
   return ok;
}

bool BitStream::readString(char stringBuf[StreamStringBufferSize])
{
   bool hadError = mError;
   mError = false;
   HuffmanStringCoder& coder = HuffmanStringCoder::get();
   // The flag exists in the stream only when the writer had a string buffer, so both ends must
   // have one attached, or neither.
   if (mStringBuffer && readFlag())
   {
      U32 offset = readInt(8);
      char tail[StreamStringBufferSize];
      coder.readString(this, tail);
      U32 tailLen = U32(std::strlen(tail));
      // A well-formed sender never refers past the previous string, nor makes
      // the result longer than the longest string.
      if (!mError && (offset > strnlen(mStringBuffer, StringBufferSize - 1) || offset + tailLen > StreamMaxStringLength))
         mError = true;
      if (!mError)
      {
         // Keeps the first offset characters and replaces the rest: "player1" with offset 6 and
         // tail "22" becomes "player22". The extra byte carries the terminator.
         std::memcpy(mStringBuffer + offset, tail, tailLen + 1);
         std::memcpy(stringBuf, mStringBuffer, offset + tailLen + 1);
      }
   }
   else
   {
      coder.readString(this, stringBuf);
      if (mStringBuffer && !mError)
         std::memcpy(mStringBuffer, stringBuf, std::strlen(stringBuf) + 1);
   }
   bool ok = !mError;
   if (!ok)
      stringBuf[0] = 0;
   mError = mError || hadError;
   return ok;
}

//-----------------------------------------------------------------------------
// Packet stream

BitStream* BitStream::getPacketStream(U32 writeSize)
{
   if (writeSize == 0 || writeSize > PacketBufferSize)
      writeSize = PacketBufferSize;
   // Arms over the full buffer first, which sets the write limit to all of it, then narrows only
   // the size and read limit. Every call returns the same stream, so a new call drops what an
   // earlier caller was still writing; the old bytes are not zeroed.
   gPacketStream.setBuffer(gPacketBuffer, S32(PacketBufferSize));
   gPacketStream.mBufSize = S32(writeSize);
   gPacketStream.mMaxReadBitNum = S32(writeSize << 3);
   return &gPacketStream;
}

//-----------------------------------------------------------------------------
// Owned and growing buffers

ResizeBitStream::ResizeBitStream(U32 minSpace, U32 initialSize)
   : mMinSpace(minSpace)
{
   if (initialSize == 0)
      initialSize = minSpace * 2;
   AssertFatal(initialSize > 0 && initialSize <= U32(MaxBufferBytes), "ResizeBitStream - bad initial size");
   void* buffer = memoryAlloc(initialSize);
   std::memset(buffer, 0, initialSize);
   setBuffer(buffer, S32(initialSize));
}

ResizeBitStream::~ResizeBitStream()
{
   if (mDataPtr)
      memoryFree(mDataPtr);
}

void ResizeBitStream::resizeBuffer(U32 newSize)
{
   AssertFatal(newSize <= U32(MaxBufferBytes), "ResizeBitStream - buffer too large");
   // Taken before the update, to know where the new bytes begin, since the reallocated tail has no
   // defined contents. Pointers from getBuffer may be stale afterwards; the bit position stays
   // valid when growing.
   U32 oldSize = U32(mBufSize);
   mDataPtr = static_cast<U8*>(memoryRealloc(newSize, mDataPtr));
   if (newSize > oldSize)
      std::memset(mDataPtr + oldSize, 0, newSize - oldSize);
   mBufSize = S32(newSize);
   mMaxReadBitNum = S32(newSize << 3);
   mMaxWriteBitNum = S32(newSize << 3);
}

void ResizeBitStream::validate()
{
   U64 needed = U64(getPosition()) + mMinSpace;
   if (needed > U64(MaxBufferBytes))
      needed = U64(MaxBufferBytes);
   if (needed > U64(mBufSize))
      resizeBuffer(U32(needed));
}

void InfiniteBitStream::ensureRoom(U32 neededBytes)
{
   // With 3000 bytes, position 1600 and 1 byte wanted, 3101 are needed and growth by half gives
   // 4500. At MaxBufferBytes growth stops, and the limit check in BitStream reports the overrun.
   U64 needed = U64(getPosition()) + mMinSpace + neededBytes;
   if (needed <= U64(mBufSize))
      return;
   // Grow by at least half the buffer so that long runs of small writes do not
   // reallocate once per byte.
   U64 grown = U64(mBufSize) + (U64(mBufSize) >> 1);
   U64 newSize = needed > grown ? needed : grown;
   if (newSize > U64(MaxBufferBytes))
      newSize = U64(MaxBufferBytes);
   if (newSize > U64(mBufSize))
      resizeBuffer(U32(newSize));
}

void InfiniteBitStream::writeBits(S32 bitCount, const void* bitPtr)
{
   if (bitCount > 0)
      ensureRoom((U32(bitCount) >> 3) + 1);
   BitStream::writeBits(bitCount, bitPtr);
}

bool InfiniteBitStream::writeFlag(bool val)
{
   ensureRoom(1);
   return BitStream::writeFlag(val);
}

void InfiniteBitStream::compact()
{
   // Rounded up, so a partly filled last byte is kept and the unchanged bit position stays valid.
   // At position 100 the default minimum space gives 3100 bytes.
   U32 keep = getPosition();
   U32 newSize = keep + 2 * mMinSpace;
   U8* fresh = static_cast<U8*>(memoryAlloc(newSize));
   if (keep)
      std::memcpy(fresh, mDataPtr, keep);
   std::memset(fresh + keep, 0, newSize - keep);
   memoryFree(mDataPtr);
   mDataPtr = fresh;
   mBufSize = S32(newSize);
   mMaxReadBitNum = S32(newSize << 3);
   mMaxWriteBitNum = S32(newSize << 3);
}
