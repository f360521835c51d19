#pragma once
// A control on the engine's tick list, advanced in fixed ticks with interpolation and
// by elapsed time from its construction on. The base of animating controls, which
// override the three tick operations (empty here).
#include "core/iTickable.h"
#include "gui/core/guiControl.h"

class GuiTickCtrl : public virtual ITickable, public GuiControl
{
   typedef GuiControl Parent;

public:
   void interpolateTick(F32 fraction) override;
   void processTick() override;
   void advanceTime(F32 seconds) override;
   /// A removed control leaves the tick list at once: its callbacks may
   /// run no more, even while its memory waits.
   bool onAdd() override;
   void onRemove() override;
   DECLARE_CONOBJECT(GuiTickCtrl);
};
