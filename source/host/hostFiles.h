#pragma once
// Host file system: raw file handles, directory listings, path resolution and
// file metadata over POSIX. Paths use '/'; callers turn '\' into '/' first.
#include "platform/types.h"
#include <string>
#include <vector>

namespace Host {

// ---- Errors -------------------------------------------------------------------
enum class FileError : U32
{
   None,
   NotFound,
   TooManyOpen,
   BadHandle,
   AccessDenied,
   Busy,
   DiskFull,
   NotAFile,  ///< a directory, device, pipe or socket where a regular file was wanted
   Other
};

// ---- Raw file handles -------------------------------------------------------------
typedef S32 FileHandle;
static const FileHandle InvalidFileHandle = -1;

enum class FileOpenMode : U32
{
   Read,          ///< existing file, read only
   Write,         ///< create or truncate, write only
   ReadWrite,     ///< open or create, read and write
   Append         ///< open or create without truncation, write only; every write goes
                  ///< to the end of the file as it is then, wherever the position stands
};

/// Opens a regular file. Anything that is not a regular file (directory, pipe,
/// device) is refused with NotAFile, without blocking.
FileHandle fileOpen(const char* path, FileOpenMode mode, FileError* error);
/// Reads up to size bytes; *bytesRead is what arrived (less only at the end of
/// the file). False on an error.
bool fileRead(FileHandle handle, U32 size, void* dst, U32* bytesRead, FileError* error);
/// Writes all size bytes; false on an error.
bool fileWrite(FileHandle handle, U32 size, const void* src, FileError* error);
bool fileSeek(FileHandle handle, U64 position, FileError* error);
bool fileTell(FileHandle handle, U64* position, FileError* error);
bool fileGetSize(FileHandle handle, U64* size, FileError* error);
/// Cuts the file to size bytes.
bool fileTruncate(FileHandle handle, U64 size, FileError* error);
/// Forces written data to the storage device.
bool fileSync(FileHandle handle, FileError* error);
bool fileClose(FileHandle handle, FileError* error);

/// Creates a new, empty file for a save that is renamed over its target when
/// complete. finalPath is target, or the file a symbolic link target points to;
/// the temporary file lies beside finalPath under a unique hidden name
/// (".name.<process id>.<n>.tmp") and takes its permission bits when it exists.
/// Such files of finalPath that a process no longer running left behind are
/// removed first. Fails (without creating anything) when the target exists but
/// is not a writable regular file.
FileHandle fileCreateTemporary(const char* target, std::string& tempPath, std::string& finalPath,
                               FileError* error);
/// Keeps the present contents of the regular file path under a hidden temporary
/// name beside it (a second link to it, else a copy), so that it can be put back
/// with fileReplace after path has been replaced.
bool fileKeepCopy(const char* path, std::string& copyPath, FileError* error);
/// Atomically replaces to with from (both in the same directory).
bool fileReplace(const char* from, const char* to, FileError* error);
bool fileRemove(const char* path, FileError* error);
/// Writes what is left of from to to; false on an error of either.
bool fileCopyContents(FileHandle from, FileHandle to, FileError* error);
/// Copies a regular file, keeping its modification time. With failIfExists an
/// existing target is left alone and the copy fails.
bool fileCopy(const char* from, const char* to, bool failIfExists);

// ---- Metadata ---------------------------------------------------------------------
enum class EntryType : U32
{
   Missing,
   File,       ///< regular file (also through a symbolic link)
   Directory,  ///< directory (also through a symbolic link)
   Other       ///< device, pipe, socket, broken link
};

struct EntryInfo
{
   EntryType type = EntryType::Missing;
   bool isLink = false;   ///< the entry itself is a symbolic link
   U64 size = 0;
   U64 device = 0;
   U64 inode = 0;
   /// Times in 100-nanosecond ticks since 1601-01-01 UTC.
   U64 modifyTime = 0;
   U64 createTime = 0;    ///< birth time where the file system keeps one, else modifyTime
};

/// Follows symbolic links for the type, size and times.
bool getEntryInfo(const char* path, EntryInfo& info);
/// Sets a file's last-write time (ticks as in EntryInfo), through symbolic links.
bool setModifyTime(const char* path, U64 modifyTime);
EntryType getEntryType(const char* path);

// ---- Directories ------------------------------------------------------------------
struct DirEntry
{
   std::string name;
   EntryInfo info;
};

/// Lists a directory without "." and "..", sorted by name: ASCII letters compared
/// without case, ties broken by byte order. False when the directory cannot be read.
bool listDirectory(const char* path, std::vector<DirEntry>& entries);
/// The order listDirectory sorts by.
bool nameLess(const std::string& a, const std::string& b);
/// Creates one directory; true when it was created or already is a directory.
bool makeDirectory(const char* path);

/// Maps a path to the spelling on disk, component by component: an exact match
/// wins, else the first entry (in listing order) equal to the component without
/// regard to ASCII case. Components past the first one that cannot be found are
/// appended as given. Returns true when the whole path exists.
bool resolvePath(const char* path, std::string& resolved);

// ---- Process paths ----------------------------------------------------------------
/// The working directory, or an empty text when it cannot be read.
std::string currentDirectory();
bool setCurrentDirectory(const char* path);

}  // namespace Host
