#pragma once
// Platform file and the buffered file stream.
#include "platform/stream.h"
#include "host/hostFiles.h"

/// An operating-system file. A file opened for Write is written under a
/// temporary name beside its target and renamed over the target when it is
/// closed after every write succeeded; until then (and after any failure) the
/// old file stays as it was. ReadWrite writes the file in place (journals);
/// WriteAppend (loggers) and SaveAppend append to it in place, every write at
/// the end of the file as it is then, so another writer's lines stay. A
/// SaveAppend whose write fails, or that is discarded, cuts the file back to its
/// length at open; a logger keeps every line written so far.
class File
{
public:
   enum FileAccessMode : U32
   {
      Read = 0,
      Write = 1,
      ReadWrite = 2,
      WriteAppend = 3,  ///< appends in place, position 0 at open
      SaveAppend = 4  ///< appends in place; a failed append leaves the file as it was
   };

   enum Capability : U32
   {
      FileRead = 1u << 0,
      FileWrite = 1u << 1
   };

   File();
   virtual ~File();
   File(const File&) = delete;
   File& operator=(const File&) = delete;

   /// Opens path ('\' and '/' both separate; a path in the wrong letter case
   /// finds the file as it is spelled on disk). An open file is closed first.
   StreamStatus open(const char* path, FileAccessMode mode);
   /// Closes the file. For a file opened for Write this commits the new
   /// contents; when any write failed, or the commit fails, the old file is kept
   /// and the result is IOError (the file is closed either way). So for an
   /// append: a failed one leaves the file as it was.
   StreamStatus close();
   /// Closes a file opened for Write (or SaveAppend) without committing it: the
   /// target keeps its old contents.
   void discard();

   U32 getPosition() const;
   StreamStatus setPosition(U32 absolutePosition);
   /// Size of the file, 0 when it is not open.
   U32 getSize() const;

   StreamStatus read(U32 size, void* dst, U32* bytesRead = nullptr);
   StreamStatus write(U32 size, const void* src, U32* bytesWritten = nullptr);

   StreamStatus getStatus() const { return mStatus; }
   bool hasCapability(Capability cap) const { return (mCapability & cap) != 0; }
   bool isOpen() const { return mHandle != Host::InvalidFileHandle; }

   // ---- files replaced together ----
   /// From here on, files opened for Write (or SaveAppend, then written as a copy
   /// of the old file with the new lines) are not renamed over their targets when
   /// closed, and files deleted through deleteFile are not deleted: they wait for
   /// releaseCommits. Until then every read and query sees the waiting state
   /// (heldState). Holds nest.
   static void holdCommits();
   /// Ends a hold; the outermost one replaces (or deletes) every waiting target
   /// when commit is true and every file closed during the hold was written
   /// whole, else drops them all. Either every target changes or none does: when
   /// one cannot be replaced, those already replaced get their old contents back.
   /// True when the files were (or, for an inner hold, may still be) committed.
   /// On failure *failedTarget names the file that could not be written or
   /// replaced (empty when an inner hold was released without commit).
   static bool releaseCommits(bool commit, std::string* failedTarget = nullptr);
   static bool isHolding();

   enum class Held : U32
   {
      None,     ///< nothing waits for the path: the disk answers
      Written,  ///< new contents wait (in the file *readable names)
      Deleted   ///< the path waits to be deleted: it reads as missing
   };
   /// What the hold keeps for path (a path resolved to its spelling on disk).
   static Held heldState(const std::string& resolvedPath, std::string* readable = nullptr);
   /// Deletes the regular file at path (resolved); inside a hold the deletion
   /// waits for the commit (a new file waiting for path is dropped at once).
   /// True when there was a file to delete.
   static bool deleteFile(const std::string& resolvedPath);

private:
   StreamStatus setStatusFromError(Host::FileError error);
   void releaseSavePaths();
   StreamStatus openSave(const std::string& resolved, bool copyOld);
   /// The new file of an append inside a hold starts with the old file's contents.
   bool copyOldContents(const std::string& target, Host::FileError* error);
   /// A failed append: the file goes back to its length at open.
   void cutBackAppend();

   Host::FileHandle mHandle;
   StreamStatus mStatus;
   U32 mCapability;
   char* mTargetPath; ///< the path opened for Write, as resolved
   char* mTempPath;   ///< the file being written, for a file opened for Write
   char* mFinalPath;  ///< the file it replaces on close
   bool mWriteFailed; ///< a write since open failed: the save is not committed
   bool mAppending;   ///< an in-place append: cut back to mAppendStart when it fails
   U64 mAppendStart;
};

typedef File::FileAccessMode FileAccessMode;

/// Buffered stream over a File. Reads and writes go through one 8192-byte
/// window that always lies inside one 8192-byte block of the file; requests
/// that cross a block end go straight to the file.
class FileStream : public Stream
{
public:
   using enum File::FileAccessMode;

   static constexpr U32 BufferSize = 8192;
   static constexpr U32 BufferMask = BufferSize - 1;
   static constexpr U32 BufferInvalid = 0xFFFFFFFFu;

   FileStream();
   ~FileStream() override;
   FileStream(const FileStream&) = delete;
   FileStream& operator=(const FileStream&) = delete;

   /// Opens a file; a stream that is already open is closed (and flushed) first.
   bool open(const char* path, FileAccessMode mode);
   /// Flushes and closes. False when buffered data could not be written or a
   /// file opened for Write could not be committed (its old contents are kept).
   bool close();
   /// Closes without committing: buffered data is dropped and a file opened for
   /// Write leaves no temporary file, its target untouched. Writers that fail
   /// after opening call this instead of close().
   void abandon();
   /// Closes, committing when written is true and abandoning otherwise; true
   /// when the file was committed.
   bool finish(bool written);
   /// Writes out buffered data now.
   bool flush();

   bool _read(U32 size, void* dst) override;
   bool _write(U32 size, const void* src) override;
   bool hasCapability(Capability cap) const override;
   U32 getPosition() const override;
   bool setPosition(U32 pos) override;
   U32 getStreamSize() override;

private:
   void clearBuffer();
   bool fillBuffer(U32 startPos);
   void updateStatus() { setStatus(mFile.getStatus()); }
   bool windowHoldsData() const { return mBuffHead != BufferInvalid; }

   File mFile;
   U32 mStreamCaps;
   U32 mBuffHead;   ///< file position of the window's first byte, BufferInvalid when empty
   U32 mBuffPos;    ///< current position while the window holds data
   U32 mBuffTail;   ///< file position of the window's last valid byte
   bool mDirty;     ///< the window holds bytes not yet written
   bool mEOF;       ///< the last fill met the end of the file
   bool mAppendOnly;///< every write lands at the end: the window never holds bytes written out
   U8 mBuffer[BufferSize];
};
