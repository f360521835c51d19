#include "console/interpreter/compiledEval.h"
#include "console/consoleExecute.h"
#include "console/objects/simSet.h"
#include "platform/stream.h"
#include "console/simTestSupport.h"
#include <string>
#include <vector>

namespace {

// A stream that appends everything written to a string.
class TextStream : public Stream
{
public:
   TextStream() { setStatus(Ok); }
   bool _read(U32, void*) override { return false; }
   bool _write(U32 size, const void* src) override
   {
      mText.append(static_cast<const char*>(src), size);
      return true;
   }
   bool hasCapability(Capability cap) const override { return cap == StreamWrite; }
   U32 getPosition() const override { return U32(mText.size()); }
   bool setPosition(U32) override { return false; }
   U32 getStreamSize() override { return U32(mText.size()); }

   std::string mText;
};

class ObjectWriterTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      Interpreter::install();
   }

   static StringTableEntry intern(const char* text) { return StringTable->insert(text); }

   static std::string text(SimObject* object, U32 tabStop = 0, U32 flags = 0)
   {
      TextStream stream;
      object->write(stream, tabStop, flags);
      return stream.mText;
   }

   static const char* field(SimObject* object, const char* name)
   {
      return object->getDataField(intern(name), nullptr);
   }
};

// A group holding an object with hostile field values and a set named with
// spaces; the name and values come back as data, never as code.
TEST_F(ObjectWriterTest, NestedSetsWriteTextThatLoadsBackIntoTheSameObjects)
{
   SimGroup* outer = make<SimGroup>("writerOuter");
   SimObject* leaf = make<SimObject>("x) {}; $writerPwned = 2; new SimObject(y", outer);
   make<SimSet>("two words", outer);
   SimObject* unnamed = make<SimObject>(nullptr, outer);
   leaf->setDataField(intern("note"), nullptr, "\"; $writerPwned = 1; \"");
   leaf->setDataField(intern("Alpha"), nullptr, "line\nbreak\ttab");
   leaf->setDataField(intern("beta"), nullptr, "plain");
   unnamed->setInternalName("inside");

   EXPECT_EQ(text(outer),
             "new SimGroup(writerOuter) {\r\n"
             "   canSaveDynamicFields = \"1\";\r\n"
             "\r\n"
             "   new SimObject(\"x) {}; $writerPwned = 2; new SimObject(y\") {\r\n"
             "      canSaveDynamicFields = \"1\";\r\n"
             "         Alpha = \"line\\nbreak\\ttab\";\r\n"
             "         beta = \"plain\";\r\n"
             "         note = \"\\\"; $writerPwned = 1; \\\"\";\r\n"
             "   };\r\n"
             "   new SimSet(\"two words\") {\r\n"
             "      canSaveDynamicFields = \"1\";\r\n"
             "   };\r\n"
             "   new SimObject() {\r\n"
             "      canSaveDynamicFields = \"1\";\r\n"
             "      internalName = \"inside\";\r\n"
             "   };\r\n"
             "};\r\n");

   // Executed back after the originals are gone.
   std::string saved = text(outer);
   outer->deleteObject();
   Con::evaluate(saved.c_str());
   EXPECT_STREQ(Con::getVariable("$writerPwned"), "");

   SimGroup* group = nullptr;
   ASSERT_TRUE(Sim::findObject("writerOuter", group));
   ASSERT_EQ(group->size(), 3u);
   SimObject* again = group->at(0);
   EXPECT_STREQ(again->getName(), "x) {}; $writerPwned = 2; new SimObject(y");
   EXPECT_STREQ(field(again, "note"), "\"; $writerPwned = 1; \"");
   EXPECT_STREQ(field(again, "Alpha"), "line\nbreak\ttab");
   EXPECT_STREQ(field(again, "beta"), "plain");
   ASSERT_NE(dynamic_cast<SimSet*>(group->at(1)), nullptr);
   EXPECT_STREQ(group->at(1)->getName(), "two words");
   EXPECT_EQ(group->at(2)->getName(), nullptr);
   EXPECT_STREQ(group->at(2)->getInternalName(), "inside");
   // Written again, the loaded tree gives the same text.
   EXPECT_EQ(text(group), saved);
}

TEST_F(ObjectWriterTest, TabStopIndentsEveryLine)
{
   SimSet* set = make<SimSet>("writerIndented");
   set->setCanSaveDynamicFields(false);
   EXPECT_EQ(text(set, 2),
             "      new SimSet(writerIndented) {\r\n"
             "         canSaveDynamicFields = \"0\";\r\n"
             "      };\r\n");
}

// Only selected objects are written; unselected sets give way to their
// selected members at their own tab stop.
TEST_F(ObjectWriterTest, SelectedOnlyWritesSelectedObjectsWhereTheirSetsWouldBe)
{
   SimGroup* top = make<SimGroup>("writerTop");
   SimGroup* middle = make<SimGroup>("writerMiddle", top);
   make<SimObject>("writerSkipped", middle);
   SimObject* chosen = make<SimObject>("writerChosen", middle);
   chosen->setSelected(true);

   std::string chosenText = "new SimObject(writerChosen) {\r\n"
                            "   canSaveDynamicFields = \"1\";\r\n"
                            "};\r\n";
   EXPECT_EQ(text(top, 0, SimObject::WriteSelectedOnly), chosenText);

   // A selected set writes itself; its unselected members write nothing, but
   // the empty line that separates members stays.
   middle->setSelected(true);
   EXPECT_EQ(text(top, 0, SimObject::WriteSelectedOnly),
             "new SimGroup(writerMiddle) {\r\n"
             "   canSaveDynamicFields = \"1\";\r\n"
             "\r\n" +
                std::string("   ") + "new SimObject(writerChosen) {\r\n"
                "      canSaveDynamicFields = \"1\";\r\n"
                "   };\r\n"
                "};\r\n");
}

// Names the script would read as keywords, constants or operators are quoted,
// so the text still loads and the names come back unchanged.
TEST_F(ObjectWriterTest, ReservedWordsAreQuotedAsNames)
{
   SimSet* set = make<SimSet>("return");
   const char* names[] = {"new", "true", "SPC", "datablock", "x1", "1x", "writerPlain"};
   std::vector<SimObject*> members;
   for (const char* name : names)
   {
      members.push_back(make<SimObject>(name));
      members.back()->setDataField(intern("tag"), nullptr, name);
      set->addObject(members.back());
   }
   std::string saved = text(set);
   // Names are interned without regard to case, so a name interned earlier in
   // other letters ("TRUE", an identifier) is the object's name: the quoting
   // is checked for names that kept these letters.
   const struct
   {
      SimObject* object;
      const char* head;
   } heads[] = {{set, "new SimSet(\"return\") {"},         {members[1], "new SimObject(\"true\") {"},
                {members[2], "new SimObject(\"SPC\") {"},    {members[4], "new SimObject(x1) {"},
                {members[5], "new SimObject(\"1x\") {"},     {members[6], "new SimObject(writerPlain) {"}};
   for (const auto& row : heads)
   {
      const std::string head = row.head;
      const std::string name = row.object->getName();
      if (head.find("(\"" + name + "\")") != std::string::npos || head.find("(" + name + ")") != std::string::npos)
         EXPECT_NE(saved.find(head), std::string::npos) << head;
   }

   for (SimObject* member : members)
      member->deleteObject();
   set->deleteObject();
   Con::evaluate(saved.c_str());
   SimSet* again = nullptr;
   ASSERT_TRUE(Sim::findObject("return", again));
   ASSERT_EQ(again->size(), 7u);
   for (U32 i = 0; i < again->size(); i++)
   {
      EXPECT_STRCASEEQ(again->at(i)->getName(), names[i]);
      EXPECT_STREQ(field(again->at(i), "tag"), names[i]);
   }
}

// Names and values of any length are written whole: names around and past the
// length of a line buffer, with values that would read as code or break the
// line if a quote were lost.
TEST_F(ObjectWriterTest, LongFieldNamesAndValuesAreWrittenWhole)
{
   SimObject* object = make<SimObject>("writerLong");
   const std::string hostile = "($writerLongPwned = 1); //";
   const std::string longValue = std::string(3000, 'v') + "\"; $writerLongPwned = 2; \"" + std::string(3000, 'w');
   const struct
   {
      size_t nameLength;
      std::string value;
   } rows[] = {{505, "hello world"}, {507, hostile}, {508, "hello world"}, {508, hostile},
               {509, hostile},       {4000, hostile}, {12, longValue}};
   std::vector<std::string> names;
   for (const auto& row : rows)
   {
      names.push_back("f" + std::to_string(names.size()) + std::string(row.nameLength - 2, 'a'));
      object->setDataField(intern(names.back().c_str()), nullptr, row.value.c_str());
   }

   const std::string saved = text(object);
   for (size_t i = 0; i < names.size(); i++)
   {
      const std::string start = "      " + names[i] + " = \"";
      EXPECT_NE(saved.find("\r\n" + start), std::string::npos) << names[i].size();
   }
   EXPECT_NE(saved.find("\\\"; $writerLongPwned = 2; \\\""), std::string::npos);

   object->deleteObject();
   Con::evaluate(saved.c_str());
   EXPECT_STREQ(Con::getVariable("$writerLongPwned"), "");
   SimObject* again = Sim::findObject("writerLong");
   ASSERT_NE(again, nullptr);
   for (size_t i = 0; i < names.size(); i++)
      EXPECT_EQ(std::string(field(again, names[i].c_str())), rows[i].value) << names[i].size();
   EXPECT_EQ(text(again), saved);
}

}  // namespace
