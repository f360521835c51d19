// Documentation dumps of the console's classes, methods, fields and functions.
#include "console/console.h"
#include "console/consoleDoc.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "console/objects/consoleObject.h"
#include "console/consoleTypes.h"
#include "platform/stringTable.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// Every line printed while a ConsoleDoc test runs, in order. SetUp() clears it, so each test sees
// only its own dump.
std::vector<std::string> gLines;

// The level is ignored because the tests compare whole dumps. Each line is copied, so it does not
// matter what the console does with its buffer afterwards.
void recordingConsumer(ConsolePrintLevel, const char* line)
{
   gLines.emplace_back(line);
}

// The dump takes the return type it prints from the kind of callback registered: this one gives
// "virtual void", the next "virtual int". The tests never call either of them.
void voidCallback(SimObject*, S32, const char**) {}
S32 intCallback(SimObject*, S32, const char**)
{
   return 0;
}

}  // namespace

// A class with fields of every record kind.
class DocTestObject : public ConsoleObject
{
public:
   typedef ConsoleObject Parent;
   F32 mRadius = 0;
   S32 mCount = 0;

   static void initPersistFields()
   {
      // The parent's fields are registered first. The dump follows the order of registration, so
      // moving a line below changes the expected text.
      Parent::initPersistFields();
      addGroup("Dimensions", "Size of the shape.");
      addField("radius", TypeF32, FIELD_OFFSET(DocTestObject, mRadius), 1, nullptr, "Radius in units.");
      // Registered without a description on purpose: the dump still prints the comment frame, with
      // nothing in it.
      addField("count", TypeS32, FIELD_OFFSET(DocTestObject, mCount));
      endGroup("Dimensions");
      // Has no member behind it. The dump prints the word deprecated in place of a type, along
      // with a fixed note.
      addDeprecatedField("oldSize");
   }
   DECLARE_CONOBJECT(DocTestObject);
};
IMPLEMENT_CONOBJECT(DocTestObject);

namespace {

class ConsoleDoc : public ::testing::Test
{
protected:
   // Runs once for the suite, because the registrations are global to the process and are not
   // undone here. Adding the entries again for each test would spoil the exact listing.
   static void SetUpTestSuite()
   {
      Con::init();
      // Entries are listed newest first, so each namespace's are added bottom up.
      Con::markCommandGroup("DocTestObject", "Moving", nullptr);
      Con::addCommand("DocTestObject", "move", voidCallback, "(int x, int y) Moves it.", 4, 4);
      // An overload takes its return type from the command of the same name, here void. The next
      // one, ghost, has no such command and is printed as unknown_overload.
      Con::addOverload("DocTestObject", "move", "(int x, int y, int z) Moves in depth.");
      Con::addOverload("DocTestObject", "ghost", "(a)");
      // Added after the group's members although it opens the group, since the listing is
      // reversed. The call with a null text, made before them, closes it.
      Con::markCommandGroup("DocTestObject", "Moving", "Changing the position.");
      // Text that follows the parentheses after a semicolon does not appear in the dump.
      Con::addCommand("DocTestObject", "quiet", voidCallback, "(a);internal", 3, 3);
      // These four cover odd usage texts. Anything before the parenthesis is dropped, as
      // "Obj.spin" and "Call named" are. Text without parentheses is all description, and an
      // unclosed parenthesis yields neither parameters nor description.
      Con::addCommand("DocTestObject", "spin", intCallback, "Obj.spin(F32 speed) Spins.", 3, 3);
      Con::addCommand("DocTestObject", "named", intCallback, "Call named(a, b) now", 4, 4);
      Con::addCommand("DocTestObject", "plain", intCallback, "Just words.", 2, 2);
      Con::addCommand("DocTestObject", "noClose", intCallback, "(a, b", 2, 2);
      Namespace::Entry* script = Namespace::createLocalEntry(Con::lookupNamespace("DocTestObject"),
                                                             StringTable->insert("scripted"));
      // Set by hand so that the listing has a script function without any script being compiled.
      // It is printed with the return type Script.
      script->mType = Namespace::Entry::ScriptFunctionType;
      // No class is declared for DocTestStub, only this link, which makes the class dump print a
      // stub for it.
      ASSERT_TRUE(Con::linkNamespaces("DocTestObject", "DocTestStub"));
   }
   void SetUp() override
   {
      gLines.clear();
      Con::addConsumer(recordingConsumer);
   }
   void TearDown() override { Con::removeConsumer(recordingConsumer); }

   // The lines from the one equal to first through the next "};".
   static std::vector<std::string> block(const std::string& first)
   {
      // Returns an empty vector when first was not printed. If no closing line follows, the block
      // runs to the end of the output; otherwise the closing line is included.
      auto begin = std::find(gLines.begin(), gLines.end(), first);
      if (begin == gLines.end())
         return {};
      auto end = std::find(begin, gLines.end(), "};");
      return std::vector<std::string>(begin, end == gLines.end() ? end : end + 1);
   }
};

TEST_F(ConsoleDoc, NamespaceEntriesWithGroupsOverloadsAndUsageForms)
{
   Con::printNamespaceEntries(Con::lookupNamespace("DocTestObject"));
   // The exact output, in the reverse of the order in which SetUpTestSuite() added the entries.
   // Any further command for DocTestObject has to be added here too.
   std::vector<std::string> expected = {
      "   virtual Script scripted() {}",
      "   virtual int noClose() {}",
      "   /*! Just words. */",
      "   virtual int plain() {}",
      "   /*!  now */",
      "   virtual int named(a, b) {}",
      "   /*!  Spins. */",
      "   virtual int spin(F32 speed) {}",
      "   virtual void quiet(a) {}",
      "",
      "   /*! @name Moving",
      "   ",
      "   Changing the position.",
      "   @{ */",
      "   virtual unknown_overload ghost(a) {}",
      "   /*!  Moves in depth. */",
      "   virtual void move(int x, int y, int z) {}",
      "   /*!  Moves it. */",
      "   virtual void move(int x, int y) {}",
      "   /// @}",
      "",
   };
   EXPECT_EQ(gLines, expected);
}

TEST_F(ConsoleDoc, ClassDumpShowsMethodsFieldsAndStubs)
{
   Con::executef(1, "dumpConsoleClasses");
   std::vector<std::string> cls = block("class  DocTestObject {");
   // Stops the test here, since cls[1] below must not be read from an empty block.
   ASSERT_FALSE(cls.empty());
   EXPECT_EQ(cls[1], "  public:");
   // The first "/// @}" closes the method group Moving. Stepping two lines on passes it and the
   // blank line after it, leaving the fields. The group Dimensions ends with the same text, so the
   // search has to start at the front.
   std::vector<std::string> fields(std::find(cls.begin(), cls.end(), "   /// @}") + 2, cls.end());
   std::vector<std::string> expectedFields = {
      "",
      "   /*! @name Dimensions",
      "   ",
      "   Size of the shape.",
      "   @{ */",
      "   /*!",
      "   Radius in units.",
      "   ",
      "    */",
      "   float radius;",
      "   /*!",
      "    */",
      "   int count;",
      "   /// @}",
      "",
      "   /*!",
      "   @deprecated This member is deprecated, which means that its value is always undefined.",
      "    */",
      "   deprecated oldSize;",
      "};",
   };
   EXPECT_EQ(fields, expectedFields);

   std::vector<std::string> stub = {
      "/// Stub class",
      "/// ",
      "/// @note This is a stub class to ensure a proper class hierarchy. No ",
      "///       information was available for this class.",
      "class  DocTestStub : public DocTestObject {",
      "  public:",
      "};",
      "",
   };
   // Looks for all eight lines as one unbroken run, so the note has to stand directly above its
   // class.
   auto at = std::search(gLines.begin(), gLines.end(), stub.begin(), stub.end());
   ASSERT_NE(at, gLines.end());
   // Parents come before their children.
   EXPECT_LT(std::find(gLines.begin(), gLines.end(), "class  DocTestObject {"), at);
}

TEST_F(ConsoleDoc, FunctionDumpListsGlobalFunctions)
{
   Con::executef(1, "dumpConsoleFunctions");
   // Guards the size() - 2 index below. The dump ends with the closing brace and then an empty
   // line.
   ASSERT_GE(gLines.size(), 3u);
   EXPECT_EQ(gLines.front(), "namespace Global {");
   EXPECT_EQ(gLines[gLines.size() - 2], "};");
   EXPECT_EQ(gLines.back(), "");

   // The dump lists every global function registered in the process, so single lines are looked up
   // instead of comparing the whole.
   auto has = [](const std::string& line) { return std::find(gLines.begin(), gLines.end(), line) != gLines.end(); };
   // Checks the first place where the line occurs, and tests for the end before reading the line
   // after it.
   auto followedBy = [](const std::string& first, const std::string& second) {
      auto at = std::find(gLines.begin(), gLines.end(), first);
      return at != gLines.end() && at + 1 != gLines.end() && at[1] == second;
   };
   EXPECT_TRUE(followedBy("   /*! Returns true if a script debugging client is connected else return false. */",
                          "   virtual bool dbgIsConnected() {}"));
   EXPECT_TRUE(has("   virtual int getFieldCount(text) {}"));
   EXPECT_TRUE(has("   virtual string setWord(text, index, replace) {}"));
   EXPECT_TRUE(has("   virtual string stripTrailingSpaces( string ) {}"));
   EXPECT_TRUE(followedBy("   /*!  dumps all declared console classes to the console. */",
                          "   virtual void dumpConsoleClasses() {}"));
   // A group heading spans several lines: the name, a line of blanks, the description and the
   // opening mark. These two checks cover it in pairs.
   EXPECT_TRUE(followedBy("   /*! @name InputManagement", "   "));
   EXPECT_TRUE(followedBy("   Functions that let you deal with input from scripts", "   @{ */"));
   EXPECT_TRUE(followedBy("   /*! Deactivate input. (ie, ungrab the mouse so the user can do other things. */",
                          "   virtual void deactivateDirectInput() {}"));
   EXPECT_TRUE(followedBy("   /*! Activate input. (ie, grab the mouse again so the user can play our game. */",
                          "   virtual void activateDirectInput() {}"));
   EXPECT_TRUE(has("   /*! @name ConsoleDoc"));
   EXPECT_TRUE(has("   Console self-documentation functions. These output psuedo C++ suitable for feeeding through "
                   "Doxygen or another auto documentation tool."));
}

}  // namespace
