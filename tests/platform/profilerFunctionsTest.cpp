// The profiler's script functions reach the profiler.
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "platform/stringTable.h"
#include "platform/profiler.h"
#include <gtest/gtest.h>

TEST(ProfilerFunctions, EnableTakesTheTrueRule)
{
   // Made before Con::init() and only while the global pointer is null, so a table from an earlier
   // test is kept.
   if (!StringTable)
      InternedStringTable::create();
   Con::init();
   ASSERT_TRUE(Con::isFunction("profilerEnable"));
   ASSERT_TRUE(Con::isFunction("profilerMarkerEnable"));
   ASSERT_TRUE(Con::isFunction("profilerDump"));
   ASSERT_TRUE(Con::isFunction("profilerDumpToFile"));
   ASSERT_TRUE(Con::isFunction("profilerReset"));

   // "TRUE" counts in any letter case and 2.5 is a non-zero number; "yes" is neither, so it
   // disables.
   const struct { const char* arg; bool enabled; } cases[] = {
      {"TRUE", true}, {"0", false}, {"2.5", true}, {"yes", false},
   };
   for (const auto& c : cases)
   {
      Con::executef(2, "profilerEnable", c.arg);
      EXPECT_EQ(gProfiler->isEnabledNext(), c.enabled) << c.arg;
   }
   // gProfiler outlives this test, so it is left disabled and emptied.
   Con::executef(2, "profilerEnable", "0");
   Con::executef(1, "profilerReset");
}
