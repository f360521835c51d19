#pragma once
// Chunk files: a tree of chunk objects saved as "QCHK" files. Each chunk is a
// group identified by a four-character code (FourCC) and a version; its record
// holds a bit-packed header, its own data and then its children's records.
// Chunk classes are found by FourCC through mappings made at start-up; a
// FourCC without a class, or a version newer than its class reads, loads as
// an UnknownChunk that keeps the record's bytes.
//
// Main thread only: saving shares two static bit streams.
#include "console/objects/simSet.h"
#include "core/resManager.h"

class BitStream;

/// A FourCC as a U32: the first character is the lowest byte.
constexpr U32 makeFourCC(char a, char b, char c, char d)
{
   return U32(U8(a)) | (U32(U8(b)) << 8) | (U32(U8(c)) << 16) | (U32(U8(d)) << 24);
}

/// Compact U32s of chunk headers: 0 is a single 1 bit; other values a 0 bit,
/// size flags and a 4-, 8-, 16-, 24- or 31-bit value. Values of 2^31 or more
/// cannot be stored (the stream's error flag is set).
void writeCompactU32(BitStream& stream, U32 value);
U32 readCompactU32(BitStream& stream);

class SimChunk : public SimGroup
{
   typedef SimGroup Parent;

public:
   /// "SCHK".
   virtual U32 getChunkFourCC() const;
   /// The highest version the class reads: 1.
   virtual U32 getChunkVersion() const;
   /// Reads the chunk's data (dataSize bytes) from stream; the base reads nothing.
   virtual void readChunk(BitStream& stream, U32 dataSize, U32 version, U32 crc, U32 fourCC);
   /// Writes the chunk's data; the base writes nothing.
   virtual void writeChunk(BitStream& stream);
   /// The FourCC's text, interned with its letter case.
   virtual const char* getFourCCString();

   /// A new chunk of the class mapped to the FourCC, or (with a warning) an
   /// UnknownChunk when none is mapped.
   static SimChunk* createChunkFromFourCC(U32 fourCC);

   DECLARE_CONOBJECT(SimChunk);
};

/// A chunk of a FourCC or version no class reads. It keeps the data bytes and
/// the record's own FourCC, version and CRC, and saves them back unchanged.
class UnknownChunk : public SimChunk
{
   typedef SimChunk Parent;

public:
   UnknownChunk();
   ~UnknownChunk() override;

   U32 getChunkFourCC() const override;
   U32 getChunkVersion() const override;
   void readChunk(BitStream& stream, U32 dataSize, U32 version, U32 crc, U32 fourCC) override;
   void writeChunk(BitStream& stream) override;

   /// The FourCC, version and CRC of the record the chunk was read from
   /// (SimChunk's FourCC and version, and CRC 0, before any read).
   virtual U32 getRecordFourCC() const { return mRecordFourCC; }
   virtual U32 getRecordVersion() const { return mRecordVersion; }
   virtual U32 getRecordCrc() const { return mRecordCrc; }

   U32 getDataSize() const { return mDataSize; }
   const U8* getData() const { return mData; }

   DECLARE_CONOBJECT(UnknownChunk);

private:
   U8* mData;
   U32 mDataSize;
   U32 mRecordFourCC;
   U32 mRecordVersion;
   U32 mRecordCrc;
};

/// A chunk holding one text: FourCC "TEXT", version 2.
class TextChunk : public SimChunk
{
   typedef SimChunk Parent;

public:
   TextChunk();

   U32 getChunkFourCC() const override;
   U32 getChunkVersion() const override;
   /// Version 1: one compressed string; version 2: U32 capacity, U32 count
   /// and count bytes (a count above the capacity, or beyond the data, sets
   /// IOError and empties the text).
   void readChunk(BitStream& stream, U32 dataSize, U32 version, U32 crc, U32 fourCC) override;
   /// U32 length, the same again, then the text's bytes.
   void writeChunk(BitStream& stream) override;

   const char* getText() const { return mText; }
   void setText(const char* text);

   static void initPersistFields();
   DECLARE_CONOBJECT(TextChunk);

private:
   StringTableEntry mText;
};

/// A chunk file resource (extension ".chunk"): the root of a chunk tree. The
/// root belongs to "ChunkFileGroup"; the file only refers to it, and the
/// reference clears when the root is deleted.
class ChunkFile : public ResourceInstance
{
public:
   static constexpr U32 FileVersion = 2;
   /// Deepest nesting of chunks saved or loaded.
   static constexpr U32 MaxDepth = 64;

   ChunkFile();
   ~ChunkFile() override;

   /// Maps every chunk class to its FourCC and registers the ".chunk" creator.
   static void initChunkMappings();
   /// The representative mapped to the FourCC, or null.
   static AbstractClassRep* findChunkClass(U32 fourCC);
   /// The ".chunk" creator: a loaded file, or null.
   static ResourceInstance* create(Stream& stream);

   /// Writes the tree through the write path; false, with an error, when the
   /// file cannot be opened or written (an old file is then kept).
   bool save(const char* path);
   /// Reads a tree; on success it becomes the root and joins "ChunkFileGroup".
   /// A damaged file is refused with an error and leaves no objects behind.
   bool load(Stream& stream);

   SimChunk* getRoot() const { return static_cast<SimChunk*>(mRoot); }
   void setRoot(SimChunk* root);

private:
   bool saveInner(Stream& stream, SimChunk* chunk, U32 depth);
   SimChunk* loadInner(Stream& stream, U32 depth);

   SimObject* mRoot;
};
