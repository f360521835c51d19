// LevelBuilderSceneEdit: grouping acquired objects and breaking them apart.
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneObjectGroup.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"
#include "ZYP/levelBuilder/undo/UndoBreakApartAction.h"
#include "ZYP/levelBuilder/undo/UndoGroupAction.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"

#include <vector>

namespace {

// The script function is optional, so it is looked up first; without it, grouping and breaking
// apart work the same and nothing is called.
void refreshTreeView()
{
   if (Con::isFunction("refreshTreeView"))
      Con::executef(1, "refreshTreeView");
}

// Compares by pointer in a linear scan, so its cost grows with the list.
bool contains(const Vector<SimObject*>& list, const SimObject* object)
{
   for (U32 i = 0; i < list.size(); i++)
      if (list[i] == object)
         return true;
   return false;
}

/// What grouping moves into the new group, in acquisition order.
struct GroupCollector
{
   LevelBuilderSceneEdit& edit;
   // Holds single objects and whole groups without duplicates; a group stands here for all its
   // members.
   Vector<SimObject*> taken;
   // Holds groups only, which is what makes the static_cast in insideLookedAt valid.
   Vector<SimObject*> lookedAt;

   void take(SimObject* object)
   {
      if (!contains(taken, object))
         taken.push_back(object);
   }
   // A group from which no objects are collected answers true, so an empty nested group is taken
   // whole.
   bool allAcquired(zypSceneObjectGroup* group)
   {
      Vector<zypSceneObject*> members;
      group->collectSceneObjects(members);
      for (U32 i = 0; i < members.size(); i++)
         if (!edit.isAcquired(members[i]))
            return false;
      return true;
   }
   bool insideLookedAt(zypSceneObjectGroup* group)
   {
      for (U32 i = 0; i < lookedAt.size(); i++)
         if (lookedAt[i] == group || static_cast<zypSceneObjectGroup*>(lookedAt[i])->containsRecursive(group))
            return true;
      return false;
   }
   // Takes the acquired part of a partly acquired group. If G holds A, B and a nested H with C and
   // D, and all but B are acquired, A and H are taken, H keeps its structure, and B stays in G.
   void walk(zypSceneObjectGroup* group)
   {
      for (U32 i = 0; i < group->size(); i++)
      {
         SimObject* member = group->at(i);
         if (zypSceneObjectGroup* nested = dynamic_cast<zypSceneObjectGroup*>(member))
            allAcquired(nested) ? take(nested) : walk(nested);
         else if (edit.isAcquired(member))
            take(member);
      }
   }
   void collect(zypSceneObject* object)
   {
      zypSceneObjectGroup* group = object->getSceneObjectGroup();
      if (!group)
      {
         take(object);
         return;
      }
      // Several acquired objects often share a group; the first one settles the whole group, and
      // the rest end here.
      if (insideLookedAt(group))
         return;
      lookedAt.push_back(group);
      allAcquired(group) ? take(group) : walk(group);
   }
};

}  // namespace

void LevelBuilderSceneEdit::groupAcquiredObjects()
{
   if (mAcquiredObjects.size() == 0 || isRemoved())
      return;
   // The new group's "onAdd" may delete this scene edit or the group.
   Hold self(this);
   zypSceneObjectGroup* group = new zypSceneObjectGroup();
   // A group that failed to register is deleted directly; once registered it has to go through
   // deleteObject, as further down.
   if (!group->registerObject())
   {
      delete group;
      return;
   }
   if (self.removed())
      return;
   UndoGroupAction* action = new UndoGroupAction(group, this);

   GroupCollector collector{*this, {}, {}};
   for (U32 i = 0; i < mAcquiredObjects.size(); i++)
      collector.collect(static_cast<zypSceneObject*>(mAcquiredObjects.at(i)));
   // Nothing has been moved yet at this point, so dropping the action and the new group undoes
   // everything.
   if (collector.taken.empty())
   {
      Con::warnf("levelBuilderSceneEdit::groupAcquiredObjects - No Objects to Group!");
      delete action;
      group->deleteObject();
      return;
   }

   // The innermost group round the first object holding every acquired object, else its scene.
   SimObject* first = collector.taken[0];
   // This search must come before the moves, since afterwards the first object's parent would be
   // the new group. If the first object is in H inside G and another is directly in G, H fails the
   // test and G is chosen.
   zypSceneObjectGroup* parent = zypSceneObjectGroup::getParentGroup(first);
   for (; parent; parent = zypSceneObjectGroup::getParentGroup(parent))
   {
      bool holdsAll = true;
      for (U32 i = 0; i < mAcquiredObjects.size() && holdsAll; i++)
         holdsAll = parent->containsRecursive(mAcquiredObjects.at(i));
      if (holdsAll)
         break;
   }
   addToContainer(parent ? static_cast<SimObject*>(parent) : zypSceneObjectGroup::getSceneGraphOf(first), group);

   for (U32 i = 0; i < collector.taken.size(); i++)
   {
      SimObject* object = collector.taken[i];
      // The old container is read before the object moves, because undo needs it and the lookup
      // would afterwards find the new group.
      SimObject* container = zypSceneObjectGroup::getParentGroup(object);
      if (!container)
         container = zypSceneObjectGroup::getSceneGraphOf(object);
      action->addObject(object, container);
      group->addObject(object);
   }
   action->addToManager(&mUndoManager);
   refreshTreeView();
}

void LevelBuilderSceneEdit::breakApartAcquiredObjects()
{
   UndoBreakApartAction* action = new UndoBreakApartAction(this);
   Vector<zypSceneObject*> objects;
   // Works on a separate list, so moves and their callbacks cannot disturb the loop.
   mAcquiredObjects.collectSceneObjects(objects);
   // Runs parallel to objects: the hold at index i tells whether objects[i] still exists.
   std::vector<Hold> heldObjects;
   for (U32 i = 0; i < objects.size(); i++)
      heldObjects.emplace_back(objects[i]);

   for (U32 i = 0; i < objects.size(); i++)
   {
      zypSceneObject* object = objects[i];
      // The hold is asked first, so a deleted object's pointer is not followed.
      zypSceneObjectGroup* group = heldObjects[i].removed() ? nullptr : object->getSceneObjectGroup();
      if (!group)
         continue;
      // Out of the group into its parent group, else the last window's scene
      // (the group's own scene when there is no window).
      SimObject* target = zypSceneObjectGroup::getParentGroup(group);
      if (!target && getLastWindow())
         target = getLastWindow()->getSceneGraph();
      if (!target)
         target = group->getSceneGraph();
      // Moves and records in one step, so each move made here has its entry for undo.
      auto moveOut = [&](SimObject* member) {
         moveBetween(group, target, member);
         action->addMove(member, group, target);
      };
      moveOut(object);
      // A group is not kept for one leftover object. With A and B in a group and only A acquired,
      // B follows A out. An acquired leftover is skipped because the loop reaches it in its own
      // turn.
      if (group->size() == 1 && dynamic_cast<zypSceneObject*>(group->at(0)) && !isAcquired(group->at(0)))
         moveOut(group->at(0));
      // The emptied group goes to the recycle bin rather than being deleted, so the undo action
      // can still refer to it.
      if (group->size() == 0)
      {
         moveToRecycleBin(group);
         action->addEmptiedGroup(group);
      }
   }
   action->addToManager(&mUndoManager);
   refreshTreeView();
}
