/*
 * Saves trees of SimChunk objects to a binary file and builds them again from it. After a magic
 * value and a version, the file is a run of records, parent before children, each with a size
 * byte, a bit-packed header and the chunk's data. The header's code selects the class on loading
 * through a table that initChunkMappings must have filled beforehand; a code with no entry becomes
 * an UnknownChunk, which keeps the raw bytes so that they can be saved again. Saving gathers data
 * and header in two shared static streams, so two saves must not run at once.
 */
#include "console/chunkFile.h"
#include "host/hostLog.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "console/objects/simManager.h"
#include "core/bitStream.h"
#include "core/crc.h"
#include "platform/platformMemory.h"
#include <cstring>

IMPLEMENT_CONOBJECT(SimChunk);
IMPLEMENT_CONOBJECT(UnknownChunk);
IMPLEMENT_CONOBJECT(TextChunk);

namespace {

const U32 SimChunkFourCC = makeFourCC('S', 'C', 'H', 'K');
const U32 TextChunkFourCC = makeFourCC('T', 'E', 'X', 'T');
const char FileMagic[4] = {'Q', 'C', 'H', 'K'};

// Ties a record code to the class that reads it. The search takes the first match, so when two
// classes report the same code the one earlier in the class list wins.
struct ChunkMapping
{
   U32 fourCC;
   AbstractClassRep* rep;
};

Vector<ChunkMapping>& chunkMappings()
{
   static Vector<ChunkMapping> mappings;
   return mappings;
}

// The streams every save collects a chunk's data and header in.
InfiniteBitStream& dataStream()
{
   static InfiniteBitStream stream;
   return stream;
}

// Separate from the data stream because the header is built while the data still waits there to be
// written.
InfiniteBitStream& headerStream()
{
   static InfiniteBitStream stream;
   return stream;
}

// Bytes touched by a bit stream, with the unused bits of the last byte
// cleared so that the bytes (and their CRC) never depend on earlier contents.
U32 finishBytes(BitStream& stream)
{
   // 13 bits make 2 bytes, and the mask (1 << 5) - 1 = 0x1F keeps the 5 used bits of the second.
   // With a whole number of bytes the mask would be 0 and wipe the last one, so that case is
   // skipped, as is an empty stream, which has no last byte.
   U32 bits = U32(stream.getBitPosition());
   U32 bytes = (bits + 7) >> 3;
   if (bits & 7)
      stream.getBuffer()[bytes - 1] &= U8((1u << (bits & 7)) - 1);
   return bytes;
}

// The lowest byte becomes the first letter. A zero byte ends the text early, so code 0 gives an
// empty string.
void fourCCText(U32 fourCC, char text[5])
{
   for (U32 i = 0; i < 4; i++)
      text[i] = char((fourCC >> (i * 8)) & 0xFF);
   text[4] = 0;
}

// Sets a stream's status from outside its class.
struct StatusAccess : Stream
{
   static void set(Stream& stream, StreamStatus status)
   {
      // Naming the member through the derived struct satisfies protected access, while the pointer
      // keeps the type of a Stream member and so can be applied to any stream.
      void (Stream::*setter)(StreamStatus) = &StatusAccess::setStatus;
      (stream.*setter)(status);
   }
};

U32 bytesLeft(Stream& stream)
{
   U32 size = stream.getStreamSize();
   U32 position = stream.getPosition();
   return size > position ? size - position : 0;
}

// Writes a complete record header into the header stream.
void writeHeader(BitStream& header, U32 version, U32 dataSize, const char* fourCC, U32 childCount, U32 crc)
{
   // The field order is the file format: loadInner reads the same fields in the same sequence.
   header.setPosition(0);
   writeCompactU32(header, version);
   writeCompactU32(header, dataSize);
   header.writeString(fourCC, 4);
   writeCompactU32(header, childCount);
   header.writeInt(crc, 32);
}

}  // namespace

//-----------------------------------------------------------------------------
// Compact U32

void writeCompactU32(BitStream& stream, U32 value)
{
   // A run of flags tells the reader the width. Zero costs one bit; 200 is written as flags 0, 0,
   // 1 and then 8 bits, 11 bits in total. A value of 2^24 or more takes five clear flags and 31
   // bits, 36 in total.
   if (stream.writeFlag(value == 0))
      return;
   static const S32 widths[] = {4, 8, 16, 24};
   for (S32 width : widths)
   {
      if (stream.writeFlag(value < (1u << width)))
      {
         stream.writeInt(value, width);
         return;
      }
   }
   // The widest form has 31 bits, so a larger value is reported and stored as 0. saveInner checks
   // the data size against this limit beforehand.
   if (value >= 0x80000000u)
   {
      LogSink::errorf("writeCompactU32 - %u is too large to store.", value);
      value = 0;
   }
   stream.writeInt(value, 31);
}

U32 readCompactU32(BitStream& stream)
{
   if (stream.readFlag())
      return 0;
   // These widths must match the writer's, in the same order, or everything read afterwards is out
   // of step.
   static const S32 widths[] = {4, 8, 16, 24};
   for (S32 width : widths)
   {
      if (stream.readFlag())
         return stream.readInt(width);
   }
   return stream.readInt(31);
}

//-----------------------------------------------------------------------------
// SimChunk

U32 SimChunk::getChunkFourCC() const
{
   return SimChunkFourCC;
}

U32 SimChunk::getChunkVersion() const
{
   return 1;
}

void SimChunk::readChunk(BitStream&, U32, U32, U32, U32)
{
}

void SimChunk::writeChunk(BitStream&)
{
}

const char* SimChunk::getFourCCString()
{
   char text[5];
   fourCCText(getChunkFourCC(), text);
   // Interned because the local buffer is gone once the method returns.
   return StringTable->insert(text, true);
}

// Makes an unregistered chunk that the caller owns. The result is not null even for an unmapped
// code or a class that is no SimChunk, and loadInner uses it without a check.
SimChunk* SimChunk::createChunkFromFourCC(U32 fourCC)
{
   if (AbstractClassRep* rep = ChunkFile::findChunkClass(fourCC))
   {
      ConsoleObject* object = rep->create();
      if (SimChunk* chunk = dynamic_cast<SimChunk*>(object))
         return chunk;
      delete object;
   }
   LogSink::warnf("SimChunk::createChunkFromFourCC - encountered unknown fourCC '%c%c%c%c'", char(fourCC >> 24),
              char(fourCC >> 16), char(fourCC >> 8), char(fourCC));
   return new UnknownChunk;
}

//-----------------------------------------------------------------------------
// UnknownChunk

UnknownChunk::UnknownChunk()
   : mData(nullptr), mDataSize(0), mRecordFourCC(SimChunkFourCC), mRecordVersion(1), mRecordCrc(0)
{
}

UnknownChunk::~UnknownChunk()
{
   memoryFree(mData);
}

U32 UnknownChunk::getChunkFourCC() const
{
   return mRecordFourCC;
}

U32 UnknownChunk::getChunkVersion() const
{
   return mRecordVersion;
}

void UnknownChunk::readChunk(BitStream& stream, U32 dataSize, U32 version, U32 crc, U32 fourCC)
{
   memoryFree(mData);
   mData = nullptr;
   mDataSize = 0;
   // The record's own code and version are kept, and the getters return them, so a later save
   // writes the record under its old identity instead of this class's.
   mRecordFourCC = fourCC;
   mRecordVersion = version;
   mRecordCrc = crc;
   if (!dataSize)
      return;
   mData = static_cast<U8*>(memoryAlloc(dataSize));
   if (!stream.read(dataSize, mData))
   {
      // mDataSize is still 0 here, so a failed read leaves an empty chunk and writeChunk writes
      // nothing.
      memoryFree(mData);
      mData = nullptr;
      return;
   }
   mDataSize = dataSize;
}

void UnknownChunk::writeChunk(BitStream& stream)
{
   if (mDataSize)
      stream.write(mDataSize, mData);
}

//-----------------------------------------------------------------------------
// TextChunk

TextChunk::TextChunk() : mText(StringTable ? StringTable->insert("", true) : "")
{
}

void TextChunk::initPersistFields()
{
   Parent::initPersistFields();
   // The text keeps its letter case.
   addField("textData", TypeCaseString, FIELD_OFFSET(TextChunk, mText));
}

U32 TextChunk::getChunkFourCC() const
{
   return TextChunkFourCC;
}

U32 TextChunk::getChunkVersion() const
{
   // The layout writeChunk produces. loadInner hands readChunk this version or an older one; a
   // newer record becomes an UnknownChunk.
   return 2;
}

void TextChunk::setText(const char* text)
{
   // Null is stored as the empty string, which keeps mText usable by strlen in writeChunk.
   mText = StringTable->insert(text ? text : "", true);
}

void TextChunk::readChunk(BitStream& stream, U32 dataSize, U32 version, U32, U32)
{
   // Version 1 holds a single stream string. Version 2 holds two 32-bit counts followed by the raw
   // characters, so its text is not bound by the fixed string buffer.
   if (version == 1)
   {
      char text[StreamStringBufferSize];
      stream.readString(text);
      setText(text);
   }
   else if (version == 2)
   {
      U32 capacity = 0, count = 0;
      stream.read(&capacity);
      stream.read(&count);
      // The count must fit the capacity and the bytes actually there.
      if (count > capacity || dataSize < 8 || count > dataSize - 8)
      {
         StatusAccess::set(stream, Stream::IOError);
         setText("");
         return;
      }
      // The extra byte is for the terminator, which the file does not store. A failed read sets
      // the count to 0 and so gives empty text.
      char* text = static_cast<char*>(memoryAlloc(count + 1));
      if (!stream.read(count, text))
         count = 0;
      text[count] = 0;
      setText(text);
      memoryFree(text);
   }
}

void TextChunk::writeChunk(BitStream& stream)
{
   U32 length = U32(std::strlen(mText));
   // Written twice, first as the capacity and then as the count that readChunk expects.
   stream.write(length);
   stream.write(length);
   stream.write(length, mText);
}

//-----------------------------------------------------------------------------
// ChunkFile

ChunkFile::ChunkFile() : mRoot(nullptr)
{
}

ChunkFile::~ChunkFile()
{
   // Drops the reference to the root; the tree itself is not deleted.
   setRoot(nullptr);
}

void ChunkFile::setRoot(SimChunk* root)
{
   // The registration holds the address of mRoot, which becomes null when the root object is
   // deleted. The old root must therefore be unregistered before the pointer changes, and a
   // ChunkFile must not be copied or moved while it has a root.
   if (mRoot == root)
      return;
   if (mRoot)
      mRoot->unregisterReference(&mRoot);
   mRoot = root;
   if (mRoot)
      mRoot->registerReference(&mRoot);
}

void ChunkFile::initChunkMappings()
{
   LogSink::printf("Initializing chunk mappings...");
   Vector<ChunkMapping>& mappings = chunkMappings();
   // Cleared first so that a second run does not add duplicates.
   mappings.clear();
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
   {
      // The code comes from a virtual method, so an instance of every creatable class is built
      // just to ask for it and is deleted again. Constructors of console classes must put up with
      // this.
      ConsoleObject* object = rep->create();
      if (!object)
         continue;
      // Unknown chunks are the fallback for records no class reads; they
      // read no FourCC of their own.
      SimChunk* chunk = dynamic_cast<SimChunk*>(object);
      if (chunk && !dynamic_cast<UnknownChunk*>(object))
      {
         LogSink::printf("   o '%s' maps to %s", chunk->getFourCCString(), rep->getClassName());
         mappings.push_back(ChunkMapping{chunk->getChunkFourCC(), rep});
      }
      delete object;
   }
   // loadChunkFile relies on this registration to have .chunk files read by create.
   if (ResourceManager)
      ResourceManager->registerExtension(".chunk", &ChunkFile::create);
}

AbstractClassRep* ChunkFile::findChunkClass(U32 fourCC)
{
   for (const ChunkMapping& mapping : chunkMappings())
      if (mapping.fourCC == fourCC)
         return mapping.rep;
   return nullptr;
}

// Returns a new ChunkFile with its tree loaded, or null when the stream is refused.
ResourceInstance* ChunkFile::create(Stream& stream)
{
   ChunkFile* file = new ChunkFile;
   if (file->load(stream))
      return file;
   delete file;
   return nullptr;
}

bool ChunkFile::save(const char* path)
{
   SimChunk* root = getRoot();
   // Checked before the file is opened, so a save with nothing to write leaves an existing file
   // alone.
   if (!root)
   {
      LogSink::errorf("ChunkFile::save - no root chunk to write to '%s'.", path ? path : "");
      return false;
   }
   dataStream().setPosition(0);
   FileStream file;
   if (!ResourceManager::openForWrite(path, file, File::Write))
   {
      LogSink::errorf("ChunkFile::save - cannot open '%s' for write.", path ? path : "");
      return false;
   }

   file.write(4, FileMagic);
   file.write(FileVersion);
   bool ok = saveInner(file, root, 0);

   dataStream().setPosition(0);
   dataStream().compact();
   if (!ok)
   {
      // The old file, if any, stays as it was.
      file.abandon();
      return false;
   }
   ok = file.finish(file.getStatus() == Stream::Ok);
   if (!ok)
      LogSink::errorf("ChunkFile::save - could not write '%s'.", path);
   return ok;
}

// Writes one record and then its children, depth first: a root A with children B and D, where B
// holds C, comes out as A, B, C, D. The shared streams can be reused by the recursion because the
// parent's bytes are already in the file by then.
bool ChunkFile::saveInner(Stream& stream, SimChunk* chunk, U32 depth)
{
   // The same limit as in loadInner, so that a saved tree is not too deep to load.
   if (depth >= MaxDepth)
   {
      LogSink::errorf("ChunkFile::saveInner - chunks nested deeper than %u levels; not saved.", MaxDepth);
      return false;
   }

   InfiniteBitStream& data = dataStream();
   data.setPosition(0);
   // Collected in memory first, since the header goes in front of the data but carries its size
   // and CRC.
   chunk->writeChunk(data);
   U32 dataSize = finishBytes(data);
   if (dataSize >= 0x80000000u || !data.isValid())
   {
      LogSink::errorf("ChunkFile::saveInner - the data of object %d cannot be stored.", S32(chunk->getId()));
      return false;
   }

   InfiniteBitStream& header = headerStream();
   char fourCC[5];
   fourCCText(chunk->getChunkFourCC(), fourCC);
   writeHeader(header, chunk->getChunkVersion(), dataSize, fourCC, chunk->size(),
               Crc32::compute(Crc32::InitialCrc, dataSize, data.getBuffer()));
   U32 headerSize = finishBytes(header);

   // The header's size has one byte. Its numbers need at most 36 + 36 + 36 + 32 = 140 bits, about
   // 18 bytes, which leaves ample room for the four-letter code.
   stream.write(U8(headerSize));
   stream.write(headerSize, header.getBuffer());
   stream.write(dataSize, data.getBuffer());
   data.setPosition(0);
   header.setPosition(0);
   if (stream.getStatus() != Stream::Ok)
      return false;

   for (U32 i = 0; i < chunk->size(); i++)
   {
      SimObject* member = chunk->at(i);
      if (SimChunk* child = dynamic_cast<SimChunk*>(member))
      {
         if (!saveInner(stream, child, depth + 1))
            return false;
         continue;
      }
      // Written as an empty record, so the member count stays right.
      LogSink::errorf("ChunkFile::saveInner - got unexpected class '%s' as child of object %d!", member->getClassName(),
                  S32(chunk->getId()));
      // On loading, the empty code becomes 0, which gives an UnknownChunk without data unless a
      // class is mapped to 0.
      writeHeader(header, 0, 0, "", 0, 0);
      headerSize = finishBytes(header);
      stream.write(U8(headerSize));
      stream.write(headerSize, header.getBuffer());
      header.setPosition(0);
   }
   return stream.getStatus() == Stream::Ok;
}

bool ChunkFile::load(Stream& stream)
{
   char magic[4];
   U32 version = 0;
   // Compared by length because the magic has no terminator.
   if (!stream.read(4, magic) || std::memcmp(magic, FileMagic, 4) != 0)
   {
      LogSink::errorf("ChunkFile::load - unexpected header value!");
      return false;
   }
   if (!stream.read(&version))
   {
      LogSink::errorf("ChunkFile::load - unexpected header value!");
      return false;
   }
   if (version < FileVersion)
   {
      LogSink::errorf("ChunkFile::load - encountered file header version from the past!");
      return false;
   }
   if (version > FileVersion)
   {
      LogSink::errorf("ChunkFile::load - encountered file header version from the future!");
      return false;
   }

   // The present root is replaced only once the whole new tree has been read; a refused file
   // leaves it in place.
   SimChunk* root = loadInner(stream, 0);
   if (!root)
      return false;
   setRoot(root);
   // The group takes the tree in, so it can outlive this ChunkFile.
   if (SimGroup* group = Sim::getChunkFileGroup())
      group->addObject(root);
   return true;
}

SimChunk* ChunkFile::loadInner(Stream& stream, U32 depth)
{
   // Each level of nesting is a level of recursion, so the limit also bounds the use of the call
   // stack.
   if (depth >= MaxDepth)
   {
      LogSink::errorf("ChunkFile::loadInner - chunks nested deeper than %u levels; file refused.", MaxDepth);
      return nullptr;
   }

   // The header, padded so that bit reads near its end stay inside the buffer.
   U8 headerSize = 0;
   U8 headerBytes[256 + 4] = {};
   if (!stream.read(&headerSize) || !stream.read(headerSize, headerBytes))
   {
      LogSink::errorf("ChunkFile::loadInner - truncated chunk header; file refused.");
      return nullptr;
   }
   // The stream is given the true size without the padding, so that a header too short for its
   // fields shows up in isValid.
   BitStream header(headerBytes, headerSize);
   U32 version = readCompactU32(header);
   U32 dataSize = readCompactU32(header);
   char text[StreamStringBufferSize];
   header.readString(text);
   U32 childCount = readCompactU32(header);
   U32 crc = header.readInt(32);
   if (!header.isValid())
   {
      LogSink::errorf("ChunkFile::loadInner - damaged chunk header; file refused.");
      return nullptr;
   }
   // Every count and size must fit in what the file still holds.
   U32 left = bytesLeft(stream);
   // Tested before the allocation below, so a wrong size cannot ask for more memory than the file
   // has bytes.
   if (dataSize > left)
   {
      LogSink::errorf("ChunkFile::loadInner - chunk data of %u bytes but only %u left; file refused.", dataSize, left);
      return nullptr;
   }
   // A child needs at least its size byte and one byte of header, so 10 bytes after the data allow
   // no more than 5 children. The subtraction cannot wrap, because dataSize was just found to fit.
   if (childCount > (left - dataSize) / 2)
   {
      LogSink::errorf("ChunkFile::loadInner - %u child chunks cannot fit in the %u bytes left; file refused.",
                  childCount, left - dataSize);
      return nullptr;
   }

   char fourCCBytes[4] = {};
   // A code shorter than four letters leaves the remaining bytes zero.
   for (U32 i = 0; i < 4 && text[i]; i++)
      fourCCBytes[i] = text[i];
   U32 fourCC = makeFourCC(fourCCBytes[0], fourCCBytes[1], fourCCBytes[2], fourCCBytes[3]);

   SimChunk* chunk = SimChunk::createChunkFromFourCC(fourCC);
   // A class reads its own version and older ones. TextChunk, at version 2, accepts a version 1
   // record, while a version 3 record is kept as raw bytes. An UnknownChunk is exempt because it
   // does not know the record's version until readChunk.
   if (!dynamic_cast<UnknownChunk*>(chunk) && chunk->getChunkVersion() < version)
   {
      LogSink::warnf("ChunkFile::loadInner - found a '%s' chunk with version %d; highest supported version is %d. "
                 "Treating as unknown chunk...",
                 chunk->getFourCCString(), S32(version), S32(chunk->getChunkVersion()));
      delete chunk;
      chunk = new UnknownChunk;
   }

   // The data, padded like the header.
   U8* data = static_cast<U8*>(memoryAlloc(dataSize + 4));
   // readCompactU32 returns at most 31 bits, so adding 4 cannot wrap and the cast to S32 below
   // keeps the value.
   std::memset(data + dataSize, 0, 4);
   if (dataSize && !stream.read(dataSize, data))
   {
      memoryFree(data);
      delete chunk;
      LogSink::errorf("ChunkFile::loadInner - truncated chunk data; file refused.");
      return nullptr;
   }
   BitStream dataBits(data, S32(dataSize));
   // The chunk reads from its own copy of the data, so one that reads too little does not shift
   // the position of the next record. The copy is freed right afterwards, so the chunk must keep
   // no pointer into it.
   chunk->readChunk(dataBits, dataSize, version, crc, fourCC);
   memoryFree(data);

   // Until this succeeds the chunk is removed with a plain delete; once registered it must go
   // through deleteObject.
   if (!chunk->registerObject())
   {
      delete chunk;
      LogSink::errorf("ChunkFile::loadInner - a '%s' chunk could not be registered; file refused.", text);
      return nullptr;
   }

   for (U32 i = 0; i < childCount; i++)
   {
      SimChunk* child = loadInner(stream, depth + 1);
      if (!child)
      {
         // Deleting the chunk deletes the children already read with it.
         chunk->deleteObject();
         return nullptr;
      }
      chunk->addObject(child);
   }
   return chunk;
}

//-----------------------------------------------------------------------------
// Script functions

ConsoleFunction(saveChunkFile, bool, 3, 3, "(SimChunk chunk, Filename file)Write a chunk hierarchy to a file.")
{
   SimChunk* root = nullptr;
   if (!Sim::findObject(argv[1], root))
   {
      LogSink::errorf("writeChunkFile - Unable to locate root chunk '%s'", argv[1]);
      return false;
   }
   ChunkFile* file = new ChunkFile;
   file->setRoot(root);
   bool saved = file->save(argv[2]);
   // Deleting the temporary file object leaves the script's tree as it is.
   delete file;
   if (!saved)
      LogSink::errorf("writeChunkFile - Failed to save '%s' to '%s'", argv[1], argv[2]);
   return saved;
}

ConsoleFunction(loadChunkFile, S32, 2, 2, "(Filename file)Read a chunk hierarchy from a file.")
{
   // While a loaded tree is alive, asking for the same file again returns the id of that same tree
   // from the cached ChunkFile, not a fresh copy.
   Resource<ChunkFile> file;
   if (ResourceManager)
      file = ResourceManager->load(argv[1]);
   ChunkFile* chunkFile = file.getPointer();
   if (chunkFile && !chunkFile->getRoot())
   {
      // The cached file's tree was deleted since it was loaded: read it again.
      Stream* stream = ResourceManager->loadStream(file.getObject());
      if (!stream || !chunkFile->load(*stream))
         chunkFile = nullptr;
      // The stream is closed whether or not the reload worked.
      if (stream)
         ResourceManager->closeStream(stream);
   }
   if (!chunkFile || !chunkFile->getRoot())
   {
      LogSink::errorf("loadChunkFile - failed to open '%s'", argv[1]);
      // 0 tells the script that the load failed.
      return 0;
   }
   return S32(chunkFile->getRoot()->getId());
}
