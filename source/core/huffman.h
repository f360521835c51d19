#pragma once
// Strings in bit streams under a fixed Huffman code. The code is built from a
// built-in table of byte frequencies with fixed tie-breaks, so both ends of a
// connection (and every chunk file) share it; the table and the construction
// are part of the wire format.
#include "platform/types.h"

class BitStream;

class HuffmanStringCoder
{
public:
   /// One byte value: weight (count + 1), code length, symbol and code bits
   /// (first branch in bit 0).
   struct Leaf
   {
      U32 pop;
      U8 numBits;
      U8 symbol;
      U32 code;
   };

   /// A tree node: a child reference of 0 or more is a node index, a negative
   /// one -(k + 1) refers to leaf k. Node 0 is the root.
   struct Node
   {
      U32 pop;
      S16 index0;
      S16 index1;
   };

   static const U32 LeafCount = 256;
   /// The root plus the LeafCount - 1 nodes the construction appends.
   static const U32 NodeCount = LeafCount;

   /// The byte frequencies the code is built from.
   static const U32 csmCharFreqs[LeafCount];

   /// Builds the tables; the engine uses the one shared coder from get().
   HuffmanStringCoder();

   /// The shared coder, built on first use.
   static HuffmanStringCoder& get();

   /// Writes a flag (1 compressed, 0 raw), the length (the text cut to maxLen,
   /// at most 255) in 8 bits and the characters, compressed only when that is
   /// shorter. A null text is written as empty. False when the stream ran out
   /// of room.
   bool writeString(BitStream* stream, const char* text, S32 maxLen = 255);
   /// Reads a string into dest (at least 256 bytes), NUL-terminated. False,
   /// with dest empty, when the stream ran out of bits.
   bool readString(BitStream* stream, char* dest);

   const Leaf& getLeaf(U8 symbol) const { return mLeaves[symbol]; }
   const Node& getNode(U32 index) const { return mNodes[index]; }

private:
   void buildTables();
   void generateCodes(S16 ref, U32 code, U32 depth);

   Leaf mLeaves[LeafCount];
   Node mNodes[NodeCount];
   U32 mNodeCount;
};
