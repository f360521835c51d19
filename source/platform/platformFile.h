#pragma once
// File-system queries of the platform layer: existence, sizes and times,
// directory walks, path creation and copies, the excluded-directory list and
// the wildcard matcher.
//
// Paths use '/' ('\' is accepted and turned into '/'). Lookups ignore ASCII
// letter case, but every name handed back is the spelling found on disk, and
// names handed back are interned case-sensitively so that spelling is kept.
// Listings are sorted by name.
#include "platform/stringTable.h"
#include "platform/tVector.h"
#include <string>
#include "platform/types.h"

/// One file of a listing.
struct FileInfo
{
   InternedString path = nullptr;      ///< directory, without a trailing '/'
   InternedString fileName = nullptr;
   U32 fileSize = 0;                   ///< low 32 bits of the size
};

/// A wildcard expression ('*' any run of characters, '?' any one character)
/// with the names that matched it.
class FindMatch
{
public:
   static constexpr U32 MaxMatches = 4096;

   explicit FindMatch(const char* expression = nullptr, U32 maxNumMatches = MaxMatches);
   ~FindMatch();
   FindMatch(const FindMatch&) = delete;
   FindMatch& operator=(const FindMatch&) = delete;

   void setExpression(const char* expression);
   /// Adds name (the caller's pointer, not a copy) when it matches the
   /// expression without regard to case; false when it does not match or the
   /// list is full.
   bool findMatch(const char* name);

   /// Matches name against expression. A '*' stands for a run of at least one
   /// character, and is only tried while the name has characters left.
   static bool isMatch(const char* expression, const char* name, bool caseSensitive = false);
   /// Splits expressions at spaces and tabs; true when any of them matches name
   /// without regard to case.
   static bool isMatchMultipleExprs(const char* expressions, const char* name);

   const char* getExpression() const { return mExpression; }
   U32 numMatches() const { return matchList.size(); }
   bool isFull() const { return matchList.size() >= mMaxMatches; }

   Vector<const char*> matchList;

private:
   char* mExpression;
   U32 mMaxMatches;
};

namespace Platform {

/// 100-nanosecond ticks since 1601-01-01 UTC.
typedef U64 FileTime;

// ---- Process paths ------------------------------------------------------------------
/// The working directory, read on first use and cached.
InternedString getCurrentDirectory();
/// Changes the working directory and refreshes the cached value.
bool setCurrentDirectory(const char* path);
/// The file name of the running executable.
InternedString getExecutableName();
/// The directory holding the running executable, without a trailing '/'.
InternedString getExecutablePath();

// ---- Queries ------------------------------------------------------------------------
// Queries, deletions and copies see files as reads do: inside a hold of files
// replaced together (File::holdCommits), a file written waits with its new
// contents and a file deleted reads as missing.
/// True for a regular file (also through a symbolic link).
bool fileExists(const char* path);
/// Size of a regular file, -1 for anything else.
S64 getFileSize(const char* path);
bool directoryExists(const char* path);
/// Last-write and creation times (creation is the last-write time where the
/// file system keeps no birth time). False when the path does not exist.
bool getFileTimes(const char* path, FileTime* createTime, FileTime* modifyTime);
/// Sets a file's last-write time; false when it cannot be set.
bool setFileModifyTime(const char* path, FileTime modifyTime);
/// Whether parent holds a directory spelled exactly name.
bool isSubDirectory(const char* parent, const char* name);
/// Whether path holds a directory that is not excluded. Loads the excluded list
/// for the search and clears it after.
bool hasSubDirectory(const char* path);
/// Maps a path given in any letter case to its spelling on disk; components
/// that do not exist are kept as given. True when the whole path exists.
bool resolvePath(const char* path, char* resolved, U32 resolvedSize);

// ---- Changes ------------------------------------------------------------------------
/// Creates every directory up to the last '/' of path (the part after it is a
/// file name). Existing directories are reused whatever their letter case.
bool createPath(const char* path);
/// The write-path rule for files the engine writes on a script's behalf: with '\'
/// read as '/', an empty path, a leading '/' or '~', any ':' and any ".."
/// component are refused.
bool isValidWritePath(const char* path);
/// Why the write-path rule refuses path (a clause such as "a path may not hold
/// ':'"); null when it accepts it.
const char* writePathRefusal(const char* path);
/// As isValidWritePath; on success out is the path with '\\' turned into '/'.
bool makeWritePath(const char* path, std::string& out);
/// Deletes a file (never a directory); inside a hold, at its commit.
bool fileDelete(const char* path);
/// Copies a file, or a directory tree, below the working directory to another
/// place below it. With noOverwrite an existing target is never replaced.
bool pathCopy(const char* from, const char* to, bool noOverwrite);

// ---- Walks --------------------------------------------------------------------------
/// Appends the files of path matching pattern, and those of its sub-directories
/// down to depth levels (0 none, -1 all); excluded directories are skipped.
/// False when nothing in path matches.
bool listFiles(const char* path, const char* pattern, Vector<FileInfo>& fileVector, S32 depth);
/// Appends base/subPath and the directories below it (see dumpDirectories).
bool listDirectories(const char* basePath, const char* subPath, Vector<InternedString>& directoryVector,
                     S32 currentDepth, S32 maxDepth, bool noBasePath);
/// Lists path and the directories below it down to depth levels (-1: all), with
/// the excluded list loaded for the walk. With noBasePath the names are relative
/// to path.
bool dumpDirectories(const char* path, Vector<InternedString>& directoryVector, S32 depth,
                     bool noBasePath);

// ---- Excluded directories -------------------------------------------------------------
void addExcludedDirectory(const char* name);
void clearExcludedDirectories();
/// Exact, case-sensitive comparison with each excluded name.
bool isExcludedDirectory(const char* name);
/// Replaces the excluded list by the ';'-separated names of list.
void loadExcludedDirectories(const char* list);
/// Loads the excluded list for a walk: through the loader installed by the
/// resource manager, else from the preference
/// "Pref::ResourceManager::excludedDirectories" (".svn;CVS" when it is unset).
void initExcludedDirectories();
void setExcludedDirectoriesLoader(void (*loader)());

}  // namespace Platform
