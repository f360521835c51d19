// setPersistentField: a static field of an object written by name as text.
#include "gui/core/guiPersistentField.h"

#include "console/consoleObject.h"
#include "console/simBase.h"
#include "core/stringTable.h"

void setPersistentField(SimObject* object, const char* fieldName, const char* value)
{
   if (!object || !fieldName || !*fieldName || !value)
      return;
   AbstractClassRep* classRep = object->getClassRep();
   const StringTableEntry name = StringTable->insert(fieldName);
   if (!classRep || !classRep->findField(name))
      return;
   object->setDataField(name, nullptr, value);
}
