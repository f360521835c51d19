#pragma once
// Runs the demo game (demo/main.cs) in a fresh temporary folder under the real engine
// and reads back what it printed and the screenshot it saved.
#include "console/console.h"
#include "platform/fileStream.h"
#include "core/frameAllocator.h"
#include "platform/stringTable.h"
#include "ygl/gBitmap.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace demoTest {

namespace fs = std::filesystem;

/// A folder holding a copy of the demo's scripts and pictures.
struct DemoFolder
{
   fs::path dir;

   /// False without a display, the engine or the demo (the test skips then).
   bool create(const char* prefix)
   {
      const char* display = std::getenv("DISPLAY");
      const char* data = std::getenv("ENGINE_TEST_DATA");
      if (!display || !*display || !std::getenv("ENGINE_BINARY") || !data)
         return false;
      const fs::path demo = fs::path(data).parent_path().parent_path() / "demo" / "main.cs";
      std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + ".XXXXXX")).string();
      if (!fs::exists(demo) || !mkdtemp(pattern.data()))
         return false;
      dir = fs::canonical(pattern);
      // The entry script, the scripts it executes and its pictures.
      for (const fs::directory_entry& entry : fs::directory_iterator(demo.parent_path()))
         if (entry.is_regular_file() && (entry.path().extension() == ".cs" || entry.path().extension() == ".png"))
            fs::copy_file(entry.path(), dir / entry.path().filename());
      return true;
   }

   ~DemoFolder()
   {
      if (!dir.empty())
         fs::remove_all(dir);
   }

   /// Runs the demo with the arguments; its exit code (-1 when it did not exit), what
   /// it printed in out.
   int run(const std::string& arguments, std::string& out, const std::string& wrapper = "") const
   {
      const std::string command = "cd '" + dir.string() + "' && ENGINE_INSTANCE_DIR='" + dir.string() +
                                  "' ENGINE_ECHO_STDOUT=1 ENGINE_NO_MESSAGE_BOX=1 " + wrapper + "'" +
                                  std::getenv("ENGINE_BINARY") + "' main.cs " + arguments +
                                  " > out.txt 2> err.txt";
      const int status = std::system(command.c_str());
      std::ifstream outFile(dir / "out.txt");
      out.assign(std::istreambuf_iterator<char>(outFile), std::istreambuf_iterator<char>());
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
};

}  // namespace demoTest
