/*
 * Turns a zip archive's central directory into a list of entries with interned directory and file
 * names. openAggregate stores the archive path, opens the file and hands the stream to
 * readCentralDirectory, which checks the end record and then passes each header to addEntry. A
 * damaged directory fails the whole read and drops the entries gathered so far, whereas an
 * unsuitable member is just skipped. The stored path has to be set before the headers are read,
 * because it becomes the prefix of each entry's directory.
 */
#include "core/zipAggregate.h"

#include "host/hostLog.h"
#include "platform/fileStream.h"
#include "core/zipHeaders.h"
#include "platform/platformMemory.h"
#include "platform/platformString.h"

#include <cstring>

namespace
{
/// Deflate expands its input at most about 1032 times; a member declaring more
/// than that (plus a little for the smallest streams) lies about its size.
const U64 MaxDeflateRatio = 1032;

/// True for names that would leave the archive's directory: absolute paths,
/// drive letters and any ".." component. Expects '/' separators.
bool isUnsafeMemberName(const char* name)
{
   // A colon is refused anywhere in the name, not just after a drive letter.
   if (name[0] == '/' || std::strchr(name, ':'))
      return true;
   const char* component = name;
   // Whole components are compared, so "a/../b" is caught at its second component while "a..b/c"
   // passes with components of 4 and 1 characters.
   while (true)
   {
      const char* slash = std::strchr(component, '/');
      dsize_t length = slash ? dsize_t(slash - component) : std::strlen(component);
      if (length == 2 && component[0] == '.' && component[1] == '.')
         return true;
      if (!slash)
         return false;
      component = slash + 1;
   }
}

/// Length of the archive path without its extension: up to the last '.' of
/// its file name, or the whole path when the file name has none.
dsize_t stemLength(const char* path)
{
   const char* dot = std::strrchr(path, '.');
   const char* slash = std::strrchr(path, '/');
   // A dot before the last slash belongs to a directory: "game/v1.2/data" is kept whole, while
   // "game/data.zip" gives 9, the length of "game/data".
   if (!dot || (slash && dot < slash))
      return std::strlen(path);
   return dsize_t(dot - path);
}
} // namespace

ZipAggregate::ZipAggregate() : mZipPath(nullptr), mFailure(nullptr)
{
}

ZipAggregate::~ZipAggregate()
{
   clear();
}

void ZipAggregate::clear()
{
   memoryFree(mZipPath);
   mZipPath = nullptr;
   mEntries.clear();
}

bool ZipAggregate::openAggregate(const char* path)
{
   clear();
   if (!path || !path[0])
      return false;

   // The path is copied before the directory is read, since addEntry builds the entry paths from
   // mZipPath.
   dsize_t length = std::strlen(path);
   mZipPath = static_cast<char*>(memoryAlloc(length + 1));
   std::memcpy(mZipPath, path, length + 1);

   FileStream* stream = engineNew<FileStream>();
   bool ok = false;
   if (!stream->open(path, FileStream::Read))
      LogSink::errorf("ZipAggregate::openAggregate: could not open '%s'.", path);
   else
   {
      ok = readCentralDirectory(stream);
      if (!ok)
         LogSink::errorf("ZipAggregate::openAggregate: '%s' %s.", path, mFailure ? mFailure : "could not be read");
   }
   engineDelete(stream);

   if (!ok)
      clear();
   return ok;
}

bool ZipAggregate::readCentralDirectory(Stream* stream)
{
   mEntries.clear();
   mFailure = nullptr;
   U32 start = stream->getPosition();
   U32 archiveSize = stream->getStreamSize();

   // Reasons are string literals, so mFailure can keep the bare pointer. They are worded to follow
   // the archive's name in openAggregate's error message.
   auto fail = [&](const char* reason) {
      mFailure = reason;
      mEntries.clear();
      stream->setPosition(start);
      return false;
   };

   ZipEndRecord end;
   if (archiveSize < ZipEndRecord::BaseSize)
      return fail("is too short to be a zip archive");
   if (!stream->setPosition(archiveSize - ZipEndRecord::BaseSize) || !end.read(stream))
      return fail("has no end record in its last 22 bytes (archives with a comment are not read)");
   if (end.diskNumber != end.centralDirDisk || end.diskRecordCount != end.totalRecordCount)
      return fail("spans several disks");

   U32 endRecordStart = archiveSize - ZipEndRecord::BaseSize;
   // Summed in 64 bits, because two large 32-bit values could wrap to a small end that passes the
   // check.
   U64 directoryEnd = U64(end.centralDirOffset) + end.centralDirSize;
   if (directoryEnd > endRecordStart)
      return fail("has a central directory outside the file");
   // Each record takes at least 46 bytes, so 10 records need a directory of 460 bytes or more.
   // This rejects an impossible count before the loop starts.
   if (U64(end.totalRecordCount) * ZipCentralHeader::BaseSize > end.centralDirSize)
      return fail("has more central directory records than its central directory holds");
   if (!stream->setPosition(end.centralDirOffset))
      return fail("has an unreadable central directory");

   ZipCentralHeader header;
   for (U32 i = 0; i < end.totalRecordCount; i++)
   {
      // A successful read leaves the stream past the header's variable parts, so the position test
      // also catches a last field that runs beyond the directory.
      if (!header.read(stream) || stream->getPosition() > directoryEnd)
         return fail("has an unreadable central directory header");
      addEntry(header, archiveSize);
   }

   // The loop counts records, not bytes, so the directory may be longer than what was read; the
   // stream goes to its declared end.
   stream->setPosition(U32(directoryEnd));
   return true;
}

// Works from the central header alone. Directories and members with other compression methods are
// dropped silently, other rejects with a warning, and neither makes the archive fail.
void ZipAggregate::addEntry(const ZipCentralHeader& header, U32 archiveSize)
{
   const char* zipPath = mZipPath ? mZipPath : "";
   if (header.nameTooLong())
   {
      LogSink::warnf("ZipAggregate: skipping a member of '%s' with a name of %u characters.", zipPath,
                 U32(header.fileNameLength));
      return;
   }

   // Has the same size as header.fileName, and the length check above has ruled out names that
   // were not stored, so the strcpy fits.
   char name[ZipMaxNameLength + 1];
   std::strcpy(name, header.fileName);
   // Done before the tests below, which recognize only '/' as a separator.
   pathToForwardSlashes(name);
   dsize_t nameLength = std::strlen(name);

   // Directory members carry no data.
   if (nameLength && name[nameLength - 1] == '/' && header.compressedSize == 0 && header.uncompressedSize == 0)
      return;

   U32 deflated;
   if (header.compressionMethod == ZipMethodDeflated)
      deflated = 1;
   else if (header.compressionMethod == ZipMethodStored)
      deflated = 0;
   else
      return;

   // The first matching reason is the one reported. The range test counts just the fixed 30 bytes
   // of the local header, whose name and extra field lengths are not known here. For the ratio
   // test, a deflated member of 10 bytes may declare up to 10 * 1032 + 1024 = 11344 bytes.
   const char* problem = nullptr;
   if (nameLength == 0 || name[nameLength - 1] == '/')
      problem = "it has no file name";
   else if (isUnsafeMemberName(name))
      problem = "its name leaves the archive's directory";
   else if (header.flags & ZipFlagEncrypted)
      problem = "it is encrypted";
   else if (U64(header.localHeaderOffset) + ZipLocalHeader::BaseSize + header.compressedSize > archiveSize)
      problem = "its data lies outside the archive";
   else if (!deflated && header.compressedSize != header.uncompressedSize)
      problem = "it is stored with two different sizes";
   else if (deflated && U64(header.uncompressedSize) > U64(header.compressedSize) * MaxDeflateRatio + 1024)
      problem = "it declares more data than its compressed size can hold";
   if (problem)
   {
      LogSink::warnf("ZipAggregate: skipping member '%s' of '%s': %s.", name, zipPath, problem);
      return;
   }

   // Full path: archive path without its extension, '/', member name.
   dsize_t stem = mZipPath ? stemLength(mZipPath) : 0;
   // For game/data.zip and images/a.png this is 9 + 1 + 12 = 22 characters, with one more
   // allocated for the NUL.
   dsize_t fullLength = (mZipPath ? stem + 1 : 0) + nameLength;
   char* fullPath = static_cast<char*>(memoryAlloc(fullLength + 1));
   char* out = fullPath;
   if (mZipPath)
   {
      std::memcpy(out, mZipPath, stem);
      out += stem;
      *out++ = '/';
   }
   std::memcpy(out, name, nameLength + 1);

   ZipAggregateEntry entry;
   // The last slash separates directory from file name and is kept in neither. With an archive
   // path there is always a slash, so the null directory arises only for a top-level member read
   // without one.
   const char* slash = std::strrchr(fullPath, '/');
   if (slash)
   {
      entry.path = StringTable->insertn(fullPath, S32(slash - fullPath));
      entry.name = StringTable->insert(slash + 1);
   }
   else
   {
      entry.path = nullptr;
      entry.name = StringTable->insert(fullPath);
   }
   memoryFree(fullPath);

   entry.fileOffset = header.localHeaderOffset;
   entry.uncompressedSize = header.uncompressedSize;
   entry.compressedSize = header.compressedSize;
   entry.deflated = deflated;
   mEntries.push_back(entry);
}
