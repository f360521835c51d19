// Script functions on texts: comparison, search, trimming, case, and the word,
// field and record lists kept in one text.
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/scriptText.h"
#include "console/stringUnit.h"
#include "platform/platformString.h"
#include "platform/types.h"
#include "console/numberText.h"
#include <cstring>
#include <string>

namespace {

// The first character of each list is also the one setUnit pads with: a space for words, a tab for
// fields, a newline for records.
constexpr char WordDelimiters[] = " \t\n";
constexpr char FieldDelimiters[] = "\t\n";
constexpr char RecordDelimiters[] = "\n";

inline bool isTrimBlank(char c)
{
   return c == ' ' || c == '\t' || c == '\n';
}

// Marks the bytes of a delimiter list, so that a text is scanned without
// searching the list for every byte.
struct DelimiterSet
{
   bool marked[256];
   // Being constexpr, the tables are filled at compile time. The U8 casts here and in the lookup
   // keep bytes above 127 from becoming negative indexes.
   constexpr explicit DelimiterSet(const char* delimiters) : marked()
   {
      for (; *delimiters; delimiters++)
         marked[U8(*delimiters)] = true;
   }
   bool operator()(char c) const { return marked[U8(c)]; }
};

constexpr DelimiterSet WordSet(WordDelimiters);
constexpr DelimiterSet FieldSet(FieldDelimiters);
constexpr DelimiterSet RecordSet(RecordDelimiters);

/// The set of one of the three delimiter lists above.
const DelimiterSet& delimiterSetOf(const char* delimiters)
{
   // Compares addresses, not contents, so callers must pass one of the three arrays itself; an
   // equal text held elsewhere would be given the record set.
   return delimiters == WordDelimiters ? WordSet : delimiters == FieldDelimiters ? FieldSet : RecordSet;
}

// Start of unit index, or null when the text runs out first (a unit with no
// delimiter after it is the last one).
const char* findUnitStart(const char* text, const char* delimiters, U32 index)
{
   // Each step skips one unit and exactly one delimiter, so neighbouring delimiters enclose an
   // empty unit: in "a  b" unit 1 is empty and unit 2 is "b". For "a " unit 1 is the empty tail at
   // the terminator, not null.
   for (U32 i = 0; i < index; i++)
   {
      dsize_t span = std::strcspn(text, delimiters);
      if (text[span] == 0)
         return nullptr;
      text += span + 1;
   }
   return text;
}

const char* getUnits(const char* text, S32 startIndex, S32 endIndex, const char* delimiters)
{
   // This check also makes the cast to U32 below valid and guarantees that the loop meets
   // endIndex.
   if (startIndex < 0 || endIndex < startIndex)
      return "";
   const char* start = findUnitStart(text, delimiters, U32(startIndex));
   if (!start)
      return "";
   const char* end = start;
   // Moves end over one unit per turn and stops before the delimiter that follows the last one.
   // For "a b c" with units 1 to 2, end passes "b", steps over the space, passes "c" and stops,
   // giving "b c" with its inner delimiter kept.
   for (S32 i = startIndex;; i++)
   {
      end += std::strcspn(end, delimiters);
      if (*end == 0 || i == endIndex)
         break;
      end++;
   }
   return Con::getReturnCopy(start, U32(dsize_t(end - start)));
}

// Counts delimiters, plus one for a last unit that has none after it. "a b" and "a b " both count
// 2, and a single space counts 1, because a trailing delimiter opens no further unit.
U32 countUnits(const char* text, const char* delimiters)
{
   if (*text == 0)
      return 0;
   const DelimiterSet& isDelimiter = delimiterSetOf(delimiters);
   U32 count = 0;
   const char* c = text;
   for (; *c; c++)
      count += isDelimiter(*c);
   // The empty text has returned already, so there is a character before the terminator to look
   // at.
   if (!isDelimiter(c[-1]))
      count++;
   return count;
}

// Builds prefix, padding, replacement and rest in one return buffer. A negative index, or a result
// too long for a U32 size, gives the text back unchanged.
const char* setUnit(const char* text, S32 index, const char* replacement, const char* delimiters)
{
   if (index < 0)
      return text;

   // Walk to the start of the unit, counting the units that are missing.
   const char* start = text;
   U32 missing = 0;
   for (S32 i = 0; i < index; i++)
   {
      dsize_t span = std::strcspn(start, delimiters);
      if (start[span] == 0)
      {
         start += span;
         // The text ended inside unit i, so index - i delimiters must be added to reach the wanted
         // unit. Setting word 3 of "a" stops at i = 0 with 3 missing and gives "a", three spaces
         // and the replacement.
         missing = U32(index - i);
         break;
      }
      start += span + 1;
   }
   // When units are missing, start is already at the terminator and the rest is empty. Otherwise
   // the rest begins with the delimiter after the old unit, which is thereby kept.
   const char* rest = missing ? start : start + std::strcspn(start, delimiters);

   dsize_t prefixLength = dsize_t(start - text);
   dsize_t replacementLength = std::strlen(replacement);
   dsize_t restLength = std::strlen(rest);
   // Added up in 64 bits, because padding from a huge index plus the text lengths can pass the
   // 32-bit range; the size is narrowed only after the check.
   U64 total = U64(prefixLength) + missing + replacementLength + restLength + 1;
   if (total > U64(UINT32_MAX))
   {
      Con::errorf(ConsoleTypeScript, "setWord/setField/setRecord: index %d makes the text too long.", index);
      return text;
   }

   char* result = Con::getReturnBuffer(U32(total));
   char* out = result;
   std::memcpy(out, text, prefixLength);
   out += prefixLength;
   std::memset(out, delimiters[0], missing);
   out += missing;
   std::memcpy(out, replacement, replacementLength);
   out += replacementLength;
   // The extra byte is the terminator of the rest, which ends the result.
   std::memcpy(out, rest, restLength + 1);
   return result;
}

const char* removeUnit(const char* text, S32 index, const char* delimiters)
{
   // The count is stricter than findUnitStart about a trailing delimiter: "a " has one word, so
   // removing word 1 returns the text unchanged instead of dropping the space.
   if (index < 0 || countUnits(text, delimiters) < U32(index) + 1)
      return text;
   const char* start = findUnitStart(text, delimiters, U32(index));
   if (!start)
      return text;
   const char* end = start + std::strcspn(start, delimiters);
   dsize_t length = std::strlen(text);
   char* result = Con::getReturnBuffer(U32(length + 1));
   if (*end)
   {
      // The unit goes with the delimiter after it.
      dsize_t head = dsize_t(start - text);
      // Removing word 1 of "a b c" keeps the two bytes "a " and then appends what follows the next
      // space, giving "a c".
      std::memcpy(result, text, head);
      std::strcpy(result + head, end + 1);
   }
   else
   {
      // The last unit goes with the delimiter before it.
      dsize_t head = start > text ? dsize_t(start - text) - 1 : 0;
      // Removing word 1 of "a b" finds start at 2, so one byte remains, "a". When the only unit
      // goes, start equals text and the result is empty.
      std::memcpy(result, text, head);
      result[head] = 0;
   }
   return result;
}

}  // namespace

//-----------------------------------------------------------------------------

ConsoleFunctionGroupBegin(StringFunctions, "General string manipulation functions.");

ConsoleFunction(strcmp, S32, 3, 3, "(string one, string two)Case sensitive string compare.")
{
   // The C library promises only the sign of the result, so it is reduced to -1, 0 or 1 for
   // scripts.
   S32 order = std::strcmp(argv[1], argv[2]);
   return order < 0 ? -1 : order > 0 ? 1 : 0;
}

ConsoleFunction(stricmp, S32, 3, 3, "(string one, string two)Case insensitive string compare.")
{
   const U8* a = reinterpret_cast<const U8*>(argv[1]);
   const U8* b = reinterpret_cast<const U8*>(argv[2]);
   // Testing the end of a is enough: if b ends first, its terminator differs from the current byte
   // of a and the loop stops before running past it.
   while (*a && asciiLower(*a) == asciiLower(*b))
   {
      a++;
      b++;
   }
   // Returns the difference of the first unequal bytes rather than just a sign: "a" against "C"
   // gives -2. The unsigned bytes make values above 127 sort after ASCII.
   return S32(asciiLower(*a)) - S32(asciiLower(*b));
}

ConsoleFunction(strlen, S32, 2, 2, "(string str)Calculate the length of a string in characters.")
{
   // Counts bytes, so a character encoded in several bytes counts more than once.
   return S32(std::strlen(argv[1]));
}

ConsoleFunction(strstr, S32, 3, 3,
                "(string one, string two) Returns the start of the sub string two in one or -1 if not found.")
{
   const char* found = std::strstr(argv[1], argv[2]);
   // An empty second text is found at once and gives 0.
   return found ? S32(found - argv[1]) : -1;
}

ConsoleFunction(strpos, S32, 3, 4,
                "(string hay, string needle, int offset=0) Find needle in hay, starting offset bytes in.")
{
   const char* hay = argv[1];
   const char* needle = argv[2];
   // argc includes the function name, so 4 means that the optional third argument was passed.
   S32 offset = argc == 4 ? scriptAtoi(argv[3]) : 0;
   if (offset < 0)
      return -1;
   dsize_t hayLength = std::strlen(hay);
   dsize_t needleLength = std::strlen(needle);
   // The bound keeps memcmp inside hay and makes an offset past the end give -1. Looking for "c"
   // in "abcabc" from offset 3 tries 3 and 4 and returns 5, a position counted from the start of
   // hay, not from the offset.
   for (dsize_t p = dsize_t(offset); p + needleLength <= hayLength; p++)
      if (std::memcmp(hay + p, needle, needleLength) == 0)
         return S32(p);
   return -1;
}

ConsoleFunction(ltrim, const char*, 2, 2, "(string value)")
{
   const char* text = argv[1];
   // The terminator is not a blank, so a text of blanks only stops there. The result points into
   // the argument itself; no copy is needed to drop the front.
   while (isTrimBlank(*text))
      text++;
   return text;
}

ConsoleFunction(rtrim, const char*, 2, 2, "(string value)")
{
   const char* text = argv[1];
   dsize_t length = std::strlen(text);
   // The length test comes first, so an empty or all-blank text never reads the byte before its
   // start.
   while (length && isTrimBlank(text[length - 1]))
      length--;
   return Con::getReturnCopy(text, U32(length));
}

ConsoleFunction(trim, const char*, 2, 2, "(string)")
{
   const char* text = argv[1];
   while (isTrimBlank(*text))
      text++;
   // Measured after the leading blanks are skipped, so an all-blank text has length 0 here and the
   // loop below does not run back over them.
   dsize_t length = std::strlen(text);
   while (length && isTrimBlank(text[length - 1]))
      length--;
   return Con::getReturnCopy(text, U32(length));
}

ConsoleFunction(stripChars, const char*, 3, 3,
                "(string value, string chars) Remove all the characters in chars from value.")
{
   const char* text = argv[1];
   const char* chars = argv[2];
   // Characters are only dropped, so the length of the source is always enough room.
   char* result = Con::getReturnBuffer(U32(std::strlen(text) + 1));
   char* out = result;
   for (; *text; text++)
      if (!std::strchr(chars, *text))
         *out++ = *text;
   *out = 0;
   return result;
}

ConsoleFunction(stripColorCodes, const char*, 2, 2,
                "(stringtoStrip) - remove QuorilML color codes from the string.")
{
   // The codes are stripped in place, so this works on a copy and leaves argv[1] as it was.
   char* result = Con::getReturnCopy(argv[1], U32(std::strlen(argv[1])));
   stripColorChars(result);
   return result;
}

ConsoleFunction(strlwr, const char*, 2, 2, "(string) Convert string to lower case.")
{
   char* result = Con::getReturnCopy(argv[1], U32(std::strlen(argv[1])));
   // The case change replaces byte for byte, so the copy keeps its length and terminator.
   for (char* c = result; *c; c++)
      *c = char(asciiLower(U8(*c)));
   return result;
}

ConsoleFunction(strupr, const char*, 2, 2, "(string) Convert string to upper case.")
{
   char* result = Con::getReturnCopy(argv[1], U32(std::strlen(argv[1])));
   for (char* c = result; *c; c++)
      *c = char(asciiUpper(U8(*c)));
   return result;
}

ConsoleFunction(strchr, const char*, 3, 3, "(string,char)")
{
   // Only the first byte of the second argument is searched for. An empty one is sorted out here
   // because the C function would match the terminator.
   if (argv[2][0] == 0)
      return "";
   const char* found = std::strchr(argv[1], argv[2][0]);
   return found ? found : "";
}

ConsoleFunction(strreplace, const char*, 4, 4, "(string source, string from, string to)")
{
   const char* source = argv[1];
   const char* from = argv[2];
   const char* to = argv[3];
   dsize_t fromLength = std::strlen(from);
   // An empty search text would match without moving scan forward, and the loop below would never
   // end.
   if (fromLength == 0)
      return source;

   std::string text;
   const char* scan = source;
   // The scan resumes after the match in the source, so inserted text is not searched again.
   // Replacing "aa" by "b" in "aaa" matches once at 0, then copies the leftover "a", giving "ba".
   for (const char* found; (found = std::strstr(scan, from)) != nullptr; scan = found + fromLength)
   {
      text.append(scan, dsize_t(found - scan));
      text.append(to);
   }
   text.append(scan);
   return Con::getReturnCopy(text.data(), U32(text.size()));
}

ConsoleFunction(getSubStr, const char*, 4, 4,
                "getSubStr(string str, int start, int numChars) Returns the substring of str, starting at start, and "
                "continuing to either the end of the string, or numChars characters, whichever comes first.")
{
   S32 start = scriptAtoi(argv[2]);
   S32 count = scriptAtoi(argv[3]);
   if (start < 0 || count < 0)
   {
      Con::errorf(ConsoleTypeScript,
                  "getSubStr(...): error, starting position and desired length must be >= 0: (%d, %d)", start, count);
      return "";
   }
   const char* text = argv[1];
   dsize_t length = std::strlen(text);
   // Past this check at least one character is available, and the subtraction below cannot wrap.
   if (dsize_t(start) >= length)
      return "";
   dsize_t available = length - dsize_t(start);
   // Takes the smaller of count and what is left: 10 characters from position 3 of "hello" are cut
   // to 2, giving "lo".
   return Con::getReturnCopy(text + start, U32(dsize_t(count) < available ? dsize_t(count) : available));
}

ConsoleFunction(stripTrailingSpaces, const char*, 2, 2, "stripTrailingSpaces( string )")
{
   const char* text = argv[1];
   dsize_t length = std::strlen(text);
   // Underscores at the end go as well as spaces, while tabs and newlines stay, unlike in rtrim.
   // "a_b__ " becomes "a_b".
   while (length && (text[length - 1] == ' ' || text[length - 1] == '_'))
      length--;
   return length ? Con::getReturnCopy(text, U32(length)) : "";
}

ConsoleFunction(NextToken, const char*, 4, 4, "nextToken(str,token,delim)")
{
   if (!argv[1])
      return "";
   // Works on a copy: the argument may be a text the caller still owns.
   const char* scan = argv[1];
   const char* delimiters = argv[3];
   // Runs of delimiters are skipped before and after the token, so it is never empty while text
   // remains: " a  b" with a space as delimiter gives the token "a" and the rest "b".
   scan += std::strspn(scan, delimiters);
   dsize_t tokenLength = std::strcspn(scan, delimiters);
   std::string token(scan, tokenLength);
   const char* rest = scan + tokenLength;
   rest += std::strspn(rest, delimiters);
   // The rest is copied before the variable is set, so the result does not depend on argv[1]
   // staying unchanged through that write.
   std::string restText(rest);

   // Inside a script function the token goes to a local variable.
   if (!gEvalState.stack.empty() && gEvalState.stack.last()->scopeName)
      Con::setLocalVariable(argv[2], token.c_str());
   else
      Con::setVariable(argv[2], token.c_str());
   return Con::getReturnCopy(restText.data(), U32(restText.size()));
}

ConsoleFunctionGroupEnd(StringFunctions);

//-----------------------------------------------------------------------------

ConsoleFunctionGroupBegin(FieldManipulators, "Functions to manipulate data returned in the form of \"x y z\".");

ConsoleFunction(getWord, const char*, 3, 3, "(string text, int index)")
{
   // The cast turns a negative index into a very large one: -1 is passed as 4294967295.
   return getStringUnit(WordDelimiters, argv[1], U32(scriptAtoi(argv[2])));
}

ConsoleFunction(getWords, const char*, 3, 4, "(string text, int index, int endIndex=INF)")
{
   // Without an end index a very large one stands in, and getUnits normally stops at the end of
   // the text first.
   return getUnits(argv[1], scriptAtoi(argv[2]), argc == 4 ? scriptAtoi(argv[3]) : 100000000, WordDelimiters);
}

ConsoleFunction(setWord, const char*, 4, 4, "newText = setWord(text, index, replace)")
{
   return setUnit(argv[1], scriptAtoi(argv[2]), argv[3], WordDelimiters);
}

ConsoleFunction(removeWord, const char*, 3, 3, "newText = removeWord(text, index)")
{
   return removeUnit(argv[1], scriptAtoi(argv[2]), WordDelimiters);
}

ConsoleFunction(getWordCount, S32, 2, 2, "getWordCount(text)")
{
   return S32(countUnits(argv[1], WordDelimiters));
}

ConsoleFunction(getField, const char*, 3, 3, "getField(text, index)")
{
   return getStringUnit(FieldDelimiters, argv[1], U32(scriptAtoi(argv[2])));
}

ConsoleFunction(getFields, const char*, 3, 4, "getFields(text, index [,endIndex])")
{
   // The delimiters between the chosen fields are returned as they were, tabs and newlines alike.
   return getUnits(argv[1], scriptAtoi(argv[2]), argc == 4 ? scriptAtoi(argv[3]) : 100000000, FieldDelimiters);
}

ConsoleFunction(setField, const char*, 4, 4, "newText = setField(text, index, replace)")
{
   // Missing fields are padded with tabs: setting field 2 of "a" gives "a", two tabs and the
   // replacement.
   return setUnit(argv[1], scriptAtoi(argv[2]), argv[3], FieldDelimiters);
}

ConsoleFunction(removeField, const char*, 3, 3, "newText = removeField(text, index)")
{
   // A newline ends a field too, so removing the last field of a line also takes the newline and
   // joins the next line on.
   return removeUnit(argv[1], scriptAtoi(argv[2]), FieldDelimiters);
}

ConsoleFunction(getFieldCount, S32, 2, 2, "getFieldCount(text)")
{
   return S32(countUnits(argv[1], FieldDelimiters));
}

ConsoleFunction(getRecord, const char*, 3, 3, "getRecord(text, index)")
{
   return getStringUnit(RecordDelimiters, argv[1], U32(scriptAtoi(argv[2])));
}

ConsoleFunction(getRecords, const char*, 3, 4, "getRecords(text, index [,endIndex])")
{
   return getUnits(argv[1], scriptAtoi(argv[2]), argc == 4 ? scriptAtoi(argv[3]) : 100000000, RecordDelimiters);
}

ConsoleFunction(setRecord, const char*, 4, 4, "newText = setRecord(text, index, replace)")
{
   return setUnit(argv[1], scriptAtoi(argv[2]), argv[3], RecordDelimiters);
}

ConsoleFunction(removeRecord, const char*, 3, 3, "newText = removeRecord(text, index)")
{
   return removeUnit(argv[1], scriptAtoi(argv[2]), RecordDelimiters);
}

ConsoleFunction(getRecordCount, S32, 2, 2, "getRecordCount(text)")
{
   // Blank lines between others count: "a", two newlines and "b" make 3 records.
   return S32(countUnits(argv[1], RecordDelimiters));
}

ConsoleFunction(firstWord, const char*, 2, 2, "firstWord(text)")
{
   const char* text = argv[1];
   // Only a space ends the word here, not a tab or newline as in getWord, and a leading space
   // gives an empty result.
   const char* space = std::strchr(text, ' ');
   return Con::getReturnCopy(text, U32(space ? dsize_t(space - text) : std::strlen(text)));
}

ConsoleFunction(restWords, const char*, 2, 2, "restWords(text)")
{
   const char* space = std::strchr(argv[1], ' ');
   if (!space)
      return "";
   // Drops just one space, so further spaces stay at the front: "a  b" gives " b".
   return Con::getReturnCopy(space + 1, U32(std::strlen(space + 1)));
}

ConsoleFunctionGroupEnd(FieldManipulators);

//-----------------------------------------------------------------------------

ConsoleFunctionGroupBegin(TaggedStrings, "Functions dealing with tagging/detagging strings.");

ConsoleFunction(detag, const char*, 2, 2, "detag(textTagString)")
{
   const char* text = argv[1];
   // A tagged text starts with a byte of value 1; other texts are returned as they are.
   if (text[0] != 1)
      return text;
   const char* space = std::strchr(text, ' ');
   // What follows the first space is returned as a pointer into the argument; a tag with no space
   // after it has no text.
   return space ? space + 1 : "";
}

ConsoleFunction(getTag, const char*, 2, 2, "getTag(textTagString)")
{
   const char* text = argv[1];
   if (text[0] != 1)
      return text;
   // Starts after the marker byte, so the marker followed by "12 hello" gives "12"; without a
   // space the whole remainder is the tag.
   const char* tag = text + 1;
   const char* space = std::strchr(tag, ' ');
   return Con::getReturnCopy(tag, U32(space ? dsize_t(space - tag) : std::strlen(tag)));
}

ConsoleFunctionGroupEnd(TaggedStrings);

//-----------------------------------------------------------------------------

ConsoleFunctionGroupBegin(Output, "Functions to output to the console.");

ConsoleFunction(expandEscape, const char*, 2, 2, "expandEscape(text)")
{
   // Expanding can lengthen the text, so the room is worked out from the source length before
   // anything is written.
   char* result = Con::getReturnBuffer(U32(expandEscapeSize(std::strlen(argv[1]))));
   expandEscape(result, argv[1]);
   return result;
}

ConsoleFunction(collapseEscape, const char*, 2, 2, "collapseEscape(text)")
{
   // Collapsing rewrites the buffer in place, which is why it gets a copy and argv[1] is still
   // whole for the error path.
   char* result = Con::getReturnCopy(argv[1], U32(std::strlen(argv[1])));
   if (!collapseEscape(result))
   {
      // A malformed escape leaves the copy half rewritten: give the text back as it was.
      Con::errorf(ConsoleTypeScript, "collapseEscape: malformed escape sequence in \"%s\".", argv[1]);
      return argv[1];
   }
   return result;
}

ConsoleFunctionGroupEnd(Output);
