#pragma once
// The assert handler: fatal conditions are reported in one way. The one handler object
// exists between library initialisation and shutdown; without it, asserts only print.
#include "platform/types.h"
#include <atomic>

class PlatformAssert {
public:
   enum Type { Unknown = 0, FatalISV = 1, Fatal = 2, Warning = 3 };

   PlatformAssert();
   virtual ~PlatformAssert();

   /// Shows the assertion; with retry, offers Retry and Cancel and returns whether Retry
   /// was chosen, otherwise an OK box, returning false.
   virtual bool displayMessageBox(const char* title, const char* message, bool retry);
   /// Handles one assertion: logs it, then (other than for warnings) shows it and ends the
   /// process with exit code 1 unless Retry is chosen on a Fatal one.
   virtual bool process(Type type, const char* fileName, U32 line, const char* message);

   /// Entry of the engine's fatal checks (kind Fatal-ISV).
   static bool processAssert(const char* fileName, U32 line, const char* message);
   /// Entry of AssertWarn (kind Warning); only prints.
   static bool processWarning(const char* fileName, U32 line, const char* message);
   /// True while an assertion is being handled.
   static bool processingAssert();
   static const char* typeName(Type type);

   static PlatformAssert* get();
   static void create();
   static void destroy();

private:
   std::atomic<bool> mProcessing{false};
};

/// Formats a message into a per-thread buffer for the assert macros (cut at 4095 characters).
const char* avar(const char* fmt, ...) ENGINE_PRINTF(1, 2);

#define AssertISV(cond, msg) \
   do { if (!(cond)) PlatformAssert::processAssert(__FILE__, __LINE__, msg); } while (0)
#define AssertFatal(cond, msg) AssertISV(cond, msg)
#define AssertWarn(cond, msg) \
   do { if (!(cond)) PlatformAssert::processWarning(__FILE__, __LINE__, msg); } while (0)
