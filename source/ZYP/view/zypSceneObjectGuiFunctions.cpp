// Script methods of the GUI control a scene window keeps over a scene object.
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/view/zypSceneWindow.h"
#include "ZYP/zypStringElements.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "gui/core/guiControl.h"

ConsoleMethod(zypSceneObject, attachGui, void, 4, 5,
              "(guiObject, zypSceneWindow, [sizeControl?]) - Attach a GUI Control.")
{
   // dynamic_cast gives null both for a name that finds nothing and for an object of another type,
   // so one test covers both.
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
   // Reached only with both objects found, so a failed lookup changes nothing. argc > 4 guards
   // argv[4]; when that argument is left out the size flag is false.
   window->attachObjectGui(object, control, argc > 4 && zypReadBool(argv[4]));
}

ConsoleMethod(zypSceneObject, detachGui, void, 2, 2, "Detach any GUI Control.")
{
   object->detachGui();
}
