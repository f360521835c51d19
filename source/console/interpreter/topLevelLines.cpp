// Lines of top-level statements: the tables of compiled files, by file name.
#include "console/interpreter/topLevelLines.h"
#include <string>
#include <unordered_map>

namespace {

struct FileLines
{
   U32 codeSize = 0;
   // Flat list: each line sits at an even index, with its ip right after it.
   std::vector<U32> pairs;
};

std::unordered_map<std::string, FileLines>& files()
{
   static std::unordered_map<std::string, FileLines> sFiles;
   return sFiles;
}

}  // namespace

void TopLevelLines::remember(const char* fileName, U32 codeSize, std::vector<U32> pairs)
{
   if (!fileName)
      return;
   FileLines& lines = files()[fileName];
   lines.codeSize = codeSize;
   lines.pairs = std::move(pairs);
}

std::vector<U32> TopLevelLines::find(const char* fileName, U32 codeSize)
{
   if (!fileName)
      return {};
   const auto found = files().find(fileName);
   // A different size means the pairs belong to another compile, whose ips would not fit this
   // code.
   if (found == files().end() || found->second.codeSize != codeSize)
      return {};
   return found->second.pairs;
}

U32 TopLevelLines::lineAt(const std::vector<U32>& pairs, U32 ip)
{
   // The last pair whose ip is at or before ip.
   U32 lo = 0;
   U32 hi = U32(pairs.size() / 2);
   while (lo < hi)
   {
      const U32 mid = (lo + hi) / 2;
      if (pairs[mid * 2 + 1] <= ip)
         lo = mid + 1;
      else
         hi = mid;
   }
   return lo ? pairs[(lo - 1) * 2] : 0;
}

void TopLevelLines::clear()
{
   files().clear();
}
