#pragma once
// Script paths: "~/" is the running script's mod root (the first directory of
// its file name) and "./" the running script's own directory; the names of
// compiled script files.
#include "platform/types.h"

namespace Con {

/// Expands a script path into destination (size bytes). Without a running
/// script (or one without a file name) the path is copied as it is. False,
/// with an empty destination and an error message, when the running script
/// has no directory to expand against or the result does not fit.
bool expandScriptFilename(char* destination, U32 size, const char* path);

/// The file name of the code block being run, or null when none runs or it
/// has no name.
const char* getRunningScriptName();

/// Whether path may be written by scripts: relative, no ':', no ".." component
/// and not starting with '~' ('\' counts as '/').
bool isScriptWritePath(const char* path);

/// An editor script's file name (its last path component), from its first
/// '.', is ".ed.cs" or ".ed.gui" in any letter case.
bool isEditorScript(const char* scriptName);
/// Room for an expanded script file name, and for its compiled file's name.
constexpr U32 ScriptFileNameSize = 1024;
constexpr U32 CompiledFileNameSize = ScriptFileNameSize + 8;
/// The compiled file of a script: the whole name followed by ".edso" for an
/// editor script, else ".dso". False, with the text cut, when it does not fit.
bool getCompiledFileName(const char* scriptName, char* buffer, U32 bufferSize);

}  // namespace Con
