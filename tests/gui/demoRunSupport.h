#pragma once
// Runs the demo game (demo/main.cs) in a fresh temporary folder under the real engine
// and reads back what it printed and the screenshot it saved.
#include "console/console.h"
#include "platform/fileStream.h"
#include "core/frameAllocator.h"
#include "platform/stringTable.h"
#include "ygl/gBitmap.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace demoTest {

namespace fs = std::filesystem;

/// A bound for waits on the engine that only a hung run reaches: a loaded machine
/// may take many times the usual few seconds.
const int HangSeconds = 300;

/// A folder holding a copy of the demo's scripts and pictures.
struct DemoFolder
{
   fs::path dir;
   /// The entry script the engine is started with.
   std::string entry = "main.cs";

   /// False without a display, the engine or the demo (the test skips then).
   bool create(const char* prefix)
   {
      const fs::path root = sourceTree();
      const fs::path demo = root / "demo" / "main.cs";
      if (root.empty() || !fs::exists(demo) || !makeFolder(prefix))
         return false;
      // The entry script, the scripts it executes and its pictures.
      for (const fs::directory_entry& entry : fs::directory_iterator(demo.parent_path()))
         if (entry.is_regular_file() && (entry.path().extension() == ".cs" || entry.path().extension() == ".png"))
            fs::copy_file(entry.path(), dir / entry.path().filename());
      return true;
   }

   /// The same with the guide's game (tests/scripts/guideGame) in place of the demo:
   /// its entry script becomes main.cs.
   bool createGuideGame(const char* prefix)
   {
      const fs::path root = sourceTree();
      const fs::path game = root / "tests" / "scripts" / "guideGame";
      if (root.empty() || !fs::exists(game) || !makeFolder(prefix))
         return false;
      fs::copy(game, dir, fs::copy_options::recursive);
      fs::copy_file(game.parent_path() / "guideGame.cs", dir / "main.cs");
      return true;
   }

   /// The same with a script test of tests/scripts in place of the demo: its entry
   /// script, the folder of its name and the files its .copies list names, laid out
   /// as the script test lays them out.
   bool createScriptTest(const char* prefix, const std::string& stem)
   {
      const fs::path root = sourceTree();
      const fs::path scripts = root / "tests" / "scripts";
      if (root.empty() || !fs::exists(scripts / (stem + ".cs")) || !makeFolder(prefix))
         return false;
      fs::copy_file(scripts / (stem + ".cs"), dir / (stem + ".cs"));
      if (fs::exists(scripts / stem))
         fs::copy(scripts / stem, dir, fs::copy_options::recursive);
      std::ifstream copies(scripts / (stem + ".copies"));
      std::string from, to;
      while (copies >> from >> to)
      {
         fs::create_directories((dir / to).parent_path());
         fs::copy_file(root / from, dir / to);
      }
      entry = stem + ".cs";
      return true;
   }

   ~DemoFolder()
   {
      if (mPid > 0)
      {
         kill(mPid, SIGKILL);
         waitpid(mPid, nullptr, 0);
      }
      if (!dir.empty())
         fs::remove_all(dir);
   }

   /// Runs the demo with the arguments; its exit code (-1 when it did not exit), what
   /// it printed in out.
   int run(const std::string& arguments, std::string& out, const std::string& wrapper = "") const
   {
      const int status = std::system(command(arguments, wrapper).c_str());
      out = output();
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
   }

   /// What the demo printed so far.
   std::string output() const
   {
      std::ifstream outFile(dir / "out.txt");
      return std::string(std::istreambuf_iterator<char>(outFile), std::istreambuf_iterator<char>());
   }

   // ---- a run in the background ----

   /// Starts the demo with the arguments and returns at once; false when it could not.
   bool start(const std::string& arguments)
   {
      const std::string line = command(arguments, "exec ");
      mPid = fork();
      if (mPid == 0)
      {
         execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
         _exit(127);
      }
      return mPid > 0;
   }

   /// Waits until the started demo has printed the text; false when it ended first or
   /// HangSeconds passed.
   bool waitForOutput(const std::string& text)
   {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(HangSeconds);
      while (std::chrono::steady_clock::now() < deadline)
      {
         if (output().find(text) != std::string::npos)
            return true;
         if (!isRunning())
            return output().find(text) != std::string::npos;
         std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      return false;
   }

   /// Whether the started demo has not ended yet.
   bool isRunning()
   {
      if (mPid <= 0)
         return false;
      int status = 0;
      if (waitpid(mPid, &status, WNOHANG) == 0)
         return true;
      mPid = -1;
      mEndStatus = status;
      return false;
   }

   /// Asks the started demo to quit (SIGTERM) and waits for it; its exit code (-1 when
   /// it did not exit), what it printed in out.
   int stop(std::string& out)
   {
      if (isRunning())
      {
         kill(mPid, SIGTERM);
         waitpid(mPid, &mEndStatus, 0);
         mPid = -1;
      }
      out = output();
      return WIFEXITED(mEndStatus) ? WEXITSTATUS(mEndStatus) : -1;
   }

   /// Runs the demo for at most the given seconds, then ends it with SIGTERM; 124 when it
   /// was still running then, else its exit code.
   int runFor(int seconds, const std::string& arguments, std::string& out) const
   {
      return run(arguments, out, "timeout -s TERM " + std::to_string(seconds) + " ");
   }

   /// Reads a PNG the demo saved in the folder.
   bool readShot(const char* name, GBitmap& shot) const
   {
      if (!StringTable)
         InternedStringTable::create();
      Con::init();
      if (FrameAllocator::getHighWaterMark() == 0)
         FrameAllocator::init(0x300000);
      FileStream stream;
      return stream.open((dir / name).string().c_str(), File::Read) && GBitmap::readPng(stream, shot);
   }

private:
   /// The source tree, or "" without a display or the engine.
   static fs::path sourceTree()
   {
      const char* display = std::getenv("DISPLAY");
      const char* data = std::getenv("ENGINE_TEST_DATA");
      if (!display || !*display || !std::getenv("ENGINE_BINARY") || !data)
         return fs::path();
      return fs::path(data).parent_path().parent_path();
   }

   bool makeFolder(const char* prefix)
   {
      std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + ".XXXXXX")).string();
      if (!mkdtemp(pattern.data()))
         return false;
      dir = fs::canonical(pattern);
      return true;
   }

   std::string command(const std::string& arguments, const std::string& wrapper) const
   {
      return "cd '" + dir.string() + "' && ENGINE_INSTANCE_DIR='" + dir.string() +
             "' ENGINE_ECHO_STDOUT=1 ENGINE_NO_MESSAGE_BOX=1 " + wrapper + "'" + std::getenv("ENGINE_BINARY") +
             "' '" + entry + "' " + arguments + " > out.txt 2> err.txt";
   }

   pid_t mPid = -1;
   int mEndStatus = 0;
};

}  // namespace demoTest
