#pragma once
// Datablock pointer console types: setting and reading a field that holds one
// datablock, through a plain pointer or a self-clearing SimObjectPtr.
#include "console/console.h"
#include "console/consoleReturn.h"
#include "console/objects/simBase.h"
#include "platform/platformString.h"

namespace Con {

/// Sets the slot at dptr (a Slot holding a T) from the one argument, a datablock's
/// name or id: "" clears it; an object that is not a T clears it with a message;
/// several arguments leave it as it is, with a message.
template <class T, class Slot = T*>
void setDataBlockPointer(void* dptr, S32 argc, const char** argv, const char* className)
{
   Slot& slot = *static_cast<Slot*>(dptr);
   if (argc != 1)
   {
      Con::printf("Cannot set multiple args to a single pointer.");
      return;
   }
   slot = nullptr;
   const char* text = argv[0] ? argv[0] : "";
   if (!*text)
      return;
   T* object = dynamic_cast<T*>(Sim::findObject(text));
   if (!object)
   {
      Con::printf("Object '%s' is not a member of the '%s' data block class", text, className);
      return;
   }
   slot = object;
}

/// The id of the datablock in the slot at dptr; "" when it holds none.
template <class Slot>
const char* getDataBlockPointer(void* dptr)
{
   SimObject* object = *static_cast<Slot*>(dptr);
   if (!object)
      return "";
   char* buffer = Con::getReturnBuffer(16);
   strFormat(buffer, 16, "%d", S32(object->getId()));
   return buffer;
}

}  // namespace Con
