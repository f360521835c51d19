/*
 * Implements file, directory and path operations on Linux system calls. Functions that take a
 * FileError pointer report through fail and succeed, which translate errno and accept null. A file
 * is replaced in steps: fileCreateTemporary makes a hidden file beside the target, the caller
 * fills and closes it, and a rename puts it in place, so the target holds either the old or the
 * new contents; fileCopy runs the whole sequence itself. Hidden names carry the process id and a
 * counter, which lets a later save remove those whose process has ended.
 */
#include "host/hostFiles.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace Host {

namespace {

FileError errorFromErrno(int err)
{
   switch (err)
   {
      case 0:
         return FileError::None;
      case ENOENT:
      case ENOTDIR:
      case ENAMETOOLONG:
         return FileError::NotFound;
      case EMFILE:
      case ENFILE:
         return FileError::TooManyOpen;
      case EBADF:
         return FileError::BadHandle;
      case EACCES:
      case EPERM:
      case EROFS:
         return FileError::AccessDenied;
      case EBUSY:
      case ETXTBSY:
         return FileError::Busy;
      case ENOSPC:
      case EDQUOT:
      case EFBIG:
         return FileError::DiskFull;
      case EISDIR:
      // Linux gives ENXIO when opening a socket, or a pipe for writing without a reader, so it
      // counts as a wrong kind of entry.
      case ENXIO:
         return FileError::NotAFile;
      default:
         return FileError::Other;
   }
}

// Returns false so that callers can report and leave in one statement.
inline bool fail(FileError* error, int err)
{
   if (error)
      *error = errorFromErrno(err);
   return false;
}

inline void succeed(FileError* error)
{
   if (error)
      *error = FileError::None;
}

// 100-nanosecond ticks from 1601-01-01 to 1970-01-01.
const U64 UnixEpochTicks = 116444736000000000ull;

// Converts Unix time to 100-nanosecond ticks since 1601, dropping the remainder: 1 s and 250 ns
// add 10000002 ticks to the epoch offset. Times before 1601 become 0.
U64 toTicks(S64 sec, U32 nsec)
{
   S64 ticks = S64(UnixEpochTicks) + sec * 10000000ll + S64(nsec / 100);
   return ticks < 0 ? 0 : U64(ticks);
}

void fillInfo(const struct statx& sx, bool isLink, EntryInfo& info)
{
   if (S_ISREG(sx.stx_mode))
      info.type = EntryType::File;
   else if (S_ISDIR(sx.stx_mode))
      info.type = EntryType::Directory;
   else
      info.type = EntryType::Other;
   info.isLink = isLink;
   info.size = sx.stx_size;
   // The major number fills the upper 32 bits, so device 8:1 becomes 0x800000001. Together with
   // the inode it identifies a file.
   info.device = (U64(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
   info.inode = sx.stx_ino;
   info.modifyTime = toTicks(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
   // Some file systems keep no creation time; the returned mask tells, and the modification time
   // stands in.
   if (sx.stx_mask & STATX_BTIME)
      info.createTime = toTicks(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec);
   else
      info.createTime = info.modifyTime;
}

// Fills info for name relative to dirFd; follows links for everything but isLink.
bool statEntry(int dirFd, const char* name, EntryInfo& info)
{
   const unsigned mask = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_INO | STATX_MTIME | STATX_BTIME;
   struct statx sx;
   // Looks at the entry itself first, because a call that follows links could not tell that there
   // was one. Anything but a link needs only this call.
   if (statx(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT, mask, &sx) != 0)
   {
      info = EntryInfo();
      return false;
   }
   if (!S_ISLNK(sx.stx_mode))
   {
      fillInfo(sx, false, info);
      return true;
   }
   struct statx target;
   if (statx(dirFd, name, AT_STATX_SYNC_AS_STAT, mask, &target) != 0)
   {
      // A broken link exists but leads nowhere.
      fillInfo(sx, true, info);
      // The fill above described the link itself, so its type and size are replaced; inode and
      // times remain those of the link.
      info.type = EntryType::Other;
      info.size = 0;
      return true;
   }
   fillInfo(target, true, info);
   return true;
}

char asciiLower(char c)
{
   // Changes only A to Z, independent of the locale, and leaves the bytes of multi-byte UTF-8
   // characters alone.
   return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

bool equalsIgnoringCase(const char* a, const char* b)
{
   for (; *a && *b; a++, b++)
      if (asciiLower(*a) != asciiLower(*b))
         return false;
   // Equal only when both strings ended together, so a prefix does not match.
   return *a == *b;
}

// Finds the spelling on disk of name inside dir, ignoring ASCII case. Among
// several candidates the first in listing order (byte order here) wins.
bool findNameIgnoringCase(const std::string& dir, const char* name, std::string& found)
{
   DIR* d = opendir(dir.empty() ? "." : dir.c_str());
   if (!d)
      return false;
   bool any = false;
   while (struct dirent* e = readdir(d))
   {
      if (!equalsIgnoringCase(e->d_name, name))
         continue;
      // readdir promises no order, so the whole directory is read and the smallest spelling kept:
      // README beats Readme because E sorts before e.
      if (!any || strcmp(e->d_name, found.c_str()) < 0)
         found = e->d_name;
      any = true;
   }
   closedir(d);
   return any;
}

// Atomic, so threads saving at the same time draw different numbers.
std::atomic<U32> sTempCounter{0};

/// The hidden name of a temporary file of the file name: ".name.<pid>.<n>.tmp".
std::string hiddenName(const std::string& name, long pid, U32 counter)
{
   // Even a 20-character process id and a 10-digit counter make 37 bytes with the terminator.
   char suffix[48];
   snprintf(suffix, sizeof(suffix), ".%ld.%u.tmp", pid, unsigned(counter));
   return "." + name + suffix;
}

/// The process that made entry, when entry is a hidden temporary name of the file
/// name; else 0.
long hiddenNameOwner(const char* entry, const std::string& name)
{
   // The order matters: a successful strncmp proves the entry is long enough for the byte after
   // the name to be read.
   if (entry[0] != '.' || std::strncmp(entry + 1, name.c_str(), name.size()) != 0 || entry[1 + name.size()] != '.')
      return 0;
   const char* at = entry + name.size() + 2;
   char* end = nullptr;
   // strtol reports overflow only through errno and does not clear it on success.
   errno = 0;
   const long pid = std::strtol(at, &end, 10);
   // The digit test refuses the blanks and signs that strtol would skip. For the name a.cfg, the
   // entry .a.cfg.120.3.tmp yields 120, while .a.cfg.120.tmp yields 0 because no counter follows.
   if (errno || end == at || *at < '0' || *at > '9' || pid <= 0 || *end != '.')
      return 0;
   at = end + 1;
   if (*at < '0' || *at > '9')
      return 0;
   std::strtoul(at, &end, 10);
   return std::strcmp(end, ".tmp") == 0 ? pid : 0;
}

void splitPath(const std::string& path, std::string& dir, std::string& name)
{
   // The directory keeps its slash, so dir + name gives the path again: saves/a.cfg splits into
   // saves/ and a.cfg. A bare name leaves dir empty, which callers open as the current directory.
   const size_t slash = path.rfind('/');
   dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
   name = slash == std::string::npos ? path : path.substr(slash + 1);
}

/// Removes the hidden temporary files of path that a process no longer running
/// left behind (a save cut short by a crash or a kill).
void removeStaleTemporaries(const std::string& path)
{
   std::string dir, name;
   splitPath(path, dir, name);
   DIR* d = opendir(dir.empty() ? "." : dir.c_str());
   if (!d)
      return;
   const long self = long(getpid());
   while (struct dirent* e = readdir(d))
   {
      const long owner = hiddenNameOwner(e->d_name, name);
      // Signal 0 only asks whether the process exists. ESRCH alone allows removal; EPERM means it
      // is running under another user, so its file stays.
      if (owner && owner != self && kill(pid_t(owner), 0) != 0 && errno == ESRCH)
         unlinkat(dirfd(d), e->d_name, 0);
   }
   closedir(d);
}

/// Makes a new entry under a hidden temporary name beside path with make (true
/// when it made one; false with errno EEXIST to try another name).
template <typename Make>
bool makeHiddenBeside(const std::string& path, std::string& hiddenPath, FileError* error, Make make)
{
   std::string dir, name;
   splitPath(path, dir, name);
   for (int attempt = 0; attempt < 100; attempt++)
   {
      // Each attempt draws a new counter value, so a taken name is not tried again.
      hiddenPath = dir + hiddenName(name, long(getpid()), sTempCounter++);
      if (make(hiddenPath.c_str()))
      {
         succeed(error);
         return true;
      }
      // make must leave its own errno intact, as only EEXIST leads to another attempt.
      if (errno != EEXIST)
         return fail(error, errno);
   }
   return fail(error, EEXIST);
}

}  // namespace

// ---- Raw file handles -------------------------------------------------------------

FileHandle fileOpen(const char* path, FileOpenMode mode, FileError* error)
{
   if (!path || !*path)
   {
      fail(error, ENOENT);
      return InvalidFileHandle;
   }

   // O_NONBLOCK keeps the open from waiting on a pipe without a writer; it is taken off again once
   // the file proves regular.
   int flags = O_CLOEXEC | O_NONBLOCK;
   switch (mode)
   {
      case FileOpenMode::Read:
         flags |= O_RDONLY;
         break;
      case FileOpenMode::Write:
         flags |= O_WRONLY | O_CREAT | O_TRUNC;
         break;
      case FileOpenMode::ReadWrite:
         flags |= O_RDWR | O_CREAT;
         break;
      case FileOpenMode::Append:
         flags |= O_WRONLY | O_CREAT | O_APPEND;
         break;
   }

   // Refuse an existing special file before opening it: truncating or writing
   // a device is never wanted, and opening a pipe could block.
   if (mode != FileOpenMode::Read)
   {
      struct stat st;
      // A failed stat is no obstacle here, since the writing modes create a missing file.
      if (stat(path, &st) == 0 && !S_ISREG(st.st_mode))
      {
         if (error)
            *error = FileError::NotAFile;
         return InvalidFileHandle;
      }
   }

   int fd;
   do
      fd = open(path, flags, 0666);
   while (fd < 0 && errno == EINTR);
   if (fd < 0)
   {
      fail(error, errno);
      return InvalidFileHandle;
   }

   struct stat st;
   // Checked again on the descriptor, because the path may have changed since the first look and
   // Read mode had no look at all.
   if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
   {
      close(fd);
      if (error)
         *error = FileError::NotAFile;
      return InvalidFileHandle;
   }
   fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
   // Only a hint to the kernel for reading ahead; its result does not matter.
   posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
   succeed(error);
   return fd;
}

bool fileRead(FileHandle handle, U32 size, void* dst, U32* bytesRead, FileError* error)
{
   U32 total = 0;
   U8* out = static_cast<U8*>(dst);
   while (total < size)
   {
      // read may deliver less than asked, so the loop goes on until the request is met or the file
      // ends.
      ssize_t n = read(handle, out + total, size - total);
      if (n < 0)
      {
         if (errno == EINTR)
            continue;
         // The bytes read before the error are still reported.
         if (bytesRead)
            *bytesRead = total;
         return fail(error, errno);
      }
      // The end of the file is a success with a smaller count: asking for 100 bytes with 30 left
      // returns true and 30.
      if (n == 0)
         break;
      total += U32(n);
   }
   if (bytesRead)
      *bytesRead = total;
   succeed(error);
   return true;
}

bool fileWrite(FileHandle handle, U32 size, const void* src, FileError* error)
{
   U32 total = 0;
   const U8* in = static_cast<const U8*>(src);
   while (total < size)
   {
      ssize_t n = write(handle, in + total, size - total);
      if (n < 0)
      {
         if (errno == EINTR)
            continue;
         return fail(error, errno);
      }
      // A write that makes no progress would repeat forever, so it is reported as a full disk.
      if (n == 0)
         return fail(error, ENOSPC);
      total += U32(n);
   }
   succeed(error);
   return true;
}

bool fileSeek(FileHandle handle, U64 position, FileError* error)
{
   // off_t is signed, and a larger position would turn negative in the cast.
   if (position > U64(LLONG_MAX))
      return fail(error, EINVAL);
   if (lseek(handle, off_t(position), SEEK_SET) < 0)
      return fail(error, errno);
   succeed(error);
   return true;
}

bool fileTell(FileHandle handle, U64* position, FileError* error)
{
   off_t pos = lseek(handle, 0, SEEK_CUR);
   if (pos < 0)
      return fail(error, errno);
   *position = U64(pos);
   succeed(error);
   return true;
}

bool fileGetSize(FileHandle handle, U64* size, FileError* error)
{
   struct stat st;
   if (fstat(handle, &st) != 0)
      return fail(error, errno);
   *size = U64(st.st_size);
   succeed(error);
   return true;
}

bool fileTruncate(FileHandle handle, U64 size, FileError* error)
{
   if (size > U64(LLONG_MAX))
      return fail(error, EINVAL);
   int result;
   do
      result = ftruncate(handle, off_t(size));
   while (result != 0 && errno == EINTR);
   if (result != 0)
      return fail(error, errno);
   succeed(error);
   return true;
}

bool fileSync(FileHandle handle, FileError* error)
{
   // EINVAL and EROFS mean the descriptor cannot be synced at all, which is not treated as lost
   // data.
   if (fdatasync(handle) != 0 && errno != EINVAL && errno != EROFS)
      return fail(error, errno);
   succeed(error);
   return true;
}

bool fileClose(FileHandle handle, FileError* error)
{
   // After close() fails with EINTR the descriptor is already released on Linux,
   // so it is never retried.
   if (close(handle) != 0 && errno != EINTR)
      return fail(error, errno);
   succeed(error);
   return true;
}

FileHandle fileCreateTemporary(const char* target, std::string& tempPath, std::string& finalPath,
                               FileError* error)
{
   if (!target || !*target)
   {
      fail(error, ENOENT);
      return InvalidFileHandle;
   }

   finalPath = target;
   struct stat lst;
   if (lstat(target, &lst) == 0 && S_ISLNK(lst.st_mode))
   {
      // Replace the file the link points to, not the link itself.
      if (char* real = realpath(target, nullptr))
      {
         // When realpath fails, as for a broken link, finalPath stays the path as given.
         finalPath = real;
         free(real);
      }
   }

   struct stat st;
   bool exists = stat(finalPath.c_str(), &st) == 0;
   if (exists)
   {
      if (!S_ISREG(st.st_mode))
      {
         if (error)
            *error = FileError::NotAFile;
         return InvalidFileHandle;
      }
      // A rename needs permission only on the directory, so without this test a write-protected
      // file would be replaced.
      if (access(finalPath.c_str(), W_OK) != 0)
      {
         fail(error, errno);
         return InvalidFileHandle;
      }
   }

   removeStaleTemporaries(finalPath);
   int fd = -1;
   // O_EXCL makes open fail with EEXIST on a taken name, which is the signal makeHiddenBeside
   // needs to try the next one.
   const bool made = makeHiddenBeside(finalPath, tempPath, error, [&](const char* name) {
      do
         fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      while (fd < 0 && errno == EINTR);
      return fd >= 0;
   });
   if (!made)
      return InvalidFileHandle;
   // A new file's mode is cut by the umask; this gives it the permission bits of the file it will
   // replace.
   if (exists)
      fchmod(fd, st.st_mode & 07777);
   // The caller now owns both the descriptor and the file at tempPath, and must close one and
   // rename or remove the other.
   return fd;
}

bool fileKeepCopy(const char* path, std::string& copyPath, FileError* error)
{
   if (!path || !*path)
      return fail(error, ENOENT);
   return makeHiddenBeside(path, copyPath, error, [&](const char* name) {
      // The link is a second name for the same file: replacing path by rename leaves the old
      // contents under the copy's name, but writing into path in place would change both.
      if (link(path, name) == 0)
         return true;
      // A file system without hard links gets a copy; errno EEXIST tries another name.
      if (errno == EEXIST)
         return false;
      if (fileCopy(path, name, true))
         return true;
      // fileCopy's cleanup can leave an unrelated errno, so everything but EEXIST becomes EIO,
      // which ends the attempts.
      if (errno != EEXIST)
         errno = EIO;
      return false;
   });
}

bool fileReplace(const char* from, const char* to, FileError* error)
{
   // Both paths must lie on the same file system, or rename fails.
   if (rename(from, to) != 0)
      return fail(error, errno);
   succeed(error);
   return true;
}

bool fileRemove(const char* path, FileError* error)
{
   if (!path || !*path)
      return fail(error, ENOENT);
   struct stat st;
   // lstat does not follow links, so a link to a directory passes this test and only the link is
   // removed.
   if (lstat(path, &st) == 0 && S_ISDIR(st.st_mode))
      return fail(error, EISDIR);
   if (unlink(path) != 0)
      return fail(error, errno);
   succeed(error);
   return true;
}

bool fileCopyContents(FileHandle from, FileHandle to, FileError* error)
{
   static const U32 BlockSize = 65536;
   std::vector<U8> buffer(BlockSize);
   // Copies from the current position of both handles, in blocks, until a read returns nothing.
   for (;;)
   {
      U32 got = 0;
      if (!fileRead(from, BlockSize, buffer.data(), &got, error))
         return false;
      if (got == 0)
         return true;
      if (!fileWrite(to, got, buffer.data(), error))
         return false;
   }
}

bool fileCopy(const char* from, const char* to, bool failIfExists)
{
   FileError err;
   FileHandle in = fileOpen(from, FileOpenMode::Read, &err);
   if (in == InvalidFileHandle)
      return false;
   struct stat src;
   if (fstat(in, &src) != 0)
   {
      close(in);
      return false;
   }

   struct stat dst;
   // lstat also sees a broken link, which counts as an existing target.
   if (failIfExists && lstat(to, &dst) == 0)
   {
      close(in);
      return false;
   }

   // Copy into a temporary file and rename it over the target at the end, so a
   // failed copy never destroys an existing target.
   std::string tempPath, finalPath;
   FileHandle out = fileCreateTemporary(to, tempPath, finalPath, &err);
   if (out == InvalidFileHandle)
   {
      close(in);
      return false;
   }

   bool ok = fileCopyContents(in, out, &err);
   close(in);

   if (ok)
   {
      // Permissions and times are set after the contents, because writing would change the
      // modification time again.
      fchmod(out, src.st_mode & 07777);
      struct timespec times[2] = {src.st_atim, src.st_mtim};
      futimens(out, times);
      // Synced before the rename, so that a crash afterwards does not leave the target's name on
      // unwritten data.
      ok = fileSync(out, &err);
   }
   // close can be the first call to report a delayed write error, so its failure counts as a
   // failed copy.
   if (close(out) != 0 && errno != EINTR)
      ok = false;

   if (ok)
   {
      if (failIfExists)
      {
         // Never replace a target that appeared meanwhile.
         ok = renameat2(AT_FDCWD, tempPath.c_str(), AT_FDCWD, finalPath.c_str(), RENAME_NOREPLACE) == 0;
         // The file system or kernel may not support RENAME_NOREPLACE; then a separate check comes
         // before a plain rename.
         if (!ok && (errno == EINVAL || errno == ENOSYS))
            ok = lstat(finalPath.c_str(), &dst) != 0 && rename(tempPath.c_str(), finalPath.c_str()) == 0;
      }
      else
         ok = rename(tempPath.c_str(), finalPath.c_str()) == 0;
   }
   // Whatever step failed, the temporary file is removed and an existing target remains as it was.
   if (!ok)
      unlink(tempPath.c_str());
   return ok;
}

// ---- Metadata ---------------------------------------------------------------------

bool getEntryInfo(const char* path, EntryInfo& info)
{
   if (!path || !*path)
   {
      info = EntryInfo();
      return false;
   }
   return statEntry(AT_FDCWD, path, info);
}

bool setModifyTime(const char* path, U64 modifyTime)
{
   // Times before 1970 are refused, since the unsigned subtraction below would wrap.
   if (!path || !*path || modifyTime < UnixEpochTicks)
      return false;
   const U64 sinceEpoch = modifyTime - UnixEpochTicks;
   struct timespec times[2];
   times[0].tv_sec = 0;
   // UTIME_OMIT leaves the access time unchanged.
   times[0].tv_nsec = UTIME_OMIT;
   times[1].tv_sec = time_t(sinceEpoch / 10000000ull);
   // The remainder counts 100-nanosecond ticks: 12345678 ticks after the epoch become 1 s and
   // 234567800 ns.
   times[1].tv_nsec = long(sinceEpoch % 10000000ull) * 100;
   return utimensat(AT_FDCWD, path, times, 0) == 0;
}

EntryType getEntryType(const char* path)
{
   if (!path || !*path)
      return EntryType::Missing;
   struct stat st;
   if (stat(path, &st) != 0)
   {
      struct stat lst;
      // Where stat fails but lstat succeeds there is a broken link, reported as Other and not as
      // Missing.
      return lstat(path, &lst) == 0 ? EntryType::Other : EntryType::Missing;
   }
   if (S_ISREG(st.st_mode))
      return EntryType::File;
   if (S_ISDIR(st.st_mode))
      return EntryType::Directory;
   return EntryType::Other;
}

// ---- Directories ------------------------------------------------------------------

bool nameLess(const std::string& a, const std::string& b)
{
   // Compares without ASCII case first, then by length, so map comes before map1. Names equal
   // apart from case fall back to byte order, which gives them a fixed order: README before
   // readme.
   size_t n = std::min(a.size(), b.size());
   for (size_t i = 0; i < n; i++)
   {
      char ca = asciiLower(a[i]), cb = asciiLower(b[i]);
      // Compared as unsigned bytes, so non-ASCII bytes sort after ASCII ones.
      if (ca != cb)
         return U8(ca) < U8(cb);
   }
   if (a.size() != b.size())
      return a.size() < b.size();
   return a < b;
}

bool listDirectory(const char* path, std::vector<DirEntry>& entries)
{
   entries.clear();
   if (!path)
      return false;
   // Opened as a descriptor so that statEntry can look names up relative to this very directory,
   // whatever the path.
   int dirFd = open(*path ? path : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
   if (dirFd < 0)
      return false;
   DIR* d = fdopendir(dirFd);
   if (!d)
   {
      // Only a successful fdopendir takes over the descriptor; after that closedir closes it.
      close(dirFd);
      return false;
   }
   while (struct dirent* e = readdir(d))
   {
      if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, ".."))
         continue;
      DirEntry entry;
      entry.name = e->d_name;
      if (!statEntry(dirFd, e->d_name, entry.info))
         continue;  // vanished meanwhile
      entries.push_back(std::move(entry));
   }
   closedir(d);
   std::sort(entries.begin(), entries.end(),
             [](const DirEntry& a, const DirEntry& b) { return nameLess(a.name, b.name); });
   return true;
}

bool makeDirectory(const char* path)
{
   if (!path || !*path)
      return false;
   if (mkdir(path, 0777) == 0)
      return true;
   // An existing directory, or a link to one, counts as success; a file of that name does not.
   // Missing parent directories are not made.
   return errno == EEXIST && getEntryType(path) == EntryType::Directory;
}

bool resolvePath(const char* path, std::string& resolved)
{
   resolved.clear();
   if (!path || !*path)
      return false;

   struct stat st;
   // A path that exists as spelled is taken unchanged, without scanning directories.
   if (lstat(path, &st) == 0)
   {
      resolved = path;
      return true;
   }

   const char* p = path;
   if (*p == '/')
   {
      resolved = "/";
      while (*p == '/')
         p++;
   }

   while (*p)
   {
      const char* end = strchr(p, '/');
      std::string component = end ? std::string(p, end - p) : std::string(p);
      std::string candidate = resolved + component;
      // The exact spelling is preferred for each component too; the directory is scanned only when
      // it is missing.
      if (lstat(candidate.c_str(), &st) != 0)
      {
         std::string found;
         std::string dir = resolved;
         if (!findNameIgnoringCase(dir, component.c_str(), found))
         {
            // The rest is added as typed after the corrected part: with only data on disk,
            // Data/New/x gives data/New/x and false.
            resolved += p;
            return false;
         }
         candidate = resolved + found;
      }
      resolved = candidate;
      if (!end)
         break;
      // Repeated slashes shrink to one, and a trailing slash is kept.
      resolved += '/';
      p = end;
      while (*p == '/')
         p++;
   }
   return true;
}

// ---- Process paths ----------------------------------------------------------------

std::string currentDirectory()
{
   std::vector<char> buffer(4096);
   for (;;)
   {
      if (getcwd(buffer.data(), buffer.size()))
         return std::string(buffer.data());
      // ERANGE means the buffer was too small, so it doubles from 4096 bytes up to 2 MiB before
      // giving up with an empty string.
      if (errno != ERANGE || buffer.size() > (1u << 20))
         return std::string();
      buffer.resize(buffer.size() * 2);
   }
}

bool setCurrentDirectory(const char* path)
{
   return path && *path && chdir(path) == 0;
}

}  // namespace Host
