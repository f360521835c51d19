#pragma once
// Growable UTF-16 text, edited in place by text controls. The unit array always
// ends with one NUL unit that is part of the count, so an empty buffer holds a
// single unit; character indexes count units from 0.
#include "platform/tVector.h"
#include "platform/types.h"

class UTF16Buffer
{
public:
   /// The empty text.
   UTF16Buffer();
   UTF16Buffer(const UTF16Buffer& other);
   /// Cuts count units starting at start out of source: this buffer takes
   /// them and source closes the gap. The range is clamped to the source's
   /// text, so its NUL always stays.
   UTF16Buffer(UTF16Buffer& source, U32 start, U32 count);

   UTF16Buffer& operator=(const UTF16Buffer& other)
   {
      assign(other);
      return *this;
   }

   /// Copies other's units, growing the capacity only when needed.
   void assign(const UTF16Buffer& other);
   /// Converts UTF-8 text; null or empty text gives the empty buffer.
   void setFromUTF8(const UTF8* text);
   /// Copies NUL-terminated UTF-16 text; null gives the empty buffer.
   void setFromUTF16(const UTF16* text);
   void append(const UTF16Buffer& other);
   /// Inserts other's text before index; an index at or past the end appends.
   void insert(U32 index, const UTF16Buffer& other);
   /// count units from start, clamped to the text; empty when start is at or
   /// past the end or count is 0.
   UTF16Buffer substring(U32 start, U32 count) const;
   /// Makes the text empty.
   void clear();

   /// Writes the text as UTF-8 into out (outSize bytes), cut at a character
   /// boundary when it does not fit. Returns the bytes written before the NUL.
   U32 getUTF8(UTF8* out, U32 outSize) const;

   /// Units before the NUL.
   U32 length() const { return mBuffer.size() - 1; }
   bool isEmpty() const { return mBuffer.size() <= 1; }
   /// The NUL-terminated units.
   const UTF16* getPtr() const { return mBuffer.address(); }
   /// The unit at index, or 0 past the end.
   UTF16 getChar(U32 index) const { return index < mBuffer.size() ? mBuffer[index] : UTF16(0); }
   /// Units held including the NUL, and the capacity in units.
   U32 getUnitCount() const { return mBuffer.size(); }
   U32 getCapacity() const { return mBuffer.capacity(); }

   bool operator==(const UTF16Buffer& other) const;
   bool operator!=(const UTF16Buffer& other) const { return !(*this == other); }

private:
   Vector<UTF16> mBuffer;

   void setEmpty();
   /// Copies units [start, start + count) of src, then a NUL.
   void setFromUnits(const UTF16* src, U32 count);
};
