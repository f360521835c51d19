#include "core/iTickable.h"
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// Every call of every recording object, in order: "<name>:tick", "<name>:interp <fraction * 32>",
// "<name>:advance <ms>".
std::vector<std::string> sCalls;

class Recorder : public ITickable
{
public:
   explicit Recorder(std::string name) : mName(std::move(name)) {}
   ~Recorder() override { sCalls.push_back(mName + ":deleted"); }

   void interpolateTick(F32 fraction) override
   {
      sCalls.push_back(mName + ":interp " + std::to_string(int(fraction * 32.0f + 0.5f)));
      mLastFraction = fraction;
   }
   void processTick() override
   {
      sCalls.push_back(mName + ":tick");
      if (mOnTick)
         mOnTick();
   }
   void advanceTime(F32 seconds) override
   {
      sCalls.push_back(mName + ":advance " + std::to_string(int(seconds * 1000.0f + 0.5f)));
      if (mDeleteOnAdvance)
         delete this;
   }

   std::string mName;
   F32 mLastFraction = 0.0f;
   std::function<void()> mOnTick;
   bool mDeleteOnAdvance = false;
};

// The tick clock is process-wide and cannot be rewound: bring it to a tick
// boundary, which behaves exactly like time 0.
void syncToTickBoundary()
{
   Recorder probe("probe");
   ITickable::advanceAll(0);
   U32 toBoundary = U32(probe.mLastFraction * 32.0f + 0.5f);
   if (toBoundary)
      ITickable::advanceAll(toBoundary);
}

class TickListTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      syncToTickBoundary();
      sCalls.clear();
   }
};

TEST_F(TickListTest, TicksAndInterpolationFollowTheClock)
{
   struct Step
   {
      U32 delta;
      bool ticked;
      std::vector<std::string> calls;   // of the processing object "p"
   };
   const Step steps[] = {
      {10, true, {"p:tick", "p:interp 22", "p:advance 10"}},
      {10, false, {"p:interp 12", "p:advance 10"}},
      {10, false, {"p:interp 2", "p:advance 10"}},
      // Between ticks: back to the last tick (0) before ticking again.
      {10, true, {"p:interp 0", "p:tick", "p:interp 24", "p:advance 10"}},
      {24, false, {"p:interp 0", "p:advance 24"}},   // exactly on the tick
      {100, true, {"p:tick", "p:tick", "p:tick", "p:tick", "p:interp 28", "p:advance 100"}},
      {0, false, {"p:interp 28", "p:advance 0"}},
      {32, true, {"p:interp 0", "p:tick", "p:interp 28", "p:advance 32"}},
   };

   Recorder p("p");
   Recorder idle("idle");
   idle.setProcessTicks(false);
   EXPECT_TRUE(p.isProcessingTicks());
   EXPECT_FALSE(idle.isProcessingTicks());

   U32 elapsed = 0;
   for (const Step& step : steps)
   {
      elapsed += step.delta;
      SCOPED_TRACE("at " + std::to_string(elapsed) + " ms");
      sCalls.clear();
      EXPECT_EQ(ITickable::advanceAll(step.delta), step.ticked);

      std::vector<std::string> calls, idleCalls;
      for (const std::string& call : sCalls)
         (call.rfind("p:", 0) == 0 ? calls : idleCalls).push_back(call);
      EXPECT_EQ(calls, step.calls);
      // Not processing ticks: only the elapsed time.
      EXPECT_EQ(idleCalls, std::vector<std::string>{"idle:advance " + std::to_string(step.delta)});
   }
}

TEST_F(TickListTest, ObjectsDeletedDuringAWalkAreNotCalledAgain)
{
   Recorder* a = new Recorder("a");
   Recorder* b = new Recorder("b");
   Recorder* c = new Recorder("c");
   Recorder* d = new Recorder("d");
   Recorder* e = nullptr;

   // a deletes b (still ahead of it), c deletes a (already done) and itself
   // while advancing, and creates e, which waits for the next call.
   a->mOnTick = [&] {
      delete b;
      b = nullptr;
   };
   c->mOnTick = [&] {
      if (a)
      {
         delete a;
         a = nullptr;
         e = new Recorder("e");
      }
   };
   c->mDeleteOnAdvance = true;

   EXPECT_TRUE(ITickable::advanceAll(64));   // two ticks
   const std::vector<std::string> first = {
      "a:tick", "b:deleted", "c:tick", "a:deleted", "d:tick",   // first tick
      "c:tick", "d:tick",                                       // second tick
      "c:interp 0", "d:interp 0",
      "c:advance 64", "c:deleted", "d:advance 64",
   };
   EXPECT_EQ(sCalls, first);

   sCalls.clear();
   EXPECT_TRUE(ITickable::advanceAll(32));
   const std::vector<std::string> second = {"d:tick", "e:tick", "d:interp 0", "e:interp 0", "d:advance 32",
                                            "e:advance 32"};
   EXPECT_EQ(sCalls, second);

   delete d;
   delete e;
   sCalls.clear();
   ITickable::advanceAll(32);
   EXPECT_TRUE(sCalls.empty());
}

TEST_F(TickListTest, AdvancingFromInsideATickIsRefused)
{
   Recorder outer("outer");
   bool nestedResult = true;
   outer.mOnTick = [&] { nestedResult = ITickable::advanceAll(32); };
   EXPECT_TRUE(ITickable::advanceAll(32));
   EXPECT_FALSE(nestedResult);
   EXPECT_EQ(sCalls, (std::vector<std::string>{"outer:tick", "outer:interp 0", "outer:advance 32"}));
}

}  // namespace
