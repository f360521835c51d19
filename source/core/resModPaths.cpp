// Mod paths: the directory trees and archives scanned into the resource
// dictionary, and the script functions that set and read them.
#include "core/resManager.h"

#include "host/hostLog.h"
#include "core/zipAggregate.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool endsWithNoCase(const char* text, const char* suffix)
{
   dsize_t textLength = std::strlen(text);
   dsize_t suffixLength = std::strlen(suffix);
   if (textLength < suffixLength)
      return false;
   const char* tail = text + textLength - suffixLength;
   for (dsize_t i = 0; i < suffixLength; i++)
   {
      char a = tail[i], b = suffix[i];
      if (a >= 'A' && a <= 'Z')
         a = char(a + ('a' - 'A'));
      if (b >= 'A' && b <= 'Z')
         b = char(b + ('a' - 'A'));
      if (a != b)
         return false;
   }
   return true;
}

/// A mod path names one directory entry: never ".", "..", a path with
/// separators or a drive.
bool isPlainDirectoryName(const char* name)
{
   if (!name || !*name || !std::strcmp(name, ".") || !std::strcmp(name, ".."))
      return false;
   return !std::strpbrk(name, "/\\:");
}

}  // namespace

void ResourceManager::setModPaths(U32 count, const char** paths)
{
   // Stale marks are an extra bit, so the entries keep working should no
   // path be accepted.
   for (ResourceObject* walk = mResourceHead; walk; walk = walk->nextResource)
      walk->flags |= ResourceObject::Transient;
   initExcludedDirectories();

   InternedString workingDirectory = Platform::getCurrentDirectory();
   std::string accepted;
   U32 acceptedCount = 0;
   for (U32 i = 0; i < count; i++)
   {
      const char* modPath = paths ? paths[i] : nullptr;
      if (!modPath)
         continue;
      bool plain = isPlainDirectoryName(modPath);
      bool directory = plain && Platform::isSubDirectory(workingDirectory, modPath) &&
                       !Platform::isExcludedDirectory(modPath);
      bool archive = plain && setModZip(modPath);
      if (!directory && !archive)
      {
         LogSink::errorf("setModPaths: invalid mod path directory name: '%s'", modPath);
         continue;
      }
      if (directory)
         searchPath(modPath);
      if (acceptedCount++)
         accepted += ';';
      accepted += modPath;
   }

   Platform::clearExcludedDirectories();

   if (acceptedCount == 0)
   {
      // Nothing accepted: every entry that was confirmed before stays so.
      for (ResourceObject* walk = mResourceHead; walk; walk = walk->nextResource)
         if (walk->flags & (ResourceObject::ZipMember | ResourceObject::File))
            walk->flags &= ~U32(ResourceObject::Transient);
      return;
   }

   memoryFree(mModPaths);
   mModPaths = static_cast<char*>(memoryAlloc(accepted.size() + 1));
   std::memcpy(mModPaths, accepted.c_str(), accepted.size() + 1);

   // Entries no scan found again go, unless they are loaded; those stay
   // transient and leave with a later purge.
   ResourceObject* walk = mResourceHead;
   while (walk)
   {
      ResourceObject* next = walk->nextResource;
      if ((walk->flags & ResourceObject::Transient) && !walk->mInstance)
         freeResource(walk);
      walk = next;
   }
}

bool ResourceManager::setModZip(const char* modPath)
{
   if (!modPath || !*modPath)
      return false;
   std::string zipFile = std::string(modPath) + ".zip";

   // Only the working directory itself can hold the archive: its entry has
   // no directory.
   Vector<FileInfo> files;
   Platform::listFiles(Platform::getCurrentDirectory(), "*", files, 0);
   for (const FileInfo& info : files)
   {
      if (std::strlen(info.fileName) != zipFile.size() || !endsWithNoCase(info.fileName, zipFile.c_str()))
         continue;
      ResourceObject* entry = createResource(nullptr, info.fileName);
      entry->path = nullptr;
      entry->name = info.fileName;
      mDictionary.pushBehind(entry, ResourceObject::File);
      entry->flags = ResourceObject::File;
      entry->fileOffset = 0;
      entry->fileSize = entry->compressedSize = info.fileSize;
      entry->zipPath = nullptr;
      entry->zipName = info.fileName;
      return scanZip(entry);
   }
   return false;
}

void ResourceManager::searchPath(const char* modPath)
{
   if (!modPath || !*modPath)
      return;
   Vector<FileInfo> files;
   Platform::listFiles(modPath, "*", files, -1);
   for (const FileInfo& info : files)
   {
      ResourceObject* entry = createResource(info.path, info.fileName);
      // Two names that differ only in letter case share an entry: the first
      // met (listings are sorted) keeps it.
      if (entry->flags == ResourceObject::File)
         continue;
      entry->path = info.path;
      entry->name = info.fileName;
      mDictionary.pushBehind(entry, ResourceObject::File);
      entry->flags = ResourceObject::File;
      entry->fileOffset = 0;
      entry->fileSize = entry->compressedSize = info.fileSize;
      if (endsWithNoCase(info.fileName, ".zip"))
      {
         entry->zipPath = info.path;
         entry->zipName = info.fileName;
         scanZip(entry);
      }
   }
}

bool ResourceManager::scanZip(ResourceObject* zipEntry)
{
   if (!zipEntry || !zipEntry->zipName)
      return false;
   std::string archive = zipEntry->zipPath ? std::string(zipEntry->zipPath) + "/" + zipEntry->zipName
                                           : std::string(zipEntry->zipName);
   ZipAggregate aggregate;
   if (!aggregate.openAggregate(archive.c_str()))
   {
      LogSink::errorf("Error opening zip (%s), need to handle this better...", archive.c_str());
      return false;
   }
   for (const ZipAggregateEntry& member : aggregate)
   {
      ResourceObject* entry = createZipResource(member.path, member.name, zipEntry->zipPath, zipEntry->zipName);
      mDictionary.pushBehind(entry, ResourceObject::File);
      entry->flags = ResourceObject::ZipMember;
      entry->fileSize = member.uncompressedSize;
      entry->compressedSize = member.compressedSize;
      entry->fileOffset = member.fileOffset;
   }
   return true;
}

//-----------------------------------------------------------------------------
// Script functions
//-----------------------------------------------------------------------------

