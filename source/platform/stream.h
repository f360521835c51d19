#pragma once
// Abstract byte stream: raw virtual reads and writes, a position, a size and a
// status word, with little-endian typed helpers on top.
#include "platform/types.h"

#include <bit>
#include <cstring>
#include <type_traits>

class ColorI;
class ColorF;

/// Maximum length of a string written with a one-byte length prefix.
inline constexpr U32 StreamMaxStringLength = 255;
/// Size of the destination buffer readString needs.
inline constexpr U32 StreamStringBufferSize = 256;
/// Maximum length of a string written with a two-byte length prefix.
inline constexpr U32 StreamMaxLongStringLength = 65535;

class Stream
{
public:
   /// Status word of every stream and file.
   enum StreamStatus : U32
   {
      Ok = 0,           ///< Last operation succeeded.
      IOError = 1,      ///< Read or write error.
      EOS = 2,          ///< End of stream reached.
      IllegalCall = 3,  ///< Operation not allowed by the stream's capabilities.
      Closed = 4,       ///< The stream is closed.
      UnknownError = 5  ///< Any other error.
   };

   /// Capability bits answered by hasCapability.
   enum Capability : U32
   {
      StreamWrite = 1u << 0,
      StreamRead = 1u << 1,
      StreamPosition = 1u << 2
   };

protected:
   StreamStatus mStreamStatus;

   void setStatus(StreamStatus status) { mStreamStatus = status; }

public:
   Stream() : mStreamStatus(Closed) {}
   virtual ~Stream() {}

   /// Reads exactly size bytes. A read that delivers fewer bytes than asked
   /// returns false (the status says whether the end was met).
   virtual bool _read(U32 size, void* dst) = 0;
   /// Writes exactly size bytes; false when not all of them were written.
   virtual bool _write(U32 size, const void* src) = 0;
   virtual bool hasCapability(Capability cap) const = 0;
   virtual U32 getPosition() const = 0;
   virtual bool setPosition(U32 pos) = 0;
   virtual U32 getStreamSize() = 0;

   /// Reads a string written by writeString into a buffer of at least
   /// StreamStringBufferSize bytes; always NUL-terminated (empty on failure).
   virtual bool readString(char stringBuf[StreamStringBufferSize]);
   /// Writes a one-byte length (the text cut to maxLen, at most 255) and the
   /// characters. A null text is written as empty.
   virtual bool writeString(const char* string, S32 maxLen = StreamMaxStringLength);

   StreamStatus getStatus() const { return mStreamStatus; }
   static const char* getStatusString(StreamStatus status);

   bool read(U32 size, void* dst) { return _read(size, dst); }
   bool write(U32 size, const void* src) { return _write(size, src); }

   /// Typed reads and writes of fixed-width values, little-endian on every host.
   template <class T>
   bool read(T* value)
   {
      checkType<T>();
      if constexpr (std::endian::native == std::endian::little)
         return _read(sizeof(T), value);
      else
      {
         U8 bytes[sizeof(T)];
         if (!_read(sizeof(T), bytes))
            return false;
         reverseBytes(bytes);
         std::memcpy(value, bytes, sizeof(T));
         return true;
      }
   }

   template <class T>
   bool write(const T& value)
   {
      checkType<T>();
      if constexpr (std::endian::native == std::endian::little)
         return _write(sizeof(T), &value);
      else
      {
         U8 bytes[sizeof(T)];
         std::memcpy(bytes, &value, sizeof(T));
         reverseBytes(bytes);
         return _write(sizeof(T), bytes);
      }
   }

   bool readU8(U8* v) { return read(v); }
   bool readS8(S8* v) { return read(v); }
   bool readU16(U16* v) { return read(v); }
   bool readS16(S16* v) { return read(v); }
   bool readU32(U32* v) { return read(v); }
   bool readS32(S32* v) { return read(v); }
   bool readU64(U64* v) { return read(v); }
   bool readS64(S64* v) { return read(v); }
   bool readF32(F32* v) { return read(v); }
   bool readF64(F64* v) { return read(v); }
   bool writeU8(U8 v) { return write(v); }
   bool writeS8(S8 v) { return write(v); }
   bool writeU16(U16 v) { return write(v); }
   bool writeS16(S16 v) { return write(v); }
   bool writeU32(U32 v) { return write(v); }
   bool writeS32(S32 v) { return write(v); }
   bool writeU64(U64 v) { return write(v); }
   bool writeS64(S64 v) { return write(v); }
   bool writeF32(F32 v) { return write(v); }
   bool writeF64(F64 v) { return write(v); }

   /// A bool is one byte: written as 1 or 0, any non-zero byte reads as true.
   bool read(bool* value)
   {
      U8 byte;
      if (!_read(1, &byte))
         return false;
      *value = byte != 0;
      return true;
   }
   bool write(bool value)
   {
      U8 byte = value ? 1 : 0;
      return _write(1, &byte);
   }
   bool readBool(bool* v) { return read(v); }
   bool writeBool(bool v) { return write(v); }

   /// Reads a string through the virtual readString and interns it
   /// case-insensitively; the empty string when the read fails.
   const char* readInternedString();

   /// String with a two-byte length prefix. readLongString reads at most
   /// maxStringLen characters into a buffer of maxStringLen + 1 bytes and
   /// fails (with an empty result) when the stored length is longer.
   bool readLongString(U32 maxStringLen, char* stringBuf);
   bool writeLongString(U32 maxStringLen, const char* string);

   /// Reads one text line into buffer (bufferSize bytes, NUL-terminated). LF ends
   /// a line and is consumed; CR bytes are dropped. A longer line leaves its
   /// remaining characters for the next call.
   void readLine(U8* buffer, U32 bufferSize);
   /// Writes the text followed by CR LF.
   bool writeLine(const U8* buffer);

   /// Colours as four bytes r, g, b, a. True only when all four transfers succeed.
   /// Defined beside the colour types (math/mathColorStream.cpp).
   bool writeColorI(const ColorI& color);
   bool readColorI(ColorI* color);
   bool writeColorF(const ColorF& color);
   bool readColorF(ColorF* color);

   /// Copies the rest of source (from its position to its end) into this stream.
   bool copyFrom(Stream* source);

   /// Reads size bytes into a new memoryAlloc'd buffer with a zero byte after
   /// them; null when the stream ends early. The buffer grows with the bytes
   /// actually read, so a size declared by an archive is never allocated
   /// before its data is there.
   char* readAllocated(U32 size);

private:
   /// Reads a string's len characters after its length prefix into buf and
   /// terminates it; buf is left empty on failure.
   bool readStringBody(U32 len, char* buf);

   template <class T>
   static constexpr void checkType()
   {
      static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, long double>,
                    "stream values are fixed-width numbers");
      static_assert(std::is_floating_point_v<T> || std::is_same_v<T, U8> || std::is_same_v<T, S8> ||
                       std::is_same_v<T, char> || std::is_same_v<T, U16> || std::is_same_v<T, S16> ||
                       std::is_same_v<T, U32> || std::is_same_v<T, S32> || std::is_same_v<T, U64> ||
                       std::is_same_v<T, S64>,
                    "stream values are fixed-width numbers");
   }

   template <dsize_t N>
   static void reverseBytes(U8 (&bytes)[N])
   {
      for (dsize_t i = 0; i < N / 2; i++)
      {
         U8 t = bytes[i];
         bytes[i] = bytes[N - 1 - i];
         bytes[N - 1 - i] = t;
      }
   }
};

typedef Stream::StreamStatus StreamStatus;
