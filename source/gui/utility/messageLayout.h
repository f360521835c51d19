#pragma once
// The layout of one chat message: link spans found by scheme, lines wrapped to a
// width (later lines indented), and the pieces each line is drawn in. Positions
// are byte indexes into the message's UTF-8 text, ends inclusive; widths come from
// a measure, so the layout runs without a font.
#include "platform/types.h"

#include <string>
#include <vector>

/// Text widths of UTF-16 characters.
class MessageTextMeasure
{
public:
   virtual ~MessageTextMeasure() = default;
   /// Width of the first n characters including the last glyph's overhang.
   virtual U32 preciseWidth(const UTF16* text, U32 n) = 0;
   /// Sum of the advances of the first n characters.
   virtual U32 width(const UTF16* text, U32 n) = 0;
};

/// A link: which scheme matched and the bytes it covers.
struct UrlSpan
{
   S32 patternIndex;
   S32 start;
   S32 end;
};

/// One wrapped line; end = start - 1 for an empty line.
struct WrappedLine
{
   S32 start;
   S32 end;
};

/// A run of one line drawn alike: plain (span -1) or part of a link.
struct TextPiece
{
   S32 spanIndex;
   S32 start;
   S32 end;
   S32 wideStart;  ///< the run in the message's UTF-16 copy
   S32 wideCount;
};

/// Everything one message needs to be drawn and hit.
struct MessageLayout
{
   U32 firstLine = 0;  ///< wrapped lines of all earlier messages
   std::vector<UrlSpan> spans;
   std::vector<WrappedLine> lines;
   std::vector<TextPiece> pieces;
   std::vector<U32> linePieces;  ///< first piece of each line, then the piece count
   std::vector<UTF16> wide;      ///< the text as UTF-16, one unit per character

   U32 lineCount() const { return U32(lines.size()); }
};

/// Link spans of text: for each non-empty scheme (tried with "://" appended, in a
/// lower-case copy of the text) the earliest match wins, the lower index on a tie;
/// a span runs to the next blank, tab or newline.
void findUrlSpans(const char* text, const std::string* schemes, U32 schemeCount, std::vector<UrlSpan>& spans);

/// Builds the whole layout of text: spans, lines wrapped to width (width - indent
/// after the first line; cuts only between characters, at the last blank or tab
/// that fits, else hard) and pieces.
void layoutMessage(const char* text, const std::string* schemes, U32 schemeCount, MessageTextMeasure& measure,
                   S32 width, S32 indent, MessageLayout& layout);
