#include "console/objects/scriptObject.h"
#include "console/consoleNamespace.h"
#include "console/simTestSupport.h"
#include <string>
#include <vector>

namespace {

std::vector<std::string> gScriptCalls;

// A native "script" callback that records which namespace answered.
template <const char* Ns>
void recordCallback(SimObject* object, S32 argc, const char** argv)
{
   gScriptCalls.push_back(std::string(Ns) + "::" + argv[0] + " " + std::to_string(S32(object->getId())));
}

constexpr char kSphere[] = "SimBSphere";
constexpr char kTroop[] = "SimBTroop";
constexpr char kSoldier[] = "SimBSoldier";

class ScriptObjects : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      gScriptCalls.clear();
      static bool registered = false;
      if (!registered)
      {
         registered = true;
         Con::addCommand(kSphere, "onAdd", recordCallback<kSphere>, "", 2, 2);
         Con::addCommand(kSphere, "onRemove", recordCallback<kSphere>, "", 2, 2);
         Con::addCommand(kTroop, "onRemove", recordCallback<kTroop>, "", 2, 2);
         Con::addCommand(kSoldier, "onRemove", recordCallback<kSoldier>, "", 2, 2);
      }
   }

   template <class T>
   static T* create(const char* name, const char* className, const char* superClass, SimGroup* group = nullptr)
   {
      T* object = new T;
      if (className)
         object->setDataField(StringTable->insert("class"), nullptr, className);
      if (superClass)
         object->setDataField(StringTable->insert("superClass"), nullptr, superClass);
      object->assignName(name);
      EXPECT_TRUE(object->registerObject());
      (group ? group : Sim::getRootGroup())->addObject(object);
      return object;
   }

   // The names of the namespace chain, nearest first.
   static std::vector<std::string> chain(SimObject* object)
   {
      std::vector<std::string> names;
      for (Namespace* ns = object->getNamespace(); ns && names.size() < 20; ns = ns->mParent)
         names.push_back(ns->mName ? ns->mName : "<global>");
      return names;
   }

   static bool anyLineContains(const char* text)
   {
      for (const std::string& line : lines())
         if (line.find(text) != std::string::npos)
            return true;
      return false;
   }
};

}  // namespace

TEST_F(ScriptObjects, NameClassAndSuperclassChainTheNamespaces)
{
   ScriptObject* ball = create<ScriptObject>("SimBBall", kSphere, "SimBShape");
   EXPECT_EQ(chain(ball), (std::vector<std::string>{"SimBBall", "SimBSphere", "SimBShape", "ScriptObject", "SimObject"}));
   EXPECT_STREQ(ball->getClassNamespace(), "SimBSphere");
   EXPECT_STREQ(ball->getDataField(StringTable->insert("superClass"), nullptr), "SimBShape");
   // The class's onAdd answers for an object that defines none.
   const std::string id = idText(ball);
   EXPECT_EQ(gScriptCalls, (std::vector<std::string>{"SimBSphere::onAdd " + id}));
   EXPECT_EQ(method(ball, "getId"), id);

   ScriptObject* bare = create<ScriptObject>(nullptr, nullptr, nullptr);
   EXPECT_EQ(chain(bare), (std::vector<std::string>{"ScriptObject", "SimObject"}));

   // Deleting undoes the links: the name can take another class.
   lines().clear();
   ball->deleteObject();
   EXPECT_EQ(gScriptCalls.back(), "SimBSphere::onRemove " + id);
   EXPECT_FALSE(anyLineContains("Error"));
   ScriptObject* again = create<ScriptObject>("SimBBall", "SimBCube", nullptr);
   EXPECT_EQ(chain(again), (std::vector<std::string>{"SimBBall", "SimBCube", "ScriptObject", "SimObject"}));
}

TEST_F(ScriptObjects, RefusedLinksAreSkippedAndNeverUndone)
{
   ScriptObject* first = create<ScriptObject>(nullptr, kSphere, "SimBShape");
   // The class already hangs below another superclass: that step is skipped.
   lines().clear();
   ScriptObject* second = create<ScriptObject>("SimBOddOne", kSphere, "SimBOther");
   EXPECT_TRUE(anyLineContains("cannot change namespace parent linkage"));
   EXPECT_EQ(chain(second), (std::vector<std::string>{"SimBOddOne", "SimBOther", "ScriptObject", "SimObject"}));

   lines().clear();
   second->deleteObject();
   EXPECT_FALSE(anyLineContains("cannot unlink"));
   EXPECT_EQ(chain(first), (std::vector<std::string>{"SimBSphere", "SimBShape", "ScriptObject", "SimObject"}));
   first->deleteObject();
   EXPECT_FALSE(anyLineContains("cannot unlink"));
}

TEST_F(ScriptObjects, LinksThatWouldCloseACycleAreRefused)
{
   const struct
   {
      const char* name;
      const char* className;
      const char* superClass;
   } cases[] = {
      {"SimObject", nullptr, nullptr},
      {nullptr, "ScriptObject", nullptr},
      {nullptr, nullptr, "SimObject"},
      {"ScriptObject", "SimBLoopClass", nullptr},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name ? c.name : (c.className ? c.className : c.superClass));
      lines().clear();
      ScriptObject* object = create<ScriptObject>(c.name, c.className, c.superClass);
      EXPECT_TRUE(anyLineContains("cannot change namespace parent linkage"));
      // Lookups through the chain still end.
      std::vector<std::string> names = chain(object);
      EXPECT_LT(names.size(), 20u);
      EXPECT_EQ(names.back(), "SimObject");
      EXPECT_NE(Namespace::lookup(object->getNamespace(), StringTable->insert("getId")), nullptr);
      object->deleteObject();
   }
   EXPECT_EQ(Namespace::find(StringTable->insert("SimObject"))->mParent, nullptr);
   EXPECT_STREQ(Namespace::find(StringTable->insert("ScriptObject"))->mParent->mName, "SimObject");
}

TEST_F(ScriptObjects, ScriptGroupsCallOnRemoveBeforeTheirMembersGo)
{
   ScriptGroup* troop = create<ScriptGroup>("SimBTroopA", kTroop, nullptr);
   EXPECT_EQ(chain(troop), (std::vector<std::string>{"SimBTroopA", "SimBTroop", "ScriptGroup", "SimGroup", "SimSet",
                                                     "SimObject"}));
   ScriptObject* first = create<ScriptObject>(nullptr, kSoldier, nullptr, troop);
   ScriptObject* second = create<ScriptObject>(nullptr, kSoldier, nullptr, troop);
   const std::string troopId = idText(troop), firstId = idText(first), secondId = idText(second);

   troop->deleteObject();
   EXPECT_EQ(gScriptCalls, (std::vector<std::string>{"SimBTroop::onRemove " + troopId,
                                                     "SimBSoldier::onRemove " + secondId,
                                                     "SimBSoldier::onRemove " + firstId}));
   EXPECT_EQ(Sim::findObject("SimBTroopA"), nullptr);
}
