#pragma once
// Engines started as child processes for the network tests: loopback ports of their
// own, a server and a client on scripts, the guide's examples, and checks of output.
#include "game/engineProcess.h"
#include "platform/types.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

namespace netProcess {

namespace fs = std::filesystem;

/// A loopback port of its own for each test (factor and offset differ per test), so
/// that parallel runs of the suite do not meet on one port.
inline U32 testPort(U32 factor, U32 offset = 0)
{
   return 20000 + (U32(getpid()) * factor + offset) % 40000;
}

/// Runs a server engine and, once it listens, a client engine on port, each from its
/// script in a folder of a fresh scratch directory; gives back both outputs after
/// checking that both ended with 0.
inline void runServerAndClient(const char* serverScript, const char* clientScript, U32 port, std::string& serverOut,
                               std::string& clientOut, const std::vector<std::pair<std::string, std::string>>& more = {})
{
   std::vector<std::pair<std::string, std::string>> replacements = {{"PORT", std::to_string(port)}};
   replacements.insert(replacements.end(), more.begin(), more.end());
   char pattern[] = "/tmp/gameConnectionXXXXXX";
   ASSERT_NE(mkdtemp(pattern), nullptr);
   fs::path dir = pattern;
   writeMainScript(dir / "server", std::string(serverScript) + WriteReadyFile, replacements);
   writeMainScript(dir / "client", clientScript, replacements);
   pid_t server = startEngine((dir / "server").string(), {"main.cs"});
   // The client starts once the server listens.
   EXPECT_TRUE(waitForFile(dir / "server" / "state" / "ready.txt"));
   pid_t client = startEngine((dir / "client").string(), {"main.cs"});
   EXPECT_EQ(waitEngine(client), 0) << readTextFile(dir / "client" / "stderr");
   EXPECT_EQ(waitEngine(server), 0) << readTextFile(dir / "server" / "stderr");
   serverOut = readTextFile(dir / "server" / "stdout");
   clientOut = readTextFile(dir / "client" / "stdout");
   std::error_code ignored;
   fs::remove_all(dir, ignored);
}

/// Checks that every line of lines appears in text, in their order.
inline void expectLinesInOrder(const std::string& text, const std::vector<std::string>& lines)
{
   size_t at = 0;
   for (const std::string& line : lines)
   {
      size_t found = text.find(line + "\n", at);
      ASSERT_NE(found, std::string::npos) << "missing, in order: " << line << "\n" << text;
      at = found + line.size() + 1;
   }
}

inline size_t countOf(const std::string& text, const std::string& line)
{
   size_t count = 0;
   for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
      count++;
   return count;
}

/// Runs a guide example (a file beside this test) as "server" and then, once it waits,
/// as "client", each with its tail appended, on port; gives back both outputs. Without
/// withServer only the client runs; a clientPort other than "" is the one the client is
/// given (a relay's).
inline void runGuideExample(const char* file, const std::string& serverTail, const std::string& clientTail,
                            const std::string& port, std::string& serverOut, std::string& clientOut,
                            bool withServer = true, const std::string& clientPort = "")
{
   const char* data = std::getenv("ENGINE_TEST_DATA");
   const std::string script = readTextFile(fs::path(data).parent_path() / "game" / "net" / file);
   ASSERT_FALSE(script.empty());
   char pattern[] = "/tmp/guideNetworkXXXXXX";
   ASSERT_NE(mkdtemp(pattern), nullptr);
   fs::path dir = pattern;
   writeMainScript(dir / "server", script + serverTail, {});
   writeMainScript(dir / "client", script + clientTail, {});
   pid_t server = -1;
   if (withServer)
   {
      server = startEngine((dir / "server").string(), {"main.cs", "server", port});
      bool listening = false;
      for (int waited = 0; waited < 20000 && !listening; waited += 20)
      {
         listening = readTextFile(dir / "server" / "stdout").find("Server waits on port") != std::string::npos;
         usleep(20000);
      }
      EXPECT_TRUE(listening);
   }
   pid_t client = startEngine((dir / "client").string(), {"main.cs", "client", clientPort.empty() ? port : clientPort});
   EXPECT_EQ(waitEngine(client), 0);
   if (withServer)
      EXPECT_EQ(waitEngine(server), 0);
   serverOut = readTextFile(dir / "server" / "stdout");
   clientOut = readTextFile(dir / "client" / "stdout");
   std::error_code ignored;
   fs::remove_all(dir, ignored);
}

inline bool canRunGuideExamples() { return std::getenv("ENGINE_BINARY") && std::getenv("ENGINE_TEST_DATA"); }

}  // namespace netProcess
