/*
 * Builds strings, text lines, stream copies and heap reads on the virtual _read, _write and
 * position calls. Strings are stored as a length prefix and the characters, without a terminator;
 * readStringBody adds the zero for both prefix widths. A failed transfer is not rolled back, so
 * callers may find part of the data already consumed or written.
 */
#include "platform/stream.h"
#include "platform/stringTable.h"
#include "platform/platformMemory.h"

const char* Stream::getStatusString(StreamStatus status)
{
   switch (status)
   {
      case Ok:
         return "StreamOk";
      case IOError:
         return "StreamIOError";
      case EOS:
         return "StreamEOS";
      case IllegalCall:
         return "StreamIllegalCall";
      case Closed:
         return "StreamClosed";
      case UnknownError:
         return "StreamUnknownError";
   }
   return "Invalid Stream::Status";
}

bool Stream::writeString(const char* string, S32 maxLen)
{
   // The length is stored in one byte, so nothing longer than 255 can be written.
   if (maxLen < 0)
      maxLen = 0;
   if (maxLen > S32(StreamMaxStringLength))
      maxLen = StreamMaxStringLength;

   // The scan stops at maxLen: with the default limit, a 300-character text is stored as length
   // 255 and its first 255 characters.
   U32 len = string ? U32(strnlen(string, maxLen)) : 0;
   if (!write(U8(len)))
      return false;
   return len == 0 || _write(len, string);
}

bool Stream::readStringBody(U32 len, char* buf)
{
   if (len && !_read(len, buf))
   {
      buf[0] = 0;
      return false;
   }
   // Needs len + 1 bytes in buf. readString meets this because a one-byte length is at most 255
   // and its buffer holds 256.
   buf[len] = 0;
   return true;
}

bool Stream::readString(char buf[StreamStringBufferSize])
{
   U8 len;
   if (!read(&len))
   {
      buf[0] = 0;
      return false;
   }
   return readStringBody(len, buf);
}

bool Stream::writeLongString(U32 maxStringLen, const char* string)
{
   if (maxStringLen > StreamMaxLongStringLength)
      maxStringLen = StreamMaxLongStringLength;
   U32 len = string ? U32(strnlen(string, maxStringLen)) : 0;
   if (!write(U16(len)))
      return false;
   return len == 0 || _write(len, string);
}

bool Stream::readLongString(U32 maxStringLen, char* buf)
{
   U16 len;
   if (!read(&len))
   {
      buf[0] = 0;
      return false;
   }
   if (len > maxStringLen)
   {
      // Refuse rather than overrun the caller's buffer; skip the characters
      // so the stream stays in step where it can.
      if (hasCapability(StreamPosition))
         setPosition(getPosition() + len);
      buf[0] = 0;
      return false;
   }
   return readStringBody(len, buf);
}

void Stream::readLine(U8* buffer, U32 bufferSize)
{
   if (!buffer || bufferSize == 0)
      return;
   if (bufferSize == 1)
   {
      buffer[0] = 0;
      return;
   }

   // Skip leading CRs; a LF or the end of the data gives an empty line.
   U8 c = '\r';
   do
   {
      if (!_read(1, &c))
      {
         buffer[0] = 0;
         return;
      }
   } while (c == '\r');
   if (c == '\n')
   {
      buffer[0] = 0;
      return;
   }

   U32 count = 0;
   buffer[count++] = c;
   // One byte is kept for the terminator: with bufferSize 4, "abcdef" gives "abc", and on a stream
   // with StreamPosition the next call starts at 'd'.
   const U32 maxChars = bufferSize - 1;
   while (count < maxChars)
   {
      // A failed read ends the line just as LF does, so a last line without a line end is still
      // returned.
      if (!_read(1, &c) || c == '\n')
      {
         buffer[count] = 0;
         return;
      }
      if (c != '\r')
         buffer[count++] = c;
   }
   buffer[count] = 0;

   // The buffer is full. A line end that follows at once belongs to this line;
   // any other character is given back for the next call.
   if (!hasCapability(StreamPosition))
      return;
   U32 pos = getPosition();
   if (!_read(1, &c))
      return;
   if (c == '\n')
      return;
   // CR LF is consumed as a pair; after a lone CR the position returns to just behind it, so only
   // the CR is dropped.
   if (c == '\r')
   {
      U32 afterCR = getPosition();
      if (_read(1, &c) && c == '\n')
         return;
      setPosition(afterCR);
      return;
   }
   setPosition(pos);
}

bool Stream::writeLine(const U8* buffer)
{
   U32 len = buffer ? U32(strlen((const char*)buffer)) : 0;
   if (len && !_write(len, buffer))
      return false;
   return _write(2, "\r\n");
}

bool Stream::copyFrom(Stream* source)
{
   if (!source || source == this)
      return false;
   U32 pos = source->getPosition();
   U32 size = source->getStreamSize();
   // Keeps size - pos below from wrapping to a huge unsigned count.
   if (pos > size)
      return false;
   U8 buffer[4096];
   U32 left = size - pos;
   while (left)
   {
      U32 n = left < sizeof(buffer) ? left : U32(sizeof(buffer));
      // A failure here leaves the blocks copied earlier in this stream.
      if (!source->_read(n, buffer) || !_write(n, buffer))
         return false;
      left -= n;
   }
   return true;
}

char* Stream::readAllocated(U32 size)
{
   const U32 block = 64 * 1024;
   U32 capacity = size < block ? size : block;
   char* buffer = static_cast<char*>(memoryAlloc(dsize_t(capacity) + 1));
   U32 filled = 0;
   while (filled < size)
   {
      U32 chunk = size - filled < block ? size - filled : block;
      if (filled + chunk > capacity)
      {
         // Doubling in 64 bits cannot wrap, and it always makes room for the chunk, since capacity
         // is already at least one block here. For size 200000 the capacity goes 65536, 131072,
         // then 200000 rather than 262144. The terminator's extra byte is not counted in capacity.
         U64 grown = U64(capacity) * 2;
         capacity = grown < size ? U32(grown) : size;
         buffer = static_cast<char*>(memoryRealloc(dsize_t(capacity) + 1, buffer));
      }
      if (!_read(chunk, buffer + filled))
      {
         memoryFree(buffer);
         return nullptr;
      }
      filled += chunk;
   }
   buffer[filled] = 0;
   return buffer;
}

const char* Stream::readInternedString()
{
   char buf[StreamStringBufferSize];
   readString(buf);
   return StringTable->insert(buf);
}
