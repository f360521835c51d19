#include "console/objects/simSet.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/numberText.h"
#include "platform/neverDestroyed.h"
#include "platform/platformString.h"
#include <algorithm>
#include <cstring>

namespace {

// Stamp of the running containsDeep walk; sets visited by it carry it.
U32 gVisitStamp = 0;

// A member list this long gets an address index for membership tests.
const U32 MemberIndexThreshold = 64;

S32 compareById(const void* a, const void* b)
{
   SimObjectId ia = (*static_cast<SimObject* const*>(a))->getId();
   SimObjectId ib = (*static_cast<SimObject* const*>(b))->getId();
   return ia < ib ? -1 : (ia > ib ? 1 : 0);
}

// The first component of a path: its interned name (null when the text was
// never interned) and the rest after the '/' (null when there is none).
StringTableEntry splitPath(const char* path, const char*& rest)
{
   const char* slash = std::strchr(path, '/');
   S32 length = slash ? S32(slash - path) : S32(std::strlen(path));
   rest = slash ? slash + 1 : nullptr;
   return StringTable ? StringTable->lookupn(path, length) : nullptr;
}

// Members of destroyed groups still to destroy, the next one last. The outermost
// group destructor destroys them, so that nesting costs no native stack.
SimObjectList& orphanedMembers()
{
   static NeverDestroyed<SimObjectList> list;
   return list.object;
}
bool gDestroyingOrphans = false;

}  // namespace

IMPLEMENT_CONOBJECT(SimSet);
IMPLEMENT_CONOBJECT(SimGroup);

//-----------------------------------------------------------------------------
// SimSet

SimSet::SimSet() : mListVersion(0), mVisitMark(0)
{
}

SimSet::~SimSet()
{
   // Waits for any other holder before the lock goes away.
   lock();
   unlock();
   // A set destroyed without unregistration may still watch members.
   clearAllNotifications();
}

void SimSet::listRemove(U32 index)
{
   if (mMemberIndex)
   {
      mMemberIndex->erase(mObjectList[index]);
      if (mObjectList.size() == 1)
         mMemberIndex.reset();
   }
   mObjectList.erase(index);
   mListVersion++;
}

void SimSet::listAppend(SimObject* object)
{
   // Doubling keeps a long run of additions linear.
   mObjectList.reserveGrowing(mObjectList.size() + 1);
   mObjectList.push_back(object);
   mListVersion++;
   if (mMemberIndex)
      mMemberIndex->insert(object);
   else if (mObjectList.size() >= MemberIndexThreshold)
      mMemberIndex.reset(new std::unordered_set<SimObject*>(mObjectList.begin(), mObjectList.end()));
}

bool SimSet::listContains(SimObject* object) const
{
   if (mMemberIndex)
      return mMemberIndex->count(object) != 0;
   return mObjectList.contains(object);
}

S32 SimSet::listFind(SimObject* object) const
{
   if (mMemberIndex && !mMemberIndex->count(object))
      return -1;
   for (U32 i = mObjectList.size(); i-- > 0;)
      if (mObjectList[i] == object)
         return S32(i);
   return -1;
}

void SimSet::sortById()
{
   mObjectList.sort(compareById);
   mListVersion++;
}

bool SimSet::containsDeep(SimObject* object)
{
   if (object == this)
      return true;
   if (++gVisitStamp == 0)
      gVisitStamp = 1;
   U32 stamp = gVisitStamp;

   Vector<SimSet*> pending;
   mVisitMark = stamp;
   pending.push_back(this);
   bool found = false;
   while (!pending.empty() && !found)
   {
      SimSet* set = pending.last();
      pending.pop_back();
      set->lock();
      for (SimObject* member : set->mObjectList)
      {
         if (member == object)
         {
            found = true;
            break;
         }
         SimSet* nested = dynamic_cast<SimSet*>(member);
         if (nested && nested->mVisitMark != stamp)
         {
            nested->mVisitMark = stamp;
            pending.push_back(nested);
         }
      }
      set->unlock();
   }
   return found;
}

bool SimSet::refuseCycle(SimObject* object, const char* who)
{
   if (object == this)
   {
      Con::errorf("%s - (%d) can't add self!", who, S32(getId()));
      return true;
   }
   SimSet* set = dynamic_cast<SimSet*>(object);
   if (set && set->containsDeep(this))
   {
      Con::errorf("%s - (%d) can't add (%d): it contains this set.", who, S32(getId()), S32(object->getId()));
      return true;
   }
   return false;
}

void SimSet::addObject(SimObject* object)
{
   if (!object || refuseCycle(object, "SimSet::addObject"))
      return;
   lock();
   if (!listContains(object))
   {
      listAppend(object);
      object->deleteNotify(this);
   }
   unlock();
}

void SimSet::removeObject(SimObject* object)
{
   lock();
   S32 index = listFind(object);
   if (index >= 0)
   {
      listRemove(U32(index));
      object->clearNotify(this);
   }
   unlock();
}

void SimSet::pushObject(SimObject* object)
{
   if (!object)
      return;
   lock();
   S32 index = listFind(object);
   if (index >= 0)
   {
      listRemove(U32(index));
      listAppend(object);
   }
   else
      addObject(object);  // a group adopts it
   unlock();
}

void SimSet::popObject()
{
   lock();
   if (!mObjectList.empty())
      removeObject(mObjectList.last());
   unlock();
}

bool SimSet::reOrder(SimObject* object, SimObject* target)
{
   lock();
   bool result = false;
   S32 index = listFind(object);
   if (index < 0)
      result = false;
   else if (object == target)
      result = true;
   else if (target)
   {
      if (mObjectList.find_next(target) >= 0)
      {
         mObjectList.erase(U32(index));
         mObjectList.insert(U32(mObjectList.find_next(target)), object);
         mListVersion++;
         result = true;
      }
   }
   else
   {
      if (U32(index) != mObjectList.size() - 1)
      {
         mObjectList.erase(U32(index));
         mObjectList.push_back(object);
         mListVersion++;
      }
      result = true;
   }
   unlock();
   return result;
}

bool SimSet::isMember(SimObject* object)
{
   lock();
   bool member = listContains(object);
   unlock();
   return member;
}

void SimSet::onRemove()
{
   lock();
   sortById();
   for (U32 i = mObjectList.size(); i-- > 0;)
      mObjectList[i]->clearNotify(this);
   Parent::onRemove();
   unlock();
}

void SimSet::onDeleteNotify(SimObject* object)
{
   removeObject(object);
   Parent::onDeleteNotify(object);
}

SimObject* SimSet::findObject(const char* path)
{
   if (!path)
      return nullptr;
   const char* rest;
   StringTableEntry name = splitPath(path, rest);
   if (!name)
      return nullptr;
   SimObject* found = nullptr;
   lock();
   for (SimObject* member : mObjectList)
      if (member->getName() == name)
      {
         found = member;
         break;
      }
   unlock();
   if (!found || !rest)
      return found;
   return found->findObject(rest);
}

//-----------------------------------------------------------------------------
// SimGroup

SimGroup::SimGroup()
{
}

SimGroup::~SimGroup()
{
   lock();
   for (SimObject* member : mObjectList)
      mNameDictionary.remove(member);
   sortById();
   SimObjectList& orphans = orphanedMembers();
   const U32 firstOrphan = orphans.size();
   while (!mObjectList.empty())
   {
      SimObject* member = mObjectList.last();
      listRemove(mObjectList.size() - 1);
      // A member whose registration or removal still runs on the stack (its
      // own callback deleted the group) is left to that frame: registration
      // fails and frees it, a deletion frees it when done.
      if (member->mLifeState != LifeIdle)
      {
         if (member->mLifeState == LifeRegistering)
            member->mFlags |= FlagDeleted;
         member->mGroup = nullptr;
         continue;
      }
      // Members are normally unregistered with the group; one that is still
      // registered (the group never was) is taken out first.
      if (member->isProperlyAdded() && !member->isRemoved())
      {
         member->mGroup = nullptr;
         member->unregisterObject();
      }
      member->mGroup = nullptr;
      orphans.push_back(member);
   }
   unlock();
   // The last member is destroyed first, each with its own members before the next.
   std::reverse(orphans.begin() + firstOrphan, orphans.end());
   if (gDestroyingOrphans)
      return;
   gDestroyingOrphans = true;
   while (!orphans.empty())
   {
      SimObject* orphan = orphans.last();
      orphans.pop_back();
      orphan->destroyWhenReleased();
   }
   gDestroyingOrphans = false;
}

void SimGroup::addObject(SimObject* object)
{
   if (!object)
      return;
   if (object == this)
   {
      Con::errorf("SimGroup::addObject - (%d) can't add self!", S32(getId()));
      return;
   }
   if (object->getGroup() == this)
      return;
   if (refuseCycle(object, "SimGroup::addObject"))
      return;
   // Objects native code keeps (the named roots) may only sit in groups that
   // cannot be deleted either.
   if (object->isDeleteProtected() && !isDeleteProtected())
   {
      Con::errorf("SimGroup::addObject - (%d) can't adopt (%d): it may not be deleted.", S32(getId()),
                  S32(object->getId()));
      return;
   }

   // The old group's callbacks ("onSleep") may delete or move the object, or
   // delete this group: both stay readable, and the move is given up then. A
   // group or object on its way out (removed before, too) takes no member.
   Hold self(this), heldObject(object);
   if (SimGroup* previous = object->getGroup())
   {
      previous->removeObject(object);
      if (isRemoved() || object->isRemoved() || object->getGroup())
         return;
   }
   lock();
   mNameDictionary.insert(object);
   object->mGroup = this;
   listAppend(object);
   object->onGroupAdd();
   unlock();
}

void SimGroup::removeObject(SimObject* object)
{
   if (!object)
      return;
   lock();
   if (object->getGroup() == this)
   {
      object->onGroupRemove();
      mNameDictionary.remove(object);
      S32 index = listFind(object);
      if (index >= 0)
         listRemove(U32(index));
      object->mGroup = nullptr;
   }
   unlock();
}

bool SimGroup::processArguments(S32 argc, const char** argv)
{
   return true;
}

struct SimGroup::Teardown
{
   /// A group whose members are being removed: those are pending[first ..].
   struct Level
   {
      SimGroup* group;
      U32 version;  // the group's list version when its members were taken
      U32 first;
   };
   Vector<Level> levels;
   SimObjectList pending;
};

void SimGroup::onRemove()
{
}

void SimGroup::removeMembers()
{
   Teardown teardown;
   takeMembers(teardown);
   runTeardown(teardown);
   endMembers();
}

void SimGroup::takeMembers(Teardown& teardown)
{
   lock();
   sortById();
   teardown.levels.push_back(Teardown::Level{this, mListVersion, teardown.pending.size()});
   for (SimObject* member : mObjectList)
      teardown.pending.push_back(member);
}

void SimGroup::endMembers()
{
   mFlags &= ~FlagAdded;
   unlock();
}

void SimGroup::runTeardown(Teardown& teardown)
{
   while (!teardown.levels.empty())
   {
      const Teardown::Level level = teardown.levels.last();
      SimGroup* group = level.group;
      if (teardown.pending.size() == level.first)
      {
         teardown.levels.pop_back();
         if (teardown.levels.empty())
            break;
         // A member group whose members are gone: its unregistration ends, and its group settles it.
         group->endMembers();
         group->finishUnregistration(true, false);
         teardown.levels.last().group->settleMember(group, false);
         continue;
      }
      // Script callbacks of the members may delete or move other members: an
      // entry is used only while it is still a member that nobody else is removing.
      SimObject* member = teardown.pending.last();
      teardown.pending.pop_back();
      if (group->mListVersion != level.version && !group->listContains(member))
         continue;
      if (member->getGroup() != group || member->isRemoved())
         continue;
      member->onGroupRemove();
      member->mGroup = nullptr;
      // A member whose registration runs on the stack (its onAdd deleted the
      // group) fails to register, and its registration frees it.
      const bool registering = member->isRegistering();
      SimGroup* memberGroup = registering ? nullptr : dynamic_cast<SimGroup*>(member);
      if (memberGroup)
      {
         // Unregistered as unregisterObject does, its members taken on this list.
         memberGroup->mFlags |= FlagRemoved;
         memberGroup->mLifeState = LifeUnregistering;
         memberGroup->onRemove();
         memberGroup->takeMembers(teardown);
         continue;
      }
      if (registering)
         member->mFlags |= FlagDeleted;
      member->unregisterObject();
      group->settleMember(member, registering);
   }
}

void SimGroup::settleMember(SimObject* member, bool registering)
{
   if (!member->mGroup && !registering)
      member->mGroup = this;
   else
   {
      // Adopted elsewhere by a callback, or left to its registration: it is no longer ours.
      mNameDictionary.remove(member);
      S32 index = listFind(member);
      if (index >= 0)
         listRemove(U32(index));
   }
}

SimObject* SimGroup::findObject(const char* path)
{
   if (!path)
      return nullptr;
   const char* rest;
   StringTableEntry name = splitPath(path, rest);
   if (!name)
      return nullptr;
   SimObject* found = mNameDictionary.find(name);
   if (!found || !rest)
      return found;
   return found->findObject(rest);
}

SimObject* SimGroup::findObjectByInternalName(StringTableEntry name, bool recursive)
{
   if (!name)
      return nullptr;
   for (U32 i = 0; i < mObjectList.size(); i++)
   {
      SimObject* member = mObjectList[i];
      if (member->getInternalName() == name)
         return member;
      if (recursive)
         if (SimGroup* group = dynamic_cast<SimGroup*>(member))
            if (SimObject* found = group->findObjectByInternalName(name, true))
               return found;
   }
   return nullptr;
}

//-----------------------------------------------------------------------------
// SimSetIterator

SimSetIterator::SimSetIterator(SimSet* set)
{
   if (set && !set->empty())
      push(set);
}

SimSetIterator::~SimSetIterator()
{
   while (!mStack.empty())
      pop();
}

void SimSetIterator::push(SimSet* set)
{
   Level* level = engineNew<Level>();
   level->set = set;
   level->index = 0;
   level->current = set->first();
   mStack.push_back(level);
}

void SimSetIterator::pop()
{
   engineDelete(mStack.last());
   mStack.pop_back();
}

SimObject* SimSetIterator::operator*() const
{
   return mStack.empty() ? nullptr : mStack.last()->current.getObject();
}

SimObject* SimSetIterator::next()
{
   if (mStack.empty())
      return nullptr;

   SimSet* nested = dynamic_cast<SimSet*>(mStack.last()->current.getObject());
   if (nested && !nested->empty())
   {
      push(nested);
      return mStack.last()->current;
   }

   while (!mStack.empty())
   {
      Level* level = mStack.last();
      SimSet* set = level->set;
      if (!set)
      {
         // The set was deleted: carry on after it in its parent.
         pop();
         continue;
      }
      SimObject* current = level->current;
      U32 index;
      if (current && set->at(level->index) == current)
         index = level->index + 1;
      else if (current)
      {
         // Members before it were removed or reordered: find it again.
         S32 found = set->indexOf(current);
         index = found >= 0 ? U32(found) + 1 : level->index;
      }
      else
         index = level->index;  // deleted: its successor moved into its place
      if (index < set->size())
      {
         level->index = index;
         level->current = set->at(index);
         return level->current;
      }
      pop();
   }
   return nullptr;
}

//-----------------------------------------------------------------------------
// Script methods

ConsoleMethod(SimSet, listObjects, void, 2, 2, "set.listObjects();")
{
   object->lock();
   for (SimObject* member : *object)
   {
      const char* marker = dynamic_cast<SimSet*>(member) ? "(g)" : "";
      if (member->getName())
         Con::printf("   %d,\"%s\": %s %s", S32(member->getId()), member->getName(), member->getClassName(),
                     marker);
      else
         Con::printf("   %d: %s %s", S32(member->getId()), member->getClassName(), marker);
   }
   object->unlock();
}

ConsoleMethod(SimSet, add, void, 3, 0, "set.add(obj1,...)")
{
   for (S32 i = 2; i < argc; i++)
   {
      SimObject* member = Sim::findObject(argv[i]);
      if (member)
         object->addObject(member);
      else
         Con::printf("Set::add: Object \"%s\" doesn't exist", argv[i]);
   }
}

ConsoleMethod(SimSet, remove, void, 3, 0, "set.remove(obj1,...)")
{
   for (S32 i = 2; i < argc; i++)
   {
      object->lock();
      SimObject* member = Sim::findObject(argv[i]);
      if (member && object->isMember(member))
         object->removeObject(member);
      else
         Con::printf("Set::remove: Object \"%s\" does not exist in set", argv[i]);
      object->unlock();
   }
}

ConsoleMethod(SimSet, clear, void, 2, 2, "set.clear()")
{
   object->lock();
   while (!object->empty())
   {
      U32 before = object->size();
      object->removeObject(object->first());
      if (object->size() == before)
         break;
   }
   object->unlock();
}

ConsoleMethod(SimSet, reorderChild, void, 4, 4,
              " (child1, child2) uses simset reorder to push child 1 before child 2 - both must already be child "
              "controls of this control")
{
   SimObject* child1 = Sim::findObject(argv[2]);
   SimObject* child2 = Sim::findObject(argv[3]);
   if (child1 && child2)
      object->reOrder(child1, child2);
}

ConsoleMethod(SimSet, getCount, S32, 2, 2, "set.getCount()")
{
   return S32(object->size());
}

ConsoleMethod(SimSet, getObject, S32, 3, 3, "set.getObject(objIndex)")
{
   S32 index = scriptAtoi(argv[2]);
   if (index < 0 || U32(index) >= object->size())
   {
      Con::printf("Set::getObject index out of range.");
      return -1;
   }
   return S32(object->at(U32(index))->getId());
}

ConsoleMethod(SimSet, isMember, bool, 3, 3, "set.isMember(object)")
{
   SimObject* member = Sim::findObject(argv[2]);
   if (!member)
   {
      Con::printf("SimSet::isMember: %s is not an object.", argv[2]);
      return false;
   }
   return object->isMember(member);
}

ConsoleMethod(SimSet, bringToFront, void, 3, 3, "set.bringToFront(object)")
{
   SimObject* member = Sim::findObject(argv[2]);
   if (member && !object->empty())
      object->reOrder(member, object->first());
}

ConsoleMethod(SimSet, pushToBack, void, 3, 3, "set.pushToBack(object)")
{
   SimObject* member = Sim::findObject(argv[2]);
   if (member)
      object->reOrder(member, nullptr);
}

ConsoleMethod(SimGroup, findObjectByInternalName, S32, 3, 4, "string InternalName")
{
   StringTableEntry name = StringTable->lookup(argv[2]);
   bool recursive = argc > 3 && strToBool(argv[3]);
   SimObject* found = name ? object->findObjectByInternalName(name, recursive) : nullptr;
   return found ? S32(found->getId()) : 0;
}
