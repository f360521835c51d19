/*
 * Keeps text as a unit array whose last element is a NUL, and edits it by resizing the array and
 * moving ranges of units. Setting text goes through setFromUnits or setEmpty, which write a fresh
 * NUL, while cutting and inserting carry the existing NUL along with the tail. The length is
 * derived from the array size, so every edit has to leave the size exact and the NUL last.
 */
#include "core/utf16Buffer.h"
#include "core/frameAllocator.h"
#include "core/unicode.h"
#include <cstring>

namespace
{
U32 unitLength(const UTF16* text)
{
   U32 n = 0;
   while (text[n])
      n++;
   return n;
}
} // namespace

UTF16Buffer::UTF16Buffer()
{
   mBuffer.push_back(0);
}

UTF16Buffer::UTF16Buffer(const UTF16Buffer& other) : mBuffer(other.mBuffer)
{
}

UTF16Buffer::UTF16Buffer(UTF16Buffer& source, U32 start, U32 count)
{
   U32 sourceLength = source.length();
   // Testing start first keeps the unsigned subtraction from wrapping. With 6 units, start 4 and
   // count 10 the cut shrinks to 2.
   if (start >= sourceLength)
      count = 0;
   else if (count > sourceLength - start)
      count = sourceLength - start;
   setFromUnits(source.mBuffer.address() + start, count);
   if (count == 0)
      return;

   // Close the gap in the source; the units moved include its NUL.
   UTF16* units = source.mBuffer.address();
   // Cutting 2 units at 1 from "abcdef" (size 7) moves 7 - 1 - 2 = 4 units, "def" and the NUL, and
   // leaves size 5.
   std::memmove(units + start, units + start + count, (source.mBuffer.size() - start - count) * sizeof(UTF16));
   source.mBuffer.setSize(source.mBuffer.size() - count);
   source.mBuffer.compact();
}

void UTF16Buffer::setEmpty()
{
   mBuffer.setSize(1);
   mBuffer[0] = 0;
}

void UTF16Buffer::setFromUnits(const UTF16* src, U32 count)
{
   mBuffer.setSize(count + 1);
   if (count)
      std::memcpy(mBuffer.address(), src, count * sizeof(UTF16));
   mBuffer[count] = 0;
}

void UTF16Buffer::assign(const UTF16Buffer& other)
{
   if (&other == this)
      return;
   mBuffer.setSize(other.mBuffer.size());
   std::memcpy(mBuffer.address(), other.mBuffer.address(), other.mBuffer.size() * sizeof(UTF16));
}

void UTF16Buffer::setFromUTF8(const UTF8* text)
{
   // Null counts as length 0, so it takes the same path as empty text.
   dsize_t textLength = text ? std::strlen(text) : 0;
   AssertISV(textLength < 0x7FFFFFFF, "UTF16Buffer::setFromUTF8 - text too long");
   U32 byteLength = U32(textLength);
   if (byteLength == 0)
   {
      setEmpty();
      return;
   }
   // Each byte yields at most one unit, so length + 1 units always hold the
   // text and its NUL. Converted in scratch space, then copied at its exact size.
   FrameTemp<UTF16> scratch(byteLength + 1);
   U32 units = convertUTF8toUTF16(text, scratch.address(), byteLength + 1);
   if (units == 0)
   {
      setEmpty();
      return;
   }
   setFromUnits(scratch.address(), units);
   mBuffer.compact();
}

void UTF16Buffer::setFromUTF16(const UTF16* text)
{
   if (!text)
   {
      setEmpty();
      return;
   }
   setFromUnits(text, unitLength(text));
   mBuffer.compact();
}

void UTF16Buffer::append(const UTF16Buffer& other)
{
   insert(length(), other);
}

void UTF16Buffer::insert(U32 index, const UTF16Buffer& other)
{
   // Inserting a buffer into itself needs a copy, because the resize and the tail move below would
   // change the units still to be read.
   if (&other == this)
   {
      UTF16Buffer copy(other);
      insert(index, copy);
      return;
   }
   U32 addLength = other.length();
   if (addLength == 0)
      return;
   U32 oldLength = length();
   if (index > oldLength)
      index = oldLength;
   mBuffer.setSize(mBuffer.size() + addLength);
   // Fetched after setSize, since growing may move the array. Inserting "XY" at 1 in "abcd" moves
   // 4 units from 1 to 3, then fills 1 and 2.
   UTF16* units = mBuffer.address();
   // Move the tail, NUL included, up to make room.
   std::memmove(units + index + addLength, units + index, (oldLength + 1 - index) * sizeof(UTF16));
   std::memcpy(units + index, other.mBuffer.address(), addLength * sizeof(UTF16));
}

UTF16Buffer UTF16Buffer::substring(U32 start, U32 count) const
{
   UTF16Buffer result;
   U32 textLength = length();
   if (start >= textLength || count == 0)
      return result;
   if (count > textLength - start)
      count = textLength - start;
   result.setFromUnits(mBuffer.address() + start, count);
   return result;
}

void UTF16Buffer::clear()
{
   setEmpty();
}

U32 UTF16Buffer::getUTF8(UTF8* out, U32 outSize) const
{
   return convertUTF16toUTF8(mBuffer.address(), out, outSize);
}

bool UTF16Buffer::operator==(const UTF16Buffer& other) const
{
   // Equal sizes are checked first, so memcmp stays inside both arrays. The match is unit by unit,
   // without case folding or normalization.
   return mBuffer.size() == other.mBuffer.size() &&
      std::memcmp(mBuffer.address(), other.mBuffer.address(), mBuffer.size() * sizeof(UTF16)) == 0;
}
