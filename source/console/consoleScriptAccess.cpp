// The console's side of the lower layers' hooks: the script access table and the text
// console window's tab completion, installed at start-up.
#include "console/console.h"
#include "console/consoleEval.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "console/consoleReturn.h"
#include "console/consoleTypes.h"
#include "console/fileFunctions.h"
#include "console/scriptPlace.h"
#include "platform/scriptAccess.h"
#include "platformWin32/winConsole.h"

namespace {

void setVariable(const char* name, const char* value)
{
   Con::setVariable(name, value);
}

const char* getVariable(const char* name)
{
   return Con::getVariable(name);
}

bool getBoolVariable(const char* name, bool def)
{
   return Con::getBoolVariable(name, def);
}

// Any kind other than VariableS32 and VariableBool is registered as a case-sensitive string, so
// dataPtr must point to an S32, a bool or a const char* to match the kind.
void addVariable(const char* name, Script::VariableKind kind, void* dataPtr)
{
   S32 typeId = kind == Script::VariableS32 ? TypeS32 : kind == Script::VariableBool ? TypeBool : TypeCaseString;
   Con::addVariable(name, typeId, dataPtr);
}

const char* evaluate(const char* text, const char* fileName)
{
   return Con::evaluate(text, fileName);
}

// The entries are positional: their order has to follow the member order of Script::Access.
const Script::Access sAccess = {&setVariable,      &getVariable,     &getBoolVariable,          &addVariable,
                                &Con::executev,    &evaluate,        &Con::isFunction,          &Con::expandScriptFilename,
                                &Con::isActive,    &Con::getReturnBuffer, &ScriptPlace::currentText};

// The comma expression exists for its side effects: both hooks are installed while globals are
// initialised, and the final true only gives the constant a value. It stands after sAccess, whose
// address it passes on.
const bool sInstalled = (Script::install(&sAccess), WinConsole::setTabCompleteFunction(&Con::tabComplete), true);

}  // namespace
