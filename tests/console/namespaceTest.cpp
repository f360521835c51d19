/*
 * Tests the console's namespace and command tables: command registration, argument checks, parent
 * links, packages, object methods, calls from other threads and text evaluation. Native commands
 * declared with the console macros are registered once for the suite and then looked up or
 * executed by name. Script functions and objects are replaced by small structs cast to CodeBlock
 * and SimObject, which the console reaches through hook tables that SetUp installs. Console output
 * is collected in gLines, so that tests can compare exact messages. The namespace tables outlive a
 * single test: teardown deactivates packages, but functions and links stay unless a test removes
 * them, so new tests need names of their own.
 */
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "platform/stringTable.h"
#include "host/hostClock.h"
#include "host/hostSync.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>

// ---- Native commands used by the tests ---------------------------------------

namespace
{
// nsTestVoid has no result to compare, so this flag is the proof that its body ran.
bool gVoidCalled = false;
// Counts entries into the body of nsTestTwoToThree, which shows that refused calls never reach it.
S32 gTwoToThreeCalls = 0;
}  // namespace

// GroupMarkers compares this name and description literally, so they must change together with
// that test.
ConsoleFunctionGroupBegin(NamespaceTestGroup, "Commands of the namespace tests.");

// The limits count the command name in argv[0], so a minimum of 1 requires no further argument.
// Called alone, argc is 1 and the result is "none".
ConsoleFunction(nsTestString, const char*, 1, 0, "nsTestString([text])")
{
   return argc > 1 ? argv[1] : "none";
}

ConsoleFunction(nsTestInt, S32, 1, 1, "nsTestInt()")
{
   return -42;
}

ConsoleFunction(nsTestFloat, F32, 1, 1, "nsTestFloat()")
{
   // 1.5 has an exact binary form, so widening the float adds no stray digits to the expected text
   // "1.5".
   return 1.5f;
}

ConsoleFunction(nsTestDouble, F64, 1, 1, "nsTestDouble()")
{
   // 0.1 has no exact binary form, so the expected text "0.1" also checks that the conversion to
   // text rounds.
   return 0.1;
}

ConsoleFunction(nsTestVoid, void, 1, 1, "nsTestVoid()")
{
   gVoidCalled = true;
}

ConsoleFunction(nsTestBool, bool, 1, 1, "nsTestBool()")
{
   return true;
}

// With the name counted, 2 to 3 means one or two real arguments.
ConsoleFunction(nsTestTwoToThree, S32, 2, 3, "nsTestTwoToThree(a [, b])")
{
   // Incremented before returning, so the first accepted call after a reset yields 1 and the
   // second 2.
   return ++gTwoToThreeCalls;
}

ConsoleFunctionGroupEnd(NamespaceTestGroup);

// Objects are opaque to the console: the tests hand it fakes through the
// object interface.
namespace
{
// Unrelated to SimObject by type; it works because the pointer is cast back in the interface
// functions below before its fields are read. A null ns plays an object without a namespace.
struct FakeObject
{
   Namespace* ns;
   U32 id;
};

// The result is only a handle and must not be dereferenced as a SimObject.
SimObject* asSim(FakeObject* object)
{
   return reinterpret_cast<SimObject*>(object);
}

Namespace* fakeGetNamespace(SimObject* object)
{
   return reinterpret_cast<FakeObject*>(object)->ns;
}

U32 fakeGetId(SimObject* object)
{
   return reinterpret_cast<FakeObject*>(object)->id;
}

const Con::ObjectInterface gFakeObjects = {fakeGetNamespace, fakeGetId};

// Target of the nested call in nsTestNested. It must be set before that method runs and cleared
// afterwards, because it points at a local of the test.
FakeObject* gOtherObject = nullptr;
}  // namespace

// The result has the form id|argc|argv[1]|..., leaving out the method name. For object 1234 and
// the argument "value" the call is {name, id, value}, which gives "1234|3|1234|value".
ConsoleMethod(SimObject, nsTestEcho, const char*, 2, 0, "obj.nsTestEcho(...)")
{
   // Reports what the method saw: the object, the count and the arguments.
   char* buffer = Con::getReturnBuffer(256);
   // This id comes from the object pointer, while the loop prints the one passed as text in
   // argv[1], so a mismatch between the two would be visible.
   std::string text = std::to_string(reinterpret_cast<FakeObject*>(object)->id) + "|" + std::to_string(argc);
   for (S32 i = 1; i < argc; i++)
      text += std::string("|") + argv[i];
   // The text is a local string, so it is copied into the console's buffer before returning;
   // anything beyond 255 characters would be cut.
   std::snprintf(buffer, 256, "%s", text.c_str());
   return buffer;
}

ConsoleMethod(SimObject, nsTestNested, const char*, 2, 2, "obj.nsTestNested()")
{
   // A nested call on another object must not disturb this call's id.
   Con::executef(asSim(gOtherObject), 1, "nsTestEcho");
   char* buffer = Con::getReturnBuffer(64);
   // argv[1] is read only after the nested call. If that call shared the id's storage, the outer
   // method would no longer report its own id, 1234.
   std::snprintf(buffer, 64, "%s", argv[1]);
   return buffer;
}

// ---- Fixture ------------------------------------------------------------------

namespace
{
std::vector<std::pair<ConsolePrintLevel, std::string>> gLines;

// The line is stored as a std::string, so the record does not depend on the caller's buffer after
// the return.
void collectLine(ConsolePrintLevel level, const char* line)
{
   gLines.emplace_back(level, line);
}

// Script code stand-in: a "code block" is a label; running it yields the label
// and the arguments it got.
struct FakeCode
{
   const char* label;
   // Starts at 0 and is moved by the two hooks below, so a test can read how many references the
   // entries hold.
   S32 refs;
};

// Written as name/argc/setFrame by the last script call, for example "run/2/-1".
std::string gLastExecArgs;

// Returning the label tells the test which of several definitions of the same name was chosen.
const char* fakeExec(CodeBlock* code, U32 offset, StringTableEntry functionName, Namespace* ns, S32 argc,
                     const char** argv, bool noCalls, StringTableEntry packageName, S32 setFrame)
{
   gLastExecArgs = std::string(functionName) + "/" + std::to_string(argc) + "/" + std::to_string(setFrame);
   return reinterpret_cast<FakeCode*>(code)->label;
}

void fakeAddRef(CodeBlock* code)
{
   reinterpret_cast<FakeCode*>(code)->refs++;
}

void fakeRelease(CodeBlock* code)
{
   reinterpret_cast<FakeCode*>(code)->refs--;
}

// The last two hooks have the same signature, so swapping them would still compile but would count
// references backwards.
const Namespace::CodeHooks gFakeHooks = {fakeExec, fakeAddRef, fakeRelease};

class NamespaceTest : public ::testing::Test
{
protected:
   // Runs once, before the first test. The string table is created first and only when none
   // exists, since names are interned in it; the registered commands then serve the whole suite.
   static void SetUpTestSuite()
   {
      if (!StringTable)
         InternedStringTable::create();
      Con::init();
      Con::registerCommandRecords();
   }

   // Installs the collector, code hooks and object interface again for each test, starting with an
   // empty line list so that checks for silence see only the test's own output.
   void SetUp() override
   {
      gLines.clear();
      Con::addConsumer(collectLine);
      Namespace::setCodeHooks(&gFakeHooks);
      Con::setObjectInterface(&gFakeObjects);
   }

   void TearDown() override
   {
      Con::removeConsumer(collectLine);
      // Removing the lowest package also unwinds those activated after it, so starting at index 0
      // clears the stack quickly. Packages left active would change what later tests find.
      while (Namespace::getActivePackageCount())
         Namespace::deactivatePackage(Namespace::getActivePackage(0));
   }

   // Equal texts give the same pointer, which is why tests can compare names and packages by
   // address.
   static StringTableEntry intern(const char* text) { return StringTable->insert(text); }

   // Defines a script function the way the interpreter does.
   static void define(const char* nsName, const char* package, const char* name, FakeCode* code, U32 offset = 1)
   {
      // Package layers are taken off before the entry is added and put back afterwards. This lets
      // a function be defined while its own package is active, without changing the set of active
      // packages.
      Namespace::unlinkPackages();
      // A null nsName selects the global namespace, and a null package the plain definition
      // outside any package.
      Namespace* ns = Namespace::find(nsName ? intern(nsName) : nullptr, package ? intern(package) : nullptr);
      Namespace::addFunction(ns, intern(name), reinterpret_cast<CodeBlock*>(code), offset);
      Namespace::relinkPackages();
   }

   // Returns a copy, so the result can be compared after later calls have reused the console's
   // buffers.
   static std::string call(const char* name)
   {
      const char* argv[] = {name};
      return Con::execute(1, argv);
   }

   static std::string callIn(const char* nsName, const char* name)
   {
      if (!Namespace::lookup(Con::lookupNamespace(nsName), intern(name)))
         return "<none>";
      const std::string qualified = std::string(nsName) + "::" + name;
      const char* argv[] = {qualified.c_str(), "0"};
      return Con::execute(2, argv);
   }

   // Matches level and full text exactly, at any position among the collected lines.
   static bool printed(ConsolePrintLevel level, const std::string& line)
   {
      for (const auto& l : gLines)
         if (l.first == level && l.second == line)
            return true;
      return false;
   }
};
}  // namespace

// ---- Registration and results ---------------------------------------------------

TEST_F(NamespaceTest, RecordsFromEveryLibraryAreRegistered)
{
   // The package functions live in a file of the console library that nothing
   // references; whole linking keeps their records.
   for (const char* name : {"activatePackage", "deactivatePackage", "isPackage", "isFunction", "nsTestString"})
      EXPECT_TRUE(Con::isFunction(name)) << name;
   EXPECT_FALSE(Con::isFunction("nsTestNeverDefinedAnywhere"));

   // Asks the same question through the script command, whose bool result arrives as the text "1"
   // or "0".
   EXPECT_STREQ(Con::executef(2, "isFunction", "nsTestInt"), "1");
   EXPECT_STREQ(Con::executef(2, "isFunction", "nsTestNope"), "0");

   // Methods land in their class namespace, not the global one.
   EXPECT_FALSE(Con::isFunction("nsTestEcho"));
   EXPECT_NE(Namespace::lookup(Con::lookupNamespace("SimObject"), intern("nsTestEcho")), nullptr);
}

TEST_F(NamespaceTest, FiveResultKinds)
{
   struct Case
   {
      const char* name;
      Namespace::Entry::Type type;
      const char* expected;
   };
   // Six commands cover five kinds, because F32 and F64 results are both registered as
   // FloatCallbackType.
   const Case cases[] = {
      {"nsTestString", Namespace::Entry::StringCallbackType, "none"},
      {"nsTestInt", Namespace::Entry::IntCallbackType, "-42"},
      {"nsTestFloat", Namespace::Entry::FloatCallbackType, "1.5"},
      {"nsTestDouble", Namespace::Entry::FloatCallbackType, "0.1"},
      {"nsTestVoid", Namespace::Entry::VoidCallbackType, ""},
      {"nsTestBool", Namespace::Entry::BoolCallbackType, "1"},
   };
   for (const Case& c : cases)
   {
      Namespace::Entry* e = Namespace::lookup(Namespace::global(), intern(c.name));
      // Must be an ASSERT, since the entry is dereferenced on the next line.
      ASSERT_NE(e, nullptr) << c.name;
      EXPECT_EQ(e->mType, c.type) << c.name;
      EXPECT_EQ(call(c.name), c.expected) << c.name;
      // The variadic path has to give the same text as the argv path above.
      EXPECT_STREQ(Con::executef(1, c.name), c.expected) << c.name;
   }
   EXPECT_TRUE(gVoidCalled);
   EXPECT_STREQ(Con::executef(2, "nsTestString", "hello"), "hello");
   EXPECT_TRUE(gLines.empty());
}

TEST_F(NamespaceTest, WrongArgumentCountsWarnWithUsage)
{
   gTwoToThreeCalls = 0;
   // One array serves all the calls; argc decides how much of it counts. With limits of 2 and 3,
   // the values 1 and 4 are the nearest counts outside on either side.
   const char* argv[] = {"nsTestTwoToThree", "a", "b", "c"};
   for (S32 argc : {1, 4})
   {
      gLines.clear();
      EXPECT_STREQ(Con::execute(argc, argv), "") << argc;
      ASSERT_EQ(gLines.size(), 2u) << argc;
      EXPECT_EQ(gLines[0].first, ConsoleLevelWarning);
      EXPECT_EQ(gLines[0].second, "::nsTestTwoToThree - wrong number of arguments.");
      EXPECT_EQ(gLines[1].first, ConsoleLevelWarning);
      EXPECT_EQ(gLines[1].second, "usage: nsTestTwoToThree(a [, b])");
   }
   // Neither refused call entered the body, so the accepted calls below start counting at 1.
   EXPECT_EQ(gTwoToThreeCalls, 0);

   gLines.clear();
   EXPECT_STREQ(Con::execute(2, argv), "1");
   EXPECT_STREQ(Con::execute(3, argv), "2");
   // A maximum of 0 is no limit.
   const char* unlimited[] = {"nsTestString", "x", "y", "z"};
   EXPECT_STREQ(Con::execute(4, unlimited), "x");
   EXPECT_TRUE(gLines.empty());
}

TEST_F(NamespaceTest, UnknownGlobalFunctionWarns)
{
   EXPECT_EQ(call("nsTestMissingFunction"), "");
   EXPECT_TRUE(printed(ConsoleLevelWarning, "nsTestMissingFunction: Unknown command."));
}

TEST_F(NamespaceTest, GroupMarkers)
{
   // The test file's group: two markers named after the group, one opening it
   // with the group's description.
   S32 markers = 0;
   bool sawUsage = false;
   // Markers sit in the same entry list as commands, so the raw list is walked and filtered by
   // type and group name.
   for (Namespace::Entry* e = Namespace::global()->mEntryList; e; e = e->mNext)
      if (e->mType == Namespace::Entry::GroupMarker && std::string(e->cb.mGroupName) == "NamespaceTestGroup")
      {
         markers++;
         EXPECT_EQ(e->mMinArgs, -1);
         EXPECT_EQ(e->mMaxArgs, -2);
         // Searching backwards from position 0 can match only at the start, so this is a prefix
         // test.
         EXPECT_EQ(std::string(e->mFunctionName).rfind("NamespaceTestGroup_", 0), 0u) << e->mFunctionName;
         if (e->mUsage && std::string(e->mUsage) == "Commands of the namespace tests.")
            sawUsage = true;
      }
   EXPECT_EQ(markers, 2);
   EXPECT_TRUE(sawUsage);

   // A marker without usage takes the namespace's last group usage; every
   // marker gets its own running number.
   Con::markCommandGroup("NsTestGroups", "Tools", "Tool commands.");
   Con::markCommandGroup("NsTestGroups", "Tools", nullptr);
   Namespace* ns = Con::lookupNamespace("NsTestGroups");
   // New entries go to the head of the list, so the marker added last comes first and the opening
   // one follows it.
   Namespace::Entry* closing = ns->mEntryList;
   Namespace::Entry* opening = closing->mNext;
   ASSERT_NE(opening, nullptr);
   EXPECT_NE(opening->mFunctionName, closing->mFunctionName);
   EXPECT_STREQ(opening->mUsage, "Tool commands.");
   EXPECT_STREQ(closing->mUsage, "Tool commands.");
   EXPECT_STREQ(ns->mUsage, "Tool commands.");
   // Markers are not callable.
   const std::string marker = std::string("NsTestGroups::") + closing->mFunctionName;
   const char* argv[] = {marker.c_str(), "0"};
   EXPECT_STREQ(Con::execute(2, argv), "");
}

// ---- Lookup and links -------------------------------------------------------------

TEST_F(NamespaceTest, ChildHidesParentAndSeesTheRest)
{
   // Static because the entries keep pointers to these objects in tables that outlive the test.
   static FakeCode parentRun{"parent.run", 0}, parentStop{"parent.stop", 0}, childRun{"child.run", 0};
   define("NsTestParent", nullptr, "run", &parentRun);
   define("NsTestParent", nullptr, "stop", &parentStop);
   define("NsTestChild", nullptr, "run", &childRun);
   // A table built before linking must not hide the parent afterwards.
   EXPECT_EQ(callIn("NsTestChild", "stop"), "<none>");
   ASSERT_TRUE(Con::linkNamespaces("NsTestParent", "NsTestChild"));

   EXPECT_EQ(callIn("NsTestChild", "run"), "child.run");
   EXPECT_EQ(callIn("NsTestChild", "stop"), "parent.stop");
   EXPECT_EQ(callIn("NsTestParent", "run"), "parent.run");
   // Left by the last call, the parent's run: the name, two arguments counting the name, and a
   // setFrame of -1.
   EXPECT_EQ(gLastExecArgs, "run/2/-1");

   Vector<Namespace::Entry*> list;
   Namespace::getEntryList(Con::lookupNamespace("NsTestChild"), &list);
   // Two rather than three, since the child's run hides the parent's entry of the same name.
   ASSERT_EQ(list.size(), 2u);
   EXPECT_STREQ(list[0]->mFunctionName, "run");
   EXPECT_EQ(list[0]->mNamespace, Con::lookupNamespace("NsTestChild"));
   EXPECT_STREQ(list[1]->mFunctionName, "stop");

   char chain[128];
   Namespace::getChainText(Con::lookupNamespace("NsTestChild"), chain, sizeof(chain));
   EXPECT_STREQ(chain, "NsTestChild -> NsTestParent");
   EXPECT_TRUE(Con::unlinkNamespaces("NsTestParent", "NsTestChild"));
}

TEST_F(NamespaceTest, LinkErrorsKeepTheLinks)
{
   Namespace* child = Con::lookupNamespace("NsTestLinkChild");
   Namespace* p = Con::lookupNamespace("NsTestLinkP");
   ASSERT_TRUE(Con::linkNamespaces("NsTestLinkP", "NsTestLinkChild"));
   // Linking the same pair again succeeds and is counted, which is why two unlinks are needed at
   // the end.
   ASSERT_TRUE(Con::linkNamespaces("NsTestLinkP", "NsTestLinkChild"));

   EXPECT_FALSE(Con::linkNamespaces("NsTestLinkQ", "NsTestLinkChild"));
   EXPECT_TRUE(printed(ConsoleLevelError,
                       "Error: cannot change namespace parent linkage for NsTestLinkChild from NsTestLinkP to NsTestLinkQ."));
   EXPECT_EQ(child->mParent, p);

   EXPECT_FALSE(Con::unlinkNamespaces("NsTestLinkQ", "NsTestLinkChild"));
   // The message names the current parent, NsTestLinkP, and not the NsTestLinkQ that was passed
   // in.
   EXPECT_TRUE(printed(ConsoleLevelError, "Error, cannot unlink namespace parent linkage for NsTestLinkChild for NsTestLinkP."));
   EXPECT_EQ(child->mParent, p);

   // Linked twice: the first unlink keeps the parent, the second drops it.
   EXPECT_TRUE(Con::unlinkNamespaces("NsTestLinkP", "NsTestLinkChild"));
   EXPECT_EQ(child->mParent, p);
   EXPECT_TRUE(Con::unlinkNamespaces("NsTestLinkP", "NsTestLinkChild"));
   EXPECT_EQ(child->mParent, nullptr);
}

TEST_F(NamespaceTest, LinkThatWouldCloseACycleIsRefused)
{
   // The first argument is the parent, so the chain becomes C -> B -> A. Making C the parent of A
   // would lead back to the start, and a walk up the parents would never end.
   ASSERT_TRUE(Con::linkNamespaces("NsTestCycleA", "NsTestCycleB"));
   ASSERT_TRUE(Con::linkNamespaces("NsTestCycleB", "NsTestCycleC"));
   gLines.clear();
   EXPECT_FALSE(Con::linkNamespaces("NsTestCycleC", "NsTestCycleA"));
   // The two spaces after "from" surround an empty name, because NsTestCycleA has no parent yet.
   EXPECT_TRUE(printed(ConsoleLevelError,
                       "Error: cannot change namespace parent linkage for NsTestCycleA from  to NsTestCycleC."));
   // Linking a namespace to itself is the shortest cycle and is refused too.
   EXPECT_FALSE(Con::linkNamespaces("NsTestCycleA", "NsTestCycleA"));
   EXPECT_EQ(Con::lookupNamespace("NsTestCycleA")->mParent, nullptr);
   // Lookups still end.
   EXPECT_EQ(Namespace::lookup(Con::lookupNamespace("NsTestCycleC"), intern("anything")), nullptr);
}

TEST_F(NamespaceTest, RedefinitionReusesTheEntryAndReleasesCode)
{
   static FakeCode first{"first", 0}, second{"second", 0}, bodiless{"bodiless", 0};
   define("NsTestRedefine", nullptr, "f", &first);
   Namespace::Entry* e = Namespace::lookup(Con::lookupNamespace("NsTestRedefine"), intern("f"));
   // Defining a function takes exactly one reference on its code.
   EXPECT_EQ(first.refs, 1);
   define("NsTestRedefine", nullptr, "f", &second);
   // The entry's address survives a redefinition, so whoever kept the pointer reaches the new
   // code.
   EXPECT_EQ(Namespace::lookup(Con::lookupNamespace("NsTestRedefine"), intern("f")), e);
   EXPECT_EQ(first.refs, 0);
   EXPECT_EQ(second.refs, 1);
   EXPECT_EQ(callIn("NsTestRedefine", "f"), "second");

   // Declared without a body: runs to the empty text.
   define("NsTestRedefine", nullptr, "g", &bodiless, 0);
   // Offset 0 marks the missing body. Had the code been run, the result would be its label,
   // "bodiless".
   EXPECT_EQ(callIn("NsTestRedefine", "g"), "");

   Namespace::releaseCode(Con::lookupNamespace("NsTestRedefine"));
   EXPECT_EQ(second.refs, 0);
   EXPECT_EQ(bodiless.refs, 0);
   EXPECT_EQ(callIn("NsTestRedefine", "f"), "");
}

TEST_F(NamespaceTest, TabCompletionOverVisibleEntries)
{
   static FakeCode code{"x", 0};
   for (const char* name : {"tabGamma", "tabAlpha", "tabBeta", "other"})
      define("NsTestTab", nullptr, name, &code);
   Namespace* ns = Con::lookupNamespace("NsTestTab");

   struct Case
   {
      const char* text;
      bool forward;
      const char* expected;
   };
   // Each row gives the current text, the direction and the next match in alphabetical order.
   // Stepping past either end gives null rather than wrapping round, and "TAB" shows that case is
   // ignored.
   const Case cases[] = {
      {"tab", true, "tabAlpha"},    {"tabAlpha", true, "tabBeta"},  {"tabBeta", true, "tabGamma"},
      {"tabGamma", true, nullptr},  {"tab", false, "tabGamma"},    {"tabGamma", false, "tabBeta"},
      {"tabAlpha", false, nullptr}, {"TAB", true, "tabAlpha"},     {"xyz", true, nullptr},
   };
   for (const Case& c : cases)
   {
      // The 3 is the length of the typed prefix, while the text may already be a full candidate.
      // From "tabAlpha" only "tab" has to match, so stepping forward reaches "tabBeta"; "other" is
      // never offered.
      const char* got = Namespace::tabComplete(ns, c.text, 3, c.forward);
      if (c.expected)
         EXPECT_STREQ(got, c.expected) << c.text << " " << c.forward;
      else
         EXPECT_EQ(got, nullptr) << c.text << " " << c.forward;
   }
}

// ---- Packages -----------------------------------------------------------------

TEST_F(NamespaceTest, PackagesLayerAndUnwind)
{
   static FakeCode base{"base", 0}, inA{"A", 0}, inB{"B", 0}, onlyA{"onlyA", 0};
   define(nullptr, nullptr, "nsTestPkgF", &base);
   define(nullptr, "NsTestPkgA", "nsTestPkgF", &inA);
   define(nullptr, "NsTestPkgA", "nsTestPkgOnlyA", &onlyA);
   define(nullptr, "NsTestPkgB", "nsTestPkgF", &inB);
   // Packaged definitions stay invisible until their package is activated.
   EXPECT_EQ(call("nsTestPkgF"), "base");
   EXPECT_FALSE(Con::isFunction("nsTestPkgOnlyA"));

   EXPECT_STREQ(Con::executef(2, "activatePackage", "NsTestPkgA"), "");
   EXPECT_EQ(call("nsTestPkgF"), "A");
   EXPECT_EQ(call("nsTestPkgOnlyA"), "onlyA");

   Con::executef(2, "activatePackage", "NsTestPkgB");
   EXPECT_EQ(call("nsTestPkgF"), "B");
   // B does not define this function, so the lookup falls through to A's layer beneath it.
   EXPECT_EQ(call("nsTestPkgOnlyA"), "onlyA");
   EXPECT_EQ(Namespace::getActivePackageCount(), 2u);

   // The entry keeps naming the namespace where lookups find it.
   Namespace::Entry* visible = Namespace::lookup(Namespace::global(), intern("nsTestPkgF"));
   EXPECT_EQ(visible->mNamespace, Namespace::global());
   EXPECT_EQ(visible->mPackage, intern("NsTestPkgB"));

   // Deactivating A unwinds B too.
   Con::executef(2, "deactivatePackage", "NsTestPkgA");
   EXPECT_EQ(Namespace::getActivePackageCount(), 0u);
   EXPECT_EQ(call("nsTestPkgF"), "base");
   EXPECT_FALSE(Con::isFunction("nsTestPkgOnlyA"));

   // NsTestPkgA is inactive by now, so this asks whether the package is known and not whether it
   // is active.
   EXPECT_STREQ(Con::executef(2, "isPackage", "NsTestPkgA"), "1");
   EXPECT_STREQ(Con::executef(2, "isPackage", "NsTestPkgNever"), "0");
   EXPECT_TRUE(gLines.empty());
}

TEST_F(NamespaceTest, RepeatedActivationAndInactiveDeactivationChangeNothing)
{
   static FakeCode inC{"C", 0};
   define(nullptr, "NsTestPkgC", "nsTestPkgG", &inC);
   Namespace::activatePackage(intern("NsTestPkgC"));
   U32 sequence = Namespace::getLookupSequence();
   Namespace::activatePackage(intern("NsTestPkgC"));
   Namespace::deactivatePackage(intern("NsTestPkgNotActive"));
   Namespace::activatePackage(nullptr);
   // Call sites use the sequence to judge whether a resolved entry still holds, so calls that
   // change nothing must not move it.
   EXPECT_EQ(Namespace::getLookupSequence(), sequence);
   EXPECT_EQ(Namespace::getActivePackageCount(), 1u);
   EXPECT_EQ(call("nsTestPkgG"), "C");
}

TEST_F(NamespaceTest, PackageChangesMoveTheLookupSequence)
{
   static FakeCode base{"base", 0}, inD{"D", 0};
   define(nullptr, nullptr, "nsTestPkgH", &base);
   define(nullptr, "NsTestPkgD", "nsTestPkgH", &inD);

   // A call site resolves once and keeps the sequence it resolved under.
   Namespace::Entry* resolved = Namespace::lookup(Namespace::global(), intern("nsTestPkgH"));
   U32 resolvedAt = Namespace::getLookupSequence();

   Namespace::activatePackage(intern("NsTestPkgD"));
   EXPECT_NE(Namespace::getLookupSequence(), resolvedAt);
   Namespace::Entry* again = Namespace::lookup(Namespace::global(), intern("nsTestPkgH"));
   // The base and packaged definitions are separate entries; a call site that kept the old pointer
   // would go on running the base function.
   EXPECT_NE(again, resolved);
   EXPECT_EQ(call("nsTestPkgH"), "D");

   U32 activeAt = Namespace::getLookupSequence();
   Namespace::deactivatePackage(intern("NsTestPkgD"));
   EXPECT_NE(Namespace::getLookupSequence(), activeAt);
   // Deactivation brings back the very same entry and not a copy of it.
   EXPECT_EQ(Namespace::lookup(Namespace::global(), intern("nsTestPkgH")), resolved);
}

TEST_F(NamespaceTest, PackagedMethodsReachLinkedChildren)
{
   static FakeCode base{"base.m", 0}, packaged{"pkg.m", 0};
   define("NsTestPkgClass", nullptr, "m", &base);
   define("NsTestPkgClass", "NsTestPkgE", "m", &packaged);
   Namespace::activatePackage(intern("NsTestPkgE"));

   // Linked while the package is active: the link goes below the package layer.
   ASSERT_TRUE(Con::linkNamespaces("NsTestPkgClass", "NsTestPkgObj"));
   // NsTestPkgObj defines no m itself, so it shows whichever m its parent exposes at the moment.
   EXPECT_EQ(callIn("NsTestPkgObj", "m"), "pkg.m");
   Namespace::deactivatePackage(intern("NsTestPkgE"));
   EXPECT_EQ(callIn("NsTestPkgObj", "m"), "base.m");
   EXPECT_TRUE(Con::unlinkNamespaces("NsTestPkgClass", "NsTestPkgObj"));
}

TEST_F(NamespaceTest, FunctionDefinedInsideAnActivePackage)
{
   static FakeCode base{"base", 0}, late{"late", 0};
   define(nullptr, nullptr, "nsTestPkgLate", &base);
   // The package is activated before any function is defined in it, so the definition below has to
   // take effect in a layer already in place.
   Namespace::activatePackage(intern("NsTestPkgF"));
   define(nullptr, "NsTestPkgF", "nsTestPkgLate", &late);
   EXPECT_EQ(Namespace::getActivePackageCount(), 1u);
   EXPECT_EQ(call("nsTestPkgLate"), "late");
   Namespace::deactivatePackage(intern("NsTestPkgF"));
   EXPECT_EQ(call("nsTestPkgLate"), "base");
}

TEST_F(NamespaceTest, ActivationLimit)
{
   char name[32];
   // None of these packages defines a function, yet each one takes a slot.
   for (U32 i = 0; i < Namespace::MaxActivePackages; i++)
   {
      std::snprintf(name, sizeof(name), "NsTestLimit%u", i);
      Namespace::activatePackage(intern(name));
   }
   EXPECT_TRUE(gLines.empty());
   // The literal 512 pins the value of MaxActivePackages, as does the message expected below.
   EXPECT_EQ(Namespace::getActivePackageCount(), 512u);

   Namespace::activatePackage(intern("NsTestLimitOneTooMany"));
   // The refusal is printed at normal level, so a search among warnings or errors would miss it.
   EXPECT_TRUE(printed(ConsoleLevelNormal, "ActivatePackage(NsTestLimitOneTooMany) failed - Max package limit reached: 512"));
   EXPECT_EQ(Namespace::getActivePackageCount(), 512u);
   // 511 is the last valid index; the refused package must not have replaced the one in that slot.
   EXPECT_NE(Namespace::getActivePackage(511), intern("NsTestLimitOneTooMany"));
}

// ---- Methods on objects ----------------------------------------------------------

TEST_F(NamespaceTest, MethodCallsThroughExecute)
{
   // Gives the fake class the methods registered on SimObject, such as nsTestEcho.
   Con::linkNamespaces("SimObject", "NsTestObjClass");
   FakeObject object{Con::lookupNamespace("NsTestObjClass"), 1234};
   FakeObject other{Con::lookupNamespace("NsTestObjClass"), 99};
   gOtherObject = &other;

   // Kept to check below that the method calls put the current object back.
   SimObject* thisBefore = gEvalState.thisObject;
   // executef with an object: {name, id, arguments}.
   EXPECT_STREQ(Con::executef(asSim(&object), 2, "nsTestEcho", "value"), "1234|3|1234|value");

   const char* argv[] = {"nsTestEcho", "caller", "x"};
   EXPECT_STREQ(Con::execute(asSim(&object), 3, argv), "1234|3|1234|x");
   // Slot 1 is reserved for the object's id. The method saw "1234" there, and the caller's own
   // text is back in place after the call.
   EXPECT_STREQ(argv[1], "caller");
   EXPECT_EQ(gEvalState.thisObject, thisBefore);

   EXPECT_STREQ(Con::executef(asSim(&object), 1, "nsTestNested"), "1234");

   // A method the object lacks is skipped silently; a global call needs no object.
   gLines.clear();
   EXPECT_STREQ(Con::executef(asSim(&object), 1, "nsTestNoSuchMethod"), "");
   EXPECT_TRUE(gLines.empty());
   const char* shortArgv[] = {"nsTestEcho"};
   // With only the name there is no slot for the id, so the method is not run and the result is
   // empty.
   EXPECT_STREQ(Con::execute(asSim(&object), 1, shortArgv), "");

   FakeObject lost{nullptr, 77};
   EXPECT_STREQ(Con::executef(asSim(&lost), 1, "nsTestEcho"), "");
   EXPECT_TRUE(printed(ConsoleLevelWarning, "Con::execute - 77 has no namespace: nsTestEcho"));
   gOtherObject = nullptr;
}

TEST_F(NamespaceTest, MethodWithoutAnObjectIsRefused)
{
   // Proves that the method exists, so the empty result below cannot come from a failed lookup.
   ASSERT_NE(Namespace::lookup(Con::lookupNamespace("SimObject"), intern("nsTestEcho")), nullptr);
   SimObject* saved = gEvalState.thisObject;
   gEvalState.thisObject = nullptr;
   const char* argv[] = {"SimObject::nsTestEcho", "5"};
   EXPECT_STREQ(Con::execute(2, argv), "");
   // Restored without an ASSERT in between, since leaving the test early would keep the null
   // object for later tests.
   gEvalState.thisObject = saved;
   EXPECT_TRUE(printed(ConsoleLevelError, "SimObject::nsTestEcho - called without an object."));
}

// ---- Calls from other threads ------------------------------------------------------

namespace
{
// Guards gQueued, which the worker fills and the main thread empties.
Host::Mutex gQueueLock;
std::vector<Con::ThreadCall*> gQueued;
bool gDropPosted = false;

// Called on the worker's thread. True means the call was taken over, and with it the duty to
// release it, whether or not it is run.
bool queueCall(Con::ThreadCall* call)
{
   Host::MutexLock lock(gQueueLock);
   if (gDropPosted)
   {
      // Stands for an event queue destroyed before it ran the call.
      call->release();
      return true;
   }
   gQueued.push_back(call);
   return true;
}

// Body of the worker thread. The result is copied into a std::string there, so the main thread can
// read it after the join.
struct WorkerCall
{
   std::string result;
   static void run(void* arg)
   {
      static_cast<WorkerCall*>(arg)->result = Con::executef(2, "nsTestString", "from worker");
   }
};
}  // namespace

TEST_F(NamespaceTest, OtherThreadCallsRunOnTheMainThread)
{
   ASSERT_TRUE(Host::isMainThread());
   struct Case
   {
      bool installPoster;
      bool drop;
      const char* expected;
   };
   // Posted and run gives the command's text. Posted but dropped, or with no poster installed, the
   // worker gets the empty text and must not hang.
   const Case cases[] = {{true, false, "from worker"}, {true, true, ""}, {false, false, ""}};
   for (const Case& c : cases)
   {
      gDropPosted = c.drop;
      Con::setThreadCallPoster(c.installPoster ? queueCall : nullptr);
      WorkerCall work;
      // Differs from every expected value, so an empty result proves that executef returned.
      work.result = "unset";
      Host::NativeThread thread;
      ASSERT_TRUE(thread.start(WorkerCall::run, &work));
      // Only this case puts a call in the queue; in the others the loop below would wait forever.
      if (c.installPoster && !c.drop)
      {
         // Main loop stand-in: wait for the posted call and run it.
         Con::ThreadCall* call = nullptr;
         while (!call)
         {
            {
               // Held only while looking at the queue. Sleeping with the lock held would keep the
               // worker from adding its call.
               Host::MutexLock lock(gQueueLock);
               if (!gQueued.empty())
               {
                  call = gQueued.back();
                  gQueued.pop_back();
               }
            }
            if (!call)
               Host::sleepMilliseconds(1);
         }
         EXPECT_EQ(call->getArgc(), 2);
         EXPECT_STREQ(call->getArgv()[1], "from worker");
         call->run();
         // Release comes last, as the call must not be touched afterwards.
         call->release();
      }
      // Joining before the call has run would deadlock, since the worker waits for its result. The
      // join must also precede the read of work.result.
      thread.join();
      EXPECT_EQ(work.result, c.expected) << c.installPoster << c.drop;
   }
   Con::setThreadCallPoster(nullptr);
   gDropPosted = false;
}

// ---- Buffers and evaluation ---------------------------------------------------------

TEST_F(NamespaceTest, ArgumentAndReturnBuffers)
{
   EXPECT_STREQ(Con::getIntArg(-5), "-5");
   EXPECT_STREQ(Con::getFloatArg(0.25), "0.25");
   EXPECT_STREQ(Con::getBoolArg(true), "1");
   EXPECT_STREQ(Con::getBoolArg(false), "0");

   // Results stay valid across the next console calls.
   char* big = Con::getReturnBuffer(5000);
   // Fills all but the last byte, which takes the terminator, so overwriting any part of the
   // buffer shows in the comparison below.
   std::memset(big, 'a', 4999);
   big[4999] = 0;
   const char* number = Con::executef(1, "nsTestInt");
   EXPECT_EQ(std::string(big), std::string(4999, 'a'));
   EXPECT_STREQ(number, "-42");

   // An installed provider serves every buffer, numeric results included.
   struct CountingProvider : Con::ResultBufferProvider
   {
      char buffer[8192];
      S32 returns = 0;
      S32 resets = 0;
      char* getReturnBuffer(U32 size) override
      {
         returns++;
         return buffer;
      }
      char* getArgBuffer(U32 size) override { return buffer; }
      void resetArgBuffer() override { resets++; }
   } provider;
   Con::ResultBufferProvider* previous = Con::setResultBufferProvider(&provider);
   // Null means that no provider was installed before, so passing null again below restores that
   // state.
   EXPECT_EQ(previous, nullptr);
   const char* result = Con::executef(1, "nsTestBool");
   Con::executef(1, "nsTestMissingFunction");
   // Removed before the test ends, because the provider is a local object.
   Con::setResultBufferProvider(nullptr);
   EXPECT_EQ(result, provider.buffer);
   EXPECT_STREQ(result, "1");
   EXPECT_EQ(provider.returns, 1);
   // The two calls together make one buffer request and one reset; the unknown command asks for no
   // result buffer.
   EXPECT_EQ(provider.resets, 1);
}

namespace
{
std::string gEvaluated;
StringTableEntry gEvaluatedFile;
S32 gEvaluatedFrame;

const char* recordEvaluation(const char* text, StringTableEntry fileName, S32 setFrame, bool*)
{
   gEvaluated = text;
   gEvaluatedFile = fileName;
   gEvaluatedFrame = setFrame;
   return "done";
}
}  // namespace

TEST_F(NamespaceTest, EvaluateHandsTextToTheCompiler)
{
   Con::setEvaluator(recordEvaluation);
   EXPECT_STREQ(Con::evaluate("echo(1);", "scripts/main.cs"), "done");
   EXPECT_EQ(gEvaluated, "echo(1);");
   EXPECT_EQ(gEvaluatedFile, StringTable->insert("scripts/main.cs"));
   // evaluate passes -1 as the frame when none is given, while evaluatef below passes 0 and no
   // file name.
   EXPECT_EQ(gEvaluatedFrame, -1);

   EXPECT_STREQ(Con::evaluatef("%s(%d);", "echo", 2), "done");
   EXPECT_EQ(gEvaluated, "echo(2);");
   EXPECT_EQ(gEvaluatedFile, nullptr);
   EXPECT_EQ(gEvaluatedFrame, 0);

   // Text that does not fit is refused whole rather than cut.
   gEvaluated.clear();
   std::string longText(5000, 'x');
   EXPECT_STREQ(Con::evaluatef("%s", longText.c_str()), "");
   // Still empty after the clear above, so the evaluator was never called, not even with a
   // shortened text.
   EXPECT_TRUE(gEvaluated.empty());
   EXPECT_FALSE(gLines.empty());
   EXPECT_EQ(gLines.back().first, ConsoleLevelError);
   Con::setEvaluator(nullptr);
}
