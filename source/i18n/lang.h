#pragma once
// Language tables: texts by number in several languages. A LangFile holds one
// language's texts, read from a file of strings each stored as a length byte
// followed by that many bytes. A LangTable is a script object holding several
// languages; a lookup takes the current language's text and falls back to the
// default language's. Only the current and default languages keep their texts
// in memory.
#include "console/objects/simBase.h"
#include "platform/tVector.h"
#include "platform/types.h"

class Stream;

class LangFile
{
public:
   /// langName may be null (a language without a name).
   explicit LangFile(const char* langName = nullptr);
   virtual ~LangFile();
   LangFile(const LangFile&) = delete;
   LangFile& operator=(const LangFile&) = delete;

   /// Reads the file through the resource manager. False when it is not found,
   /// cannot be opened, or is damaged (with a console error); the texts held
   /// before are then kept.
   bool load(const char* fileName);
   /// Reads strings to the end of the stream; false (texts kept) when a string
   /// runs past the end or the stream fails.
   bool load(Stream* stream);

   /// Text number id, or null.
   const char* getString(U32 id) const;
   U32 getNumStrings() const { return mStringTable.size(); }
   /// Frees every text.
   void freeTable();

   const char* getLangName() const { return mLangName; }
   void setLangName(const char* langName);
   const char* getFileName() const { return mLangFile; }
   void setFileName(const char* fileName);

   /// A language is loaded when it holds texts.
   bool isLoaded() const { return mStringTable.size() > 0; }
   /// Loaded already, or loaded now from its file.
   bool activate();
   /// Frees the texts when the language can load them again from its file.
   void deactivate();

private:
   Vector<char*> mStringTable;
   char* mLangName;
   char* mLangFile;
};

class LangTable : public SimObject
{
   typedef SimObject Parent;

public:
   LangTable();
   ~LangTable() override;

   /// Adds the language of a file the resource manager knows; its number, or
   /// -1 (without a message) when the file is not found. The first language
   /// becomes the default and the current one.
   S32 addLanguage(const char* fileName, const char* langName = nullptr);
   /// The current language's text, else the default language's; null when
   /// neither has it.
   const char* getString(U32 id) const;

   /// Nothing changes when lang is out of range or its texts cannot be loaded.
   void setDefaultLanguage(S32 lang);
   void setCurrentLanguage(S32 lang);
   S32 getDefaultLanguage() const { return mDefaultLang; }
   S32 getCurrentLanguage() const { return mCurrentLang; }
   S32 getNumLang() const { return S32(mLangTable.size()); }
   /// The language's name; null when the number is out of range or it has none.
   const char* getLangName(S32 lang) const;
   const LangFile* getLangFile(S32 lang) const;

   /// The table whose id is in the variable "$I18N::" + name, every run of
   /// characters other than letters and digits in name written as one '_'.
   /// Null when there is none.
   static LangTable* findFromVariable(const char* name);
   /// The variable name findFromVariable reads (without '$').
   static void makeVariableName(const char* name, char* buffer, U32 bufferSize);

   DECLARE_CONOBJECT(LangTable);

protected:
   Vector<LangFile*> mLangTable;
   S32 mDefaultLang;
   S32 mCurrentLang;
};

/// The table set by the script function setCoreLangTable; null when none is
/// set or it was deleted.
LangTable* getCoreLangTable();
