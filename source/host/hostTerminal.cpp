// The text console over the process's terminal: raw key input with its settings
// restored on every way out, line input from pipes and files, and output.
#include "host/hostTerminal.h"
#include "host/hostProcess.h"
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace Host {

namespace {

// The one terminal of the process in raw mode. The signal handlers read it, so it is
// plain data, and active is what they test.
struct RawTerminal
{
   volatile sig_atomic_t active;   // the terminal has the raw settings now
   int fd;
   termios saved;                  // the settings before raw mode
   termios raw;
};
RawTerminal gRaw = {0, -1, {}, {}};
const Terminal* gRawOwner = nullptr;   // main thread only

// Signals whose default action ends the process. The fault signals are also caught
// when someone else handles them already (a sanitizer, a crash reporter), and passed on.
struct EndingSignal
{
   int number;
   bool fault;
   bool installed;
   struct sigaction previous;
};
EndingSignal gEndingSignals[] = {
   {SIGHUP, false, false, {}},  {SIGINT, false, false, {}},  {SIGQUIT, false, false, {}},
   {SIGTERM, false, false, {}}, {SIGPIPE, false, false, {}}, {SIGALRM, false, false, {}},
   {SIGUSR1, false, false, {}}, {SIGUSR2, false, false, {}}, {SIGXCPU, false, false, {}},
   {SIGXFSZ, false, false, {}}, {SIGILL, true, false, {}},   {SIGTRAP, true, false, {}},
   {SIGABRT, true, false, {}},  {SIGBUS, true, false, {}},   {SIGFPE, true, false, {}},
   {SIGSEGV, true, false, {}},  {SIGSYS, true, false, {}},
};
bool gStopHandlerInstalled = false;
struct sigaction gPreviousStopAction;

bool isForegroundOf(int fd)
{
   // A terminal that is not the controlling one (tcgetpgrp fails) never stops us.
   pid_t group = tcgetpgrp(fd);
   return group == -1 || group == getpgrp();
}

// Async-signal-safe. Works from a background process group too: with SIGTTOU blocked
// the settings are written instead of the process being stopped.
void restoreSettings()
{
   if (!gRaw.active)
      return;
   sigset_t block, previous;
   sigemptyset(&block);
   sigaddset(&block, SIGTTOU);
   pthread_sigmask(SIG_BLOCK, &block, &previous);
   tcsetattr(gRaw.fd, TCSANOW, &gRaw.saved);
   pthread_sigmask(SIG_SETMASK, &previous, nullptr);
   gRaw.active = 0;
}

void applyRawSettings()
{
   gRaw.active = 1;
   if (tcsetattr(gRaw.fd, TCSANOW, &gRaw.raw) != 0)
      gRaw.active = 0;
}

void onEndingSignal(int number, siginfo_t* info, void*)
{
   int savedErrno = errno;
   restoreSettings();
   for (EndingSignal& s : gEndingSignals)
      if (s.number == number)
      {
         sigaction(number, &s.previous, nullptr);
         // A fault raised by an instruction happens again on return and reaches the
         // previous handler with its own details; anything else is raised again.
         bool refaults = info && info->si_code > 0 &&
                         (number == SIGSEGV || number == SIGBUS || number == SIGILL || number == SIGFPE);
         if (!refaults)
            raise(number);
         break;
      }
   errno = savedErrno;
}

void onStopSignal(int)
{
   int savedErrno = errno;
   bool wasRaw = gRaw.active;
   restoreSettings();

   struct sigaction stop = {};
   stop.sa_handler = SIG_DFL;
   sigemptyset(&stop.sa_mask);
   struct sigaction ours;
   sigaction(SIGTSTP, &stop, &ours);
   sigset_t tstp;
   sigemptyset(&tstp);
   sigaddset(&tstp, SIGTSTP);
   raise(SIGTSTP);
   pthread_sigmask(SIG_UNBLOCK, &tstp, nullptr);   // stops here until continued
   pthread_sigmask(SIG_BLOCK, &tstp, nullptr);
   sigaction(SIGTSTP, &ours, nullptr);

   if (wasRaw && isForegroundOf(gRaw.fd))
      applyRawSettings();
   errno = savedErrno;
}

void restoreAtExit()
{
   restoreSettings();
}

void installHandlers()
{
   static bool atExitRegistered = false;
   if (!atExitRegistered)
   {
      std::atexit(restoreAtExit);
      atExitRegistered = true;
   }
   addExitHook(restoreAtExit);

   for (EndingSignal& s : gEndingSignals)
   {
      struct sigaction current;
      if (sigaction(s.number, nullptr, &current) != 0)
         continue;
      bool isDefault = !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL;
      bool isIgnored = !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN;
      if (!isDefault && (!s.fault || isIgnored))
         continue;   // handled on purpose (the quit signals end the game in order)
      struct sigaction ours = {};
      ours.sa_sigaction = onEndingSignal;
      sigemptyset(&ours.sa_mask);
      ours.sa_flags = SA_SIGINFO | (current.sa_flags & SA_ONSTACK);
      if (sigaction(s.number, &ours, &s.previous) == 0)
         s.installed = true;
   }

   struct sigaction current;
   if (sigaction(SIGTSTP, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
       current.sa_handler == SIG_DFL)
   {
      struct sigaction ours = {};
      ours.sa_handler = onStopSignal;
      sigemptyset(&ours.sa_mask);
      ours.sa_flags = SA_RESTART;
      gStopHandlerInstalled = sigaction(SIGTSTP, &ours, &gPreviousStopAction) == 0;
   }
}

// Puts back the actions replaced by installHandlers, unless someone replaced ours since.
void uninstallHandlers()
{
   for (EndingSignal& s : gEndingSignals)
   {
      if (!s.installed)
         continue;
      s.installed = false;
      struct sigaction current;
      if (sigaction(s.number, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) &&
          current.sa_sigaction == onEndingSignal)
         sigaction(s.number, &s.previous, nullptr);
   }
   if (gStopHandlerInstalled)
   {
      gStopHandlerInstalled = false;
      struct sigaction current;
      if (sigaction(SIGTSTP, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
          current.sa_handler == onStopSignal)
         sigaction(SIGTSTP, &gPreviousStopAction, nullptr);
   }
   removeExitHook(restoreAtExit);
}

termios makeRaw(const termios& cooked)
{
   termios raw = cooked;
   // Bytes as typed: no line editing, no echo, CR stays CR. Signals (Ctrl-C, Ctrl-Z)
   // and the output processing (LF written as CR LF) stay.
   raw.c_iflag &= ~tcflag_t(IGNCR | ICRNL | INLCR | ISTRIP | IXON);
   raw.c_lflag &= ~tcflag_t(ICANON | ECHO | ECHOE | ECHOK | ECHONL | IEXTEN);
   raw.c_cc[VMIN] = 1;
   raw.c_cc[VTIME] = 0;
   return raw;
}

}  // namespace

Terminal::~Terminal()
{
   close();
}

bool Terminal::open(S32 inputFile, S32 outputFile, U32 maxLineLength)
{
   close();
   mInputFile = inputFile;
   mOutputFile = outputFile;
   mMaxLineLength = maxLineLength;
   mInputEnded = false;
   mWantRaw = false;
   mOutputFailed = false;
   mEscape = EscapeNone;
   mLine.clear();
   mLineLength = 0;
   mLineHasNul = false;

   struct stat info;
   termios settings;
   if (fstat(inputFile, &info) != 0)
      mInputKind = NoInput;
   else if (isatty(inputFile) && tcgetattr(inputFile, &settings) == 0)
      mInputKind = KeyInput;
   else
      mInputKind = LineInput;

   mOutputIsTerminal = isatty(outputFile) != 0;
   mOutputIsPipe = false;
   if (fstat(outputFile, &info) == 0)
      mOutputIsPipe = S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode);
   else
      mOutputFailed = true;

   mOpen = true;
   mInputEnded = mInputKind == NoInput;
   return !mInputEnded;
}

void Terminal::close()
{
   if (!mOpen)
      return;
   setRawMode(false);
   mOpen = false;
   mInputKind = NoInput;
   mInputFile = -1;
   mOutputFile = -1;
}

void Terminal::setRawMode(bool raw)
{
   if (!mOpen || mInputKind != KeyInput)
      return;
   mWantRaw = raw;
   if (!raw)
   {
      if (gRawOwner == this)
      {
         restoreSettings();
         uninstallHandlers();
         gRawOwner = nullptr;
         gRaw.fd = -1;
      }
      return;
   }
   if ((gRawOwner && gRawOwner != this) || gRaw.active || mInputEnded || !isForeground())
      return;
   if (gRawOwner != this)
   {
      termios cooked;
      if (tcgetattr(mInputFile, &cooked) != 0)
         return;
      gRaw.fd = mInputFile;
      gRaw.saved = cooked;
      gRaw.raw = makeRaw(cooked);
      gRawOwner = this;
      installHandlers();
   }
   applyRawSettings();
}

bool Terminal::isRaw() const
{
   return gRawOwner == this && gRaw.active;
}

bool Terminal::isForeground() const
{
   return isForegroundOf(mInputFile);
}

void Terminal::setTitle(const char* title)
{
   if (!mOpen || !mOutputIsTerminal || !title)
      return;
   std::string text = "\x1b]0;";
   for (const char* p = title; *p; p++)
      if (U8(*p) >= 0x20 && U8(*p) != 0x7F)
         text.push_back(*p);
   text.push_back('\x07');
   write(text.data(), U32(text.size()));
}

void Terminal::write(const char* text, U32 length)
{
   if (!mOpen || mOutputFailed || !length)
      return;

   // A pipe whose reader has gone would raise SIGPIPE: hold it back and take it away.
   sigset_t pipeSet, previousMask;
   bool pipePending = false;
   if (mOutputIsPipe)
   {
      sigemptyset(&pipeSet);
      sigaddset(&pipeSet, SIGPIPE);
      sigset_t pending;
      sigpending(&pending);
      pipePending = sigismember(&pending, SIGPIPE) == 1;
      pthread_sigmask(SIG_BLOCK, &pipeSet, &previousMask);
   }

   while (length)
   {
      ssize_t written = ::write(mOutputFile, text, length);
      if (written > 0)
      {
         text += written;
         length -= U32(written);
         continue;
      }
      if (written < 0 && errno == EINTR)
         continue;
      if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      {
         // Someone made the output non-blocking: wait a little for room, else drop the rest.
         pollfd p = {mOutputFile, POLLOUT, 0};
         if (poll(&p, 1, 1000) > 0 && (p.revents & POLLOUT))
            continue;
         break;
      }
      mOutputFailed = true;
      break;
   }

   if (mOutputIsPipe)
   {
      if (mOutputFailed && !pipePending)
      {
         timespec zero = {0, 0};
         sigtimedwait(&pipeSet, nullptr, &zero);
      }
      pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
   }
}

bool Terminal::inputReady()
{
   pollfd p = {mInputFile, POLLIN, 0};
   int ready = poll(&p, 1, 0);
   if (ready < 0)
      return false;   // EINTR or a transient failure: try again next time
   if (ready == 0)
      return false;
   if (p.revents & POLLNVAL)
   {
      endInput();
      return false;
   }
   return true;   // readable, or hung up / failed: the read tells which
}

void Terminal::endInput()
{
   mInputEnded = true;
   // Nothing more will be typed: give the terminal back at once.
   if (gRawOwner == this)
   {
      restoreSettings();
      uninstallHandlers();
      gRawOwner = nullptr;
      gRaw.fd = -1;
   }
}

U32 Terminal::readKeys(TerminalKey* keys, U32 maxKeys)
{
   if (!mOpen || mInputKind != KeyInput || mInputEnded || !maxKeys)
      return 0;
   // Reading from the background would stop the process (SIGTTIN).
   if (!isForeground())
      return 0;
   if (mWantRaw && !isRaw())
      setRawMode(true);
   if (!inputReady())
      return 0;

   // Every byte gives at most one key.
   U8 bytes[64];
   U32 want = maxKeys < sizeof(bytes) ? maxKeys : U32(sizeof(bytes));
   ssize_t got = ::read(mInputFile, bytes, want);
   if (got < 0)
   {
      if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
         endInput();
      return 0;
   }
   if (got == 0)
   {
      endInput();
      return 0;
   }
   U32 count = 0;
   for (ssize_t i = 0; i < got; i++)
      parseKeyByte(bytes[i], keys, count);
   return count;
}

void Terminal::parseKeyByte(U8 byte, TerminalKey* keys, U32& count)
{
   switch (mEscape)
   {
      case EscapeStart:
         if (byte == '[')
            mEscape = EscapeSequence;
         else if (byte == 'O')
            mEscape = EscapeShift3;
         else if (byte != 0x1B)
         {
            // A lone escape key gives nothing; the byte after it is a key of its own.
            mEscape = EscapeNone;
            parseKeyByte(byte, keys, count);
         }
         return;

      case EscapeSequence:
         if (byte >= 0x20 && byte <= 0x3F)
            return;   // parameters and intermediates
         mEscape = EscapeNone;
         if (byte < 0x40 || byte > 0x7E)
         {
            parseKeyByte(byte, keys, count);   // broken sequence: the byte stands alone
            return;
         }
         if (byte == 'A' || byte == 'B')
         {
            TerminalKey& key = keys[count++];
            key = TerminalKey();
            key.virtualKey = byte == 'A' ? TerminalKey::VirtualKeyUp : TerminalKey::VirtualKeyDown;
         }
         else if (byte == 'Z')
         {
            TerminalKey& key = keys[count++];
            key = TerminalKey();
            key.character = '\t';
            key.virtualKey = TerminalKey::VirtualKeyTab;
            key.shift = true;
         }
         return;   // other keys (left, right, function keys) give nothing

      case EscapeShift3:
         mEscape = EscapeNone;
         if (byte == 'A' || byte == 'B')
         {
            TerminalKey& key = keys[count++];
            key = TerminalKey();
            key.virtualKey = byte == 'A' ? TerminalKey::VirtualKeyUp : TerminalKey::VirtualKeyDown;
         }
         return;

      case EscapeNone:
         break;
   }

   if (byte == 0x1B)
   {
      mEscape = EscapeStart;
      return;
   }
   TerminalKey& key = keys[count++];
   key = TerminalKey();
   key.character = byte;
   if (byte == 0x7F || byte == 0x08)
   {
      key.character = 0x08;
      key.virtualKey = TerminalKey::VirtualKeyBack;
   }
   else if (byte == '\t')
      key.virtualKey = TerminalKey::VirtualKeyTab;
   else if (byte == '\r' || byte == '\n')
      key.virtualKey = TerminalKey::VirtualKeyReturn;
}

U32 Terminal::readLines(std::vector<TerminalLine>& lines)
{
   if (!mOpen || mInputKind != LineInput || mInputEnded)
      return 0;
   if (!inputReady())
      return 0;

   size_t before = lines.size();
   char bytes[4096];
   ssize_t got = ::read(mInputFile, bytes, sizeof(bytes));
   if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
      return 0;
   if (got <= 0)
   {
      // The end of the input: an unfinished last line still counts.
      if (mLineLength)
         finishLine(lines);
      endInput();
      return U32(lines.size() - before);
   }
   for (ssize_t i = 0; i < got; i++)
      takeLineByte(bytes[i], lines);
   return U32(lines.size() - before);
}

void Terminal::takeLineByte(char byte, std::vector<TerminalLine>& lines)
{
   if (byte == '\n')
   {
      finishLine(lines);
      return;
   }
   mLineLength++;
   if (byte == '\0')
      mLineHasNul = true;
   // One byte beyond the limit tells a long line from a full one ending in CR.
   if (mLine.size() <= mMaxLineLength)
      mLine.push_back(byte);
}

void Terminal::finishLine(std::vector<TerminalLine>& lines)
{
   U32 length = mLineLength;
   if (length && length == mLine.size() && mLine.back() == '\r')
   {
      mLine.pop_back();
      length--;
   }
   TerminalLine& line = lines.emplace_back();
   line.length = length;
   if (length > mMaxLineLength)
      line.status = TerminalLine::TooLong;
   else if (mLineHasNul)
      line.status = TerminalLine::HasNulByte;
   else
      line.text = mLine;
   mLine.clear();
   mLineLength = 0;
   mLineHasNul = false;
}

bool writeToSameFile(S32 fileA, S32 fileB)
{
   struct stat a, b;
   if (fstat(fileA, &a) != 0 || fstat(fileB, &b) != 0)
      return false;
   return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace Host
