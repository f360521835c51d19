/*
 * Gives scripts line-by-line access to text files. Reading loads the whole file into memory and
 * hands out lines from that buffer, while writing goes straight to a stream. One object does one
 * or the other at a time: both ways of opening call close() first, which drops the buffer, the
 * stream and the recorded write path. Write failures are logged once for each opened file, and the
 * console methods at the end pass script arguments on to the class.
 */
#include "console/objects/fileObject.h"
#include "core/writeFailure.h"
#include "host/hostLog.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/fileFunctions.h"
#include "core/resManager.h"
#include "platform/platformMemory.h"
#include <cstring>

IMPLEMENT_CONOBJECT(FileObject);

namespace {

const U32 ExpandedPathSize = 1024;

}  // namespace

FileObject::FileObject()
   : mFileBuffer(nullptr), mBufferSize(0), mCurPos(0), mWritePath(nullptr), mWriteFailed(false)
{
}

FileObject::~FileObject()
{
   close();
}

void FileObject::close()
{
   // The stream is closed in every case, as it stands first in the condition. A failure is logged
   // only for a file opened for writing whose trouble has not been reported yet, and the message
   // needs mWritePath, so the path is cleared afterwards.
   if (!mStream.close() && mWritePath && !mWriteFailed)
      LogSink::errorf("FileObject::close - could not write '%s'.", mWritePath);
   mWritePath = nullptr;
   mWriteFailed = false;
   memoryFree(mFileBuffer);
   mFileBuffer = nullptr;
   mBufferSize = 0;
   mCurPos = 0;
}

bool FileObject::readMemory(const char* fileName)
{
   char path[ExpandedPathSize];
   // Expanded before close() because the name may point into the current file's buffer, as a line
   // returned by readLine does, and close() frees that buffer.
   bool expanded = Con::expandScriptFilename(path, sizeof(path), fileName ? fileName : "");
   // Comes before the failure checks, so a failed open still leaves the object closed and not on
   // the previous file.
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
   char* buffer = stream->readAllocated(size);
   ResourceManager->closeStream(stream);
   if (!buffer)
   {
      LogSink::errorf("FileObject::openForRead - could not read all of '%s'.", path);
      return false;
   }
   mFileBuffer = reinterpret_cast<U8*>(buffer);
   mBufferSize = size;
   mCurPos = 0;
   return true;
}

bool FileObject::openForWrite(const char* fileName, bool append)
{
   const char* method = append ? "openForAppend" : "openForWrite";
   char path[ExpandedPathSize];
   bool expanded = Con::expandScriptFilename(path, sizeof(path), fileName ? fileName : "");
   close();
   if (!expanded)
   {
      LogSink::errorf("FileObject::%s - cannot write '%s': the name cannot be expanded to a path.", method,
                      fileName ? fileName : "");
      return false;
   }
   if (!ResourceManager::openForWrite(path, mStream, append ? File::SaveAppend : File::Write))
   {
      LogSink::errorf("FileObject::%s - cannot write '%s': %s.", method, path, writeFailureReason(path));
      return false;
   }
   // Writing starts at the stream's position, so appending has to move it to the end of the
   // existing content first.
   if (append)
      mStream.setPosition(mStream.getStreamSize());
   // Interned because path is a local buffer, while the name is needed for messages until close().
   mWritePath = StringTable->insert(path);
   return true;
}

void FileObject::noteWrite(bool written, const char* what)
{
   // Only the first failure is logged, so a full disk does not produce a message for each line.
   // close() resets the flag for the next file.
   if (written || mWriteFailed)
      return;
   mWriteFailed = true;
   LogSink::errorf("FileObject::%s - could not write to '%s'.", what, mWritePath ? mWritePath : "");
}

const char* FileObject::readLine()
{
   if (!mFileBuffer)
      return "";
   // Lines are cut in place: the line end is overwritten with a zero and a pointer into the buffer
   // is returned, valid until close() or the next open. With "ab\r\ncd", the first call returns
   // "ab" and moves mCurPos from 0 to 4, past both end characters. A lone '\r' or '\n' also ends a
   // line. A blank line returns "", the same as no open file.
   U32 start = mCurPos;
   while (mCurPos < mBufferSize && mFileBuffer[mCurPos] != '\n' && mFileBuffer[mCurPos] != '\r')
      mCurPos++;
   if (mCurPos < mBufferSize)
   {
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
   // Null text counts as written, so it produces just a line end. After a failed write the line
   // end is not attempted.
   bool written = !text || mStream.write(U32(std::strlen(text)), text);
   noteWrite(written && mStream.write(2, "\r\n"), "writeLine");
}

void FileObject::writeObject(SimObject* object, const char* prepend)
{
   if (!mStream.hasCapability(Stream::StreamWrite))
      return;
   // Checked before the first byte goes out, so a refused object leaves nothing in the file.
   if (ObjectText::nestingDepth(object) > ObjectText::MaxReadableNesting)
   {
      LogSink::errorf("FileObject::writeObject - %s: the objects nest more than %u levels deep, deeper than a script "
                      "file reads back; not written.",
                      object->getName() ? object->getName() : object->getIdString(), ObjectText::MaxReadableNesting);
      return;
   }
   // A given prepend goes out with no line end after it; without one, a line end is written first.
   bool written = prepend ? mStream.write(U32(std::strlen(prepend)), prepend) : mStream.write(2, "\r\n");
   object->write(mStream, 0, 0);
   // The object's own write gives no result here, so the stream's status is asked whether it
   // succeeded.
   written = written && mStream.getStatus() == Stream::Ok;
   noteWrite(written && mStream.write(2, "\r\n"), "writeObject");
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
   SimObject* target = Sim::findObject(argv[2]);
   if (!target)
   {
      LogSink::printf("FileObject::writeObject - Invalid Object!");
      return;
   }
   // The fourth argument is optional; null selects the leading line end instead of a prefix.
   object->writeObject(target, argc > 3 ? argv[3] : nullptr);
}
