/*
 * Reads numbered texts for several languages, answers lookups and lets scripts drive both. A
 * language is added by file name and gets its texts only when it is made the default or the
 * current one, which loads them through the resource manager; the one it replaces then drops its
 * texts unless it still fills the other role. The two role numbers, -1 until a language has
 * loaded, decide where a lookup searches. The script functions at the end convert arguments and
 * forward to the table object, and one shared pointer holds the core table.
 */
#include "i18n/lang.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/fileFunctions.h"
#include "console/numberText.h"
#include "core/resManager.h"
#include "platform/stream.h"
#include "platform/platformMemory.h"
#include "platform/platformString.h"
#include <cstdio>
#include <cstring>

namespace {

inline const char* orEmpty(const char* text)
{
   return text ? text : "";
}

inline bool isAsciiAlnum(char c)
{
   return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

//-----------------------------------------------------------------------------
// LangFile

LangFile::LangFile(const char* langName) : mLangName(strDuplicate(langName)), mLangFile(nullptr)
{
}

LangFile::~LangFile()
{
   freeTable();
   memoryFree(mLangName);
   memoryFree(mLangFile);
}

bool LangFile::load(const char* fileName)
{
   if (!ResourceManager || !fileName)
      return false;
   ResourceObject* entry = ResourceManager->find(fileName);
   if (!entry)
      return false;
   Stream* stream = ResourceManager->loadStream(entry);
   if (!stream)
      return false;
   // The stream is closed before the result is examined, so a damaged file releases it just as a
   // good one does.
   bool ok = load(stream);
   ResourceManager->closeStream(stream);
   if (!ok)
      Con::errorf("Language file %s is damaged or unreadable; it was not loaded.", fileName);
   return ok;
}

bool LangFile::load(Stream* stream)
{
   // New strings gather here first; the member table is touched only after the whole stream has
   // been read, which keeps the old texts on failure.
   Vector<char*> strings;
   bool ok = true;
   for (;;)
   {
      U8 length;
      if (!stream->read(&length))
      {
         // Running out of data before a length byte is the normal end.
         ok = stream->getStatus() == Stream::EOS;
         break;
      }
      // A length byte is at most 255, so 256 bytes hold the longest string and its terminator.
      // Length 0 skips the read and stores an empty string, which still takes up a number.
      char buffer[256];
      if (length && !stream->read(length, buffer))
      {
         ok = false;
         break;
      }
      buffer[length] = 0;
      strings.push_back(strDuplicate(buffer));
   }

   if (!ok)
   {
      for (U32 i = 0; i < strings.size(); i++)
         memoryFree(strings[i]);
      return false;
   }
   // From here the table owns the copies. The old texts are freed, so pointers that getString gave
   // out earlier are no longer valid.
   freeTable();
   for (U32 i = 0; i < strings.size(); i++)
      mStringTable.push_back(strings[i]);
   return true;
}

const char* LangFile::getString(U32 id) const
{
   return id < mStringTable.size() ? mStringTable[id] : nullptr;
}

void LangFile::freeTable()
{
   for (U32 i = 0; i < mStringTable.size(); i++)
      memoryFree(mStringTable[i]);
   mStringTable.clear();
}

void LangFile::setLangName(const char* langName)
{
   // The old name is released before the new one is copied, so langName must not be the pointer
   // that getLangName returned.
   memoryFree(mLangName);
   mLangName = strDuplicate(langName);
}

void LangFile::setFileName(const char* fileName)
{
   memoryFree(mLangFile);
   mLangFile = strDuplicate(fileName);
}

bool LangFile::activate()
{
   // A file without strings loads successfully but leaves the table empty, so the next activation
   // reads it again.
   if (isLoaded())
      return true;
   return mLangFile && load(mLangFile);
}

void LangFile::deactivate()
{
   if (mLangFile && isLoaded())
      freeTable();
}

//-----------------------------------------------------------------------------
// LangTable

IMPLEMENT_CONOBJECT(LangTable);

LangTable::LangTable() : mDefaultLang(-1), mCurrentLang(-1)
{
}

LangTable::~LangTable()
{
   for (U32 i = 0; i < mLangTable.size(); i++)
      delete mLangTable[i];
   mLangTable.clear();
}

S32 LangTable::addLanguage(const char* fileName, const char* langName)
{
   if (!ResourceManager || !fileName || !ResourceManager->find(fileName))
      return -1;
   LangFile* file = new LangFile(langName);
   file->setFileName(fileName);
   mLangTable.push_back(file);
   S32 lang = S32(mLangTable.size()) - 1;
   // A language that fails to load still keeps its number, but the roles stay at -1, so the next
   // one added is tried for them.
   if (mDefaultLang == -1)
      setDefaultLanguage(lang);
   if (mCurrentLang == -1)
      setCurrentLanguage(lang);
   return lang;
}

const char* LangTable::getString(U32 id) const
{
   // A script's -1 arrives here as the largest U32 and is answered before either language is
   // consulted.
   if (id == U32(-1))
      return nullptr;
   if (mCurrentLang >= 0)
   {
      const LangFile* current = mLangTable[mCurrentLang];
      // An empty text counts as found. With 10 texts in the current language and 12 in the
      // default, id 11 falls through to the default.
      if (id < current->getNumStrings() && current->getString(id))
         return current->getString(id);
   }
   if (mDefaultLang >= 0 && mDefaultLang != mCurrentLang)
   {
      const LangFile* fallback = mLangTable[mDefaultLang];
      if (id < fallback->getNumStrings())
         return fallback->getString(id);
   }
   return nullptr;
}

void LangTable::setDefaultLanguage(S32 lang)
{
   // The range test guards the index, and the new language is loaded before the old one is
   // released, so a failed load costs nothing.
   if (lang < 0 || lang >= getNumLang() || !mLangTable[lang]->activate())
      return;
   // The old default keeps its texts while it is current or stays the default.
   if (mDefaultLang >= 0 && mDefaultLang != mCurrentLang && mDefaultLang != lang)
      mLangTable[mDefaultLang]->deactivate();
   mDefaultLang = lang;
}

void LangTable::setCurrentLanguage(S32 lang)
{
   if (lang < 0 || lang >= getNumLang() || !mLangTable[lang]->activate())
      return;
   LangFile* file = mLangTable[lang];
   Con::printf("Language %s [%s] activated.", orEmpty(file->getLangName()), orEmpty(file->getFileName()));
   // With default 0 and current 1, choosing 2 frees the texts of 1; choosing 0 also frees 1, while
   // moving from 0 to 2 frees nothing.
   if (mCurrentLang >= 0 && mCurrentLang != mDefaultLang && mCurrentLang != lang)
   {
      LangFile* old = mLangTable[mCurrentLang];
      old->deactivate();
      Con::printf("Language %s [%s] deactivated.", orEmpty(old->getLangName()), orEmpty(old->getFileName()));
   }
   mCurrentLang = lang;
}

const char* LangTable::getLangName(S32 lang) const
{
   return lang >= 0 && lang < getNumLang() ? mLangTable[lang]->getLangName() : nullptr;
}

const LangFile* LangTable::getLangFile(S32 lang) const
{
   return lang >= 0 && lang < getNumLang() ? mLangTable[lang] : nullptr;
}

void LangTable::makeVariableName(const char* name, char* buffer, U32 bufferSize)
{
   if (!bufferSize)
      return;
   U32 length = U32(std::snprintf(buffer, bufferSize, "I18N::"));
   // snprintf returns the full prefix length, 6, even when it had to cut, so a buffer of 6 bytes
   // or fewer ends here with a shortened prefix.
   if (length >= bufferSize)
   {
      buffer[bufferSize - 1] = 0;
      return;
   }
   // One byte stays reserved for the terminator, and the name stops at 255 characters however
   // large the buffer is. For example, "my-game  2" becomes "I18N::my_game_2". name must not be
   // null.
   for (const char* c = name; *c && length + 1 < bufferSize && length <= 254; c++)
   {
      if (isAsciiAlnum(*c))
         buffer[length++] = *c;
      else if (buffer[length - 1] != '_')
         buffer[length++] = '_';
   }
   buffer[length] = 0;
}

LangTable* LangTable::findFromVariable(const char* name)
{
   if (!name)
      return nullptr;
   char variable[256];
   makeVariableName(name, variable, sizeof(variable));
   const char* value = Con::getVariable(variable);
   SimObjectId id = SimObjectId(*value ? scriptAtoi(value) : 0);
   // The cast turns an id that belongs to another kind of object into null.
   return dynamic_cast<LangTable*>(Sim::findObject(id));
}

//-----------------------------------------------------------------------------
// The core table

namespace {

SimObjectPtr<LangTable>& coreLangTable()
{
   // Never destroyed: the table may outlive static destruction.
   static SimObjectPtr<LangTable>* table = new SimObjectPtr<LangTable>();
   return *table;
}

}  // namespace

LangTable* getCoreLangTable()
{
   return coreLangTable();
}

//-----------------------------------------------------------------------------
// Script interface

ConsoleMethod(LangTable, addLanguage, S32, 3, 4, "(string filename, [string languageName])")
{
   char fileName[1024];
   if (!Con::expandScriptFilename(fileName, sizeof(fileName), argv[2]))
      return -1;
   return object->addLanguage(fileName, argc == 4 ? argv[3] : nullptr);
}

ConsoleMethod(LangTable, getString, const char*, 3, 3, "(string filename)")
{
   const char* text = object->getString(U32(scriptAtoi(argv[2])));
   if (!text)
      return "";
   // The script receives its own copy, terminator included, because a later language switch may
   // free the stored text.
   dsize_t length = std::strlen(text);
   char* result = Con::getReturnBuffer(U32(length + 1));
   std::memcpy(result, text, length + 1);
   return result;
}

ConsoleMethod(LangTable, setDefaultLanguage, void, 3, 3, "(int language)")
{
   object->setDefaultLanguage(scriptAtoi(argv[2]));
}

ConsoleMethod(LangTable, setCurrentLanguage, void, 3, 3, "(int language)")
{
   object->setCurrentLanguage(scriptAtoi(argv[2]));
}

ConsoleMethod(LangTable, getCurrentLanguage, S32, 2, 2, "()")
{
   return object->getCurrentLanguage();
}

ConsoleMethod(LangTable, getLangName, const char*, 3, 3, "(int language)")
{
   return orEmpty(object->getLangName(scriptAtoi(argv[2])));
}

ConsoleMethod(LangTable, getNumLang, S32, 2, 2, "()")
{
   return object->getNumLang();
}

ConsoleFunction(getCoreLangTable, S32, 1, 1, "()")
{
   LangTable* table = getCoreLangTable();
   // Scripts see 0 when no core table is set.
   return table ? S32(table->getId()) : 0;
}

ConsoleFunction(setCoreLangTable, void, 2, 2, "(LangTable)")
{
   LangTable* table = dynamic_cast<LangTable*>(Sim::findObject(argv[1]));
   // A failed lookup leaves the previous core table in place.
   if (table)
      coreLangTable() = table;
   else
      Con::errorf("setCoreLangTable - Unable to find LanTable '%s'", argv[1]);
}
