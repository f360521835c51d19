// The terminal as a text console: key decoding, line input, output to a closed pipe,
// and the terminal's settings given back on every way out of the process.
#include "host/hostTerminal.h"
#include "host/hostProcess.h"
#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Pty
{
   int master = -1;
   int slave = -1;
   Pty() { openpty(&master, &slave, nullptr, nullptr, nullptr); }
   ~Pty()
   {
      close(master);
      close(slave);
   }
   void type(const std::string& bytes) const { ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
   bool canonical() const
   {
      termios settings;
      tcgetattr(slave, &settings);
      return (settings.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
   }
   // Waits (bounded) until the typed bytes can be read on the slave side.
   void waitReadable() const
   {
      pollfd p = {slave, POLLIN, 0};
      poll(&p, 1, 5000);
   }
};

std::string describe(const Host::TerminalKey& key)
{
   if (key.virtualKey == Host::TerminalKey::VirtualKeyUp)
      return "up";
   if (key.virtualKey == Host::TerminalKey::VirtualKeyDown)
      return "down";
   if (key.virtualKey == Host::TerminalKey::VirtualKeyBack)
      return key.character == 8 ? "back" : "back?";
   if (key.virtualKey == Host::TerminalKey::VirtualKeyTab)
      return key.shift ? "shift-tab" : "tab";
   if (key.virtualKey == Host::TerminalKey::VirtualKeyReturn)
      return key.character == '\r' ? "cr" : "lf";
   return std::string(1, char(key.character));
}

// Reads keys until count of them came, or the bound passes.
std::vector<std::string> readKeys(Host::Terminal& terminal, size_t count)
{
   std::vector<std::string> seen;
   auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
   while (seen.size() < count && std::chrono::steady_clock::now() < deadline)
   {
      Host::TerminalKey keys[20];
      U32 got = terminal.readKeys(keys, 20);
      for (U32 i = 0; i < got; i++)
         seen.push_back(describe(keys[i]));
      if (!got)
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
   }
   return seen;
}

typedef std::vector<std::string> Keys;

// Kept reachable, so that a leak check at exit has nothing to say.
Host::Terminal* gChildTerminal = nullptr;

void exitFromSegvHandler(int)
{
   _exit(77);
}

}  // namespace

TEST(Terminal, DecodesKeys)
{
   struct Case
   {
      const char* bytes;
      Keys keys;
   };
   const Case cases[] = {
      {"ab", {"a", "b"}},
      {"\x1b[A\x1b[B", {"up", "down"}},
      {"\x1bOA\x1bOB", {"up", "down"}},           // application cursor mode
      {"\x1b[1;2A", {"up"}},                      // with a modifier
      {"\x1b[Z", {"shift-tab"}},
      {"\t\x7f\x08", {"tab", "back", "back"}},
      {"\r\n", {"cr", "lf"}},
      {"\x1b[C\x1b[3~\x1b[15~q", {"q"}},          // right, delete, F5: nothing
      {"\x1bx", {"x"}},                           // alt-x: the escape is dropped
      {"\x1b\x1b[A", {"up"}},
      {"\x1b[1\x01", {"\x01"}},                    // a broken sequence keeps its last byte
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.bytes + 1);
      Pty pty;
      Host::Terminal terminal;
      ASSERT_TRUE(terminal.open(pty.slave, pty.slave));
      EXPECT_EQ(terminal.getInputKind(), Host::Terminal::KeyInput);
      terminal.setRawMode(true);
      pty.type(c.bytes);
      pty.type("#");   // every case ends on a plain key
      Keys expected = c.keys;
      expected.push_back("#");
      EXPECT_EQ(readKeys(terminal, expected.size()), expected);
   }
}

TEST(Terminal, EscapeSequenceSplitAcrossReads)
{
   Pty pty;
   Host::Terminal terminal;
   ASSERT_TRUE(terminal.open(pty.slave, pty.slave));
   terminal.setRawMode(true);
   pty.type("\x1b[");
   pty.waitReadable();
   Host::TerminalKey keys[20];
   EXPECT_EQ(terminal.readKeys(keys, 20), 0u);
   pty.type("A");
   EXPECT_EQ(readKeys(terminal, 1), Keys{"up"});
}

TEST(Terminal, RawModeOnlyWhileAsked)
{
   Pty pty;
   EXPECT_TRUE(pty.canonical());
   {
      Host::Terminal terminal;
      ASSERT_TRUE(terminal.open(pty.slave, pty.slave));
      EXPECT_TRUE(pty.canonical());
      terminal.setRawMode(true);
      EXPECT_TRUE(terminal.isRaw());
      EXPECT_FALSE(pty.canonical());

      // One raw terminal at a time.
      Pty other;
      Host::Terminal second;
      ASSERT_TRUE(second.open(other.slave, other.slave));
      second.setRawMode(true);
      EXPECT_FALSE(second.isRaw());
      EXPECT_TRUE(other.canonical());

      terminal.setRawMode(false);
      EXPECT_TRUE(pty.canonical());
      terminal.setRawMode(true);
      EXPECT_FALSE(pty.canonical());
   }
   EXPECT_TRUE(pty.canonical());   // closed with the object
}

TEST(Terminal, HangUpEndsInputAndGivesTheTerminalBack)
{
   Pty pty;
   Host::Terminal terminal;
   ASSERT_TRUE(terminal.open(pty.slave, pty.slave));
   terminal.setRawMode(true);
   close(pty.master);
   pty.master = open("/dev/null", O_RDWR);   // so the destructor closes something harmless
   Host::TerminalKey keys[20];
   for (int i = 0; i < 5000 && !terminal.inputEnded(); i++)
   {
      terminal.readKeys(keys, 20);
      if (!terminal.inputEnded())
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
   }
   EXPECT_TRUE(terminal.inputEnded());
   EXPECT_FALSE(terminal.isRaw());
   EXPECT_EQ(terminal.readKeys(keys, 20), 0u);
}

TEST(Terminal, LineInputFromAPipe)
{
   int fds[2];
   ASSERT_EQ(pipe(fds), 0);
   Host::Terminal terminal;
   ASSERT_TRUE(terminal.open(fds[0], STDOUT_FILENO, 8));
   EXPECT_EQ(terminal.getInputKind(), Host::Terminal::LineInput);

   std::vector<Host::TerminalLine> lines;
   EXPECT_EQ(terminal.readLines(lines), 0u);   // nothing yet: no wait
   EXPECT_FALSE(terminal.inputEnded());

   // Lines split across writes, CR LF ends, the length limit (8, a ninth byte that is
   // the CR of CR LF does not count) and a NUL byte.
   std::string text = std::string("one\r\ntw") + "o\n12345678\r\n123456789\nn?l\nend";
   text[text.find('?')] = '\0';
   ASSERT_EQ(write(fds[1], text.data(), 6), 6);
   terminal.readLines(lines);
   ASSERT_EQ(write(fds[1], text.data() + 6, text.size() - 6), ssize_t(text.size() - 6));
   close(fds[1]);
   for (int i = 0; i < 10 && !terminal.inputEnded(); i++)
      terminal.readLines(lines);
   EXPECT_TRUE(terminal.inputEnded());

   ASSERT_EQ(lines.size(), 6u);
   EXPECT_EQ(lines[0].text, "one");
   EXPECT_EQ(lines[1].text, "two");
   EXPECT_EQ(lines[2].text, "12345678");
   EXPECT_EQ(lines[2].status, Host::TerminalLine::Ok);
   EXPECT_EQ(lines[3].status, Host::TerminalLine::TooLong);
   EXPECT_EQ(lines[3].length, 9u);
   EXPECT_EQ(lines[3].text, "");
   EXPECT_EQ(lines[4].status, Host::TerminalLine::HasNulByte);
   EXPECT_EQ(lines[5].text, "end");   // the unfinished last line at the end of input
   EXPECT_EQ(terminal.readLines(lines), 0u);
   close(fds[0]);
}

TEST(Terminal, ClosedInputIsNoInput)
{
   int fds[2];
   ASSERT_EQ(pipe(fds), 0);
   close(fds[0]);
   close(fds[1]);
   Host::Terminal terminal;
   EXPECT_FALSE(terminal.open(fds[0], fds[1]));
   EXPECT_TRUE(terminal.inputEnded());
   std::vector<Host::TerminalLine> lines;
   EXPECT_EQ(terminal.readLines(lines), 0u);
   terminal.write("x", 1);   // a bad output is silent
}

TEST(Terminal, WritingToAPipeWithoutReaderDoesNotKill)
{
   int fds[2];
   ASSERT_EQ(pipe(fds), 0);
   close(fds[0]);
   Host::Terminal terminal;
   terminal.open(STDIN_FILENO, fds[1]);
   terminal.write("lost", 4);   // SIGPIPE would end the test program
   terminal.write("lost", 4);
   sigset_t pending;
   sigpending(&pending);
   EXPECT_FALSE(sigismember(&pending, SIGPIPE));
   close(fds[1]);
}

TEST(Terminal, SettingsComeBackOnEveryWayOut)
{
   struct Case
   {
      const char* name;
      void (*end)();
      int signal;     // the child ends through this signal, or 0 for an exit
      int exitCode;   // with an exit: its code
   };
   const Case cases[] = {
      {"fatalExit", [] { Host::fatalExit(3); }, 0, 3},
      {"exit", [] { std::exit(4); }, 0, 4},
      {"hang-up signal", [] { raise(SIGHUP); }, SIGHUP, 0},
      {"abort", [] { std::abort(); }, SIGABRT, 0},
      // A fault some other handler takes care of reaches that handler after the restore.
      {"handled fault", [] { signal(SIGSEGV, exitFromSegvHandler); }, 0, 77},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      Pty pty;
      ASSERT_TRUE(pty.canonical());
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0)
      {
         rlimit noCore = {0, 0};
         setrlimit(RLIMIT_CORE, &noCore);
         signal(SIGHUP, SIG_DFL);
         signal(SIGABRT, SIG_DFL);
         bool handledFault = c.exitCode == 77;
         if (handledFault)
            c.end();
         // Never destroyed: the way out must restore the settings.
         gChildTerminal = new Host::Terminal;
         gChildTerminal->open(pty.slave, pty.slave);
         gChildTerminal->setRawMode(true);
         if (!gChildTerminal->isRaw())
            _exit(90);
         if (handledFault)
            raise(SIGSEGV);
         else
            c.end();
         _exit(91);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      if (c.signal)
      {
         ASSERT_TRUE(WIFSIGNALED(status)) << status;
         EXPECT_EQ(WTERMSIG(status), c.signal);
      }
      else
      {
         ASSERT_TRUE(WIFEXITED(status)) << status;
         EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
      }
      EXPECT_TRUE(pty.canonical());
   }
}

TEST(Terminal, StopGivesTheTerminalBackUntilContinued)
{
   Pty pty;
   pid_t child = fork();
   ASSERT_GE(child, 0);
   if (child == 0)
   {
      setpgid(0, 0);   // a process group of its own, which the stop signal really stops
      signal(SIGTSTP, SIG_DFL);
      Host::Terminal terminal;
      terminal.open(pty.slave, pty.slave);
      terminal.setRawMode(true);
      if (!terminal.isRaw())
         _exit(90);
      raise(SIGTSTP);
      // Continued: raw again.
      termios settings;
      tcgetattr(pty.slave, &settings);
      _exit(terminal.isRaw() && !(settings.c_lflag & ICANON) ? 0 : 92);
   }
   int status = 0;
   ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
   ASSERT_TRUE(WIFSTOPPED(status)) << status;
   EXPECT_TRUE(pty.canonical());   // stopped: the shell has its terminal back
   kill(child, SIGCONT);
   ASSERT_EQ(waitpid(child, &status, 0), child);
   ASSERT_TRUE(WIFEXITED(status)) << status;
   EXPECT_EQ(WEXITSTATUS(status), 0);
}
