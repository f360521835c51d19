/*
 * Turns paths into dictionary entries, and entries into streams and loaded instances. load finds
 * the entry, locks it and has it construct its instance through loadStream and the creator
 * registered for the extension; handles carry that lock and release it. An entry whose count falls
 * to 0 waits on the purge list with its instance still cached, until purge deletes the instance or
 * a new lock takes the entry off. The entries also sit on a newest-first list that the searches
 * walk. Files opened for writing are entered once the open succeeds, so later lookups see them.
 */
#include "core/resManager.h"
#include "platform/scriptAccess.h"
#include "host/hostLog.h"
#include "platform/platformString.h"
#include "platform/profiler.h"

#include "core/crc.h"
#include "core/filterStream.h"
#include "core/zipHeaders.h"
#include "core/zipSubStream.h"

#include <cstdio>
#include <cstring>
#include <string>

class ResourceManager* ResourceManager = nullptr;

namespace {

const char* const ExcludedDirectoriesVariable = "Pref::ResourceManager::excludedDirectories";

/// The preference's native storage. It outlives every manager, so the binding
/// never points at freed memory.
const char* sExcludedDirectories = ".svn;CVS";

/// The spelling on disk of path (components that do not exist kept as given).
std::string diskSpelling(const std::string& path)
{
   char buffer[4096];
   Platform::resolvePath(path.c_str(), buffer, sizeof(buffer));
   // A result of 4095 characters fills the buffer and may have been cut, so the given path is used
   // instead, as it is for an empty result.
   if (!buffer[0] || std::strlen(buffer) >= sizeof(buffer) - 1)
      return path;
   return buffer;
}

/// The extension of name: the text from its last '.', or null.
const char* extensionOf(const char* name)
{
   return name ? std::strrchr(name, '.') : nullptr;
}

}  // namespace

//-----------------------------------------------------------------------------
// ResourceObject
//-----------------------------------------------------------------------------

const char* ResourceObject::getFullPath(char* buffer, U32 bufferSize) const
{
   if (!buffer || bufferSize == 0)
      return buffer;
   if (path)
      std::snprintf(buffer, bufferSize, "%s/%s", path, name ? name : "");
   else
      std::snprintf(buffer, bufferSize, "%s", name ? name : "");
   return buffer;
}

// Opens the entry's stream, lets the creator read it and closes it before returning, so an
// instance must not keep the stream for later reads. The new instance is only returned here; load
// stores it in mInstance.
ResourceInstance* ResourceObject::construct()
{
   class ResourceManager* manager = ResourceManager;
   if (!manager)
      return nullptr;
   Stream* stream = manager->loadStream(this);
   if (!stream)
      return nullptr;

   const char* extension = extensionOf(name);
   // A case-sensitive substring test: ".ter" is found in the list, while ".TER" is not and leaves
   // crc at 0xFFFFFFFF.
   if (extension && std::strstr(".ter.dif.kqf", extension))
      crc = Crc32::computeStream(stream);
   else
      crc = 0xFFFFFFFFu;

   ResourceCreateFunction creator = manager->getCreateFunction(name);
   if (!creator)
   {
      LogSink::errorf("ResourceObject::construct: NULL resource create function for '%s'.", name);
      manager->closeStream(stream);
      return nullptr;
   }

   ResourceInstance* instance = creator(*stream);
   if (instance)
      instance->mSourceResource = this;
   manager->closeStream(stream);
   return instance;
}

void ResourceObject::destruct()
{
   // The pointer is cleared first, so code run by the instance's destructor sees an entry without
   // an instance and cannot delete it twice.
   ResourceInstance* instance = mInstance;
   mInstance = nullptr;
   delete instance;
}

//-----------------------------------------------------------------------------
// ResourceHandle
//-----------------------------------------------------------------------------

ResourceHandle::ResourceHandle(const ResourceHandle& other) : mObject(other.mObject), mLocked(false)
{
   // The copy takes a lock of its own even when other has given its lock up through decLockCount.
   // Without a manager there is nothing to lock, so the copy becomes null.
   if (mObject && ResourceManager)
   {
      ResourceManager->lock(mObject);
      mLocked = true;
   }
   else
      mObject = nullptr;
}

ResourceHandle& ResourceHandle::operator=(const ResourceHandle& other)
{
   if (this != &other)
   {
      // The new lock is taken before the old one is released. If this handle holds the only lock
      // on the same entry, the count goes 1, 2, 1 and the entry does not pass through the purge
      // list.
      ResourceHandle copy(other);
      *this = static_cast<ResourceHandle&&>(copy);
   }
   return *this;
}

ResourceHandle& ResourceHandle::operator=(ResourceHandle&& other) noexcept
{
   if (this != &other)
   {
      unlock();
      mObject = other.mObject;
      mLocked = other.mLocked;
      // other no longer owns the lock, so its destructor releases nothing and the count stays as
      // it was.
      other.mObject = nullptr;
      other.mLocked = false;
   }
   return *this;
}

ResourceHandle& ResourceHandle::operator=(ResourceObject* lockedObject)
{
   // lockedObject brings its own lock, so this also works for the entry already held: after a
   // second load the count is 2, and this release brings it to 1.
   unlock();
   mObject = lockedObject;
   mLocked = lockedObject != nullptr;
   return *this;
}

void ResourceHandle::unlock()
{
   // Once the manager is gone its entries are too: nothing is left to release.
   if (mObject && mLocked && ResourceManager)
      ResourceManager->unlock(mObject);
   mObject = nullptr;
   mLocked = false;
}

void ResourceHandle::decLockCount()
{
   if (mObject && mLocked && ResourceManager)
      ResourceManager->unlock(mObject);
   // With the flag cleared, a later unlock leaves the count alone and cannot release a lock that
   // another handle holds.
   mLocked = false;
}

//-----------------------------------------------------------------------------
// Creation and destruction
//-----------------------------------------------------------------------------

// Inside the class's own scope its name is the class, so the global pointer
// is written ::ResourceManager.
void ResourceManager::create()
{
   if (::ResourceManager)
      return;
   ::ResourceManager = engineNew<ResourceManager>();
}

void ResourceManager::destroy()
{
   // The global pointer stays set while the manager is deleted, because instance destructors
   // release their handles through it. If it were cleared earlier, ResourceHandle::unlock would
   // skip the count.
   ResourceManager* manager = ::ResourceManager;
   engineDelete(manager);
   ::ResourceManager = nullptr;
}

ResourceManager::ResourceManager()
{
   Script::addVariable(ExcludedDirectoriesVariable, Script::VariableCaseString, &sExcludedDirectories);
   Platform::setExcludedDirectoriesLoader(&ResourceManager::initExcludedDirectories);
}

ResourceManager::~ResourceManager()
{
   // purge deletes the unlocked instances first, newest to oldest; the loop after it takes the
   // instances that are left, such as locked ones.
   purge();
   // Every instance goes before any entry, so a destructor that releases
   // another resource's handle still finds that entry.
   for (ResourceObject* walk = mResourceHead; walk; walk = walk->nextResource)
      walk->destruct();
   // Each call moves mResourceHead to the next older entry until the list is empty. The dictionary
   // member is destroyed only after this body, so freeResource can still unlink entries from it.
   while (mResourceHead)
      freeResource(mResourceHead);
   mExtensions.clear();
   clearMissingFileList();
   freeMatchPool();
   memoryFree(mMatchText);
   memoryFree(mModPaths);
   Platform::setExcludedDirectoriesLoader(nullptr);
}

void ResourceManager::initExcludedDirectories()
{
   Platform::loadExcludedDirectories(sExcludedDirectories);
}

//-----------------------------------------------------------------------------
// Entries and lists
//-----------------------------------------------------------------------------

bool ResourceManager::splitKeys(const char* path, bool add, InternedString& pathKey, InternedString& nameKey)
{
   // Splits at the last slash: "data/maps/a.ter" gives the keys "data/maps" and "a.ter", and
   // "a.ter" alone has a null pathKey. With add the texts are interned and the result is true.
   // Without it the string table does not grow, and after a false result the keys must not be
   // used.
   pathKey = nullptr;
   nameKey = nullptr;
   // Declared outside the branch because path may point into it for the rest of the function.
   std::string normal;
   if (std::strchr(path, '\\'))
   {
      normal = pathWithForwardSlashes(path);
      path = normal.c_str();
   }
   const char* slash = std::strrchr(path, '/');
   const char* name = slash ? slash + 1 : path;
   if (add)
   {
      if (slash)
         pathKey = StringTable->insertn(path, S32(slash - path));
      nameKey = StringTable->insert(name);
      return true;
   }
   // A text that was never interned cannot be the key of any entry.
   if (slash && !(pathKey = StringTable->lookupn(path, S32(slash - path))))
      return false;
   nameKey = StringTable->lookup(name);
   return nameKey != nullptr;
}

ResourceObject* ResourceManager::newEntry(InternedString pathKey, InternedString nameKey)
{
   ResourceObject* entry = engineNew<ResourceObject>();
   // The keys must be set before the insert below, which hashes them. The flags stay at Transient
   // until the caller changes them, and purge frees an entry left that way when it takes it off
   // the purge list.
   entry->pathKey = pathKey;
   entry->nameKey = nameKey;
   entry->nextResource = mResourceHead;
   if (mResourceHead)
      mResourceHead->prevResource = entry;
   mResourceHead = entry;
   mDictionary.insert(entry);
   return entry;
}

ResourceObject* ResourceManager::createResource(const char* path, const char* name)
{
   InternedString pathKey = path ? StringTable->insert(path) : nullptr;
   InternedString nameKey = StringTable->insert(name ? name : "");
   // The keys ignore letter case, so a request in another spelling returns the existing entry with
   // the spelling it already has.
   ResourceObject* entry = mDictionary.findFile(pathKey, nameKey);
   if (entry)
      return entry;
   entry = newEntry(pathKey, nameKey);
   entry->path = path ? StringTable->insert(path, true) : nullptr;
   entry->name = StringTable->insert(name ? name : "", true);
   return entry;
}

ResourceObject* ResourceManager::createZipResource(const char* path, const char* name, InternedString zipPath,
                                                   InternedString zipName)
{
   InternedString pathKey = path ? StringTable->insert(path) : nullptr;
   InternedString nameKey = StringTable->insert(name ? name : "");
   // This lookup matches only entries with the ZipMember flag, which newEntry does not set.
   // Setting it is left to the caller, and until that is done a second call with the same
   // arguments makes another entry.
   ResourceObject* entry = mDictionary.find(pathKey, nameKey, zipPath, zipName);
   if (entry)
      return entry;
   entry = newEntry(pathKey, nameKey);
   entry->path = path ? StringTable->insert(path, true) : nullptr;
   entry->name = StringTable->insert(name ? name : "", true);
   entry->zipPath = zipPath;
   entry->zipName = zipName;
   return entry;
}

// Changes only the spelling used to open the file. The keys stay as they are, so the entry keeps
// its place in the dictionary.
void ResourceManager::setDiskSpelling(ResourceObject* entry, const char* diskPath)
{
   const char* slash = std::strrchr(diskPath, '/');
   if (slash)
   {
      entry->path = StringTable->insertn(diskPath, S32(slash - diskPath), true);
      entry->name = StringTable->insert(slash + 1, true);
   }
   else
   {
      entry->path = nullptr;
      entry->name = StringTable->insert(diskPath, true);
   }
}

// Takes the entry out of the cursors, both lists and the dictionary, then deletes it. The instance
// is not deleted here, so callers run destruct first. With entries C, B, A from newest to oldest,
// freeing B moves a cursor on B to C and the search resumes at A; freeing C sets its cursor to
// null and the search starts at the new head, B.
void ResourceManager::freeResource(ResourceObject* entry)
{
   // Saved search positions move to the newer neighbour, whose successor is
   // the entry after this one.
   for (ResourceObject** slot : mFindCursors)
      if (*slot == entry)
         *slot = entry->prevResource;

   removePurge(entry);
   if (entry->prevResource)
      entry->prevResource->nextResource = entry->nextResource;
   else
      mResourceHead = entry->nextResource;
   if (entry->nextResource)
      entry->nextResource->prevResource = entry->prevResource;
   mDictionary.remove(entry);
   engineDelete(entry);
}

void ResourceManager::appendPurge(ResourceObject* entry)
{
   // An entry already listed keeps its place, so a repeated append cannot link it twice.
   if (entry->onPurgeList)
      return;
   entry->nextPurge = nullptr;
   entry->prevPurge = mPurgeTail;
   if (mPurgeTail)
      mPurgeTail->nextPurge = entry;
   else
      mPurgeHead = entry;
   mPurgeTail = entry;
   entry->onPurgeList = true;
}

void ResourceManager::removePurge(ResourceObject* entry)
{
   if (!entry->onPurgeList)
      return;
   if (entry->prevPurge)
      entry->prevPurge->nextPurge = entry->nextPurge;
   else
      mPurgeHead = entry->nextPurge;
   if (entry->nextPurge)
      entry->nextPurge->prevPurge = entry->prevPurge;
   else
      mPurgeTail = entry->prevPurge;
   entry->nextPurge = nullptr;
   entry->prevPurge = nullptr;
   entry->onPurgeList = false;
}

void ResourceManager::lock(ResourceObject* entry)
{
   entry->lockCount++;
   removePurge(entry);
}

void ResourceManager::unlock(ResourceObject* entry)
{
   // A surplus unlock is ignored, so it neither makes the count negative nor queues the entry
   // again.
   if (entry->lockCount <= 0)
      return;
   if (--entry->lockCount == 0)
      appendPurge(entry);
}

//-----------------------------------------------------------------------------
// Lookup and loading
//-----------------------------------------------------------------------------

ResourceObject* ResourceManager::find(const char* path)
{
   if (!path || !*path)
      return nullptr;
   InternedString pathKey, nameKey;
   // Looking up without adding keeps unknown paths out of the string table. An entry whose file is
   // gone is not returned and falls through to the disk check.
   if (splitKeys(path, false, pathKey, nameKey))
   {
      ResourceObject* entry = mDictionary.find(pathKey, nameKey);
      if (entry && !isGone(entry))
         return entry;
   }

   // A file made after the last scan is entered now.
   if (Platform::fileExists(path))
   {
      // The first split may have failed and left no usable keys, so they are made again, this time
      // interned.
      splitKeys(path, true, pathKey, nameKey);
      ResourceObject* entry = mDictionary.findFile(pathKey, nameKey);
      if (!entry)
         entry = newEntry(pathKey, nameKey);
      setDiskSpelling(entry, diskSpelling(pathWithForwardSlashes(path)).c_str());
      // This puts the file ahead of the members and memory-only entries in its chain, so the next
      // lookup of this key returns the file.
      mDictionary.pushBehind(entry, ResourceObject::File);
      // Assigning the flag instead of adding it drops Transient, so purge keeps the entry when it
      // deletes the instance.
      entry->flags = ResourceObject::File;
      entry->fileOffset = 0;
      const S64 size = Platform::getFileSize(path);
      // The size fields have 32 bits: a negative result is stored as 0, and a 5 GiB file as
      // U32_MAX.
      entry->fileSize = entry->compressedSize = size < 0 ? 0 : size > S64(U32_MAX) ? U32_MAX : U32(size);
      return entry;
   }

   recordMissingFile(path);
   return nullptr;
}

bool ResourceManager::isGone(ResourceObject* entry)
{
   // Members and entries without the File flag are never reported as gone, and a loaded instance
   // stays usable after its file is deleted.
   if (!entry->isFile() || entry->isZipMember() || entry->mInstance)
      return false;
   std::string path = entry->path ? std::string(entry->path) + "/" : std::string();
   path += entry->name ? entry->name : "";
   return !Platform::fileExists(path.c_str());
}

ResourceObject* ResourceManager::findInDictionary(const char* path)
{
   InternedString pathKey, nameKey;
   if (!path || !*path || !splitKeys(path, false, pathKey, nameKey))
      return nullptr;
   return mDictionary.find(pathKey, nameKey);
}

ResourceObject* ResourceManager::load(const char* path)
{
   ResourceObject* entry = find(path);
   if (!entry)
      return nullptr;
   // Locking takes the entry off the purge list before construct runs, so a purge started by the
   // creator cannot free it. The lock passes to the caller: a second load of a loaded path opens
   // no stream and only raises the count, for example from 1 to 2.
   lock(entry);
   if (entry->mInstance)
      return entry;
   entry->mInstance = entry->construct();
   if (!entry->mInstance)
   {
      // Known but not loaded: it stays off the purge list.
      entry->lockCount--;
      return nullptr;
   }
   return entry;
}

bool ResourceManager::add(const char* path, ResourceInstance* instance)
{
   // On false the caller still owns the instance. On true the manager owns it and deletes it in a
   // purge or at destruction.
   if (!path || !*path || !instance)
      return false;
   InternedString pathKey, nameKey;
   splitKeys(path, true, pathKey, nameKey);
   ResourceObject* entry = mDictionary.find(pathKey, nameKey);
   if (entry && entry->mInstance)
      return false;
   if (!entry)
   {
      entry = newEntry(pathKey, nameKey);
      setDiskSpelling(entry, pathWithForwardSlashes(path).c_str());
   }
   mDictionary.pushBehind(entry, ResourceObject::ZipMember | ResourceObject::File);
   entry->mInstance = instance;
   instance->mSourceResource = entry;
   // An existing entry keeps its flags here, so purge frees the entry along with the instance only
   // if it is transient.
   entry->lockCount = 0;
   appendPurge(entry);
   return true;
}

void ResourceManager::purge()
{
   // Always take the newest: a destructor may unlock (append) other entries.
   while (ResourceObject* entry = mPurgeTail)
   {
      // The entry is unlinked before its destructor runs, since that may append others at the
      // tail. If the instance held the last lock on another resource, that entry becomes the new
      // tail and goes in the next pass. Entries that are not transient remain, and load can build
      // their instances again.
      removePurge(entry);
      entry->destruct();
      if (entry->flags & ResourceObject::Transient)
         freeResource(entry);
   }
}

Stream* ResourceManager::openStream(const char* path)
{
   ResourceObject* entry = find(path);
   return entry ? loadStream(entry) : nullptr;
}

Stream* ResourceManager::loadStream(ResourceObject* entry)
{
   if (!entry)
      return nullptr;
   if (echoFileLoads)
   {
      if (entry->path)
         LogSink::printf("FILE ACCESS: %s/%s", entry->path, entry->name);
      else
         LogSink::printf("FILE ACCESS: %s", entry->name);
   }

   if (entry->flags & ResourceObject::File)
   {
      char fullPath[4096];
      FileStream* stream = engineNew<FileStream>();
      if (!stream->open(entry->getFullPath(fullPath, sizeof(fullPath)), FileStream::Read))
      {
         engineDelete(stream);
         return nullptr;
      }
      // Refreshes the size from the open file, since the recorded one may be out of date;
      // enterWrittenFile, for one, stores 0.
      entry->fileSize = stream->getStreamSize();
      return stream;
   }

   if (entry->flags & ResourceObject::ZipMember)
   {
      char archive[4096];
      if (entry->zipPath)
         std::snprintf(archive, sizeof(archive), "%s/%s", entry->zipPath, entry->zipName);
      else
         std::snprintf(archive, sizeof(archive), "%s", entry->zipName);

      FileStream* file = engineNew<FileStream>();
      ZipLocalHeader header;
      // The order matters: open the archive, move to the member's local header, read it. The file
      // position after that is taken as the start of the member's data.
      if (!file->open(archive, FileStream::Read) || !file->setPosition(entry->fileOffset) || !header.read(file))
      {
         LogSink::errorf("ResourceManager::loadStream: '%s' Not in the zip! (%s)", entry->name, archive);
         engineDelete(file);
         return nullptr;
      }

      // A member of size 0 gets an empty window whatever its method, so no inflater is started for
      // it.
      if (header.compressionMethod == ZipMethodStored || entry->fileSize == 0)
      {
         // The returned filter reads from file, so both must stay alive until closeStream deletes
         // them together.
         ResizeFilterStream* window = engineNew<ResizeFilterStream>();
         window->attachStream(file);
         if (!window->setStreamOffset(file->getPosition(), entry->fileSize))
         {
            // A truncated archive: never serve other parts of it instead.
            LogSink::errorf("ResourceManager::loadStream: '%s' runs past the end of its zip (%s)", entry->name,
                        archive);
            // Nothing is returned on this path, so both streams are deleted here, the filter
            // before the file it reads from.
            engineDelete(window);
            engineDelete(file);
            return nullptr;
         }
         return window;
      }
      if (header.compressionMethod == ZipMethodDeflated)
      {
         ZipSubRStream* inflater = engineNew<ZipSubRStream>();
         if (!inflater->attachStream(file))
         {
            engineDelete(inflater);
            engineDelete(file);
            return nullptr;
         }
         inflater->setUncompressedSize(entry->fileSize);
         return inflater;
      }
      // Other compression methods have no reader here, so the caller gets null.
      engineDelete(file);
      return nullptr;
   }
   return nullptr;
}

void ResourceManager::closeStream(Stream* stream)
{
   if (!stream)
      return;
   if (FilterStream* filter = dynamic_cast<FilterStream*>(stream))
   {
      // The base is fetched before detachStream breaks the connection and is deleted after the
      // filter. One layer is undone, which matches what loadStream builds.
      Stream* base = filter->getStream();
      filter->detachStream();
      engineDelete(filter);
      engineDelete(base);
      return;
   }
   engineDelete(stream);
}

void ResourceManager::registerExtension(const char* name, ResourceCreateFunction creator)
{
   const char* extension = extensionOf(name);
   if (!extension)
      return;
   Extension record;
   // Interned so that getCreateFunction can compare extensions as pointers.
   record.extension = StringTable->insert(extension);
   record.creator = creator;
   mExtensions.push_back(record);
}

ResourceCreateFunction ResourceManager::getCreateFunction(const char* fileName) const
{
   const char* extension = extensionOf(fileName);
   if (!extension)
      return nullptr;
   InternedString key = StringTable->lookup(extension);
   if (!key)
      return nullptr;
   // With 3 records i takes the values 2, 1, 0, so the newest registration wins; with no records
   // the body does not run.
   for (U32 i = mExtensions.size(); i-- > 0;)
      if (mExtensions[i].extension == key)
         return mExtensions[i].creator;
   return nullptr;
}

// A locked entry is refused because the cached instance gets deleted, which would leave its
// holders without it. The instance is gone even when the stream then fails to open, and the next
// load builds a new one. crc is written only on success.
bool ResourceManager::getCrc(const char* path, U32& crc)
{
   ResourceObject* entry = find(path);
   if (!entry || !(entry->flags & (ResourceObject::File | ResourceObject::ZipMember)) || entry->lockCount != 0)
      return false;
   removePurge(entry);
   entry->destruct();

   Stream* stream = loadStream(entry);
   if (!stream)
      return false;
   // Streamed in blocks: a member's declared size never drives an allocation.
   bool ok = false;
   U32 value = Crc32::computeStream(stream, &ok);
   closeStream(stream);
   if (ok)
      crc = value;
   return ok;
}

bool ResourceManager::getFileTime(ResourceObject* entry, Platform::FileTime* time) const
{
   if (!entry || !(entry->flags & ResourceObject::File) || (entry->flags & ResourceObject::ZipMember))
      return false;
   char fullPath[4096];
   Platform::FileTime modified = 0;
   // A null time is allowed and turns the call into a check that the file's time can be read.
   if (!Platform::getFileTimes(entry->getFullPath(fullPath, sizeof(fullPath)), nullptr, &modified))
      return false;
   if (time)
      *time = modified;
   return true;
}

//-----------------------------------------------------------------------------
// Searching
//-----------------------------------------------------------------------------

const char* ResourceManager::matchText(const ResourceObject* entry)
{
   // pathLength counts the slash: "data" and "a.ter" give 5 + 5 + 1 = 11 bytes with the
   // terminator. The buffer is reused and only grows, so each call overwrites the text of the one
   // before.
   dsize_t nameLength = entry->name ? std::strlen(entry->name) : 0;
   dsize_t pathLength = entry->path ? std::strlen(entry->path) + 1 : 0;
   dsize_t needed = pathLength + nameLength + 1;
   if (needed > mMatchTextSize)
   {
      mMatchText = static_cast<char*>(memoryRealloc(needed, mMatchText));
      mMatchTextSize = U32(needed);
   }
   char* out = mMatchText;
   if (entry->path)
   {
      std::memcpy(out, entry->path, pathLength - 1);
      out[pathLength - 1] = '/';
      out += pathLength;
   }
   std::memcpy(out, entry->name ? entry->name : "", nameLength + 1);
   return mMatchText;
}

ResourceObject* ResourceManager::findMatch(const char* expression, const char** fileName, ResourceObject* previous)
{
   if (fileName)
      *fileName = nullptr;
   if (!expression)
      return nullptr;
   // previous must still be on the list. A caller that keeps its position across a purge registers
   // it with addFindCursor, so that freeing the entry moves the position.
   for (ResourceObject* walk = previous ? previous->nextResource : mResourceHead; walk; walk = walk->nextResource)
   {
      const char* text = matchText(walk);
      // isGone may ask the disk, so it runs only for entries whose text matches.
      if (FindMatch::isMatch(expression, text, false) && !isGone(walk))
      {
         if (fileName)
            *fileName = text;
         return walk;
      }
   }
   return nullptr;
}

ResourceObject* ResourceManager::findMatchMultiExprs(const char* expressions, const char** fileName,
                                                     ResourceObject* previous)
{
   if (fileName)
      *fileName = nullptr;
   if (!expressions)
      return nullptr;
   // Resumes after previous as findMatch does and shares its text buffer, so a call to either one
   // ends the life of the other's result.
   for (ResourceObject* walk = previous ? previous->nextResource : mResourceHead; walk; walk = walk->nextResource)
   {
      const char* text = matchText(walk);
      if (FindMatch::isMatchMultipleExprs(expressions, text) && !isGone(walk))
      {
         if (fileName)
            *fileName = text;
         return walk;
      }
   }
   return nullptr;
}

void ResourceManager::freeMatchPool()
{
   for (char* block : mMatchPool)
      memoryFree(block);
   mMatchPool.clear();
}

S32 ResourceManager::findMatches(FindMatch* match)
{
   // The names of the previous call are freed even when match is null, so an earlier FindMatch
   // must not read its names after this.
   freeMatchPool();
   if (!match)
      return 0;
   // Names go into blocks that are never moved, since the matcher keeps
   // pointers into them; a name that does not fit starts a new block.
   char* block = nullptr;
   U32 blockSize = 0;
   U32 used = 0;
   for (ResourceObject* walk = mResourceHead; walk && !match->isFull(); walk = walk->nextResource)
   {
      if (isGone(walk))
         continue;
      const char* text = matchText(walk);
      U32 length = U32(std::strlen(text)) + 1;
      // With 16370 bytes used, a text of 16 bytes would need 16386, more than 16380, so a new
      // block is started. A text longer than a standard block gets a block of its own size.
      if (!block || used + length > blockSize)
      {
         blockSize = length > MatchPoolBlockSize ? length : MatchPoolBlockSize;
         block = static_cast<char*>(memoryAlloc(blockSize));
         mMatchPool.push_back(block);
         used = 0;
      }
      char* copy = block + used;
      std::memcpy(copy, text, length);
      // The space is kept only for a name the matcher took; a rejected copy is overwritten by the
      // next one.
      if (match->findMatch(copy))
         used += length;
   }
   return S32(match->numMatches());
}

void ResourceManager::addFindCursor(ResourceObject** slot)
{
   if (slot)
      mFindCursors.push_back(slot);
}

// A slot must be removed before its storage goes away, since freeResource reads through every
// registered slot. One call removes one registration, so a slot added twice needs two calls.
void ResourceManager::removeFindCursor(ResourceObject** slot)
{
   for (U32 i = 0; i < mFindCursors.size(); i++)
   {
      if (mFindCursors[i] == slot)
      {
         mFindCursors.erase(i);
         return;
      }
   }
}

//-----------------------------------------------------------------------------
// Missing files
//-----------------------------------------------------------------------------

void ResourceManager::recordMissingFile(const char* path)
{
   // Repeated paths are stored as they come; takeMissingFileList drops them.
   if (mLoggingMissingFiles && path)
      mMissingFiles.push_back(strDuplicate(path));
}

bool ResourceManager::takeMissingFileList(Vector<char*>& list)
{
   if (mMissingFiles.empty())
      return false;
   for (char* path : mMissingFiles)
   {
      bool present = false;
      // The list is searched as it grows, so repeats inside the record are caught too: with b
      // already in list, the record a, b, a adds one a and frees the other two copies.
      for (const char* have : list)
      {
         if (have && !std::strcmp(have, path))
         {
            present = true;
            break;
         }
      }
      if (present)
         memoryFree(path);
      else
         list.push_back(path);
   }
   // Each copy has been freed or handed over by now, so only the pointers are dropped.
   mMissingFiles.clear();
   return true;
}

void ResourceManager::clearMissingFileList()
{
   for (char* path : mMissingFiles)
      memoryFree(path);
   mMissingFiles.clear();
}

//-----------------------------------------------------------------------------
// Writing
//-----------------------------------------------------------------------------

bool ResourceManager::isValidWriteFileName(const char* path)
{
   return Platform::isValidWritePath(path);
}

bool ResourceManager::openFileForWrite(const char* path, FileStream& stream, FileAccessMode mode)
{
   std::string normal;
   if (!openWritePath(path, stream, mode, false, normal))
      return false;
   enterWrittenFile(normal);
   return true;
}

bool ResourceManager::openForWrite(const char* path, FileStream& stream, FileAccessMode mode, bool bareName)
{
   std::string normal;
   if (!openWritePath(path, stream, mode, bareName, normal))
      return false;
   if (::ResourceManager)
      ::ResourceManager->enterWrittenFile(normal);
   return true;
}

namespace {
// The profiler's dump files are listed like every other file the engine writes.
[[maybe_unused]] const bool sProfilerFileOpenerInstalled = (Profiler::setFileOpener([](const char* path, FileStream& stream) {
   // The initialiser installs this opener during static initialisation, when no manager exists
   // yet. openForWrite tests the global pointer on each call, so a dump is written either way and
   // entered only while a manager exists. The last argument lets a dump go directly into the
   // working directory.
   return ResourceManager::openForWrite(path, stream, FileStream::Write, true);
}), true);
}  // namespace

const char* ResourceManager::writeRefusal(const char* path, bool bareName)
{
   if (const char* refusal = Platform::writePathRefusal(path))
      return refusal;
   std::string normal;
   Platform::makeWritePath(path, normal);
   // "log.txt" has no slash and needs bareName. "data/" has its slash at index 4, and 4 + 1 equals
   // its size, so it names a folder. "data/log.txt" passes both tests.
   const dsize_t slash = normal.rfind('/');
   if (slash == std::string::npos && !bareName)
      return "a file is written inside a folder of the game (such as 'data/name.txt')";
   if (slash != std::string::npos && slash + 1 == normal.size())
      return "the path names a folder, not a file";
   return nullptr;
}

bool ResourceManager::openWritePath(const char* path, FileStream& stream, FileAccessMode mode, bool bareName,
                                    std::string& normal)
{
   // A refused path leaves both the disk and normal untouched. The folders are made before the
   // open, and nothing here removes them if the open fails.
   if (writeRefusal(path, bareName))
      return false;
   Platform::makeWritePath(path, normal);
   Platform::createPath(normal.c_str());
   return stream.open(normal.c_str(), mode);
}

void ResourceManager::enterWrittenFile(const std::string& normal)
{
   InternedString pathKey, nameKey;
   splitKeys(normal.c_str(), true, pathKey, nameKey);
   // An existing entry is reused, and an instance already loaded for it stays cached. load reads
   // the new contents only after that instance has been deleted.
   ResourceObject* entry = mDictionary.findFile(pathKey, nameKey);
   if (!entry)
      entry = newEntry(pathKey, nameKey);
   setDiskSpelling(entry, diskSpelling(normal).c_str());
   mDictionary.pushBehind(entry, ResourceObject::File);
   // The entry is no longer transient, so purge keeps it. The sizes start at 0 because the file
   // has only just been opened; loadStream sets fileSize when the file is read.
   entry->flags = ResourceObject::File;
   entry->fileOffset = 0;
   entry->fileSize = 0;
   entry->compressedSize = 0;
}
