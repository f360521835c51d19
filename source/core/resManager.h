#pragma once
// The resource manager: one dictionary of every file the engine knows, on disk
// or inside a zip archive, keyed by directory and name without regard to
// letter case. Each file is loaded once through the creator registered for its
// extension and handed out under a lock count; unlocked instances stay cached
// until the next purge. Files the engine writes are opened through the write
// path so that they join the dictionary. The mod paths decide which directory
// trees and archives are scanned into the dictionary.
//
// The one manager is the global pointer ResourceManager, made by
// ResourceManager::create() and destroyed by ResourceManager::destroy(). The
// pointer shares the class name, so code that needs the type itself writes
// `class ResourceManager`.
//
// Main thread only.
#include "platform/fileStream.h"
#include "core/resDictionary.h"
#include "platform/stringTable.h"
#include "platform/tVector.h"
#include "platform/platformFile.h"
#include "platform/platformMemory.h"
#include "platform/types.h"

#include <string>

class Stream;
class ResourceObject;

/// Base of every loaded resource. Instances live in the engine heap whether
/// they are made with new or engineNew; the manager deletes them with delete.
class ResourceInstance
{
public:
   ResourceInstance() = default;
   virtual ~ResourceInstance() = default;
   ResourceInstance(const ResourceInstance&) = delete;
   ResourceInstance& operator=(const ResourceInstance&) = delete;

   static void* operator new(dsize_t size) { return memoryAlloc(size); }
   static void operator delete(void* ptr) { memoryFree(ptr); }

   /// The entry the instance was loaded or added for.
   ResourceObject* mSourceResource = nullptr;
};

/// Reads a resource from a stream positioned at the start of its file; null
/// when the data cannot be used.
typedef ResourceInstance* (*ResourceCreateFunction)(Stream& stream);

/// The dictionary entry of one path.
class ResourceObject
{
public:
   enum Flags : U32
   {
      ZipMember = 1,  ///< a member of a zip archive
      File = 2,       ///< a file on disk
      Transient = 4   ///< not confirmed by a scan (new, added from memory, or stale)
   };

   /// Directory (null for a name without one) and name as spelled on disk;
   /// this spelling is what is opened.
   InternedString path = nullptr;
   InternedString name = nullptr;
   /// The archive holding a zip member, as spelled on disk (zipPath null for an
   /// archive in the working directory).
   InternedString zipPath = nullptr;
   InternedString zipName = nullptr;
   U32 flags = Transient;
   U32 fileOffset = 0;       ///< the member's local header in its archive; 0 for files
   U32 fileSize = 0;         ///< uncompressed size
   U32 compressedSize = 0;   ///< equal to fileSize for files
   ResourceInstance* mInstance = nullptr;
   S32 lockCount = 0;
   U32 crc = 0xFFFFFFFFu;

   bool isZipMember() const { return (flags & ZipMember) != 0; }
   bool isFile() const { return (flags & File) != 0; }
   /// Writes "path/name" (the name alone without a directory) into buffer,
   /// cut to fit; returns buffer.
   const char* getFullPath(char* buffer, U32 bufferSize) const;

   /// Builds the instance through the creator of the name's extension. The
   /// CRC is taken for ".ter", ".dif" and ".kqf" files. Null (with a console
   /// error when no creator exists) on failure.
   ResourceInstance* construct();
   /// Deletes the instance.
   void destruct();

   /// Keys the dictionary hashes: path and name interned without regard to case.
   InternedString pathKey = nullptr;
   InternedString nameKey = nullptr;

   // Links, kept by the manager.
   ResourceObject* nextEntry = nullptr;     ///< dictionary chain
   ResourceObject* nextResource = nullptr;  ///< resource list, newest first: the older neighbour
   ResourceObject* prevResource = nullptr;  ///< the newer neighbour
   ResourceObject* nextPurge = nullptr;     ///< purge list, oldest first
   ResourceObject* prevPurge = nullptr;
   bool onPurgeList = false;
};

/// A counted reference to a loaded resource. Constructing one from the entry
/// ResourceManager::load returned takes over that load's lock; copying locks
/// again; destruction and unlock() release it.
class ResourceHandle
{
public:
   ResourceHandle() = default;
   ResourceHandle(ResourceObject* lockedObject) : mObject(lockedObject), mLocked(lockedObject != nullptr) {}
   ResourceHandle(const ResourceHandle& other);
   ResourceHandle(ResourceHandle&& other) noexcept : mObject(other.mObject), mLocked(other.mLocked)
   {
      other.mObject = nullptr;
      other.mLocked = false;
   }
   ResourceHandle& operator=(const ResourceHandle& other);
   ResourceHandle& operator=(ResourceHandle&& other) noexcept;
   /// Releases the current lock and takes over the lock of lockedObject.
   ResourceHandle& operator=(ResourceObject* lockedObject);
   ~ResourceHandle() { unlock(); }

   /// Lock count - 1 (at 0 the entry joins the purge list); the handle becomes null.
   void unlock();
   /// Gives up the lock but keeps the pointer: the instance stays reachable
   /// through this handle only until the next purge, so the caller must lock
   /// it again (or drop the handle) before that. Later unlock() calls only
   /// clear the handle.
   void decLockCount();

   ResourceObject* getObject() const { return mObject; }
   ResourceInstance* getInstance() const { return mObject ? mObject->mInstance : nullptr; }
   bool isNull() const { return getInstance() == nullptr; }
   explicit operator bool() const { return getInstance() != nullptr; }
   bool holdsLock() const { return mLocked; }
   const char* getFilePath() const { return mObject ? mObject->path : nullptr; }
   const char* getFileName() const { return mObject ? mObject->name : nullptr; }
   U32 getCRC() const { return mObject ? mObject->crc : 0xFFFFFFFFu; }

private:
   ResourceObject* mObject = nullptr;
   bool mLocked = false;
};

/// A handle typed to the instance class. A resource of another class is not
/// taken: the handle releases it and stays null.
template <class T>
class Resource : public ResourceHandle
{
public:
   Resource() = default;
   Resource(ResourceObject* lockedObject) : ResourceHandle(lockedObject) { checkType(); }
   Resource(const ResourceHandle& other) : ResourceHandle(other) { checkType(); }
   Resource& operator=(ResourceObject* lockedObject)
   {
      ResourceHandle::operator=(lockedObject);
      checkType();
      return *this;
   }

   T* operator->() const { return static_cast<T*>(getInstance()); }
   T& operator*() const { return *static_cast<T*>(getInstance()); }
   operator T*() const { return static_cast<T*>(getInstance()); }
   T* getPointer() const { return static_cast<T*>(getInstance()); }

private:
   void checkType()
   {
      ResourceInstance* instance = getInstance();
      if (instance && !dynamic_cast<T*>(instance))
         unlock();
   }
};

class ResourceManager
{
public:
   /// Size of the first block of the name pool findMatches copies names into.
   static constexpr U32 MatchPoolBlockSize = 16380;

   /// Makes the global manager (does nothing when it exists): binds
   /// "Pref::ResourceManager::excludedDirectories" and installs the
   /// excluded-directory loader of the platform walks.
   static void create();
   /// Destroys the global manager: purges, deletes every remaining instance,
   /// locked or not, and every entry.
   static void destroy();

   ResourceManager();
   ~ResourceManager();
   ResourceManager(const ResourceManager&) = delete;
   ResourceManager& operator=(const ResourceManager&) = delete;

   // ---- Lookup and loading ----------------------------------------------------------
   /// The entry of path. A file on disk that no scan has entered yet is entered
   /// now. Null when neither exists (the path is then recorded as missing
   /// while recording is on). Files are found as reads see them: a file deleted
   /// since it was entered is not found (unless its instance is loaded), nor is
   /// one that waits to be deleted in a hold (File::holdCommits).
   ResourceObject* find(const char* path);
   /// The entry of path only when the dictionary already holds it: nothing is
   /// looked up on disk or recorded as missing.
   ResourceObject* findInDictionary(const char* path);
   /// Finds path, locks its entry and builds its instance when it has none.
   /// Null when the path is unknown or the instance cannot be built.
   ResourceObject* load(const char* path);
   /// Registers an instance built in memory under path. False when path
   /// already has an instance. The entry starts unlocked, so the next purge
   /// deletes the instance (and a transient entry) unless it is locked first.
   bool add(const char* path, ResourceInstance* instance);
   /// Deletes every unlocked instance, newest first; transient entries go too.
   void purge();

   /// find() and loadStream() in one.
   Stream* openStream(const char* path);
   /// A read stream over the entry's bytes: a FileStream for a file, a window
   /// onto the archive for a stored member, an inflating stream for a deflated
   /// one. Null when it cannot be opened. Give it back with closeStream().
   Stream* loadStream(ResourceObject* entry);
   /// Closes a stream from loadStream(), with the archive under it.
   void closeStream(Stream* stream);

   /// Registers creator for the extension of name (from its last '.', so
   /// "*.png" and ".png" both register ".png"). A later registration of the
   /// same extension takes precedence.
   void registerExtension(const char* name, ResourceCreateFunction creator);
   /// The creator of fileName's extension (letter case ignored), or null.
   ResourceCreateFunction getCreateFunction(const char* fileName) const;

   /// CRC-32 (no final inversion) of the file's bytes. The entry must be a
   /// file or zip member that is not locked; its cached instance is deleted.
   /// False when that does not hold or the bytes cannot all be read.
   bool getCrc(const char* path, U32& crc);
   /// Last-write time of a file on disk; false for zip members and missing files.
   bool getFileTime(ResourceObject* entry, Platform::FileTime* time) const;

   // ---- Searching ----------------------------------------------------------------------
   /// The next entry after previous (from the newest when null) on the
   /// resource list whose "path/name" text matches expression without regard
   /// to case, skipping files that are gone as find() does. *fileName receives
   /// that text; it stays valid until the next call.
   ResourceObject* findMatch(const char* expression, const char** fileName, ResourceObject* previous = nullptr);
   /// The same with several expressions separated by spaces or tabs.
   ResourceObject* findMatchMultiExprs(const char* expressions, const char** fileName,
                                       ResourceObject* previous = nullptr);
   /// Offers every entry's "path/name" text to match until it is full; the
   /// names it keeps stay valid until the next call. Returns its match count.
   S32 findMatches(FindMatch* match);
   /// Registers a saved search position. When the entry it points to is freed,
   /// the slot moves to the entry's newer neighbour, so a search that resumes
   /// after it continues with the entries it has not seen.
   void addFindCursor(ResourceObject** slot);
   void removeFindCursor(ResourceObject** slot);

   // ---- Missing files --------------------------------------------------------------------
   void setMissingFileLogging(bool on) { mLoggingMissingFiles = on; }
   bool isMissingFileLogging() const { return mLoggingMissingFiles; }
   void recordMissingFile(const char* path);
   /// Appends each recorded path (an engine-heap copy the caller then owns)
   /// to list unless an equal text is already there; empties the record.
   /// False when nothing was recorded.
   bool takeMissingFileList(Vector<char*>& list);
   void clearMissingFileList();

   // ---- Writing ----------------------------------------------------------------------------
   /// The write-path rule: with '\' read as '/', refuses an empty path, a
   /// leading '/' or '~', any ':' and any ".." component.
   static bool isValidWriteFileName(const char* path);
   /// Opens path for writing: it must pass the write-path rule and name a file
   /// inside a directory. Missing directories are created and the file joins
   /// the dictionary.
   bool openFileForWrite(const char* path, FileStream& stream, FileAccessMode mode = File::Write);
   /// The one way the engine opens a file for writing, also when no manager exists
   /// (tools, tests, late shutdown): openFileForWrite through the manager when there
   /// is one, else the same rule, folders and opening without the dictionary. With
   /// bareName a file directly in the working directory is accepted too (logs,
   /// screenshots, profiler dumps). A Write stream goes to a temporary file that
   /// replaces the target only when it is closed after every write succeeded.
   static bool openForWrite(const char* path, FileStream& stream, FileAccessMode mode = File::Write,
                            bool bareName = false);
   /// Why openForWrite refuses path without trying to open it (the write-path rule,
   /// a bare name, a path naming a folder); null when the path itself is acceptable.
   static const char* writeRefusal(const char* path, bool bareName = false);

   // ---- Mod paths and scans (resModPaths.cpp) ----------------------------------------------------
   /// Rescans: each path is a directory directly inside the working directory
   /// or an archive named after it with ".zip". Entries no scan finds again are
   /// dropped unless loaded. When no path is accepted nothing changes.
   void setModPaths(U32 count, const char** paths);
   /// The accepted mod paths joined with ';' (empty before the first success).
   const char* getModPaths() const { return mModPaths ? mModPaths : ""; }
   /// Loads the platform's excluded-directory list from the preference.
   static void initExcludedDirectories();
   /// Enters the archive in the working directory named modPath + ".zip"
   /// (letter case ignored) and its members; false when there is none or it
   /// cannot be read.
   bool setModZip(const char* modPath);
   /// Enters every file below modPath (excluded directories skipped), and the
   /// members of every archive met. Runs inside setModPaths, after every entry
   /// was marked stale: an entry already confirmed as a file during the scan is
   /// left alone, so of two names that differ only in letter case the first
   /// listed keeps the entry.
   void searchPath(const char* modPath);
   /// Enters the members of the archive entry (zipPath, zipName).
   bool scanZip(ResourceObject* zipEntry);

   // ---- Entries --------------------------------------------------------------------------
   /// The non-member entry of (path, name) or a new transient one. A new entry
   /// keeps this spelling; path may be null.
   ResourceObject* createResource(const char* path, const char* name);
   /// The member entry of (path, name) from archive (zipPath, zipName) or a new
   /// transient one.
   ResourceObject* createZipResource(const char* path, const char* name, InternedString zipPath,
                                     InternedString zipName);

   void setFileNameEcho(bool on) { echoFileLoads = on; }
   bool isFileNameEcho() const { return echoFileLoads; }

   /// The newest entry of the resource list (follow nextResource to older ones).
   ResourceObject* getFirstResource() const { return mResourceHead; }
   const ResDictionary& getDictionary() const { return mDictionary; }

   /// Prints "FILE ACCESS: path/name" for every stream opened.
   bool echoFileLoads = false;

private:
   friend class ResourceHandle;

   struct Extension
   {
      InternedString extension;
      ResourceCreateFunction creator;
   };

   static bool splitKeys(const char* path, bool add, InternedString& pathKey, InternedString& nameKey);
   ResourceObject* newEntry(InternedString pathKey, InternedString nameKey);
   void freeResource(ResourceObject* entry);
   void lock(ResourceObject* entry);
   void unlock(ResourceObject* entry);
   void appendPurge(ResourceObject* entry);
   void removePurge(ResourceObject* entry);
   const char* matchText(const ResourceObject* entry);
   /// A file entered earlier that is no longer there (deleted, or waiting to be
   /// deleted), with no instance loaded.
   static bool isGone(ResourceObject* entry);
   void freeMatchPool();
   /// Sets the spelling of a file entry from a path as found on disk.
   static void setDiskSpelling(ResourceObject* entry, const char* diskPath);
   /// The write-path rule, folders and opening behind openForWrite; normal is the
   /// path with '/' separators.
   static bool openWritePath(const char* path, FileStream& stream, FileAccessMode mode, bool bareName,
                             std::string& normal);
   /// Enters a file just opened for writing as a file on disk.
   void enterWrittenFile(const std::string& normal);

   ResDictionary mDictionary;
   ResourceObject* mResourceHead = nullptr;
   ResourceObject* mPurgeHead = nullptr;   ///< oldest
   ResourceObject* mPurgeTail = nullptr;   ///< newest
   char* mModPaths = nullptr;
   Vector<Extension> mExtensions;          ///< newest last
   Vector<char*> mMissingFiles;
   bool mLoggingMissingFiles = false;
   Vector<ResourceObject**> mFindCursors;
   char* mMatchText = nullptr;             ///< findMatch's result text
   U32 mMatchTextSize = 0;
   Vector<char*> mMatchPool;               ///< findMatches' name blocks
};

/// The resource manager, null outside ResourceManager::create/destroy.
extern class ResourceManager* ResourceManager;
