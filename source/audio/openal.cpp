/*
 * Reaches OpenAL through a table of function pointers filled at run time, so calls made while no
 * library is loaded land in stubs that return a fixed value. Two macro lists, core and EAX,
 * generate the stubs, the pointers and the code that resets and binds them. loadOpenALLibrary
 * resets the table, opens the library and binds both lists; a missing core function undoes the
 * load, while a missing EAX function just keeps its stub.
 */
#include "audio/openal.h"

#include "console/console.h"
#include "host/hostDynamicLibrary.h"

namespace {

#define OPENAL_DEFINE_STUB(name, result, params, stubResult) \
   result stub_##name params { return stubResult; }
OPENAL_CORE_FUNCTIONS(OPENAL_DEFINE_STUB)
OPENAL_EAX_FUNCTIONS(OPENAL_DEFINE_STUB)
#undef OPENAL_DEFINE_STUB

const char* const DefaultLibraryName = "libopenal.so.1";

Host::DynamicLibrary sLibrary = nullptr;
const char* sLibraryName = DefaultLibraryName;
OpenALSymbolFilter sSymbolFilter = nullptr;

// A name the filter rejects is treated like one the library lacks.
void* lookUp(const char* name)
{
   if (sSymbolFilter && !sSymbolFilter(name))
      return nullptr;
   return Host::findLibrarySymbol(sLibrary, name);
}

}  // namespace

// Every pointer starts at its stub (constant initialisation, before any code runs).
#define OPENAL_DEFINE_POINTER(name, result, params, stubResult) result(*name) params = &stub_##name;
OPENAL_CORE_FUNCTIONS(OPENAL_DEFINE_POINTER)
OPENAL_EAX_FUNCTIONS(OPENAL_DEFINE_POINTER)
#undef OPENAL_DEFINE_POINTER

void resetOpenALBindings()
{
#define OPENAL_RESET_POINTER(name, result, params, stubResult) name = &stub_##name;
   OPENAL_CORE_FUNCTIONS(OPENAL_RESET_POINTER)
   OPENAL_EAX_FUNCTIONS(OPENAL_RESET_POINTER)
#undef OPENAL_RESET_POINTER
}

// Carries on after a miss, so one run logs every absent name. A missing entry keeps the pointer it
// had, which is its stub when called from loadOpenALLibrary, since that resets the table first.
bool bindOpenALFunctions()
{
   bool all = true;
#define OPENAL_BIND_POINTER(name, result, params, stubResult)         \
   if (void* address = lookUp(#name))                                 \
      name = reinterpret_cast<result(*) params>(address);             \
   else                                                               \
   {                                                                  \
      Con::errorf(" Missing OpenAL function '%s'", #name);            \
      all = false;                                                    \
   }
   OPENAL_CORE_FUNCTIONS(OPENAL_BIND_POINTER)
#undef OPENAL_BIND_POINTER
   return all;
}

// Looks names up through alGetProcAddress, so the core functions are bound first. The filter is
// applied here again because lookUp is bypassed.
bool bindEAXFunctions()
{
   bool all = true;
#define OPENAL_BIND_EAX(name, result, params, stubResult)                         \
   {                                                                              \
      void* address = (sSymbolFilter && !sSymbolFilter(#name)) ? nullptr          \
                                                               : alGetProcAddress(#name); \
      if (address)                                                                \
         name = reinterpret_cast<result(*) params>(address);                      \
      else                                                                        \
      {                                                                           \
         Con::errorf(" Missing OpenAL Extension function '%s'", #name);           \
         all = false;                                                             \
      }                                                                           \
   }
   OPENAL_EAX_FUNCTIONS(OPENAL_BIND_EAX)
#undef OPENAL_BIND_EAX
   return all;
}

void unloadOpenALLibrary()
{
   // The table goes back to the stubs before the code it points into is released.
   resetOpenALBindings();
   // The handle is cleared before closing, so isOpenALLibraryLoaded already answers false while
   // the library is being released.
   Host::DynamicLibrary library = sLibrary;
   sLibrary = nullptr;
   Host::closeLibrary(library);
}

bool loadOpenALLibrary()
{
   unloadOpenALLibrary();

   // Kept mapped after release: the library's mixer threads wind down
   // asynchronously and must never find their code gone.
   sLibrary = Host::openLibrary(sLibraryName, true);
   if (!sLibrary)
      return false;

   if (!bindOpenALFunctions())
   {
      unloadOpenALLibrary();
      return false;
   }
   bindEAXFunctions();
   return true;
}

bool isOpenALLibraryLoaded()
{
   return sLibrary != nullptr;
}

void setOpenALLibraryName(const char* fileName)
{
   // The pointer is kept, not the text, so the string must stay valid for as long as a load may
   // use it; null brings back the default.
   sLibraryName = fileName ? fileName : DefaultLibraryName;
}

void setOpenALSymbolFilter(OpenALSymbolFilter filter)
{
   // Consulted only while binding: pointers already bound stay as they are until the next load.
   sSymbolFilter = filter;
}
