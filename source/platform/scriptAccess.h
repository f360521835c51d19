#pragma once
// How the platform and core layers reach the script engine: globals, calls and
// evaluation. The console installs its functions at start-up; until then globals read
// as the empty text and writes, bindings and calls do nothing.
#include "platform/types.h"
#include <cstdarg>

namespace Script {

/// Native storage a global can be bound to.
enum VariableKind { VariableS32, VariableBool, VariableCaseString };

struct Access
{
   void (*setVariable)(const char* name, const char* value);
   const char* (*getVariable)(const char* name);
   bool (*getBoolVariable)(const char* name, bool def);
   void (*addVariable)(const char* name, VariableKind kind, void* dataPtr);
   /// Calls the global function named by the first of argc texts with the others.
   const char* (*executev)(S32 argc, va_list args);
   const char* (*evaluate)(const char* text, const char* fileName);
   bool (*isFunction)(const char* name);
   bool (*expandScriptFilename)(char* destination, U32 size, const char* path);
   bool (*isActive)();
   char* (*getReturnBuffer)(U32 size);
   const char* (*currentPlace)();
};

/// Installs the script engine's functions (static storage; null removes them).
void install(const Access* access);

/// Sets a global ('$' is added when missing).
void setVariable(const char* name, const char* value);
/// A global's text, or the text of an object path "object.field".
const char* getVariable(const char* name);
bool getBoolVariable(const char* name, bool def = false);
/// Binds a global to native storage.
void addVariable(const char* name, VariableKind kind, void* dataPtr);
/// Calls the global function named by the first text with the texts that follow; argc
/// counts name and arguments (at most 128).
const char* executef(S32 argc, ...);
/// Compiles and runs script text.
const char* evaluate(const char* text, const char* fileName = nullptr);
bool isFunction(const char* name);
/// Expands a script file name ("~/", "./") into destination; false when it cannot.
bool expandScriptFilename(char* destination, U32 size, const char* path);
/// Whether the console has started.
bool isActive();
/// Scratch text for a result handed back to a script (the console's return buffer).
char* getReturnBuffer(U32 size);
/// "file (line)" of the script statement whose call runs now (a native function,
/// an object creation or a scheduled call); null when none is known.
const char* currentPlace();

}  // namespace Script
