// Variable dictionaries, entry value rules, console-level variable access,
// export and delete, call frames and backtrace.
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "console/consoleTypes.h"
#include "host/hostFiles.h"
#include "platform/platformFile.h"
#include "host/tempFolder.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks script variables from the hash table and single entries up to the Con functions, export
// files, call frames and object paths. Some tests build a dictionary of their own, while others
// work on the global evaluator state that the whole process shares. The fixture therefore hooks a
// consumer that fills gPrinted before each test, and afterwards deletes the globals under $test::
// and pops leftover frames. A test that uses other global names, or changes the working directory
// or the path hooks, has to undo what matters itself.
std::vector<std::string> gPrinted;

void recordingConsumer(ConsolePrintLevel, const char* line)
{
   gPrinted.push_back(line);
}

std::string readFile(const std::string& path)
{
   // Binary mode keeps "\r\n" as written, so line endings can be compared exactly. A file that
   // cannot be opened reads as empty text.
   std::ifstream in(path, std::ios::binary);
   std::stringstream text;
   text << in.rdbuf();
   return text.str();
}

void writeFile(const std::string& path, const std::string& text)
{
   // The stream closes when the function returns, so the text is on file before an export appends
   // to it.
   std::ofstream out(path, std::ios::binary);
   out << text;
}

class Variables : public ::testing::Test
{
protected:
   void SetUp() override
   {
      Con::init();
      gPrinted.clear();
      Con::addConsumer(recordingConsumer);
   }
   void TearDown() override
   {
      Con::removeConsumer(recordingConsumer);
      // Bound entries hold the addresses of locals in the test body, which has ended by now.
      // Removing them keeps later tests from reaching those addresses.
      gEvalState.globalVars.deleteVariables("$test::*");
      // A test may end with frames still pushed, as Backtrace does, or stop early at a failed
      // assertion.
      while (!gEvalState.stack.empty())
         gEvalState.popFrame();
   }
   // Dictionaries and frames take interned names, so plain text goes through the string table
   // first.
   static StringTableEntry name(const char* text) { return StringTable->insert(text); }
};

}  // namespace

TEST_F(Variables, TableGrowsAndKeepsEveryEntry)
{
   VariableDictionary dictionary(&gEvalState);
   std::vector<VariableDictionary::Entry*> added;
   for (int i = 0; i < 31; i++)
   {
      std::string text = "%grow" + std::to_string(i);
      added.push_back(dictionary.add(name(text.c_str())));
      // The table keeps 15 slots up to 30 entries, two per slot on average, and grows to 59 when
      // the 31st is added (i == 30).
      EXPECT_EQ(dictionary.hashTable->size, i < 30 ? 15 : 59) << i;
   }
   EXPECT_EQ(dictionary.hashTable->count, 31);
   for (int i = 0; i < 31; i++)
   {
      std::string text = "%GROW" + std::to_string(i);   // names ignore case
      // Finding the same pointers as before shows that growth relinks the entries rather than
      // copying them.
      EXPECT_EQ(dictionary.lookup(name(text.c_str())), added[size_t(i)]);
      // Adding a known name returns the existing entry, so the count below stays at 31.
      EXPECT_EQ(dictionary.add(name(text.c_str())), added[size_t(i)]);
   }
   EXPECT_EQ(dictionary.hashTable->count, 31);

   dictionary.reset();
   EXPECT_EQ(dictionary.hashTable->size, 15);
   EXPECT_EQ(dictionary.hashTable->count, 0);
   EXPECT_EQ(dictionary.lookup(name("%grow1")), nullptr);
}

TEST_F(Variables, TextValueRules)
{
   struct Case
   {
      std::string text;
      S32 intValue;
      F64 floatValue;
   };
   // The integer reading stops at '.' or 'e', the float reading does not: "  -7.5e1x" gives -7 and
   // -75. Integers clamp to the S32 range. 9007199254740993 is 2^53 + 1, which a double cannot
   // hold, so it reads as 2^53. Hex and "inf" are not numbers here. A text of 255 characters is
   // still read, one of 300 gives 0.
   const Case cases[] = {
      {"12abc", 12, 12.0},
      {"  -7.5e1x", -7, -75.0},
      {"+5", 5, 5.0},
      {".5", 0, 0.5},
      {"abc", 0, 0.0},
      {"", 0, 0.0},
      {"0x10", 0, 0.0},
      {"inf", 0, 0.0},
      {"1e", 1, 1.0},
      {"0.1", 0, 0.1},
      {"16777217", 16777217, 16777217.0},
      {"3000000000", S32_MAX, 3e9},
      {"-3000000000", S32_MIN, -3e9},
      {"9007199254740993", S32_MAX, 9007199254740992.0},
      {std::string(255, '1'), S32_MAX, std::strtod(std::string(255, '1').c_str(), nullptr)},
      {std::string(300, '1'), 0, 0.0},
   };
   VariableDictionary dictionary(&gEvalState);
   VariableDictionary::Entry* entry = dictionary.add(name("%value"));
   // One entry serves all cases, so a number left over from the case before would show up as a
   // mismatch.
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.text.substr(0, 20));
      entry->setStringValue(c.text.c_str());
      EXPECT_EQ(entry->mType, VariableDictionary::Entry::TypeInternalString);
      EXPECT_EQ(entry->getStringValue(), c.text);
      EXPECT_EQ(entry->getIntValue(), c.intValue);
      // The comparison is exact: a value that had passed through single precision would fail for
      // 0.1.
      EXPECT_EQ(entry->getFloatValue(), c.floatValue);
      EXPECT_EQ(entry->mBufferLen % 16, 0u);
      // The buffer must also hold the terminator: 300 characters need 301 bytes, which in steps of
      // 16 means at least 304.
      EXPECT_GE(entry->mBufferLen, c.text.size() + 1);
   }
}

TEST_F(Variables, IntegerAndFloatWrites)
{
   VariableDictionary dictionary(&gEvalState);
   VariableDictionary::Entry* entry = dictionary.add(name("%n"));
   // A text comes first so that the integer write has a buffer to give up; the length of 0 below
   // shows that it did.
   entry->setStringValue("text");
   entry->setIntValue(-1);
   EXPECT_EQ(entry->mType, VariableDictionary::Entry::TypeInternalInt);
   EXPECT_EQ(entry->mBufferLen, 0u);
   EXPECT_EQ(entry->getFloatValue(), -1.0);   // signed, not 4294967296
   EXPECT_STREQ(entry->getStringValue(), "-1");

   // The number is kept in double precision; its text is every script
   // number's (whole numbers with all their digits up to 2^53, others with
   // six significant digits).
   struct Case
   {
      F64 value;
      S32 intValue;
      const char* text;
   };
   // Integers are cut toward zero and clamped to the S32 range, while the text shows the unclamped
   // number: 2147483648 reads as S32_MAX but prints in full. 1234567.5 is not whole, so it falls
   // back to six digits, 1.23457e+06.
   const Case cases[] = {
      {2.75, 2, "2.75"},
      {-2.75, -2, "-2.75"},
      {0.1, 0, "0.1"},
      {1.0 / 3, 0, "0.333333"},
      {1234567.0, 1234567, "1234567"},
      {1234567.5, 1234567, "1.23457e+06"},
      {16777217.0, 16777217, "16777217"},
      {2147483648.0, S32_MAX, "2147483648"},
      {-3e9, S32_MIN, "-3000000000"},
      {9007199254740992.0, S32_MAX, "9007199254740992"},
      {1e20, S32_MAX, "1e+20"},
      {-1e20, S32_MIN, "-1e+20"},
   };
   for (const Case& c : cases)
   {
      entry->setFloatValue(c.value);
      EXPECT_EQ(entry->mType, VariableDictionary::Entry::TypeInternalFloat);
      EXPECT_EQ(entry->getFloatValue(), c.value) << c.text;
      EXPECT_EQ(entry->getIntValue(), c.intValue) << c.text;
      EXPECT_STREQ(entry->getStringValue(), c.text);
   }
}

TEST_F(Variables, SettingFromOwnTextIsSafe)
{
   VariableDictionary dictionary(&gEvalState);
   VariableDictionary::Entry* entry = dictionary.add(name("%self"));
   entry->setStringValue("hello world");
   // The source is the entry's own buffer, so freeing or clearing it before the copy would lose
   // the text.
   entry->setStringValue(entry->mStringValue);
   EXPECT_STREQ(entry->getStringValue(), "hello world");
   // Here source and target overlap: "world" moves from offset 6 to the start of the same buffer.
   entry->setStringValue(entry->mStringValue + 6);
   EXPECT_STREQ(entry->getStringValue(), "world");
}

TEST_F(Variables, KnownLengthTextsKeepTheirLength)
{
   // Texts given with their length, through every buffer case: a first
   // buffer, reuse, growth, from the entry's own text, after a number.
   VariableDictionary dictionary(&gEvalState);
   VariableDictionary::Entry* entry = dictionary.add(name("%known"));
   const std::string longText(100, 'L');
   // With the terminator, 15 characters fill exactly 16 bytes, while 16 characters need 17 and so
   // a buffer of 32.
   const std::string texts[] = {"short", "", "exactly15bytes!", "exactly16bytes!!", longText, "12.5x"};
   for (const std::string& text : texts)
   {
      entry->setStringValue(text.c_str(), U32(text.size()));
      EXPECT_EQ(entry->getStringValue(), text);
      EXPECT_EQ(entry->mStringLength, text.size());
      EXPECT_GT(entry->mBufferLen, text.size());
      EXPECT_EQ(entry->mBufferLen % 16, 0u);
   }
   // The last text was "12.5x", so numbers are still read from a text that was given with its
   // length.
   EXPECT_EQ(entry->getIntValue(), 12);
   EXPECT_FLOAT_EQ(entry->getFloatValue(), 12.5f);

   entry->setStringValue("hello world");
   EXPECT_EQ(entry->mStringLength, 11u);
   entry->setStringValue(entry->mStringValue + 6, 5);
   EXPECT_STREQ(entry->getStringValue(), "world");
   // Source and target are the very same bytes, and the length argument is read from the field the
   // call itself sets.
   entry->setStringValue(entry->mStringValue, entry->mStringLength);
   EXPECT_STREQ(entry->getStringValue(), "world");

   // Every way of changing the value keeps the length that of the text.
   struct Step
   {
      const char* what;
      std::function<void()> run;
   };
   // The steps run in order on one entry, each starting from the state the last one left: "text
   // again", for example, follows a number. The null step passes a length of 3, which must not be
   // kept, as there is no text to go with it.
   const Step steps[] = {
      {"text", [&] { entry->setStringValue("twelve chars"); }},
      {"int", [&] { entry->setIntValue(5); }},
      {"text again", [&] { entry->setStringValue("x", 1); }},
      {"float", [&] { entry->setFloatValue(2.5); }},
      {"null", [&] { entry->setStringValue(nullptr, 3); }},
      {"long text", [&] { entry->setStringValue(longText.c_str()); }},
      {"buffer dropped", [&] { entry->freeStringBuffer(); }},
   };
   for (const Step& step : steps)
   {
      step.run();
      // strlen needs a real string, so mStringValue must point at a terminated text even after a
      // number was written or the buffer dropped.
      EXPECT_EQ(entry->mStringLength, std::strlen(entry->mStringValue)) << step.what;
   }

   // A bound variable takes the text through its type.
   S32 number = 0;
   Con::addVariable("$test::knownLength", TypeS32, &number);
   VariableDictionary::Entry* bound = gEvalState.globalVars.lookup(name("$test::knownLength"));
   ASSERT_NE(bound, nullptr);
   bound->setStringValue("42", 2);
   EXPECT_EQ(number, 42);
   // The write went into the native variable and left the entry bound; it did not turn into a text
   // entry.
   EXPECT_EQ(bound->mType, TypeS32);
}

TEST_F(Variables, ConsoleLevelAccess)
{
   // The '$' is optional in these calls and case does not matter, so both spellings reach one
   // variable.
   Con::setVariable("test::plain", "one");
   EXPECT_STREQ(Con::getVariable("$TEST::PLAIN"), "one");
   // A null value stores an empty text.
   Con::setVariable("$test::plain", nullptr);
   EXPECT_STREQ(Con::getVariable("test::plain"), "");
   Con::setIntVariable("test::int", -42);
   EXPECT_EQ(Con::getIntVariable("test::int"), -42);
   Con::setFloatVariable("test::float", 0.5f);
   EXPECT_FLOAT_EQ(Con::getFloatVariable("test::float"), 0.5f);
   // The second argument is the answer for a variable that does not exist.
   EXPECT_EQ(Con::getIntVariable("test::missing", 9), 9);
   EXPECT_TRUE(Con::removeVariable("test::int"));
   EXPECT_FALSE(Con::removeVariable("test::int"));

   struct Case
   {
      const char* text;
      bool def;
      bool expected;
   };
   // The default applies only to an empty text. Otherwise "true" in any case or a nonzero number
   // is true, fractions included, so -0.5 is true. "yes" is neither, and gives false even though
   // the default is true.
   const Case cases[] = {
      {"", true, true},   {"", false, false}, {"TRUE", false, true}, {"tRuE", false, true},
      {"0", true, false}, {"0.0", true, false}, {"2", false, true},  {"-0.5", false, true},
      {"yes", true, false},
   };
   for (const Case& c : cases)
   {
      Con::setVariable("test::bool", c.text);
      EXPECT_EQ(Con::getBoolVariable("test::bool", c.def), c.expected) << c.text;
   }
}

TEST_F(Variables, UndefinedVariableWarning)
{
   // This read must not create the variable, or the one made with the warning on would find it and
   // print nothing.
   Con::getVariable("test::undefined");
   EXPECT_TRUE(gPrinted.empty());
   Con::setVariable("Con::warnUndefinedVariables", "1");
   Con::getVariable("test::undefined");
   // Switched off before the assertion, which may leave the test. The name is outside $test::, so
   // TearDown would not reset it.
   Con::setVariable("Con::warnUndefinedVariables", "0");
   ASSERT_EQ(gPrinted.size(), 1u);
   EXPECT_EQ(gPrinted[0], " *** Accessed undefined variable '$test::undefined'");
}

TEST_F(Variables, BoundVariablesGoThroughTheirType)
{
   bool flag = false;
   S32 number = 3;
   Con::addVariable("test::flag", TypeBool, &flag);
   Con::addVariable("$test::number", TypeS32, &number);
   EXPECT_STREQ(Con::getVariable("test::flag"), "0");
   Con::setVariable("test::flag", "true");
   EXPECT_TRUE(flag);
   EXPECT_STREQ(Con::getVariable("test::flag"), "1");
   // The native variable is changed behind the console's back, and the next read must show it, so
   // no stale text may be kept.
   flag = false;
   EXPECT_STREQ(Con::getVariable("test::flag"), "0");

   EXPECT_STREQ(Con::getVariable("test::number"), "3");
   VariableDictionary::Entry* entry = gEvalState.globalVars.lookup(name("$test::number"));
   ASSERT_NE(entry, nullptr);
   entry->setIntValue(-8);
   EXPECT_EQ(number, -8);
   // The fraction is cut off, not rounded: 7.9 stores 7.
   entry->setFloatValue(7.9);
   EXPECT_EQ(number, 7);
   EXPECT_EQ(entry->getIntValue(), 7);
   // 20000001 is odd and above 2^24, so single precision would turn it into 20000000. The exact
   // result shows the integer binding does not go through an F32.
   entry->setFloatValue(20000001.0);
   EXPECT_EQ(number, 20000001);
   // A float binding keeps single precision, read and written as its type.
   F32 single = 0.0f;
   Con::addVariable("$test::single", TypeF32, &single);
   VariableDictionary::Entry* singleEntry = gEvalState.globalVars.lookup(name("$test::single"));
   ASSERT_NE(singleEntry, nullptr);
   singleEntry->setFloatValue(0.1);
   EXPECT_EQ(single, 0.1f);
   // The stored F32 widened to double would be slightly above 0.1, so equality with 0.1 rules out
   // plain widening.
   EXPECT_EQ(singleEntry->getFloatValue(), 0.1);
   singleEntry->setFloatValue(20000001.0);
   EXPECT_EQ(single, 20000000.0f);
   // A plain entry would print 20000000 in full; a bound one takes the text of its type, with six
   // significant digits.
   EXPECT_STREQ(singleEntry->getStringValue(), "2e+07");
   Con::setVariable("test::number", "12 monkeys");
   EXPECT_EQ(number, 12);
}

TEST_F(Variables, ExportToConsole)
{
   bool bound = true;
   Con::setVariable("test::b", "say \"hi\"\n");
   Con::setVariable("test::A", "plain");
   // Setting through the entry makes it an integer one, which export writes without quotes. Texts
   // and bound variables come out quoted and escaped.
   gEvalState.globalVars.add(name("$test::c"))->setIntValue(-5);
   gEvalState.globalVars.add(name("$test::D"))->setFloatValue(0.25);
   Con::addVariable("test::e", TypeBool, &bound);
   Con::setVariable("other", "not exported");
   // A null file name sends the lines to the console. They come sorted by name regardless of case,
   // so A precedes b although b was set first.
   gEvalState.globalVars.exportVariables("$test::*", nullptr, false);
   EXPECT_EQ(gPrinted, (std::vector<std::string>{
                          "$test::A = \"plain\";",
                          "$test::b = \"say \\\"hi\\\"\\n\";",
                          "$test::c = -5;",
                          "$test::D = 0.25;",
                          "$test::e = \"1\";",
                       }));
}

TEST_F(Variables, ExportedNamesReadBackAsTheSameVariable)
{
   // Characters that a script name cannot hold are moved, from the first such character on, into a
   // quoted array index. The second name becomes $test::a["=1;quit();//"]; written bare, it would
   // read back as several statements.
   Con::setVariable("test::x y", "1");
   Con::setVariable("test::a=1;quit();//", "2");
   Con::setVariable("test::q\"", "3");
   gEvalState.globalVars.exportVariables("$test::*", nullptr, false);
   EXPECT_EQ(gPrinted, (std::vector<std::string>{
                          "$test::a[\"=1;quit();//\"] = \"2\";",
                          "$test::q[\"\\\"\"] = \"3\";",
                          "$test::x[\" y\"] = \"1\";",
                       }));
}

TEST_F(Variables, ExportToFile)
{
   TempFolder folder;
   std::string oldDirectory = Host::currentDirectory();
   // Export paths are relative to the game folder, so the test makes the temporary folder the
   // current directory.
   ASSERT_TRUE(Platform::setCurrentDirectory(folder.path().c_str()));
   Con::setVariable("test::one", "1\t2");
   gEvalState.globalVars.add(name("$test::two"))->setIntValue(2);
   VariableDictionary& globals = gEvalState.globalVars;

   ASSERT_TRUE(Host::makeDirectory("data"));
   writeFile("data/vars.cs", "// kept\r\n");
   // With true the lines are added after the existing text; every line ends in "\r\n" on any
   // platform.
   globals.exportVariables("$test::*", "data/vars.cs", true);
   EXPECT_EQ(readFile("data/vars.cs"), "// kept\r\n$test::one = \"1\\t2\";\r\n$test::two = 2;\r\n");
   // With false the old content goes, including the line for $test::one, which this pattern does
   // not match.
   globals.exportVariables("$test::t*", "data/vars.cs", false);
   EXPECT_EQ(readFile("data/vars.cs"), "$test::two = 2;\r\n");
   // Missing folders are made, for appending too.
   globals.exportVariables("$test::t*", "sub\\win.cs", false);
   // The backslash in the export name was taken as a folder separator.
   EXPECT_EQ(readFile("sub/win.cs"), "$test::two = 2;\r\n");
   globals.exportVariables("$test::t*", "new/deeper/app.cs", true);
   EXPECT_EQ(readFile("new/deeper/app.cs"), "$test::two = 2;\r\n");

   // No match: the file is neither created nor emptied.
   gPrinted.clear();
   // The first call must not create its file, and the second must not empty an existing one, so
   // the file may be opened only once a match is found.
   globals.exportVariables("$nothing*", "data/none.cs", false);
   globals.exportVariables("$nothing*", "data/vars.cs", false);
   EXPECT_EQ(Host::getEntryType("data/none.cs"), Host::EntryType::Missing);
   EXPECT_EQ(readFile("data/vars.cs"), "$test::two = 2;\r\n");
   EXPECT_TRUE(gPrinted.empty());

   // Paths outside the game folder, and files outside any folder, are refused with
   // the open error.
   for (const char* bad : {"../escape.cs", "/tmp/abs.cs", "c:x.cs", "~/home.cs", "", "bare.cs", "data/"})
   {
      gPrinted.clear();
      globals.exportVariables("$test::*", bad, false);
      ASSERT_EQ(gPrinted.size(), 1u) << bad;
      // The name in quotes, then why.
      const std::string start = std::string("Unable to open file '") + bad + "' for writing: ";
      EXPECT_EQ(gPrinted[0].rfind(start, 0), 0u) << gPrinted[0];
      EXPECT_GT(gPrinted[0].size(), start.size() + 1) << gPrinted[0];
   }
   // The printed error alone does not prove a refusal, so two of the targets are checked for not
   // having been written.
   EXPECT_EQ(Host::getEntryType("bare.cs"), Host::EntryType::Missing);
   EXPECT_EQ(Host::getEntryType((folder.path() + "/../escape.cs").c_str()), Host::EntryType::Missing);
   // The working directory belongs to the whole process, so it is put back for the tests that
   // follow.
   Platform::setCurrentDirectory(oldDirectory.c_str());
}

TEST_F(Variables, DeleteMatchingVariablesIncludingBound)
{
   bool flag = true;
   Con::addVariable("test::pref::flag", TypeBool, &flag);
   Con::setVariable("test::pref::name", "x");
   Con::setVariable("test::keep", "y");
   // The pattern ignores case, and it removes the bound entry along with the plain one.
   gEvalState.globalVars.deleteVariables("$TEST::PREF::*");
   EXPECT_STREQ(Con::getVariable("test::pref::flag"), "");
   EXPECT_STREQ(Con::getVariable("test::pref::name"), "");
   EXPECT_STREQ(Con::getVariable("test::keep"), "y");
   Con::setVariable("test::pref::flag", "0");   // a plain variable now
   // The flag keeps its value although "0" was just set under its old name, so the deletion really
   // cut the binding.
   EXPECT_TRUE(flag);
}

TEST_F(Variables, FramesAndSharedTables)
{
   Con::setLocalVariable("orphan", "x");   // no frame: refused with an error
   EXPECT_EQ(gPrinted.size(), 1u);
   EXPECT_STREQ(Con::getLocalVariable("orphan"), "");

   gEvalState.pushFrame(name("main"), nullptr);
   Con::setLocalVariable("a", "1");
   EXPECT_STREQ(Con::getLocalVariable("%a"), "1");
   // Kept for comparison: later frames go on top, and this pointer must stay good until its own
   // frame is popped.
   VariableDictionary* outer = gEvalState.stack.last();

   gEvalState.pushFrameRef(0);   // shares the outer frame's locals
   VariableDictionary* shared = gEvalState.stack.last();
   EXPECT_EQ(shared->hashTable, outer->hashTable);
   EXPECT_EQ(shared->scopeName, nullptr);
   Con::setLocalVariable("b", "2");
   gEvalState.popFrame();
   // The value set through the shared frame outlives it, so popping that frame must not free the
   // table it borrowed.
   EXPECT_STREQ(Con::getLocalVariable("b"), "2");

   gEvalState.pushFrameRef(7);   // no frame there: a table of its own
   EXPECT_NE(gEvalState.stack.last()->hashTable, outer->hashTable);
   EXPECT_STREQ(Con::getLocalVariable("a"), "");
   gEvalState.popFrame();

   // The interpreter's current variable is forgotten only with the locals it is one of.
   VariableDictionary::Entry* global = gEvalState.globalVars.add(name("$test::current"));
   gEvalState.pushFrame(name("inner"), nullptr);
   // An ordinary frame does not see its caller's locals.
   EXPECT_STREQ(Con::getLocalVariable("a"), "");
   gEvalState.currentVariable = global;
   gEvalState.popFrame();
   EXPECT_EQ(gEvalState.currentVariable, global);
   // This entry belongs to the frame about to be popped and goes away with it, so the pointer has
   // to be cleared.
   gEvalState.currentVariable = outer->lookup(name("%a"));
   gEvalState.popFrame();
   EXPECT_EQ(gEvalState.currentVariable, nullptr);
   EXPECT_TRUE(gEvalState.stack.empty());
}

TEST_F(Variables, Backtrace)
{
   // With no frames nothing is printed, so both lines counted below come from the second call.
   Con::executef(1, "backtrace");
   gEvalState.pushFrame(nullptr, nullptr);
   gEvalState.pushFrame(name("main"), Namespace::global());
   gEvalState.pushFrame(name("bar"), Namespace::find(name("Foo")));
   Con::executef(1, "backtrace");
   ASSERT_EQ(gPrinted.size(), 2u);
   EXPECT_EQ(gPrinted[0], "BackTrace: ");
   // Frames are listed outermost first, each after an arrow. The unnamed one leaves the empty gap
   // in "->->", and the global namespace adds no prefix, whereas Foo does.
   EXPECT_EQ(gPrinted[1], "BackTrace: ->->main->Foo::bar");
}

TEST_F(Variables, ObjectPaths)
{
   // Static storage lets the lambdas below use the map without capturing it.
   static std::map<std::string, std::map<std::string, std::string>> objects;
   objects = {
      {"player", {{"health", "90"}, {"target", "enemy"}}},
      {"enemy", {{"health", "40"}}},
   };
   auto find = [](const char* objectName) -> SimObject* {
      auto it = objects.find(objectName);
      // The SimObject pointer is only a handle: it is really the address of the inner map, and
      // field casts it back. The path code may pass it on but must never use it as an object.
      return it == objects.end() ? nullptr : reinterpret_cast<SimObject*>(&it->second);
   };
   auto field = [](SimObject* object, const char* fieldName) -> const char* {
      auto* fields = reinterpret_cast<std::map<std::string, std::string>*>(object);
      auto it = fields->find(fieldName);
      return it == fields->end() ? "" : it->second.c_str();
   };
   EXPECT_STREQ(Con::getVariable("player.health"), "");   // no lookup installed yet
   Con::setObjectPathFunctions(find, field);
   struct Case
   {
      const char* path;
      const char* value;
   };
   // Each middle step yields a name that is looked up in turn: player's target is "enemy", whose
   // health is 40. In player.health.x the value "90" names no object, so the result is empty.
   const Case cases[] = {
      {"player.health", "90"},
      {"player.target.health", "40"},
      {"player.missing", ""},
      {"nobody.health", ""},
      {"player.", ""},
      {"player.health.x", ""},
   };
   for (const Case& c : cases)
      EXPECT_STREQ(Con::getVariable(c.path), c.value) << c.path;
   // A leading '$' makes the whole text a global's name, dot included, even while the path lookup
   // is installed.
   Con::setVariable("$player.health", "global");
   EXPECT_STREQ(Con::getVariable("$player.health"), "global");
   Con::setObjectPathFunctions(nullptr, nullptr);
   // This name lies outside $test::, so TearDown would leave it behind.
   gEvalState.globalVars.deleteVariables("$player.health");
}

TEST_F(Variables, TabCompletesGlobalNames)
{
   Con::setVariable("test::tabA", "");
   Con::setVariable("test::tabB", "");
   Con::setVariable("test::tabC", "");
   VariableDictionary& globals = gEvalState.globalVars;
   const S32 base = 9;   // "$test::ta"
   EXPECT_STREQ(globals.tabComplete("$test::ta", base, true), "$test::tabA");
   // The base length fixes the typed prefix, and the rest of the text says where to go on, so
   // passing the last completion back steps to the next name.
   EXPECT_STREQ(globals.tabComplete("$test::tabA", base, true), "$test::tabB");
   // Past the last match the answer is null; the search does not wrap round to tabA.
   EXPECT_STREQ(globals.tabComplete("$test::tabC", base, true), nullptr);
   // Backward from the bare prefix, the search begins with the last match.
   EXPECT_STREQ(globals.tabComplete("$test::ta", base, false), "$test::tabC");
   EXPECT_STREQ(globals.tabComplete("$test::tabB", base, false), "$test::tabA");
}
