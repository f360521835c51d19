// Dynamic fields read as numbers: the numbers an entry keeps for its text
// always equal what the text itself reads as.
#include "console/compiler/codeBlockCompile.h"
#include "console/interpreter/codeBlock.h"
#include "console/interpreter/compiledEval.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/objects/simBase.h"
#include "console/objects/simManager.h"
#include "console/interpreter/stringStack.h"
#include "platform/stringTable.h"
#include "platform/platformMemory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Filled by fieldCapture and emptied at the start of run, so it holds the output of the latest
// script. It is a global because the consumer is a plain function that gets just the level and the
// line.
std::vector<std::string> gFieldLines;

void fieldCapture(ConsolePrintLevel, const char* line)
{
   gFieldLines.push_back(line);
}

// Every test gets a console, interpreter and Sim of its own. Objects that a script makes live on
// between run calls until TearDown, which is why tests can create one by script and then fetch it
// with Sim::findObject.
class FieldNumbersTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      InternedStringTable::create();
      Con::init();
      Interpreter::install();
      Sim::init();
      Con::addConsumer(fieldCapture);
   }

   void TearDown() override
   {
      // Removed ahead of Sim::shutdown, so nothing printed while objects are torn down ends up in
      // gFieldLines.
      Con::removeConsumer(fieldCapture);
      Sim::shutdown();
      Con::removeStringStackBuffers();
   }

   /// Compiles and runs text; the lines it printed, joined by newlines.
   static std::string run(const std::string& text)
   {
      gFieldLines.clear();
      CodeBlock* block = engineNew<CodeBlock>();
      // With -1 the script runs in a frame of its own: % locals do not carry over to the next run,
      // while globals and named objects do.
      Compiler::compileExec(block, nullptr, text.c_str(), false, -1);
      std::string joined;
      for (const std::string& line : gFieldLines)
         joined += (joined.empty() ? "" : "\n") + line;
      return joined;
   }

   // Field lookups take interned names, so tests pass their literals through here first.
   static StringTableEntry intern(const char* text) { return StringTable->insert(text); }
};

using Entry = DynamicFieldDictionary::Entry;

// ---- The entry's bookkeeping ---------------------------------------------------------------

TEST_F(FieldNumbersTest, EveryTextChangeDropsTheNumbers)
{
   run("new ScriptObject(FnKeep);");
   SimObject* object = Sim::findObject("FnKeep");
   ASSERT_NE(object, nullptr);
   const StringTableEntry name = intern("fnValue");

   // One write in a chain: the text stored by one step is what the next step replaces, so the
   // order of the list decides which storage change is tested.
   struct Change
   {
      const char* text;
      bool removes;
   };
   // In place, onto the heap, back into the entry, removed, and added again
   // (the entry comes back from the free list).
   const std::vector<Change> changes = {
      {"13", false},
      {"1234567890123456789012345678901234567890", false},
      {"7", false},
      {"", true},
      {"8", false},
   };
   object->setDataField(name, nullptr, "12");
   for (const Change& change : changes)
   {
      // Fetched again in each round, since the removing step frees the entry and the field then
      // gets a new one.
      Entry* entry = object->findDataFieldEntry(name, nullptr);
      ASSERT_NE(entry, nullptr) << change.text;
      // The flags are set by hand without any values behind them. The test looks at whether a
      // write clears them, not at what the numbers are.
      entry->numbers = Entry::NumberFloat | Entry::NumberInt;
      Entry* written = object->setDataFieldEntry(name, nullptr, change.text, U32(std::strlen(change.text)));
      if (change.removes)
      {
         EXPECT_EQ(written, nullptr);
         EXPECT_EQ(object->findDataFieldEntry(name, nullptr), nullptr);
         // Puts the field back, because the next round needs an entry to start from. The flags set
         // before the removal must not show up again in the entry that is handed out now.
         object->setDataField(name, nullptr, "9");
         Entry* again = object->findDataFieldEntry(name, nullptr);
         ASSERT_NE(again, nullptr);
         EXPECT_EQ(again->numbers, 0) << "re-added";
         continue;
      }
      ASSERT_EQ(written, object->findDataFieldEntry(name, nullptr)) << change.text;
      EXPECT_STREQ(written->value, change.text);
      EXPECT_EQ(written->numbers, 0) << change.text;
   }

   // Writes that bypass SimObject: the dictionary itself and copies.
   Entry* entry = object->findDataFieldEntry(name, nullptr);
   entry->numbers = Entry::NumberFloat;
   object->getFieldDictionary()->setFieldValue(name, "21");
   // Read through the pointer taken before the write: replacing the text keeps the entry, so stale
   // flags would be visible here.
   EXPECT_EQ(entry->numbers, 0);
   run("new ScriptObject(FnSource) { fnValue = 34; };");
   entry->numbers = Entry::NumberFloat;
   object->assignFieldsFrom(Sim::findObject("FnSource"));
   EXPECT_STREQ(object->getDataField(name, nullptr), "34");
   // Looked up anew instead of using the old pointer, so the check holds whichever entry the
   // copied field ends up in.
   EXPECT_EQ(object->findDataFieldEntry(name, nullptr)->numbers, 0);
}

TEST_F(FieldNumbersTest, TheSameTextAgainKeepsTheNumbers)
{
   run("new ScriptObject(FnSame);");
   SimObject* object = Sim::findObject("FnSame");
   ASSERT_NE(object, nullptr);
   const StringTableEntry name = intern("fnTotal");

   // When keeps is true the row's own text is written a second time. Otherwise the row's text is
   // held first and "1.23457e+06" is written over it. Those rows differ from it in one digit of
   // equal length, by one character more ("1.23457e+06x") or less ("1.23457e+0"), or entirely, so
   // neither a length check nor a prefix check alone would pass.
   struct Write
   {
      const char* text;
      bool keeps;
   };
   const std::vector<Write> writes = {
      {"1.23457e+06", true},
      {"1.23458e+06", false},
      {"1.23457e+07", false},
      {"1.23457e+06x", false},
      {"1.23457e+0", false},
      {"-1.23457e+06", true},
      {"123456789012345", true},
      {"123456789012346", false},
      {"12345", false},
   };
   for (const Write& write : writes)
   {
      object->setDataField(name, nullptr, write.text);
      Entry* entry = object->findDataFieldEntry(name, nullptr);
      ASSERT_NE(entry, nullptr);
      entry->numbers = Entry::NumberFloat;
      const char* next = write.keeps ? write.text : "1.23457e+06";
      // A copy: the text must not be the held buffer itself.
      const std::string copy = write.keeps ? write.text : next;
      EXPECT_EQ(object->setDataFieldEntry(name, nullptr, copy.c_str(), U32(copy.size())), entry) << write.text;
      EXPECT_STREQ(entry->value, copy.c_str());
      // Keeping the numbers is right only if every byte and the length match. Had "1.23458e+06"
      // kept its flags, the field would go on reading as 1234580 after its text became
      // "1.23457e+06".
      EXPECT_EQ(entry->numbers, write.keeps ? Entry::NumberFloat : 0) << write.text;
   }
}

// A null entry has two meanings for a writer: the static field took the value, or the write was
// refused. The checks after each null tell the two apart.
TEST_F(FieldNumbersTest, EntriesOnlyForDynamicFields)
{
   run("new ScriptObject(FnWhich) { plain = 1; list[2] = 3; superClass = \"FnBase\"; };");
   SimObject* object = Sim::findObject("FnWhich");
   ASSERT_NE(object, nullptr);

   EXPECT_NE(object->findDataFieldEntry(intern("plain"), nullptr), nullptr);
   // An indexed field is stored under name and index joined, here list2, so index "2" finds it and
   // "3" does not.
   EXPECT_NE(object->findDataFieldEntry(intern("list"), "2"), nullptr);
   EXPECT_EQ(object->findDataFieldEntry(intern("list"), "3"), nullptr);
   EXPECT_EQ(object->findDataFieldEntry(intern("list"), "never interned index 91"), nullptr);
   EXPECT_EQ(object->findDataFieldEntry(intern("missing"), nullptr), nullptr);
   EXPECT_EQ(object->findDataFieldEntry(intern("superClass"), nullptr), nullptr);
   EXPECT_EQ(object->findDataFieldEntry(nullptr, nullptr), nullptr);
   // Null although the write succeeds: superClass is a static field and has no dictionary entry to
   // return. The next two checks show that the value arrived and that no dynamic field of the same
   // name was made.
   EXPECT_EQ(object->setDataFieldEntry(intern("superClass"), nullptr, "5", 1), nullptr);
   EXPECT_STREQ(object->getDataField(intern("superClass"), nullptr), "5");
   EXPECT_EQ(object->getFieldDictionary()->getFieldValue(intern("superClass")), nullptr);
   EXPECT_EQ(object->setDataFieldEntry(intern("list"), "2", "4", 1), object->findDataFieldEntry(intern("list"), "2"));

   object->setModDynamicFields(false);
   EXPECT_EQ(object->findDataFieldEntry(intern("plain"), nullptr), nullptr);
   // With dynamic access off the write is dropped, so the field still reads "1" once access is
   // back.
   EXPECT_EQ(object->setDataFieldEntry(intern("plain"), nullptr, "6", 1), nullptr);
   object->setModDynamicFields(true);
   EXPECT_STREQ(object->getDataField(intern("plain"), nullptr), "1");
}

// ---- Through scripts -----------------------------------------------------------------------

// Each value written as a float, as an integer and as text; then the field read
// as a float and as an integer, twice, must equal its text read the same ways.
TEST_F(FieldNumbersTest, NumbersEqualTheirTextsReading)
{
   // Chosen around the places where text and number can part: 999999 and 1000000, where "%g" turns
   // to an exponent, seven-digit numbers ending in 5, the limits of 32 bits, 2^53 and the even
   // number after it, fractions, and values far beyond any integer.
   const std::vector<const char*> values = {
      "0",        "7",          "-7",       "999999",          "1000000",          "-1000000",
      "1234565",  "1234575",    "9999995",  "-9999995",        "123456789012.0",   "9007199254740992.0",
      "-9007199254740992.0", "9007199254740994.0", "2147483647", "-2147483648", "4294967296", "0.5",
      "-2.25",    "0.0000001",  "1e21",     "1.5e300",         "999999.5",
   };
   const std::vector<std::string> writes = {
      "%o.f = 0; %o.f += V;",
      "%o.f = 0; %o.f += V; %o.f++; %o.f--;",
      "%o.f = 0; %o.f |= V;",
      "%o.f = \"V\";",
      "%o.f = V;",
      "%o.f[3] = 0; %o.f[3] += V; %o.f = %o.f[3];",
      // Run twice, so that the second run takes the joined steps.
      "for (%i = 0; %i < 2; %i++) { %o.f = 0; %o.f = %o.f + V; %o.g = %o.f; }",
   };
   // Prints four comparisons side by side, so "1111" means all held and the position of a 0 names
   // the one that failed. Joining the field with "" forces its text, which is then read as a
   // number for the comparison.
   const std::string check = "echo((%o.f == (%o.f @ \"\")) @ ((%o.f | 0) == ((%o.f @ \"\") | 0)) @"
                             " (%o.f == (%o.f @ \"\")) @ ((%o.f % 1000) == ((%o.f @ \"\") % 1000)));";
   for (const char* value : values)
   {
      for (const std::string& write : writes)
      {
         std::string script = "%o = new ScriptObject();";
         std::string body = write;
         // V stands for the value: with -7, "%o.f += V;" becomes "%o.f += -7;". No value contains
         // a V, so the search can go on one character after each replacement.
         for (size_t at = body.find('V'); at != std::string::npos; at = body.find('V', at + 1))
            body.replace(at, 1, value);
         script += body + check + "%o.delete();";
         EXPECT_EQ(run(script), "1111") << script;
      }
   }
}

TEST_F(FieldNumbersTest, PendingTextsAreWrittenWhenRead)
{
   // The first assignment is followed by one that writes a new current
   // string, so its text is left to be written when the field is read.
   run("function FnPend::put(%this, %v) { %this.f = %v + 0; %this.g = %v; }"
       "new ScriptObject(FnPending) { class = FnPend; f = 0; };");
   SimObject* object = Sim::findObject("FnPending");
   ASSERT_NE(object, nullptr);
   const StringTableEntry name = intern("f");
   // Each value is exact in binary and fits in the six digits of "%g", for example -99.9375. Its
   // text therefore reads back as the same number, and comparing floats with == is sound.
   const std::vector<F64> values = {0, 5, -7, 999999, -999999, 0.5, -0.0625, 99.9375, -99.9375, 12.125, 1.0625};
   for (F64 value : values)
   {
      char expected[32];
      std::snprintf(expected, sizeof(expected), "%g", value);
      const std::string call = "FnPending.put(" + std::string(expected) + ");";
      // Two calls in one script, so the second one writes to a field that has already been
      // assigned this way.
      run(call + call);
      Entry* entry = object->findDataFieldEntry(name, nullptr);
      ASSERT_NE(entry, nullptr);
      // Must come before getDataField: asking for the text writes it and ends the pending state,
      // after which just the two number flags remain.
      EXPECT_TRUE(entry->numbers & Entry::TextPending) << expected;
      EXPECT_EQ(entry->floatValue, value);
      EXPECT_STREQ(object->getDataField(name, nullptr), expected);
      EXPECT_EQ(entry->numbers, Entry::NumberFloat | Entry::NumberInt) << expected;
   }

   // A pending entry's stale buffer never counts as its text: the same text
   // written again replaces the numbers.
   object->setDataField(name, nullptr, "-1.03125");
   // The entry now stands for -2.5, while its buffer may still hold "-1.03125". Writing that text
   // again must not count as unchanged, or the field would go on reading as -2.5.
   run("FnPending.put(-2.5);");
   Entry* entry = object->findDataFieldEntry(name, nullptr);
   ASSERT_TRUE(entry->numbers & Entry::TextPending);
   const std::string stale = "-1.03125";
   EXPECT_EQ(object->setDataFieldEntry(name, nullptr, stale.c_str(), U32(stale.size())), entry);
   EXPECT_EQ(entry->numbers, 0);
   EXPECT_STREQ(object->getDataField(name, nullptr), "-1.03125");
}

TEST_F(FieldNumbersTest, LargeWholeNumbersKeepTheirDigits)
{
   // The output is the field's text followed by the field minus the literal, so a 0 shows that no
   // digit was lost. In the last case the text 9.0072e+15 reads as 9007200000000000, which is
   // 745259006 more than 9007199254740994.
   struct Case
   {
      const char* value;
      const char* output;
   };
   const std::vector<Case> cases = {
      {"1234565", "1234565 0"},
      {"1234575", "1234575 0"},
      {"9999995", "9999995 0"},
      {"-9999995", "-9999995 0"},
      {"123456789012.0", "123456789012 0"},
      {"9007199254740992.0", "9007199254740992 0"},
      {"-1000001", "-1000001 0"},
      // Past 2^53 the text is "%g"'s, which reads as another number.
      {"9007199254740994.0", "9.0072e+15 745259006"},
   };
   for (const Case& c : cases)
   {
      // The space after the minus matters for negative values: "- -1000001" is a subtraction,
      // while "--" would be read as a decrement.
      const std::string script = std::string("%o = new ScriptObject(); %o.f = 0; %o.f += ") + c.value +
                                 "; echo(%o.f SPC %o.f - " + c.value + "); %o.delete();";
      EXPECT_EQ(run(script), c.output) << script;
   }
}

TEST_F(FieldNumbersTest, ChangesBetweenReadsAreSeen)
{
   // The output shows the float reading first and mostly the integer reading second. They can
   // differ for one text: "1.5e+06" plus 1 is 1500001, but as an integer it stops at the point and
   // gives 1.
   struct Case
   {
      const char* script;
      const char* output;
   };
   // Each script starts from a field written and read as a number.
   const std::vector<Case> cases = {
      {"%o.f = \"2.5\"; echo(%o.f + 1 SPC (%o.f | 0));", "3.5 2"},
      {"%o.setFieldValue(f, \"3x\"); echo(%o.f + 1 SPC (%o.f | 0));", "4 3"},
      {"%o.f = \"\"; echo(%o.f + 1 SPC (%o.f | 0));", "1 0"},
      {"%o.f = \"12345678901234567890123456789\"; echo(%o.f / 1e28 SPC (%o.f | 0));", "1.23457 2147483647"},
      {"%o.f = \"-0\"; echo(%o.f + 0 SPC (%o.f | 0) SPC (1 / %o.f < 0));", "0 0 1"},
      {"%o.f = \"  8\"; echo(%o.f * 2 SPC (%o.f | 0));", "16 8"},
      {"%o.f = \"1.5e+06\"; echo(%o.f + 1 SPC (%o.f | 0));", "1500001 1"},
      {"%o.f = \"1.e+06\"; echo(%o.f + 1 SPC (%o.f | 0));", "1000001 1"},
      {"%o.f = \"1.234567e+06\"; echo(%o.f - 1234567 SPC (%o.f | 0));", "0 1"},
      {"%o.f = \"1.5e+100\"; echo(%o.f / 1e100 SPC (%o.f | 0));", "1.5 1"},
      {"%o.f = \"5e-07\"; echo(%o.f * 1e7 SPC (%o.f | 0));", "5 5"},
      {"%o.f = \"-4e+06x\"; echo(%o.f + 0 SPC (%o.f | 0));", "-4000000 -4"},
      {"%o.f *= -1; echo(%o.f SPC %o.f + 1);", "-1234567 -1234566"},
      {"%o.f = 0; %o.f *= -1; echo(%o.f SPC (1 / %o.f < 0));", "-0 1"},
      {"%o.setName(FnFrom); %p = new ScriptObject(FnTo : FnFrom); echo(%p.f + 1 SPC (%p.f | 0)); %p.delete();",
       "1234568 1234567"},
   };
   for (const Case& c : cases)
   {
      // The start leaves f at 1234567 and reads it as a number before the case changes it. If old
      // numbers survived, the "2.5" case would print "1234568 1234567" instead of "3.5 2".
      const std::string script = std::string("%o = new ScriptObject(); %o.f = 0; %o.f += 1234567;"
                                             "%x = %o.f + %o.f | 0;") +
                                 c.script + "%o.delete();";
      EXPECT_EQ(run(script), c.output) << script;
   }
}

// Fields updated in a loop keep pace with the same sums kept as texts.
TEST_F(FieldNumbersTest, LoopedUpdatesMatchTextSums)
{
   // The sum starts just below a million and passes it in the eighth round (999000 + 28 * 37 =
   // 1000036), so the texts grow from six to seven digits on the way. The total is 999000 + 37 *
   // 79800 = 3951600. Comparing with both $= and == checks the text as well as the number.
   EXPECT_EQ(run("%o = new ScriptObject() { t = 999000; n = 0; };"
                 "%r = \"999000\";"
                 "for (%i = 0; %i < 400; %i++) {"
                 "   %o.t = %o.t + %i * 37;"
                 "   %o.n++;"
                 "   %r = (%r + %i * 37) @ \"\";"
                 "}"
                 "echo((%o.t $= %r) SPC (%o.t == %r) SPC %o.n SPC %o.t);"
                 "%o.delete();"),
             "1 1 400 3951600");
}

}  // namespace
