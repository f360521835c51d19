/*
 * Keeps a list of script parsers chosen by file extension, and completes the word before the
 * cursor in a console input line. Both parser lookups first make sure the script language's parser
 * is registered, so there is a default to fall back on. Completion keeps one state for the
 * process: the line it last produced, where the word starts and how much of it was typed. A call
 * with that same line steps on to another match for the typed part, while a different line starts
 * a new search. Neither part takes a lock, so calls must not overlap between threads.
 */
#include "console/consoleEval.h"
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleNamespace.h"
#include "console/compiler/scriptLexer.h"
#include "console/compiler/scriptParser.h"
#include "console/objects/simBase.h"
#include "platform/neverDestroyed.h"
#include "platform/platformMemory.h"
#include "platform/platformString.h"
#include <cstring>

// ---- Parser registry ----------------------------------------------------------------

namespace {

ConsoleParser* sParserList = nullptr;
ConsoleParser* sDefaultParser = nullptr;

const char* scanCurrentFileText()
{
   return scanCurrentFile();
}

}  // namespace

ConsoleParser* ConsoleParser::addParser(const char* ext, GetCurrentFileFn getCurrentFile,
                                        GetCurrentLineFn getCurrentLine, ParseFn parse, RestartFn restart,
                                        SetScanBufferFn setScanBuffer, bool isDefault)
{
   // Everything is checked before the allocation, so a refused parser leaves the list and the
   // default as they were.
   if (!ext || !ext[0] || !getCurrentFile || !getCurrentLine || !parse || !restart || !setScanBuffer)
      return nullptr;
   ConsoleParser* parser = engineNew<ConsoleParser>();
   parser->next = sParserList;
   // The extension is copied, so the caller's string need not outlive the call.
   parser->ext = strDuplicate(ext);
   parser->getCurrentFile = getCurrentFile;
   parser->getCurrentLine = getCurrentLine;
   parser->parse = parse;
   parser->restart = restart;
   parser->setScanBuffer = setScanBuffer;
   // Lookups walk from the head, so of two parsers with the same extension the one added later is
   // found.
   sParserList = parser;
   // The latest parser added as default wins. That includes the script parser, which replaces a
   // default added before its own registration.
   if (isDefault)
      sDefaultParser = parser;
   return parser;
}

void ConsoleParser::registerScriptParser()
{
   static bool registered = false;
   if (registered)
      return;
   registered = true;
   addParser("cs", scanCurrentFileText, scanCurrentLine, scriptParse, scriptRestart, scriptSetScanBuffer, true);
}

ConsoleParser* ConsoleParser::getDefaultParser()
{
   // The script language's parser is there whenever a parser is asked for.
   registerScriptParser();
   return sDefaultParser;
}

ConsoleParser* ConsoleParser::lookupByFile(const char* fileName)
{
   ConsoleParser* fallback = getDefaultParser();
   if (!fileName)
      return fallback;
   // Only a '.' in the last path component starts an extension.
   const char* slash = std::strrchr(fileName, '/');
   // For "scripts/v1.2/main" the search starts at "main" and finds no dot, giving the default;
   // searching the whole path would have taken "2/main" as the extension.
   const char* dot = std::strrchr(slash ? slash + 1 : fileName, '.');
   if (!dot)
      return fallback;
   // A name that ends in a dot has an empty extension, which matches no parser because addParser
   // refuses empty ones, so it gets the default too.
   for (ConsoleParser* parser = sParserList; parser; parser = parser->next)
      if (strEqualsNoCase(parser->ext, dot + 1))
         return parser;
   return fallback;
}

// ---- Tab completion -----------------------------------------------------------------

namespace {

// What one key press leaves for the next. wordLength stays at the length typed by the user while
// the word in the line is replaced by full names, so each step searches with the original prefix.
struct TabCompletion
{
   char lastResult[Con::MaxTabCompletionLength + 1] = {};
   U32 wordStart = 0;
   U32 wordLength = 0;
   SimObjectPtr<SimObject> object;   // cleared when the object is deleted
   bool methodCompletion = false;     // the word is a method of object
};

TabCompletion& completion()
{
   // Lives for the whole process; never destroyed, so no object reference is
   // dropped after the simulation is gone.
   static NeverDestroyed<TabCompletion> state;
   return state.object;
}

void storeLine(const char* line)
{
   strCopy(completion().lastResult, sizeof(completion().lastResult), line);
}

}  // namespace

namespace Con {

// With "ec" and the cursor at 2, a match "echo" gives the line "echo" and cursor 4. The next press
// finds the line equal to lastResult, keeps wordStart 0 and wordLength 2, and passes "echo" on as
// the current word with 2 as the length to match.
U32 tabComplete(char* line, U32 cursor, U32 maxResultLength, bool forward)
{
   if (!line || !line[0])
      return cursor;
   // lastResult holds this many characters plus the terminator; a longer result could not be
   // recognised on the next press.
   if (maxResultLength > MaxTabCompletionLength)
      maxResultLength = MaxTabCompletionLength;
   const U32 length = U32(std::strlen(line));
   if (cursor > length)
      cursor = length;

   TabCompletion& state = completion();
   if (std::strcmp(state.lastResult, line) != 0)
   {
      // A new completion: find the word that ends at the cursor.
      storeLine(line);
      U32 start = cursor;
      // A space, a dot or an opening parenthesis ends the word. In "foo(bar.mo" with the cursor at
      // 10, start becomes 8 and wordLength 2.
      while (start > 0 && line[start - 1] != ' ' && line[start - 1] != '.' && line[start - 1] != '(')
         start--;
      state.wordStart = start;
      state.wordLength = cursor - start;
      state.object = nullptr;
      state.methodCompletion = false;

      if (start > 0 && line[start - 1] == '.')
      {
         // A method name: the object's name or id stands before the '.'.
         // Abandoned completions forget the line, so that tab pressed again
         // does not complete the method name as a global function.
         if (start <= 1)
         {
            state.lastResult[0] = 0;
            return cursor;
         }
         const U32 objectEnd = start - 1;
         U32 objectStart = objectEnd;
         // The object name may itself contain dots, as only a space or '(' stops this scan. For
         // "foo(bar.mo" it runs from 4 up to 7, giving "bar".
         while (objectStart > 0 && line[objectStart - 1] != ' ' && line[objectStart - 1] != '(')
            objectStart--;
         if (objectStart == objectEnd)
         {
            state.lastResult[0] = 0;
            return cursor;
         }
         char name[MaxTabCompletionLength + 1];
         // The size passed counts the terminator, hence the added 1, and is capped at the buffer.
         strCopy(name, objectEnd - objectStart + 1 > sizeof(name) ? sizeof(name) : objectEnd - objectStart + 1,
                 line + objectStart);
         SimObject* object = Sim::findObject(name);
         if (!object)
         {
            state.lastResult[0] = 0;
            return cursor;
         }
         state.object = object;
         state.methodCompletion = true;
      }
   }
   else if (state.wordStart > cursor)
   {
      // The cursor was moved in front of the word being stepped through, so there is nothing to
      // complete; line and state stay as they are.
      return cursor;
   }
   // The separate flag is needed because a cleared object pointer looks the same as no object, and
   // the word would be completed as a global function.
   if (state.methodCompletion && !state.object)
   {
      // The object was deleted between two presses.
      state.lastResult[0] = 0;
      return cursor;
   }

   // The line ends at the cursor from here on: text behind it is dropped even when no match is
   // found.
   line[cursor] = 0;
   const char* word = line + state.wordStart;
   const char* found = nullptr;
   if (state.object)
   {
      Namespace* ns = state.object->getNamespace();
      found = ns ? Namespace::tabComplete(ns, word, S32(state.wordLength), forward) : nullptr;
   }
   else if (word[0] == '$')
      found = gEvalState.globalVars.tabComplete(word, S32(state.wordLength), forward);
   else
      found = Namespace::tabComplete(Namespace::global(), word, S32(state.wordLength), forward);

   // The check on wordStart keeps the unsigned subtraction below from wrapping. With a limit of
   // 10, wordStart 8 and a match of 5 characters, 2 are copied and the cursor ends at 10.
   if (found && state.wordStart < maxResultLength)
   {
      U32 foundLength = U32(std::strlen(found));
      if (state.wordStart + foundLength > maxResultLength)
         foundLength = maxResultLength - state.wordStart;
      std::memcpy(line + state.wordStart, found, foundLength);
      line[state.wordStart + foundLength] = 0;
      cursor = state.wordStart + foundLength;
   }
   // The line is remembered without a match too, so the next press repeats the search with the
   // same prefix.
   storeLine(line);
   return cursor;
}

}  // namespace Con
