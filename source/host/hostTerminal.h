#pragma once
// The terminal the process was started from, as a text console: output, the title,
// and input read without ever blocking.
//
// A terminal on the input side is read key by key in raw mode (no line discipline,
// no echo; Ctrl-C still interrupts). Its settings are put back on every way out:
// close(), a normal exit, fatalExit, and the signals that end the process; a stop
// signal (Ctrl-Z) gives the terminal back until the process continues. Any other
// input (a pipe, a file) is read line by line. The end of the input stops reading.
#include "platform/types.h"
#include <string>
#include <vector>

namespace Host {

/// One key press read from the terminal.
struct TerminalKey
{
   enum : U8
   {
      VirtualKeyBack = 0x08,
      VirtualKeyTab = 0x09,
      VirtualKeyReturn = 0x0D,
      VirtualKeyEscape = 0x1B,
      VirtualKeyUp = 0x26,
      VirtualKeyDown = 0x28,
   };

   U8 character = 0;    ///< the byte the key gives; 0 for keys without one (arrows)
   U8 virtualKey = 0;   ///< a VirtualKey* code for the keys above, else 0
   bool shift = false;  ///< shift held (known for shift-tab only)
};

/// One line of line-by-line input.
struct TerminalLine
{
   enum Status
   {
      Ok,
      TooLong,     ///< longer than the line limit; text holds nothing
      HasNulByte,  ///< held a NUL byte; text holds nothing
   };
   std::string text;   ///< without the line end (LF or CR LF)
   U32 length = 0;     ///< bytes of the line as read
   Status status = Ok;
};

class Terminal
{
public:
   enum InputKind
   {
      NoInput,     ///< not open, or the input could not be used
      KeyInput,    ///< a terminal, read key by key
      LineInput,   ///< anything else, read line by line
   };

   Terminal() = default;
   ~Terminal();
   Terminal(const Terminal&) = delete;
   Terminal& operator=(const Terminal&) = delete;

   /// Opens the console over the two descriptors (standard input and output by default).
   /// Lines of line input longer than maxLineLength bytes are refused. Returns whether
   /// the input can be read.
   bool open(S32 inputFile = 0, S32 outputFile = 1, U32 maxLineLength = 4096);
   /// Restores the terminal and forgets the descriptors (which stay open).
   void close();
   bool isOpen() const { return mOpen; }
   InputKind getInputKind() const { return mInputKind; }
   /// True once the input has ended (end of file, hang-up or a read error).
   bool inputEnded() const { return mInputEnded; }

   /// Raw mode on or off for key input; a no-op for other input. Raw mode is applied
   /// only while the process owns the terminal's foreground, and only one terminal of
   /// the process is raw at a time.
   void setRawMode(bool raw);
   /// Whether the terminal is in raw mode now.
   bool isRaw() const;

   /// Sets the terminal window's title when the output is a terminal (control
   /// characters of the title are dropped).
   void setTitle(const char* title);
   /// Writes all of text (retrying short writes). A closed reader or a failing output
   /// stops further output silently.
   void write(const char* text, U32 length);

   /// Key input: the keys waiting, at most maxKeys, without blocking. Escape sequences
   /// split across reads are completed on a later call.
   U32 readKeys(TerminalKey* keys, U32 maxKeys);
   /// Line input: appends the complete lines waiting (and at the end of the input the
   /// unfinished last one), reading at most one buffer without blocking. Returns the
   /// count appended.
   U32 readLines(std::vector<TerminalLine>& lines);

private:
   bool inputReady();
   bool isForeground() const;
   void endInput();
   void parseKeyByte(U8 byte, TerminalKey* keys, U32& count);
   void takeLineByte(char byte, std::vector<TerminalLine>& lines);
   void finishLine(std::vector<TerminalLine>& lines);

   bool mOpen = false;
   bool mWantRaw = false;
   bool mInputEnded = false;
   bool mOutputFailed = false;
   bool mOutputIsTerminal = false;
   bool mOutputIsPipe = false;
   InputKind mInputKind = NoInput;
   S32 mInputFile = -1;
   S32 mOutputFile = -1;
   U32 mMaxLineLength = 4096;

   // Key input: the state of an escape sequence being read.
   enum EscapeState
   {
      EscapeNone,
      EscapeStart,      ///< ESC seen
      EscapeSequence,   ///< ESC [ seen: parameters until the final byte
      EscapeShift3,     ///< ESC O seen: one final byte
   };
   EscapeState mEscape = EscapeNone;

   // Line input: the line being gathered.
   std::string mLine;
   U32 mLineLength = 0;
   bool mLineHasNul = false;
};

/// Whether the two descriptors write to one file: the same terminal, or a file both
/// were redirected to. False when either is closed.
bool writeToSameFile(S32 fileA, S32 fileB);

}  // namespace Host
