/*
 * Routes window input to an editing tool, tracks which scene objects are acquired, and bins
 * deleted objects so that they can be put back. Tools are told of an acquisition or a release
 * directly, scripts through callback(). Deleting runs through all of it: an object is
 * relinquished, noted in an undo action, then moved to the bin with its container and mounts
 * remembered. Any tool or script call may delete the objects in use, so methods take a Hold first
 * and ask removed() before going on. Bin entries rely on delete notifications instead, with one
 * watch on the object and one on its container.
 */
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneObjectGroup.h"
#include "ZYP/core/zypSceneObjectMount.h"
#include "ZYP/levelBuilder/undo/UndoDeleteAction.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"

#include <vector>


IMPLEMENT_CONOBJECT(LevelBuilderSceneEdit);

LevelBuilderSceneEdit::LevelBuilderSceneEdit() = default;

LevelBuilderSceneEdit::~LevelBuilderSceneEdit()
{
   // Binned objects outlive the scene edit: stop watching them and their containers.
   while (!mRecycleBin.empty())
   {
      // Copied out, because the entry is popped before its two watches are released.
      RecycledObject entry = mRecycleBin.last();
      mRecycleBin.pop_back();
      unwatch(entry.object);
      unwatch(entry.container);
   }
}

// ---- SimObject ----

bool LevelBuilderSceneEdit::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The embedded objects are no script's to delete.
   mAcquiredObjects.setDeleteProtected(true);
   mUndoManager.setDeleteProtected(true);
   mAcquiredObjects.registerObject();
   mUndoManager.setOwner(this);
   mUndoManager.registerObject("LevelBuilderUndoManager");
   return true;
}

void LevelBuilderSceneEdit::onRemove()
{
   // The guard covers an onAdd that failed before the embedded objects were registered.
   if (mUndoManager.isProperlyAdded())
      mUndoManager.unregisterObject();
   if (mAcquiredObjects.isProperlyAdded())
      mAcquiredObjects.unregisterObject();
   Parent::onRemove();
}

// Example: the bin holds A and B, both from group G. When G is deleted, the first call nulls the
// container of both entries and marks them lost; the call for the second watch then finds nothing
// left to match.
void LevelBuilderSceneEdit::onDeleteNotify(SimObject* object)
{
   // Called once per watch; the first call settles every entry naming the object.
   for (U32 i = mRecycleBin.size(); i-- > 0;)
   {
      // The scan runs from the end because erase_fast fills the gap with the last entry, which has
      // been visited already.
      RecycledObject& entry = mRecycleBin[i];
      if (entry.container == object)
      {
         entry.container = nullptr;
         entry.containerLost = true;
      }
      if (entry.object == object)
      {
         // The container survives its object, so the watch this entry held on it must be given
         // back. A container already lost is null here and is skipped.
         unwatch(entry.container);
         mRecycleBin.erase_fast(i);
      }
   }
   Parent::onDeleteNotify(object);
}

// Each call is matched by one unwatch. Null is accepted because a binned object may have had no
// container.
void LevelBuilderSceneEdit::watch(SimObject* object)
{
   if (object)
      object->deleteNotify(this);
}

void LevelBuilderSceneEdit::unwatch(SimObject* object)
{
   if (object)
      object->clearNotify(this);
}

// Scripts receive the object's id, not a pointer. A null object reports nothing, so callers may
// pass an empty acquisition straight through.
void LevelBuilderSceneEdit::callback(const char* name, SimObject* object)
{
   // A scene edit deleted by an earlier callback reports nothing more.
   if (object && !isRemoved())
      Con::executef(this, 2, name, object->getIdString());
}

// ---- Event routing ----

void LevelBuilderSceneEdit::setLastWindow(LevelBuilderSceneWindow* window)
{
   mLastWindow = window;
}

// A tool driven by another window is left alone, so closing one of several windows does not
// interrupt an edit elsewhere.
void LevelBuilderSceneEdit::onWindowRemoved(LevelBuilderSceneWindow* window)
{
   LevelBuilderBaseTool* tool = getActiveTool();
   if (!tool || !window || tool->getToolWindow() != window)
      return;
   Hold self(this), heldTool(tool);
   // Cleared before onDeactivate, so code run by the tool while it ends its edit already finds no
   // active tool.
   mActiveTool = nullptr;
   tool->onDeactivate();
   if (!self.removed() && !heldTool.removed())
      callback("onToolDeactivate", tool);
}

// The override wins even when another tool is active; the result is null when neither exists.
LevelBuilderBaseTool* LevelBuilderSceneEdit::toolFor(LevelBuilderSceneWindow* window) const
{
   if (window && window->getToolOverride())
      return window->getToolOverride();
   return mActiveTool;
}

// The mouse position and camera are recorded even when no tool takes the event, so the getters
// stay current without one.
bool LevelBuilderSceneEdit::onMouseEvent(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   setLastWindow(window);
   mLastMousePosition = status.worldPoint;
   if (window)
   {
      const zypCameraView& camera = window->getCurrentCamera();
      // The area is stored as corner and extent, while the centre is what is kept: a corner at
      // (-50, -37.5) with an extent of 100 x 75 gives (0, 0).
      mLastCameraPosition.set(camera.area.point.x + camera.area.extent.x * 0.5f,
                              camera.area.point.y + camera.area.extent.y * 0.5f);
      mLastCameraZoom = camera.zoom;
   }
   // The tool and this scene edit stay readable while a callback of the tool deletes them.
   Hold self(this);
   LevelBuilderBaseTool* tool = toolFor(window);
   Hold heldTool(tool);
   if (!tool)
      return false;
   switch (status.type)
   {
   case MouseStatus::LeftMouseDown: return tool->onMouseDown(window, status);
   case MouseStatus::LeftMouseUp: return tool->onMouseUp(window, status);
   case MouseStatus::LeftMouseDragged: return tool->onMouseDragged(window, status);
   case MouseStatus::MouseMove: return tool->onMouseMove(window, status);
   case MouseStatus::RightMouseDown: return tool->onRightMouseDown(window, status);
   case MouseStatus::RightMouseUp: return tool->onRightMouseUp(window, status);
   case MouseStatus::RightMouseDragged: return tool->onRightMouseDragged(window, status);
   case MouseStatus::MiddleMouseDown: return tool->onMiddleMouseDown(window, status);
   case MouseStatus::MiddleMouseUp: return tool->onMiddleMouseUp(window, status);
   case MouseStatus::MiddleMouseDragged: return tool->onMiddleMouseDragged(window, status);
   case MouseStatus::MouseWheelUp: return tool->onMouseWheelUp(window, status);
   case MouseStatus::MouseWheelDown: return tool->onMouseWheelDown(window, status);
   default: return false;
   }
}

// Without a tool the key press counts as unhandled, whereas onKeyRepeat and onKeyUp answer true in
// that case.
bool LevelBuilderSceneEdit::onKeyDown(LevelBuilderSceneWindow* window, const GuiEvent& event)
{
   setLastWindow(window);
   Hold self(this);
   LevelBuilderBaseTool* tool = toolFor(window);
   Hold heldTool(tool);
   return tool && tool->onKeyDown(window, event);
}

bool LevelBuilderSceneEdit::onKeyRepeat(LevelBuilderSceneWindow* window, const GuiEvent& event)
{
   setLastWindow(window);
   Hold self(this);
   LevelBuilderBaseTool* tool = toolFor(window);
   Hold heldTool(tool);
   // With no tool the repeat is swallowed: the answer is true although nothing ran.
   return !tool || tool->onKeyRepeat(window, event);
}

bool LevelBuilderSceneEdit::onKeyUp(LevelBuilderSceneWindow* window, const GuiEvent& event)
{
   setLastWindow(window);
   Hold self(this);
   LevelBuilderBaseTool* tool = toolFor(window);
   Hold heldTool(tool);
   return !tool || tool->onKeyUp(window, event);
}

// ---- Acquisition ----

bool LevelBuilderSceneEdit::isAcquired(const SimObject* object) const
{
   for (U32 i = 0; i < mAcquiredObjects.size(); i++)
      if (mAcquiredObjects.at(i) == object)
         return true;
   return false;
}

// Tests both directions, since either alone would accept a partial match. For a group of A and B,
// acquiring only A fails the first loop, and acquiring A, B and an outside C fails the second.
bool LevelBuilderSceneEdit::acquisitionEquals(zypSceneObjectGroup* group)
{
   if (!group)
      return false;
   Vector<zypSceneObject*> members;
   group->collectSceneObjects(members);
   for (U32 i = 0; i < members.size(); i++)
      if (!isAcquired(members[i]))
         return false;
   for (U32 i = 0; i < mAcquiredObjects.size(); i++)
      if (!group->containsRecursive(mAcquiredObjects.at(i)))
         return false;
   return true;
}

// The order of the tests sets what scripts see: a wholly acquired group is reported as itself, two
// or more loose objects as the acquired set, and a single object by its own id.
SimObject* LevelBuilderSceneEdit::acquisitionObject()
{
   if (!mAcquiredGroup.isNull())
      return mAcquiredGroup;
   if (mAcquiredObjects.size() >= 2)
      return &mAcquiredObjects;
   return mAcquiredObjects.first();
}

// The active tool decides: without one, or if it refuses, the object does not stay acquired. The
// answers of the other tools are ignored.
void LevelBuilderSceneEdit::acquireObject(zypSceneObject* object)
{
   if (!object || isRemoved())
      return;
   // Callbacks may delete this scene edit, a tool or the object: each step re-checks.
   Hold self(this), heldObject(object);
   // Added before the tool is asked, so the tool already finds the object in the set; a refusal
   // takes it out again below.
   mAcquiredObjects.addObject(object);
   // The set has just changed, so an earlier group match no longer holds until it is tested again.
   mAcquiredGroup = nullptr;
   LevelBuilderBaseTool* active = getActiveTool();
   if (!active || !toolAcquires(active, object) || heldObject.removed() || self.removed())
   {
      if (!heldObject.removed() && !self.removed())
         mAcquiredObjects.removeObject(object);
      return;
   }
   // A group with a single member is not reported as a group; its object goes out through
   // onAcquireObject instead.
   zypSceneObjectGroup* group = object->getSceneObjectGroup();
   if (group && group->size() > 1 && acquisitionEquals(group))
   {
      mAcquiredGroup = group;
      callback("onAcquireObjectSet", group);
   }
   else if (mAcquiredObjects.size() >= 2)
      callback("onAcquireObjectSet", &mAcquiredObjects);
   else
      callback("onAcquireObject", object);
   if (self.removed())
      return;

   // The other tools hear of it over a copy of the set: a tool may leave meanwhile.
   std::vector<LevelBuilderBaseTool*> tools;
   std::vector<Hold> heldTools;
   // tools and heldTools run in parallel, so heldTools[i] tells whether tools[i] may still be
   // called. The active tool is looked up anew in each round, as a callback may switch it.
   holdTools(tools, heldTools);
   for (U32 i = 0; i < tools.size() && !heldObject.removed() && !self.removed(); i++)
      if (!heldTools[i].removed() && tools[i] != getActiveTool())
         toolAcquires(tools[i], object);
}

// Only the active tool is asked, once per member, and a member joins the set after it is accepted,
// not before as in acquireObject. If one of three members is refused and nothing else was
// acquired, the two others are reported as a loose set.
void LevelBuilderSceneEdit::acquireGroup(zypSceneObjectGroup* group)
{
   LevelBuilderBaseTool* active = getActiveTool();
   if (!group || !active || isRemoved())
      return;
   Hold self(this), heldGroup(group), heldActive(active);
   Vector<zypSceneObject*> members;
   group->collectSceneObjects(members);
   // Holds are taken for all members up front, because acquiring one may delete another that is
   // still waiting in the list.
   std::vector<Hold> heldMembers;
   for (U32 i = 0; i < members.size(); i++)
      heldMembers.emplace_back(members[i]);
   for (U32 i = 0; i < members.size() && !heldActive.removed() && !self.removed(); i++)
      if (!heldMembers[i].removed() && toolAcquires(active, members[i]) && !heldMembers[i].removed() &&
          !self.removed())
         mAcquiredObjects.addObject(members[i]);
   if (self.removed())
      return;
   if (!heldGroup.removed() && acquisitionEquals(group))
   {
      mAcquiredGroup = group;
      callback("onAcquireObjectSet", group);
   }
   else if (mAcquiredObjects.size() >= 2)
      callback("onAcquireObjectSet", &mAcquiredObjects);
   else if (mAcquiredObjects.size() == 1)
      callback("onAcquireObject", mAcquiredObjects.first());
}

void LevelBuilderSceneEdit::clearAcquisition(zypSceneObject* object)
{
   if (isRemoved())
      return;
   Hold self(this);
   if (!object)
   {
      // The first object is fetched anew each round, as the set shrinks with every release. If the
      // same object is still first afterwards, the loop stops, since it would otherwise never end.
      while (zypSceneObject* first = static_cast<zypSceneObject*>(mAcquiredObjects.first()))
      {
         clearAcquisition(first);
         if (self.removed() || mAcquiredObjects.first() == first)
            break;
      }
      return;
   }
   Hold heldObject(object);
   std::vector<LevelBuilderBaseTool*> tools;
   std::vector<Hold> heldTools;
   holdTools(tools, heldTools);
   // Tools are told while the object is still in the set; the script callback comes after it has
   // left.
   for (U32 i = 0; i < tools.size() && !heldObject.removed() && !self.removed(); i++)
      if (!heldTools[i].removed())
         tools[i]->onRelinquishObject(object);
   if (heldObject.removed() || self.removed())
      return;
   mAcquiredObjects.removeObject(object);
   callback("onRelinquishObject", object);
}

bool LevelBuilderSceneEdit::toolAcquires(LevelBuilderBaseTool* tool, zypSceneObject* object)
{
   Hold heldTool(tool);
   return tool->onAcquireObject(object);
}

// Fills both lists in the same order, so one index serves for both. Callers walk these copies
// because tools may join or leave the set during a callback.
void LevelBuilderSceneEdit::holdTools(std::vector<LevelBuilderBaseTool*>& tools, std::vector<Hold>& heldTools)
{
   tools.reserve(mToolSet.size());
   heldTools.reserve(mToolSet.size());
   for (U32 i = 0; i < mToolSet.size(); i++)
   {
      tools.push_back(static_cast<LevelBuilderBaseTool*>(mToolSet.at(i)));
      heldTools.emplace_back(tools.back());
   }
}

// ---- Change reports ----

void LevelBuilderSceneEdit::onAcquisitionChanged()
{
   callback("onObjectChanged", acquisitionObject());
}

// Mounted children are moved before the report, so scripts read their final positions.
void LevelBuilderSceneEdit::onAcquisitionSpatialChanged()
{
   Vector<zypSceneObject*> objects;
   mAcquiredObjects.collectSceneObjects(objects);
   for (zypSceneObject* object : objects)
      placeMountedChildren(object);
   callback("onObjectSpatialChanged", acquisitionObject());
}

void LevelBuilderSceneEdit::onObjectChanged(zypSceneObject* object)
{
   callback("onObjectChanged", object);
}

void LevelBuilderSceneEdit::onObjectSpatialChanged(zypSceneObject* object)
{
   if (!object)
      return;
   // The object's own placement is brought up to date first, since its children are placed from
   // it.
   object->updateSpatialConfig(true);
   placeMountedChildren(object);
   callback("onObjectSpatialChanged", object);
}

// Example: A carries B and C, and B carries D. The list starts as A, grows to A, B, C, and then D
// is added when B is handled. A child that could not be placed is not added, so nothing below it
// moves.
void LevelBuilderSceneEdit::placeMountedChildren(zypSceneObject* object)
{
   // Level by level down the mount chains (never circular; bounded all the same). A
   // move may run a script callback that deletes anything: every object is held.
   struct Held
   {
      zypSceneObject* object;
      Hold hold;
   };
   std::vector<Held> parents;
   parents.push_back(Held{object, Hold(object)});
   // Walked by index, because the list grows inside the loop and a reallocation would invalidate
   // iterators.
   for (size_t i = 0; i < parents.size() && i < MaxPlacedChildren; i++)
   {
      if (parents[i].hold.removed())
         continue;
      zypSceneObject* parent = parents[i].object;
      zypSceneObjectMount::calculateMountNodes(parent);
      // Gathered completely before any child moves, as a move can change the parent's list of
      // mounted children. Records with no count left, or whose child now names another parent, are
      // passed over.
      std::vector<Held> children;
      for (const zypMountedChild& record : parent->getMountedChildren())
         if (record.count > 0 && record.object && record.object->getMountParent() == parent)
            children.push_back(Held{record.object, Hold(record.object)});
      for (Held& child : children)
         if (!child.hold.removed() && placeOnMount(child.object))
            parents.push_back(std::move(child));
   }
}

bool LevelBuilderSceneEdit::placeOnMount(zypSceneObject* child)
{
   // Both the snap and the update may run callbacks, so a child deleted by either is reported as
   // not placed.
   Hold held(child);
   if (!zypSceneObjectMount::snapToMount(child))
      return false;
   child->updateSpatialConfig(true);
   return !held.removed();
}

// ---- Containers ----

void LevelBuilderSceneEdit::addToContainer(SimObject* container, SimObject* object)
{
   if (!container || !object)
      return;
   if (zypSceneObjectGroup* group = dynamic_cast<zypSceneObjectGroup*>(container))
   {
      group->addObject(object);
      return;
   }
   zypSceneGraph* graph = dynamic_cast<zypSceneGraph*>(container);
   if (!graph)
      return;
   if (zypSceneObjectGroup* group = dynamic_cast<zypSceneObjectGroup*>(object))
      graph->addToScene(group);
   else
      graph->addObject(object);
}

void LevelBuilderSceneEdit::removeFromContainer(SimObject* container, SimObject* object)
{
   if (!container || !object)
      return;
   if (zypSceneObjectGroup* group = dynamic_cast<zypSceneObjectGroup*>(container))
   {
      group->removeObject(object);
      return;
   }
   // An object that is not in this very graph is left alone, so a stale container cannot pull it
   // out of another scene.
   zypSceneGraph* graph = dynamic_cast<zypSceneGraph*>(container);
   if (!graph || zypSceneObjectGroup::getSceneGraphOf(object) != graph)
      return;
   if (zypSceneObjectGroup* group = dynamic_cast<zypSceneObjectGroup*>(object))
      graph->removeFromScene(group);
   else if (zypSceneObject* sceneObject = dynamic_cast<zypSceneObject*>(object))
      graph->removeFromScene(sceneObject);
}

// Either end may be null: a null source only adds, and a null target only takes out.
void LevelBuilderSceneEdit::moveBetween(SimObject* from, SimObject* to, SimObject* object)
{
   removeFromContainer(from, object);
   addToContainer(to, object);
}

// ---- Recycle bin ----

bool LevelBuilderSceneEdit::isRecycled(const SimObject* object) const
{
   for (U32 i = 0; i < mRecycleBin.size(); i++)
      if (mRecycleBin[i].object == object)
         return true;
   return false;
}

// An index is good only until the bin changes: erasing entry 0 of three puts entry 2 in its place.
SimObject* LevelBuilderSceneEdit::getRecycledObject(S32 index) const
{
   if (index < 0 || U32(index) >= mRecycleBin.size())
      return nullptr;
   return mRecycleBin[U32(index)].object;
}

void LevelBuilderSceneEdit::moveToRecycleBin(SimObject* object)
{
   // An object is binned once: a second entry would remember no container.
   if (!object || isRecycled(object))
      return;
   // The group is read first: leaving the scene also takes the object out of its group.
   SimObject* group = zypSceneObjectGroup::getParentGroup(object);
   zypSceneGraph* graph = zypSceneObjectGroup::getSceneGraphOf(object);
   // Its mounts are taken apart first: leaving the scene would drop them (and delete owned children).
   zypSceneObject* sceneObject = dynamic_cast<zypSceneObject*>(object);
   if (sceneObject && sceneObject->getSceneGraph())
      takeApartMounts(sceneObject);
   if (graph)
      removeFromContainer(graph, object);
   if (group)
      removeFromContainer(group, object);
   // The group is preferred, being the closer container; the graph is remembered only for an
   // object outside any group. Both are null for an object that was in neither.
   SimObject* container = group ? group : graph;
   watch(object);
   watch(container);
   mRecycleBin.push_back({container, object, false});
}

void LevelBuilderSceneEdit::moveFromRecycleBin(SimObject* object)
{
   S32 index = -1;
   for (U32 i = 0; i < mRecycleBin.size() && index < 0; i++)
      if (mRecycleBin[i].object == object)
         index = S32(i);
   // A vanished container restores nothing: the object stays binned.
   if (index < 0 || mRecycleBin[U32(index)].containerLost || isRemoved())
      return;
   Hold self(this);
   // A copy, since adding the object back may run code that changes the bin.
   RecycledObject entry = mRecycleBin[U32(index)];
   // Null here means the object never had a container, as lost ones have returned above. Such an
   // object just leaves the bin, with no callback.
   if (entry.container)
   {
      if (zypSceneObject* sceneObject = dynamic_cast<zypSceneObject*>(object))
         sceneObject->getPhysics().setSpatialDirty();
      addToContainer(entry.container, object);
      // Runs before the callback, so scripts see the object mounted again. The entry itself is
      // still in the bin at that point, and isRecycled answers true during the callback.
      restoreMounts();
      callback("onObjectResurrected", object);
      if (self.removed())
         return;
   }
   // The callback may have changed the bin (or deleted the object).
   for (U32 i = 0; i < mRecycleBin.size(); i++)
      if (mRecycleBin[i].object == object)
      {
         // Searched again by pointer, since the earlier index may now name another entry. A
         // deleted object has no entry left, so nothing is released twice.
         RecycledObject found = mRecycleBin[i];
         mRecycleBin.erase_fast(i);
         unwatch(found.object);
         unwatch(found.container);
         break;
      }
}

// ---- Mounts of binned objects ----

void LevelBuilderSceneEdit::takeApartMounts(zypSceneObject* object)
{
   // The settings are read before the dismount, while the mount still exists.
   auto remember = [this](zypSceneObject* child) {
      mBinnedMounts.push_back(mountOf(child));
      zypSceneObjectMount::dismount(child);
   };
   if (object->getMountParent())
      remember(object);
   // Copied first, because each dismount changes the list being read.
   std::vector<zypSceneObject*> children;
   for (const zypMountedChild& record : object->getMountedChildren())
      if (record.count > 0 && record.object && record.object->getMountParent() == object)
         children.push_back(record.object);
   for (zypSceneObject* child : children)
      remember(child);
}

// The object pointers in the record turn null when their objects are deleted, which is how remount
// and restoreMounts notice a loss.
LevelBuilderSceneEdit::BinnedMount LevelBuilderSceneEdit::mountOf(zypSceneObject* child)
{
   return BinnedMount{child, child->getMountParent(), zypSceneObjectMount::settingsOf(child)};
}

bool LevelBuilderSceneEdit::remount(const BinnedMount& mount)
{
   zypSceneObject* child = mount.child;
   zypSceneObject* parent = mount.parent;
   // A negative answer from mountWith means the mount was refused.
   return child && parent && zypSceneObjectMount::mountWith(child, parent, mount.settings) >= 0;
}

// Example: B and its child C are both binned. When B returns, C has no scene, so the record waits;
// when C returns to the same scene, it is mounted and the record is erased.
void LevelBuilderSceneEdit::restoreMounts()
{
   for (size_t i = 0; i < mBinnedMounts.size();)
   {
      BinnedMount& mount = mBinnedMounts[i];
      zypSceneObject* child = mount.child;
      zypSceneObject* parent = mount.parent;
      // A mount one of whose objects was deleted is gone; one still waiting for an object stays.
      if (child && parent && (!child->getSceneGraph() || child->getSceneGraph() != parent->getSceneGraph()))
      {
         i++;
         continue;
      }
      // A child that has been mounted elsewhere meanwhile keeps its new mount. The record is
      // dropped in that case too, as it is when remounting is refused.
      if (child && parent && !child->getIsMounted())
         remount(mount);
      mBinnedMounts.erase(mBinnedMounts.begin() + std::ptrdiff_t(i));
   }
}

// ---- Delete, group, break apart ----

void LevelBuilderSceneEdit::deleteAcquiredObjects()
{
   if (isRemoved())
      return;
   Hold self(this);
   // Owned here until addToManager hands it to the undo manager; on the other path it is deleted.
   UndoDeleteAction* action = new UndoDeleteAction(this);
   while (zypSceneObject* object = static_cast<zypSceneObject*>(mAcquiredObjects.first()))
   {
      Hold heldObject(object);
      clearAcquisition(object);
      if (self.removed())
         break;
      if (heldObject.removed())
         continue;
      // Still acquired after being relinquished: stopping here avoids taking the same first object
      // forever.
      if (isAcquired(object))
         break;
      // Read before binning, which takes the object out of its group. The group is binned as well
      // once its last member has gone.
      zypSceneObjectGroup* group = object->getSceneObjectGroup();
      action->addObject(object, group, true);
      moveToRecycleBin(object);
      if (group && group->size() == 0)
         moveToRecycleBin(group);
      callback("onObjectDeleted", object);
      if (self.removed())
         break;
   }
   // A scene edit deleted meanwhile records nothing: the action would outlive its manager.
   if (!action->isEmpty() && !self.removed())
      action->addToManager(&mUndoManager);
   else
      delete action;
   // Called only if scripts define it, and even when nothing was deleted.
   if (Con::isFunction("refreshTreeView"))
      Con::executef(1, "refreshTreeView");
}
