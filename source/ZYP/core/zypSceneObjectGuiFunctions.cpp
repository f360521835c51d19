// Script methods of the scene object's timer, mouse events and attached GUI control.
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneWindow.h"
#include "ZYP/zypStringElements.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "gui/core/guiControl.h"

// Script gets no result. A period below 1 shows only as a console warning, and a timer already
// running has been stopped by then.
ConsoleMethod(zypSceneObject, setTimerOn, void, 3, 3, "(timePeriod) - Starts a periodic timer for this object.")
{
   object->setTimerOn(zypReadFloat(argv[2]));
}

ConsoleMethod(zypSceneObject, setTimerOff, void, 2, 2, "Stops the periodic timer for this object.")
{
   object->setTimerOff();
}

ConsoleMethod(zypSceneObject, setUseMouseEvents, void, 3, 3,
              "(mouseStatus) - Sets whether mouses-events are monitored by this object.")
{
   object->setUseMouseEvents(zypReadBool(argv[2]));
}

ConsoleMethod(zypSceneObject, getUseMouseEvents, bool, 2, 2, "Gets whether mouses-events are monitored by this object.")
{
   return object->getUseMouseEvents();
}

ConsoleMethod(zypSceneObject, attachGui, void, 4, 5,
              "(guiObject, zypSceneWindow, [sizeControl?]) - Attach a GUI Control.")
{
   // The cast gives null for a missing object and for one of another class, so both get the same
   // warning. Returning here leaves an earlier attachment in place.
   GuiControl* control = dynamic_cast<GuiControl*>(Sim::findObject(argv[2]));
   if (!control)
   {
      Con::warnf("zypSceneObject::attachGui() - Couldn't find GuiControl %s!", argv[2]);
      return;
   }
   zypSceneWindow* window = dynamic_cast<zypSceneWindow*>(Sim::findObject(argv[3]));
   if (!window)
   {
      Con::warnf("zypSceneObject::attachGui() - Couldn't find zypSceneWindow %s!", argv[3]);
      return;
   }
   // Script arguments start at argv[2], so argc is 5 when sizeControl is given. Without it the
   // control keeps its own size and is centred on the object.
   object->attachGui(control, window, argc > 4 && zypReadBool(argv[4]));
}

ConsoleMethod(zypSceneObject, detachGui, void, 2, 2, "Detach any GUI Control.")
{
   // The control itself remains in the window.
   object->detachGui();
}
