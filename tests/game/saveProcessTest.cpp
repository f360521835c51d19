// Saves in a real engine process: a file-size limit fails the save, not the engine,
// and the hidden temporary file of a save cut short by a kill goes at the next save.
#include "game/engineProcess.h"
#include <gtest/gtest.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SaveProcessTest : public EngineFolderTest
{
protected:
   // GTEST_SKIP returns from here, so the base SetUp does not run without an engine to start.
   void SetUp() override
   {
      if (!std::getenv("ENGINE_BINARY"))
         GTEST_SKIP() << "ENGINE_BINARY is not set";
      EngineFolderTest::SetUp();
   }
   // Temporary files of a save are told apart by their leading dot. The iterator itself leaves out
   // "." and "..", so a folder without such files gives an empty list.
   std::vector<std::string> hiddenFiles(const std::string& folder)
   {
      std::vector<std::string> names;
      for (const auto& entry : fs::directory_iterator(mDir / folder))
         if (entry.path().filename().string()[0] == '.')
            names.push_back(entry.path().filename().string());
      return names;
   }

   /// Starts the engine on main.cs as `ulimit -f` would: writes past limit bytes
   /// fail, and SIGXFSZ has its default action (ending the process) unless the
   /// engine ignores it.
   pid_t startLimited(rlim_t limit)
   {
      struct rlimit old;
      getrlimit(RLIMIT_FSIZE, &old);
      struct rlimit small = old;
      // Only the soft limit is lowered. The hard limit stays, which lets the test process raise
      // its own limit again afterwards.
      small.rlim_cur = limit;
      // An ignored signal stays ignored in a started program, so the default is set here first.
      // Otherwise the engine could survive merely because the test process ignored SIGXFSZ.
      void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_DFL);
      setrlimit(RLIMIT_FSIZE, &small);
      const pid_t pid = startEngine(mDir.string(), {"main.cs"});
      // The child has inherited the limit by now. It is lifted here so that the test's own writes
      // do not fail.
      setrlimit(RLIMIT_FSIZE, &old);
      std::signal(SIGXFSZ, oldHandler);
      return pid;
   }
};

// bigText doubles 10 characters nine times, giving 5120. Forty of them are 204800 bytes, and the
// nine joined in $Pref::Big are 46080, so each write goes past the 40960 byte limit. The script
// tries a group save, a plain save, an append and an export in turn, and "survived" shows that it
// got through them all.
const char BigLevel[] = R"(function onExit() {}
function bigText() { %t = "0123456789"; for (%i = 0; %i < 9; %i++) %t = %t @ %t; return %t; }
$level = new SimGroup(Level);
for (%i = 0; %i < 40; %i++)
   $level.add(new ScriptObject() { note = bigText(); });
function saveLevel()
{
   $level.save("levels/level.cs");
   %f = new FileObject();
   %f.openForWrite("levels/level.0.lyr");
   for (%i = 0; %i < 40; %i++)
      %f.writeLine(bigText());
   %f.close();
   %f.delete();
   return true;
}
echo("together " @ writeFilesTogether(saveLevel));
echo("save " @ $level.save("levels/level.cs"));
%f = new FileObject();
%f.openForAppend("levels/level.0.lyr");
for (%i = 0; %i < 40; %i++)
   %f.writeLine(bigText());
%f.close();
%f.delete();
$Pref::Big = bigText() @ bigText() @ bigText() @ bigText() @ bigText() @ bigText() @ bigText() @ bigText() @ bigText();
export("$Pref::Big", "levels/level.0.lyr", true);
echo("survived");
quit();
)";

TEST_F(SaveProcessTest, AFileSizeLimitFailsTheSaveAndTheEngineGoesOn)
{
   write("main.cs", BigLevel);
   write("levels/level.cs", "// the old level\r\n");
   write("levels/level.0.lyr", "old layer\r\n");
   const int code = waitEngine(startLimited(40 * 1024));
   ASSERT_EQ(code, 0) << read("stdout") << read("stderr");
   const std::string out = read("stdout");
   // saveLevel returns true, yet the result is 0, because the files it wrote count too.
   EXPECT_NE(out.find("together 0\n"), std::string::npos) << out;
   EXPECT_NE(out.find("save 0\n"), std::string::npos) << out;
   EXPECT_NE(out.find("survived\n"), std::string::npos) << out;
   for (const char* said : {"writeFilesTogether - saveLevel: 'levels/level.cs' could not be written", "SimObject::save - could not write",
                            "FileObject::writeLine - could not write", "Unable to write file 'levels/level.0.lyr'."})
      EXPECT_NE(out.find(said), std::string::npos) << said << "\n" << out;
   // Both files keep their old bytes after four failed writes, so none of them may write into the
   // target directly.
   EXPECT_EQ(read("levels/level.cs"), "// the old level\r\n");
   EXPECT_EQ(read("levels/level.0.lyr"), "old layer\r\n");
   EXPECT_EQ(hiddenFiles("levels"), std::vector<std::string>{});
}

// The file is never closed, so the save is still under way when READY is reached. The endless loop
// holds the engine there until it is killed.
const char CutShort[] = R"(function onExit() {}
%f = new FileObject();
%f.openForWrite("levels/level.cs");
for (%i = 0; %i < 2000; %i++)
   %f.writeLine("a line of the new level " @ %i);
READY
while (1) {}
)";

const char SaveAgain[] = R"(function onExit() {}
%f = new FileObject();
echo("open " @ %f.openForWrite("levels/level.cs"));
%f.writeLine("saved again");
%f.close();
%f.delete();
quit();
)";

TEST_F(SaveProcessTest, TheTemporaryFileOfASaveCutShortGoesAtTheNextSave)
{
   write("levels/level.cs", "old level\r\n");
   writeMainScript(mDir, CutShort, {{"READY", WriteReadyFile}});
   const pid_t cut = startEngine(mDir.string(), {"main.cs"});
   ASSERT_GT(cut, 0);
   ASSERT_TRUE(waitForFile(mDir / "state" / "ready.txt"));
   // SIGKILL cannot be caught, so the engine gets no chance to clean up. Waiting for the process
   // makes sure it has ended before the folder is examined.
   kill(cut, SIGKILL);
   int status = 0;
   ASSERT_EQ(waitpid(cut, &status, 0), cut);
   EXPECT_EQ(hiddenFiles("levels").size(), 1u);
   EXPECT_EQ(read("levels/level.cs"), "old level\r\n");

   // The second run saves to the same target, and that save must also remove what the first run
   // left.
   write("main.cs", SaveAgain);
   ASSERT_EQ(waitEngine(startEngine(mDir.string(), {"main.cs"})), 0) << read("stdout");
   EXPECT_EQ(read("levels/level.cs"), "saved again\r\n");
   EXPECT_EQ(hiddenFiles("levels"), std::vector<std::string>{});
}

}  // namespace
