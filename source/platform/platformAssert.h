#pragma once
// The assert handler: fatal conditions are reported in one way.
#include "platform/types.h"

class PlatformAssert {
public:
   enum Type { Unknown = 0, FatalISV = 1, Fatal = 2, Warning = 3 };

   PlatformAssert();
   virtual ~PlatformAssert();

   virtual bool displayMessageBox(const char* title, const char* message, bool retry);
   virtual bool process(Type type, const char* fileName, U32 line, const char* message);

   /// Entry of the engine's fatal checks (kind Fatal-ISV).
   static bool processAssert(const char* fileName, U32 line, const char* message);
   static bool processingAssert();

   static PlatformAssert* get();
   static void create();
   static void destroy();

private:
   bool mProcessing = false;
};

/// Formats a message into a static buffer for the assert macros.
const char* avar(const char* fmt, ...) ENGINE_PRINTF(1, 2);

#define AssertISV(cond, msg) \
   do { if (!(cond)) PlatformAssert::processAssert(__FILE__, __LINE__, msg); } while (0)
#define AssertFatal(cond, msg) AssertISV(cond, msg)
#define AssertWarn(cond, msg) ((void)0)
