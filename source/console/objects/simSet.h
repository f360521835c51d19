#pragma once
// Sets and groups of simulation objects. A SimSet is an ordered list of
// references to registered objects; a SimGroup is a set that owns its
// members: every object belongs to at most one group, and a group's members
// are unregistered with the group and destroyed with it. Neither ever
// contains itself, directly or through nested sets.
#include "console/objects/simBase.h"
#include "console/objects/simDictionary.h"
#include "platform/tVector.h"
#include "host/hostSync.h"

#include <memory>
#include <unordered_set>

typedef Vector<SimObject*> SimObjectList;

class SimSet : public SimObject
{
   typedef SimObject Parent;

public:
   typedef SimObjectList::iterator iterator;

   SimSet();
   ~SimSet() override;

   // ---- Members --------------------------------------------------------------
   /// Appends the object unless it is a member already, and watches it so that
   /// its deletion removes it. The set itself, or a set that contains this one,
   /// is refused with an error.
   virtual void addObject(SimObject* object);
   /// Removes the first occurrence (the order of the rest is kept).
   virtual void removeObject(SimObject* object);
   /// Moves a member to the end; a non-member goes through addObject (so a
   /// group adopts it).
   virtual void pushObject(SimObject* object);
   /// Removes the last member through removeObject (a group releases it);
   /// nothing on an empty set.
   virtual void popObject();
   /// Moves object right before target (to the end when target is null).
   /// False when object, or a given target, is not a member.
   virtual bool reOrder(SimObject* object, SimObject* target = nullptr);

   U32 size() const { return mObjectList.size(); }
   bool empty() const { return mObjectList.empty(); }
   SimObject* at(U32 index) const { return index < mObjectList.size() ? mObjectList[index] : nullptr; }
   SimObject* operator[](U32 index) const { return at(index); }
   SimObject* first() const { return at(0); }
   SimObject* last() const { return empty() ? nullptr : mObjectList.last(); }
   iterator begin() { return mObjectList.begin(); }
   iterator end() { return mObjectList.end(); }
   bool isMember(SimObject* object);
   /// Index of the object in the member list, or -1.
   S32 indexOf(SimObject* object) const { return mObjectList.find_next(object); }
   /// True when object is this set or a member of it or of any set nested in it.
   bool containsDeep(SimObject* object);

   /// Raised by every addition to and removal from the member list.
   U32 getListVersion() const { return mListVersion; }

   // ---- Lock -------------------------------------------------------------------
   void lock() { mMutex.lock(); }
   bool tryLock() { return mMutex.tryLock(); }
   void unlock() { mMutex.unlock(); }

   // ---- SimObject ----------------------------------------------------------------
   void onRemove() override;
   void onDeleteNotify(SimObject* object) override;
   SimObject* findObject(const char* path) override;
   /// The set's head and fields, then its members one level deeper.
   void write(Stream& stream, U32 tabStop, U32 flags = 0) override;

   DECLARE_CONOBJECT(SimSet);

protected:
   SimObjectList mObjectList;
   Host::Mutex mMutex;
   U32 mListVersion;

   /// True, after printing an error naming who, when object may not join this
   /// set: it is this set or a set that contains this one.
   bool refuseCycle(SimObject* object, const char* who);
   void listRemove(U32 index);
   void listAppend(SimObject* object);
   /// True when the object is in the member list (constant time for long lists).
   bool listContains(SimObject* object) const;
   /// Position of the object in the member list, or -1. Members are unique; the
   /// search runs from the end, where the most recent members sit.
   S32 listFind(SimObject* object) const;
   /// The member list sorted by id ascending.
   void sortById();

private:
   U32 mVisitMark;
   /// The members by address once the list has grown long, kept beside it by
   /// listAppend and listRemove, so that membership tests do not scan the list.
   std::unique_ptr<std::unordered_set<SimObject*>> mMemberIndex;
};

class SimGroup : public SimSet
{
   typedef SimSet Parent;
   friend class SimSet;

public:
   SimGroup();
   ~SimGroup() override;

   /// Adopts the object, taking it from its previous group.
   void addObject(SimObject* object) override;
   /// Lets a member go; objects of other groups are left alone.
   void removeObject(SimObject* object) override;

   /// The member at a name (most recently named first), or null.
   SimObject* findObjectByName(StringTableEntry name) { return mNameDictionary.find(name); }
   /// The dictionary of the named members; renaming a member moves it here.
   SimNameDictionary& getNameDictionary() { return mNameDictionary; }
   /// The first member in list order whose internal name is name (interned);
   /// recursive: members that are groups are searched right after their own test.
   SimObject* findObjectByInternalName(StringTableEntry name, bool recursive = false);

   bool processArguments(S32 argc, const char** argv) override;
   /// Leaves the members and FlagAdded in place: they go after the whole of
   /// onRemove (a subclass's code after Parent::onRemove() included), however
   /// the group dies.
   void onRemove() override;
   SimObject* findObject(const char* path) override;

   DECLARE_CONOBJECT(SimGroup);

private:
   SimNameDictionary mNameDictionary;

   /// Removing a group removes its members, those of the groups among them and
   /// so on, from a work list rather than by recursion, so that no depth of
   /// nesting runs out of native stack. Members go depth first (a member group's
   /// own members before the next member), and a member group leaves the id and
   /// name dictionaries after its own members.
   struct Teardown;
   void removeMembers() final;
   /// Locks the group and puts its members on the teardown's list, above what
   /// it holds.
   void takeMembers(Teardown& teardown);
   /// Removes what the teardown holds, the latest members taken first. A
   /// member group runs its onRemove and puts its members on the list; its
   /// unregistration finishes once they are gone.
   static void runTeardown(Teardown& teardown);
   /// The members are gone: FlagAdded is cleared and the lock let go.
   void endMembers();
   /// After a member's unregistration: it stays listed, removed, unless a
   /// callback gave it another group or its registration still runs.
   void settleMember(SimObject* member, bool registering);
};

/// Depth-first walk over a set and every set nested in it. Members deleted
/// between steps, including whole nested sets, are skipped safely.
class SimSetIterator
{
public:
   explicit SimSetIterator(SimSet* set);
   ~SimSetIterator();
   SimSetIterator(const SimSetIterator&) = delete;
   SimSetIterator& operator=(const SimSetIterator&) = delete;

   /// The current object, or null at the end.
   SimObject* operator*() const;
   SimObject* operator->() const { return **this; }
   /// Advances and returns the new current object (null at the end).
   SimObject* next();
   SimObject* operator++() { return next(); }

private:
   struct Level
   {
      SimObjectPtr<SimSet> set;
      SimObjectPtr<SimObject> current;
      U32 index;
   };
   Vector<Level*> mStack;

   void push(SimSet* set);
   void pop();
};
