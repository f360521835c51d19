/*
 * Keeps one text that scripts compose and writes it to a file on request. The text arrives through
 * SetGameData or the mSaveGameString field, and SaveGame writes whatever is held at that moment,
 * so the text has to be set first. LoadGame reads nothing: it logs an error naming the path and
 * returns false.
 */
#include "game/saveGame.h"
#include "console/console.h"
#include "console/consoleNamespace.h"
#include "console/consoleTypes.h"
#include "console/fileFunctions.h"
#include "core/resManager.h"
#include <cstdio>
#include <cstring>

IMPLEMENT_CONOBJECT(LoadSaveGame);

namespace {

bool cLoadGame(SimObject*, S32 argc, const char** argv)
{
   char path[1024];
   const char* name = argc > 2 ? argv[2] : "";
   // A name that cannot be expanded is reported as the script gave it, cut to the buffer size.
   if (!Con::expandScriptFilename(path, sizeof(path), name))
      std::snprintf(path, sizeof(path), "%s", name);
   Con::errorf("LoadSaveGame: Could not open '%s' for reading.", path);
   return false;
}

bool cSaveGame(SimObject* object, S32 argc, const char** argv)
{
   // The method name and the object take argv[0] and argv[1], so the file name is argv[2], or
   // empty when left out.
   return static_cast<LoadSaveGame*>(object)->saveGame(argc > 2 ? argv[2] : "");
}

void cSetGameData(SimObject* object, S32 argc, const char** argv)
{
   static_cast<LoadSaveGame*>(object)->setGameData(argc > 2 ? argv[2] : "");
}

}  // namespace

LoadSaveGame::LoadSaveGame() : mSaveGameString(StringTable ? StringTable->insert("") : "")
{
}

void LoadSaveGame::initPersistFields()
{
   Parent::initPersistFields();
   // Player data keeps its letter case, so the field interns case-sensitively.
   addField("mSaveGameString", TypeCaseString, FIELD_OFFSET(LoadSaveGame, mSaveGameString));

   Con::addCommand("LoadSaveGame", "LoadGame", cLoadGame, "LoadSaveGame.LoadGame(strFileName)", 2, 3);
   Con::addCommand("LoadSaveGame", "SaveGame", cSaveGame, "LoadSaveGame.SaveGame(strFileName)", 2, 3);
   Con::addCommand("LoadSaveGame", "SetGameData", cSetGameData, "LoadSaveGame.SetGameData(strFileData)", 2, 3);
}

void LoadSaveGame::setGameData(const char* text)
{
   // Null is stored as the empty string, so the strlen in saveGame has a valid pointer to read.
   mSaveGameString = StringTable->insert(text ? text : "", true);
}

bool LoadSaveGame::saveGame(const char* fileName)
{
   if (!fileName)
      fileName = "";
   char name[512];
   if (!Con::expandScriptFilename(name, sizeof(name), fileName))
      std::snprintf(name, sizeof(name), "%s", fileName);
   char path[1024];
   // An empty path marks a failed expansion and leads to the same error exit as a file that will
   // not open.
   if (!Con::expandScriptFilename(path, sizeof(path), name))
      path[0] = 0;

   FileStream stream;
   if (!path[0] || !ResourceManager::openForWrite(path, stream, File::Write))
   {
      Con::errorf("LoadSaveGame: Could not open '%s' for writing.", name);
      return false;
   }
   Con::errorf("LoadSaveGame: mSaveGameString is going to save: '%s'.", mSaveGameString);
   // The length leaves out the terminating zero: "abc" gives a file of five bytes, CR LF included.
   stream.write(U32(std::strlen(mSaveGameString)), mSaveGameString);
   stream.write(2, "\r\n");
   // The old file is replaced only when everything was written.
   if (!stream.finish(stream.getStatus() == Stream::Ok))
   {
      Con::errorf("LoadSaveGame: Could not write '%s'.", name);
      return false;
   }
   return true;
}
