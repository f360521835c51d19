#pragma once
// Runs the engine binary named by ENGINE_BINARY as a child process in a folder, without
// a display, its console echoed to the files "stdout" and "stderr" there (standard
// output only with echoStdout; with oneFile both outputs go to "stdout").
#include <string>
#include <utility>
#include <vector>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

/// Starts the engine with args in folder; the child's id, or -1 when it could not start
/// (also when ENGINE_BINARY is not set).
inline pid_t startEngine(const std::string& folder, const std::vector<std::string>& args,
                         bool echoStdout = true, bool oneFile = false)
{
   const char* binary = std::getenv("ENGINE_BINARY");
   if (!binary)
      return -1;
   pid_t pid = fork();
   if (pid == 0)
   {
      if (chdir(folder.c_str()) != 0)
         _exit(126);
      int out = open("stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int err = oneFile ? out : open("stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      dup2(err, 2);
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      if (echoStdout)
         setenv("ENGINE_ECHO_STDOUT", "1", 1);
      else
         unsetenv("ENGINE_ECHO_STDOUT");
      setenv("ENGINE_NO_MESSAGE_BOX", "1", 1);
      std::vector<char*> argv{const_cast<char*>(binary)};
      for (const std::string& arg : args)
         argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execv(binary, argv.data());
      _exit(127);
   }
   return pid;
}

/// Waits for a child from startEngine; its exit code, or -1.
inline int waitEngine(pid_t pid)
{
   int status = 0;
   if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
      return -1;
   return WEXITSTATUS(status);
}

/// Script text that, run after a server's set-up, writes the file "state/ready.txt" in
/// its folder.
inline const char WriteReadyFile[] = "\n%ready = new FileObject();\n%ready.openForWrite(\"state/ready.txt\");\n"
                                     "%ready.writeLine(\"ready\");\n%ready.close();\n%ready.delete();\n";

/// Waits until file exists; false after 20 seconds without it.
inline bool waitForFile(const std::filesystem::path& file)
{
   for (int waited = 0; waited < 20000; waited += 20)
   {
      if (std::filesystem::exists(file))
         return true;
      usleep(20000);
   }
   return false;
}

/// The whole text of a file ("" when it cannot be read).
inline std::string readTextFile(const std::filesystem::path& path)
{
   std::ifstream in(path);
   std::stringstream text;
   text << in.rdbuf();
   return text.str();
}

/// Writes folder/main.cs (making the folder): text with every occurrence of each name in
/// replacements, in their order, replaced by its value.
inline void writeMainScript(const std::filesystem::path& folder, std::string text,
                            const std::vector<std::pair<std::string, std::string>>& replacements)
{
   std::filesystem::create_directories(folder);
   for (const auto& [name, value] : replacements)
      for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
         text.replace(at, name.size(), value);
   std::ofstream(folder / "main.cs") << text;
}

/// A test with a fresh folder of its own (mDir) to run the engine in, removed after it.
class EngineFolderTest : public ::testing::Test
{
protected:
   std::filesystem::path mDir;

   void SetUp() override
   {
      std::string pattern = (std::filesystem::temp_directory_path() / "engineFolder.XXXXXX").string();
      ASSERT_NE(mkdtemp(pattern.data()), nullptr);
      mDir = pattern;
   }
   void TearDown() override
   {
      if (!mDir.empty())
         std::filesystem::remove_all(mDir);
   }

   /// Writes text to the file name in the folder (making its folders).
   void write(const std::string& name, const std::string& text)
   {
      std::filesystem::create_directories((mDir / name).parent_path());
      std::ofstream(mDir / name, std::ios::binary) << text;
   }
   std::string read(const std::string& name) { return readTextFile(mDir / name); }
};
