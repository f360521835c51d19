// Start-up and shutdown of the engine process: choosing and running the entry
// script, and the restart.
#include "game/engineProcess.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class EngineStartTest : public EngineFolderTest
{
protected:
   /// Runs the engine in the test folder with args; its exit code. Standard output
   /// and error go to the files "stdout" and "stderr" there.
   int runEngine(const std::vector<std::string>& args, bool echoStdout = true, bool oneFile = false)
   {
      if (!std::getenv("ENGINE_BINARY"))
         return -1;
      return waitEngine(startEngine(mDir.string(), args, echoStdout, oneFile));
   }
};

const char OnExit[] = "function onExit() { echo(\"onExit\"); }\n";

TEST_F(EngineStartTest, WithoutAnEntryScriptTheGameFailsToStart)
{
   EXPECT_EQ(runEngine({}), 1);
   const std::string errors = read("stderr");
   EXPECT_NE(errors.find("Error: Failed to open \"main.cs\"."), std::string::npos) << errors;
   EXPECT_NE(errors.find("Failed to initialize game, shutting down."), std::string::npos) << errors;
}

TEST_F(EngineStartTest, TheFirstArgumentNamesTheEntryScriptWhenItOpens)
{
   write("main.cs", std::string(OnExit) + "echo(\"main.cs ran\"); quit();");
   write("scripts/start.cs", std::string(OnExit) +
                                "echo($Game::argc SPC $Game::argv1 SPC $Game::argv2 SPC $Con::File); quit();");
   EXPECT_EQ(runEngine({"scripts/start.cs", "extra"}), 0);
   EXPECT_EQ(read("stdout"), "3 scripts/start.cs extra scripts/start.cs\nonExit\n");

   // A first argument that names no file that opens is not an error.
   for (const char* argument : {"missing.cs", "scripts"})
   {
      EXPECT_EQ(runEngine({argument}), 0);
      EXPECT_EQ(read("stdout"), "main.cs ran\nonExit\n") << argument;
   }
}

TEST_F(EngineStartTest, RestartStartsTheGameAgainWithTheSameArguments)
{
   // The first run leaves a marker and restarts (only once the marker is there,
   // so a failed write cannot restart forever); the second finds it and says so.
   fs::create_directories(mDir / "data");
   write("main.cs", "if (isFile(\"data/first.cs\"))\n"
                    "{\n"
                    "   $second = $Game::argv1;\n"
                    "   export(\"$second\", \"data/second.cs\");\n"
                    "}\n"
                    "else\n"
                    "{\n"
                    "   $first = 1;\n"
                    "   export(\"$first\", \"data/first.cs\");\n"
                    "   if (isFile(\"data/first.cs\"))\n"
                    "      restartInstance();\n"
                    "}\n"
                    "quit();\n");
   EXPECT_EQ(runEngine({"main.cs"}), 0);
   // The new instance runs on its own; wait for what it writes.
   for (int i = 0; i < 3000 && read("data/second.cs").empty(); i++)
      usleep(10000);
   EXPECT_EQ(read("data/second.cs"), "$second = \"main.cs\";\r\n");
}

// Sounds still playing at exit give back their sources: the sound layer is
// closed at shutdown, so OpenAL finds no device left open.
TEST_F(EngineStartTest, SoundsPlayingAtExitAreClosed)
{
   std::string wav = "RIFF";
   auto u32 = [&wav](unsigned v) { for (int i = 0; i < 4; i++) wav += char((v >> (8 * i)) & 0xFF); };
   auto u16 = [&wav](unsigned v) { wav += char(v & 0xFF); wav += char((v >> 8) & 0xFF); };
   const unsigned samples = 22050;
   u32(36 + samples * 2);
   wav += "WAVEfmt ";
   u32(16);
   u16(1);
   u16(1);
   u32(22050);
   u32(44100);
   u16(2);
   u16(16);
   wav += "data";
   u32(samples * 2);
   for (unsigned i = 0; i < samples; i++)
      u16((i * 300) & 0x3FFF);
   write("tone.wav", wav);
   write("main.cs", "echo(\"open: \" @ OpenALInitDriver());\n"
                    "new AudioDescription(StreamDesc) { isLooping = true; isStreaming = true; type = 0; };\n"
                    "new AudioProfile(StreamProfile) { filename = \"tone.wav\"; description = StreamDesc; };\n"
                    "echo(\"playing: \" @ alxIsPlaying(alxPlay(StreamProfile)));\n"
                    "alxPlay(alxCreateSource(StreamDesc, \"tone.wav\"));\n"
                    "quit();\n");
   setenv("ALSOFT_LOGLEVEL", "2", 1);
   const int code = runEngine({"main.cs"});
   unsetenv("ALSOFT_LOGLEVEL");
   EXPECT_EQ(code, 0);
   const std::string out = read("stdout");
   if (out.find("open: 1") == std::string::npos)
      GTEST_SKIP() << "no OpenAL device: " << out;
   EXPECT_NE(out.find("playing: 1"), std::string::npos) << out;
   const std::string errors = read("stderr");
   EXPECT_EQ(errors.find("not closed"), std::string::npos) << errors;
   EXPECT_EQ(errors.find("not deleted"), std::string::npos) << errors;
}

}  // namespace

// Without the echo to standard output, warnings and errors still reach the terminal
// (standard error) as the console prints them; ordinary lines do not.
TEST_F(EngineStartTest, ScriptErrorsReachStandardErrorWithoutTheEcho)
{
   write("main.cs", "echo(\"plain line\");\nexec(\"scripts/broken.cs\");\nundefinedFunction(1);\n"
                    "warn(\"a warning\");\nquit();\n");
   write("scripts/broken.cs", "function f()\n{\n   %x = ;\n}\n");
   EXPECT_EQ(runEngine({"main.cs"}, false), 0);
   const std::string errors = read("stderr");
   EXPECT_NE(errors.find("scripts/broken.cs Line: 3"), std::string::npos) << errors;
   EXPECT_NE(errors.find("main.cs (3): Unable to find function undefinedFunction"), std::string::npos) << errors;
   EXPECT_NE(errors.find("a warning\n"), std::string::npos) << errors;
   EXPECT_EQ(errors.find("plain line"), std::string::npos) << errors;
   EXPECT_EQ(read("stdout").find("plain line"), std::string::npos);
}

// With the echo on and both outputs going to one file (a terminal, or "2>&1"), a
// warning or an error shows once; with separate files each gets its copy.
TEST_F(EngineStartTest, WarningsShowOnceWhereBothOutputsGoToOneFile)
{
   write("main.cs", "warn(\"a warning\");\nerror(\"an error\");\nquit();\n");
   for (bool oneFile : {true, false})
   {
      SCOPED_TRACE(oneFile ? "one file" : "two files");
      EXPECT_EQ(runEngine({"main.cs"}, true, oneFile), 0);
      const std::string out = read("stdout");
      const std::string errors = oneFile ? out : read("stderr");
      for (const char* line : {"a warning\n", "an error\n"})
      {
         const size_t first = out.find(line);
         EXPECT_NE(first, std::string::npos) << out;
         EXPECT_EQ(out.find(line, first + 1), std::string::npos) << out;
         EXPECT_NE(errors.find(line), std::string::npos) << errors;
      }
   }
}

// An entry script that does not compile ends the engine with a failure, as a
// missing one does, after running what came before the error.
TEST_F(EngineStartTest, AnEntryScriptThatDoesNotCompileFailsTheStart)
{
   write("main.cs", std::string(OnExit) + "echo(\"before\");\n%x = ;\nschedule(10, 0, quit);\n");
   EXPECT_EQ(runEngine({"main.cs"}), 1);
   const std::string errors = read("stderr");
   EXPECT_NE(errors.find("main.cs Line: 3"), std::string::npos) << errors;
   EXPECT_NE(errors.find("Failed to initialize game, shutting down."), std::string::npos) << errors;
   EXPECT_NE(read("stdout").find("\nbefore\n"), std::string::npos) << read("stdout");
}

// On standard error, warnings printed for a script's call (an engine function, an
// object's creation, a scheduled call) are led by the place of the calling line; an
// image map that cannot be built names its file there.
TEST_F(EngineStartTest, WarningsOnStandardErrorNameTheCallingLine)
{
   write("main.cs", "schedule(1, 0, notAFunction);\n"
                    "%sprite = new zypStaticSprite();\n"
                    "%sprite.setCollisionResponse(\"NOPE\");\n"
                    "new zypImageMapDatablock(MissingMap) { imageName = \"missing.png\"; };\n"
                    "noSuchFunction();\n"
                    "schedule(20, 0, quit);\n");
   EXPECT_EQ(runEngine({"main.cs"}, false), 0);
   const std::string errors = read("stderr");
   for (const char* line :
        {"main.cs (1): notAFunction: Unknown command.\n",
         "main.cs (3): zypPhysics::setCollisionResponse() - Invalid collision-response mode!\n",
         "main.cs (4): ImageMap(MissingMap) Error: 'Invalid Bitmap File!' (2) - file 'missing.png'\n",
         "main.cs (4): Register object failed for object MissingMap of class zypImageMapDatablock.\n",
         "main.cs (5): Unable to find function noSuchFunction\n"})
      EXPECT_NE(errors.find(line), std::string::npos) << line << errors;
   // A line that names its place already is not given it twice.
   EXPECT_EQ(errors.find("main.cs (4): main.cs"), std::string::npos) << errors;
}
