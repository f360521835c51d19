// Chat message layout: link spans, wrapping and pieces.
#include "gui/utility/messageLayout.h"
#include "core/unicode.h"

#include <algorithm>
#include <cstring>

namespace {

/// A line as a run of characters: the first one and how many.
struct CharLine
{
   S32 first;
   S32 count;
};

bool isBlankOrTab(UTF16 c)
{
   return c == ' ' || c == '\t';
}

/// Longest leading run of the count characters at text whose width fits budget,
/// at least 1 and less than count (the whole line is known not to fit).
S32 longestFittingRun(MessageTextMeasure& measure, const UTF16* text, S32 count, S64 budget)
{
   S32 lo = 1;
   S32 hi = count - 1;
   if (S64(measure.preciseWidth(text, 1)) > budget)
      return 1;
   while (lo < hi)
   {
      const S32 mid = lo + (hi - lo + 1) / 2;
      if (S64(measure.preciseWidth(text, U32(mid))) <= budget)
         lo = mid;
      else
         hi = mid - 1;
   }
   return lo;
}

/// Splits at newlines (the newline belongs to no line), then cuts every line of two
/// or more characters that is wider than its budget.
void wrapLines(const std::vector<UTF16>& wide, MessageTextMeasure& measure, S32 width, S32 indent,
               std::vector<CharLine>& lines)
{
   const S32 count = S32(wide.size());
   S32 lineStart = 0;
   for (S32 i = 0; i < count; i++)
      if (wide[i] == '\n')
      {
         lines.push_back({lineStart, i - lineStart});
         lineStart = i + 1;
      }
   if (lineStart < count)
      lines.push_back({lineStart, count - lineStart});
   if (lines.empty())
      lines.push_back({0, 0});

   for (size_t i = 0; i < lines.size(); i++)
   {
      const CharLine line = lines[i];
      const S64 budget = i == 0 ? S64(width) : S64(width) - indent;
      if (line.count < 2 || S64(measure.preciseWidth(&wide[line.first], U32(line.count))) <= budget)
         continue;
      const S32 fit = longestFittingRun(measure, &wide[line.first], line.count, budget);
      S32 cut = line.first + fit - 1;
      for (S32 c = cut; c >= line.first; c--)
         if (isBlankOrTab(wide[c]))
         {
            cut = c;
            break;
         }
      lines[i].count = cut + 1 - line.first;
      lines.insert(lines.begin() + S64(i) + 1, CharLine{cut + 1, line.first + line.count - (cut + 1)});
   }
}

/// Adds the pieces of one line (characters first..last), split where spans begin and end.
void addLinePieces(MessageLayout& layout, const std::vector<S32>& byteOf, const std::vector<CharLine>& spanChars,
                   const CharLine& line)
{
   auto emit = [&](S32 span, S32 a, S32 b) {
      layout.pieces.push_back({span, byteOf[a], byteOf[b + 1] - 1, a, b - a + 1});
   };
   if (line.count == 0)
   {
      layout.pieces.push_back({-1, byteOf[line.first], byteOf[line.first] - 1, line.first, 0});
      return;
   }
   S32 a = line.first;
   const S32 b = line.first + line.count - 1;
   while (a <= b)
   {
      S32 span = -1;
      for (size_t s = 0; s < spanChars.size(); s++)
      {
         const S32 sFirst = spanChars[s].first;
         const S32 sLast = sFirst + spanChars[s].count - 1;
         if (sFirst <= b && sLast >= a)
         {
            span = S32(s);
            break;
         }
      }
      if (span < 0)
      {
         emit(-1, a, b);
         return;
      }
      const S32 sFirst = spanChars[span].first;
      const S32 sLast = sFirst + spanChars[span].count - 1;
      if (sFirst > a)
         emit(-1, a, sFirst - 1);
      const S32 spanEnd = std::min(sLast, b);
      emit(span, std::max(a, sFirst), spanEnd);
      a = spanEnd + 1;
   }
}

}  // namespace

void findUrlSpans(const char* text, const std::string* schemes, U32 schemeCount, std::vector<UrlSpan>& spans)
{
   std::string lower(text);
   for (char& c : lower)
      if (c >= 'A' && c <= 'Z')
         c = char(c - 'A' + 'a');

   std::vector<std::string> patterns(schemeCount);
   for (U32 i = 0; i < schemeCount; i++)
      if (!schemes[i].empty())
         patterns[i] = schemes[i] + "://";

   size_t position = 0;
   for (;;)
   {
      size_t best = std::string::npos;
      S32 bestIndex = -1;
      for (U32 i = 0; i < schemeCount; i++)
      {
         if (patterns[i].empty())
            continue;
         const size_t found = lower.find(patterns[i], position);
         if (found < best)
         {
            best = found;
            bestIndex = S32(i);
         }
      }
      if (bestIndex < 0)
         return;
      // The span covers at least the matched scheme, so the search always moves on.
      size_t stop = lower.find_first_of(" \t\n", best + patterns[bestIndex].size());
      if (stop == std::string::npos)
         stop = lower.size();
      spans.push_back({bestIndex, S32(best), S32(stop) - 1});
      position = stop;
   }
}

void layoutMessage(const char* text, const std::string* schemes, U32 schemeCount, MessageTextMeasure& measure,
                   S32 width, S32 indent, MessageLayout& layout)
{
   layout.spans.clear();
   layout.lines.clear();
   layout.pieces.clear();
   layout.linePieces.clear();
   layout.wide.clear();

   // One UTF-16 unit per character (malformed bytes and code points past the
   // basic plane become U+FFFD), with the byte each character starts at.
   const S32 length = S32(std::strlen(text));
   std::vector<S32> byteOf;
   byteOf.reserve(size_t(length) + 1);
   layout.wide.reserve(size_t(length));
   for (S32 b = 0; b < length;)
   {
      U32 used = 1;
      UTF32 code = oneUTF8toUTF32(text + b, &used);
      used = std::clamp<U32>(used, 1, U32(length - b));
      byteOf.push_back(b);
      layout.wide.push_back(UTF16(code > 0xFFFF ? UnicodeReplacement : code));
      b += S32(used);
   }
   byteOf.push_back(length);

   findUrlSpans(text, schemes, schemeCount, layout.spans);
   std::vector<CharLine> spanChars;
   spanChars.reserve(layout.spans.size());
   for (const UrlSpan& span : layout.spans)
   {
      const S32 first = S32(std::lower_bound(byteOf.begin(), byteOf.end(), span.start) - byteOf.begin());
      const S32 next = S32(std::lower_bound(byteOf.begin(), byteOf.end(), span.end + 1) - byteOf.begin());
      spanChars.push_back({first, next - first});
   }

   std::vector<CharLine> lines;
   wrapLines(layout.wide, measure, width, indent, lines);
   layout.lines.reserve(lines.size());
   layout.linePieces.reserve(lines.size() + 1);
   for (const CharLine& line : lines)
   {
      const S32 start = byteOf[line.first];
      layout.lines.push_back({start, line.count ? byteOf[line.first + line.count] - 1 : start - 1});
      layout.linePieces.push_back(U32(layout.pieces.size()));
      addLinePieces(layout, byteOf, spanChars, line);
   }
   layout.linePieces.push_back(U32(layout.pieces.size()));
}
