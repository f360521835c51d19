// Calls by name from native code: the name is found again for every call, so
// alternating names, other letter cases and functions defined later all reach
// the right function.
#include "console/interpreter/compiledEval.h"
#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "simTestSupport.h"
#include <string>

// The argument counts include the function's own name, so 1 to 2 means the text may be left out;
// argc is then 1 and the result is plain "first:".
ConsoleFunction(conExecTestFirst, const char*, 1, 2, "conExecTestFirst(text)")
{
   // Static because the returned pointer must stay valid after the call; the next call to this
   // function overwrites the text.
   static std::string result;
   result = std::string("first:") + (argc > 1 ? argv[1] : "");
   return result.c_str();
}

ConsoleFunction(conExecTestSecond, const char*, 1, 2, "conExecTestSecond(text)")
{
   static std::string result;
   result = std::string("second:") + (argc > 1 ? argv[1] : "");
   return result.c_str();
}

// For a method argv[0] is the name and argv[1] the object, so a count of exactly 2 allows no
// further arguments. Returning argv[1] shows how the caller wrote the object's id.
ConsoleMethod(SimObject, conExecTestThis, const char*, 2, 2, "obj.conExecTestThis()")
{
   static std::string result;
   result = argv[1];
   return result.c_str();
}

namespace {

class ConsoleExecuteTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      // Needed before any test hands script text to Con::evaluate, which defines functions and
      // creates objects here.
      Interpreter::install();
   }
};

}  // namespace

TEST_F(ConsoleExecuteTest, EachCallReachesTheFunctionItNames)
{
   struct Case
   {
      const char* name;
      const char* expected;
   };
   // The order matters: a repeated name, a switch to the other function, then other letter cases.
   // The names one letter too short and one too long must fail, and the last call must still
   // succeed right after those two failures.
   const Case cases[] = {
      {"conExecTestFirst", "first:x"},  {"conExecTestFirst", "first:x"},  {"conExecTestSecond", "second:x"},
      {"CONEXECTESTFIRST", "first:x"},  {"conExecTestFirst", "first:x"},  {"conexectestsecond", "second:x"},
      {"conExecTestFirs", ""},          {"conExecTestFirstX", ""},        {"conExecTestFirst", "first:x"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(call({c.name, "x"}), c.expected) << c.name;
   EXPECT_TRUE(printed("conExecTestFirs: Unknown command."));
   EXPECT_TRUE(printed("conExecTestFirstX: Unknown command."));
}

TEST_F(ConsoleExecuteTest, AFunctionDefinedAfterAFailedCallIsFound)
{
   const char* name = "conExecTestLater";
   EXPECT_EQ(call({name}), "");
   EXPECT_TRUE(printed("conExecTestLater: Unknown command."));
   // The same name pointer is used before and after the definition, so a remembered miss would
   // show up as an empty result in the next check.
   Con::evaluate("function conExecTestLater(%a) { return \"later\" @ %a; }");
   EXPECT_EQ(call({name, "1"}), "later1");
   // Redefined: the new body runs.
   Con::evaluate("function conExecTestLater(%a) { return \"again\" @ %a; }");
   EXPECT_EQ(call({name, "2"}), "again2");
}

TEST_F(ConsoleExecuteTest, MethodsByNameAlternateWithGlobalCalls)
{
   Con::evaluate("function ScriptObject::conExecTestMethod(%this, %a) { return \"method\" @ %a; }");
   Con::evaluate("new ScriptObject(ConExecTestObject);");
   SimObject* object = Sim::findObject("ConExecTestObject");
   ASSERT_NE(object, nullptr);
   EXPECT_EQ(method(object, "conExecTestMethod", {"1"}), "method1");
   EXPECT_EQ(call({"conExecTestFirst", "y"}), "first:y");
   EXPECT_EQ(method(object, "conExecTestMethod", {"2"}), "method2");
   // conExecTestFirst exists as a global function only. Called as a method it must give an empty
   // result, even though the same name was just found globally.
   EXPECT_EQ(method(object, "conExecTestFirst", {"3"}), "");
   object->deleteObject();
}

TEST_F(ConsoleExecuteTest, MethodsReceiveTheObjectIdAsText)
{
   struct Case
   {
      SimObject* object;
      const char* idText;
   };
   // The id is an unsigned 32-bit number but is written as a signed one. Up to 2147483647 both
   // read alike; above that 4294967296 is taken off, so 4000000000 becomes -294967296.
   const Case cases[] = {
      {Sim::getRootGroup(), "-1"},
      {make<SimObject>(nullptr, nullptr, 5000), "5000"},
      {make<SimObject>(nullptr, nullptr, 2147483647u), "2147483647"},
      {make<SimObject>(nullptr, nullptr, 2147483648u), "-2147483648"},
      {make<SimObject>(nullptr, nullptr, 4000000000u), "-294967296"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(method(c.object, "conExecTestThis"), c.idText) << c.idText;
}

TEST_F(ConsoleExecuteTest, ANullArgumentAfterAMethodCallReadsEmpty)
{
   // A method call on an id leaves nothing behind for the next call's binding.
   Con::evaluate("function ScriptObject::conExecTestId(%this) { return %this; }"
                 "function conExecTestNull(%a) { return \"[\" @ %a @ \"]\"; }"
                 "$conExecTestObject = new ScriptObject();"
                 "$conExecTestId = $conExecTestObject.conExecTestId() @ $conExecTestObject.conExecTestId();");
   // Shows that the two method calls really ran; otherwise the null check below would prove
   // nothing about what they leave behind.
   EXPECT_NE(Con::getVariable("$conExecTestId"), std::string(""));
   EXPECT_EQ(call({"conExecTestNull", nullptr}), "[]");
}

namespace {

// Stands in for a whole evaluator. It ignores the text and returns a fixed answer, and it writes
// syntaxError only when the caller passed a pointer, as the calls without one do not.
const char* refuseEvaluation(const char*, StringTableEntry, S32, bool* syntaxError)
{
   if (syntaxError)
      *syntaxError = false;
   return "refused";
}

}  // namespace

// The console's own evaluator compiles and runs the text; one installed in its
// place takes the text, and null puts the console's own back.
TEST_F(ConsoleExecuteTest, TheConsolesEvaluatorRunsTextUntilAnotherIsInstalled)
{
   EXPECT_STREQ(Con::evaluate("$conExecTestEval = 1 + 2; return $conExecTestEval * 2;"), "6");
   EXPECT_STREQ(Con::getVariable("$conExecTestEval"), "3");

   Con::setEvaluator(refuseEvaluation);
   EXPECT_STREQ(Con::evaluate("$conExecTestEval = 7;"), "refused");
   // Still 3 from the first evaluation: the text assigning 7 went to the installed function and
   // was never run.
   EXPECT_STREQ(Con::getVariable("$conExecTestEval"), "3");

   Con::setEvaluator(nullptr);
   bool syntaxError = false;
   // The text has no return statement, so the result is empty although the assignment ran; the
   // variable read below tells this apart from a failure.
   EXPECT_STREQ(Con::evaluate("$conExecTestEval = 8;", nullptr, &syntaxError), "");
   EXPECT_FALSE(syntaxError);
   EXPECT_STREQ(Con::getVariable("$conExecTestEval"), "8");
   Con::evaluate("$conExecTestEval = ;", nullptr, &syntaxError);
   EXPECT_TRUE(syntaxError);
}
