// Tick controls on the engine's tick list: ticks from construction on, processing
// switched off and on, and a tick control deleted from another's tick.
#include "../guiCanvasFixture.h"

#include "gui/controls/guiTickCtrl.h"

using namespace guiTest;

namespace {

class CountingTickCtrl : public GuiTickCtrl
{
public:
   int ticks = 0;
   int interpolations = 0;
   int advances = 0;
   /// Deleted from this control's next tick.
   SimObjectPtr<GuiControl> victim;
   /// Raised when this control is destroyed.
   bool* destroyed = nullptr;

   ~CountingTickCtrl() override
   {
      if (destroyed)
         *destroyed = true;
   }
   void processTick() override
   {
      ticks++;
      if (victim)
         victim->deleteObject();
   }
   void interpolateTick(F32) override { interpolations++; }
   void advanceTime(F32) override { advances++; }
};

// Time left over from earlier steps is below one tick, so n whole ticks of time
// always give exactly n ticks.
using GuiTickCtrlTest = GuiFixture;

TEST_F(GuiTickCtrlTest, TicksFromConstructionUntilSwitchedOff)
{
   CountingTickCtrl ctrl;  // neither registered nor awake
   ctrl.ticks = ctrl.interpolations = ctrl.advances = 0;
   EXPECT_TRUE(ctrl.isProcessingTicks());
   ITickable::advanceAll(2 * ITickable::TickMs);
   EXPECT_EQ(ctrl.ticks, 2);
   EXPECT_GT(ctrl.interpolations, 0);
   EXPECT_EQ(ctrl.advances, 1);

   ctrl.setProcessTicks(false);
   ctrl.ticks = ctrl.interpolations = 0;
   ITickable::advanceAll(3 * ITickable::TickMs);
   EXPECT_EQ(ctrl.ticks, 0);
   EXPECT_EQ(ctrl.interpolations, 0);
   EXPECT_EQ(ctrl.advances, 2);  // elapsed time still reaches it

   ctrl.setProcessTicks(true);
   ITickable::advanceAll(ITickable::TickMs);
   EXPECT_EQ(ctrl.ticks, 1);
}

TEST_F(GuiTickCtrlTest, ScriptSwitchesProcessingAndDeletedControlsGetNoTicks)
{
   CountingTickCtrl* first = new CountingTickCtrl;
   CountingTickCtrl* second = new CountingTickCtrl;
   ASSERT_TRUE(first->registerObject("FirstTicker"));
   ASSERT_TRUE(second->registerObject("SecondTicker"));
   eval("SecondTicker.setProcessTicks(false); SecondTicker.setProcessTicks();");
   EXPECT_TRUE(second->isProcessingTicks());
   eval("FirstTicker.setProcessTicks(0);");
   EXPECT_FALSE(first->isProcessingTicks());
   eval("FirstTicker.setProcessTicks(1);");

   bool destroyed = false;
   second->destroyed = &destroyed;
   first->ticks = 0;
   first->victim = second;
   ITickable::advanceAll(ITickable::TickMs);
   EXPECT_TRUE(destroyed);
   EXPECT_EQ(Sim::findObject("SecondTicker"), nullptr);
   ITickable::advanceAll(2 * ITickable::TickMs);
   EXPECT_EQ(first->ticks, 3);  // the walk went on past the deleted control
   first->deleteObject();
}

}  // namespace
