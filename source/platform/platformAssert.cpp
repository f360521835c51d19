// The assert handler.
#include "platform/platformAssert.h"
#include "platform/scriptAccess.h"
#include "host/hostLog.h"
#include "host/hostMessageBox.h"
#include "host/hostProcess.h"
#include "platform/platformMemory.h"
#include "platform/platformString.h"
#include <cstdarg>
#include <cstdio>

namespace {
// Null before create() and after destroy(); processAssert and processWarning then print to
// standard output instead.
PlatformAssert* sAssert = nullptr;
// Indexed by PlatformAssert::Type, so the order must follow that enum.
const char* const sTypeNames[] = {"Unknown", "Fatal-ISV", "Fatal", "Warning"};
}  // namespace

PlatformAssert::PlatformAssert() = default;
PlatformAssert::~PlatformAssert() = default;

// The unsigned casts let one comparison reject both ends: -1 becomes 4294967295, which is above
// Warning, and gives "Unknown".
const char* PlatformAssert::typeName(Type type)
{
   return unsigned(type) <= unsigned(Warning) ? sTypeNames[type] : sTypeNames[Unknown];
}

bool PlatformAssert::displayMessageBox(const char* title, const char* message, bool retry)
{
   Host::showSystemCursor();
   if (retry)
      return Host::messageBox(title, message, Host::MBRetryCancel) == Host::MRRetry;
   Host::messageBox(title, message, Host::MBOk);
   return false;
}

// Returns true whenever it returns at all. Each path that returns clears mProcessing first, or
// processingAssert() would stay true.
bool PlatformAssert::process(Type type, const char* fileName, U32 line, const char* message)
{
   if (mProcessing.load())
      Host::debugBreakIfAttached();   // raised while another one is shown
   mProcessing = true;

   fileName = fileName ? fileName : "";
   message = message ? message : "";
   const char* name = typeName(type);
   if (Script::isActive())
   {
      if (type == Warning)
      {
         LogSink::warnf(ConsoleTypeAssert, "%s: (%s @ %ld) %s", name, fileName, long(line), message);
         mProcessing = false;
         return true;
      }
      LogSink::errorf(ConsoleTypeAssert, "%s: (%s @ %ld) %s", name, fileName, long(line), message);
   }
   if (type == Warning)
   {
      mProcessing = false;
      return true;
   }

   // A true value does not skip the assertion: the process still ends with code 1, only without
   // the box.
   const char* disable = Script::getVariable("$FP::DisableAsserts");
   if (disable && disable[0] && strToBool(disable))
      Host::fatalExit(1);

   // The title is cut at 511 characters; the message goes to the box separately and is not.
   char title[512];
   std::snprintf(title, sizeof(title), "%s: (%s @ %ld)", name, fileName, long(line));
   // Only Fatal offers Retry. For other types displayMessageBox returns false, so the process ends
   // here.
   if (!displayMessageBox(title, message, type == Fatal))
      Host::fatalExit(1);
   Host::debugBreakIfAttached();

   mProcessing = false;
   return true;
}

// Without a handler the text is printed and execution carries on after the failed check.
bool PlatformAssert::processAssert(const char* fileName, U32 line, const char* message)
{
   if (sAssert)
      return sAssert->process(FatalISV, fileName, line, message);
   std::printf("\n%s: (%s @ %ld) %s\n", "Fatal-ISV", fileName ? fileName : "", long(line), message ? message : "");
   return true;
}

bool PlatformAssert::processWarning(const char* fileName, U32 line, const char* message)
{
   if (sAssert)
      return sAssert->process(Warning, fileName, line, message);
   std::printf("\n%s: (%s @ %ld) %s\n", "Warning", fileName ? fileName : "", long(line), message ? message : "");
   return true;
}

bool PlatformAssert::processingAssert() { return sAssert && sAssert->mProcessing.load(); }
PlatformAssert* PlatformAssert::get() { return sAssert; }

void PlatformAssert::create()
{
   if (!sAssert)
      sAssert = engineNew<PlatformAssert>();
}

void PlatformAssert::destroy()
{
   engineDelete(sAssert);
   sAssert = nullptr;
}

// The next call on the same thread overwrites the buffer, so a result must be used or copied
// before then, and two results can't appear in one expression.
const char* avar(const char* fmt, ...)
{
   thread_local char buffer[4096];
   va_list args;
   va_start(args, fmt);
   std::vsnprintf(buffer, sizeof(buffer), fmt, args);
   va_end(args);
   return buffer;
}
