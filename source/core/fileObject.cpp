/*
 * Gives scripts text files that are read or written line by line. Reading loads the whole file
 * into one heap buffer through the resource manager, and lines are then cut out of that buffer in
 * place; writing goes straight to mStream. Opening in either mode first closes whatever was open,
 * so a read buffer and an open write stream never exist together. The console methods at the end
 * pass script arguments on to the class.
 */
#include "core/fileObject.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/fileFunctions.h"
#include "core/resManager.h"
#include "platform/platformMemory.h"
#include <cstring>

IMPLEMENT_CONOBJECT(FileObject);

namespace {

const U32 ExpandedPathSize = 1024;
const U32 ReadBlockSize = 4096;

}  // namespace

FileObject::FileObject() : mFileBuffer(nullptr), mBufferSize(0), mCurPos(0)
{
}

FileObject::~FileObject()
{
   close();
}

void FileObject::close()
{
   mStream.close();
   memoryFree(mFileBuffer);
   mFileBuffer = nullptr;
   mBufferSize = 0;
   mCurPos = 0;
}

bool FileObject::readMemory(const char* fileName)
{
   char path[ExpandedPathSize];
   // fileName may point into mFileBuffer, as a result of readLine does, so it is expanded into
   // path before close() frees that buffer. The previous file is closed even when the expansion
   // fails.
   bool expanded = Con::expandScriptFilename(path, sizeof(path), fileName ? fileName : "");
   close();
   if (!expanded)
      return false;
   if (!ResourceManager)
      return false;
   ResourceObject* entry = ResourceManager->find(path);
   if (!entry)
      return false;
   Stream* stream = ResourceManager->loadStream(entry);
   if (!stream)
      return false;

   // The size an archive declares is not trusted: the buffer grows with the
   // bytes actually read, and a file that ends early is refused.
   U32 size = stream->getStreamSize();
   // Each allocation has one byte beyond capacity for the final NUL. A 10000-byte file goes
   // through capacities 4096, 8192 and 10000.
   U32 capacity = size < ReadBlockSize ? size : ReadBlockSize;
   U8* buffer = static_cast<U8*>(memoryAlloc(capacity + 1));
   U32 filled = 0;
   bool ok = true;
   while (filled < size)
   {
      U32 chunk = size - filled < ReadBlockSize ? size - filled : ReadBlockSize;
      if (filled + chunk > capacity)
      {
         // One doubling is enough, because a chunk is at most 4096 bytes and a buffer that must
         // grow already holds at least that. The doubling is done in 64 bits so that it cannot
         // wrap before it is cut to size.
         U64 grown = U64(capacity) * 2;
         capacity = grown < size ? U32(grown) : size;
         buffer = static_cast<U8*>(memoryRealloc(capacity + 1, buffer));
      }
      if (!stream->read(chunk, buffer + filled))
      {
         ok = false;
         break;
      }
      filled += chunk;
   }
   ResourceManager->closeStream(stream);
   if (!ok)
   {
      Con::errorf("FileObject::openForRead - could not read all of '%s'.", path);
      memoryFree(buffer);
      return false;
   }
   // Ends a last line that has no line break, and gives readLine an empty string to return once
   // mCurPos reaches the end.
   buffer[filled] = 0;
   mFileBuffer = buffer;
   mBufferSize = filled;
   mCurPos = 0;
   return true;
}

bool FileObject::openForWrite(const char* fileName, bool append)
{
   char path[ExpandedPathSize];
   bool expanded = Con::expandScriptFilename(path, sizeof(path), fileName ? fileName : "");
   close();
   if (!expanded)
      return false;
   if (!append)
      return ResourceManager::openForWrite(path, mStream, File::Write);
   if (!ResourceManager::openForWrite(path, mStream, File::WriteAppend))
      return false;
   // Puts the first write after the existing content.
   mStream.setPosition(mStream.getStreamSize());
   return true;
}

const char* FileObject::readLine()
{
   if (!mFileBuffer)
      return "";
   // The result points into mFileBuffer, so it lasts only until the next close or open. With
   // "a\r\nb" the first call returns "a" and moves to offset 3, the second returns "b", and later
   // calls return "".
   U32 start = mCurPos;
   while (mCurPos < mBufferSize && mFileBuffer[mCurPos] != '\n' && mFileBuffer[mCurPos] != '\r')
      mCurPos++;
   if (mCurPos < mBufferSize)
   {
      // A "\r\n" pair counts as one line end; a lone '\r' or '\n' also ends a line.
      bool crlf = mFileBuffer[mCurPos] == '\r' && mCurPos + 1 < mBufferSize && mFileBuffer[mCurPos + 1] == '\n';
      mFileBuffer[mCurPos] = 0;
      mCurPos += crlf ? 2 : 1;
   }
   return reinterpret_cast<const char*>(mFileBuffer + start);
}

void FileObject::writeLine(const char* text)
{
   if (!mStream.hasCapability(Stream::StreamWrite))
      return;
   if (text)
      mStream.write(U32(std::strlen(text)), text);
   mStream.write(2, "\r\n");
}

void FileObject::writeObject(SimObject* object, const char* prepend)
{
   if (!mStream.hasCapability(Stream::StreamWrite))
      return;
   // The prepended text replaces the leading line break, so the object's text follows it directly.
   if (prepend)
      mStream.write(U32(std::strlen(prepend)), prepend);
   else
      mStream.write(2, "\r\n");
   object->write(mStream, 0, 0);
   mStream.write(2, "\r\n");
}

//-----------------------------------------------------------------------------

ConsoleMethod(FileObject, openForRead, bool, 3, 3, "(string filename)")
{
   return object->readMemory(argv[2]);
}

ConsoleMethod(FileObject, openForWrite, bool, 3, 3, "(string filename)")
{
   return object->openForWrite(argv[2]);
}

ConsoleMethod(FileObject, openForAppend, bool, 3, 3, "(string filename)")
{
   return object->openForWrite(argv[2], true);
}

ConsoleMethod(FileObject, isEOF, bool, 2, 2, "Are we at the end of the file?")
{
   return object->isEOF();
}

ConsoleMethod(FileObject, readLine, const char*, 2, 2, "Read a line from the file.")
{
   return object->readLine();
}

ConsoleMethod(FileObject, writeLine, void, 3, 3, "(string text)Write a line to the file, if it was opened for writing.")
{
   object->writeLine(argv[2]);
}

ConsoleMethod(FileObject, close, void, 2, 2, "Close the file.")
{
   object->close();
}

ConsoleMethod(FileObject, writeObject, void, 3, 4, "FileObject.writeObject(SimObject, object prepend)")
{
   // writeObject uses the object without a null test, so a name or id that finds nothing has to
   // stop here.
   SimObject* target = Sim::findObject(argv[2]);
   if (!target)
   {
      Con::printf("FileObject::writeObject - Invalid Object!");
      return;
   }
   object->writeObject(target, argc > 3 ? argv[3] : nullptr);
}
