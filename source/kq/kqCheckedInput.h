#pragma once
// KQCheckedInput: reads an outside shape or sequence stream; every count is
// compared with the bytes left before anything grows, and the first failed
// read makes every later one answer 0.
#include "platform/stream.h"
#include "platform/tVector.h"
#include "platform/types.h"

class KQCheckedInput
{
public:
   explicit KQCheckedInput(Stream& stream) : mStream(stream) {}

   bool ok() const { return mOk; }
   bool fail() { return mOk = false; }
   Stream& stream() { return mStream; }

   U32 word() { return value<U32>(); }
   S32 sword() { return S32(word()); }
   U16 half() { return value<U16>(); }
   U8 byte() { return value<U8>(); }

   /// A count whose elements take at least bytesEach bytes of what is left.
   U32 count(U32 bytesEach)
   {
      const U32 n = word();
      const U32 position = mStream.getPosition();
      const U32 size = mStream.getStreamSize();
      const U64 left = size > position ? size - position : 0;
      if (!mOk || U64(n) * bytesEach > left)
         return fail();
      return n;
   }
   /// A counted name of at most N - 1 bytes, terminated.
   template <U32 N>
   bool name(char (&out)[N])
   {
      const U32 length = count(1);
      if (!mOk || length > N - 1 || (length && !mStream.read(length, out)))
         return fail();
      out[length] = 0;
      return true;
   }
   /// Appends n elements read as they are stored.
   template <class T>
   bool append(Vector<T>& out, U32 n)
   {
      const U32 at = out.size();
      out.setSize(at + n);
      for (U32 i = 0; i < n && mOk; i++)
         if (!mStream.read(sizeof(T), &out[at + i]))
            mOk = false;
      return mOk;
   }
   /// A count, then that many elements.
   template <class T>
   bool appendCounted(Vector<T>& out)
   {
      return append(out, count(sizeof(T)));
   }

private:
   Stream& mStream;
   bool mOk = true;

   template <class T>
   T value()
   {
      T v = 0;
      if (mOk && !mStream.read(&v))
         mOk = false;
      return mOk ? v : 0;
   }
};
