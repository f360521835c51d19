#pragma once
// Central directory of a zip archive: the list of members the resource
// manager enters as files. A member images/a.png of game/data.zip becomes the
// entry with directory game/data/images and name a.png.
#include "platform/stringTable.h"
#include "platform/tVector.h"
#include "platform/types.h"

class Stream;
struct ZipCentralHeader;

/// One readable member of an archive.
struct ZipAggregateEntry
{
   InternedString path = nullptr;   ///< archive path without extension + member directory
   InternedString name = nullptr;   ///< member file name
   U32 fileOffset = 0;              ///< position of the member's local header
   U32 uncompressedSize = 0;
   U32 compressedSize = 0;
   U32 deflated = 0;                ///< 1 for deflated members, 0 for stored ones
};

class ZipAggregate
{
public:
   typedef const ZipAggregateEntry* iterator;

   ZipAggregate();
   ~ZipAggregate();
   ZipAggregate(const ZipAggregate&) = delete;
   ZipAggregate& operator=(const ZipAggregate&) = delete;

   /// Reads the central directory of the archive at path. Any earlier path
   /// and entries are dropped first. False (with a console error) when the
   /// archive cannot be opened or is not one this reader handles: then the
   /// aggregate holds no path and no entries.
   bool openAggregate(const char* path);

   /// Reads the central directory from an open archive stream. The end record
   /// must be the stream's last 22 bytes (archives with a comment are not
   /// read), on a single disk. On success the stream is left after the
   /// central directory; on failure it is moved back and no entries are kept.
   bool readCentralDirectory(Stream* stream);

   const char* getZipPath() const { return mZipPath; }
   U32 size() const { return mEntries.size(); }
   const ZipAggregateEntry& operator[](U32 index) const { return mEntries[index]; }
   iterator begin() const { return mEntries.begin(); }
   iterator end() const { return mEntries.end(); }
   const Vector<ZipAggregateEntry>& getEntries() const { return mEntries; }

private:
   /// Enters one central header. Directories, members of other methods,
   /// encrypted members and members whose name or sizes cannot be trusted
   /// are skipped.
   void addEntry(const ZipCentralHeader& header, U32 archiveSize);
   void clear();

   char* mZipPath;                      ///< heap copy of the archive path
   const char* mFailure;                ///< why the last read of a directory failed
   Vector<ZipAggregateEntry> mEntries;
};
