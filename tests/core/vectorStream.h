/*
 * Keeps the stream's bytes in a vector, with one position shared by reading and writing. A read
 * past the end delivers the bytes that are left, sets EOS and returns false; a write overwrites at
 * the position and grows the vector as needed. A successful setPosition sets the status back to
 * Ok.
 */
#pragma once
// A growable in-memory stream for tests (plain stream strings, unlike bit streams).
#include "platform/stream.h"

#include <cstring>
#include <string>
#include <vector>

class VectorStream : public Stream
{
public:
   std::vector<U8> data;
   U32 pos = 0;

   VectorStream() { setStatus(Ok); }
   explicit VectorStream(const std::string& text) : data(text.begin(), text.end()) { setStatus(Ok); }
   explicit VectorStream(const std::vector<U8>& bytes) : data(bytes) { setStatus(Ok); }

   bool _read(U32 size, void* dst) override
   {
      // The position must not lie beyond the data, or this difference would wrap; setPosition
      // refuses such values.
      U32 left = U32(data.size()) - pos;
      U32 n = size < left ? size : left;
      if (n)
         std::memcpy(dst, data.data() + pos, n);
      pos += n;
      if (n < size)
         setStatus(EOS);
      return n == size;
   }
   bool _write(U32 size, const void* src) override
   {
      if (pos + size > data.size())
         data.resize(pos + size);
      if (size)
         std::memcpy(data.data() + pos, src, size);
      pos += size;
      return true;
   }
   bool hasCapability(Capability) const override { return true; }
   U32 getPosition() const override { return pos; }
   bool setPosition(U32 p) override
   {
      if (p > data.size())
         return false;
      pos = p;
      setStatus(Ok);
      return true;
   }
   U32 getStreamSize() override { return U32(data.size()); }
};
