/*
 * Checks how the host layer starts and collects child processes, opens URLs, ends the process and
 * answers message boxes without a display. Outcomes are observed from outside: files that children
 * write, exit codes, a pipe and captured stderr. Anything that calls fatalExit runs in a child
 * process, so the test program survives and its own list of exit hooks stays untouched.
 */
#include "host/hostClock.h"
#include "host/hostMessageBox.h"
#include "host/hostProcess.h"
#include "tempFolder.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// A file that does not exist reads as an empty string, which lets waitForFile poll before the
// child has created it.
std::string readFile(const std::string& path)
{
   std::ifstream in(path);
   std::stringstream s;
   s << in.rdbuf();
   return s.str();
}

// Waits (bounded) for a file a detached child writes.
bool waitForFile(const std::string& path, const std::string& lastLine)
{
   // 1000 tries with 10 ms between them give up after about ten seconds.
   for (int i = 0; i < 1000; ++i)
   {
      if (readFile(path).find(lastLine) != std::string::npos)
         return true;
      Host::sleepMilliseconds(10);
   }
   return false;
}
}  // namespace

TEST(HostProcess, ExecutablePathIsThisProgram)
{
   std::string path = Host::executablePath();
   EXPECT_EQ(std::filesystem::path(path).filename(), "host_tests");
   EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(HostProcess, SpawnPassesArgumentsWithoutAShell)
{
   TempFolder dir;
   // A shell would split this at the spaces and run the embedded touch, creating a file called
   // pwned. Passed as one argument, it is just an odd file name.
   const std::string odd = dir.file("a b; touch pwned $(id) \"q\"");
   S32 pid = 0;
   ASSERT_TRUE(Host::spawnProcess("touch", {odd}, &pid));
   S32 code = -1;
   ASSERT_TRUE(Host::waitProcess(pid, &code));
   EXPECT_EQ(code, 0);
   EXPECT_TRUE(std::filesystem::exists(odd));
   EXPECT_FALSE(std::filesystem::exists(dir.file("pwned")));
   // A relative name would land in the working directory, so that is checked as well as the
   // folder.
   EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(HostProcess, SpawnReportsExitCodesAndMissingPrograms)
{
   S32 pid = 0;
   S32 code = -1;
   ASSERT_TRUE(Host::spawnProcess("/bin/false", {}, &pid));
   ASSERT_TRUE(Host::waitProcess(pid, &code));
   EXPECT_EQ(code, 1);
   EXPECT_FALSE(Host::waitProcess(pid, &code));   // already collected
   EXPECT_FALSE(Host::spawnProcess("no-such-program-here", {}));
   EXPECT_FALSE(Host::spawnProcess("", {}));
   EXPECT_TRUE(Host::spawnProcess("true", {}));   // reaped later without a wait
   Host::reapChildProcesses();
}

TEST(HostProcess, OpenUrlStartsXdgOpenWithTheUrlAsOneArgument)
{
   TempFolder dir;
   const std::string script = dir.file("xdg-open");
   {
      std::ofstream out(script);
      // The fake xdg-open prints each argument in brackets on its own line, so a split URL would
      // show as several pairs. It writes to a temporary name and renames it, so the polling test
      // cannot read half a file.
      out << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$URL_OUT.tmp\"\n"
             "mv \"$URL_OUT.tmp\" \"$URL_OUT\"\n";
   }
   std::filesystem::permissions(script, std::filesystem::perms::owner_all);
   const char* oldPath = std::getenv("PATH");
   // Copied because setenv may invalidate the pointer that getenv returned.
   std::string savedPath = oldPath ? oldPath : "";
   setenv("PATH", (dir.path() + ":" + savedPath).c_str(), 1);
   setenv("URL_OUT", dir.file("args").c_str(), 1);

   const char* url = "http://example.invalid/a b?x=1&y=\"2\";id";
   EXPECT_TRUE(Host::openUrl(url));
   EXPECT_TRUE(waitForFile(dir.file("args"), "]\n"));
   EXPECT_EQ(readFile(dir.file("args")), std::string("[") + url + "]\n");

   EXPECT_FALSE(Host::openUrl(""));
   EXPECT_FALSE(Host::openUrl(nullptr));
   // A leading dash would reach xdg-open as an option, so it is refused.
   EXPECT_FALSE(Host::openUrl("--help"));

   setenv("PATH", dir.file("empty").c_str(), 1);   // no xdg-open anywhere
   EXPECT_FALSE(Host::openUrl("http://example.invalid/"));
   setenv("PATH", savedPath.c_str(), 1);
   unsetenv("URL_OUT");
}

namespace {
void hookA() { std::fputs("hook A\n", stderr); }
void hookB() { std::fputs("hook B\n", stderr); }
// Calls fatalExit from within a hook, to test ending the process while it is already ending.
void hookEndsAgain()
{
   std::fputs("hook again\n", stderr);
   Host::fatalExit(9);
}
}  // namespace

TEST(HostProcessDeathTest, FatalExitRunsHooksLastFirstThenExits)
{
   // Adding hookA again neither runs it twice nor moves it: the order stays B, then A. The closing
   // $ in the pattern rules out a further hook line.
   EXPECT_EXIT(
      {
         Host::addExitHook(hookA);
         Host::addExitHook(hookB);
         Host::addExitHook(hookA);   // twice: once
         std::printf("buffered output survives");
         Host::fatalExit(7);
      },
      ::testing::ExitedWithCode(7), "hook B\nhook A\n$");
   // hookEndsAgain was added last and runs first. Its nested call carries on with hookA without
   // repeating itself, and its code 9 replaces the outer 3.
   EXPECT_EXIT(
      {
         Host::addExitHook(hookA);
         Host::addExitHook(hookB);
         Host::removeExitHook(hookB);
         Host::addExitHook(hookEndsAgain);
         Host::fatalExit(3);
      },
      ::testing::ExitedWithCode(9), "hook again\nhook A\n$");
}

TEST(HostProcess, FatalExitFlushesBufferedStdout)
{
   // A child writes to a pipe through stdio and ends through fatalExit.
   int fds[2];
   ASSERT_EQ(pipe(fds), 0);
   pid_t pid = fork();
   ASSERT_GE(pid, 0);
   if (pid == 0)
   {
      close(fds[0]);
      // With stdout on a pipe, stdio holds the text in its buffer, so it arrives only if fatalExit
      // flushes.
      dup2(fds[1], 1);
      std::printf("last words");
      Host::fatalExit(4);
   }
   // The read loop ends only when every write end is closed, so the parent must give up its own
   // copy.
   close(fds[1]);
   std::string got;
   char buf[64];
   ssize_t n;
   while ((n = read(fds[0], buf, sizeof buf)) > 0)
      got.append(buf, size_t(n));
   close(fds[0]);
   int status = 0;
   waitpid(pid, &status, 0);
   EXPECT_TRUE(WIFEXITED(status));
   EXPECT_EQ(WEXITSTATUS(status), 4);
   EXPECT_EQ(got, "last words");
}

TEST(HostMessageBox, HeadlessPrintsAndTakesTheDefault)
{
   setenv("ENGINE_NO_MESSAGE_BOX", "1", 1);
   // Without a display the answer is the declining one, Cancel or No, wherever the buttons offer
   // it.
   struct Case {
      Host::MessageBoxButtons buttons;
      Host::MessageBoxResult expected;
   } cases[] = {
      {Host::MBOk, Host::MROk},
      {Host::MBOkCancel, Host::MRCancel},
      {Host::MBRetryCancel, Host::MRCancel},
      {Host::MBYesNo, Host::MRNo},
   };
   for (const Case& c : cases)
   {
      ::testing::internal::CaptureStderr();
      EXPECT_EQ(Host::messageBox("Fatal-ISV: (a.cpp @ 3)", "text", c.buttons), c.expected);
      EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Fatal-ISV: (a.cpp @ 3): text\n");
   }
}
