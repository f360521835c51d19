// Script paths and the script functions that search, inspect, copy, create and
// delete files.
#include "console/fileFunctions.h"
#include "console/interpreter/codeBlock.h"
#include "console/interpreter/compiledEval.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/consoleTypes.h"
#include "console/numberText.h"
#include "platform/fileStream.h"
#include "core/resManager.h"
#include "platform/stringTable.h"
#include "host/hostMessageQueue.h"
#include "platform/gameInterface.h"
#include "platform/platform.h"
#include "platform/platformFile.h"
#include "platform/platformString.h"
#include <cstdio>
#include <cstring>
#include <string>

using Con::ScriptFileNameSize;

namespace {

/// Size of an expanded web address.
const U32 WebAddressSize = 2048;
/// Longest full path fileDelete accepts.
const U32 MaxDeletePathLength = 259;

/// The last resource a find function returned (the shared search cursor).
ResourceObject* sFindCursor = nullptr;

bool copyIfFits(char* destination, U32 size, const char* path)
{
   const dsize_t length = std::strlen(path);
   if (length + 1 > size)
   {
      Con::errorf("Buffer overflow attempting to expand filename: %s", path);
      destination[0] = 0;
      return false;
   }
   std::memcpy(destination, path, length + 1);
   return true;
}

/// Expands path and puts the working directory in front ("%s/%s"); false when
/// it does not expand or may not be written.
bool fullWritePath(const char* path, std::string& full)
{
   char expanded[ScriptFileNameSize];
   if (!Con::expandScriptFilename(expanded, sizeof(expanded), path) || !Con::isScriptWritePath(expanded))
      return false;
   full = Platform::getCurrentDirectory();
   full += '/';
   full += expanded;
   return true;
}

/// The text returned for a found resource, or the empty text.
const char* foundName(ResourceObject* entry, const char* name)
{
   // The manager moves a registered cursor off an entry it frees.
   static class ResourceManager* registeredWith = nullptr;
   if (ResourceManager && registeredWith != ResourceManager)
   {
      ResourceManager->addFindCursor(&sFindCursor);
      registeredWith = ResourceManager;
   }
   sFindCursor = entry;
   if (!entry || !name)
   {
      sFindCursor = nullptr;
      return "";
   }
   char* result = Con::getReturnBuffer(U32(std::strlen(name) + 1));
   std::strcpy(result, name);
   return result;
}

/// A search of the resource manager: findMatch or findMatchMultiExprs.
typedef ResourceObject* (ResourceManager::*FindMatchFn)(const char*, const char**, ResourceObject*);

/// The first match of a script pattern (from a fresh search) or the next one
/// after the search cursor; the empty text, ending the search, when there is
/// none or the pattern does not expand.
const char* findMatchingFile(const char* patternArg, bool first, FindMatchFn find)
{
   if (first)
      sFindCursor = nullptr;
   char pattern[ScriptFileNameSize];
   if (!Con::expandScriptFilename(pattern, sizeof(pattern), patternArg))
   {
      sFindCursor = nullptr;
      return "";
   }
   const char* name = nullptr;
   ResourceObject* entry = ResourceManager ? (ResourceManager->*find)(pattern, &name, sFindCursor) : nullptr;
   return foundName(entry, name);
}

/// The number of entries matching pattern; the search cursor ends.
S32 countMatchingFiles(const char* pattern, FindMatchFn find)
{
   S32 count = 0;
   const char* name = nullptr;
   for (ResourceObject* entry = ResourceManager ? (ResourceManager->*find)(pattern, &name, nullptr) : nullptr;
        entry; entry = (ResourceManager->*find)(pattern, &name, entry))
      count++;
   sFindCursor = nullptr;
   return count;
}

}  // namespace

namespace Con {

const char* getRunningScriptName()
{
   CodeBlock* running = Interpreter::getRunningBlock();
   return running ? running->mName : nullptr;
}

bool expandScriptFilename(char* destination, U32 size, const char* path)
{
   if (!destination || !size)
      return false;
   if (!path)
      path = "";
   const char* running = getRunningScriptName();
   if (!running)
      return copyIfFits(destination, size, path);

   const bool modRelative = path[0] == '~' && path[1] == '/';
   const bool dirRelative = path[0] == '.' && path[1] == '/';
   if (!modRelative && !dirRelative)
      return copyIfFits(destination, size, path);

   const char* slash = modRelative ? std::strchr(running, '/') : std::strrchr(running, '/');
   if (!slash)
   {
      Con::errorf("Illegal CodeBlock path detected (no mod directory): %s", running);
      destination[0] = 0;
      return false;
   }
   // The base, then the path without its first character ('/' follows the base).
   const dsize_t baseLength = dsize_t(slash - running);
   const dsize_t restLength = std::strlen(path + 1);
   if (baseLength + restLength + 1 > size)
   {
      Con::errorf("Buffer overflow attempting to expand filename: %s", path);
      destination[0] = 0;
      return false;
   }
   std::memmove(destination, running, baseLength);
   std::memcpy(destination + baseLength, path + 1, restLength + 1);
   return true;
}

bool isScriptWritePath(const char* path)
{
   return ResourceManager::isValidWriteFileName(path);
}

bool isEditorScript(const char* scriptName)
{
   if (!scriptName)
      return false;
   const char* fileName = std::strrchr(scriptName, '/');
   fileName = fileName ? fileName + 1 : scriptName;
   const char* extension = std::strchr(fileName, '.');
   if (!extension)
      return false;
   return strEqualsNoCase(extension, ".ed.cs") || strEqualsNoCase(extension, ".ed.gui");
}

bool getCompiledFileName(const char* scriptName, char* buffer, U32 bufferSize)
{
   if (!bufferSize)
      return false;
   const char* name = scriptName ? scriptName : "";
   const int written =
      std::snprintf(buffer, bufferSize, "%s%s", name, isEditorScript(name) ? ".edso" : ".dso");
   return written >= 0 && U32(written) < bufferSize;
}

}  // namespace Con

namespace {

// TypeFilename values expand as script paths.
struct FilenameExpansionInstaller
{
   FilenameExpansionInstaller() { Con::setFilenameExpandFn(Con::expandScriptFilename); }
} sFilenameExpansionInstaller;

}  // namespace

// ---- Script functions ---------------------------------------------------------------

ConsoleFunction(expandFilename, const char*, 2, 2, "(string filename)")
{
   char* result = Con::getReturnBuffer(ScriptFileNameSize);
   if (!Con::expandScriptFilename(result, ScriptFileNameSize, argv[1]))
      result[0] = 0;
   return result;
}

ConsoleFunction(gotoWebPage, void, 2, 2, "( address ) - Open a URL in the user's favorite web browser.")
{
   const char* address = argv[1];
   if (std::strstr(address, "://"))
   {
      Platform::openWebBrowser(address);
      return;
   }
   char expanded[WebAddressSize];
   if (!Con::expandScriptFilename(expanded, sizeof(expanded), address))
      return;
   std::string url;
   if (Platform::fileExists(expanded) || Platform::directoryExists(expanded))
   {
      url = "file://";
      url += Platform::getCurrentDirectory();
      url += '/';
   }
   else
      url = "http://";
   url += expanded;
   Platform::openWebBrowser(url.c_str());
}

ConsoleFunctionGroupBegin(FileSystem,
                          "Functions allowing you to search for files, read them, write them, and access their "
                          "properties.");

ConsoleFunction(findFirstFile, const char*, 2, 2,
                "(string pattern) Returns the first file in the directory system matching the given pattern.")
{
   return findMatchingFile(argv[1], true, &ResourceManager::findMatch);
}

ConsoleFunction(findNextFile, const char*, 2, 2,
                "(string pattern) Returns the next file matching a search begun in findFirstFile.")
{
   return findMatchingFile(argv[1], false, &ResourceManager::findMatch);
}

ConsoleFunction(getFileCount, S32, 2, 2,
                "(string pattern)returns the number of files in the directory tree that match the given pattern")
{
   return countMatchingFiles(argv[1], &ResourceManager::findMatch);
}

ConsoleFunction(findFirstFileMultiExpr, const char*, 2, 2,
                "(string pattern) Returns the first file in the directory system matching the given pattern.")
{
   return findMatchingFile(argv[1], true, &ResourceManager::findMatchMultiExprs);
}

ConsoleFunction(findNextFileMultiExpr, const char*, 2, 2,
                "(string pattern) Returns the next file matching a search begun in findFirstFile.")
{
   return findMatchingFile(argv[1], false, &ResourceManager::findMatchMultiExprs);
}

ConsoleFunction(getFileCountMultiExpr, S32, 2, 2,
                "(string pattern)returns the number of files in the directory tree that match the given pattern")
{
   return countMatchingFiles(argv[1], &ResourceManager::findMatchMultiExprs);
}

ConsoleFunction(getFileCRC, S32, 2, 2, "getFileCRC(filename)")
{
   char path[ScriptFileNameSize];
   if (!Con::expandScriptFilename(path, sizeof(path), argv[1]))
      return -1;
   U32 crc = 0;
   if (!ResourceManager || !ResourceManager->getCrc(path, crc))
      return -1;
   return S32(crc);
}

ConsoleFunction(isFile, bool, 2, 2, "isFile(fileName)")
{
   char path[ScriptFileNameSize];
   if (!Con::expandScriptFilename(path, sizeof(path), argv[1]))
      return false;
   return ResourceManager && ResourceManager->find(path) != nullptr;
}

ConsoleFunction(isWriteableFileName, bool, 2, 2, "isWriteableFileName(fileName)")
{
   char path[ScriptFileNameSize];
   if (!Con::expandScriptFilename(path, sizeof(path), argv[1]) || !Con::isScriptWritePath(path))
      return false;
   // A file that does not exist yet can be created; nothing is created here.
   FileStream stream;
   if (!stream.open(path, FileStream::Read))
      return true;
   stream.close();
   const bool writable = stream.open(path, FileStream::ReadWrite);
   stream.close();
   return writable;
}

ConsoleFunction(fileExt, const char*, 2, 2, "fileExt(fileName)")
{
   // Only a '.' in the last path component starts the extension.
   const char* slash = std::strrchr(argv[1], '/');
   const char* dot = std::strrchr(slash ? slash + 1 : argv[1], '.');
   return dot ? dot : "";
}

ConsoleFunction(fileBase, const char*, 2, 2, "fileBase(fileName)")
{
   const char* slash = std::strrchr(argv[1], '/');
   const char* name = slash ? slash + 1 : argv[1];
   const char* dot = std::strrchr(name, '.');
   const dsize_t length = dot ? dsize_t(dot - name) : std::strlen(name);
   char* result = Con::getReturnBuffer(U32(length + 1));
   std::memcpy(result, name, length);
   result[length] = 0;
   return result;
}

ConsoleFunction(fileName, const char*, 2, 2, "fileName(filePathName)")
{
   const char* slash = std::strrchr(argv[1], '/');
   return slash ? slash + 1 : argv[1];
}

ConsoleFunction(filePath, const char*, 2, 2, "filePath(fileName)")
{
   const char* slash = std::strrchr(argv[1], '/');
   if (!slash)
      return "";
   const dsize_t length = dsize_t(slash - argv[1]);
   char* result = Con::getReturnBuffer(U32(length + 1));
   std::memcpy(result, argv[1], length);
   result[length] = 0;
   return result;
}

ConsoleFunction(pathCopy, bool, 3, 4, "pathCopy(fromFile, toFile [, nooverwrite = true])")
{
   char from[ScriptFileNameSize];
   std::string to;
   if (!Con::expandScriptFilename(from, sizeof(from), argv[1]) || !fullWritePath(argv[2], to))
      return false;
   std::string fullFrom = Platform::getCurrentDirectory();
   fullFrom += '/';
   fullFrom += from;
   const bool noOverwrite = argc < 4 || strToBool(argv[3]);
   return Platform::pathCopy(fullFrom.c_str(), to.c_str(), noOverwrite);
}

ConsoleFunction(getDirectoryList, const char*, 2, 3, "getDirectoryList(%path, %depth)")
{
   // Listing stays below the working directory.
   const char* path = argv[1];
   for (const char* component = path; *component;)
   {
      const char* end = component;
      while (*end && *end != '/' && *end != '\\')
         end++;
      if (end - component == 2 && component[0] == '.' && component[1] == '.')
         return "";
      component = *end ? end + 1 : end;
   }
   std::string directory = Platform::getCurrentDirectory();
   directory += '/';
   directory += path;
   if (directory.back() != '/')
      directory += '/';
   const S32 depth = argc > 2 ? scriptAtoi(argv[2]) : 0;

   Vector<InternedString> directories;
   Platform::dumpDirectories(directory.c_str(), directories, depth, true);
   std::string joined;
   for (U32 i = 0; i < directories.size(); i++)
   {
      if (!directories[i] || !directories[i][0])
         continue;
      if (!joined.empty())
         joined += ' ';
      joined += directories[i];
   }
   char* result = Con::getReturnBuffer(U32(joined.size() + 1));
   std::memcpy(result, joined.c_str(), joined.size() + 1);
   return result;
}

ConsoleFunction(fileSize, const char*, 2, 2, "fileSize(fileName) returns filesize or -1 if no file")
{
   // A whole number of every size (a file past 2 GB too), as text.
   char path[ScriptFileNameSize];
   const S64 size =
      Con::expandScriptFilename(path, sizeof(path), argv[1]) && path[0] ? Platform::getFileSize(path) : -1;
   char* result = Con::getReturnBuffer(24);
   std::snprintf(result, 24, "%lld", static_cast<long long>(size));
   return result;
}

ConsoleFunction(getWorkingDirectory, const char*, 1, 1, "getWorkingDirectory()")
{
   return Platform::getCurrentDirectory();
}

ConsoleFunction(getExecutableName, const char*, 1, 1, "getExecutableName()")
{
   return Platform::getExecutableName();
}

ConsoleFunction(createPath, bool, 2, 2,
                "createPath(\"file name or path name\");  creates the path or path to the file name")
{
   std::string path;
   if (!fullWritePath(argv[1], path))
      return false;
   return Platform::createPath(path.c_str());
}

ConsoleFunction(fileDelete, bool, 2, 2, "fileDelete('path')")
{
   std::string path;
   if (!fullWritePath(argv[1], path) || path.size() > MaxDeletePathLength)
      return false;
   return Platform::fileDelete(path.c_str());
}

ConsoleFunction(writeFilesTogether, bool, 2, 0, "writeFilesTogether(funcName [,args ...])")
{
   // The files the function writes replace their old files only when it returns
   // true and each of them was written whole; else every old file stays.
   File::holdCommits();
   const char* answer = Con::execute(argc - 1, argv + 1);
   const bool written = strToBool(answer);
   if (!*answer && Con::isFunction(argv[1]))
      Con::warnf("writeFilesTogether - %s returned no value: the files it wrote keep their old contents (it must "
                 "return true to replace them).",
                 argv[1]);
   std::string failed;
   const bool committed = File::releaseCommits(written, &failed);
   const std::string gameFolder = std::string(Platform::getCurrentDirectory()) + '/';
   if (!failed.compare(0, gameFolder.size(), gameFolder))
      failed.erase(0, gameFolder.size());
   if (written && !committed && failed.empty())
      Con::errorf("writeFilesTogether - %s: a writeFilesTogether call inside it kept its files back; every file it "
                  "wrote keeps its old contents.",
                  argv[1]);
   else if (written && !committed)
      Con::errorf("writeFilesTogether - %s: '%s' could not be written; every file it wrote keeps its old contents.",
                  argv[1], failed.c_str());
   return committed;
}

ConsoleFunction(restartInstance, void, 1, 1, "restartInstance()")
{
   if (gGame)
      gGame->setRestart(true);
   Host::postQuitMessage(0);
}

ConsoleFunctionGroupEnd(FileSystem);
