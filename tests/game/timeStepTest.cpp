// The time step: every clock of the system advanced by one time event.
#include "fakeServices.h"
#include "core/iTickable.h"
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

class TickRecorder : public ITickable
{
public:
   std::vector<F32> advances;
   void interpolateTick(F32) override {}
   void processTick() override {}
   void advanceTime(F32 seconds) override { advances.push_back(seconds); }
};

}  // namespace

TEST(TimeDelta, ScaleAdvanceAndGuards)
{
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   const F32 inf = std::numeric_limits<F32>::infinity();
   struct Case
   {
      U32 elapsed;
      F32 scale;
      S32 advance;
      U32 delta;
   };
   const Case cases[] = {
      {15, 1.0f, 0, 15},
      {15, 0.5f, 0, 7},          // truncated toward zero
      {1, 0.999f, 0, 0},
      {1024, 2.0f, 0, 2048},
      {500, 1.0f, 10, 10},       // timeAdvance wins whatever the real time
      {0, 1.0f, 10, 10},
      {15, 1.0f, -10, 15},       // a negative advance never runs time backwards
      {15, 0.0f, 0, 0},
      {15, -1.0f, 0, 0},
      {15, nan, 0, 0},
      {15, inf, 0, 0},
      {1024, 1.0e9f, 0, 1024000},   // huge scales are capped, never wrapped
   };
   for (const Case& c : cases)
      EXPECT_EQ(computeTimeDelta(c.elapsed, c.scale, c.advance), c.delta)
         << c.elapsed << " x " << c.scale << " advance " << c.advance;
}

TEST(IdleWait, UntilTheNextEventOrServerInterval)
{
   struct Case
   {
      bool hasEvent;
      U32 simLeft;
      F32 scale;
      U32 pending;
      S32 interval;
      U32 wait;
   };
   const F32 inf = std::numeric_limits<F32>::infinity();
   const Case cases[] = {
      {false, 0, 1.0f, 0, 0, ServerIntervalMs},   // nothing scheduled: one server interval
      {false, 0, 1.0f, 10, 0, 22},                // less the real time not yet posted
      {false, 0, 1.0f, 40, 0, 0},
      {true, 0, 1.0f, 0, 0, 0},                   // an event due now
      {true, 5, 1.0f, 0, 0, 5},
      {true, 5, 1.0f, 3, 0, 2},
      {true, 5, 1.0f, 5, 0, 0},
      {true, 100, 1.0f, 0, 0, ServerIntervalMs},  // a far event: still one interval at most
      {true, 5, 0.5f, 0, 0, 10},                  // half speed: twice the real time
      {true, 5, 2.0f, 0, 0, 3},                   // rounded up, never early
      {true, 1, 1000.0f, 0, 0, 1},
      {true, 5, 0.0f, 0, 0, ServerIntervalMs},    // stopped time: the event never comes by itself
      {true, 5, -1.0f, 0, 0, ServerIntervalMs},
      {true, 5, inf, 0, 0, ServerIntervalMs},
      {true, 5, 1.0f, 0, 60, 61},             // no time event before the process interval
      {true, 5, 1.0f, 30, 60, 31},
      {false, 0, 1.0f, 0, 1000, MaxIdleWaitMs},  // a long interval still wakes regularly
      {true, 5, 1.0f, 0, -5, 5},              // a negative interval counts as 0
   };
   for (const Case& c : cases)
      EXPECT_EQ(computeIdleWait(c.hasEvent, c.simLeft, c.scale, c.pending, c.interval), c.wait)
         << c.hasEvent << " " << c.simLeft << " " << c.scale << " " << c.pending << " " << c.interval;
}

TEST_F(MainLoopFixture, ScriptSettingsReachTheSimulation)
{
   struct Case
   {
      const char* timeScale;
      const char* timeAdvance;
      U32 elapsed;
      const char* advance;
   };
   const Case cases[] = {
      {"0.5", "0", 15, "advance:7"},
      {"1", "10", 500, "advance:10"},
      {"nan", "0", 15, "advance:0"},
      {"-2", "-10", 15, "advance:0"},
      {"1", "-10", 15, "advance:15"},
      {"", "", 15, "advance:0"},      // cleared like a bound variable: scale 0 stops time
   };
   for (const Case& c : cases)
   {
      services.log.clear();
      Con::setVariable("timeScale", c.timeScale);
      Con::setVariable("timeAdvance", c.timeAdvance);
      timeEvent(c.elapsed);
      EXPECT_EQ(services.calls("advance:"), (CallLog{c.advance})) << c.timeScale << "/" << c.timeAdvance;
   }
}

TEST_F(MainLoopFixture, LongEventsAreClamped)
{
   timeEvent(5000);
   EXPECT_EQ(accumulatedRealTime, 1024u);
   EXPECT_STREQ(Con::getVariable("Sim::Time"), "1.024");
   EXPECT_EQ(services.calls("advance:"), (CallLog{"advance:1024"}));
   timeEvent(1024);
   EXPECT_STREQ(Con::getVariable("Sim::Time"), "2.048");
}

TEST_F(MainLoopFixture, OneStepInTheOrderOfTheClocks)
{
   TickRecorder ticker;
   timeEvent(40);
   EXPECT_EQ(services.log, (CallLog{"dirtyMasks", "toClients", "advance:40", "audio", "dirtyMasks", "toServer",
                                    "render+swap", "timeouts"}));
   ASSERT_EQ(ticker.advances.size(), 1u);
   EXPECT_FLOAT_EQ(ticker.advances[0], 0.04f);
}

TEST_F(MainLoopFixture, ServerStepOnEach32MsBoundary)
{
   struct Case
   {
      std::vector<U32> events;
      std::vector<bool> serverStep;
   };
   const Case cases[] = {
      {{20, 20}, {false, true}},            // 40 enters the interval starting at 32
      {{32, 31, 1}, {true, false, true}},
      {{10, 10, 10, 10, 10, 10, 10}, {false, false, false, true, false, false, true}},
      {{100}, {true}},
   };
   for (const Case& c : cases)
   {
      resetTimeProcessing();
      for (size_t i = 0; i < c.events.size(); i++)
      {
         services.log.clear();
         timeEvent(c.events[i]);
         EXPECT_EQ(!services.calls("toClients").empty(), c.serverStep[i]) << "case starting " << c.events[0] << ", event " << i;
      }
   }

   // With time stopped the server never steps.
   resetTimeProcessing();
   services.log.clear();
   Con::setVariable("timeScale", "0");
   timeEvent(100);
   EXPECT_TRUE(services.calls("toClients").empty());
}

TEST_F(MainLoopFixture, AudioUpdatesAtMostEvery125Ms)
{
   struct Step
   {
      U32 clockAdvanceMs;
      bool update;
   };
   const Step steps[] = {{0, true}, {100, false}, {24, false}, {1, true}, {124, false}, {300, true}};
   for (const Step& s : steps)
   {
      clock.now += U64(s.clockAdvanceMs) * 1000000ull;
      services.log.clear();
      timeEvent(16);
      EXPECT_EQ(services.calls("audio").size(), s.update ? 1u : 0u) << "after +" << s.clockAdvanceMs;
   }
}

TEST_F(MainLoopFixture, FrameSkipAndDrawingConditions)
{
   struct Case
   {
      const char* frameSkip;
      CallLog renders;
   };
   const Case cases[] = {
      {"3", {"render+swap", "preRender+swap", "preRender+swap", "render+swap", "preRender+swap", "preRender+swap", "render+swap"}},
      {"0", CallLog(7, "render+swap")},
      {"-3", CallLog(7, "render+swap")},
      {"1", CallLog(7, "render+swap")},
   };
   for (const Case& c : cases)
   {
      resetTimeProcessing();
      services.log.clear();
      Con::setVariable("frameSkip", c.frameSkip);
      for (int i = 0; i < 7; i++)
         timeEvent(16);
      CallLog all;
      for (const std::string& s : services.log)
         if (s == "render+swap" || s == "preRender+swap")
            all.push_back(s);
      EXPECT_EQ(all, c.renders) << "frameSkip " << c.frameSkip;
      EXPECT_EQ(gTimeProcessState.frameCounter, 7u);
   }

   // No canvas, or drawing not allowed: nothing is rendered and the counter stands still.
   resetTimeProcessing();
   services.log.clear();
   EngineServices::setCanvas(nullptr);
   timeEvent(16);
   gRedrawEnabled = false;
   EngineServices::setCanvas(&services);
   timeEvent(16);
   EXPECT_TRUE(services.calls("render").empty());
   EXPECT_TRUE(services.calls("preRender").empty());
   EXPECT_EQ(gTimeProcessState.frameCounter, 0u);

   reactivateGameWindow();
   EXPECT_TRUE(gRedrawEnabled);
   EXPECT_EQ(services.log.back(), "resetUpdateRegions");
}

TEST_F(MainLoopFixture, FrameRatesArePublished)
{
   // 100 events 10 ms apart in real and in game time.
   for (int i = 0; i < 100; i++)
   {
      clock.now += 10000000ull;
      timeEvent(10);
   }
   const char* real = Con::getVariable("fps::real");
   const char* virt = Con::getVariable("fps::virtual");
   ASSERT_STRNE(real, "");
   ASSERT_STRNE(virt, "");
   EXPECT_NEAR(std::atof(real), 100.0, 2.0);
   EXPECT_NEAR(std::atof(virt), 100.0, 2.0);
   EXPECT_EQ(std::string(real).find('.'), std::string(real).size() - 2);   // one decimal
}
