#pragma once
// The console: central output and global variables.
#include "platform/types.h"

enum ConsolePrintLevel { ConsoleLevelNormal = 0, ConsoleLevelWarning = 1, ConsoleLevelError = 2 };
enum ConsoleMessageType { ConsoleTypeGeneral = 0, ConsoleTypeAssert = 1, ConsoleTypeScript = 2 };

namespace Con {

bool isActive();
void printf(const char* fmt, ...) ENGINE_PRINTF(1, 2);
void warnf(const char* fmt, ...) ENGINE_PRINTF(1, 2);
void warnf(ConsoleMessageType type, const char* fmt, ...) ENGINE_PRINTF(2, 3);
void errorf(const char* fmt, ...) ENGINE_PRINTF(1, 2);
void errorf(ConsoleMessageType type, const char* fmt, ...) ENGINE_PRINTF(2, 3);

void setVariable(const char* name, const char* value);
void setIntVariable(const char* name, S32 value);
void setFloatVariable(const char* name, F32 value);
void setBoolVariable(const char* name, bool value);
const char* getVariable(const char* name);
S32 getIntVariable(const char* name, S32 def = 0);
F32 getFloatVariable(const char* name, F32 def = 0.0f);
bool getBoolVariable(const char* name, bool def = false);

}  // namespace Con
