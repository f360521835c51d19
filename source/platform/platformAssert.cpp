// Temporary minimal assert handler; replaced by the full one.
#include "platform/platformAssert.h"
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

static PlatformAssert* sAssert = nullptr;

PlatformAssert::PlatformAssert() = default;
PlatformAssert::~PlatformAssert() = default;
bool PlatformAssert::displayMessageBox(const char*, const char*, bool) { return false; }
bool PlatformAssert::process(Type, const char* fileName, U32 line, const char* message)
{
   std::fprintf(stderr, "\nFatal-ISV: (%s @ %ld) %s\n", fileName, long(line), message);
   std::exit(1);
}
bool PlatformAssert::processAssert(const char* fileName, U32 line, const char* message)
{
   if (sAssert)
      return sAssert->process(FatalISV, fileName, line, message);
   std::printf("\n%s: (%s @ %ld) %s\n", "Fatal-ISV", fileName, long(line), message);
   return true;
}
bool PlatformAssert::processingAssert() { return sAssert && sAssert->mProcessing; }
PlatformAssert* PlatformAssert::get() { return sAssert; }
void PlatformAssert::create() { if (!sAssert) sAssert = new PlatformAssert; }
void PlatformAssert::destroy() { delete sAssert; sAssert = nullptr; }

const char* avar(const char* fmt, ...)
{
   static char buffer[4096];
   va_list args;
   va_start(args, fmt);
   std::vsnprintf(buffer, sizeof(buffer), fmt, args);
   va_end(args);
   return buffer;
}
