#pragma once
// Bit-level stream over a byte buffer. Bit i of the stream is bit (i & 7) of
// byte i / 8; multi-bit values go lowest bit first. A transfer that would cross
// the read or write limit sets the error flag and changes nothing in the buffer
// or the position; reads that fail yield zero bits.
#include "platform/stream.h"

class BitStream : public Stream
{
public:
   /// Size of the string buffer the relative string form needs.
   static const U32 StringBufferSize = 256;
   /// Size of the shared packet buffer.
   static const U32 PacketBufferSize = 1500;

   /// Number of class groups and class types of the class-id tables.
   static const U32 ClassGroupCount = 4;
   static const U32 ClassTypeCount = 3;

   /// Answers the bit width of a class id and the number of classes for a class
   /// group and class type. Installed by the class model once its id tables are
   /// built; without it every table is empty (0 bits, 0 classes).
   typedef void (*ClassIdTableFn)(U32 classGroup, U32 classType, U32* bitSize, U32* classCount);
   static void setClassIdTableFn(ClassIdTableFn fn);
   static ClassIdTableFn getClassIdTableFn();

protected:
   U8* mDataPtr;
   S32 mBitNum;
   S32 mBufSize;
   bool mError;
   S32 mMaxReadBitNum;
   S32 mMaxWriteBitNum;
   char* mStringBuffer;
   bool mCompressRelative;

public:
   BitStream() { setBuffer(nullptr, 0); }
   /// Arms the stream over a caller's buffer of bufSize bytes.
   BitStream(void* buffer, S32 bufSize, S32 maxWriteSize = -1) { setBuffer(buffer, bufSize, maxWriteSize); }

   /// Re-arms the stream: position 0, both limits bufSize x 8 bits (the write
   /// limit maxWriteSize x 8 when given), error flag clear, no string buffer.
   void setBuffer(void* buffer, S32 bufSize, S32 maxWriteSize = -1);
   U8* getBuffer() { return mDataPtr; }
   const U8* getBuffer() const { return mDataPtr; }
   /// Zeroes the whole buffer.
   void clear();

   /// Attaches a buffer of StringBufferSize bytes for relative strings, or
   /// detaches it with null. Both ends reset it in step.
   void setStringBuffer(char buffer[StringBufferSize]) { mStringBuffer = buffer; }
   char* getStringBuffer() const { return mStringBuffer; }
   /// The string buffer's contents when made; restore() puts them back, for a writer
   /// that takes back what it wrote since.
   class StringBufferMark
   {
   public:
      explicit StringBufferMark(BitStream* stream) : mBuffer(stream->getStringBuffer())
      {
         if (mBuffer)
            std::memcpy(mSaved, mBuffer, StringBufferSize);
      }
      void restore() const
      {
         if (mBuffer)
            std::memcpy(mBuffer, mSaved, StringBufferSize);
      }

   private:
      char* mBuffer;
      char mSaved[StringBufferSize];
   };

   // Stream interface. _read and _write move byte count x 8 bits at the current
   // bit position; they fail (setting the error flag) on an overrun.
   bool _read(U32 size, void* dst) override;
   bool _write(U32 size, const void* src) override;
   bool hasCapability(Capability) const override { return true; }
   /// Bytes touched so far: (bit position + 7) / 8.
   U32 getPosition() const override { return U32(mBitNum + 7) >> 3; }
   /// Moves to a byte position inside the buffer; false (position unchanged)
   /// beyond its end. Limits are not checked: transfers check them.
   bool setPosition(U32 pos) override;
   U32 getStreamSize() override { return U32(mBufSize); }

   /// Strings in the compressed form (and, with a string buffer, relative to
   /// the previous string).
   bool readString(char stringBuf[StreamStringBufferSize]) override;
   bool writeString(const char* string, S32 maxLen = StreamMaxStringLength) override;

   // Raw bit transfers.
   virtual void writeBits(S32 bitCount, const void* bitPtr);
   virtual void readBits(S32 bitCount, void* bitPtr);
   /// Writes one bit and returns the value written (false when it did not fit).
   virtual bool writeFlag(bool val);
   virtual bool readFlag();

   S32 getBitPosition() const { return mBitNum; }
   /// Moves to a bit position inside the buffer; false beyond its end.
   bool setBitPosition(U32 bitPos);
   S32 getReadLimit() const { return mMaxReadBitNum; }
   S32 getWriteLimit() const { return mMaxWriteBitNum; }
   /// True when the position lies beyond the buffer's bits.
   bool isFull() const { return mBitNum > (mBufSize << 3); }
   /// False once an overrun (or a malformed value) has set the error flag.
   bool isValid() const { return !mError; }
   bool hasError() const { return mError; }
   /// Clears the error flag, for a writer that rewinds past a failed write.
   void clearError() { mError = false; }

   // Integers.
   /// The low bitCount (0 to 32) bits of value.
   void writeInt(U32 value, S32 bitCount);
   /// bitCount (0 to 32) bits as an unsigned value.
   U32 readInt(S32 bitCount);
   /// Two's complement in bitCount (1 to 32) bits; values outside the range
   /// are clamped to it.
   void writeSignedInt(S32 value, S32 bitCount);
   S32 readSignedInt(S32 bitCount);
   /// value - min in the fewest bits that hold max - min + 1 values (32 bits
   /// when that count exceeds 2^31 or wraps to 0). The value is clamped to
   /// [min, max]; a read beyond max sets the error flag and gives max.
   void writeRangedU32(U32 value, U32 rangeStart, U32 rangeEnd);
   U32 readRangedU32(U32 rangeStart, U32 rangeEnd);
   /// Bits used for the range [rangeStart, rangeEnd].
   static S32 getRangedBitCount(U32 rangeStart, U32 rangeEnd);

   // Floats in a few bits. Out-of-range values are clamped, NaN writes as the
   // value nearest 0 the range holds (0 for unit and ranged floats, the
   // midpoint for signed floats).
   /// f in [0, 1] as trunc(f x (2^n - 1)); reads back as k / (2^n - 1).
   void writeFloat(F32 f, S32 bitCount);
   F32 readFloat(S32 bitCount);
   /// f in [-1, 1] as trunc(((f + 1) x 0.5) x (2^n - 1)); reads back as
   /// k x 2 / (2^n - 1) - 1.
   void writeSignedFloat(F32 f, S32 bitCount);
   F32 readSignedFloat(S32 bitCount);
   /// f in [min, max] as a unit float of (f - min) / (max - min); reads back as
   /// min + k / (2^n - 1) x (max - min).
   void writeRangedF32(F32 f, F32 rangeStart, F32 rangeEnd, S32 bitCount);
   F32 readRangedF32(F32 rangeStart, F32 rangeEnd, S32 bitCount);

   /// A unit vector as azimuth (9 bits) and elevation (8 bits).
   void writeNormalVector(F32 x, F32 y, F32 z);
   void readNormalVector(F32* x, F32* y, F32* z);
   template <class V>
   void writeNormalVector(const V& v)
   {
      writeNormalVector(v.x, v.y, v.z);
   }
   template <class V>
   void readNormalVector(V* v)
   {
      readNormalVector(&v->x, &v->y, &v->z);
   }

   /// Class ids in the bit width of the (group, type) id table. Writing an id
   /// that is not below the class count sets the error flag and writes nothing;
   /// reading one gives -1.
   void writeClassId(U32 classId, U32 classGroup, U32 classType);
   S32 readClassId(U32 classGroup, U32 classType);

   /// Re-arms the shared packet stream over its static buffer: position 0,
   /// read limit size x 8 bits (size 0 or above the buffer means the whole
   /// buffer), write limit the whole buffer.
   static BitStream* getPacketStream(U32 writeSize = 0);

private:
   friend class HuffmanStringCoder;

   S32 getBufferBits() const;
   /// Bit transfers after the limit checks.
   void copyBitsIn(S32 bitCount, const U8* src);
   void copyBitsOut(S32 bitCount, U8* dst) const;
};

/// A bit stream over a buffer it owns (3000 bytes at first).
class ResizeBitStream : public BitStream
{
protected:
   U32 mMinSpace;

   /// Grows the buffer to newSize bytes (contents kept, new bytes zeroed);
   /// both limits follow.
   void resizeBuffer(U32 newSize);

public:
   static const U32 DefaultMinSpace = 1500;

   ResizeBitStream(U32 minSpace = DefaultMinSpace, U32 initialSize = 0);
   ~ResizeBitStream() override;
   ResizeBitStream(const ResizeBitStream&) = delete;
   ResizeBitStream& operator=(const ResizeBitStream&) = delete;

   U32 getMinSpace() const { return mMinSpace; }
   /// Makes sure the minimum space is free after the position.
   void validate();
};

/// A bit stream that grows its buffer before every write, so writes never fail
/// for lack of room.
class InfiniteBitStream : public ResizeBitStream
{
   /// Grows the buffer when fewer than minimum space + needed bytes remain.
   void ensureRoom(U32 neededBytes);

public:
   InfiniteBitStream() = default;

   void writeBits(S32 bitCount, const void* bitPtr) override;
   bool writeFlag(bool val) override;

   /// Replaces the buffer by a fresh one holding the bytes before the position
   /// plus twice the minimum space.
   void compact();
};
