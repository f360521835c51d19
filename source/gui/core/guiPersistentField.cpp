// setPersistentField: a static field written by name.
#include "gui/core/guiPersistentField.h"
#include "console/objects/consoleObject.h"
#include "console/objects/simBase.h"
#include "platform/stringTable.h"

void setPersistentField(SimObject* object, const char* fieldName, const char* value)
{
   if (!object || !fieldName || !fieldName[0] || !value)
      return;
   AbstractClassRep* rep = object->getClassRep();
   const StringTableEntry name = StringTable->insert(fieldName);
   // The class is asked first, so a name that finds no static field, or finds one with a negative
   // type, returns before setDataField is reached and leaves the object unchanged.
   const AbstractClassRep::Field* field = rep ? rep->findField(name) : nullptr;
   if (!field || field->type < 0)
      return;
   object->setDataField(name, nullptr, value);
}
