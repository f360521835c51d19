#pragma once
// Loading and compiling script files: the engine side of the script functions
// exec and compile.
#include "platform/types.h"

namespace Con {

/// Runs a script file as the script function exec does: from its compiled
/// file when that was compiled from the source as it now is (the compiled file
/// carries the source's last-write time; it is compiled anew otherwise), else
/// from the source. fileName is expanded as a script
/// path. noCalls skips function declarations, calls and object creation.
/// journalScript records (or plays back) the file's text in the journal, for
/// this file and the files it runs. False when nothing could be run.
bool executeFile(const char* fileName, bool noCalls = false, bool journalScript = false);

/// Compiles a script file into its compiled file (".dso" appended to the
/// expanded name, ".edso" for editor scripts). False when the source cannot be
/// read or compiling or writing fails.
bool compileFile(const char* fileName);

}  // namespace Con
