// The text console window: output echo, the input line editor and its history.
#include "platformWin32/winConsole.h"
#include "platform/scriptAccess.h"
#include "host/hostLog.h"
#include "platformWin32/platformWin32.h"
#include "platform/gameInterface.h"
#include "platform/platformMemory.h"
#include "platform/platformString.h"
#include <cstdarg>
#include <cstdio>
#include <cstring>

// The single console, null before createWinConsole and again after destroyWinConsole; the free
// functions below test it before use.
WinConsole* WindowsConsole = nullptr;
WinConsole::TabCompleteFunction WinConsole::smTabComplete = nullptr;

namespace {

// Steps back, overwrites the character with a space and steps back again. These are the three
// characters that the echo calls below count.
const char EraseOne[] = "\b \b";
bool sErrorCopy = true;

// The platform step reaches the window through its hooks.
struct InstallHooks
{
   // Runs when the static object below is constructed, so no explicit installation call is needed.
   InstallHooks()
   {
      // Wrapped in a lambda because the hook takes no arguments while createWinConsole has two
      // parameters.
      gPlatformHooks.createTextConsole = [] { return createWinConsole(); };
      gPlatformHooks.processTextConsole = processWinConsole;
      gPlatformHooks.destroyTextConsole = destroyWinConsole;
   }
} sInstallHooks;

}  // namespace

// Receives the log's lines. An enabled console shows them all; a disabled one lets only warnings
// and errors through to standard error, and only while the error copy is on.
void winConsoleConsumer(ConsolePrintLevel level, const char* consoleLine)
{
   if (!WindowsConsole)
      return;
   if (WindowsConsole->isEnabled())
   {
      WindowsConsole->processConsoleLine(consoleLine);
      return;
   }
   // Disabled: warnings and errors still reach the terminal, on standard error,
   // led by the place of the script statement that caused them when it is
   // known and the line does not start with it already.
   if (sErrorCopy && (level == ConsoleLevelWarning || level == ConsoleLevelError))
   {
      const char* place = Script::currentPlace();
      if (place && std::strncmp(consoleLine, place, std::strlen(place)) != 0)
      {
         std::fputs(place, stderr);
         std::fputs(": ", stderr);
      }
      std::fputs(consoleLine, stderr);
      std::fputc('\n', stderr);
      std::fflush(stderr);
   }
}

void setWinConsoleErrorCopy(bool on)
{
   sErrorCopy = on;
}

WinConsole::WinConsole(S32 inputFile, S32 outputFile)
   : mInputFile(inputFile), mOutputFile(outputFile)
{
}

WinConsole::~WinConsole()
{
   mTerminal.close();
}

void WinConsole::setTabCompleteFunction(TabCompleteFunction function)
{
   smTabComplete = function;
}

void WinConsole::enable(bool enabled)
{
   mEnabled = enabled;
   if (!enabled)
   {
      // Pending echo is written out before the terminal leaves raw mode.
      flushEcho();
      mTerminal.setRawMode(false);
      return;
   }
   // Disabling does not close the terminal, so enabling the console again can go on with the one
   // already open.
   if (!mTerminal.isOpen())
      mTerminal.open(mInputFile, mOutputFile, ConsoleEvent::MaxTextLength);
   const char* title = Script::getVariable("Con::WindowTitle");
   if (title && title[0])
      mTerminal.setTitle(title);
   mTerminal.setRawMode(true);
   printPrompt();
}

// Formats into the member buffer, where text that is too long is cut off, then replaces tabs with
// '^' and strips the colour characters. The length is measured only afterwards, because stripping
// can shorten the text.
void WinConsole::printf(const char* fmt, ...)
{
   va_list args;
   va_start(args, fmt);
   int written = std::vsnprintf(mOutputBuffer, sizeof(mOutputBuffer), fmt, args);
   va_end(args);
   if (written < 0)
      return;
   for (char* p = mOutputBuffer; *p; p++)
      if (*p == '\t')
         *p = '^';
   stripColorChars(mOutputBuffer);
   mTerminal.write(mOutputBuffer, U32(std::strlen(mOutputBuffer)));
}

void WinConsole::printPrompt()
{
   printf("%s", Script::getVariable("Con::Prompt"));
}

void WinConsole::processConsoleLine(const char* consoleLine)
{
   // Reading the prompt may print (an undefined-variable warning): that line is not
   // echoed again from inside this one.
   if (!mEnabled || mInConsumer)
      return;
   mInConsumer = true;
   // The carriage return goes back to the start of the line, so the log line is written over the
   // prompt and the half-typed input, and both are then printed again below it. With the prompt ">
   // " and the input "ec", the line "hello" is sent as "\rhello\n> ec".
   printf("%c%s\n%s%s", '\r', consoleLine, Script::getVariable("Con::Prompt"), mInputBuffer);
   mInConsumer = false;
}

void WinConsole::process()
{
   if (!mEnabled || !mTerminal.isOpen() || mTerminal.inputEnded())
      return;

   // A terminal of this kind delivers whole lines, which are posted without the editing, echo and
   // history that single keys go through.
   if (mTerminal.getInputKind() == Host::Terminal::LineInput)
   {
      processLines();
      return;
   }

   Host::TerminalKey keys[MaxRecordsPerStep];
   U32 count = mTerminal.readKeys(keys, MaxRecordsPerStep);
   for (U32 i = 0; i < count; i++)
      processKey(keys[i]);
   // Echo from the keys is gathered and written here in one go, except where a full buffer or a
   // submitted line has already forced it out.
   flushEcho();
}

void WinConsole::processLines()
{
   // The list is a member used again on each pass, so the previous lines have to go or they would
   // be posted twice.
   mLines.clear();
   mTerminal.readLines(mLines);
   for (const Host::TerminalLine& line : mLines)
   {
      switch (line.status)
      {
         case Host::TerminalLine::Ok:
            post(line.text.c_str());
            break;
         case Host::TerminalLine::TooLong:
            LogSink::errorf("WinConsole: an input line of %u characters is longer than %u; ignored.", line.length,
                        ConsoleEvent::MaxTextLength);
            break;
         case Host::TerminalLine::HasNulByte:
            LogSink::errorf("WinConsole: an input line holds a NUL byte; ignored.");
            break;
      }
   }
}

// Applies one key to the input line. A character of 0 means a key without text, of which only the
// up and down arrows are handled; other characters edit, complete, submit or extend the line.
void WinConsole::processKey(const Host::TerminalKey& key)
{
   switch (key.character)
   {
      case 0:
         if (key.virtualKey == Host::TerminalKey::VirtualKeyUp)
         {
            // Adding HistorySize - 1 steps back by one around the ring without going below zero:
            // from index 0 it reaches the last slot.
            mHistoryIndex = (mHistoryIndex + HistorySize - 1) % HistorySize;
            // An empty slot means there is nothing older, so the step is undone and the input
            // stays as it was.
            if (!mHistory[mHistoryIndex][0])
               mHistoryIndex = (mHistoryIndex + 1) % HistorySize;
            else
               replaceInput(mHistory[mHistoryIndex]);
         }
         else if (key.virtualKey == Host::TerminalKey::VirtualKeyDown)
         {
            // Moves on unless already at an empty slot. Stepping past the newest entry into an
            // unused slot therefore clears the input line.
            if (mHistory[mHistoryIndex][0])
               mHistoryIndex = (mHistoryIndex + 1) % HistorySize;
            replaceInput(mHistory[mHistoryIndex]);
         }
         break;

      case '\b':
         if (mInputLength)
         {
            echo(EraseOne, 3);
            mInputBuffer[--mInputLength] = '\0';
         }
         break;

      case '\t':
         completeInput(!key.shift);
         break;

      case '\n':
      case '\r':
         submitLine();
         break;

      default:
         // The last byte is kept for the terminator; once the line is full, further characters are
         // dropped without echo.
         if (mInputLength < InputLineSize - 1)
         {
            mInputBuffer[mInputLength++] = char(key.character);
            mInputBuffer[mInputLength] = '\0';
            echo(&mInputBuffer[mInputLength - 1], 1);
         }
         break;
   }
}

// Erases the shown input, lets the completion function rewrite the text and shows the result. With
// no function set, the same text is simply drawn again.
void WinConsole::completeInput(bool forward)
{
   eraseInput();
   if (smTabComplete)
   {
      // The completion may grow the line up to the line's own limit and no further,
      // whatever its length was; the scratch copy leaves room for a completion that
      // writes its terminator past that limit.
      char line[OutputBufferSize + 1];
      std::memcpy(line, mInputBuffer, mInputLength + 1);
      U32 cursor = smTabComplete(line, mInputLength, InputLineSize - 1, forward);
      line[OutputBufferSize] = '\0';
      U32 length = U32(strnlen(line, InputLineSize - 1));
      // The line ends at the returned cursor or at the end of the text, whichever comes first: 8
      // characters with the cursor at 5 leave 5.
      if (cursor < length)
         length = cursor;
      std::memcpy(mInputBuffer, line, length);
      mInputBuffer[length] = '\0';
      mInputLength = length;
   }
   echo(mInputBuffer, mInputLength);
}

void WinConsole::submitLine()
{
   echo("\r\n", 2);
   // The prompt is printed directly and not through the echo buffer, so waiting echo must go out
   // first or it would appear after the prompt.
   flushEcho();
   post(mInputBuffer);
   // The extra byte copies the terminator. The index then moves on, so a full ring overwrites its
   // oldest entry.
   std::memcpy(mHistory[mHistoryIndex], mInputBuffer, mInputLength + 1);
   mHistoryIndex = (mHistoryIndex + 1) % HistorySize;
   printPrompt();
   mInputLength = 0;
   mInputBuffer[0] = '\0';
}

void WinConsole::post(const char* text)
{
   if (!mPostEvent.set(text))
      return;   // longer than a record holds; the callers' limits keep this from happening
   // Without a game the text is dropped.
   if (gGame)
      gGame->postEvent(mPostEvent.header);
}

void WinConsole::eraseInput()
{
   for (U32 i = 0; i < mInputLength; i++)
      echo(EraseOne, 3);
}

void WinConsole::replaceInput(const char* text)
{
   eraseInput();
   size_t length = std::strlen(text);
   if (length > InputLineSize - 1)
      length = InputLineSize - 1;
   // memmove allows text to overlap the input buffer.
   std::memmove(mInputBuffer, text, length);
   mInputBuffer[length] = '\0';
   mInputLength = U32(length);
   echo(mInputBuffer, mInputLength);
}

// Collects output until flushEcho, in pieces if it does not fit. With 3 bytes of room, a text of 5
// has 3 copied, the buffer is flushed and the other 2 follow. One byte stays reserved for the
// terminator.
void WinConsole::echo(const char* text, U32 length)
{
   while (length)
   {
      if (mEchoLength == sizeof(mEchoBuffer) - 1)
         flushEcho();
      U32 room = U32(sizeof(mEchoBuffer) - 1 - mEchoLength);
      U32 part = length < room ? length : room;
      std::memcpy(mEchoBuffer + mEchoLength, text, part);
      mEchoLength += part;
      text += part;
      length -= part;
   }
   mEchoBuffer[mEchoLength] = '\0';
}

void WinConsole::flushEcho()
{
   if (!mEchoLength)
      return;
   mEchoBuffer[mEchoLength] = '\0';
   mEchoLength = 0;
   // Passed as an argument and not as the format, so a typed percent sign is printed as it is.
   printf("%s", mEchoBuffer);
}

// Creates the console once; a later call keeps the existing one and ignores its file arguments.
// The result tells whether the console is enabled, not whether this call created it.
bool createWinConsole(S32 inputFile, S32 outputFile)
{
   if (!WindowsConsole)
   {
      WindowsConsole = engineNew<WinConsole>(inputFile, outputFile);
      LogSink::addConsumer(winConsoleConsumer);
   }
   return WindowsConsole->isEnabled();
}

void processWinConsole()
{
   if (WindowsConsole)
      WindowsConsole->process();
}

void destroyWinConsole()
{
   if (!WindowsConsole)
      return;
   // Unregistered before the deletion, so that no log line is delivered to a console being
   // destroyed.
   LogSink::removeConsumer(winConsoleConsumer);
   engineDelete(WindowsConsole);
   WindowsConsole = nullptr;
}
