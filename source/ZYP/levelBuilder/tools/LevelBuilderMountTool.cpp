/*
 * Carries one object with the mouse and turns the click that puts it down into a path attachment,
 * a mount or a plain move, recorded with the scene edit's undo manager. A press with nothing
 * carried makes the picked object the acquisition, which leads back here through onAcquireObject
 * and editObject. The alpha and position saved there serve twice: a cancelled carry restores them,
 * and a committed one gives the position to its undo action as the old place. Reports and commits
 * run callbacks that may delete the tool or its objects, so methods take a Hold first and test it
 * before going on.
 */
#include "ZYP/levelBuilder/tools/LevelBuilderMountTool.h"
#include "ZYP/content/zypPath.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneObjectMount.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"
#include "ZYP/levelBuilder/undo/UndoDismountAction.h"
#include "ZYP/levelBuilder/undo/UndoMountMoveAction.h"
#include "ZYP/levelBuilder/undo/UndoPathDetachAction.h"
#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"

#include <cmath>

IMPLEMENT_CONOBJECT(LevelBuilderMountTool);

namespace {

// Shift (left or right) turns every snap off.
constexpr U8 ShiftBits = 1 | 2;

F32 distance(const Point2F& a, const Point2F& b)
{
   return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

/// Takes the candidate when it is strictly closer to the mouse than the target.
bool closer(const Point2F& mouse, const Point2F& candidate, Point2F& target, F32& best)
{
   const F32 d = distance(mouse, candidate);
   // Strictly less, so a candidate as far away as the current best loses and the earlier one
   // stays. With the best starting at 2.5, a point exactly 2.5 away does not snap.
   if (!(d < best))
      return false;
   target = candidate;
   best = d;
   return true;
}

}  // namespace

LevelBuilderMountTool::LevelBuilderMountTool()
{
   setToolName("Mount Tool");
   mNutSize = 8;
}

// ---- Activation ----

bool LevelBuilderMountTool::onActivate(LevelBuilderSceneWindow* window)
{
   if (!Parent::onActivate(window))
      return false;
   // Cleared before the acquired object is picked up, because editObject would otherwise begin by
   // finishing a carry left from before.
   mEditObject = nullptr;
   mJustPickedUp = false;
   setDebugBit(true);
   // An object selected before the tool was picked is the one it carries.
   if (LevelBuilderSceneEdit* sceneEdit = window->getSceneEdit())
      if (zypSceneObject* acquired = dynamic_cast<zypSceneObject*>(sceneEdit->getAcquiredObjects().first()))
         editObject(acquired);
   return true;
}

void LevelBuilderMountTool::onDeactivate()
{
   // A callback that deletes this tool deactivates it through its removal.
   Hold self(this);
   // Finishing and the debug bit both go through the tool window, so they come before the base
   // class deactivates.
   finishEdit();
   if (self.removed())
      return;
   // Without a window finishEdit cannot run; the carried object still goes back.
   restoreState();
   setDebugBit(false);
   mEditObject = nullptr;
   Parent::onDeactivate();
}

void LevelBuilderMountTool::setDebugBit(bool on)
{
   LevelBuilderSceneWindow* window = getToolWindow();
   zypSceneGraph* graph = window ? window->getSceneGraph() : nullptr;
   if (!graph)
      return;
   // Only the link point bit changes and the other debug drawing stays as it was: a mask of 3
   // becomes 7 when turned on, and 7 becomes 3 when turned off.
   const U32 mask = graph->getDebugMask();
   graph->setDebugMask(on ? (mask | LinkPointDebugBit) : (mask & ~LinkPointDebugBit));
}

// ---- Acquisition ----

bool LevelBuilderMountTool::onAcquireObject(zypSceneObject* object)
{
   LevelBuilderSceneWindow* window = getToolWindow();
   if (!window || !mActive)
      return false;
   // While one object is carried, a further acquisition does not replace it unless this tool is
   // the window's override. The answer is true either way.
   if (mEditObject.isNull() || window->getToolOverride() == this)
   {
      Hold self(this);
      // Needed although editObject finishes an earlier carry itself: for the object already
      // carried editObject returns at once, whereas finishing here puts it back and starts a fresh
      // carry.
      finishEdit();
      if (self.removed())
         return false;
      editObject(object);
   }
   return true;
}

void LevelBuilderMountTool::onRelinquishObject(zypSceneObject* object)
{
   // Other objects may leave the acquisition without ending the carry. The null test matters
   // because a null object would equal an empty mEditObject.
   if (object && object == mEditObject)
      finishEdit();
}

// ---- Editing ----

void LevelBuilderMountTool::editObject(zypSceneObject* object)
{
   if (!object || isRemoved())
      return;
   // Going on would put the object back where it was picked up and report a finished edit, only to
   // pick it up again.
   if (mEditObject == object)
      return;
   // finishEdit reports the change: its callbacks may delete this tool or the object.
   Hold self(this), heldObject(object);
   finishEdit();
   if (heldObject.removed() || self.removed())
      return;
   // Without a window finishEdit cannot run; the earlier object still goes back.
   restoreState();
   // Read only after the earlier carry has ended, so the saved values are the object's own and not
   // the carry's. An alpha of 0.8 is saved, shown as 0.5 while carried, and comes back as 0.8.
   ColorF blend = object->getBlendColor();
   mSavedAlpha = blend.alpha;
   blend.alpha = 0.5f;
   object->setBlendColor(blend);
   mSavedPosition = object->getPosition();
   mEditObject = object;
}

void LevelBuilderMountTool::restoreState()
{
   if (mEditObject.isNull())
      return;
   zypSceneObject* object = mEditObject;
   mEditObject = nullptr;
   // The current colour is read again and only its alpha replaced, so a colour change made during
   // the carry survives.
   ColorF blend = object->getBlendColor();
   blend.alpha = mSavedAlpha;
   object->setBlendColor(blend);
   object->setPosition(mSavedPosition);
   object->updateSpatialConfig(true);
   // What is mounted on it goes back with it (the placement holds what it moves).
   LevelBuilderSceneEdit::placeFollowers(object);
}

void LevelBuilderMountTool::endCarry(bool putBack)
{
   LevelBuilderSceneWindow* window = getToolWindow();
   if (mEditObject.isNull() || !window)
      return;
   zypSceneObject* object = mEditObject;
   LevelBuilderSceneEdit* sceneEdit = window->getSceneEdit();
   // The reports run callbacks that may delete this tool, the object or the scene edit.
   Hold self(this), heldObject(object), heldEdit(sceneEdit);
   ColorF blend = object->getBlendColor();
   blend.alpha = mSavedAlpha;
   object->setBlendColor(blend);
   // Emptied before the reports below: a callback that calls finishEdit or relinquishes the object
   // then finds nothing carried, and the carry cannot end twice.
   mEditObject = nullptr;
   if (putBack)
   {
      // The position is set before the report, so the scene edit sees the object already back.
      // Without a scene edit the object's spatial data is refreshed directly.
      object->setPosition(mSavedPosition);
      if (sceneEdit)
         sceneEdit->onObjectSpatialChanged(object);
      else
         object->updateSpatialConfig(true);
   }
   if (sceneEdit && !heldEdit.removed() && !heldObject.removed())
      sceneEdit->onObjectChanged(object);
   // The script callback comes last and runs for a committed click as well as for a cancelled
   // carry; it gets the object's id as text.
   if (!heldObject.removed() && !self.removed())
      Con::executef(this, 2, "onFinishEdit", object->getIdString());
}

bool LevelBuilderMountTool::carrying(LevelBuilderSceneWindow* window) const
{
   // Events from a window other than the tool's own do not count as carrying, so the handlers
   // leave them alone.
   return !mEditObject.isNull() && window && window == getToolWindow();
}

// ---- Carrying ----

Point2F LevelBuilderMountTool::snapTarget(const MouseStatus& status, const zypSceneObject* carried)
{
   const Point2F& mouse = status.worldPoint;
   if (status.modifier & ShiftBits)
      return mouse;
   Point2F target = mouse;
   // The best distance is shared by all candidates and shrinks with each hit: after a path node at
   // 2.0, a link point at 1.2 takes over and a later one at 1.5 is ignored.
   F32 best = SnapDistance;
   // Collected with |= so that closer still runs after the first hit; a short-circuiting || would
   // stop the search at the first candidate in reach.
   bool snapped = false;
   // Path nodes snap wherever the path's area lies: a node is often at its edge.
   for (zypPath* path : pathsOf(carried))
      for (U32 i = 0; i < path->getNodeCount(); i++)
         snapped |= closer(mouse, path->getNodeRecord(S32(i)).position(), target, best);
   for (zypSceneObject* object : status.pickList)
   {
      // Paths are skipped because their nodes were tried above, and the carried object because it
      // would snap to itself.
      if (!object || object == carried || dynamic_cast<zypPath*>(object))
         continue;
      for (const zypLinkPoint& point : object->getLinkPoints())
         snapped |= closer(mouse, point.worldPoint, target, best);
      // An object's position is tried only while nothing has snapped yet. A link point 2.4 away
      // therefore keeps the target even when the object's position is 0.5 away.
      if (!snapped)
         snapped = closer(mouse, object->getPosition(), target, best);
   }
   return snapped ? target : mouse;
}

std::vector<zypPath*> LevelBuilderMountTool::pathsOf(const zypSceneObject* carried)
{
   std::vector<zypPath*> paths;
   zypSceneGraph* graph = carried ? carried->getSceneGraph() : nullptr;
   // The carried object may itself be a path; it is left out so that it cannot snap or attach to
   // its own nodes. A null object or one without a scene graph gives an empty list.
   for (U32 i = 0; graph && i < graph->getSceneObjectCount(); i++)
      if (zypPath* path = dynamic_cast<zypPath*>(graph->getSceneObject(i)); path && path != carried)
         paths.push_back(path);
   return paths;
}

zypPath* LevelBuilderMountTool::pathNodeUnder(const zypSceneObject* object, S32& node)
{
   // This relies on snapTarget having copied a node's position onto the object: a gap of 0.001 on
   // one axis already counts as off the node. The first match in scene order wins, and without a
   // match the node argument keeps its value.
   const Point2F& position = object->getPosition();
   for (zypPath* path : pathsOf(object))
      for (U32 i = 0; i < path->getNodeCount(); i++)
      {
         const Point2F at = path->getNodeRecord(S32(i)).position();
         if (std::fabs(at.x - position.x) < 0.0001f && std::fabs(at.y - position.y) < 0.0001f)
         {
            node = S32(i);
            return path;
         }
      }
   return nullptr;
}

bool LevelBuilderMountTool::onMouseMove(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   if (!carrying(window))
      return false;
   // The object itself is moved, not a preview, and no undo action is made here. The click later
   // records the whole way from the saved position in one step.
   mEditObject->setPosition(snapTarget(status, mEditObject));
   if (LevelBuilderSceneEdit* sceneEdit = window->getSceneEdit())
      sceneEdit->onObjectSpatialChanged(mEditObject);
   return true;
}

bool LevelBuilderMountTool::onRightMouseDown(LevelBuilderSceneWindow* window, const MouseStatus&)
{
   if (!carrying(window))
      return false;
   // A right press cancels: the object returns to its pick-up place and no undo action is added.
   finishEdit();
   return true;
}

// ---- Committing ----

bool LevelBuilderMountTool::onMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   if (!carrying(window))
      return pickUp(window, status);
   // The second press of the double click that picked the object up leaves it carried.
   const bool secondPress = mJustPickedUp && status.clickCount > 1;
   // Cleared by whichever press comes next, so the flag swallows one press at most. In a double
   // click the first press picks up, the second is ignored here, and a third puts the object down.
   mJustPickedUp = false;
   if (secondPress)
      return true;
   LevelBuilderSceneEdit* sceneEdit = window->getSceneEdit();
   if (!sceneEdit)
      return false;
   // The commits' callbacks may delete this tool, the scene edit or the objects.
   Hold self(this), heldEdit(sceneEdit);
   S32 node = -1;
   bool recorded = false;
   // A path node exactly under the object goes before any object in the pick list. If the
   // attachment is refused, recorded stays false and the mount is tried next.
   if (zypPath* path = pathNodeUnder(mEditObject, node))
      recorded = commitAttach(sceneEdit, path, node);
   for (U32 i = 0; i < status.pickList.size() && !recorded && !mEditObject.isNull() && !heldEdit.removed(); i++)
   {
      zypSceneObject* object = status.pickList[i];
      if (!object || object == mEditObject || dynamic_cast<zypPath*>(object))
         continue;
      // The front-most other object takes the mount; a refused mount records the move.
      recorded = commitMount(sceneEdit, object);
      break;
   }
   // Reached when nothing was there to take the object or the attachment and mount were refused. A
   // carry already ended by a callback has emptied mEditObject and records nothing.
   if (!recorded && !mEditObject.isNull() && !self.removed() && !heldEdit.removed())
      commitMove(sceneEdit);
   // False keeps the object where the commit left it; only the alpha is restored and the change
   // reported.
   if (!self.removed())
      endCarry(false);
   return true;
}

bool LevelBuilderMountTool::pickUp(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   LevelBuilderSceneEdit* sceneEdit = window ? window->getSceneEdit() : nullptr;
   zypSceneObject* object = status.firstPickPoint;
   if (!sceneEdit || !object || window != getToolWindow())
      return false;
   // The object becomes the acquisition, which this tool picks up as it acquires it.
   Hold self(this), heldEdit(sceneEdit), heldObject(object);
   // Cleared first, so the picked object becomes the acquisition by itself and is not added to an
   // earlier selection.
   sceneEdit->clearAcquisition();
   if (!heldEdit.removed() && !heldObject.removed() && !self.removed())
      sceneEdit->acquireObject(object);
   // Covers an acquisition that did not reach onAcquireObject or was turned down there: the object
   // is then picked up directly.
   if (!heldObject.removed() && !self.removed() && mEditObject != object)
      editObject(object);
   // Set only if the object really is carried now, since a callback may have ended the carry at
   // once.
   if (!self.removed())
      mJustPickedUp = mEditObject == object;
   return true;
}

bool LevelBuilderMountTool::commitMount(LevelBuilderSceneEdit* sceneEdit, zypSceneObject* parentObject)
{
   zypSceneObject* object = mEditObject;
   zypSceneObject* parent = parentObject;
   LevelBuilderMountSettings settings;
   settings.offset = parent->getLocalPoint(object->getPosition());
   // The sign turns on each flipped axis: on a parent flipped in x, the local point (0.5, 0.2)
   // becomes the mount offset (-0.5, 0.2).
   if (parent->getFlipX())
      settings.offset.x = -settings.offset.x;
   if (parent->getFlipY())
      settings.offset.y = -settings.offset.y;
   // The point count and the old mount must both be read before mounting. Comparing the counts
   // afterwards tells the undo action whether the mount created a link point on the parent.
   const U32 pointsBefore = parent->getLinkPoints().size();
   const LevelBuilderSceneEdit::BinnedMount previous = LevelBuilderSceneEdit::mountOf(object);
   const S32 id = zypSceneObjectMount::mount(object, parent, settings.offset, settings.force, settings.trackRotation,
                                             settings.sendToMount, settings.owned, settings.inheritAttributes);
   // A negative id is a refusal; the caller then records the plain move instead.
   if (id < 0)
      return false;
   // The old place is the one saved at pick-up, because the object's present position is already
   // the snapped one.
   UndoMountAction* action = new UndoMountAction(sceneEdit, object, parent, mSavedPosition, settings);
   action->setMadeLinkPoint(parent->getLinkPoints().size() > pointsBefore);
   action->setPreviousMount(previous);
   recordAndReport(sceneEdit, action, object, parent);
   return true;
}

bool LevelBuilderMountTool::commitAttach(LevelBuilderSceneEdit* sceneEdit, zypPath* path, S32 node)
{
   zypSceneObject* object = mEditObject;
   // An object already on a path is refused, so the click goes on to the mount or the move.
   if (node < 0 || object->getAttachedToPath())
      return false;
   LevelBuilderPathSettings settings;
   // The end node is the one before the start: node 3 gives 3 and 2, node 0 gives 0 and -1.
   settings.startNode = node;
   settings.endNode = node - 1;
   path->attachObject(object, settings.speed, settings.direction, settings.orient, settings.startNode,
                      settings.endNode, U32(settings.followMode), U32(settings.loops), false);
   // Taken again after attaching, so the undo action records the attachment as settingsOf finds it
   // and not merely the settings asked for.
   settings = UndoPathAttachAction::settingsOf(path, object, settings);
   recordAndReport(sceneEdit, new UndoPathAttachAction(sceneEdit, object, path, mSavedPosition, settings), object,
                   path);
   return true;
}

void LevelBuilderMountTool::recordAndReport(LevelBuilderSceneEdit* sceneEdit, UndoAction* action,
                                            zypSceneObject* object, zypSceneObject* other)
{
   // All three are held from the start because the report on the first object may delete the
   // second or the scene edit. The action goes to the manager before either report.
   Hold heldEdit(sceneEdit), heldObject(object), heldOther(other);
   action->addToManager(&sceneEdit->getUndoManager());
   if (!heldEdit.removed() && !heldObject.removed())
      sceneEdit->onObjectChanged(object);
   if (!heldEdit.removed() && !heldOther.removed())
      sceneEdit->onObjectChanged(other);
}

void LevelBuilderMountTool::commitMove(LevelBuilderSceneEdit* sceneEdit)
{
   UndoMountMoveAction* action =
      new UndoMountMoveAction(sceneEdit, mEditObject, mSavedPosition, mEditObject->getPosition());
   action->addToManager(&sceneEdit->getUndoManager());
}

// ---- Dismounting ----

bool LevelBuilderMountTool::dismountMounted(LevelBuilderSceneEdit* sceneEdit, zypSceneObject* child)
{
   zypSceneObject* object = child;
   zypSceneObject* parent = child ? child->getMountParent() : nullptr;
   if (!sceneEdit || !parent)
      return false;
   // Dismounting and moving may run callbacks that delete either object.
   Hold heldObject(object), heldParent(parent);
   // Copied while the object is still mounted, as the undo action needs the values that describe
   // the mount being undone.
   LevelBuilderMountSettings settings;
   settings.offset = object->getMountOffset();
   settings.force = object->getMountForce();
   settings.trackRotation = object->getMountTrackRotation();
   settings.owned = object->getMountOwned();
   settings.inheritAttributes = object->getMountInheritAttributes();
   settings.sendToMount = true;
   // False also covers an object deleted during the dismount, so the caller has to test its own
   // Hold before touching the object.
   if (!zypSceneObjectMount::dismount(object) || heldObject.removed())
      return false;
   const Point2F position = object->getPosition() + Point2F(10.0f, 10.0f);
   object->setPosition(position);
   // The dismount has happened, hence true, but with one of the two gone there is no pair left to
   // record.
   if (heldObject.removed() || heldParent.removed())
      return true;
   recordAndReport(sceneEdit, new UndoDismountAction(sceneEdit, object, parent, position, settings), object, parent);
   return true;
}

bool LevelBuilderMountTool::dismountObject(LevelBuilderSceneEdit* sceneEdit, zypSceneObject* object)
{
   if (!sceneEdit || !object)
      return false;
   // The change reports may delete the scene edit or the object.
   Hold heldEdit(sceneEdit), heldObject(object);
   // A mount goes before a path: an object that is on both loses only its mount in this call.
   if (!dismountMounted(sceneEdit, object))
   {
      if (heldObject.removed())
         return false;
      zypPath* path = dynamic_cast<zypPath*>(object->getAttachedToPath());
      if (!path)
         return false;
      Hold heldPath(path);
      // Read before detachObject, which ends the attachment these settings describe.
      const LevelBuilderPathSettings settings = UndoPathAttachAction::settingsOf(path, object, {});
      path->detachObject(object);
      const Point2F position = object->getPosition() + Point2F(10.0f, 10.0f);
      object->setPosition(position);
      if (!heldObject.removed() && !heldPath.removed())
         recordAndReport(sceneEdit, new UndoPathDetachAction(sceneEdit, object, path, position, settings), object,
                         path);
   }
   // Moved off its parent or path: what is mounted on it follows.
   if (!heldObject.removed() && !heldEdit.removed())
      sceneEdit->onObjectSpatialChanged(object);
   if (!heldEdit.removed())
      sceneEdit->updateAcquiredObjectSet();
   return true;
}
