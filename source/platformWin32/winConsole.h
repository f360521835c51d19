#pragma once
// The text console window: every console line is echoed to the terminal the program
// runs in, and a small line editor (history, tab completion) posts each finished line
// as a ConsoleEvent for the game to evaluate. It exists from platform start-up on and
// stays disabled until a script enables it.
#include "host/hostLog.h"
#include "platform/event.h"
#include "host/hostTerminal.h"
#include <vector>

class WinConsole
{
public:
   static const U32 InputLineSize = 512;      ///< the line holds at most InputLineSize - 1 characters
   static const U32 HistorySize = 10;
   static const U32 OutputBufferSize = 4096;
   static const U32 MaxRecordsPerStep = 20;

   /// Completes the line in place (the cursor is at its end) to at most maxResultLength
   /// characters, forward or backward through the candidates; returns the new cursor.
   typedef U32 (*TabCompleteFunction)(char* line, U32 cursor, U32 maxResultLength, bool forward);

   /// The terminal is reached through the two descriptors once the console is enabled.
   explicit WinConsole(S32 inputFile = 0, S32 outputFile = 1);
   ~WinConsole();
   WinConsole(const WinConsole&) = delete;
   WinConsole& operator=(const WinConsole&) = delete;

   /// Enabling opens the terminal (once), sets its title from "Con::WindowTitle" and
   /// prints the prompt. Disabling stops the echo and the input and gives the terminal
   /// its own settings back; the terminal stays open.
   void enable(bool enabled);
   bool isEnabled() const { return mEnabled; }

   /// Writes formatted text: tabs shown as '^', colour codes removed.
   void printf(const char* fmt, ...) ENGINE_PRINTF(2, 3);
   /// The output consumer: the line above a redrawn prompt and unfinished input.
   void processConsoleLine(const char* consoleLine);
   /// The input step: reads the keys (or piped lines) waiting, without blocking.
   void process();

   /// Replaces the tab completion (the console's by default; null: tab leaves the
   /// line as it is).
   static void setTabCompleteFunction(TabCompleteFunction function);
   static TabCompleteFunction getTabCompleteFunction() { return smTabComplete; }

   const char* getInputLine() const { return mInputBuffer; }
   U32 getHistoryIndex() const { return mHistoryIndex; }
   const char* getHistoryLine(U32 index) const { return mHistory[index % HistorySize]; }
   Host::Terminal& getTerminal() { return mTerminal; }

private:
   void processKey(const Host::TerminalKey& key);
   void processLines();
   void echo(const char* text, U32 length);
   void flushEcho();
   void eraseInput();
   void replaceInput(const char* text);
   void completeInput(bool forward);
   void submitLine();
   void post(const char* text);
   void printPrompt();

   bool mEnabled = false;
   bool mInConsumer = false;
   S32 mInputFile;
   S32 mOutputFile;
   Host::Terminal mTerminal;

   ConsoleEvent mPostEvent;
   char mInputBuffer[InputLineSize] = {};
   U32 mInputLength = 0;
   char mHistory[HistorySize][InputLineSize] = {};
   U32 mHistoryIndex = 0;

   char mOutputBuffer[OutputBufferSize] = {};
   char mEchoBuffer[OutputBufferSize] = {};
   U32 mEchoLength = 0;
   std::vector<Host::TerminalLine> mLines;

   static TabCompleteFunction smTabComplete;
};

/// The process's text console window; null before platform start-up and after shutdown.
extern WinConsole* WindowsConsole;

/// Creates the text console window over the descriptors, when there is none, and adds its
/// output consumer. Returns whether the window exists and is enabled.
bool createWinConsole(S32 inputFile = 0, S32 outputFile = 1);
/// The platform step's read of the window's input.
void processWinConsole();
/// Removes the output consumer and deletes the window (its terminal gets its settings back).
void destroyWinConsole();

/// The text console window's consumer of the log sink's messages. While the window is
/// disabled, lines of the warning and error levels go to standard error.
void winConsoleConsumer(ConsolePrintLevel level, const char* consoleLine);
/// Turns that copy to standard error off or on (on at start). Off while every console
/// line already reaches the same file through standard output, so that it shows once.
void setWinConsoleErrorCopy(bool on);
