/*
 * Checks how console types turn script text into stored C++ values and back. The tests look a type
 * up by its id, write through setData with a list of text arguments, read back through getData,
 * and compare the text, the stored value and the console lines printed on the way. The fixture
 * registers a consumer that gathers those lines in gMessages, and its teardown resets the
 * process-wide filename and object hooks that some tests install. Two small types defined at the
 * top use the same macros and type table as the built-in ones.
 */
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/consoleReturn.h"
#include "platform/stringTable.h"
#include "platform/tVector.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// A type defined the way other subsystems define theirs: two integers.
struct TestPair
{
   // Holds what the type's setData was told, not parsed numbers: a is the argument count and b is
   // one more. One argument gives 1 and 2, the single pair that reads back as "one-two".
   S32 a, b;
};
DECLARE_CONSOLETYPE(TypeTestPair);
// The PREP form goes with the CONSOLETYPE_PREPDATA body below. The datablock type further down
// uses another macro and supplies no such body.
IMPLEMENT_CONSOLETYPE_PREP(TypeTestPair, "TestPair", sizeof(TestPair))

CONSOLETYPE_GETDATA(TypeTestPair)
{
   const TestPair* p = static_cast<const TestPair*>(dptr);
   return p->a == 1 && p->b == 2 ? "one-two" : "other";
}

CONSOLETYPE_SETDATA(TypeTestPair)
{
   TestPair* p = static_cast<TestPair*>(dptr);
   // Stores the count and leaves the argument texts unread, so a test can tell how many arguments
   // reached the type: "a", "b", "c" give 3 and 4, which reads back as "other".
   p->a = argc;
   p->b = argc + 1;
}

CONSOLETYPE_PREPDATA(TypeTestPair)
{
   // The brackets show that this type's own prepData ran: "12" becomes "[12]". snprintf cuts the
   // text to bufferSize and terminates it.
   std::snprintf(buffer, bufferSize, "[%s]", data);
   return buffer;
}

DECLARE_CONSOLETYPE(TypeTestBlockPtr);
// Exists so that one registered type answers true to isDatablock(). No test sets or reads a value
// of it, so its two bodies below can stay empty.
IMPLEMENT_DATABLOCK_CONSOLETYPE(TypeTestBlockPtr, "TestBlock", sizeof(void*))
CONSOLETYPE_GETDATA(TypeTestBlockPtr)
{
   return "";
}
CONSOLETYPE_SETDATA(TypeTestBlockPtr) {}

namespace {

// Console lines in the order printed, with their levels. It is a global because the consumer is a
// plain function with no way to carry a pointer to the fixture. Tests that look at several steps
// clear it between them.
std::vector<std::pair<ConsolePrintLevel, std::string>> gMessages;

void recordMessage(ConsolePrintLevel level, const char* line)
{
   // The line is copied into a std::string, so the record does not depend on the caller's buffer
   // once this returns.
   gMessages.emplace_back(level, line);
}

class ConsoleTypes : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // The table is created once and not destroyed in TearDown, so texts interned by one test are
      // still there for the next. Tests that check letter case therefore need texts of their own.
      if (!StringTable)
         InternedStringTable::create();
      gMessages.clear();
      Con::addConsumer(recordMessage);
   }
   void TearDown() override
   {
      // The consumer and both hooks are process-wide. If the filename hook stayed installed,
      // "dir/file.cs" would read back as "game/dir/file.cs" in a later round-trip test.
      Con::removeConsumer(recordMessage);
      Con::setFilenameExpandFn(nullptr);
      Con::setSimObjectTypeHooks(nullptr);
   }

   // Calls the type's setData directly so that a test can pass no argument, one or several.
   // ASSERT_NE needs a function returning void, and on failure it leaves this helper but not the
   // test that called it.
   static void set(S32 type, void* data, std::vector<const char*> args, const EnumTable* tbl = nullptr,
                   U32 flag = 0)
   {
      ConsoleBaseType* cbt = Con::getType(type);
      ASSERT_NE(cbt, nullptr);
      // For an empty list args.data() may be null, so the count of 0 is what the type has to go
      // by.
      cbt->setData(data, S32(args.size()), args.data(), tbl, flag);
   }
   static std::string get(S32 type, void* data, const EnumTable* tbl = nullptr, U32 flag = 0)
   {
      const char* text = Con::getData(type, data, 0, tbl, flag);
      // A std::string must not be built from a null pointer, and an unset text does read back as
      // null. The marker "<null>" also keeps that case apart from an empty text. Returning a copy
      // lets a test hold the result across later console calls.
      return text ? text : "<null>";
   }
   static std::vector<std::string> messageTexts()
   {
      std::vector<std::string> texts;
      for (auto& m : gMessages)
         texts.push_back(m.second);
      return texts;
   }
};

// Storage for any scalar type: large and aligned enough for each of them.
struct alignas(16) Storage
{
   // Zeroed, so a pointer type starts out as null and a number as 0 unless the test fills the
   // bytes itself.
   U8 bytes[64] = {};
};

}  // namespace

TEST_F(ConsoleTypes, RegistryIdsNamesAndSizes)
{
   struct Row
   {
      const S32* type;
      const char* typeName;
      const char* className;
      U32 size;
   };
   // Both object types share the class name "SimObjectPtr", so a class name does not identify a
   // type; the id does. The sizes are those of one stored value: four floats make 16 bytes for
   // ColorF, four single-byte channels make 4 for ColorI.
   const Row rows[] = {
      {&TypeString, "TypeString", "string", sizeof(const char*)},
      {&TypeCaseString, "TypeCaseString", "caseString", sizeof(const char*)},
      {&TypeFilename, "TypeFilename", "filename", sizeof(const char*)},
      {&TypeS8, "TypeS8", "char", 1},
      {&TypeS32, "TypeS32", "int", 4},
      {&TypeS32Vector, "TypeS32Vector", "intList", sizeof(Vector<S32>)},
      {&TypeF32, "TypeF32", "float", 4},
      {&TypeF32Vector, "TypeF32Vector", "floatList", sizeof(Vector<F32>)},
      {&TypeBool, "TypeBool", "bool", 1},
      {&TypeBoolVector, "TypeBoolVector", "boolList", sizeof(Vector<bool>)},
      {&TypeEnum, "TypeEnum", "enumval", 4},
      {&TypeFlag, "TypeFlag", "flag", 4},
      {&TypeColorF, "TypeColorF", "ColorF", 16},
      {&TypeColorI, "TypeColorI", "ColorI", 4},
      {&TypeSimObjectPtr, "TypeSimObjectPtr", "SimObjectPtr", sizeof(void*)},
      {&TypeSimObjectName, "TypeSimObjectName", "SimObjectPtr", sizeof(void*)},
      {&TypeTestPair, "TypeTestPair", "TestPair", sizeof(TestPair)},
   };
   std::vector<S32> seen;
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.typeName);
      ConsoleBaseType* cbt = Con::getType(*row.type);
      ASSERT_NE(cbt, nullptr);
      EXPECT_EQ(cbt->getTypeID(), *row.type);
      EXPECT_STREQ(cbt->getTypeName(), row.typeName);
      EXPECT_STREQ(cbt->getTypeClassName(), row.className);
      EXPECT_EQ(cbt->getTypeSize(), row.size);
      EXPECT_FALSE(cbt->isDatablock());
      // Empty until the object field editor binds its class when the classes initialise.
      const char* inspector = cbt->getInspectorFieldType();
      // 16 is the full length of "GuiInspectorType", so strncmp accepts that prefix with any
      // ending.
      EXPECT_TRUE(!*inspector || std::strncmp(inspector, "GuiInspectorType", 16) == 0) << inspector;
      // Compares against each earlier row, so two types sharing an id would fail here even if both
      // lookups succeeded.
      for (S32 id : seen)
         EXPECT_NE(id, *row.type);
      seen.push_back(*row.type);
   }
   EXPECT_TRUE(Con::getType(TypeTestBlockPtr)->isDatablock());

   // Every listed type is in the table under its id; ids outside it have none.
   S32 listed = 0;
   // The step expression also counts the entries. Comparing that with getTypeCount() below shows
   // that the linked list and the table agree on how many types there are.
   for (ConsoleBaseType* walk = ConsoleBaseType::getListHead(); walk; walk = walk->getListNext(), listed++)
      EXPECT_EQ(Con::getType(walk->getTypeID()), walk);
   EXPECT_EQ(listed, ConsoleBaseType::getTypeCount());
   EXPECT_EQ(Con::getType(-1), nullptr);
   EXPECT_EQ(Con::getType(ConsoleBaseType::getTypeCount()), nullptr);
   Storage s;
   const char* argv[] = {"5"};
   // An id without a type is ignored on writing and gives an empty text on reading. It is not
   // null, or get() would return "<null>".
   Con::setData(9999, s.bytes, 0, argv);
   EXPECT_EQ(get(9999, s.bytes), "");
}

TEST_F(ConsoleTypes, SingleTextRoundTrips)
{
   struct Row
   {
      const S32* type;
      const char* in;
      const char* out;
   };
   // Numbers are read up to the first character that does not fit, and text with no number gives
   // 0. TypeS8 keeps the low byte and reads it back unsigned: 300 - 256 = 44, and -1 gives 255.
   // TypeS32 stops at its limits instead of wrapping. A bool is true for "true" in either case or
   // for a non-zero number. Missing colour channels become 0 and a missing alpha becomes full;
   // ColorI limits each channel to 0..255, while ColorF keeps 2 and -1 as given.
   const Row rows[] = {
      // Interned case-blind: a text no other test interns keeps its case.
      {&TypeString, "Round Trip Text", "Round Trip Text"},
      {&TypeCaseString, "Case Text", "Case Text"},
      {&TypeFilename, "dir/file.cs", "dir/file.cs"},
      {&TypeS8, "65", "65"},
      {&TypeS8, "-1", "255"},
      {&TypeS8, "300", "44"},
      {&TypeS32, "42", "42"},
      {&TypeS32, "  -7xyz", "-7"},
      {&TypeS32, "abc", "0"},
      {&TypeS32, "3000000000", "2147483647"},
      {&TypeS32, "-3000000000", "-2147483648"},
      {&TypeF32, "1.5", "1.5"},
      {&TypeF32, "0.1", "0.1"},
      {&TypeF32, "1e10", "1e+10"},
      {&TypeF32, "x", "0"},
      {&TypeBool, "true", "1"},
      {&TypeBool, "TRUE", "1"},
      {&TypeBool, "2.5", "1"},
      {&TypeBool, "0", "0"},
      {&TypeBool, "no", "0"},
      {&TypeBool, "", "0"},
      {&TypeColorF, "1 0.5 0", "1 0.5 0 1"},
      {&TypeColorF, "1 0.5 0 0.25", "1 0.5 0 0.25"},
      {&TypeColorF, "0.5", "0.5 0 0 1"},
      {&TypeColorF, "", "0 0 0 1"},
      {&TypeColorF, "2 -1 0", "2 -1 0 1"},
      {&TypeColorI, "255 128", "255 128 0 255"},
      {&TypeColorI, "1 2 3 4", "1 2 3 4"},
      {&TypeColorI, "300 -5 7 999", "255 0 7 255"},
      {&TypeColorI, "", "0 0 0 255"},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(std::string(Con::getType(*row.type)->getTypeName()) + " \"" + row.in + "\"");
      Storage s;
      // Filling the storage with a non-zero pattern exposes a conversion that skips part of its
      // value: an empty ColorF text must still write all four floats to read back as "0 0 0 1".
      std::memset(s.bytes, 0x5A, sizeof(s.bytes));
      const char* argv[] = {row.in};
      Con::setData(*row.type, s.bytes, 0, argv);
      EXPECT_EQ(get(*row.type, s.bytes), row.out);
   }
   // Out-of-range and unreadable numbers are converted without any console line.
   EXPECT_TRUE(gMessages.empty());
}

TEST_F(ConsoleTypes, WrongArgumentCountsPrintAndKeepTheValue)
{
   struct Row
   {
      const S32* type;
      const char* initial;
      std::vector<const char*> args;
      const char* message;  // null: no message
   };
   // Single-value types take exactly one argument, so the empty list in the second TypeS32 row is
   // refused as well as two. Colours take one text or three or four separate channels, hence the
   // rows with two and five arguments.
   const Row rows[] = {
      {&TypeString, "keep", {"a", "b"}, "(TypeString) Cannot set multiple args to a single string."},
      {&TypeCaseString, "keep", {"a", "b"}, "(TypeCaseString) Cannot set multiple args to a single string."},
      {&TypeFilename, "keep", {"a", "b"}, "(TypeFilename) Cannot set multiple args to a single filename."},
      {&TypeS8, "9", {"1", "2"}, "(TypeU8) Cannot set multiple args to a single S32."},
      {&TypeS32, "9", {"1", "2"}, "(TypeS32) Cannot set multiple args to a single S32."},
      {&TypeS32, "9", {}, "(TypeS32) Cannot set multiple args to a single S32."},
      {&TypeF32, "9", {"1", "2"}, "(TypeF32) Cannot set multiple args to a single F32."},
      {&TypeBool, "1", {"0", "0"}, "(TypeBool) Cannot set multiple args to a single bool."},
      {&TypeColorF, "0.5 0.5 0.5 0.5", {"1", "1"}, "Color must be set as { r, g, b [,a] }"},
      {&TypeColorI, "9 9 9 9", {"1", "1", "1", "1", "1"}, "Color must be set as { r, g, b [,a] }"},
      {&TypeSimObjectPtr, "", {"a", "b"}, "(TypeSimObjectPtr) Cannot set multiple args to a single S32."},
      {&TypeSimObjectName, "", {"a", "b"}, "(TypeSimObjectName) Cannot set multiple args to a single S32."},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(std::string(Con::getType(*row.type)->getTypeName()) + " with " + std::to_string(row.args.size()));
      Storage s;
      const char* init[] = {row.initial};
      Con::setData(*row.type, s.bytes, 0, init);
      // The reference is what the type reads back, not row.initial, because the stored text may
      // differ from the one given. The messages are cleared after this so that just the refused
      // call is counted.
      const std::string before = get(*row.type, s.bytes);
      gMessages.clear();
      set(*row.type, s.bytes, row.args);
      EXPECT_EQ(get(*row.type, s.bytes), before);
      // This must stop the test on failure, since the next lines index the first message.
      ASSERT_EQ(gMessages.size(), 1u);
      EXPECT_EQ(gMessages[0].first, ConsoleLevelNormal);
      EXPECT_EQ(gMessages[0].second, row.message);
   }
}

TEST_F(ConsoleTypes, ColoursFromSeparateArguments)
{
   struct Row
   {
      const S32* type;
      std::vector<const char*> args;
      const char* out;
   };
   // Separate arguments follow the same rules as a single text: "300" is limited to 255, "-4" to
   // 0, and an absent fourth channel gives alpha 1 for ColorF or 255 for ColorI.
   const Row rows[] = {
      {&TypeColorF, {"0.25", "0.5", "1"}, "0.25 0.5 1 1"},
      {&TypeColorF, {"0.25", "0.5", "1", "0"}, "0.25 0.5 1 0"},
      {&TypeColorI, {"10", "20", "300"}, "10 20 255 255"},
      {&TypeColorI, {"10", "20", "30", "-4"}, "10 20 30 0"},
   };
   for (const Row& row : rows)
   {
      Storage s;
      set(*row.type, s.bytes, row.args);
      EXPECT_EQ(get(*row.type, s.bytes), row.out);
   }
   EXPECT_TRUE(gMessages.empty());
}

// TypeString looks texts up without regard to case, so the second spelling yields the pointer and
// the letters of the first. TypeCaseString keeps the exact spelling even though a case-blind match
// is already in the table. The probe word must stay unique to this test, or an earlier spelling
// would win.
TEST_F(ConsoleTypes, TextsAreInterned)
{
   const char* a[] = {"InternProbeText"};
   const char* b[] = {"INTERNPROBETEXT"};
   const char* first = nullptr;
   const char* second = nullptr;
   Con::setData(TypeString, &first, 0, a);
   Con::setData(TypeString, &second, 0, b);
   EXPECT_EQ(first, second);
   EXPECT_STREQ(second, "InternProbeText");

   const char* exact = nullptr;
   Con::setData(TypeCaseString, &exact, 0, b);
   EXPECT_STREQ(exact, "INTERNPROBETEXT");

   // A text never set reads back as the stored null pointer.
   const char* unset = nullptr;
   // Calls Con::getData directly because get() would replace the null with its marker.
   EXPECT_EQ(Con::getData(TypeString, &unset, 0), nullptr);
}

// The index counts whole values, so the address moves by the type's size: index 3 of TypeS8 is
// byte 3, and index 1 of TypeColorF is 16 bytes in. The neighbours are checked to be untouched.
TEST_F(ConsoleTypes, ArrayElementsStepByTheValueSize)
{
   const char* texts[3] = {nullptr, nullptr, nullptr};
   const char* argv[] = {"middle"};
   Con::setData(TypeString, texts, 1, argv);
   EXPECT_EQ(texts[0], nullptr);
   EXPECT_STREQ(texts[1], "middle");
   EXPECT_EQ(texts[2], nullptr);
   EXPECT_STREQ(Con::getData(TypeString, texts, 1), "middle");

   U8 bytes[4] = {};
   const char* seven[] = {"7"};
   Con::setData(TypeS8, bytes, 3, seven);
   EXPECT_EQ(bytes[3], 7);
   EXPECT_EQ(bytes[2], 0);

   F32 colours[2][4] = {};
   const char* red[] = {"1 0 0"};
   Con::setData(TypeColorF, colours, 1, red);
   // A colour written here by mistake would have left alpha at 1, so 0 shows that element 0 was
   // skipped.
   EXPECT_EQ(colours[0][3], 0.0f);
   EXPECT_EQ(colours[1][0], 1.0f);
   EXPECT_EQ(colours[1][3], 1.0f);
}

TEST_F(ConsoleTypes, Vectors)
{
   // One vector serves all the rows, so each set has to replace the old contents: appending would
   // turn the second row into 1 2 3 1 2.
   Vector<S32> ints;
   struct IntRow
   {
      std::vector<const char*> args;
      std::vector<S32> values;
      const char* text;
   };
   // A single argument is split at spaces, and several arguments give one element each. In the
   // split form a word that is no number ends the list, so "7 x 8" gives just 7, while a separate
   // "z" becomes 0. Trailing letters are skipped with their word: "12abc 3" gives 12 and 3.
   const IntRow intRows[] = {
      {{"1 2 3"}, {1, 2, 3}, "1 2 3"},
      {{"1  2"}, {1, 2}, "1 2"},  // a run of spaces does not repeat a number
      {{" 4 5"}, {4, 5}, "4 5"},
      {{"7 x 8"}, {7}, "7"},
      {{"12abc 3"}, {12, 3}, "12 3"},
      {{"-2147483648 2147483647"}, {S32_MIN, S32_MAX}, "-2147483648 2147483647"},
      {{""}, {}, ""},
      {{"3", "-4", "z"}, {3, -4, 0}, "3 -4 0"},
   };
   for (const IntRow& row : intRows)
   {
      SCOPED_TRACE(row.text);
      set(TypeS32Vector, &ints, row.args);
      EXPECT_EQ(std::vector<S32>(ints.begin(), ints.end()), row.values);
      EXPECT_EQ(get(TypeS32Vector, &ints), row.text);
   }

   Vector<F32> floats;
   set(TypeF32Vector, &floats, {"1.5 2 -0.25"});
   // The extra parentheses around the expected vector are needed because the preprocessor would
   // otherwise split the macro's arguments at the commas inside the braces.
   EXPECT_EQ(std::vector<F32>(floats.begin(), floats.end()), (std::vector<F32>{1.5f, 2.0f, -0.25f}));
   EXPECT_EQ(get(TypeF32Vector, &floats), "1.5 2 -0.25");
   set(TypeF32Vector, &floats, {"0.5", "x", "3"});
   EXPECT_EQ(get(TypeF32Vector, &floats), "0.5 0 3");

   Vector<bool> bools;
   set(TypeBoolVector, &bools, {"0 5 1"});
   // Any non-zero number counts as true, so the 5 is stored as true and reads back as 1.
   EXPECT_EQ(std::vector<bool>(bools.begin(), bools.end()), (std::vector<bool>{false, true, true}));
   EXPECT_EQ(get(TypeBoolVector, &bools), "0 1 1");
   set(TypeBoolVector, &bools, {"true", "0", "x"});
   EXPECT_EQ(get(TypeBoolVector, &bools), "1 0 0");
   EXPECT_TRUE(gMessages.empty());

   // No argument: the usage text, and the array is emptied with its capacity kept.
   struct UsageRow
   {
      S32 type;
      void* data;
      const char* message;
   };
   for (S32 i = 0; i < 40; i++)
      ints.push_back(i);
   // Taken after forty more elements, so a set that released the memory would show up as a smaller
   // capacity at the end.
   const U32 capacity = ints.capacity();
   const UsageRow usage[] = {
      {TypeS32Vector, &ints, "Vector<S32> must be set as { a, b, c, ... } or \"a b c ...\""},
      {TypeF32Vector, &floats, "Vector<F32> must be set as { a, b, c, ... } or \"a b c ...\""},
      {TypeBoolVector, &bools, "Vector<bool> must be set as { a, b, c, ... } or \"a b c ...\""},
   };
   // Buffers handed out as they were left (as the string stack does): what
   // they held before is not read back as an empty vector.
   struct DirtyBuffers : Con::ResultBufferProvider
   {
      char buffer[1024];
      // Each request overwrites the buffer with "stale text", so an empty vector reads back as ""
      // only if its type writes the terminator itself.
      char* getReturnBuffer(U32) override
      {
         std::strcpy(buffer, "stale text");
         return buffer;
      }
      char* getArgBuffer(U32 size) override { return getReturnBuffer(size); }
      void resetArgBuffer() override {}
   } dirty;
   // The provider is a local object, so the previous one has to be put back before the test ends.
   // The checks in between are EXPECTs, which do not return early.
   Con::ResultBufferProvider* previous = Con::setResultBufferProvider(&dirty);
   for (const UsageRow& row : usage)
   {
      gMessages.clear();
      set(row.type, row.data, {});
      EXPECT_EQ(get(row.type, row.data), "");
      EXPECT_EQ(messageTexts(), std::vector<std::string>{row.message});
   }
   Con::setResultBufferProvider(previous);
   EXPECT_EQ(ints.size(), 0u);
   EXPECT_EQ(ints.capacity(), capacity);
}

// Reads back lists far longer than the others. Each bool takes a digit and a space, 5999
// characters without the last space; each integer has 11 characters, which makes 35999 in all.
TEST_F(ConsoleTypes, LongVectorsReadBackWhole)
{
   Vector<bool> bools;
   Vector<S32> ints;
   std::string boolText, intText;
   for (S32 i = 0; i < 3000; i++)
   {
      bools.push_back(i % 3 == 0);
      boolText += i % 3 == 0 ? "1 " : "0 ";
      ints.push_back(-1000000000 - i);
      intText += std::to_string(-1000000000 - i) + " ";
   }
   boolText.pop_back();
   intText.pop_back();
   EXPECT_EQ(get(TypeBoolVector, &bools), boolText);
   EXPECT_EQ(get(TypeS32Vector, &ints), intText);
}

TEST_F(ConsoleTypes, EnumerationsAndFlags)
{
   static const EnumTable::Entry entries[] = {{0, "normal"}, {1, "warning"}, {2, "error"}};
   static const EnumTable table(3, entries);
   struct Row
   {
      const char* in;
      S32 value;
      const char* out;
   };
   // Labels match without regard to case. An unknown label stores 0, and so does the text "1",
   // because numerals are not taken as values here.
   const Row rows[] = {{"WARNING", 1, "warning"}, {"error", 2, "error"}, {"bogus", 0, "normal"}, {"1", 0, "normal"}};
   for (const Row& row : rows)
   {
      // Starts at a value without a label, so the 0 expected for "bogus" has to have been written.
      S32 value = 7;
      const char* argv[] = {row.in};
      Con::setData(TypeEnum, &value, 0, argv, &table);
      EXPECT_EQ(value, row.value) << row.in;
      EXPECT_EQ(get(TypeEnum, &value, &table), row.out);
   }
   // A value the table does not list, or a missing table, reads back as an empty text.
   S32 outside = 7;
   EXPECT_EQ(get(TypeEnum, &outside, &table), "");
   EXPECT_EQ(get(TypeEnum, &outside, nullptr), "");
   set(TypeEnum, &outside, {"warning", "error"}, &table);  // ignored, silently
   EXPECT_EQ(outside, 7);
   EXPECT_TRUE(gMessages.empty());

   // Only the bits in the flag argument change: 0x10 with 0x4 set is 0x14, and clearing 0x4 leaves
   // 0x10.
   S32 bits = 0x10;
   set(TypeFlag, &bits, {"true"}, nullptr, 0x4);
   EXPECT_EQ(bits, 0x14);
   EXPECT_EQ(get(TypeFlag, &bits, nullptr, 0x4), "true");
   set(TypeFlag, &bits, {"0"}, nullptr, 0x4);
   EXPECT_EQ(bits, 0x10);
   EXPECT_EQ(get(TypeFlag, &bits, nullptr, 0x4), "false");
   // One matching bit is enough to read as true: 0x10 & 0x30 is 0x10, although 0x20 is not set.
   EXPECT_EQ(get(TypeFlag, &bits, nullptr, 0x30), "true");
   EXPECT_TRUE(gMessages.empty());
   // Any other count complains and sets the bits.
   set(TypeFlag, &bits, {"0", "0"}, nullptr, 0x3);
   EXPECT_EQ(bits, 0x13);
   EXPECT_EQ(messageTexts(), std::vector<std::string>{"flag must be true or false"});
}

TEST_F(ConsoleTypes, FilenamesExpandThroughTheHook)
{
   // Stands in for the real expansion: it puts "game/" in front and refuses any text containing
   // "..", which lets both outcomes be tested.
   Con::setFilenameExpandFn([](char* buffer, U32 size, const char* text) {
      if (std::strstr(text, ".."))
         return false;
      std::snprintf(buffer, size, "game/%s", text);
      return true;
   });
   const char* name = nullptr;
   set(TypeFilename, &name, {"main.cs"});
   EXPECT_STREQ(name, "game/main.cs");
   set(TypeFilename, &name, {"../escape.cs"});
   // A refused name leaves the earlier value in place and prints a warning.
   EXPECT_STREQ(name, "game/main.cs");
   ASSERT_EQ(gMessages.size(), 1u);
   EXPECT_EQ(gMessages[0].first, ConsoleLevelWarning);
   EXPECT_EQ(gMessages[0].second, "(TypeFilename) illegal filename detected: ../escape.cs");

   ConsoleBaseType* cbt = Con::getType(TypeFilename);
   char buffer[64];
   EXPECT_STREQ(cbt->prepData("ui/x.gui", buffer, sizeof(buffer)), "game/ui/x.gui");
   const char* bad = "../x";
   // Compares addresses, not letters: on refusal prepData hands back the very pointer it was given
   // instead of the buffer. It also prints, which makes the second message counted below.
   EXPECT_EQ(cbt->prepData(bad, buffer, sizeof(buffer)), bad);
   EXPECT_EQ(gMessages.size(), 2u);

   // Other types store the text unchanged, or as their own prepData says.
   EXPECT_STREQ(Con::getType(TypeS32)->prepData("12", buffer, sizeof(buffer)), "12");
   EXPECT_STREQ(Con::getType(TypeTestPair)->prepData("12", buffer, sizeof(buffer)), "[12]");
}

TEST_F(ConsoleTypes, ObjectPointersThroughTheSimulationHooks)
{
   // Stand-ins for registered objects: a named one and an unnamed one.
   static int named = 0, unnamed = 0;
   // Static, because the hooks are lambdas without captures and can reach only variables with
   // static storage.
   static int assigns = 0;
   // The addresses serve as identities. The hooks here compare them and do not look inside an
   // object.
   SimObject* namedObj = reinterpret_cast<SimObject*>(&named);
   SimObject* unnamedObj = reinterpret_cast<SimObject*>(&unnamed);

   // Starts non-null so that storing null for an object not found is visible.
   SimObject* ptr = namedObj;
   set(TypeSimObjectPtr, &ptr, {"Anything"});  // no simulation: nothing is found
   EXPECT_EQ(ptr, nullptr);
   EXPECT_EQ(get(TypeSimObjectPtr, &ptr), "");

   Con::SimObjectTypeHooks hooks;
   // One hook resolves both names and id texts, so "1042" finds the object that has no name.
   hooks.findObject = [](const char* text) -> SimObject* {
      if (std::strcmp(text, "Player") == 0)
         return reinterpret_cast<SimObject*>(&named);
      if (std::strcmp(text, "1042") == 0)
         return reinterpret_cast<SimObject*>(&unnamed);
      return nullptr;
   };
   hooks.getName = [](SimObject* obj) -> const char* {
      return obj == reinterpret_cast<SimObject*>(&named) ? "Player" : nullptr;
   };
   hooks.getId = [](SimObject* obj) -> U32 { return obj == reinterpret_cast<SimObject*>(&named) ? 1041u : 1042u; };
   // Without an assign hook the types store the pointer themselves, which the rows below rely on.
   hooks.assign = nullptr;
   Con::setSimObjectTypeHooks(&hooks);

   struct Row
   {
      const S32* type;
      const char* in;
      SimObject* stored;
      const char* out;
   };
   // The two types differ in how an unnamed object reads: TypeSimObjectPtr falls back to the id,
   // "1042", while TypeSimObjectName gives an empty text.
   const Row rows[] = {
      {&TypeSimObjectPtr, "Player", namedObj, "Player"},
      {&TypeSimObjectPtr, "1042", unnamedObj, "1042"},
      {&TypeSimObjectPtr, "Missing", nullptr, ""},
      {&TypeSimObjectName, "Player", namedObj, "Player"},
      {&TypeSimObjectName, "1042", unnamedObj, ""},
      {&TypeSimObjectName, "Missing", nullptr, ""},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.in);
      SimObject* slot = namedObj;
      set(*row.type, &slot, {row.in});
      EXPECT_EQ(slot, row.stored);
      EXPECT_EQ(get(*row.type, &slot), row.out);
   }

   // An installed assign hook does every store.
   hooks.assign = [](SimObject** slot, SimObject* obj) {
      assigns++;
      *slot = obj;
   };
   Con::setSimObjectTypeHooks(&hooks);
   SimObject* slot = nullptr;
   set(TypeSimObjectPtr, &slot, {"Player"});
   set(TypeSimObjectName, &slot, {"Missing"});
   // Two sets, two calls: storing null for "Missing" goes through the hook as well.
   EXPECT_EQ(assigns, 2);
   EXPECT_EQ(slot, nullptr);
}

TEST_F(ConsoleTypes, TypesDefinedElsewhereDispatchThroughTheTable)
{
   TestPair pair{0, 0};
   set(TypeTestPair, &pair, {"a", "b", "c"});
   EXPECT_EQ(pair.a, 3);
   const char* argv[] = {"x"};
   // Con::setData passes one argument here, so the pair becomes 1 and 2 and reads back as
   // "one-two".
   Con::setData(TypeTestPair, &pair, 0, argv);
   EXPECT_EQ(pair.a, 1);
   EXPECT_EQ(get(TypeTestPair, &pair), "one-two");
}
