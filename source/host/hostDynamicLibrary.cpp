/*
 * Wraps dlopen, dlsym and dlclose behind an opaque handle; null arguments give null or do nothing.
 */
#include "host/hostDynamicLibrary.h"

#include <dlfcn.h>

namespace Host {

DynamicLibrary openLibrary(const char* fileName, bool keepResident)
{
   if (!fileName || !*fileName)
      return nullptr;
   // RTLD_NOW makes unresolved functions fail here, not at their first call.
   int flags = RTLD_NOW | RTLD_LOCAL;
   if (keepResident)
      flags |= RTLD_NODELETE;
   return dlopen(fileName, flags);
}

void* findLibrarySymbol(DynamicLibrary library, const char* symbol)
{
   if (!library || !symbol)
      return nullptr;
   return dlsym(library, symbol);
}

void closeLibrary(DynamicLibrary library)
{
   if (library)
      dlclose(library);
}

}  // namespace Host
