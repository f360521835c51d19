// Script methods of the inspector, its dynamic group and its rows.
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/numberText.h"
#include "platform/stringTable.h"
#include "gui/editor/guiObjectFields.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Passes script calls on to the inspector, its dynamic group and its rows, turning argument
// strings into objects or interned names first. An inspect call that finds no object empties the
// panel, and the two methods that use the inspected object cope with there being none.
ConsoleMethod(GuiInspector, inspect, void, 3, 3, "Inspect(Object)")
{
   SimObject* target = Sim::findObject(argv[2]);
   if (!target)
   {
      // An argument of 0 clears the panel quietly; a positive id without an object is also
      // reported.
      if (scriptWholeNumber(argv[2]) > 0)
         Con::warnf("%s::inspect(): invalid object: %s", argv[0], argv[2]);
      object->deleteGroups();
      return;
   }
   object->inspect(target);
}

ConsoleMethod(GuiInspector, getInspectObject, const char*, 2, 2,
              "getInspectObject() - Returns currently inspected object")
{
   SimObject* target = object->getInspectObject();
   if (!target)
      return "";
   // Sixteen bytes hold any 32-bit id: at most 11 characters and the terminator.
   char text[16];
   std::snprintf(text, sizeof(text), "%d", S32(target->getId()));
   return Con::getReturnCopy(text, U32(std::strlen(text)));
}

// Renames the inspected object, not the inspector.
ConsoleMethod(GuiInspector, setName, void, 3, 3, "setName(NewObjectName)")
{
   if (SimObject* target = object->getInspectObject())
      target->assignName(StringTable->insert(argv[2]));
}

ConsoleMethod(GuiInspectorField, apply, void, 3, 3, "apply(newValue);")
{
   object->applyValue(argv[2]);
}

ConsoleMethod(GuiInspectorDynamicGroup, addDynamicField, void, 2, 2, "obj.addDynamicField();")
{
   object->addDynamicField();
}

ConsoleMethod(GuiInspectorDynamicField, renameField, void, 3, 3, "field.renameField(newDynamicFieldName);")
{
   object->renameField(argv[2]);
}
