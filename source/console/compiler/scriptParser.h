#pragma once
// Script parser: reads the scanner's tokens and appends every top-level
// declaration to gStatementList (ast.h). There is no error recovery: the first
// syntax error ends the parse, leaving the declarations completed before it.
#include "platform/types.h"

/// Results of scriptParse.
enum ScriptParseResult
{
   ScriptParseOk = 0,
   ScriptParseError = 1,
   ScriptParseStackOverflow = 2,
};

/// Parses the text given to scriptSetScanBuffer. Nodes come from the compiler's
/// block allocator, which the caller empties.
S32 scriptParse();
