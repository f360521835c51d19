/*
 * Answers path questions, walks directories, creates and copies paths, and matches wildcards on
 * top of the Host calls. A path usually has its slashes normalised, is then mapped to its spelling
 * on disk, and only then reaches Host; file queries and copies also ask File whether a pending
 * write or deletion overrides the disk. Walks recurse over Host listings and carry a chain of
 * entered directories to stop link cycles. The excluded-directory list is shared state that walks
 * read but do not load themselves, so a caller brackets them with initExcludedDirectories and
 * clearExcludedDirectories, as dumpDirectories does. The cached process paths are the other shared
 * state.
 */
#include "platform/platformFile.h"
#include "platform/fileStream.h"
#include "platform/scriptAccess.h"
#include "platform/platformString.h"

#include "host/hostProcess.h"
#include "host/hostFiles.h"
#include "platform/platformMemory.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

/// The path as spelled on disk (components that do not exist kept as given).
std::string resolved(const char* path)
{
   // The result of Host::resolvePath is dropped on purpose of use: a path that does not exist yet
   // still yields a usable name, so callers must test existence themselves.
   std::string normal = pathWithForwardSlashes(path);
   std::string out;
   Host::resolvePath(normal.c_str(), out);
   return out;
}

InternedString intern(const std::string& text)
{
   // The second argument keeps letter case significant, so "Data" and "data" stay two different
   // strings.
   return StringTable->insert(text.c_str(), true);
}

char upperAscii(char c)
{
   // Folds only a to z; bytes of accented or multi-byte characters are compared as they are.
   return (c >= 'a' && c <= 'z') ? char(c - ('a' - 'A')) : c;
}

bool sameChar(char a, char b, bool caseSensitive)
{
   return caseSensitive ? a == b : upperAscii(a) == upperAscii(b);
}

// Directories entered by the current walk, so a symbolic link back to one of
// them is not followed again.
struct WalkAncestors
{
   // Device and inode together identify a directory whatever path or link led to it; an inode
   // number alone may repeat on another device.
   std::vector<std::pair<U64, U64>> chain;

   bool contains(const Host::EntryInfo& info) const
   {
      for (const auto& id : chain)
         if (id.first == info.device && id.second == info.inode)
            return true;
      return false;
   }
   // Each push needs a pop when that directory's walk ends. The chain then holds ancestors only,
   // so a directory reached twice through sibling links is still walked both times.
   void push(const Host::EntryInfo& info) { chain.emplace_back(info.device, info.inode); }
   void pop() { chain.pop_back(); }
};

// Never destroyed: it must outlive every other static that might walk at exit.
Vector<char*>& excludedList()
{
   static Vector<char*>* list = engineNew<Vector<char*>>();
   return *list;
}

// While this is null, initExcludedDirectories reads the script preference instead.
void (*sExcludedLoader)() = nullptr;

// Cached texts; interned on each request so they survive a string table that
// is made again.
char* sCurrentDirectory = nullptr;
char* sExecutableName = nullptr;
char* sExecutablePath = nullptr;

// Takes ownership of a fresh copy and releases the previous one, so a raw pointer taken from a
// cache earlier is dead after this call. The getters hand out interned strings instead.
void setCached(char*& cache, const std::string& text)
{
   if (cache)
      memoryFree(cache);
   cache = strDuplicate(text.c_str());
}

const char* const ExcludedPreference = "Pref::ResourceManager::excludedDirectories";
const char* const DefaultExcluded = ".svn;CVS";

}  // namespace

//-----------------------------------------------------------------------------
// FindMatch
//-----------------------------------------------------------------------------

FindMatch::FindMatch(const char* expression, U32 maxNumMatches)
   : matchList(maxNumMatches), mExpression(nullptr), mMaxMatches(maxNumMatches)
{
   // Relies on mExpression already being null from the initialiser list, because setExpression
   // frees whatever it finds there.
   setExpression(expression);
}

FindMatch::~FindMatch()
{
   if (mExpression)
      memoryFree(mExpression);
}

void FindMatch::setExpression(const char* expression)
{
   if (mExpression)
      memoryFree(mExpression);
   // A null expression is stored as an empty string, so mExpression can be read without a null
   // test; it matches only an empty name.
   mExpression = strDuplicate(expression ? expression : "");
   // Matching folds both sides anyway, so this does not change results, but getExpression returns
   // the upper-case text.
   for (char* p = mExpression; *p; p++)
      *p = upperAscii(*p);
}

bool FindMatch::findMatch(const char* name)
{
   if (!name || isFull())
      return false;
   if (!isMatch(mExpression, name, false))
      return false;
   // Only the pointer is kept, so the name must outlive its use through matchList.
   matchList.push_back(name);
   return true;
}

// Walks both strings together and recurses at a '*'. For "*.cs" against "main.cs", the scan stops
// at the '.', and the recursive call compares ".cs" with ".cs". The scan starts at the current
// character, so ".cs" matches too. The loop ends once the name runs out, so "a*" does not match
// "a": the '*' is left unread.
bool FindMatch::isMatch(const char* exp, const char* str, bool caseSensitive)
{
   if (!exp || !str)
      return false;
   while (*exp && *str)
   {
      char c = *exp++;
      if (c == '*')
      {
         // Try the rest of the expression at each place where the character
         // after the '*' occurs (the end of the name counts for a trailing '*').
         char next = *exp;
         // A wildcard after the '*' has no literal character to look for, so each position has to
         // be tried.
         bool anyPlace = next == '?' || next == '*';
         for (const char* p = str;; p++)
         {
            if (anyPlace || sameChar(*p, next, caseSensitive))
            {
               // The recursive call settles the whole remaining expression, so one success is
               // final, and a failure only moves the scan on.
               if (isMatch(exp, p, caseSensitive))
                  return true;
            }
            if (!*p)
               break;
         }
         return false;
      }
      if (c != '?' && !sameChar(c, *str, caseSensitive))
         return false;
      str++;
   }
   // Both strings must end together; leftover text on either side means no match.
   return *exp == 0 && *str == 0;
}

// For "*.cs *.gui" and "a.gui", the first piece fails at the space and the second is tested at the
// terminator. Runs of blanks produce empty pieces, which are skipped. A pattern containing a space
// cannot be expressed here.
bool FindMatch::isMatchMultipleExprs(const char* expressions, const char* name)
{
   if (!expressions || !name)
      return false;
   std::string exp;
   for (const char* p = expressions;; p++)
   {
      if (*p == 0 || *p == ' ' || *p == '\t')
      {
         if (!exp.empty() && isMatch(exp.c_str(), name, false))
            return true;
         exp.clear();
         if (*p == 0)
            return false;
      }
      else
         exp += *p;
   }
}

//-----------------------------------------------------------------------------
// Platform
//-----------------------------------------------------------------------------

namespace Platform {

InternedString getCurrentDirectory()
{
   // Read from the host once; afterwards only setCurrentDirectory refreshes it, so a directory
   // change made by another route is not noticed.
   if (!sCurrentDirectory)
      setCached(sCurrentDirectory, pathWithForwardSlashes(Host::currentDirectory().c_str()));
   return StringTable->insert(sCurrentDirectory, true);
}

bool setCurrentDirectory(const char* path)
{
   std::string target = resolved(path);
   if (!Host::setCurrentDirectory(target.c_str()))
      return false;
   // Reads the directory back instead of storing target, so the cache holds the absolute form the
   // host reports.
   setCached(sCurrentDirectory, pathWithForwardSlashes(Host::currentDirectory().c_str()));
   return true;
}

InternedString getExecutableName()
{
   if (!sExecutableName)
   {
      std::string path = pathWithForwardSlashes(Host::executablePath().c_str());
      dsize_t slash = path.rfind('/');
      // Everything after the last '/' is the name: "/opt/game/run" gives "run", and a path without
      // a slash is used whole.
      setCached(sExecutableName, slash == std::string::npos ? path : path.substr(slash + 1));
   }
   return StringTable->insert(sExecutableName, true);
}

InternedString getExecutablePath()
{
   if (!sExecutablePath)
   {
      std::string path = pathWithForwardSlashes(Host::executablePath().c_str());
      dsize_t slash = path.rfind('/');
      // Without a slash there is no directory part, so the working directory stands in. A slash at
      // index 0 keeps one character, so "/run" gives "/" and not an empty string.
      if (slash == std::string::npos)
         path = getCurrentDirectory();
      else
         path.resize(slash ? slash : 1);
      setCached(sExecutablePath, path);
   }
   return StringTable->insert(sExecutablePath, true);
}

bool fileExists(const char* path)
{
   if (!path || !*path)
      return false;
   const std::string onDisk = resolved(path);
   // The pending state is asked before the disk, because during a hold the disk still shows the
   // situation before the commit.
   switch (File::heldState(onDisk))
   {
      case File::Held::Written: return true;
      case File::Held::Deleted: return false;
      case File::Held::None: break;
   }
   return Host::getEntryType(onDisk.c_str()) == Host::EntryType::File;
}

S64 getFileSize(const char* path)
{
   if (!path || !*path)
      return -1;
   std::string onDisk = resolved(path);
   // onDisk is passed as the output too, so the size below is read from whichever path heldState
   // leaves there.
   if (File::heldState(onDisk, &onDisk) == File::Held::Deleted)
      return -1;
   Host::EntryInfo info;
   if (!Host::getEntryInfo(onDisk.c_str(), info) || info.type != Host::EntryType::File)
      return -1;
   return S64(info.size);
}

bool directoryExists(const char* path)
{
   if (!path || !*path)
      return false;
   return Host::getEntryType(resolved(path).c_str()) == Host::EntryType::Directory;
}

bool getFileTimes(const char* path, FileTime* createTime, FileTime* modifyTime)
{
   if (!path || !*path)
      return false;
   Host::EntryInfo info;
   // Directories are accepted here as well as files; only missing entries and other kinds fail.
   if (!Host::getEntryInfo(resolved(path).c_str(), info) || info.type == Host::EntryType::Missing ||
       info.type == Host::EntryType::Other)
      return false;
   // Either output pointer may be null when the caller wants just one of the times.
   if (createTime)
      *createTime = info.createTime;
   if (modifyTime)
      *modifyTime = info.modifyTime;
   return true;
}

bool setFileModifyTime(const char* path, FileTime modifyTime)
{
   return path && *path && Host::setModifyTime(resolved(path).c_str(), modifyTime);
}

bool isSubDirectory(const char* parent, const char* name)
{
   if (!parent || !name || !*name)
      return false;
   std::vector<Host::DirEntry> entries;
   if (!Host::listDirectory(resolved(parent).c_str(), entries))
      return false;
   // The parent is found in any letter case, but the child must match the listed spelling exactly:
   // "Maps" is not found as "maps".
   for (const Host::DirEntry& e : entries)
      if (e.info.type == Host::EntryType::Directory && e.name == name)
         return true;
   return false;
}

bool hasSubDirectory(const char* path)
{
   if (!path)
      return false;
   // This replaces the shared list and the clear below empties it, so names a caller added
   // beforehand are gone afterwards.
   initExcludedDirectories();
   bool found = false;
   std::vector<Host::DirEntry> entries;
   if (Host::listDirectory(resolved(path).c_str(), entries))
   {
      for (const Host::DirEntry& e : entries)
      {
         if (e.info.type == Host::EntryType::Directory && !isExcludedDirectory(e.name.c_str()))
         {
            found = true;
            break;
         }
      }
   }
   // Cleared on every path, so the list never leaks into unrelated walks.
   clearExcludedDirectories();
   return found;
}

bool resolvePath(const char* path, char* out, U32 outSize)
{
   if (!out || outSize == 0)
      return false;
   std::string normal = pathWithForwardSlashes(path);
   std::string result;
   bool exists = Host::resolvePath(normal.c_str(), result);
   // The text is cut to fit and terminated. The length test below then reports a cut as failure: a
   // 10-character path needs an outSize of at least 11.
   snprintf(out, outSize, "%s", result.c_str());
   return exists && result.size() < outSize;
}

// Builds the path one component at a time. For "data/Maps/a.txt" the last '/' is at index 9, so
// "data" and "Maps" are handled and "a.txt" is left alone. The result is true even when a
// directory could not be made, so a caller that depends on it must check with directoryExists, as
// pathCopy does.
bool createPath(const char* path)
{
   if (!path || !*path)
      return true;
   std::string normal = pathWithForwardSlashes(path);
   dsize_t last = normal.rfind('/');
   if (last == std::string::npos)
      return true;

   std::string built;
   dsize_t pos = 0;
   if (normal[0] == '/')
   {
      built = "/";
      pos = 1;
   }
   // While pos is not past the last '/', the find below is certain to succeed, so slash is never
   // npos.
   while (pos <= last)
   {
      dsize_t slash = normal.find('/', pos);
      std::string component = normal.substr(pos, slash - pos);
      pos = slash + 1;
      // A doubled '/' gives an empty component, which is skipped.
      if (component.empty())
         continue;
      std::string candidate = built + component;
      std::string onDisk;
      // Continuing from the on-disk spelling puts new directories inside an existing "Data" when
      // "data" was asked for, where a case-sensitive file system would otherwise gain a second
      // tree.
      if (Host::resolvePath(candidate.c_str(), onDisk))
         candidate = onDisk;
      else
         Host::makeDirectory(candidate.c_str());  // failures are ignored
      built = candidate + "/";
   }
   return true;
}

bool fileDelete(const char* path)
{
   if (!path || !*path)
      return false;
   return File::deleteFile(resolved(path));
}

//-----------------------------------------------------------------------------
// Walks
//-----------------------------------------------------------------------------

namespace {

// The pattern filters directory names as well as files, so a sub-directory is entered only if its
// own name matches. The result describes this directory alone; what the recursive calls return is
// ignored.
bool walkFiles(const std::string& path, const char* pattern, Vector<FileInfo>& files, S32 depth,
               WalkAncestors& ancestors)
{
   std::vector<Host::DirEntry> entries;
   if (!Host::listDirectory(path.c_str(), entries))
      return false;

   // A directory search also meets "." and "..", which match many patterns.
   bool anyMatch = FindMatch::isMatch(pattern, ".", false) || FindMatch::isMatch(pattern, "..", false);
   InternedString internedPath = nullptr;
   for (const Host::DirEntry& e : entries)
   {
      if (!FindMatch::isMatch(pattern, e.name.c_str(), false))
         continue;
      anyMatch = true;
      if (e.info.type == Host::EntryType::Directory)
      {
         // Depth 0 stops the descent, a positive depth drops by one per level, and -1 is passed on
         // unchanged, meaning no limit.
         if (depth == 0 || isExcludedDirectory(e.name.c_str()) || ancestors.contains(e.info))
            continue;
         ancestors.push(e.info);
         walkFiles(path + "/" + e.name, pattern, files, depth > 0 ? depth - 1 : -1, ancestors);
         ancestors.pop();
      }
      else if (e.info.type == Host::EntryType::File)
      {
         // The directory is interned once, at its first file, and shared by the other records from
         // this directory.
         if (!internedPath)
            internedPath = intern(path);
         FileInfo info;
         info.path = internedPath;
         info.fileName = intern(e.name);
         // A file of 5 GiB, 5368709120 bytes, is recorded as 1073741824. Use getFileSize where the
         // full size matters.
         info.fileSize = U32(e.info.size & 0xFFFFFFFFu);
         files.push_back(info);
      }
   }
   return anyMatch;
}

// base stays fixed while sub grows by one component per level. With base "/g", a child "a" becomes
// sub "/a" and dir "/g/a"; with base "/", it becomes sub "a" and dir "/a". The slash tests keep
// the join to a single '/'.
bool walkDirectories(const std::string& base, const std::string& sub, Vector<InternedString>& list,
                     S32 currentDepth, S32 maxDepth, bool noBasePath, WalkAncestors& ancestors)
{
   bool baseSlash = !base.empty() && base.back() == '/';
   bool subSlash = !sub.empty() && sub.back() == '/';
   std::string dir;
   if (sub.empty())
      dir = base;
   else if (baseSlash && sub[0] == '/')
      dir = base + sub.substr(1);
   else if (baseSlash || sub[0] == '/')
      dir = base + sub;
   else
      dir = base + "/" + sub;

   std::vector<Host::DirEntry> entries;
   if (!Host::listDirectory(dir.c_str(), entries))
      return false;

   // Compares the whole of sub, which matters for the sub-path a caller starts from; deeper
   // directories were already tested by bare name before the recursion. An excluded start is left
   // out of the list, but its children are still visited.
   if (!isExcludedDirectory(sub.c_str()))
   {
      // A directory is added before its children, and pathCopy depends on that order. With
      // noBasePath the starting directory has an empty sub and is not listed.
      if (!noBasePath)
         list.push_back(intern(dir));
      else if (!sub.empty())
         list.push_back(intern(sub));
   }

   for (const Host::DirEntry& e : entries)
   {
      if (e.info.type != Host::EntryType::Directory || isExcludedDirectory(e.name.c_str()))
         continue;
      std::string child;
      if (sub.empty())
         child = baseSlash ? e.name : "/" + e.name;
      else
         child = subSlash ? sub + e.name : sub + "/" + e.name;
      // dumpDirectories starts currentDepth at -1, so maxDepth 0 gives the start and its direct
      // children: -1 < 0 allows one descent, and 0 < 0 stops the next.
      if ((currentDepth < maxDepth || maxDepth == -1) && !ancestors.contains(e.info))
      {
         ancestors.push(e.info);
         walkDirectories(base, child, list, currentDepth + 1, maxDepth, noBasePath, ancestors);
         ancestors.pop();
      }
   }
   return true;
}

// Puts the starting directory on the chain, so a link inside the tree that leads back to the start
// is recognised at once.
void seedAncestors(const std::string& path, WalkAncestors& ancestors)
{
   Host::EntryInfo info;
   if (Host::getEntryInfo(path.c_str(), info) && info.type == Host::EntryType::Directory)
      ancestors.push(info);
}

}  // namespace

bool listFiles(const char* path, const char* pattern, Vector<FileInfo>& fileVector, S32 depth)
{
   if (!path || !pattern)
      return false;
   std::string start = resolved(path);
   // Trailing slashes are dropped because this text becomes FileInfo::path and the prefix for
   // sub-directories; a lone "/" is kept.
   while (start.size() > 1 && start.back() == '/')
      start.pop_back();
   WalkAncestors ancestors;
   seedAncestors(start, ancestors);
   return walkFiles(start, pattern, fileVector, depth < 0 ? -1 : depth, ancestors);
}

bool listDirectories(const char* basePath, const char* subPath, Vector<InternedString>& directoryVector,
                     S32 currentDepth, S32 maxDepth, bool noBasePath)
{
   if (!basePath)
      return false;
   std::string base = resolved(basePath);
   std::string sub = pathWithForwardSlashes(subPath);
   WalkAncestors ancestors;
   seedAncestors(base + (sub.empty() ? "" : "/" + sub), ancestors);
   return walkDirectories(base, sub, directoryVector, currentDepth, maxDepth, noBasePath, ancestors);
}

bool dumpDirectories(const char* path, Vector<InternedString>& directoryVector, S32 depth, bool noBasePath)
{
   // listDirectories uses the list as it finds it, so loading and clearing happen here, and the
   // list is empty on return.
   initExcludedDirectories();
   bool ok = listDirectories(path, "", directoryVector, -1, depth, noBasePath);
   clearExcludedDirectories();
   return ok;
}

//-----------------------------------------------------------------------------
// Copies
//-----------------------------------------------------------------------------

namespace {

// The part of path below the working directory; false when path is not below
// it or steps through "." or "..".
bool belowWorkingDirectory(const std::string& path, std::string& relative)
{
   // The comparison is textual and case-sensitive, and path must start with the working directory
   // itself; a relative path is refused.
   std::string cwd = getCurrentDirectory();
   if (cwd.empty() || path.size() <= cwd.size() + 1 || path.compare(0, cwd.size(), cwd) != 0)
      return false;
   // Requires a component boundary, so with "/game" as working directory "/gamedata/x" is not
   // taken as being below it.
   if (cwd != "/" && path[cwd.size()] != '/')
      return false;
   relative = path.substr(cwd == "/" ? 1 : cwd.size() + 1);
   while (!relative.empty() && relative.back() == '/')
      relative.pop_back();
   if (relative.empty())
      return false;
   // Checks each component, and an empty one also fails, so "a//b" is refused. Trailing slashes
   // were removed above, so "a/" is accepted.
   dsize_t pos = 0;
   while (pos <= relative.size())
   {
      dsize_t slash = relative.find('/', pos);
      if (slash == std::string::npos)
         slash = relative.size();
      std::string component = relative.substr(pos, slash - pos);
      if (component.empty() || component == "." || component == "..")
         return false;
      pos = slash + 1;
   }
   return true;
}

std::string joinPath(const std::string& a, const std::string& b)
{
   if (b.empty())
      return a;
   if (a.empty())
      return b;
   return a.back() == '/' ? a + b : a + "/" + b;
}

// Copies one file (as reads see it). Inside a hold the copy is a save like any
// other: it waits for the commit.
bool copyFile(const std::string& source, const std::string& target, bool noOverwrite)
{
   // from begins as the source and may be redirected by heldState to the path that has the current
   // contents.
   std::string from = source;
   if (File::heldState(source, &from) == File::Held::Deleted)
      return false;
   if (!File::isHolding())
      return Host::fileCopy(from.c_str(), target.c_str(), noOverwrite);
   // fileExists also sees files waiting in the hold, so noOverwrite covers a target written
   // earlier in the same hold.
   if (noOverwrite && fileExists(target.c_str()))
      return false;
   Host::FileHandle in = Host::fileOpen(from.c_str(), Host::FileOpenMode::Read, nullptr);
   if (in == Host::InvalidFileHandle)
      return false;
   File out;
   bool ok = out.open(target.c_str(), File::Write) == Stream::Ok;
   std::vector<U8> buffer(65536);
   // got starts at 1 only to enter the loop; a read that delivers 0 bytes marks the end of the
   // file. A failed read or write clears ok and stops the copy.
   for (U32 got = 1; ok && got;)
      ok = Host::fileRead(in, U32(buffer.size()), buffer.data(), &got, nullptr) &&
           out.write(got, buffer.data()) == Stream::Ok;
   Host::fileClose(in, nullptr);
   if (!ok)
   {
      // A partly filled target must not be committed with the rest of the hold, so it is dropped.
      out.discard();
      return false;
   }
   return out.close() == Stream::Closed;
}

// The part of a walked path below root ("" for root itself).
std::string below(const char* path, const std::string& root)
{
   // Expects path to begin with root, as walked paths do. With root "/g/a", "/g/a/b/c" gives
   // "b/c"; the extra 1 skips the '/'.
   std::string p(path);
   if (p.size() <= root.size())
      return std::string();
   return p.substr(root.size() + 1);
}

}  // namespace

bool pathCopy(const char* fromName, const char* toName, bool noOverwrite)
{
   if (!fromName || !toName)
      return false;
   static const dsize_t MaxPath = 260;
   // Names of up to 259 characters pass, which leaves room for a terminator within 260.
   if (strlen(fromName) >= MaxPath || strlen(toName) >= MaxPath)
      return false;

   std::string from = pathWithForwardSlashes(fromName);
   std::string to = pathWithForwardSlashes(toName);
   std::string fromRelative, toRelative;
   // Both ends must stay below the working directory.
   if (!belowWorkingDirectory(from, fromRelative) || !belowWorkingDirectory(to, toRelative))
      return false;

   std::string cwd = getCurrentDirectory();
   std::string source = resolved(joinPath(cwd, fromRelative).c_str());
   std::string target = resolved(joinPath(cwd, toRelative).c_str());

   if (fileExists(source.c_str()))
      return copyFile(source, target, noOverwrite);
   if (Host::getEntryType(source.c_str()) != Host::EntryType::Directory)
      return false;
   if (noOverwrite && Host::getEntryType(target.c_str()) != Host::EntryType::Missing)
      return false;

   // Both lists are complete before anything is created, so copying a tree into a place inside
   // itself does not walk the new copies.
   Vector<InternedString> directories;
   Vector<FileInfo> files;
   dumpDirectories(source.c_str(), directories, -1, false);
   // dumpDirectories emptied the excluded list on its way out, so it is loaded again to make the
   // file walk skip the same directories.
   initExcludedDirectories();
   listFiles(source.c_str(), "*", files, -1);
   clearExcludedDirectories();

   for (InternedString dir : directories)
   {
      // The first entry is the source itself, which maps to target. The added '/' is needed
      // because createPath ignores what follows the last one. Directories without files are
      // created too.
      std::string dest = joinPath(target, below(dir, source)) + "/";
      createPath(dest.c_str());
      if (!directoryExists(dest.c_str()))
         return false;
   }
   for (const FileInfo& file : files)
   {
      std::string src = joinPath(file.path, file.fileName);
      std::string dest = joinPath(joinPath(target, below(file.path, source)), file.fileName);
      // The first failure ends the copy, and files copied before it stay in place.
      if (!copyFile(src, dest, noOverwrite))
         return false;
   }
   return true;
}

//-----------------------------------------------------------------------------
// Excluded directories
//-----------------------------------------------------------------------------

void addExcludedDirectory(const char* name)
{
   // The list owns a private copy of each name, released by clearExcludedDirectories; null and
   // empty names are ignored.
   if (name && *name)
      excludedList().push_back(strDuplicate(name));
}

void clearExcludedDirectories()
{
   Vector<char*>& list = excludedList();
   for (char* name : list)
      memoryFree(name);
   list.clear();
}

bool isExcludedDirectory(const char* name)
{
   if (!name)
      return false;
   for (const char* excluded : excludedList())
      if (!strcmp(excluded, name))
         return true;
   return false;
}

void loadExcludedDirectories(const char* list)
{
   // The old names go first, so a null list leaves nothing excluded.
   clearExcludedDirectories();
   if (!list)
      return;
   std::string name;
   for (const char* p = list;; p++)
   {
      // The terminator closes the last name just as ';' does: ".svn;CVS" adds ".svn" and then
      // "CVS". Blanks around a name are kept as part of it.
      if (*p == ';' || *p == 0)
      {
         addExcludedDirectory(name.c_str());
         name.clear();
         if (*p == 0)
            break;
      }
      else
         name += *p;
   }
}

void initExcludedDirectories()
{
   // An installed loader takes over completely; neither the preference nor the default is
   // consulted.
   if (sExcludedLoader)
   {
      sExcludedLoader();
      return;
   }
   const char* value = Script::getVariable(ExcludedPreference);
   loadExcludedDirectories(value && *value ? value : DefaultExcluded);
}

void setExcludedDirectoriesLoader(void (*loader)())
{
   sExcludedLoader = loader;
}

// Returns a string literal, so the caller must not free it. In "a/../b" the second component is
// exactly ".." and is refused, while "a..b" and "..." pass.
const char* writePathRefusal(const char* path)
{
   if (!path || !*path)
      return "the path is empty";
   if (path[0] == '/' || path[0] == '\\' || path[0] == '~')
      return "a path may not start with '/' or '~' (files are written below the game's folder)";
   if (std::strchr(path, ':'))
      return "a path may not hold ':'";
   const char* component = path;
   while (true)
   {
      const char* end = component;
      while (*end && *end != '/' && *end != '\\')
         end++;
      if (end - component == 2 && component[0] == '.' && component[1] == '.')
         return "a path may not hold a '..' folder (files are written below the game's folder)";
      // Tested after the component check, so a final ".." as in "a/.." is refused as well.
      if (!*end)
         return nullptr;
      component = end + 1;
   }
}

bool isValidWritePath(const char* path)
{
   return !writePathRefusal(path);
}

bool makeWritePath(const char* path, std::string& out)
{
   // On refusal out is left untouched, so callers must look at the result before using it.
   if (!isValidWritePath(path))
      return false;
   out = pathWithForwardSlashes(path);
   return true;
}

}  // namespace Platform
