#include "game/simulationService.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/objects/simManager.h"
#include "console/objects/simSet.h"
#include "platform/stringTable.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> gSeen;

const char* recordEvaluation(const char* text, StringTableEntry, S32, bool*)
{
   gSeen.push_back(std::string("eval:") + text);
   return "";
}

class Mark : public SimEvent
{
public:
   void process(SimObject*) override { gSeen.push_back("event@" + std::to_string(Sim::getCurrentTime())); }
};

}  // namespace

TEST(SimulationService, StartsAdvancesAndEndsTheSimulation)
{
   if (!StringTable)
      InternedStringTable::create();
   Con::init();
   Con::setEvaluator(recordEvaluation);
   gSeen.clear();
   SimulationService& service = engineSimulationService();

   // Nothing runs before the start.
   service.advanceToTime(5);
   service.postConsoleEvaluation("early();");
   EXPECT_FALSE(Sim::isInitialized());

   service.init();
   ASSERT_TRUE(Sim::isInitialized());
   // Posted first but due at 7, so the evaluation posted after it still runs ahead of it.
   Sim::postEvent(new Mark, 7, Sim::getRootGroup());
   service.postConsoleEvaluation("typed();");
   service.advanceToTime(service.getCurrentTime() + 10);
   // No "eval:early();" entry: text posted before init() is dropped, not held until the start.
   EXPECT_EQ(gSeen, (std::vector<std::string>{"eval:typed();", "event@7"}));
   EXPECT_EQ(service.getCurrentTime(), 10u);

   // Still queued at the end: destroyed without running.
   service.postConsoleEvaluation("never();");
   service.shutdown();
   EXPECT_FALSE(Sim::isInitialized());
   EXPECT_EQ(gSeen.size(), 2u);
   // The evaluator outlives this test, so leaving it set would send later evaluations into gSeen.
   Con::setEvaluator(nullptr);
}
