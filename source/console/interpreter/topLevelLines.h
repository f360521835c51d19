#pragma once
// Lines of top-level statements: the table a code block keeps, and the tables of
// compiled files handed from their compile to the blocks read from them.
#include "platform/types.h"
#include <vector>

/// The compiled code and its files hold lines only for statements inside
/// functions. A block keeps the (line, ip) pairs of its top-level statements
/// beside its code; a block read from a compiled file takes them from the
/// compile that wrote that file in this process.
class TopLevelLines
{
public:
   /// Keeps the pairs (line, ip; in ip order) of the file's compiled file of
   /// codeSize words, replacing what an earlier compile left.
   static void remember(const char* fileName, U32 codeSize, std::vector<U32> pairs);
   /// The pairs of the file's latest compiled file of codeSize words; empty when
   /// none of that size is known.
   static std::vector<U32> find(const char* fileName, U32 codeSize);
   /// The line of the last pair at or before ip; 0 before the first.
   static U32 lineAt(const std::vector<U32>& pairs, U32 ip);
   /// Forgets every file.
   static void clear();
};
