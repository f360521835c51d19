// File download over a connection: a client whose ghost-always object misses files asks
// its server for them; the server sends files of its own resource dictionary in chunks
// of 63 bytes, 32 in flight, and the client saves them through the write-path rule.
#include "sim/netConnection.h"
#include "sim/connectionMessageEvent.h"
#include "sim/fileDownloadEvents.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "console/consoleReturn.h"
#include "platform/fileStream.h"
#include "core/resManager.h"
#include "platform/platformMemory.h"
#include "platform/platformString.h"
#include <cstring>

namespace {

/// Files that could carry code or preferences never travel.
const char* const sRefusedExtensions[] = {".cs", ".gui", ".mis", ".dso"};

// The match ignores case and covers the final extension alone, so "x.txt.CS" is refused as ".cs".
bool hasRefusedExtension(const char* path)
{
   // The last dot counts only if no slash of either kind follows it. In "maps.cs/readme" it
   // belongs to the directory name, so the file has no extension and is not refused here.
   const char* dot = std::strrchr(path, '.');
   if (!dot || std::strchr(dot, '/') || std::strchr(dot, '\\'))
      return false;
   for (const char* extension : sRefusedExtensions)
      if (strEqualsNoCase(dot, extension))
         return true;
   return false;
}

}  // namespace

// Both sides apply this rule: the client before it asks and again before it writes, the server
// before it looks a file up. A null path is refused.
bool NetConnection::isDownloadablePath(const char* path)
{
   return path && ResourceManager::isValidWriteFileName(path) && !hasRefusedExtension(path);
}

// ---- Client --------------------------------------------------------------------------------

void NetConnection::dropFirstMissingFile()
{
   if (mMissingFileList.empty())
      return;
   // The list owns its path strings, so the string is freed while the list still holds its
   // pointer. Pointers taken from entry 0 are dead after this call.
   memoryFree(mMissingFileList[0]);
   mMissingFileList.erase(U32(0));
   // mRequestedFileCount counts the leading entries covered by the outstanding request. It is
   // already 0 when entries are dropped outside a request, and the test keeps it from wrapping.
   if (mRequestedFileCount)
      mRequestedFileCount--;
}

// Besides freeing the paths this resets the whole client download state, including a half-received
// file, so a later size or chunk message is rejected as having no request.
void NetConnection::freeMissingFileList()
{
   for (char* path : mMissingFileList)
      memoryFree(path);
   mMissingFileList.clear();
   mRequestedFileCount = 0;
   mFileRequestOutstanding = false;
   mFileSizeKnown = false;
   mFileBuffer.clear();
   mFileBufferOffset = 0;
}

void NetConnection::sendNextFileDownloadRequest()
{
   // When downloads are switched off neither branch of the loop below stops it, so it empties the
   // list and ends in onFileDownloadsDone.
   const bool refused = Con::getBoolVariable("NetConnection::neverDownloadFiles", false);
   mFileRequestOutstanding = false;
   mRequestedFileCount = 0;
   // Drops paths from the front until one is worth asking for: allowed by the path rule and not
   // already found by the resource manager. Later entries are not tested here; they are when they
   // reach the front.
   while (!mMissingFileList.empty())
   {
      const char* path = mMissingFileList[0];
      if (!refused && !isDownloadablePath(path))
         Con::warnf("Not downloading '%s': files are only saved below the game folder, and never as scripts.", path);
      else if (!refused && !(ResourceManager && ResourceManager->find(path)))
         break;
      dropFirstMissingFile();
   }
   if (mMissingFileList.empty())
   {
      // This can run inside the caller's own call, and it re-enters the ghost-always queue, so
      // callers do nothing after sendNextFileDownloadRequest.
      onFileDownloadsDone();
      return;
   }
   FileDownloadRequestEvent* request = new FileDownloadRequestEvent(&mMissingFileList);
   for (U32 i = 0; i < request->mPathCount; i++)
      ConnectionProtocol::note("Sending request for file %s", request->mPaths[i]);
   // The count is read before posting, because postNetEvent deletes an event it does not accept.
   mRequestedFileCount = request->mPathCount;
   mFileRequestOutstanding = true;
   postNetEvent(request);
}

void NetConnection::requestAnswered()
{
   // A request the server answered without a file: what it asked for is not available.
   if (!mFileRequestOutstanding || mFileSizeKnown)
      return;
   // dropFirstMissingFile lowers the count itself: with 3 of 5 paths requested, 3 are dropped and
   // 2 remain. The count must not exceed the list length, since dropping from an empty list leaves
   // it unchanged.
   while (mRequestedFileCount)
      dropFirstMissingFile();
   sendNextFileDownloadRequest();
}

void NetConnection::receiveFileSize(U32 size)
{
   // One size is accepted per file, and only while a request is open; the same test protects entry
   // 0, which saveReceivedFile reads.
   if (!mFileRequestOutstanding || mFileSizeKnown || mMissingFileList.empty())
   {
      setLastError("Invalid packet.");
      return;
   }
   // The limit is checked first because the buffer is allocated at the full announced size.
   if (size > MaxDownloadFileSize)
   {
      setLastError("Invalid file size from server.");
      return;
   }
   mFileBuffer.setSize(size);
   mFileBufferOffset = 0;
   mFileSizeKnown = true;
   // An empty file has no chunk to wait for.
   if (size == 0)
      saveReceivedFile();
}

void NetConnection::chunkReceived(const U8* data, U32 length)
{
   if (!mFileRequestOutstanding || mMissingFileList.empty())
   {
      setLastError("Invalid packet.");
      return;
   }
   if (length == 0)
   {
      // The server has no such file.
      if (mFileSizeKnown)
      {
         setLastError("Invalid file chunk from server.");
         return;
      }
      mFileBuffer.clear();
      // The request stays outstanding, so the next size or empty chunk applies to the path that is
      // now first.
      dropFirstMissingFile();
      return;
   }
   // The sum is formed in 64 bits so it cannot wrap. At offset 126 of a 130-byte file a chunk of 4
   // is accepted and one of 5 is refused.
   if (!mFileSizeKnown || U64(mFileBufferOffset) + length > mFileBuffer.size())
   {
      setLastError("Invalid file chunk from server.");
      return;
   }
   std::memcpy(mFileBuffer.address() + mFileBufferOffset, data, length);
   mFileBufferOffset += length;
   if (mFileBufferOffset == mFileBuffer.size())
   {
      saveReceivedFile();
      return;
   }
   // Scripts hear of partial progress only; the chunk that completes the file returns above.
   if (Con::isFunction("onFileChunkReceived"))
      Con::executef(4, "onFileChunkReceived", mMissingFileList[0], Con::getIntArg(S32(mFileBufferOffset)),
                    Con::getIntArg(S32(mFileBuffer.size())));
}

void NetConnection::saveReceivedFile()
{
   // This points into the list's own string and must not be used after dropFirstMissingFile.
   const char* path = mMissingFileList[0];
   ConnectionProtocol::note("Saving file %s.", path);
   FileStream stream;
   if (!isDownloadablePath(path) || !ResourceManager ||
       !ResourceManager->openFileForWrite(path, stream, File::Write))
   {
      setLastError("Couldn't open file downloaded by server.");
      return;
   }
   // An empty buffer has nothing to write, so opening and closing the stream is enough to create
   // the file. A failed close counts as a failed write.
   bool written = mFileBuffer.empty() || stream.write(mFileBuffer.size(), mFileBuffer.address());
   if (!written)
      stream.abandon();
   else if (!stream.close())
      written = false;
   if (!written)
   {
      setLastError("Couldn't open file downloaded by server.");
      return;
   }
   // The state is cleared before asking again. The paths left in the list go into a fresh request,
   // and mNumDownloadedFiles tells onFileDownloadsDone that retrying the object is worthwhile.
   dropFirstMissingFile();
   mNumDownloadedFiles++;
   mFileBuffer.clear();
   mFileBufferOffset = 0;
   mFileSizeKnown = false;
   mFileRequestOutstanding = false;
   sendNextFileDownloadRequest();
}

// ---- Server --------------------------------------------------------------------------------

bool NetConnection::startSendingFile(const char* path)
{
   if (Con::getBoolVariable("NetConnection::neverUploadFiles", false) || !path || !path[0])
   {
      // This message makes the client drop every path of its request, while the empty chunk below
      // gives up a single path.
      postNetEvent(new ConnectionMessageEvent(SendNextDownloadRequest));
      return false;
   }
   // Only files of this side's own dictionary below the working directory are sent.
   ResourceObject* entry = isDownloadablePath(path) && ResourceManager ? ResourceManager->findInDictionary(path)
                                                                     : nullptr;
   Stream* stream = entry && (entry->isFile() || entry->isZipMember()) ? ResourceManager->loadStream(entry) : nullptr;
   if (!stream)
   {
      ConnectionProtocol::note("No such file '%s'.", path);
      postNetEvent(new FileChunkEvent);
      return false;
   }
   ConnectionProtocol::note("Sending file '%s'.", path);
   mSendingFileStream = stream;
   mSendingFileSize = stream->getStreamSize();
   mSendingFilePosition = 0;
   // The size is posted ahead of the chunks because the client refuses data before it knows the
   // size.
   postNetEvent(new ConnectionMessageEvent(FileDownloadSizeMessage, mSendingFileSize));
   // The loop ends early for short files: 130 bytes go out as 63, 63 and 4, and the fourth call
   // closes the stream. An empty file closes on the first call with no chunk sent.
   for (U32 i = 0; i < FileChunksAhead && mSendingFileStream; i++)
      sendNextFileChunk();
   return true;
}

// The stream came from ResourceManager->loadStream and is handed back there, not deleted. A second
// call does nothing.
void NetConnection::closeSendingFile()
{
   if (!mSendingFileStream)
      return;
   if (ResourceManager)
      ResourceManager->closeStream(mSendingFileStream);
   mSendingFileStream = nullptr;
}

void NetConnection::sendNextFileChunk()
{
   if (!mSendingFileStream)
      return;
   // The stream is closed by the call after the last chunk, not by the one that sends it.
   if (mSendingFilePosition >= mSendingFileSize)
   {
      closeSendingFile();
      return;
   }
   U8 data[MaxFileChunkSize];
   U32 length = mSendingFileSize - mSendingFilePosition;
   if (length > MaxFileChunkSize)
      length = MaxFileChunkSize;
   if (!mSendingFileStream->read(length, data))
   {
      Con::errorf("NetConnection::sendNextFileChunk() - Could not read the file being sent.");
      closeSendingFile();
      return;
   }
   mSendingFilePosition += length;
   postNetEvent(new FileChunkEvent(data, length));
}
