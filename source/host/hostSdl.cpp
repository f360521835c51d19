/*
 * Loads the SDL2 library at run time and fills gSdl, the table of function pointers through which
 * SDL is called. loadSdl does this once: openSdl resolves the listed functions into a copy of the
 * table and publishes it only when complete. After a failure just GetError is replaced, so that it
 * returns the stored reason.
 */
#include "host/hostSdl.h"

#include "host/hostDynamicLibrary.h"

#include <dlfcn.h>
#include <mutex>
#include <string>

namespace Host {

SdlApi gSdl;

namespace {

const char* const kSdlLibrary = "libSDL2-2.0.so.0";
std::string gLoadError;

const char* loadError()
{
   return gLoadError.c_str();
}

bool openSdl()
{
   // Kept resident: SDL's own threads may outlive a subsystem's shutdown.
   DynamicLibrary library = openLibrary(kSdlLibrary, true);
   if (!library)
   {
      gLoadError = "the SDL2 library (libSDL2-2.0.so.0) could not be loaded";
      return false;
   }
   SdlApi api = gSdl;
   bool complete = true;
// complete drops at the first missing symbol, so gLoadError names that one and later gaps do not
// overwrite it.
#define HOST_SDL_RESOLVE(name)                                                          \
   if (void* symbol = findLibrarySymbol(library, "SDL_" #name))                         \
      api.name = reinterpret_cast<decltype(api.name)>(symbol);                          \
   else if (complete)                                                                   \
   {                                                                                    \
      complete = false;                                                                 \
      gLoadError = "the SDL2 library has no SDL_" #name " (version 2.0.18 or later needed)"; \
   }
   HOST_SDL_FUNCTIONS(HOST_SDL_RESOLVE)
#undef HOST_SDL_RESOLVE
   if (!complete)
   {
      closeLibrary(library);
      return false;
   }
   gSdl = api;
   // The engine handles SIGINT and SIGTERM itself.
   gSdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
   return true;
}

}  // namespace

bool loadSdl()
{
   static std::once_flag once;
   static bool loaded = false;
   // A failed load is not tried again; later calls return the same false.
   std::call_once(once, [] {
      loaded = openSdl();
      if (!loaded)
         gSdl.GetError = loadError;
   });
   return loaded;
}

bool sdlInProcess()
{
   // RTLD_NOLOAD loads nothing, but a library it finds gains a reference, which dlclose gives
   // back.
   void* handle = dlopen(kSdlLibrary, RTLD_NOW | RTLD_NOLOAD);
   if (handle)
      dlclose(handle);
   return handle != nullptr;
}

}  // namespace Host
