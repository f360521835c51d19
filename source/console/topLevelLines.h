#pragma once
// Lines of top-level statements of script files, kept beside their compiled code.
#include "platform/types.h"
#include <vector>

/// The compiled code and its files hold lines only for statements inside
/// functions. The compiler hands each file's top-level (line, ip) pairs here,
/// so that messages about top-level code can name the line, also when the
/// code is run from the compiled file written from the same source.
class TopLevelLines
{
public:
   /// Keeps the pairs (line, ip; in ip order) of the file's latest compile of
   /// codeSize words, replacing what an earlier compile left.
   static void remember(const char* fileName, U32 codeSize, std::vector<U32> pairs);
   /// The line of the last top-level statement at or before ip in the file's
   /// code of codeSize words; 0 when no compile of that size is known.
   static U32 find(const char* fileName, U32 codeSize, U32 ip);
   /// Forgets every file.
   static void clear();
};
