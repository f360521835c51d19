/*
 * Exercises sets, which list objects without owning them, and groups, which own their members and
 * delete them with themselves. Tests build objects with make, change them through C++ calls or
 * through script methods run by method, then compare the member order from members() and the
 * console text from lines() or printed(). An object has at most one group, so adding it to a group
 * takes it out of its former one, while set membership leaves its group alone. The deletion tests
 * read gLifeLog, which logging objects append to and SetUp empties before each test.
 */
#include "console/objects/simSet.h"
#include "console/consoleRegistry.h"
#include "console/simTestSupport.h"
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Kept outside the objects because destructors write to it too: the entries must outlive the
// objects they describe, and one shared list shows the order across several objects.
std::vector<std::string> gLifeLog;

// Logs its unregistration and destruction; a hook may act during onRemove.
class SimBLogObject : public SimObject
{
   typedef SimObject Parent;

public:
   std::function<void()> onRemoveHook;

   ~SimBLogObject() override { gLifeLog.push_back("destroy " + std::to_string(getId())); }
   void onRemove() override
   {
      // Logged before the hook runs, so entries caused by the hook's own deletions land after this
      // one.
      gLifeLog.push_back("remove " + std::to_string(getId()));
      // The hook is optional, and calling an empty std::function would throw.
      if (onRemoveHook)
         onRemoveHook();
      // The base step comes last, so the hook acts while the base removal of this object is still
      // to be done.
      Parent::onRemove();
   }
   DECLARE_CONOBJECT(SimBLogObject);
};
IMPLEMENT_CONOBJECT(SimBLogObject);

class SimSets : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      // The log is global and outlives a test; entries left by an earlier one would break the
      // exact comparisons.
      gLifeLog.clear();
   }

   // Returns a copy in list order, so a snapshot taken before a change stays as it was and one
   // comparison covers both content and order.
   static std::vector<SimObject*> members(SimSet* set) { return std::vector<SimObject*>(set->begin(), set->end()); }
};

// Adds nothing to its base; it gives the group tests their own suite name with the same log reset
// and helper.
class SimGroups : public SimSets
{
};

}  // namespace

TEST_F(SimSets, MembershipFollowsAdditionAndDeletion)
{
   SimSet* set = make<SimSet>();
   SimObject* a = make<SimObject>();
   SimObject* b = make<SimObject>();

   set->addObject(a);
   // The second add of the same object must not create a second entry or move the first.
   set->addObject(a);
   set->addObject(b);
   EXPECT_EQ(members(set), (std::vector<SimObject*>{a, b}));

   // A member's deletion takes it out of the set.
   b->deleteObject();
   EXPECT_EQ(members(set), (std::vector<SimObject*>{a}));

   // Deleting the set leaves its members registered.
   SimObjectId aId = a->getId();
   set->deleteObject();
   EXPECT_EQ(Sim::findObject(aId), a);
   // The object was made without a group and sits in the root group; joining and leaving a set
   // must not change that.
   EXPECT_EQ(a->getGroup(), Sim::getRootGroup());
}

// Long member lists answer membership from an index kept beside the list:
// every way in and out must keep the two in step.
TEST_F(SimSets, LongSetsKeepMembershipThroughEveryChange)
{
   SimSet* set = make<SimSet>();
   std::vector<SimObject*> objects;
   for (int i = 0; i < 200; i++)
      objects.push_back(make<SimObject>());
   for (SimObject* object : objects)
   {
      set->addObject(object);
      // The repeated add must be recognised however long the list has grown: 200 objects added
      // twice give 200 members, not 400.
      set->addObject(object);
   }
   ASSERT_EQ(200u, set->size());
   EXPECT_EQ(members(set), objects);

   // Removal from the middle and the end, re-adding, moving to the end.
   set->removeObject(objects[10]);
   set->removeObject(objects[199]);
   EXPECT_FALSE(set->isMember(objects[10]));
   EXPECT_FALSE(set->isMember(objects[199]));
   EXPECT_TRUE(set->isMember(objects[11]));
   set->addObject(objects[10]);
   EXPECT_EQ(set->last(), objects[10]);
   // objects[0] is already a member, so pushing it moves it without growing the set. Removing two
   // members and re-adding one left 199, which makes the last index 198.
   set->pushObject(objects[0]);
   EXPECT_EQ(set->last(), objects[0]);
   // Adding 0u makes the value unsigned like the expected one; a "not found" result of -1 would
   // become a huge number and still fail.
   EXPECT_EQ(198u, set->indexOf(objects[0]) + 0u);
   // Places the first argument directly before the second. objects[1] became the front member when
   // objects[0] moved to the end, so objects[0] returns to index 0.
   EXPECT_TRUE(set->reOrder(objects[0], objects[1]));
   EXPECT_EQ(0, set->indexOf(objects[0]));
   EXPECT_EQ(199u, set->size());

   // Deleted members leave; shrinking to nothing and growing again works.
   objects[50]->deleteObject();
   EXPECT_EQ(198u, set->size());
   while (!set->empty())
      set->popObject();
   // Popping empties the list without deleting the objects, which is why they can be queried and
   // added again below.
   EXPECT_FALSE(set->isMember(objects[0]));
   for (int i = 0; i < 100; i++)
      set->addObject(objects[i == 50 ? 51 : i]);
   // objects[50] is deleted and its pointer must not be used, so the loop adds objects[51] in its
   // place. That one is then added twice, and 100 calls leave 99 members.
   EXPECT_EQ(99u, set->size());
   EXPECT_TRUE(set->isMember(objects[99]));
   // This object was a member before the set was emptied, so a stale index entry would show up
   // here.
   EXPECT_FALSE(set->isMember(objects[150]));

   // A long group: adoption elsewhere and the group's deletion.
   SimGroup* group = make<SimGroup>();
   SimGroup* other = make<SimGroup>();
   // Takes in objects 100 to 198, which is 99 members; losing objects[120] to the other group
   // leaves 98.
   for (int i = 100; i < 200; i++)
      if (i != 199)
         group->addObject(objects[i]);
   other->addObject(objects[120]);
   EXPECT_FALSE(group->isMember(objects[120]));
   EXPECT_TRUE(other->isMember(objects[120]));
   EXPECT_EQ(98u, group->size());
   // Both ids are read before the deletion, because objects[121] is destroyed with the group and
   // cannot be asked afterwards.
   const SimObjectId kept = objects[120]->getId();
   const SimObjectId gone = objects[121]->getId();
   group->deleteObject();
   EXPECT_EQ(nullptr, Sim::findObject(gone));
   EXPECT_EQ(objects[120], Sim::findObject(kept));
   // The set holds objects 0 to 99 without 50, none of them owned by the deleted group, so its
   // count stays the same.
   EXPECT_EQ(99u, set->size());
}

TEST_F(SimGroups, AdoptionMovesAnObjectBetweenGroups)
{
   SimGroup* first = make<SimGroup>();
   SimGroup* second = make<SimGroup>();
   SimObject* x = make<SimObject>("MovingX", first);
   // The lookup by name goes through the group's own dictionary, which has to follow the member
   // list in the moves below.
   ASSERT_EQ(first->findObject("MovingX"), x);

   second->addObject(x);
   EXPECT_EQ(x->getGroup(), second);
   EXPECT_TRUE(first->empty());
   EXPECT_EQ(first->findObject("MovingX"), nullptr);
   EXPECT_EQ(second->findObject("MovingX"), x);

   // Adding it again to its own group changes nothing.
   second->addObject(x);
   EXPECT_EQ(second->size(), 1u);

   // Renaming a member moves it in the group's dictionary.
   x->assignName("RenamedX");
   EXPECT_EQ(second->findObject("MovingX"), nullptr);
   EXPECT_EQ(second->findObject("RenamedX"), x);
}

// Deleting a group works in two passes: the whole subtree is unregistered, then destroyed. In each
// group the member with the highest id goes first, so the nested group 5035 is handled before 5030
// and its child 5040 heads the log. The nested group is a plain SimGroup and logs nothing.
TEST_F(SimGroups, DeletionUnregistersTheSubtreeFirstHighestIdFirst)
{
   SimGroup* group = make<SimGroup>();
   // Ids are given explicitly and out of order, so neither the order of addition nor its reverse
   // could produce the expected log.
   make<SimBLogObject>(nullptr, group, 5030);
   make<SimBLogObject>(nullptr, group, 5028);
   SimGroup* nested = make<SimGroup>(nullptr, group, 5035);
   make<SimBLogObject>(nullptr, nested, 5040);
   make<SimBLogObject>(nullptr, group, 5029);

   group->deleteObject();
   EXPECT_EQ(gLifeLog, (std::vector<std::string>{"remove 5040", "remove 5030", "remove 5029", "remove 5028",
                                                 "destroy 5040", "destroy 5030", "destroy 5029", "destroy 5028"}));
   for (SimObjectId id : {5028u, 5029u, 5030u, 5035u, 5040u})
      EXPECT_EQ(Sim::findObject(id), nullptr) << id;
}

// Deletion must cope with callbacks that delete objects in the middle of it. 6003 is removed first
// and its hook deletes 6002, which is removed and destroyed at once; the nested call on the group
// adds nothing. 6001 follows, and its hook deletes 6003 again without a second entry. Destruction
// of 6003 and 6001 comes last, so the pointer to 6003 is still valid when the hook of 6001 uses
// it.
TEST_F(SimGroups, CallbacksMayDeleteSiblingsAndTheGroupDuringRemoval)
{
   SimGroup* group = make<SimGroup>();
   SimBLogObject* a = make<SimBLogObject>(nullptr, group, 6001);
   SimBLogObject* b = make<SimBLogObject>(nullptr, group, 6002);
   SimBLogObject* c = make<SimBLogObject>(nullptr, group, 6003);
   // The highest member deletes a sibling not yet removed, and the group itself.
   c->onRemoveHook = [b, group]() {
      b->deleteObject();
      group->deleteObject();
   };
   // The lowest deletes one already removed.
   a->onRemoveHook = [c]() { c->deleteObject(); };

   group->deleteObject();
   EXPECT_EQ(gLifeLog, (std::vector<std::string>{"remove 6003", "remove 6002", "destroy 6002", "remove 6001",
                                                 "destroy 6003", "destroy 6001"}));
}

// Each case arranges a containment chain and then tries to close it into a loop. The refusal has
// to follow set membership as well as group ownership, over more than one level, since a loop
// would leave a recursive walk without an end.
TEST_F(SimSets, SetsAndGroupsNeverContainThemselves)
{
   struct Case
   {
      const char* what;
      std::function<void(SimSet*&, SimObject*&)> build;  // yields the set and what it may not take
   };
   const Case cases[] = {
      {"set into itself",
       [](SimSet*& set, SimObject*& object) {
          set = make<SimSet>();
          object = set;
       }},
      {"group into itself",
       [](SimSet*& set, SimObject*& object) {
          set = make<SimGroup>();
          object = set;
       }},
      {"set into its member set",
       [](SimSet*& set, SimObject*& object) {
          SimSet* outer = make<SimSet>();
          SimSet* inner = make<SimSet>();
          outer->addObject(inner);
          set = inner;
          object = outer;
       }},
      {"group into its grandchild",
       [](SimSet*& set, SimObject*& object) {
          SimGroup* top = make<SimGroup>();
          SimGroup* middle = make<SimGroup>(nullptr, top);
          // The chain is top, middle, set; adding top to set is refused although top is not its
          // direct parent.
          set = make<SimGroup>(nullptr, middle);
          object = top;
       }},
      {"group into a set it owns",
       [](SimSet*& set, SimObject*& object) {
          SimGroup* group = make<SimGroup>();
          set = make<SimSet>(nullptr, group);
          object = group;
       }},
      {"set into a group held by a set it holds",
       [](SimSet*& set, SimObject*& object) {
          SimSet* outer = make<SimSet>();
          SimGroup* group = make<SimGroup>();
          SimSet* inner = make<SimSet>();
          // Mixes both kinds of link: outer lists the group, the group owns inner, and adding
          // outer to inner would close the ring.
          outer->addObject(group);
          group->addObject(inner);
          set = inner;
          object = outer;
       }},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      SimSet* set = nullptr;
      SimObject* object = nullptr;
      c.build(set, object);
      // A refused add must leave both sides untouched. Comparing the group as well catches an
      // object that was taken out of its old group before the refusal.
      SimGroup* groupBefore = object->getGroup();
      std::vector<SimObject*> before = members(set);
      // Cleared after the build step, so the single expected line can come from the add alone.
      lines().clear();

      method(set, "add", {idText(object).c_str()});
      EXPECT_EQ(members(set), before);
      EXPECT_EQ(object->getGroup(), groupBefore);
      // Ends the test when nothing was printed, because the next check reads the first line.
      ASSERT_EQ(lines().size(), 1u);
      EXPECT_NE(lines()[0].find("can't add"), std::string::npos) << lines()[0];
   }
   SimGroup* group = make<SimGroup>();
   lines().clear();
   // Calls the C++ method directly, so the exact message comes from the group's own self check.
   group->addObject(group);
   EXPECT_TRUE(printed("SimGroup::addObject - (" + idText(group) + ") can't add self!"));
}

// A path is resolved step by step: the head is a name, an id or, after a leading slash, a child of
// the root group, and each later part is looked up inside the object found so far.
TEST_F(SimSets, PathsResolveThroughGroupsAndSets)
{
   SimGroup* dialog = make<SimGroup>("PathDialog", Sim::getGuiGroup());
   SimObject* button = make<SimObject>("PathButton", dialog);
   SimObject* olderTwin = make<SimObject>("PathTwin", dialog);
   // Two members of one group share a name; the lookup must return the one added last.
   SimObject* newerTwin = make<SimObject>("PathTwin", dialog);
   SimSet* plain = make<SimSet>("PathPlain");
   SimObject* inner = make<SimObject>("PathInner");
   // The object still belongs to the root group, so finding it below PathPlain proves that plain
   // sets can be path steps too.
   plain->addObject(inner);
   make<SimObject>("PathLeaf");
   ASSERT_NE(olderTwin, newerTwin);

   const std::string dialogId = idText(dialog);
   const struct
   {
      std::string path;
      SimObject* expected;
   } cases[] = {
      {"/GuiGroup/PathDialog", dialog},
      {"/GuiGroup/PathDialog/PathButton", button},
      {"/guigroup/pathdialog/pathbutton", button},
      {"PathDialog/PathButton", button},
      {dialogId + "/PathButton", button},
      {dialogId, dialog},
      {"PathDialog/PathTwin", newerTwin},
      {"PathPlain/PathInner", inner},
      {"PathLeaf/PathButton", nullptr},
      {"PathDialog/NameNobodyEverInterned", nullptr},
      {"PathDialog/", nullptr},
      {"/NoSuchRootChild", nullptr},
      {"RootGroup", Sim::getRootGroup()},
      {"", nullptr},
      {"999999", nullptr},
   };
   // Names match without regard to case. A trailing slash yields null rather than the dialog, and
   // a path that continues below a plain object such as PathLeaf yields null as well.
   for (const auto& c : cases)
      EXPECT_EQ(Sim::findObject(c.path.c_str()), c.expected) << c.path;
   // The cast selects the text form of findObject, which also accepts ids.
   EXPECT_EQ(Sim::findObject(static_cast<const char*>(nullptr)), nullptr);
}

TEST_F(SimSets, IteratorWalksDepthFirst)
{
   SimSet* top = make<SimSet>();
   SimObject* a = make<SimObject>();
   SimSet* nested = make<SimSet>();
   SimSet* empty = make<SimSet>();
   SimObject* b = make<SimObject>();
   SimObject* c = make<SimObject>();
   SimObject* d = make<SimObject>();
   nested->addObject(b);
   nested->addObject(empty);
   nested->addObject(c);
   // The cast gives the braced list a single element type; without it the loop's list could not be
   // deduced.
   for (SimObject* object : {a, static_cast<SimObject*>(nested), d})
      top->addObject(object);

   std::vector<SimObject*> seen;
   for (SimSetIterator it(top); *it; ++it)
      seen.push_back(*it);
   // A nested set is visited before its members, and an empty one appears itself but adds nothing
   // below it.
   EXPECT_EQ(seen, (std::vector<SimObject*>{a, nested, b, empty, c, d}));

   SimSet* none = make<SimSet>();
   SimSetIterator it(none);
   EXPECT_EQ(*it, nullptr);
   // Stepping past the end keeps returning null.
   EXPECT_EQ(it.next(), nullptr);
}

TEST_F(SimSets, IteratorSurvivesDeletionBetweenSteps)
{
   struct Case
   {
      const char* what;
      const char* deleteAt;  // name of the current object when the deletion happens
      const char* victim;    // name of the object deleted then
      std::vector<std::string> expected;
   };
   // The walk order is IterA, IterNested, IterB, IterC, IterD. Deleting IterNested at IterA skips
   // IterB and IterC, which are reachable only through it. Deleting it at IterB drops IterC, and
   // the walk resumes in the outer set at IterD.
   const Case cases[] = {
      {"the current object", "IterA", "IterA", {"IterA", "IterNested", "IterB", "IterC", "IterD"}},
      {"the next sibling", "IterA", "IterNested", {"IterA", "IterD"}},
      {"an earlier sibling", "IterD", "IterA", {"IterA", "IterNested", "IterB", "IterC", "IterD"}},
      {"the set being walked", "IterB", "IterNested", {"IterA", "IterNested", "IterB", "IterD"}},
      {"the last member of a nested set", "IterB", "IterC", {"IterA", "IterNested", "IterB", "IterD"}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      // Owns everything made for the case. Deleting it at the end frees the names, so the next
      // case's lookup of a victim cannot find a leftover.
      SimGroup* owner = make<SimGroup>();
      SimSet* top = make<SimSet>(nullptr, owner);
      SimObject* a = make<SimObject>("IterA", owner);
      SimSet* nested = make<SimSet>("IterNested", owner);
      nested->addObject(make<SimObject>("IterB", owner));
      nested->addObject(make<SimObject>("IterC", owner));
      SimObject* d = make<SimObject>("IterD", owner);
      top->addObject(a);
      top->addObject(nested);
      top->addObject(d);

      std::vector<std::string> seen;
      SimSetIterator it(top);
      for (SimObject* object = *it; object; object = it.next())
      {
         // The name is copied into the list before the deletion, since the object may be the
         // victim. After that the loop relies on the iterator alone and leaves the old pointer
         // untouched.
         seen.push_back(object->getName());
         if (!std::strcmp(object->getName(), c.deleteAt))
            Sim::findObject(c.victim)->deleteObject();
      }
      EXPECT_EQ(seen, c.expected);
      owner->deleteObject();
   }
}

TEST_F(SimSets, ScriptMethodsOrderAndInspectMembers)
{
   SimSet* set = make<SimSet>("MethodSet");
   SimObject* a = make<SimObject>("MethodA");
   SimObject* b = make<SimObject>();
   SimGroup* c = make<SimGroup>("MethodC");
   // Names and ids may be mixed in one call; the unknown name is reported while the other three
   // are still added.
   method(set, "add", {"MethodA", idText(b).c_str(), "MethodC", "NoSuchObject"});
   EXPECT_TRUE(printed("Set::add: Object \"NoSuchObject\" doesn't exist"));
   EXPECT_EQ(members(set), (std::vector<SimObject*>{a, b, c}));
   EXPECT_EQ(method(set, "getCount"), "3");
   EXPECT_EQ(method(set, "getObject", {"1"}), idText(b));

   // The two values just outside the valid range 0 to 2 of a three-member set.
   for (const char* index : {"-1", "3"})
   {
      // Without this, the message printed for the first index would satisfy the check for the
      // second.
      lines().clear();
      EXPECT_EQ(method(set, "getObject", {index}), "-1") << index;
      EXPECT_TRUE(printed("Set::getObject index out of range.")) << index;
   }

   EXPECT_EQ(method(set, "isMember", {"MethodA"}), "1");
   EXPECT_EQ(method(set, "isMember", {"RootGroup"}), "0");
   EXPECT_EQ(method(set, "isMember", {"NoSuchObject"}), "0");
   EXPECT_TRUE(printed("SimSet::isMember: NoSuchObject is not an object."));

   // The rows build on each other, each starting from the order the previous one left, so they
   // cannot be shuffled. Repeating a move, moving a member before itself or naming a non-member
   // leaves the order as it was.
   const struct
   {
      const char* name;
      std::vector<const char*> args;
      std::vector<SimObject*> order;
   } moves[] = {
      {"bringToFront", {"MethodC"}, {c, a, b}},
      {"bringToFront", {"MethodC"}, {c, a, b}},
      {"pushToBack", {"MethodC"}, {a, b, c}},
      {"pushToBack", {"MethodC"}, {a, b, c}},
      {"reorderChild", {"MethodC", "MethodA"}, {c, a, b}},
      {"reorderChild", {"MethodA", "MethodA"}, {c, a, b}},
      {"reorderChild", {"MethodA", "RootGroup"}, {c, a, b}},
      {"bringToFront", {"RootGroup"}, {c, a, b}},
   };
   for (const auto& move : moves)
   {
      // Script arguments start at index 2, after the method name and a slot left empty here; the
      // count passed to execute includes both.
      std::vector<const char*> argv = {move.name, ""};
      argv.insert(argv.end(), move.args.begin(), move.args.end());
      Con::execute(set, S32(argv.size()), argv.data());
      EXPECT_EQ(members(set), move.order) << move.name << " " << move.args[0];
   }

   lines().clear();
   method(set, "listObjects");
   // The listing follows the set's current order. A group carries the mark (g), and an unnamed
   // object has no name part after its id.
   EXPECT_EQ(lines(), (std::vector<std::string>{"   " + idText(c) + ",\"MethodC\": SimGroup (g)",
                                                "   " + idText(a) + ",\"MethodA\": SimObject ",
                                                "   " + idText(b) + ": SimObject "}));

   lines().clear();
   method(set, "remove", {"MethodA", "RootGroup"});
   EXPECT_TRUE(printed("Set::remove: Object \"RootGroup\" does not exist in set"));
   EXPECT_EQ(members(set), (std::vector<SimObject*>{c, b}));

   method(set, "clear");
   EXPECT_TRUE(set->empty());
   // Clearing a set drops the references but leaves the objects registered.
   EXPECT_EQ(Sim::findObject("MethodC"), c);
}

TEST_F(SimGroups, MembersLeaveThroughRemovePopAndClear)
{
   SimGroup* group = make<SimGroup>();
   SimObject* a = make<SimObject>("LeavingA", group);
   SimObject* b = make<SimObject>(nullptr, group);
   SimObject* c = make<SimObject>();

   // Pushing a non-member into a group adopts it; popping releases it.
   group->pushObject(c);
   EXPECT_EQ(c->getGroup(), group);
   // This object is already a member, so the push moves it to the end: a, b, c becomes b, c, a.
   group->pushObject(a);
   EXPECT_EQ(members(group), (std::vector<SimObject*>{b, c, a}));
   group->popObject();
   // A popped member has no group at all; it does not fall back to the root group.
   EXPECT_EQ(a->getGroup(), nullptr);
   EXPECT_EQ(group->findObject("LeavingA"), nullptr);

   method(group, "clear");
   EXPECT_TRUE(group->empty());
   for (SimObject* object : {a, b, c})
   {
      EXPECT_EQ(object->getGroup(), nullptr);
      EXPECT_EQ(Sim::findObject(object->getId()), object);
      // All three objects were left without a group, so they are handed back to the root group to
      // have an owner again.
      Sim::getRootGroup()->addObject(object);
   }
}

TEST_F(SimGroups, FindObjectByInternalName)
{
   SimGroup* group = make<SimGroup>();
   SimObject* x = make<SimObject>(nullptr, group);
   x->setInternalName("alpha");
   SimGroup* sub = make<SimGroup>(nullptr, group);
   sub->setInternalName("beta");
   SimObject* y = make<SimObject>(nullptr, sub);
   y->setInternalName("Gamma");

   // Matching ignores case. By default the search covers direct members, so "gamma" inside the
   // subgroup is found only when the second argument is true; "0" is the answer for no match.
   const struct
   {
      std::vector<const char*> args;
      std::string expected;
   } cases[] = {
      {{"ALPHA"}, idText(x)},
      {{"beta"}, idText(sub)},
      {{"gamma"}, "0"},
      {{"gamma", "true"}, idText(y)},
      {{"gamma", "1"}, idText(y)},
      {{"gamma", "0"}, "0"},
      {{"NeverInternedInternalName"}, "0"},
   };
   for (const auto& c : cases)
   {
      std::vector<const char*> argv = {"findObjectByInternalName", ""};
      argv.insert(argv.end(), c.args.begin(), c.args.end());
      EXPECT_EQ(Con::execute(group, S32(argv.size()), argv.data()), c.expected) << c.args[0];
   }
}
