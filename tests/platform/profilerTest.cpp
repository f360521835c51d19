#include "platform/profiler.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace fs = std::filesystem;

U64 sNow = 0;
U64 fakeTime() { return sNow; }

std::vector<std::string> sConsole;
void captureLine(const char* line) { sConsole.push_back(line); }

std::string joinLines(const std::vector<std::string>& lines)
{
   std::string text;
   for (const std::string& line : lines)
      text += line + "\n";
   return text;
}

std::string readFile(const fs::path& path)
{
   std::ifstream in(path, std::ios::binary);
   std::stringstream text;
   text << in.rdbuf();
   return text.str();
}

// A profiler of its own with a clock the test moves and a captured console.
class ProfilerTest : public ::testing::Test
{
protected:
   Profiler mProfiler;
   ProfilerZone mMain, mA, mB, mC;

   void SetUp() override
   {
      sNow = 0;
      sConsole.clear();
      mProfiler.setTimeSource(fakeTime);
      mProfiler.setConsoleOutput(captureLine);
      mProfiler.registerZone(&mMain, "MainLoop");
      mProfiler.registerZone(&mA, "A");
      mProfiler.registerZone(&mB, "B");
      mProfiler.registerZone(&mC, "C");
   }

   void at(U64 time) { sNow = time; }
   void start(ProfilerZone& zone, U64 time)
   {
      at(time);
      mProfiler.startZone(&zone);
   }
   void end(U64 time)
   {
      at(time);
      mProfiler.endZone();
   }
   // One pass of MainLoop with A inside it.
   void passWithA()
   {
      start(mMain, sNow);
      start(mA, sNow + 1);
      end(sNow + 1);
      end(sNow + 1);
   }
};

// Main 0..80 holding A 10..30 (with a direct re-entry of A) and B 30..58,
// which holds A 34..40; C never runs. The dump is asked for inside the pass.
TEST_F(ProfilerTest, DumpTextOfKnownTree)
{
   mProfiler.enable(true);   // no zone open: takes effect at once
   ASSERT_TRUE(mProfiler.isEnabled());

   start(mMain, 0);
   start(mA, 10);
   start(mA, 15);   // direct recursion
   end(20);
   end(30);
   start(mB, 30);
   start(mA, 34);
   end(40);
   at(50);
   mProfiler.dump();
   EXPECT_TRUE(sConsole.empty());   // waits for the end of the pass
   end(58);
   end(80);

   const std::vector<std::string> expected = {
      "Profiler Data Dump:",
      "Ordered by non-sub total time -",
      "%NSTime  % Time  Invoke #  Name",
      " 40.000 100.000        1 MainLoop",
      " 32.500  32.500        2 A",
      " 27.500  35.000        1 B",
      "  0.000   0.000        0 C",
      "",
      "Ordered by stack trace total time -",
      "% Time  % NSTime  Invoke #  Name",
      "100.000   0.000        0 ROOT",
      "100.000  40.000        1   MainLoop",
      " 35.000  27.500        1     B",
      "  7.500   7.500        1       A",
      " 25.000  25.000        1     A",
   };
   EXPECT_EQ(sConsole, expected);

   // Right after a dump nothing has run: a grand total of 0 prints 0.000 and
   // the tree holds only the root.
   sConsole.clear();
   at(100);
   mProfiler.dump();
   const std::vector<std::string> empty = {
      "Profiler Data Dump:",
      "Ordered by non-sub total time -",
      "%NSTime  % Time  Invoke #  Name",
      "  0.000   0.000        0 C",
      "  0.000   0.000        0 B",
      "  0.000   0.000        0 A",
      "  0.000   0.000        0 MainLoop",
      "",
      "Ordered by stack trace total time -",
      "% Time  % NSTime  Invoke #  Name",
      "  0.000   0.000        0 ROOT",
   };
   EXPECT_EQ(sConsole, empty);
}

TEST_F(ProfilerTest, EnableAndDisableTakeEffectAtTheEndOfThePass)
{
   // Enabled in the middle of a pass: that pass is not measured.
   start(mMain, 0);
   mProfiler.enable(true);
   EXPECT_FALSE(mProfiler.isEnabled());
   start(mA, 1);
   end(2);
   end(3);
   EXPECT_TRUE(mProfiler.isEnabled());
   EXPECT_EQ(mA.mInvokeCount, 0u);
   EXPECT_EQ(mProfiler.getRoot()->mFirstChild, nullptr);

   // Disabled in the middle of a pass: that pass is still measured.
   start(mMain, 10);
   start(mA, 11);
   end(12);
   mProfiler.enable(false);
   EXPECT_TRUE(mProfiler.isEnabled());
   end(13);
   EXPECT_FALSE(mProfiler.isEnabled());
   EXPECT_EQ(mMain.mInvokeCount, 1u);
   EXPECT_EQ(mA.mInvokeCount, 1u);
   EXPECT_DOUBLE_EQ(mMain.mTotalTime, 3.0);
   EXPECT_DOUBLE_EQ(mMain.mSubTime, 1.0);

   passWithA();
   EXPECT_EQ(mA.mInvokeCount, 1u);
   EXPECT_EQ(mProfiler.getStackDepth(), 0u);
}

TEST_F(ProfilerTest, ResetInsideAPassWaitsForTheEndAndRunsBeforeTheDump)
{
   mProfiler.enable(true);
   passWithA();
   ASSERT_EQ(mA.mInvokeCount, 1u);

   // The nodes of the open zones stay valid until the pass ends.
   start(mMain, 10);
   start(mA, 11);
   mProfiler.reset();
   mProfiler.dump();
   start(mB, 12);
   end(13);
   EXPECT_EQ(mA.mInvokeCount, 2u);
   end(14);
   end(15);

   EXPECT_EQ(mA.mInvokeCount, 0u);
   EXPECT_EQ(mB.mInvokeCount, 0u);
   EXPECT_EQ(mProfiler.getRoot()->mFirstChild, nullptr);
   EXPECT_EQ(mProfiler.getCurrent(), mProfiler.getRoot());
   ASSERT_FALSE(sConsole.empty());
   EXPECT_EQ(sConsole.back(), "  0.000   0.000        0 ROOT");

   // Measuring goes on after the reset.
   passWithA();
   EXPECT_EQ(mA.mInvokeCount, 1u);
   ASSERT_NE(mProfiler.getRoot()->mFirstChild, nullptr);
   EXPECT_EQ(mProfiler.getRoot()->mFirstChild->mZone, &mMain);

   // With no zone open the reset is immediate.
   mProfiler.reset();
   EXPECT_EQ(mA.mInvokeCount, 0u);
   EXPECT_EQ(mProfiler.getRoot()->mFirstChild, nullptr);
}

TEST_F(ProfilerTest, ZonesOnOtherThreadsAreIgnored)
{
   mProfiler.enable(true);
   start(mMain, 0);
   std::thread worker([this] {
      mProfiler.startZone(&mA);
      mProfiler.endZone();
      mProfiler.endZone();   // unbalanced, and still harmless
   });
   worker.join();
   EXPECT_EQ(mProfiler.getStackDepth(), 1u);
   EXPECT_EQ(mProfiler.getCurrent()->mZone, &mMain);
   end(5);
   EXPECT_EQ(mA.mInvokeCount, 0u);
   EXPECT_EQ(mMain.mInvokeCount, 1u);
   EXPECT_EQ(mProfiler.getRoot()->mFirstChild->mFirstChild, nullptr);
   EXPECT_EQ(mProfiler.getStackDepth(), 0u);
}

TEST(ProfilerMarkerTest, MarkerEnableMatchesNameOrPrefix)
{
   struct Case
   {
      const char* marker;
      bool netSend, netRecv, render, mainLoop;   // enabled flags afterwards
   };
   const Case cases[] = {
      {"Net*", false, false, true, true},
      {"net*", true, true, true, true},   // case-sensitive
      {"Render", true, true, false, true},
      {"Net", true, true, true, true},     // no '*': the whole name must match
      {"*", false, false, false, false},
      {"", true, true, true, true},        // only resets
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.marker);
      Profiler profiler;
      ProfilerZone netSend, netRecv, render, mainLoop;
      profiler.registerZone(&mainLoop, "MainLoop");
      profiler.registerZone(&netSend, "NetSend");
      profiler.registerZone(&netRecv, "NetRecv");
      profiler.registerZone(&render, "Render");
      profiler.markerEnable(c.marker, false);
      EXPECT_EQ(netSend.mEnabled, c.netSend);
      EXPECT_EQ(netRecv.mEnabled, c.netRecv);
      EXPECT_EQ(render.mEnabled, c.render);
      EXPECT_EQ(mainLoop.mEnabled, c.mainLoop);
   }
}

TEST_F(ProfilerTest, DisabledZoneCountsAsPartOfItsParent)
{
   ProfilerZone netSend;
   mProfiler.registerZone(&netSend, "NetSend");
   mProfiler.enable(true);
   passWithA();
   mProfiler.markerEnable("Net*", false);
   EXPECT_EQ(mA.mInvokeCount, 0u);   // the marker call resets

   start(mMain, 10);
   start(netSend, 11);
   start(mA, 12);
   end(14);
   end(16);
   end(20);

   EXPECT_EQ(netSend.mInvokeCount, 0u);
   EXPECT_EQ(netSend.mFirstNode, nullptr);
   // A hangs directly under MainLoop, which carries NetSend's own time.
   const ProfilerNode* main = mProfiler.getRoot()->mFirstChild;
   ASSERT_NE(main, nullptr);
   ASSERT_NE(main->mFirstChild, nullptr);
   EXPECT_EQ(main->mFirstChild->mZone, &mA);
   EXPECT_EQ(main->mFirstChild->mNextSibling, nullptr);
   EXPECT_DOUBLE_EQ(mMain.mTotalTime - mMain.mSubTime, 8.0);
   EXPECT_EQ(mProfiler.getCurrent(), mProfiler.getRoot());

   mProfiler.markerEnable("NetSend", true);
   start(mMain, 30);
   start(netSend, 31);
   end(32);
   end(33);
   EXPECT_EQ(netSend.mInvokeCount, 1u);
}

// Dump files are written relative to the working directory, so each test runs
// in a fresh temporary one.
class ProfilerFileTest : public ProfilerTest
{
protected:
   fs::path mOldDir, mDir;

   void SetUp() override
   {
      ProfilerTest::SetUp();
      mOldDir = fs::current_path();
      mDir = fs::temp_directory_path() / ("profilerTest-" + std::to_string(std::random_device()()) + "-" +
                                          std::to_string(std::random_device()()));
      fs::remove_all(mDir);
      fs::create_directories(mDir / "dir");
      fs::current_path(mDir);
   }
   void TearDown() override
   {
      fs::current_path(mOldDir);
      fs::remove_all(mDir);
   }
};

TEST_F(ProfilerFileTest, FileDumpHoldsTheConsoleReportWithLineFeeds)
{
   {
      std::ofstream old("profile.txt");
      old << "older dump";
   }
   mProfiler.enable(true);
   start(mMain, 0);
   start(mB, 10);
   end(30);
   mProfiler.dump();
   EXPECT_TRUE(mProfiler.dumpToFile("profile.txt"));
   end(40);

   ASSERT_FALSE(sConsole.empty());
   EXPECT_EQ(sConsole[2], "%NSTime  % Time  Invoke #  Name");
   EXPECT_EQ(readFile("profile.txt"), joinLines(sConsole));
   // No temporary file is left beside it.
   EXPECT_EQ(std::distance(fs::directory_iterator(mDir), fs::directory_iterator()), 2);
}

TEST_F(ProfilerFileTest, FileNamesOutsideTheGameFolderAreRefused)
{
   const std::string refused[] = {
      "", "/tmp/profile.txt", "~/profile.txt", "c:profile.txt", "../profile.txt", "..",
      "dir/../../profile.txt", "dir\\..\\profile.txt", std::string(256, 'p'),
   };
   for (const std::string& name : refused)
   {
      SCOPED_TRACE(name);
      EXPECT_FALSE(mProfiler.dumpToFile(name.c_str()));
   }
   EXPECT_FALSE(mProfiler.dumpToFile(nullptr));
   EXPECT_TRUE(sConsole.empty());   // nothing was dumped

   // Accepted names are written at once when no zone is open; '\' separates.
   std::string longName;
   for (int i = 0; i < 125; i++)
      longName += "./";
   longName += "x.txt";
   ASSERT_EQ(longName.size(), 255u);
   struct Accepted
   {
      std::string name;
      fs::path written;
   };
   const Accepted accepted[] = {
      {"a..b.txt", "a..b.txt"},
      {"dir\\x.txt", "dir/x.txt"},
      {"./dir/y.txt", "dir/y.txt"},
      {longName, "x.txt"},
   };
   for (const Accepted& a : accepted)
   {
      SCOPED_TRACE(a.name);
      EXPECT_TRUE(mProfiler.dumpToFile(a.name.c_str()));
      EXPECT_NE(readFile(a.written).find("Profiler Data Dump:\n"), std::string::npos);
   }

   // A folder that does not exist yet is made, as for every file the engine writes.
   EXPECT_TRUE(mProfiler.dumpToFile("missing/deeper/profile.txt"));
   EXPECT_NE(readFile("missing/deeper/profile.txt").find("Profiler Data Dump:\n"), std::string::npos);
   EXPECT_EQ(std::distance(fs::directory_iterator(mDir), fs::directory_iterator()), 4);
}

TEST(ProfilerGlobalTest, MacrosRegisterOnFirstUseAndNest)
{
   // The global profiler is disabled here, so only the nesting depth moves.
   U32 depth = gProfiler->getStackDepth();
   for (int i = 0; i < 2; i++)
   {
      PROFILE_SCOPE(ProfilerTestOuter);
      EXPECT_EQ(gProfiler->getStackDepth(), depth + 1);
      PROFILE_START(ProfilerTestInner);
      EXPECT_EQ(gProfiler->getStackDepth(), depth + 2);
      PROFILE_END();
   }
   EXPECT_EQ(gProfiler->getStackDepth(), depth);

   int named = 0;
   for (ProfilerZone* zone = gProfiler->getFirstZone(); zone; zone = zone->mNextZone)
      if (std::string(zone->mName) == "ProfilerTestOuter" || std::string(zone->mName) == "ProfilerTestInner")
         named++;
   EXPECT_EQ(named, 2);   // one record per site, however often it runs
}

}  // namespace
