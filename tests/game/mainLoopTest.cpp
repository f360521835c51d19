// The main loop: event routing, the time check, the pass, start-up and shutdown.
#include "fakeServices.h"
#include "host/hostMessageQueue.h"
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

TEST_F(MainLoopFixture, InputRoutingOrder)
{
   struct Case
   {
      bool canvas;
      bool globalHandles;
      bool canvasHandles;
      CallLog expected;
   };
   const Case cases[] = {
      {true, true, false, {"global:5"}},                          // never reaches the canvas
      {true, false, true, {"global:5", "canvas:5"}},              // never reaches the other maps
      {true, false, false, {"global:5", "canvas:5", "active:5"}},
      {false, false, false, {"global:5", "active:5"}},
   };
   for (const Case& c : cases)
   {
      services.log.clear();
      services.globalHandles = c.globalHandles;
      services.canvasHandles = c.canvasHandles;
      EngineServices::setCanvas(c.canvas ? &services : nullptr);
      InputEvent event{};
      event.objectInstance = 5;
      game.postEvent(event.header);
      game.processEvents();
      EXPECT_EQ(services.log, c.expected) << c.canvas << c.globalHandles << c.canvasHandles;
   }
}

TEST_F(MainLoopFixture, HandlersReachTheirSubsystems)
{
   MouseMoveEvent move{};
   move.x = -4;
   move.y = 9;
   PacketReceiveEvent packet{};
   const U8 bytes[3] = {1, 2, 3};
   packet.set(NetAddress{}, bytes, 3);
   game.postEvent(move.header);
   game.postEvent(packet.header);
   game.processEvents();
   game.textureKill();
   game.textureResurrect();
   game.refreshWindow();
   EXPECT_EQ(services.log, (CallLog{"canvasMove:-4,9", "packet:3", "textureKill", "textureResurrect", "resetUpdateRegions"}));

   // Without a canvas, mouse moves and refreshes go nowhere.
   services.log.clear();
   EngineServices::setCanvas(nullptr);
   game.postEvent(move.header);
   game.processEvents();
   game.refreshWindow();
   EXPECT_TRUE(services.log.empty());
}

TEST_F(MainLoopFixture, ConsoleTextRunsAtTheNextAdvance)
{
   ConsoleEvent console{};
   console.set("echo(1);");
   TimeEvent time{};
   time.elapsedMs = 16;
   game.postEvent(console.header);
   game.postEvent(time.header);
   game.processEvents();
   EXPECT_EQ(services.calls("postEval:"), (CallLog{"postEval:echo(1);"}));
   CallLog order;
   for (const std::string& s : services.log)
      if (s.rfind("postEval:", 0) == 0 || s.rfind("advance:", 0) == 0 || s.rfind("eval:", 0) == 0)
         order.push_back(s);
   EXPECT_EQ(order, (CallLog{"postEval:echo(1);", "advance:16", "eval:echo(1);"}));
}

TEST_F(MainLoopFixture, TimeCheckHonoursTheProcessInterval)
{
   struct Step
   {
      const char* interval;
      F64 clockAdvanceMs;
      bool posted;
      U32 elapsed;
   };
   const Step steps[] = {
      {"0", 0.0, false, 0},      // no time passed: nothing to report
      {"0", 0.6, false, 0},
      {"0", 0.6, true, 1},       // the 0.2 ms left over carries on
      {"5", 3.0, false, 0},
      {"5", 2.0, false, 0},      // 5 is not more than 5
      {"5", 1.0, true, 6},
      {"-3", 1.0, true, 1},      // a negative interval counts as 0
      {"abc", 1.0, true, 1},
   };
   for (const Step& s : steps)
   {
      Con::setVariable("pref::timeManagerProcessInterval", s.interval);
      clock.now += U64(s.clockAdvanceMs * 1000000.0);
      game.checkTime();
      services.log.clear();
      game.processEvents();
      CallLog expected;
      if (s.posted)
         expected.push_back("advance:" + std::to_string(s.elapsed));
      EXPECT_EQ(services.calls("advance:"), expected) << "interval '" << s.interval << "' after +" << s.clockAdvanceMs;
   }
}

TEST_F(MainLoopFixture, LoopPassPollsThenDispatches)
{
   clock.now += 5000000;
   game.runLoopPass();
   ASSERT_FALSE(services.log.empty());
   EXPECT_EQ(services.log.front(), "netPoll");
   EXPECT_EQ(services.calls("advance:"), (CallLog{"advance:5"}));
   EXPECT_STREQ(Con::getVariable("Sim::Time"), "0.005");
}

namespace {

// main() ends by shutting the libraries down: the console, the resource manager and
// the string table every class namespace and command keeps its name in. A test that
// runs it does so in a forked child, so that the tests after it keep their engine.
// The child prints the expectations that failed in it and exits with 1.
void exitWithChildResult()
{
   const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
   for (int i = 0; i < result->total_part_count(); i++)
      if (result->GetTestPartResult(i).failed())
         std::fprintf(stderr, "%s\n", result->GetTestPartResult(i).message());
   std::exit(::testing::Test::HasFailure() ? 1 : 0);
}

template <class Body>
void inChildProcess(Body body)
{
   EXPECT_EXIT(
      {
         body();
         exitWithChildResult();
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace

TEST_F(MainLoopFixture, MainRunsTheLoopUntilQuit)
{
   inChildProcess([this] {
      Host::postQuitMessage(0);
      const char* argv[] = {"/opt/game/engine", "start.cs"};
      EXPECT_EQ(game.main(2, argv), 0);
      EXPECT_FALSE(game.isRunning());
      EXPECT_EQ(services.variablesAtEntryScript, (CallLog{"2", "/opt/game/engine", "start.cs", "windows", "1"}));

      CallLog milestones;
      for (const std::string& s : services.log)
         if (s == "simInit" || s == "globalActionMap" || s.rfind("entryScript", 0) == 0 || s == "netPoll" ||
             s == "onExit" || s == "simShutdown")
            milestones.push_back(s);
      EXPECT_EQ(milestones,
                (CallLog{"simInit", "globalActionMap", "entryScript:2", "netPoll", "onExit", "simShutdown"}));
   });
}

TEST_F(MainLoopFixture, FailedGameStartShutsDownWithoutRunningTheLoop)
{
   inChildProcess([this] {
      services.entryScriptFound = false;
      const char* argv[] = {"/opt/game/engine"};
      EXPECT_EQ(game.main(1, argv), 1);
      EXPECT_EQ(services.log, (CallLog{"simInit", "globalActionMap", "entryScript:1", "onExit", "simShutdown"}));
   });
}

namespace {

// Starts the engine without a display in gameDir, with the entry script when one is
// named; the child's pid, or -1.
pid_t startEngine(const char* binary, const char* gameDir, const char* entryScript)
{
   pid_t pid = fork();
   if (pid == 0)
   {
      if (chdir(gameDir) != 0)
         _exit(126);
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      execl(binary, binary, entryScript, static_cast<char*>(nullptr));
      _exit(127);
   }
   return pid;
}

}  // namespace

// The engine started without a display runs its loop and ends cleanly on SIGTERM.
TEST(EngineProcess, ExitsWithZeroOnSigterm)
{
   const char* binary = std::getenv("ENGINE_BINARY");
   ASSERT_NE(binary, nullptr);
   // A game folder whose entry script returns at once, so the loop runs until the signal.
   char gameDir[] = "/tmp/engineProcess.XXXXXX";
   ASSERT_NE(mkdtemp(gameDir), nullptr);
   const std::string entryScript = std::string(gameDir) + "/main.cs";
   std::ofstream(entryScript).close();
   pid_t pid = startEngine(binary, gameDir, nullptr);
   ASSERT_GE(pid, 0);

   // Wait until the engine catches SIGTERM, so the signal asks it to quit instead of
   // killing it outright.
   auto catchesSigterm = [pid] {
      std::ifstream status("/proc/" + std::to_string(pid) + "/status");
      std::string line;
      while (std::getline(status, line))
         if (line.rfind("SigCgt:", 0) == 0)
            return (std::strtoull(line.c_str() + 7, nullptr, 16) >> (SIGTERM - 1)) & 1;
      return 0ull;
   };
   int status = 0;
   bool exitedEarly = false;
   for (int i = 0; i < 3000 && !catchesSigterm(); i++)
   {
      if (waitpid(pid, &status, WNOHANG) == pid)
      {
         exitedEarly = true;
         break;
      }
      usleep(10000);
   }
   ASSERT_FALSE(exitedEarly) << "the engine ended before it was asked to";
   ASSERT_EQ(kill(pid, SIGTERM), 0);

   // Bounded wait, so a hung engine fails the test instead of stalling the run.
   pid_t done = 0;
   for (int i = 0; i < 3000 && done == 0; i++)
   {
      done = waitpid(pid, &status, WNOHANG);
      if (done == 0)
         usleep(10000);
   }
   if (done == 0)
   {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      FAIL() << "the engine did not end after SIGTERM";
   }
   std::remove(entryScript.c_str());
   rmdir(gameDir);
   ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
   EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A script that never returns to the main loop: the first SIGINT or SIGTERM only posts
// quit, the second ends the process with that signal after the exit hooks, so the
// console log and a console logger keep every line written.
TEST(EngineProcess, SecondQuitSignalEndsALoopingScript)
{
   const char* binary = std::getenv("ENGINE_BINARY");
   ASSERT_NE(binary, nullptr);
   auto readAll = [](const std::string& path) {
      std::ifstream in(path, std::ios::binary);
      return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   };
   for (int sig : {SIGINT, SIGTERM})
   {
      char gameDir[] = "/tmp/engineLoop.XXXXXX";
      ASSERT_NE(mkdtemp(gameDir), nullptr);
      const std::string dir = gameDir;
      std::ofstream(dir + "/main.cs") << "setLogMode(2);\n"
                                         "new ConsoleLogger(logger, \"logs/run.txt\");\n"
                                         "for (%i = 0; %i < 300; %i++)\n"
                                         "   echo(\"line \" @ %i);\n"
                                         "%f = new FileObject();\n"
                                         "%f.openForWrite(\"data/ready.txt\");\n"
                                         "%f.close();\n"
                                         "for (;;) {}\n";
      pid_t pid = startEngine(binary, gameDir, "main.cs");
      ASSERT_GE(pid, 0);
      auto waitEnd = [pid](int tries, int* status) {
         for (int i = 0; i < tries; i++)
         {
            if (waitpid(pid, status, WNOHANG) == pid)
               return true;
            usleep(10000);
         }
         return false;
      };
      int status = 0;
      bool ready = false;
      for (int i = 0; i < 6000 && !ready; i++)
      {
         ready = access((dir + "/data/ready.txt").c_str(), F_OK) == 0;
         if (!ready && waitEnd(1, &status))
            FAIL() << "the engine ended before the loop; status " << status;
      }
      if (!ready)
      {
         kill(pid, SIGKILL);
         waitpid(pid, &status, 0);
         FAIL() << "the script never reached its loop";
      }

      ASSERT_EQ(kill(pid, sig), 0);
      EXPECT_FALSE(waitEnd(30, &status)) << "the first signal ended the looping script";
      ASSERT_EQ(kill(pid, sig), 0);
      // Bounded, so a hung engine fails the test instead of stalling the run.
      if (!waitEnd(1000, &status))
      {
         kill(pid, SIGKILL);
         waitpid(pid, &status, 0);
         FAIL() << "the second signal did not end the engine";
      }
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;

      std::string expected;
      for (int i = 0; i < 300; i++)
         expected += "line " + std::to_string(i) + "\r\n";
      const std::string log = readAll(dir + "/console.log");
      EXPECT_NE(log.find(expected), std::string::npos) << "console.log:\n" << log;
      EXPECT_EQ(readAll(dir + "/logs/run.txt"), expected);
      std::filesystem::remove_all(dir);
   }
}

namespace {

/// Runs the engine without a display on an entry script of text; the CPU seconds (user and
/// system) the child used, or -1 when it did not end with 0 within 30 seconds.
double engineCpuSeconds(const char* binary, const std::string& text)
{
   char gameDir[] = "/tmp/engineIdle.XXXXXX";
   if (!mkdtemp(gameDir))
      return -1;
   std::ofstream(std::string(gameDir) + "/main.cs") << text;
   pid_t pid = startEngine(binary, gameDir, "main.cs");
   if (pid < 0)
      return -1;
   int status = 0;
   rusage usage{};
   pid_t done = 0;
   for (int i = 0; i < 3000 && done == 0; i++)
   {
      done = wait4(pid, &status, WNOHANG, &usage);
      if (done == 0)
         usleep(10000);
   }
   if (done == 0)
   {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
   }
   std::filesystem::remove_all(gameDir);
   if (done != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return -1;
   auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
   return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

// Without a window, an engine waiting on a scheduled event sleeps instead of spinning.
// Three idle seconds: a spinning engine spends about 3 s of CPU on a quiet machine, a
// sleeping one nearly none beyond start-up and shutdown. The bound of 1 s leaves room for
// a start-up slowed by a busy machine (the two runs' start-ups need not cost the same)
// and still fails an engine that spins for a third of the wait.
TEST(EngineProcess, AnIdleEngineWithoutAWindowSleeps)
{
   const char* binary = std::getenv("ENGINE_BINARY");
   ASSERT_NE(binary, nullptr);
   const double startAndStop = engineCpuSeconds(binary, "quit();\n");
   const double idle = engineCpuSeconds(binary, "schedule(3000, 0, quit);\n");
   ASSERT_GE(startAndStop, 0.0);
   ASSERT_GE(idle, 0.0);
   EXPECT_LT(idle - startAndStop, 1.0) << "idle run " << idle << " s, start and stop " << startAndStop << " s";
}
