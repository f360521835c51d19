// Script methods of UndoManager and UndoAction.
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/numberText.h"
#include "util/UndoAction.h"
#include "util/UndoManager.h"

#include <cstdlib>

ConsoleMethod(UndoManager, clearAll, void, 2, 2, "Clears the undo manager.")
{
   // Runs the "onClear" callback before it returns to the calling script.
   object->clearAll();
}

ConsoleMethod(UndoManager, getUndoCount, S32, 2, 2, "")
{
   return S32(object->getUndoCount());
}

ConsoleMethod(UndoManager, getUndoName, const char*, 3, 3, "(index)")
{
   // argv[2] is the first argument the script wrote; the object itself is counted before it. Index
   // 0 is the oldest action.
   return object->getUndoName(scriptWholeNumber(argv[2]));
}

ConsoleMethod(UndoManager, getRedoCount, S32, 2, 2, "")
{
   return S32(object->getRedoCount());
}

ConsoleMethod(UndoManager, getRedoName, const char*, 3, 3, "(index)")
{
   // Counts the other way round from getUndoName: index 0 is the action that the next redo runs.
   return object->getRedoName(scriptWholeNumber(argv[2]));
}

ConsoleMethod(UndoManager, undo, void, 2, 2, "UndoManager.undo();")
{
   object->undo();
}

ConsoleMethod(UndoManager, redo, void, 2, 2, "UndoManager.redo();")
{
   object->redo();
}

ConsoleMethod(UndoManager, getNextUndoName, const char*, 2, 2, "UndoManager.getNextUndoName();")
{
   return object->getNextUndoName();
}

ConsoleMethod(UndoManager, getNextRedoName, const char*, 2, 2, "UndoManager.getNextRedoName();")
{
   return object->getNextRedoName();
}

ConsoleMethod(UndoAction, addToManager, void, 2, 3, "action.addToManager([undoManager])")
{
   UndoManager* manager = nullptr;
   // A name that finds no object, or an object of another class, leaves manager null, and
   // addToManager then uses the default manager.
   if (argc > 2)
      manager = dynamic_cast<UndoManager*>(Sim::findObject(argv[2]));
   object->addToManager(manager);
}
