/*
 * Loads the Theora decoder at run time and hands out a table of its functions. The first request
 * makes the single attempt, and its outcome is kept, so a failed load is not tried again.
 */
#include "ygl/theoraLibrary.h"

#include "console/console.h"
#include "host/hostDynamicLibrary.h"

#include <mutex>

namespace {

const char* const TheoraLibraryFile = "libtheora.so.0";

TheoraLibrary gTheora;
bool gTheoraLoaded = false;

bool openTheora()
{
   // Kept resident: a decoder may still be torn down while the process exits.
   Host::DynamicLibrary library = Host::openLibrary(TheoraLibraryFile, true);
   if (!library)
      return false;
   // Filled locally and copied to gTheora only when complete, so a partly resolved table is never
   // published.
   TheoraLibrary api;
   bool complete = true;
#define THEORA_LIBRARY_RESOLVE(name)                                                   \
   api.name = reinterpret_cast<decltype(api.name)>(Host::findLibrarySymbol(library, "theora_" #name)); \
   complete = complete && api.name;
   THEORA_LIBRARY_FUNCTIONS(THEORA_LIBRARY_RESOLVE)
#undef THEORA_LIBRARY_RESOLVE
   if (!complete)
   {
      Host::closeLibrary(library);
      return false;
   }
   gTheora = api;
   return true;
}

}  // namespace

const TheoraLibrary* TheoraLibrary::get()
{
   // Threads that arrive during the first load wait here until its result is known.
   static std::once_flag once;
   std::call_once(once, [] { gTheoraLoaded = openTheora(); });
   if (!gTheoraLoaded)
   {
      Con::errorf("TheoraTexture - The Theora library (%s) could not be loaded.", TheoraLibraryFile);
      return nullptr;
   }
   return &gTheora;
}
