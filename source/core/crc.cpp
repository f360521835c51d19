/*
 * Advances a 32-bit CRC one byte at a time through a 256-entry table built at compile time; the
 * stream form feeds it successive blocks.
 */
#include "core/crc.h"
#include "platform/stream.h"

#include <array>

namespace {

constexpr std::array<U32, 256> makeTable()
{
   std::array<U32, 256> table{};
   for (U32 i = 0; i < 256; i++)
   {
      U32 value = i;
      for (int bit = 0; bit < 8; bit++)
         value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
      table[i] = value;
   }
   return table;
}

constexpr std::array<U32, 256> sCrcTable = makeTable();

}  // namespace

namespace Crc32 {

U32 compute(U32 crc, U32 count, const void* bytes)
{
   const U8* p = static_cast<const U8*>(bytes);
   // The register's low byte, mixed with the data byte, picks the entry. Data split over several
   // calls gives the same value when each continues the last.
   for (U32 i = 0; i < count; i++)
      crc = (crc >> 8) ^ sCrcTable[(crc ^ p[i]) & 0xFF];
   return crc;
}

U32 computeStream(Stream* stream, bool* success)
{
   U32 crc = InitialCrc;
   bool ok = stream && stream->setPosition(0);
   if (ok)
   {
      U8 buffer[4096];
      U32 left = stream->getStreamSize();
      while (left)
      {
         U32 n = left < sizeof(buffer) ? left : U32(sizeof(buffer));
         if (!stream->_read(n, buffer))
         {
            // The failed block is left out, so crc then covers only the blocks before it.
            ok = false;
            break;
         }
         crc = compute(crc, n, buffer);
         left -= n;
      }
      stream->setPosition(0);
   }
   if (success)
      *success = ok;
   return crc;
}

}  // namespace Crc32
