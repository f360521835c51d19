// GuiTickCtrl: a control that receives ticks.
#include "gui/controls/guiTickCtrl.h"
#include "console/consoleRegistry.h"
#include "platform/platformString.h"

// Ties the control's place on the tick list to its registration: it leaves before the base removal
// runs, and script can switch ticking.
IMPLEMENT_CONOBJECT(GuiTickCtrl);

void GuiTickCtrl::interpolateTick(F32)
{
}

void GuiTickCtrl::processTick()
{
}

void GuiTickCtrl::advanceTime(F32)
{
}

bool GuiTickCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Rejoins a control that an earlier onRemove took off the list.
   joinProcessList();
   return true;
}

void GuiTickCtrl::onRemove()
{
   leaveProcessList();
   Parent::onRemove();
}

ConsoleMethod(GuiTickCtrl, setProcessTicks, void, 2, 3, "([bool process=true]) Switches tick processing on or off.")
{
   object->setProcessTicks(argc < 3 || strToBool(argv[2]));
}
