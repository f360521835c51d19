/*
 * Writes and reads strings in a bit stream as Huffman codes or raw bytes. Construction joins the
 * two lightest subtrees until one tree is left, then walks it to give each byte its code. Writing
 * looks codes up by byte in mLeaves, while reading follows mNodes from the root, one bit per
 * branch. The tables stay unchanged after construction.
 */
#include "core/huffman.h"

#include "core/bitStream.h"

#include <cstring>

const U32 HuffmanStringCoder::csmCharFreqs[LeafCount] = {
   0, 0, 0, 0, 0, 0, 0, 0, 0, 329, 21, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   2809, 68, 0, 27, 0, 58, 3, 62, 4, 7, 0, 0, 15, 65, 554, 3,
   394, 404, 189, 117, 30, 51, 27, 15, 34, 32, 80, 1, 142, 3, 142, 39,
   0, 144, 125, 44, 122, 275, 70, 135, 61, 127, 8, 12, 113, 246, 122, 36,
   185, 1, 149, 309, 335, 12, 11, 14, 54, 151, 0, 0, 2, 0, 0, 211,
   0, 2090, 344, 736, 993, 2872, 701, 605, 646, 1552, 328, 305, 1240, 735, 1533, 1713,
   562, 3, 1775, 1149, 1469, 979, 407, 553, 59, 279, 31, 0, 0, 0, 68, 0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

HuffmanStringCoder::HuffmanStringCoder()
{
   buildTables();
}

HuffmanStringCoder& HuffmanStringCoder::get()
{
   static HuffmanStringCoder coder;
   return coder;
}

void HuffmanStringCoder::buildTables()
{
   for (U32 i = 0; i < LeafCount; i++)
   {
      // The added 1 gives bytes with a zero count a weight too, so every byte value gets a code.
      mLeaves[i].pop = csmCharFreqs[i] + 1;
      mLeaves[i].symbol = U8(i);
      mLeaves[i].numBits = 0;
      mLeaves[i].code = 0;
   }

   // Node 0 is kept for the root.
   mNodeCount = 1;
   mNodes[0] = Node{0, 0, 0};

   // Holds the roots of the subtrees not yet joined, at first the leaves: -1 is leaf 0 and -256 is
   // leaf 255.
   S16 slots[LeafCount];
   for (U32 i = 0; i < LeafCount; i++)
      slots[i] = S16(-S32(i) - 1);

   auto weightOf = [this](S16 ref) { return ref < 0 ? mLeaves[-ref - 1].pop : mNodes[ref].pop; };

   U32 used = LeafCount;
   while (used > 1)
   {
      // The two smallest weights; on ties the first slot found wins.
      U32 min1 = U32_MAX, min2 = U32_MAX;
      U32 slot1 = 0, slot2 = 0;
      for (U32 i = 0; i < used; i++)
      {
         U32 w = weightOf(slots[i]);
         // A new minimum pushes the old one into second place. Weights 5, 3, 4 end with min1 = 3
         // and min2 = 4.
         if (w < min1)
         {
            min2 = min1;
            slot2 = slot1;
            min1 = w;
            slot1 = i;
         }
         else if (w < min2)
         {
            min2 = w;
            slot2 = i;
         }
      }

      Node& node = mNodes[mNodeCount];
      node.pop = min1 + min2;
      node.index0 = slots[slot1];
      node.index1 = slots[slot2];

      // The joined node takes the lower slot and the last slot fills the higher one. This order
      // decides later ties, so changing it would change the codes.
      U32 lo = slot1 < slot2 ? slot1 : slot2;
      U32 hi = slot1 < slot2 ? slot2 : slot1;
      slots[lo] = S16(mNodeCount);
      if (hi != used - 1)
         slots[hi] = slots[used - 1];
      used--;
      mNodeCount++;
   }
   // The last join always lands in slot 0; its node is copied to index 0, where decoding starts.
   mNodes[0] = mNodes[slots[0]];

   generateCodes(mNodes[0].index0, 0, 1);
   generateCodes(mNodes[0].index1, 1, 1);
}

// depth is both the number of branches taken so far and the bit that the next branch sets. The
// branches 1, 0, 1 give code 5 with 3 bits.
void HuffmanStringCoder::generateCodes(S16 ref, U32 code, U32 depth)
{
   if (ref < 0)
   {
      Leaf& leaf = mLeaves[-ref - 1];
      leaf.code = code;
      leaf.numBits = U8(depth);
      return;
   }
   const Node& node = mNodes[ref];
   generateCodes(node.index0, code, depth + 1);
   generateCodes(node.index1, code | (1u << depth), depth + 1);
}

bool HuffmanStringCoder::writeString(BitStream* stream, const char* text, S32 maxLen)
{
   // The flag is cleared so that the result speaks for this string alone; an earlier error is
   // merged back at the end. readString does the same.
   bool hadError = stream->mError;
   stream->mError = false;

   if (maxLen < 0)
      maxLen = 0;
   if (maxLen > 255)
      maxLen = 255;

   if (!text)
   {
      stream->writeFlag(false);
      stream->writeInt(0, 8);
   }
   else
   {
      // Looks at no more than maxLen bytes, so a longer text need not end within them.
      U32 len = U32(strnlen(text, U32(maxLen)));
      const U8* bytes = reinterpret_cast<const U8*>(text);
      U32 compressedBits = 0;
      for (U32 i = 0; i < len; i++)
         compressedBits += mLeaves[bytes[i]].numBits;

      // A tie goes raw: three characters that need 24 code bits are not compressed. Empty text
      // also takes the raw branch, as 0 is not less than 0.
      if (compressedBits < len * 8)
      {
         stream->writeFlag(true);
         stream->writeInt(len, 8);
         for (U32 i = 0; i < len; i++)
         {
            const Leaf& leaf = mLeaves[bytes[i]];
            stream->writeBits(leaf.numBits, &leaf.code);
         }
      }
      else
      {
         stream->writeFlag(false);
         stream->writeInt(len, 8);
         stream->_write(len, text);
      }
   }

   bool ok = !stream->mError;
   stream->mError = stream->mError || hadError;
   return ok;
}

bool HuffmanStringCoder::readString(BitStream* stream, char* dest)
{
   bool hadError = stream->mError;
   stream->mError = false;

   bool compressed = stream->readFlag();
   U32 len = stream->readInt(8);
   if (compressed)
   {
      // Every path from the root ends at a leaf within the code's depth, so a
      // stream that runs dry (reading 0 bits) still stops; it is caught below.
      for (U32 i = 0; i < len && !stream->mError; i++)
      {
         S16 ref = 0;
         do
            ref = stream->readFlag() ? mNodes[ref].index1 : mNodes[ref].index0;
         while (ref >= 0);
         // Undoes the leaf reference: -98 gives leaf 97.
         dest[i] = char(mLeaves[-ref - 1].symbol);
      }
   }
   else if (len)
      stream->_read(len, dest);

   bool ok = !stream->mError;
   // len is at most 255, so the terminator fits in 256 bytes. On failure it goes to index 0, which
   // drops any characters already stored.
   dest[ok ? len : 0] = 0;
   stream->mError = stream->mError || hadError;
   return ok;
}
