/*
 * Turns mouse and key events into edits of the scene edit's acquired objects. A press chooses the
 * mode, drags act by that mode, and the release finishes the gesture and resets the state. Moves,
 * scales, rotations and nudges change the objects live: an undo action is opened beforehand and
 * gets its new values at the end, while selection changes build theirs within one call. Calls into
 * the scene edit can end with the tool removed, so handlers hold it and test the hold before
 * touching members again.
 */
#include "ZYP/levelBuilder/tools/LevelBuilderSelectionTool.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"
#include "ZYP/levelBuilder/undo/UndoMoveAction.h"
#include "ZYP/levelBuilder/undo/UndoRotateAction.h"
#include "ZYP/levelBuilder/undo/UndoScaleAction.h"
#include "ZYP/levelBuilder/undo/UndoSelectAction.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "platform/glEntryPoints.h"
#include "platform/platformInput.h"
#include "ygl/dgl.h"

#include <cmath>
#include <vector>

IMPLEMENT_CONOBJECT(LevelBuilderSelectionTool);

namespace {

constexpr F32 Pi = 3.14159265358979323846f;

bool shiftHeld(U8 modifier)
{
   // Two bits stand for the key and either is enough. Modifier 6 counts as both shift (6 & 3 = 2)
   // and ctrl (6 & 12 = 4).
   return (modifier & (1 | 2)) != 0;
}

bool ctrlHeld(U8 modifier)
{
   return (modifier & (4 | 8)) != 0;
}

bool altHeld(U8 modifier)
{
   return (modifier & (16 | 32)) != 0;
}

template <class Rect>
F32 diagonal(const Rect& r)
{
   // Serves integer and float rectangles alike; the sides become floats before they are
   // multiplied, so large pixel sizes cannot overflow an integer.
   return std::sqrt(F32(r.extent.x) * F32(r.extent.x) + F32(r.extent.y) * F32(r.extent.y));
}

bool isArrowKey(U8 keyCode)
{
   return keyCode == KeyLeft || keyCode == KeyUp || keyCode == KeyRight || keyCode == KeyDown;
}

Point2F arrowStep(U8 keyCode)
{
   switch (keyCode)
   {
   case KeyLeft: return Point2F(-1.0f, 0.0f);
   case KeyUp: return Point2F(0.0f, -1.0f);
   case KeyRight: return Point2F(1.0f, 0.0f);
   // Down shares the default, so any other key would step down too. Callers must test with
   // isArrowKey first.
   default: return Point2F(0.0f, 1.0f);
   }
}

/// Whether the object is mounted to or travels on something outside the acquisition.
bool tiedOutside(LevelBuilderSceneEdit* sceneEdit, zypSceneObject* object)
{
   zypSceneObject* parent = object->getMountParent();
   SimObject* path = object->getAttachedToPath();
   // A parent or path that is acquired as well is no obstacle, since it belongs to the same edit.
   return (parent && !sceneEdit->isAcquired(parent)) || (path && !sceneEdit->isAcquired(path));
}

/// Whether an acquired object is tied outside the acquisition: a drag or nudge moves none.
bool acquisitionTiedOutside(LevelBuilderSceneEdit* sceneEdit)
{
   Vector<zypSceneObject*> objects;
   sceneEdit->getAcquiredObjects().collectSceneObjects(objects);
   for (zypSceneObject* object : objects)
      if (tiedOutside(sceneEdit, object))
         return true;
   return false;
}

/// Whether the rotation (degrees) lies off the right angles by 0.0001 or more.
bool offRightAngle(F32 degrees)
{
   // fmod keeps the sign, so -90 stays -90 and is lifted to 270 below. 360 is in the list as well
   // as 0 because 359.99995 must count as a right angle.
   F32 r = std::fmod(degrees, 360.0f);
   if (r < 0.0f)
      r += 360.0f;
   for (F32 right : {0.0f, 90.0f, 180.0f, 270.0f, 360.0f})
      if (std::fabs(r - right) < 0.0001f)
         return false;
   return true;
}

/// The rectangle's pixel rectangle in canvas coordinates.
RectI toCanvas(LevelBuilderSceneWindow* window, RectI rect)
{
   rect.point = window->localToGlobalCoord(rect.point);
   return rect;
}

void prepareDrawing()
{
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glDisable(GL_TEXTURE_2D);
}

}  // namespace

LevelBuilderSelectionTool::LevelBuilderSelectionTool()
{
   mToolName = StringTable->insert("Selection Tool");
}

LevelBuilderSelectionTool::~LevelBuilderSelectionTool()
{
   dropPendingAction();
}

void LevelBuilderSelectionTool::onRemove()
{
   dropPendingAction();
   Parent::onRemove();
}

void LevelBuilderSelectionTool::onDeactivate()
{
   // A drag or nudge cut short (another tool, the window going) keeps its change as one step.
   LevelBuilderSceneWindow* window = getToolWindow();
   // Handing over the action can lead to the tool's removal, so the hold is taken first and the
   // members below are reset only if the tool is still there.
   Hold self(this);
   finishPendingAction(window ? window->getSceneEdit() : nullptr, mMoved);
   if (self.removed())
      return;
   mBusy = false;
   mMode = ModeNone;
   mBoxRect.set(0, 0, -1, -1);
   Parent::onDeactivate();
}

// ---- Pending action ----

void LevelBuilderSelectionTool::dropPendingAction()
{
   delete mPendingAction;
   mPendingAction = nullptr;
   mPendingNudge = false;
}

void LevelBuilderSelectionTool::finishPendingAction(LevelBuilderSceneEdit* sceneEdit, bool changed)
{
   UndoSceneEditAction* action = mPendingAction;
   // The member is emptied before the action is used, so a call that comes back into the tool
   // cannot finish or delete the same action twice.
   mPendingAction = nullptr;
   mPendingNudge = false;
   if (!action)
      return;
   // Objects deleted meanwhile have left the action; an empty one restores nothing.
   if (!changed || !sceneEdit || action->isEmpty())
   {
      delete action;
      return;
   }
   // These are the three kinds the open methods create. A new kind needs its own branch here, or
   // it would reach the manager without its new values.
   if (auto* move = dynamic_cast<UndoMoveAction*>(action))
      move->recordNewValues();
   else if (auto* scale = dynamic_cast<UndoScaleAction*>(action))
      scale->recordNewValues();
   else if (auto* rotate = dynamic_cast<UndoRotateAction*>(action))
      rotate->recordNewValues();
   // From here the manager holds the action; the tool has already let go of its pointer.
   action->addToManager(&sceneEdit->getUndoManager());
}

namespace {

/// Action, holding every acquired object, as the tool's new pending action.
template <class Action>
Action* holdAcquired(LevelBuilderSceneEdit* sceneEdit, Action* action)
{
   // Runs before the gesture changes anything, so the action meets the objects in their starting
   // state.
   Vector<zypSceneObject*> objects;
   sceneEdit->getAcquiredObjects().collectSceneObjects(objects);
   for (zypSceneObject* object : objects)
      action->addObject(object);
   return action;
}

}  // namespace

void LevelBuilderSelectionTool::openMoveAction(LevelBuilderSceneEdit* sceneEdit, const char* name)
{
   // An action still open is deleted first; overwriting the pointer would leak it.
   dropPendingAction();
   mPendingAction = holdAcquired(sceneEdit, new UndoMoveAction(sceneEdit, name));
}

void LevelBuilderSelectionTool::openScaleAction(LevelBuilderSceneEdit* sceneEdit)
{
   dropPendingAction();
   mPendingAction = holdAcquired(sceneEdit, new UndoScaleAction(sceneEdit));
}

void LevelBuilderSelectionTool::openRotateAction(LevelBuilderSceneEdit* sceneEdit)
{
   dropPendingAction();
   mPendingAction = holdAcquired(sceneEdit, new UndoRotateAction(sceneEdit));
}

// ---- Keys ----

bool LevelBuilderSelectionTool::nudgeAcquisition(LevelBuilderSceneWindow* window, U8 keyCode, bool large)
{
   LevelBuilderSceneEdit* sceneEdit = window ? window->getSceneEdit() : nullptr;
   if (!sceneEdit)
      return false;
   zypSceneObjectSet& set = sceneEdit->getAcquiredObjects();
   if (set.size() == 0)
      return true;
   // The flag outlives the call: rendering reads it to show the refusal, and onKeyDown reads it to
   // decide whether the nudge moved anything.
   mBlockedMoveMessage = acquisitionTiedOutside(sceneEdit);
   if (mBlockedMoveMessage)
      return true;
   // The centre is taken from the bounds, so they are brought up to date before the step is added
   // to it.
   set.updateBounds();
   const Point2F target = nudge(set.getCentre(), arrowStep(keyCode), large);
   set.setPosition(target.x, target.y);
   sceneEdit->onAcquisitionSpatialChanged();
   return true;
}

bool LevelBuilderSelectionTool::onKeyDown(LevelBuilderSceneWindow* window, const GuiEvent& event)
{
   LevelBuilderSceneEdit* sceneEdit = window ? window->getSceneEdit() : nullptr;
   // While a mouse gesture runs, keys are left alone: a nudge would replace the pending action
   // that the gesture still needs.
   if (mBusy || !sceneEdit)
      return false;
   if (isArrowKey(event.keyCode))
   {
      // A nudge still open (a second arrow before the first one's release) is closed first.
      if (mPendingNudge)
         finishPendingAction(sceneEdit, mMoved && sceneEdit->hasAcquiredObjects());
      // Reset only now, because closing the earlier nudge above still reads the old value.
      mMoved = false;
      openMoveAction(sceneEdit, "Nudge Objects");
      mPendingNudge = true;
      Hold self(this);
      nudgeAcquisition(window, event.keyCode, shiftHeld(event.modifier));
      // With nothing acquired this may become true, but the release also asks for acquired objects
      // and so records no step.
      if (!self.removed())
         mMoved = !mBlockedMoveMessage;
      return true;
   }
   if (event.keyCode == KeyDelete)
   {
      // Deleting objects can end with the tool itself removed, so the hover pointer is touched
      // only after the hold is tested.
      Hold self(this);
      sceneEdit->deleteAcquiredObjects();
      if (!self.removed())
         mHoverObject = nullptr;
      return true;
   }
   return false;
}

bool LevelBuilderSelectionTool::onKeyRepeat(LevelBuilderSceneWindow* window, const GuiEvent& event)
{
   if (mBusy || !isArrowKey(event.keyCode))
      return false;
   // Repeats move the objects under the action opened by the key press, so holding an arrow down
   // gives one undo step for the whole run.
   return nudgeAcquisition(window, event.keyCode, shiftHeld(event.modifier));
}

bool LevelBuilderSelectionTool::onKeyUp(LevelBuilderSceneWindow* window, const GuiEvent& event)
{
   LevelBuilderSceneEdit* sceneEdit = window ? window->getSceneEdit() : nullptr;
   // Only an open nudge is finished: a release after a drag records nothing.
   if (!mBusy && isArrowKey(event.keyCode) && mPendingNudge)
      finishPendingAction(sceneEdit, mMoved && sceneEdit && sceneEdit->hasAcquiredObjects());
   return false;
}

// ---- Mouse ----

bool LevelBuilderSelectionTool::anyPickedAcquired(LevelBuilderSceneEdit* sceneEdit, const MouseStatus& status) const
{
   for (zypSceneObject* object : status.pickList)
      if (sceneEdit->isAcquired(object))
         return true;
   return false;
}

zypSceneObject* LevelBuilderSelectionTool::nextInPickList(LevelBuilderSceneEdit* sceneEdit,
                                                          const MouseStatus& status) const
{
   const Vector<zypSceneObject*>& picks = status.pickList;
   if (picks.empty())
      return nullptr;
   // With picks A, B, C and C acquired, the index wraps to A. A single acquired pick returns
   // itself.
   for (U32 i = 0; i < picks.size(); i++)
      if (sceneEdit->isAcquired(picks[i]))
         return picks[(i + 1) % picks.size()];
   return picks[0];
}

bool LevelBuilderSelectionTool::onMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   // A gesture whose release never came leaves no open action behind.
   dropPendingAction();
   mMoved = false;
   mBusy = true;
   mPressPoint = status.windowPoint;
   mMode = ModeNone;
   LevelBuilderSceneEdit* sceneEdit = window ? window->getSceneEdit() : nullptr;
   // With nothing acquired the mode stays ModeNone: a drag then turns into a box and a plain
   // release into a click selection.
   if (!sceneEdit || !sceneEdit->hasAcquiredObjects())
      return false;

   zypSceneObjectSet& set = sceneEdit->getAcquiredObjects();
   set.updateBounds();
   const RectF bounds = set.getBounds();
   const Point2F centre = set.getCentre();
   // Keeps the grabbed spot under the mouse. With the centre at (10, 5) and a press at (8, 5) the
   // offset is (2, 0), so dragging to (20, 5) aims the centre at (22, 5) before snapping.
   mDragOffset = centre - status.worldPoint;
   // A flat set has no aspect to keep.
   mAspectRatio = bounds.extent.y != 0.0f ? bounds.extent.x / bounds.extent.y : 0.0f;

   // The sizing nuts are tested before widgets and picked objects, so a nut lying over an object
   // starts a scale or rotation and not a move. The hit test takes canvas coordinates, hence the
   // conversion.
   mSizingState = hitSizingNut(window, window->localToGlobalCoord(status.windowPoint), bounds);
   if (mSizingState)
   {
      // Alt is read at the press only; letting it go during the drag does not turn a rotation into
      // a scale.
      if (altHeld(status.modifier))
      {
         mMode = ModeRotate;
         // Each drag event works from these press values and not from the previous event, so
         // snapping errors do not add up.
         mStartRotation = set.getRotation();
         mStartVector = status.worldPoint - centre;
         openRotateAction(sceneEdit);
      }
      else
      {
         mMode = ModeScale;
         openScaleAction(sceneEdit);
      }
      return false;
   }
   if (!mWidgetObject.isNull() && sceneEdit->isAcquired(mWidgetObject))
   {
      // Tested before the picks, so a press on a widget that covers an acquired object does not
      // begin a move.
      const S32 cell = widgetAt(window, status.windowPoint);
      if (cell >= 0)
      {
         mHoveredWidget = mVisibleWidgets[U32(cell)];
         mMode = ModeWidgetPress;
         return false;
      }
   }
   if (anyPickedAcquired(sceneEdit, status))
   {
      mMode = ModeMove;
      openMoveAction(sceneEdit, "Move Objects");
   }
   return false;
}

bool LevelBuilderSelectionTool::onMouseDragged(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   LevelBuilderSceneEdit* sceneEdit = window ? window->getSceneEdit() : nullptr;
   if (!sceneEdit)
      return false;
   switch (mMode)
   {
   case ModeNone:
   case ModeWidgetPress:
      // A drag of 1 by 0 pixels has diagonal 1 and is still a click; 1 by 1 gives about 1.41 and
      // starts a box. A widget press dragged that far becomes a box selection and no longer runs
      // the widget.
      if (!(diagonal(status.dragRectNormal) > 1.0f))
         return false;
      mMode = ModeBoxSelect;
      // The event that crosses the threshold must also store the first box, or the old empty one
      // would be drawn until the next event.
      [[fallthrough]];
   case ModeBoxSelect: mBoxRect = status.dragRectNormal; return true;
   case ModeMove: return dragMove(sceneEdit, status);
   case ModeScale: return dragScale(sceneEdit, status);
   case ModeRotate: return dragRotate(sceneEdit, status);
   default: return false;
   }
}

bool LevelBuilderSelectionTool::dragMove(LevelBuilderSceneEdit* sceneEdit, const MouseStatus& status)
{
   mBlockedMoveMessage = acquisitionTiedOutside(sceneEdit);
   // Leaves before mMoved is set, so a drag that was refused throughout adds no undo step.
   if (mBlockedMoveMessage)
      return false;
   zypSceneObjectSet& set = sceneEdit->getAcquiredObjects();
   set.updateBounds();
   const Point2F target = snapPosition(sceneEdit, set.getBounds().extent, status.worldPoint + mDragOffset);
   set.setPosition(target.x, target.y);
   mMoved = true;
   sceneEdit->onAcquisitionSpatialChanged();
   return true;
}

bool LevelBuilderSelectionTool::dragScale(LevelBuilderSceneEdit* sceneEdit, const MouseStatus& status)
{
   Vector<zypSceneObject*> objects;
   zypSceneObjectSet& set = sceneEdit->getAcquiredObjects();
   set.collectSceneObjects(objects);
   bool tied = false;
   bool rotated = false;
   for (zypSceneObject* object : objects)
   {
      // Stricter than the test for moving: an object mounted to another acquired object counts
      // here too.
      tied = tied || object->getIsMounted() || object->getAttachedToPath();
      rotated = rotated || offRightAngle(object->getRotation());
   }
   mForcedSymmetricMessage = tied;
   mForcedAspectMessage = rotated;
   // A symmetric scale changes the size and skips setPosition below, which is why tied objects are
   // forced into it.
   const bool symmetric = tied || ctrlHeld(status.modifier);
   // A set that was flat at the press has no aspect to keep.
   const bool keepAspect = (rotated || shiftHeld(status.modifier)) && mAspectRatio > 0.0f;
   set.updateBounds();
   // For a flat set the ratio passed is 1, but keepAspect is false then.
   const LevelBuilderResizeResult result =
      resizeBySizingState(sceneEdit, set.getBounds().extent, set.getCentre(), status.worldPoint, symmetric,
                          keepAspect, mAspectRatio > 0.0f ? mAspectRatio : 1.0f);
   set.setSize(result.size.x, result.size.y);
   if (!symmetric)
      set.setPosition(result.position.x, result.position.y);
   if (result.flipX)
      set.toggleFlipX();
   if (result.flipY)
      set.toggleFlipY();
   mMoved = true;
   sceneEdit->onAcquisitionSpatialChanged();
   return true;
}

bool LevelBuilderSelectionTool::dragRotate(LevelBuilderSceneEdit* sceneEdit, const MouseStatus& status)
{
   zypSceneObjectSet& set = sceneEdit->getAcquiredObjects();
   mMoved = true;
   set.updateBounds();
   const F32 rotation = snapRotation(sceneEdit, mStartRotation, mStartVector, status.worldPoint - set.getCentre());
   // The set is turned by the difference between target and current angle, converted from degrees
   // to radians: a target of 90 with the set at 60 turns it by 30 * Pi / 180, about 0.52.
   set.rotate((rotation - set.getRotation()) * Pi / 180.0f);
   sceneEdit->onAcquisitionSpatialChanged();
   return true;
}

bool LevelBuilderSelectionTool::onMouseUp(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   // Cleared ahead of the early return below, so keys work again however the release ends.
   mBusy = false;
   LevelBuilderSceneEdit* sceneEdit = window ? window->getSceneEdit() : nullptr;
   // Selection changes and script callbacks run below and may remove the tool or the window, so
   // each is held and tested separately.
   Hold self(this), heldWindow(window);
   if (sceneEdit)
   {
      switch (mMode)
      {
      case ModeMove:
         // Less than one pixel of drag over an object counts as a click on the acquisition, so the
         // move action opened at the press is deleted. With shift held, the gesture is finished as
         // a move instead.
         if (!shiftHeld(status.modifier) && !status.pickList.empty() && diagonal(status.dragRectNormal) < 1.0f)
         {
            dropPendingAction();
            clickAcquired(sceneEdit, status);
         }
         else
            finishPendingAction(sceneEdit, mMoved);
         break;
      case ModeNone: selectByClick(sceneEdit, status); break;
      case ModeBoxSelect: selectByBox(sceneEdit, status); break;
      case ModeScale:
      case ModeRotate: finishPendingAction(sceneEdit, mMoved); break;
      case ModeWidgetPress: releaseWidget(window, status); break;
      default: break;
      }
   }
   if (self.removed())
      return false;
   if (window && !heldWindow.removed())
      updateWidgetStrip(window, status);
   mBlockedMoveMessage = mForcedSymmetricMessage = mForcedAspectMessage = false;
   // Without a scene edit none of the branches above ran, so the action opened at the press may
   // still be there.
   dropPendingAction();
   mMode = ModeNone;
   mBoxRect.set(0, 0, -1, -1);
   return false;
}

void LevelBuilderSelectionTool::clickAcquired(LevelBuilderSceneEdit* sceneEdit, const MouseStatus& status)
{
   // Ctrl is tested first and cycling second, so a double click reaches the script only when a
   // single object lies under the mouse.
   if (ctrlHeld(status.modifier))
      sceneEdit->clearAcquisition(status.pickList[0]);
   else if (status.pickList.size() > 1)
   {
      // Repeated clicks cycle through overlapping objects.
      zypSceneObject* next = nextInPickList(sceneEdit, status);
      // The successor is found while the current object is still acquired, since clearing loses
      // the place in the cycle. It is held because clearing may delete it.
      Hold heldNext(next);
      sceneEdit->clearAcquisition();
      if (next && !heldNext.removed())
         sceneEdit->acquireObject(next);
   }
   else if (status.clickCount == 2)
      Con::executef(sceneEdit, 2, "onObjectDoubleClicked", status.pickList[0]->getIdString());
}

void LevelBuilderSelectionTool::selectByClick(LevelBuilderSceneEdit* sceneEdit, const MouseStatus& status)
{
   zypSceneObject* first = status.firstPickPoint;
   Hold heldFirst(first);
   // The action is created and records its before state ahead of any change; it is deleted again
   // at the end if it is not wanted.
   UndoSelectAction* action = new UndoSelectAction(sceneEdit);
   action->recordBefore();
   bool changed = false;
   // Shift or ctrl keeps the present selection and adds to it; a plain click replaces it, and a
   // plain click on empty space just clears it.
   if (!shiftHeld(status.modifier) && !ctrlHeld(status.modifier))
   {
      // Asked before clearing, because afterwards the answer would be no in any case.
      changed = sceneEdit->hasAcquiredObjects();
      sceneEdit->clearAcquisition();
   }
   if (first && !heldFirst.removed() && !sceneEdit->isAcquired(first))
   {
      sceneEdit->acquireObject(first);
      changed = true;
   }
   action->recordAfter();
   // Selection steps go on the undo stack only when the setting is on; it is off by default.
   if (changed && mUndoSelections)
      action->addToManager(&sceneEdit->getUndoManager());
   else
      delete action;
}

void LevelBuilderSelectionTool::selectByBox(LevelBuilderSceneEdit* sceneEdit, const MouseStatus& status)
{
   // A copy is walked, since acquiring and clearing may alter the pick list or delete objects on
   // it. Entry i of heldInBox guards entry i of inBox, so the two must stay in step.
   const std::vector<zypSceneObject*> inBox(status.dragPickList.begin(), status.dragPickList.end());
   std::vector<Hold> heldInBox;
   for (zypSceneObject* object : inBox)
      heldInBox.emplace_back(object);
   UndoSelectAction* action = new UndoSelectAction(sceneEdit);
   action->recordBefore();
   bool changed = false;
   const bool shift = shiftHeld(status.modifier);
   const bool ctrl = ctrlHeld(status.modifier);
   if (!shift && !ctrl)
   {
      changed = sceneEdit->hasAcquiredObjects();
      sceneEdit->clearAcquisition();
   }
   const RectF& box = status.dragRectNormalWorld;
   for (U32 i = 0; i < inBox.size(); i++)
   {
      zypSceneObject* object = inBox[i];
      if (!object || heldInBox[i].removed())
         continue;
      if (mFullContainSelect)
      {
         const RectF& clip = object->getWorldBox();
         // The comparison is strict on all four sides: in a box from 0 to 10, an object from 1 to
         // 9 is taken, but one from 0 to 5 touches the edge and is left out.
         if (!(clip.point.x > box.point.x && clip.point.y > box.point.y &&
               clip.point.x + clip.extent.x < box.point.x + box.extent.x &&
               clip.point.y + clip.extent.y < box.point.y + box.extent.y))
            continue;
      }
      // Shift only adds, while ctrl alone toggles and so releases objects already acquired. With
      // both held, shift wins.
      if (!sceneEdit->isAcquired(object))
      {
         sceneEdit->acquireObject(object);
         changed = true;
      }
      else if (ctrl && !shift)
      {
         sceneEdit->clearAcquisition(object);
         changed = true;
      }
   }
   action->recordAfter();
   if (changed && mUndoSelections)
      action->addToManager(&sceneEdit->getUndoManager());
   else
      delete action;
}

void LevelBuilderSelectionTool::releaseWidget(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   // The window needs no null test: onMouseUp gets here only after it found a scene edit through
   // it.
   LevelBuilderSceneEdit* sceneEdit = window->getSceneEdit();
   if (mWidgetObject.isNull() || !sceneEdit->isAcquired(mWidgetObject))
      return;
   // The cell is looked up anew, because the widget run is the one under the release point.
   const S32 cell = widgetAt(window, status.windowPoint);
   if (cell < 0)
      return;
   SelectionToolWidget* widget = mVisibleWidgets[U32(cell)];
   // A widget without a callback name does nothing. Otherwise the name is called as a script
   // method on the scene edit, with the object's id as argument.
   if (widget && widget->getCallback()[0])
      Con::executef(sceneEdit, 2, widget->getCallback(), mWidgetObject->getIdString());
}

bool LevelBuilderSelectionTool::onMouseMove(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   LevelBuilderSceneEdit* sceneEdit = window ? window->getSceneEdit() : nullptr;
   if (!sceneEdit)
      return false;
   // Comes first because the widget hit test below depends on the widget object and visible list
   // it may replace.
   updateWidgetStrip(window, status);
   mHoveredWidget = nullptr;
   // This is the object a click would cycle to, so its outline previews the next selection.
   mHoverObject = nextInPickList(sceneEdit, status);
   if (!anyPickedAcquired(sceneEdit, status) && !mWidgetObject.isNull() && sceneEdit->isAcquired(mWidgetObject))
   {
      const S32 cell = widgetAt(window, status.windowPoint);
      if (cell >= 0)
         mHoveredWidget = mVisibleWidgets[U32(cell)];
   }
   return false;
}

// ---- Widgets ----

void LevelBuilderSelectionTool::addWidget(SelectionToolWidget* widget)
{
   if (!widget)
   {
      Con::warnf("Invalid widget past to LevelBuilderSelectionTool::addWidget");
      return;
   }
   // The strip is not rebuilt here; the widget can appear after refreshWidgets or when the widget
   // object changes.
   mWidgets.push_back(widget);
}

SelectionToolWidget* LevelBuilderSelectionTool::getVisibleWidget(U32 index) const
{
   return index < mVisibleWidgets.size() ? mVisibleWidgets[index].operator SelectionToolWidget*() : nullptr;
}

void LevelBuilderSelectionTool::refreshWidgets()
{
   setWidgetObject(mWidgetObject);
}

void LevelBuilderSelectionTool::setWidgetObject(zypSceneObject* object)
{
   mWidgetObject = object;
   mHoveredWidget = nullptr;
   mVisibleWidgets.clear();
   if (!object)
      return;
   // Widgets are taken in the order they were added until eight are visible; deleted ones are
   // passed over and use up no place.
   for (U32 i = 0; i < mWidgets.size() && mVisibleWidgets.size() < MaxVisibleWidgets; i++)
      if (!mWidgets[i].isNull() && mWidgets[i]->showsFor(object))
         mVisibleWidgets.push_back(mWidgets[i]);
}

void LevelBuilderSelectionTool::updateWidgetStrip(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   LevelBuilderSceneEdit* sceneEdit = window->getSceneEdit();
   if (!sceneEdit)
      return;
   if (!mWidgetObject.isNull() && sceneEdit->isAcquired(mWidgetObject))
   {
      const RectI rect = window->getObjectWindowRect(mWidgetObject);
      // For an object at (100, 100) with three widgets and the default sizes, the strip starts at
      // (96, 76) and is 68 by 24, so it ends at the object's top edge.
      const RectI strip(rect.point.x - mWidgetMargin, rect.point.y - mWidgetCellSize.y - mWidgetMargin,
                        mWidgetCellSize.x * S32(mVisibleWidgets.size()) + 2 * mWidgetMargin,
                        mWidgetCellSize.y + mWidgetMargin);
      // Inside the object's rectangle or the strip the current object is kept, so the mouse can
      // travel up to the widgets without losing them.
      if (rect.pointInRect(status.windowPoint) || strip.pointInRect(status.windowPoint))
         return;
   }
   zypSceneObject* next = nullptr;
   for (zypSceneObject* object : status.pickList)
      if (sceneEdit->isAcquired(object))
      {
         next = object;
         break;
      }
   // Rebuilding forgets the hovered widget, so it is done only when the object really changes.
   if (next != mWidgetObject)
      setWidgetObject(next);
}

RectI LevelBuilderSelectionTool::getWidgetCell(LevelBuilderSceneWindow* window, U32 index) const
{
   if (mWidgetObject.isNull() || index >= mVisibleWidgets.size())
      return RectI(0, 0, 0, 0);
   const RectI rect = window->getObjectWindowRect(mWidgetObject);
   const bool edge = index == 0 || index + 1 == mVisibleWidgets.size();
   // The first cell reaches out over the left margin and the last over the right. With three
   // widgets on an object at x 100, the cells span 96 to 120, 120 to 140 and 140 to 164.
   const S32 left = index == 0 ? rect.point.x - mWidgetMargin : rect.point.x + mWidgetCellSize.x * S32(index);
   S32 width = edge ? mWidgetCellSize.x + mWidgetMargin : mWidgetCellSize.x;
   // A lone widget is first and last at once and takes both margins: 20 + 2 * 4 = 28 pixels.
   if (mVisibleWidgets.size() == 1)
      width = mWidgetCellSize.x + 2 * mWidgetMargin;
   const S32 height = edge ? mWidgetCellSize.y + mWidgetMargin : mWidgetCellSize.y;
   return RectI(left, rect.point.y - mWidgetCellSize.y - mWidgetMargin, width, height);
}

S32 LevelBuilderSelectionTool::widgetAt(LevelBuilderSceneWindow* window, const Point2I& windowPoint) const
{
   for (U32 i = 0; i < mVisibleWidgets.size(); i++)
      if (getWidgetCell(window, i).pointInRect(windowPoint))
         return S32(i);
   return -1;
}

// ---- Drawing ----

void LevelBuilderSelectionTool::drawTooltip(LevelBuilderSceneWindow* window, const Point2I& canvasPoint,
                                            const char* text)
{
   window->renderTooltip(canvasPoint, text);
}

void LevelBuilderSelectionTool::onRenderGraph(LevelBuilderSceneWindow* window)
{
   LevelBuilderSceneEdit* sceneEdit = window ? window->getSceneEdit() : nullptr;
   if (!sceneEdit)
      return;
   prepareDrawing();
   if (!mHoverObject.isNull() && !sceneEdit->isAcquired(mHoverObject))
      drawRectOutline(toCanvas(window, window->getObjectWindowRect(mHoverObject)), mHoverColor);

   if (!mWidgetObject.isNull() && sceneEdit->isAcquired(mWidgetObject))
   {
      const RectI rect = toCanvas(window, window->getObjectWindowRect(mWidgetObject));
      for (U32 i = 0; i < mVisibleWidgets.size(); i++)
      {
         SelectionToolWidget* widget = mVisibleWidgets[i];
         // A widget without a texture is not drawn but keeps its place, so the icons after it
         // still match their hit cells.
         if (!widget || !widget->getTexture())
            continue;
         const Point2I cell(rect.point.x + mWidgetCellSize.x * S32(i), rect.point.y - mWidgetCellSize.y);
         // Centres the icon: a 16 pixel icon in a 20 pixel cell is inset by 2.
         const Point2I inset((mWidgetCellSize.x - mWidgetIconSize.x) / 2, (mWidgetCellSize.y - mWidgetIconSize.y) / 2);
         setBitmapModulation(ColorI(255, 255, 255, 255));
         drawBitmapScaled(widget->getTexture(), RectI(cell + inset, mWidgetIconSize));
         // Sets blending and untextured drawing again, since the bitmap call may have changed
         // them.
         prepareDrawing();
      }
      // Tooltips get a second pass so that icons drawn later cannot cover them.
      for (U32 i = 0; i < mVisibleWidgets.size(); i++)
         if (mVisibleWidgets[i] == mHoveredWidget && !mHoveredWidget.isNull() && mHoveredWidget->getTooltip()[0])
            drawTooltip(window, Point2I(rect.point.x + mWidgetCellSize.x * S32(i), rect.point.y - mWidgetCellSize.y),
                        mHoveredWidget->getTooltip());
   }

   // Below, one box or message at most is drawn. When a scale is forced to be both symmetric and
   // uniform, the symmetric message is the one shown.
   const Point2I pressCanvas = window->localToGlobalCoord(mPressPoint);
   if (mMode == ModeBoxSelect)
      drawRectOutline(mBoxRect, mSelectionColor);
   else if ((mMode == ModeMove || mPendingNudge) && mBlockedMoveMessage)
   {
      // A refused nudge says so at the acquisition's corner.
      sceneEdit->getAcquiredObjects().updateBounds();
      const Point2I at =
         mPendingNudge ? window->worldRectToCanvas(sceneEdit->getAcquiredObjects().getBounds()).point : pressCanvas;
      drawTooltip(window, at, "Cannot move mounted or pathed objects separate from their mount.");
   }
   else if (mMode == ModeScale && mForcedSymmetricMessage)
      drawTooltip(window, pressCanvas, "Mounted or pathed objects must be scaled without moving.");
   else if (mMode == ModeScale && mForcedAspectMessage)
      drawTooltip(window, pressCanvas, "Objects rotated at non 90 degree increments must be scaled uniformly.");

   prepareDrawing();
   zypSceneObjectSet& set = sceneEdit->getAcquiredObjects();
   if (set.size() == 0)
      return;
   Vector<zypSceneObject*> objects;
   set.collectSceneObjects(objects);
   for (zypSceneObject* object : objects)
      drawRectOutline(toCanvas(window, window->getObjectWindowRect(object)), mSelectionColor);
   // The objects may have moved since the bounds were last computed, and the sizing nuts must sit
   // on the present ones.
   set.updateBounds();
   drawSizingNuts(window, set.getBounds());
}
