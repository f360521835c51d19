/*
 * Reads and writes host files, with a one-block memory window in FileStream on top of the
 * unbuffered calls of File. A save goes to a temporary file that replaces its target at close, and
 * only if every step succeeded. Between holdCommits() and the matching releaseCommits(), finished
 * saves and deletions wait in the shared sCommitHold instead, and are then carried out together or
 * dropped together. Until then, opening a waiting target for reading gives its new contents, or
 * NotFound if it is to be deleted. Statuses pass up from File to FileStream, and a stream must be
 * closed through close() or finish() for its caller to learn whether the data was kept.
 */
#include "platform/fileStream.h"
#include "platform/platformString.h"
#include "platform/platformMemory.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Stream positions and sizes are 32-bit while the host's are 64-bit, so larger values stick at the
// maximum instead of wrapping: a 5 GiB file reports 4294967295 bytes, not 1 GiB.
inline U32 clampU32(U64 value)
{
   return value > U64(U32_MAX) ? U32_MAX : U32(value);
}

// ---- files replaced together ----

/// One target a hold changes at its commit.
struct HeldChange
{
   std::string key;     ///< the target as an absolute path
   std::string target;  ///< the target as opened, for messages
   std::string temp;    ///< its new contents; empty: the target is deleted
   std::string final;   ///< the file replaced or deleted
};

/// The key of a resolved path: absolute, so that every spelling of a path that
/// reaches the same file finds it.
std::string holdKey(const std::string& resolved)
{
   // With a current directory of /game, both "./a/b.cs" and "a/b.cs" become "/game/a/b.cs". Letter
   // case is left alone here, since find() ignores it when it compares keys.
   if (!resolved.empty() && resolved[0] == '/')
      return resolved;
   std::string key = Host::currentDirectory();
   key += '/';
   key += resolved.compare(0, 2, "./") == 0 ? resolved.substr(2) : resolved;
   return key;
}

// False for a directory as well as for a missing path, so commit() keeps no copy of either and
// deleteFile() treats both as nothing to delete.
bool isRegularFile(const std::string& path)
{
   return Host::getEntryType(path.c_str()) == Host::EntryType::File;
}

// The state of the current hold, shared by all File objects. The methods here take no lock
// themselves: the caller must hold it, because changes may be reallocated by another thread and
// find() returns a pointer into it.
struct CommitHold
{
   // Not recursive. File::isHolding() and File::heldState() take it too, so neither may be called
   // by code that already holds it.
   std::mutex lock;
   /// A hold is open or changes wait: the only state in which a query must look.
   std::atomic<bool> active{false};
   // Holds nest. Only the release that brings this back to 0 commits or drops the changes.
   U32 depth = 0;
   bool failed = false;       ///< a file closed during the hold was not written whole
   std::string failedTarget;  ///< the first file that failed
   std::vector<HeldChange> changes;

   /// The change waiting for key, spelt in any letter case (every change is
   /// found here before one is added, so there is at most one).
   HeldChange* find(const std::string& key)
   {
      for (HeldChange& change : changes)
         if (strEqualsNoCase(change.key.c_str(), key.c_str()))
            return &change;
      return nullptr;
   }

   // The first failure names the target that is reported; later ones leave that name in place.
   // Once set, failed lasts until the outermost release, which then drops every change.
   void fail(const std::string& target)
   {
      if (!failed)
         failedTarget = target;
      failed = true;
   }

   /// A later change of the same target takes the place of the earlier one.
   void keep(const char* target, const char* temp, const char* final)
   {
      const std::string key = holdKey(target);
      if (HeldChange* change = find(key))
      {
         // The earlier temporary file would be referred to by nothing once its path is
         // overwritten, so it is removed first. An empty temp means the earlier change was a
         // deletion and has no file.
         if (!change->temp.empty())
            Host::fileRemove(change->temp.c_str(), nullptr);
         change->temp = temp;
         change->final = final;
         return;
      }
      changes.push_back(HeldChange{key, target, temp, final});
   }

   // Turns the pointer from find() back into an iterator. Pointers to other changes are no longer
   // valid afterwards.
   void erase(HeldChange* change) { changes.erase(changes.begin() + (change - changes.data())); }

   void dropAll()
   {
      for (const HeldChange& change : changes)
         if (!change.temp.empty())
            Host::fileRemove(change.temp.c_str(), nullptr);
      changes.clear();
   }

   bool commit(std::string& failedAt);
};

CommitHold sCommitHold;

/// Carries out every change, or none: the files replaced or deleted are kept
/// beside themselves until all changes are made, and put back when one fails.
bool CommitHold::commit(std::string& failedAt)
{
   // One entry per change, at the same index: the path of the copy of the old file, or empty when
   // there was no regular file to keep.
   std::vector<std::string> kept(changes.size());
   bool ok = true;
   size_t done = 0;
   // All copies are made before the first change, so a failure here leaves every target untouched.
   // done is then still 0, and the last loop only removes temporaries and copies.
   for (size_t i = 0; ok && i < changes.size(); i++)
      if (isRegularFile(changes[i].final) && !Host::fileKeepCopy(changes[i].final.c_str(), kept[i], nullptr))
      {
         ok = false;
         failedAt = changes[i].target;
      }
   // done counts the changes that succeeded. When change 2 of 5 fails, done stays 2: changes 0 and
   // 1 are undone below, and changes 2 to 4 only lose their temporary files.
   for (; ok && done < changes.size(); done++)
   {
      const HeldChange& change = changes[done];
      // A deletion with no kept copy had no file to remove and counts as done. A replacement must
      // succeed in either case.
      const bool changed = change.temp.empty()
                              ? kept[done].empty() || Host::fileRemove(change.final.c_str(), nullptr)
                              : Host::fileReplace(change.temp.c_str(), change.final.c_str(), nullptr);
      if (!changed)
      {
         ok = false;
         failedAt = change.target;
         break;
      }
   }
   for (size_t i = 0; i < changes.size(); i++)
   {
      const HeldChange& change = changes[i];
      if (!ok && i < done)
      {
         // Put back what was there before; if even that fails, the old contents
         // stay in the kept file.
         if (kept[i].empty() && !change.temp.empty())
            Host::fileRemove(change.final.c_str(), nullptr);
         else if (!kept[i].empty() && !Host::fileReplace(kept[i].c_str(), change.final.c_str(), nullptr))
            continue;
         // The kept file has just been moved back into place, or there was none, so its path is
         // cleared to stop the removal below from touching it. After a failed move, the continue
         // above skips that removal.
         kept[i].clear();
      }
      else if (i >= done && !change.temp.empty())
         Host::fileRemove(change.temp.c_str(), nullptr);
      if (!kept[i].empty())
         Host::fileRemove(kept[i].c_str(), nullptr);
   }
   changes.clear();
   return ok;
}

/// A file written in place starts from what reads see: a deletion waiting for
/// resolved is carried out now, and no longer waits for the commit.
void carryOutHeldDeletion(const std::string& resolved)
{
   // A look at the atomic flag spares the lock and the building of a key in the usual case of no
   // hold.
   if (!sCommitHold.active)
      return;
   std::lock_guard<std::mutex> guard(sCommitHold.lock);
   HeldChange* change = sCommitHold.find(holdKey(resolved));
   if (!change || !change->temp.empty())
      return;
   Host::fileRemove(change->final.c_str(), nullptr);
   sCommitHold.erase(change);
}

/// Opens for reading what reads see of resolved: the new contents waiting for
/// it, else the file itself; a deletion waiting for it reads as NotFound.
Host::FileHandle openReadable(const std::string& resolved, Host::FileError* error)
{
   std::string readable = resolved;
   // heldState() changes readable only when new contents are waiting, so without a waiting change
   // the resolved path itself is opened.
   if (File::heldState(resolved, &readable) == File::Held::Deleted)
   {
      *error = Host::FileError::NotFound;
      return Host::InvalidFileHandle;
   }
   return Host::fileOpen(readable.c_str(), Host::FileOpenMode::Read, error);
}

}  // namespace

//-----------------------------------------------------------------------------
// File
//-----------------------------------------------------------------------------

File::File()
   : mHandle(Host::InvalidFileHandle), mStatus(Stream::Closed), mCapability(0), mTargetPath(nullptr),
     mTempPath(nullptr), mFinalPath(nullptr), mWriteFailed(false), mAppending(false), mAppendStart(0)
{
}

// Destroying an open File closes it, which commits a save whose writes succeeded. Call discard()
// beforehand to drop an unfinished one.
File::~File()
{
   close();
   releaseSavePaths();
}

void File::releaseSavePaths()
{
   if (mTargetPath)
      memoryFree(mTargetPath);
   if (mTempPath)
      memoryFree(mTempPath);
   if (mFinalPath)
      memoryFree(mFinalPath);
   // The pointers must become null as well: close() takes a non-null mTempPath as the sign that a
   // save is in progress.
   mTargetPath = nullptr;
   mTempPath = nullptr;
   mFinalPath = nullptr;
}

// Fills the new temporary file with what the target holds now, so that an append can be held back
// like a save. A missing target, or one whose deletion is waiting, counts as success and leaves
// the file empty.
bool File::copyOldContents(const std::string& target, Host::FileError* error)
{
   Host::FileHandle old = openReadable(target, error);
   if (old == Host::InvalidFileHandle)
      return *error == Host::FileError::NotFound;
   const bool copied = Host::fileCopyContents(old, mHandle, error);
   Host::fileClose(old, nullptr);
   return copied;
}

// Acts only on an append opened in place with SaveAppend. If the file had 500 bytes at open and 80
// were added, it is cut back to 500.
void File::cutBackAppend()
{
   if (mAppending && isOpen())
      Host::fileTruncate(mHandle, mAppendStart, nullptr);
}

void File::holdCommits()
{
   std::lock_guard<std::mutex> guard(sCommitHold.lock);
   sCommitHold.depth++;
   sCommitHold.active = true;
}

// Ends one hold and returns whether all is well so far. With two nested holds, an inner release
// with commit false marks the whole hold as failed, so the outer release with commit true still
// drops every change and returns false. A call without an open hold returns false.
bool File::releaseCommits(bool commit, std::string* failedTarget)
{
   std::lock_guard<std::mutex> guard(sCommitHold.lock);
   if (!sCommitHold.depth)
      return false;
   // A rollback that was asked for has no target to blame, so the reported name is empty. An
   // earlier failure keeps its name.
   if (!commit && !sCommitHold.failed)
      sCommitHold.fail(std::string());
   if (--sCommitHold.depth)
   {
      if (sCommitHold.failed && failedTarget)
         *failedTarget = sCommitHold.failedTarget;
      return !sCommitHold.failed;
   }
   bool ok = !sCommitHold.failed;
   std::string failedAt = sCommitHold.failedTarget;
   if (ok)
      ok = sCommitHold.commit(failedAt);
   else
      sCommitHold.dropAll();
   if (!ok && failedTarget)
      *failedTarget = failedAt;
   sCommitHold.failed = false;
   sCommitHold.failedTarget.clear();
   // Both commit() and dropAll() have emptied the list by now, so queries may again skip the lock.
   sCommitHold.active = false;
   return ok;
}

bool File::isHolding()
{
   if (!sCommitHold.active)
      return false;
   std::lock_guard<std::mutex> guard(sCommitHold.lock);
   return sCommitHold.depth != 0;
}

// Tells what a waiting change makes of a path. readable receives the temporary file only for
// Written; for None and Deleted it keeps what the caller put there.
File::Held File::heldState(const std::string& resolvedPath, std::string* readable)
{
   if (!sCommitHold.active)
      return Held::None;
   std::lock_guard<std::mutex> guard(sCommitHold.lock);
   const HeldChange* change = sCommitHold.find(holdKey(resolvedPath));
   if (!change)
      return Held::None;
   if (change->temp.empty())
      return Held::Deleted;
   if (readable)
      *readable = change->temp;
   return Held::Written;
}

// Returns whether there was something to delete, as reads see it. Without a hold the file goes at
// once; during one, the deletion is recorded and the file stays on disk until the commit.
bool File::deleteFile(const std::string& resolvedPath)
{
   if (!isHolding())
      return Host::fileRemove(resolvedPath.c_str(), nullptr);
   std::lock_guard<std::mutex> guard(sCommitHold.lock);
   const std::string key = holdKey(resolvedPath);
   const bool onDisk = isRegularFile(resolvedPath);
   HeldChange* change = sCommitHold.find(key);
   // A deletion is already waiting, so for the caller the file no longer exists.
   if (change && change->temp.empty())
      return false;
   const bool existed = change || onDisk;
   if (change)
   {
      Host::fileRemove(change->temp.c_str(), nullptr);
      // A file that exists only as a waiting save needs no change at all once its temporary is
      // gone. If an older version is on disk, the entry turns into a deletion of that version.
      if (!onDisk)
         sCommitHold.erase(change);
      else
      {
         change->temp.clear();
         change->final = resolvedPath;
      }
   }
   else if (onDisk)
      sCommitHold.changes.push_back(HeldChange{key, resolvedPath, std::string(), resolvedPath});
   return existed;
}

StreamStatus File::setStatusFromError(Host::FileError error)
{
   switch (error)
   {
      case Host::FileError::NotFound:
      case Host::FileError::TooManyOpen:
      case Host::FileError::BadHandle:
      case Host::FileError::AccessDenied:
      case Host::FileError::Busy:
      case Host::FileError::DiskFull:
      case Host::FileError::NotAFile:
         mStatus = Stream::IOError;
         break;
      default:
         mStatus = Stream::UnknownError;
         break;
   }
   return mStatus;
}

// Starts a save: writes go to a temporary file and the target is untouched until close(). The
// three paths are stored only on success, so a failed open leaves no save for close() to finish.
StreamStatus File::openSave(const std::string& resolved, bool copyOld)
{
   Host::FileError error = Host::FileError::None;
   std::string tempPath, finalPath;
   mHandle = Host::fileCreateTemporary(resolved.c_str(), tempPath, finalPath, &error);
   if (mHandle != Host::InvalidFileHandle && copyOld && !copyOldContents(resolved, &error))
   {
      Host::fileClose(mHandle, nullptr);
      Host::fileRemove(tempPath.c_str(), nullptr);
      mHandle = Host::InvalidFileHandle;
   }
   if (mHandle == Host::InvalidFileHandle)
      return setStatusFromError(error);
   mTargetPath = strDuplicate(resolved.c_str());
   mTempPath = strDuplicate(tempPath.c_str());
   mFinalPath = strDuplicate(finalPath.c_str());
   return Stream::Ok;
}

StreamStatus File::open(const char* path, FileAccessMode mode)
{
   if (isOpen())
      close();
   mCapability = 0;
   mWriteFailed = false;
   mAppending = false;

   if (!path || !*path)
      return setStatusFromError(Host::FileError::NotFound);

   std::string name = pathWithForwardSlashes(path);
   std::string resolved;
   Host::resolvePath(name.c_str(), resolved);

   Host::FileError error = Host::FileError::None;
   // An append during a hold must be reversible together with the other changes, so it too works
   // on a temporary copy. Outside a hold SaveAppend writes in place and relies on mAppendStart to
   // undo a failure.
   if (mode == Write || (mode == SaveAppend && isHolding()))
   {
      if (openSave(resolved, mode == SaveAppend) != Stream::Ok)
         return mStatus;
   }
   else if (mode == Read)
      mHandle = openReadable(resolved, &error);
   else
   {
      carryOutHeldDeletion(resolved);
      Host::FileOpenMode hostMode = mode == ReadWrite ? Host::FileOpenMode::ReadWrite : Host::FileOpenMode::Append;
      mHandle = Host::fileOpen(resolved.c_str(), hostMode, &error);
      if (mHandle != Host::InvalidFileHandle && mode == SaveAppend)
      {
         // The size at open is recorded before anything is written. If it can't be read, the open
         // fails, because a failed append could not be cut back later.
         mAppending =
            Host::fileGetSize(mHandle, &mAppendStart, &error) && Host::fileSeek(mHandle, mAppendStart, &error);
         if (!mAppending)
         {
            Host::fileClose(mHandle, nullptr);
            mHandle = Host::InvalidFileHandle;
         }
      }
   }
   if (mHandle == Host::InvalidFileHandle)
      return setStatusFromError(error);

   switch (mode)
   {
      case Read:
         mCapability = FileRead;
         break;
      case Write:
      case WriteAppend:
      case SaveAppend:
         mCapability = FileWrite;
         break;
      case ReadWrite:
         mCapability = FileRead | FileWrite;
         break;
   }
   mStatus = Stream::Ok;
   return mStatus;
}

// Finishes a save, an append or a plain file. Closed means success; a failure leaves an error
// status with the handle already released, and a second close() then resets it to Closed.
StreamStatus File::close()
{
   if (mStatus == Stream::Closed && !isOpen())
      return mStatus;
   if (!isOpen())
   {
      releaseSavePaths();
      mCapability = 0;
      mStatus = Stream::Closed;
      return mStatus;
   }

   Host::FileError error = Host::FileError::None;
   if (mTempPath)
   {
      // Commit a save only when every write succeeded and the data reached the disk.
      bool ok = !mWriteFailed && (mStatus == Stream::Ok || mStatus == Stream::EOS);
      // The data must reach the disk before the replacement below. In the other order, a power
      // loss could leave the target's name on an incomplete file.
      if (ok && !Host::fileSync(mHandle, &error))
         ok = false;
      if (!Host::fileClose(mHandle, &error))
         ok = false;
      mHandle = Host::InvalidFileHandle;
      // Asked before the lock is taken below, since isHolding() takes the same lock.
      const bool holding = isHolding();
      if (ok && holding)
      {
         std::lock_guard<std::mutex> guard(sCommitHold.lock);
         // The hold now owns the temporary file and will move or remove it, so releaseSavePaths()
         // below frees only the path strings.
         sCommitHold.keep(mTargetPath, mTempPath, mFinalPath);
      }
      else if (ok && !Host::fileReplace(mTempPath, mFinalPath, &error))
         ok = false;
      if (!ok)
      {
         Host::fileRemove(mTempPath, nullptr);
         if (holding)
         {
            std::lock_guard<std::mutex> guard(sCommitHold.lock);
            // One save that was not written whole makes the entire hold fail, so that no part of a
            // set of files is replaced without the rest.
            sCommitHold.fail(mTargetPath);
         }
      }
      releaseSavePaths();
      mCapability = 0;
      mStatus = ok ? Stream::Closed : Stream::IOError;
      return mStatus;
   }

   // A failed append leaves the file as it was at open.
   const bool appendFailed = mAppending && (mWriteFailed || (mStatus != Stream::Ok && mStatus != Stream::EOS));
   if (appendFailed)
      cutBackAppend();
   mAppending = false;
   const bool closed = Host::fileClose(mHandle, &error);
   // The descriptor is released even when close reports an error.
   mHandle = Host::InvalidFileHandle;
   mCapability = 0;
   if (!closed)
      return setStatusFromError(error);
   mStatus = appendFailed ? Stream::IOError : Stream::Closed;
   return mStatus;
}

// Marking the write as failed sends close() down its failure path: a save loses its temporary file
// and a SaveAppend is cut back. During a hold, a dropped save also fails the hold. Bytes written
// in place by ReadWrite or WriteAppend stay.
void File::discard()
{
   mWriteFailed = true;
   close();
   mStatus = Stream::Closed;
}

U32 File::getPosition() const
{
   if (!isOpen())
      return 0;
   U64 pos = 0;
   if (!Host::fileTell(mHandle, &pos, nullptr))
      return 0;
   return clampU32(pos);
}

StreamStatus File::setPosition(U32 absolutePosition)
{
   if (mStatus != Stream::Ok && mStatus != Stream::EOS)
      return mStatus;
   Host::FileError error;
   if (!Host::fileSeek(mHandle, absolutePosition, &error))
      return setStatusFromError(error);
   U64 size = 0;
   if (!Host::fileGetSize(mHandle, &size, &error))
      return setStatusFromError(error);
   // A position at the size or beyond it is the end: in a 10-byte file, 9 gives Ok and 10 gives
   // EOS. Writing is still allowed at EOS, reading is not.
   mStatus = U64(absolutePosition) >= size ? Stream::EOS : Stream::Ok;
   return mStatus;
}

U32 File::getSize() const
{
   if (!isOpen())
      return 0;
   U64 size = 0;
   if (!Host::fileGetSize(mHandle, &size, nullptr))
      return 0;
   return clampU32(size);
}

StreamStatus File::read(U32 size, void* dst, U32* bytesRead)
{
   if (bytesRead)
      *bytesRead = 0;
   if (mStatus != Stream::Ok || size == 0)
      return mStatus;
   if (!hasCapability(FileRead))
   {
      mStatus = Stream::IllegalCall;
      return mStatus;
   }
   U32 got = 0;
   Host::FileError error;
   bool ok = Host::fileRead(mHandle, size, dst, &got, &error);
   if (bytesRead)
      *bytesRead = got;
   if (!ok)
      return setStatusFromError(error);
   // EOS appears only when fewer bytes arrive than were asked for. Reading exactly the last 10
   // bytes leaves Ok, and the next read gets 0 bytes and EOS.
   mStatus = got < size ? Stream::EOS : Stream::Ok;
   return mStatus;
}

StreamStatus File::write(U32 size, const void* src, U32* bytesWritten)
{
   if (bytesWritten)
      *bytesWritten = 0;
   if ((mStatus != Stream::Ok && mStatus != Stream::EOS) || size == 0)
      return mStatus;
   if (!hasCapability(FileWrite))
   {
      mStatus = Stream::IllegalCall;
      return mStatus;
   }
   Host::FileError error;
   if (!Host::fileWrite(mHandle, size, src, &error))
   {
      mWriteFailed = true;
      // Nothing of a failed append stays, even if the process ends before close.
      cutBackAppend();
      return setStatusFromError(error);
   }
   if (bytesWritten)
      *bytesWritten = size;
   mStatus = Stream::Ok;
   return mStatus;
}

//-----------------------------------------------------------------------------
// FileStream
//-----------------------------------------------------------------------------

FileStream::FileStream()
   : mStreamCaps(0), mBuffHead(BufferInvalid), mBuffPos(0), mBuffTail(0), mDirty(false), mEOF(false),
     mAppendOnly(false)
{
   setStatus(Closed);
}

// Writes out the window and commits a save, but any failure goes unnoticed here. Callers that must
// know call close() themselves.
FileStream::~FileStream()
{
   close();
}

void FileStream::clearBuffer()
{
   mBuffHead = BufferInvalid;
   mBuffPos = 0;
   mBuffTail = 0;
   mDirty = false;
   mEOF = false;
}

bool FileStream::open(const char* path, FileAccessMode mode)
{
   // Reopening must not lose buffered writes of the file open before.
   if (getStatus() != Closed)
      close();
   clearBuffer();

   if (mFile.open(path, mode) != Ok)
   {
      updateStatus();
      mStreamCaps = 0;
      return false;
   }
   updateStatus();
   // Every write of an append lands at the end of the file: bytes written out
   // leave the window, so that none is written twice.
   mAppendOnly = mode == SaveAppend || mode == WriteAppend;
   switch (mode)
   {
      case Read:
         mStreamCaps = StreamRead | StreamPosition;
         break;
      case Write:
      case WriteAppend:
      case SaveAppend:
         mStreamCaps = StreamWrite | StreamPosition;
         break;
      case ReadWrite:
         mStreamCaps = StreamRead | StreamWrite | StreamPosition;
         break;
   }
   return true;
}

// The window is flushed before the file closes, for a save is committed by File::close(). If the
// flush fails, the file is discarded so that an incomplete save never replaces its target.
bool FileStream::close()
{
   if (getStatus() == Closed && !mFile.isOpen())
      return true;
   bool ok = flush();
   if (!ok)
      mFile.discard();
   else
      ok = mFile.close() == Closed;
   mStreamCaps = 0;
   clearBuffer();
   setStatus(Closed);
   return ok;
}

void FileStream::abandon()
{
   if (getStatus() == Closed && !mFile.isOpen())
      return;
   mFile.discard();
   mStreamCaps = 0;
   clearBuffer();
   setStatus(Closed);
}

// For writers that collect their results in one flag: true commits, false drops the file. The
// return value is true only if the data was both written and closed successfully.
bool FileStream::finish(bool written)
{
   if (written)
      return close();
   abandon();
   return false;
}

bool FileStream::hasCapability(Capability cap) const
{
   return (mStreamCaps & cap) != 0;
}

U32 FileStream::getPosition() const
{
   // With a window, the file's own position is not the stream's: after a fill it lies just past
   // the window, while mBuffPos marks the next byte to serve.
   if (windowHoldsData())
      return mBuffPos;
   return mFile.getPosition();
}

bool FileStream::setPosition(U32 pos)
{
   if (getStatus() == Closed)
      return false;
   if (windowHoldsData() && pos >= mBuffHead && pos <= mBuffTail)
   {
      // The window holds a byte at pos, so this is not the end of the stream.
      mBuffPos = pos;
      if (getStatus() == EOS)
         setStatus(Ok);
      return true;
   }
   // If this write fails, File::setPosition() below leaves the error status as it is, so the
   // failure still shows in the return value.
   flush();
   clearBuffer();
   mFile.setPosition(pos);
   updateStatus();
   mEOF = getStatus() == EOS;
   return getStatus() == Ok || getStatus() == EOS;
}

U32 FileStream::getStreamSize()
{
   StreamStatus fileStatus = mFile.getStatus();
   U32 size = (fileStatus == Ok || fileStatus == EOS) ? mFile.getSize() : 0;
   // Bytes still waiting in the window count as part of the stream. With 100 bytes on disk and a
   // dirty window over 100 to 109, the size is 110.
   if (mDirty && windowHoldsData() && mBuffTail + 1 > size)
      size = mBuffTail + 1;
   return size;
}

bool FileStream::flush()
{
   if (!mDirty)
      return true;
   // After a fill the file stands behind the window, so it must go back to the head. If bytes 0 to
   // 99 were read and byte 10 changed, the file stands at 100; it returns to 0 and the whole
   // window is written.
   if (mFile.getPosition() != mBuffHead)
   {
      mFile.setPosition(mBuffHead);
      if (mFile.getStatus() != Ok && mFile.getStatus() != EOS)
      {
         updateStatus();
         return false;
      }
   }
   mFile.write(mBuffTail - mBuffHead + 1, mBuffer + (mBuffHead & BufferMask));
   updateStatus();
   if (getStatus() == EOS)
      mEOF = true;
   if (getStatus() != Ok && getStatus() != EOS)
      return false;
   mDirty = false;
   if (mAppendOnly)
      clearBuffer();
   return true;
}

// Loads the window from startPos to the end of its block. True with no window means the end of the
// file, so callers must check windowHoldsData() before they copy.
bool FileStream::fillBuffer(U32 startPos)
{
   if (mFile.getPosition() != startPos)
   {
      mFile.setPosition(startPos);
      if (mFile.getStatus() != Ok && mFile.getStatus() != EOS)
      {
         updateStatus();
         return false;
      }
      mBuffPos = startPos;
   }
   if (mFile.getStatus() == EOS)
   {
      clearBuffer();
      mEOF = true;
      return true;
   }

   // A byte at position p sits at p & BufferMask in the buffer. Starting 10 bytes into a block,
   // the read asks for BufferSize - 10 bytes, which keeps the window inside one block.
   U32 blockOffset = startPos & BufferMask;
   U32 got = 0;
   mFile.read(BufferSize - blockOffset, mBuffer + blockOffset, &got);
   StreamStatus fileStatus = mFile.getStatus();
   if (fileStatus != Ok && fileStatus != EOS)
   {
      updateStatus();
      clearBuffer();
      return false;
   }
   if (got == 0)
   {
      // The file ended before the position (it shrank meanwhile).
      clearBuffer();
      mEOF = true;
      setStatus(EOS);
      return true;
   }
   mBuffHead = startPos;
   mBuffPos = startPos;
   // The tail is the last valid position, not one past it: 50 bytes read at 100 give head 100 and
   // tail 149.
   mBuffTail = startPos + got - 1;
   mDirty = false;
   mEOF = fileStatus == EOS;
   setStatus(Ok);
   return true;
}

// Copies from the window first, then fetches the rest directly or through a new window. False can
// mean a short read: the bytes that were there are already in dst.
bool FileStream::_read(U32 size, void* dst)
{
   if (!hasCapability(StreamRead))
   {
      setStatus(IllegalCall);
      return false;
   }
   if (getStatus() != Ok)
      return false;
   if (size == 0)
      return true;

   U8* out = static_cast<U8*>(dst);
   U32 remaining = size;

   // Serve what the window holds.
   if (windowHoldsData())
   {
      if (mBuffPos <= mBuffTail)
      {
         U32 available = mBuffTail - mBuffPos + 1;
         U32 n = remaining < available ? remaining : available;
         std::memcpy(out, mBuffer + (mBuffPos & BufferMask), n);
         mBuffPos += n;
         out += n;
         remaining -= n;
      }
      if (remaining && mBuffPos > mBuffTail)
      {
         // clearBuffer() resets mEOF, so it is saved first. Without it, a window that ended with
         // the file would lead to another read instead of a short one.
         bool atEnd = mEOF;
         if (!flush())
            return false;
         clearBuffer();
         if (atEnd)
         {
            mEOF = true;
            setStatus(EOS);
         }
      }
   }

   if (remaining == 0)
      return true;
   if (mEOF)
      return false;  // short read

   if (!flush())
      return false;
   mBuffPos = mFile.getPosition();

   // Compares the blocks of the last and first byte wanted. From position BufferSize - 10, 10
   // bytes stay in block 0 and use a window, while 20 bytes reach block 1 and bypass it.
   if ((U64(mBuffPos) + remaining - 1) / BufferSize != mBuffPos / BufferSize)
   {
      // The rest crosses a block end: read it straight from the file.
      clearBuffer();
      U32 got = 0;
      mFile.read(remaining, out, &got);
      StreamStatus fileStatus = mFile.getStatus();
      if (fileStatus != Ok && fileStatus != EOS)
      {
         updateStatus();
         return false;
      }
      if (fileStatus == EOS)
      {
         mEOF = true;
         // Bytes that did arrive leave the stream Ok even if there are fewer than wanted; mEOF
         // stops the next read before it goes to the file.
         setStatus(got ? Ok : EOS);
      }
      return got == remaining;
   }

   if (!fillBuffer(mBuffPos))
      return false;
   if (!windowHoldsData())
   {
      setStatus(EOS);
      return false;
   }
   U32 available = mBuffTail - mBuffPos + 1;
   U32 n = remaining < available ? remaining : available;
   std::memcpy(out, mBuffer + (mBuffPos & BufferMask), n);
   mBuffPos += n;
   remaining -= n;
   return remaining == 0;
}

// Fills the current window first, flushes it when its block is full, then writes the rest directly
// or starts a new window with it. Success may only mean that the bytes are buffered, so disk
// errors can surface at a later write, flush() or close().
bool FileStream::_write(U32 size, const void* src)
{
   if (!hasCapability(StreamWrite))
   {
      setStatus(IllegalCall);
      return false;
   }
   if (getStatus() != Ok && getStatus() != EOS)
      return false;
   if (size == 0)
      return true;

   const U8* in = static_cast<const U8*>(src);
   U32 remaining = size;

   // Fill the window up to the end of its block.
   if (windowHoldsData())
   {
      U64 blockEnd = U64(mBuffHead & ~BufferMask) + BufferSize;
      // The position may stand exactly at the block end after the window was used up; the room is
      // then 0 and all bytes go on to the next step.
      U64 room = mBuffPos < blockEnd ? blockEnd - mBuffPos : 0;
      U32 n = U64(remaining) < room ? remaining : U32(room);
      if (n)
      {
         std::memcpy(mBuffer + (mBuffPos & BufferMask), in, n);
         mBuffPos += n;
         in += n;
         remaining -= n;
         // Overwriting inside the window must not shrink it. With a tail of 99, 10 bytes at 50
         // leave it at 99, and 10 bytes at 95 move it to 104.
         if (mBuffPos - 1 > mBuffTail)
            mBuffTail = mBuffPos - 1;
         mDirty = true;
      }
   }

   if (remaining == 0)
      return true;

   if (!flush())
      return false;
   U32 pos = mFile.getPosition();

   if ((U64(pos) + remaining - 1) / BufferSize != pos / BufferSize)
   {
      // The rest crosses a block end: write it straight to the file.
      clearBuffer();
      mFile.write(remaining, in);
      updateStatus();
      return getStatus() == Ok || getStatus() == EOS;
   }

   // The new window covers only the bytes just written, with nothing read around them, so a flush
   // writes exactly those and leaves the rest of the block on disk alone.
   std::memcpy(mBuffer + (pos & BufferMask), in, remaining);
   mBuffHead = pos;
   mBuffPos = pos + remaining;
   mBuffTail = pos + remaining - 1;
   mDirty = true;
   return true;
}
