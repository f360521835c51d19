// Script methods of the scene object's timer and mouse events.
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/zypStringElements.h"
#include "console/console.h"
#include "console/consoleRegistry.h"

ConsoleMethod(zypSceneObject, setTimerOn, void, 3, 3, "(timePeriod) - Starts a periodic timer for this object.")
{
   // The result is dropped here. A period below 1, such as "0.5", still stops a running timer,
   // because the old one is cancelled before the new period is checked.
   object->setTimerOn(zypReadFloat(argv[2]));
}

ConsoleMethod(zypSceneObject, setTimerOff, void, 2, 2, "Stops the periodic timer for this object.")
{
   object->setTimerOff();
}

ConsoleMethod(zypSceneObject, setUseMouseEvents, void, 3, 3,
              "(mouseStatus) - Sets whether mouses-events are monitored by this object.")
{
   // Same text conversion as the UseMouseEvents field, so both accept the same words.
   object->setUseMouseEvents(zypReadBool(argv[2]));
}

ConsoleMethod(zypSceneObject, getUseMouseEvents, bool, 2, 2, "Gets whether mouses-events are monitored by this object.")
{
   return object->getUseMouseEvents();
}
