#pragma once
// The registry of script parsers by file extension, and the tab completion of
// console input lines.
#include "platform/types.h"

/// One script parser: its file extension and the five entry points the
/// compiler drives.
struct ConsoleParser
{
   typedef const char* (*GetCurrentFileFn)();
   typedef S32 (*GetCurrentLineFn)();
   typedef S32 (*ParseFn)();
   typedef void (*RestartFn)();
   /// Sets the text and file name to parse; the line counter restarts at 1.
   typedef bool (*SetScanBufferFn)(const char* text, const char* fileName);

   ConsoleParser* next;
   char* ext;                        ///< without the dot
   GetCurrentFileFn getCurrentFile;
   GetCurrentLineFn getCurrentLine;
   ParseFn parse;
   RestartFn restart;
   SetScanBufferFn setScanBuffer;

   /// Adds a parser at the head of the registry (making it the default when
   /// isDefault). Null for an empty extension or a missing entry point.
   static ConsoleParser* addParser(const char* ext, GetCurrentFileFn getCurrentFile, GetCurrentLineFn getCurrentLine,
                                   ParseFn parse, RestartFn restart, SetScanBufferFn setScanBuffer,
                                   bool isDefault = false);
   /// Registers the script language's parser for "cs" as the default; later
   /// calls do nothing.
   static void registerScriptParser();
   /// The parser for a file name: the one whose extension equals the text after
   /// the name's last '.' (ignoring case), else the default. No name, or a name
   /// without '.', gives the default.
   static ConsoleParser* lookupByFile(const char* fileName);
   static ConsoleParser* getDefaultParser();
};

namespace Con {

/// Longest line tabComplete produces.
static const U32 MaxTabCompletionLength = 4096;

/// Completes the word before cursor in line (rewritten in place, at most
/// maxResultLength characters; the buffer holds one more for the terminator)
/// with the next (forward) or previous matching name: a method of the object
/// named before a '.', a global variable for a word starting with '$', else a
/// global function. Pressing tab again on the line it produced steps through
/// the matches. Returns the new cursor position.
U32 tabComplete(char* line, U32 cursor, U32 maxResultLength, bool forward);

}  // namespace Con
