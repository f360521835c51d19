// stripMLControlChars: markup text reduced to a short plain line.
#include "gui/controls/guiMLTextStrip.h"

#include <cctype>
#include <cstring>

namespace {

/// Bytes of a tag examined from its '<'.
const U32 TagWindow = 1023;

/// Moves from pos towards wanted, stopping at the end, a newline, ':' or '>' (unless
/// wanted). Succeeds when wanted is found after at least one other character; pos is
/// then its index.
bool scanToChar(const char* text, U32 end, U32& pos, char wanted)
{
   U32 i = pos;
   while (i < end)
   {
      const char c = text[i];
      if (c == wanted)
      {
         if (i == pos)
            return false;
         pos = i;
         return true;
      }
      if (c == '\n' || c == ':' || c == '>')
         return false;
      i++;
   }
   return false;
}

bool startsWithNoCase(const char* text, U32 end, U32 pos, const char* keyword)
{
   const U32 length = U32(std::strlen(keyword));
   if (end - pos < length)
      return false;
   for (U32 i = 0; i < length; i++)
      if (std::tolower(static_cast<unsigned char>(text[pos + i])) != keyword[i])
         return false;
   return true;
}

enum class TagForm
{
   Bare,    ///< the keyword ends in '>'
   Scan,    ///< arguments up to '>'
   Font,    ///< face ':' size '>'
   Colour,  ///< exactly six digits, then '>'
};

struct StrippedTag
{
   const char* keyword;
   TagForm form;
};

const StrippedTag gTags[] = {
   {"font:", TagForm::Font},        {"tag:", TagForm::Scan},         {"color:", TagForm::Colour},
   {"bitmap:", TagForm::Scan},      {"spush>", TagForm::Bare},       {"spop>", TagForm::Bare},
   {"sbreak>", TagForm::Bare},      {"just:left>", TagForm::Bare},   {"just:right>", TagForm::Bare},
   {"just:center>", TagForm::Bare}, {"a:", TagForm::Scan},           {"/a>", TagForm::Bare},
   {"lmargin%:", TagForm::Scan},    {"lmargin:", TagForm::Scan},     {"rmargin%:", TagForm::Scan},
   {"rmargin:", TagForm::Scan},     {"clip:", TagForm::Scan},        {"/clip>", TagForm::Bare},
   {"div:", TagForm::Scan},         {"tab:", TagForm::Scan},
};

/// The length of the stripped tag starting with the '<' at start, or 0.
U32 strippedTagLength(const char* text, U32 length, U32 start)
{
   const U32 end = length - start > TagWindow ? start + TagWindow : length;
   const U32 at = start + 1;
   for (const StrippedTag& tag : gTags)
   {
      if (!startsWithNoCase(text, end, at, tag.keyword))
         continue;
      U32 pos = at + U32(std::strlen(tag.keyword));
      switch (tag.form)
      {
         case TagForm::Bare:
            return pos - start;
         case TagForm::Font:
            if (!scanToChar(text, end, pos, ':'))
               return 0;
            pos++;
            [[fallthrough]];
         case TagForm::Scan:
            return scanToChar(text, end, pos, '>') ? pos + 1 - start : 0;
         case TagForm::Colour:
         {
            const U32 args = pos;
            if (!scanToChar(text, end, pos, '>') || pos - args != 6)
               return 0;
            return pos + 1 - start;
         }
      }
   }
   return 0;
}

/// Bytes of the UTF-8 sequence whose lead byte is c (1 for stray bytes).
U32 sequenceBytes(unsigned char c)
{
   if (c >= 0xF0 && c < 0xF8)
      return 4;
   if (c >= 0xE0)
      return c < 0xF0 ? 3 : 1;
   if (c >= 0xC0)
      return 2;
   return 1;
}

}  // namespace

void stripMLControlChars(const char* text, char* out, U32 outSize)
{
   if (!out || !outSize)
      return;
   if (outSize > StripMLBytes)
      outSize = StripMLBytes;
   U32 written = 0;
   out[0] = '\0';
   if (!text)
      return;
   const U32 length = U32(std::strlen(text));
   U32 i = 0;
   while (i < length)
   {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c < 32)
      {
         i++;
         continue;
      }
      if (c == '<')
         if (const U32 skip = strippedTagLength(text, length, i))
         {
            i += skip;
            continue;
         }
      U32 bytes = sequenceBytes(c);
      if (i + bytes > length)
         bytes = length - i;
      if (written + bytes >= outSize)
         break;
      std::memcpy(out + written, text + i, bytes);
      written += bytes;
      i += bytes;
   }
   out[written] = '\0';
}
