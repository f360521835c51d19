/*
 * Implements the base behaviour that controls share: the child tree, waking and sleeping, sizing,
 * coordinates, hit testing, tab order, focus, accelerators and script commands. Waking and
 * sleeping both treat the children before the control itself, and profiles are reference counted
 * while a control is awake. Sizes flow down through onParentResized and notices go up through
 * onChildResized, while keys, mouse moves and wheel turns climb from a control to its parents
 * until one handles them. Many of these steps run script that may delete or move controls, so the
 * code holds the control, walks a snapshot of the children and checks again after each such call.
 * What needs the canvas goes through getRoot, which is null for a tree that does not hang under
 * one.
 */
#include "gui/core/guiControl.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/objects/simManager.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfileNames.h"
#include "gui/core/guiProfiles.h"
#include "gui/core/guiWakeFailure.h"
#include "i18n/lang.h"
#include "platform/platformString.h"
#include "sim/actionMap.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

IMPLEMENT_CONOBJECT(GuiControl);

namespace {

// ---- Shared slots of the tab-order walks ----

GuiControl* gLastFoundTabStop = nullptr;  // findLastTabStop, findPrevTabStop
// Set once the forward walk has passed the current responder; the first fitting control met after
// that is the answer.
GuiControl* gCurrentSeen = nullptr;       // findNextTabStop

using ChildSnapshot = GuiControl::ChildSnapshot;

// The unchecked cast relies on addObject, which turns away objects that are not GuiControls.
inline GuiControl* childAt(SimSet* set, U32 index)
{
   return static_cast<GuiControl*>(set->at(index));
}

/// After a failed wake: what did wake (the children, and the control itself when
/// its base wake ran) goes back to sleep, so the kept subtree is asleep throughout.
void sleepAfterFailedWake(GuiControl* control)
{
   // When the control itself is awake, sleep() also takes care of the children. When it is not,
   // sleep() would return at once, so the children are put to sleep one by one below.
   if (control->isAwake())
   {
      control->sleep();
      return;
   }
   SimObject::Hold self(control);
   ChildSnapshot children(control);
   for (U32 i = 0; i < children.size() && !self.removed(); i++)
      if (GuiControl* child = children[i]; child && child->isAwake())
         child->sleep();
}

/// Integer result of a sizing step: computed wide, kept in signed 32 bits.
inline S32 wrap32(S64 value)
{
   // The detour through unsigned keeps the low 32 bits instead of overflowing a signed value:
   // 2147483648 becomes -2147483648.
   return S32(U32(U64(value)));
}

/// The controls from the top of control's tree down to control, both counted.
U32 levelsDownTo(GuiControl* control)
{
   // The control counts as 1 and the climb ends at the first group that is not a control. A
   // control in a content layer of the canvas is at level 3.
   U32 levels = 1;
   for (SimGroup* up = control->getGroup(); up && dynamic_cast<GuiControl*>(up); up = up->getGroup())
      levels++;
   return levels;
}

/// Whether the tree under control, control counted, is at most levels (1 or more)
/// deep; walked with a work list, however deep it is.
bool fitsInLevels(GuiControl* control, U32 levels)
{
   if (control->empty())
      return true;
   std::vector<std::pair<GuiControl*, U32>> pending{{control, 1}};
   while (!pending.empty())
   {
      const auto [node, level] = pending.back();
      pending.pop_back();
      // control itself is level 1 and its children level 2, so with levels at 1 only a childless
      // control fits.
      if (level > levels)
         return false;
      for (SimObject* child : *node)
         pending.emplace_back(static_cast<GuiControl*>(child), level + 1);
   }
   return true;
}

inline bool isTabStop(GuiControlProfile* profile)
{
   // A control without a profile is no tab stop, which lets the walks pass over controls that have
   // not been given one yet.
   return profile && profile->mTabable;
}

}  // namespace

//-----------------------------------------------------------------------------

void GuiControl::deleteAfterCall(GuiControl* control)
{
   if (control && !control->isRemoved())
      control->deleteObject();
}

void GuiControl::deleteObject()
{
   // A control not fully registered, already removed or protected from deletion takes the base
   // class's path instead of the removal below.
   if (!isProperlyAdded() || isRegistering() || isRemoved() || isDeleteProtected())
   {
      Parent::deleteObject();
      return;
   }
   // Removed within a GUI call, so that what its removal deletes waits too.
   {
      CallScope scope;
      // The flag goes up before unregistering, so code that runs during the removal can already
      // see that the control is being deleted.
      setFlags(FlagDeleted);
      unregisterObject();
   }
   // Removal and destruction are separate steps. The scope above has closed by now, and the
   // control must not be touched after this call.
   destroyWhenReleased();
}

//-----------------------------------------------------------------------------

GuiControl::GuiControl()
   : mClassName(StringTable->insert("")),
     mSuperClassName(mClassName),
     mTipHoverTime(1000),
     mVisible(true),
     mActive(false),
     mAwake(false),
     mCanSave(true),
     mLayer(0),
     mBounds(0, 0, 64, 64),
     mMinExtent(8, 2),
     mLangTableName(mClassName),
     mHorizSizing(GuiHorizSizingRight),
     mVertSizing(GuiVertSizingBottom),
     mConsoleVariable(mClassName),
     mConsoleCommand(mClassName),
     mAltConsoleCommand(mClassName),
     mAcceleratorKey(mClassName),
     mTooltip(mClassName),
     mFirstFocus(mClassName),
     mWakeFailed(false),
     mSleeping(false)
{
}

GuiControl::~GuiControl()
{
   // A control destroyed while still awake (the canvas) gives back what it counted.
   releaseProfiles();
   GuiProfileNames::forget(this);
}

//-----------------------------------------------------------------------------
// Children

GuiControl::ChildSnapshot::ChildSnapshot(SimSet* control, Which which)
{
   // Each entry carries its own Hold, so a loop over the snapshot may run script that adds,
   // removes or deletes children. The loops test each entry for null before they use it.
   mChildren.reserve(control->size());
   for (SimObject* object : *control)
   {
      GuiControl* child = static_cast<GuiControl*>(object);
      if (which == All || child->isVisible())
         mChildren.push_back(Child{child, Hold(child)});
   }
}

void GuiControl::addObject(SimObject* object)
{
   // Objects that are not controls, and children that are already here, are ignored without a
   // message.
   GuiControl* child = dynamic_cast<GuiControl*>(object);
   if (!child || child->getGroup() == this)
      return;
   // With a limit of 10 and this control at level 8, the new child's tree may be 2 levels deep.
   // Testing above against the limit first keeps the unsigned subtraction from wrapping and leaves
   // at least one level, as fitsInLevels requires.
   const U32 above = levelsDownTo(this);
   if (above >= MaxTreeDepth || !fitsInLevels(child, MaxTreeDepth - above))
   {
      Con::errorf("GuiControl::addObject: %s (id %d) is not added to %s (id %d): the control tree would be deeper "
                  "than %u controls.",
                  child->getName() ? child->getName() : "(unnamed)", S32(child->getId()),
                  getName() ? getName() : "(unnamed)", S32(getId()), MaxTreeDepth);
      return;
   }
   CallScope scope;
   Hold self(this), held(child);
   Parent::addObject(object);
   // The child may not be here after the base call; then it is neither woken nor announced.
   if (child->getGroup() != this)
      return;
   // A child added to an awake parent wakes at once, while under a sleeping parent it waits for
   // the parent's own awaken. If the wake fails the child stays in the group, but onChildAdded is
   // not called.
   if (mAwake && !child->awaken())
      return;
   // Waking runs the script's "onWake", which can delete either control or move the child, so all
   // of this is checked again.
   if (!self.removed() && !held.removed() && child->getGroup() == this)
      onChildAdded(child);
}

void GuiControl::removeObject(SimObject* object)
{
   if (mAwake)
      if (GuiControl* child = dynamic_cast<GuiControl*>(object); child && child->getGroup() == this)
      {
         // Its "onSleep" may delete it, which removes it already.
         Hold held(child);
         // The child sleeps while it is still linked to its parent, because onSleep climbs the
         // parents to give up the focus and the canvas's mouse lock.
         child->sleep();
         if (held.removed())
            return;
      }
   Parent::removeObject(object);
}

//-----------------------------------------------------------------------------
// Awake and asleep

bool GuiControl::awaken()
{
   // Answers whether the control is awake afterwards. An awake control returns at once, without
   // looking at its children.
   if (mAwake)
      return true;
   // A new attempt starts clean; while the flag is set, findHitControl passes over the control.
   mWakeFailed = false;
   CallScope scope;
   Hold self(this);
   ChildSnapshot children(this);
   for (U32 i = 0; i < children.size(); i++)
   {
      GuiControl* child = children[i];
      // The script of an earlier child may have woken this one or moved it to another parent. The
      // result of the child's wake is not used, so a child that fails does not stop its parent
      // from waking.
      if (child && !child->mAwake && child->getGroup() == this)
         child->awaken();
      if (self.removed())
         return false;
   }
   // A child's script may have woken this control in the meantime. Going on would call onWake on
   // an awake control, which answers false and would be reported as a failure.
   if (mAwake)
      return true;
   // Drops a reason that a child's failed wake may have left, so that the message below gives this
   // control's own.
   GuiWakeFailure::take();
   if (onWake())
      return true;
   if (self.removed())
      return false;
   // Kept, asleep with its children, so that nothing made is lost; the next wake
   // tries again.
   const char* name = getName() ? getName() : "";
   Con::errorf("GuiControl::awaken: failed onWake for obj: %s", name);
   std::string reason = GuiWakeFailure::take();
   if (reason.empty())
      reason = std::string(getClassName()) + "::onWake refused";
   Con::errorf("GuiControl::awaken: %s (%s, id %d) is kept asleep: %s", name[0] ? name : "(unnamed)", getClassName(),
               S32(getId()), reason.c_str());
   // Keeps the control out of hit testing until the next awaken clears the flag.
   mWakeFailed = true;
   sleepAfterFailedWake(this);
   return false;
}

void GuiControl::sleep()
{
   // mAwake stays true while the "onSleep" script runs, so mSleeping is what stops a sleep()
   // called from that script from starting the whole thing again.
   if (!mAwake || mSleeping)
      return;
   CallScope scope;
   Hold self(this);
   ChildSnapshot children(this);
   for (U32 i = 0; i < children.size(); i++)
   {
      GuiControl* child = children[i];
      if (child && child->mAwake)
         child->sleep();
      if (self.removed())
         return;
   }
   // A child's script may already have put this control to sleep.
   if (!mAwake)
      return;
   mSleeping = true;
   onSleep();
   // After a removal the control's fields are left alone.
   if (!self.removed())
      mSleeping = false;
}

namespace {

/// The profile name a class name suggests ("GuiButtonProfile" for GuiButtonCtrl).
void classProfileName(const char* className, char* name, U32 size)
{
   // The name is cut at the first "Ctrl"; a class without it keeps its whole name, so "GuiControl"
   // gives "GuiControlProfile". At most 200 characters of it are used, which with "Profile" and
   // the closing zero makes 208 and fits the callers' 256 bytes.
   const char* ctrl = std::strstr(className, "Ctrl");
   const size_t length = ctrl ? size_t(ctrl - className) : std::strlen(className);
   strFormat(name, size, "%.*sProfile", S32(length < 200 ? length : 200), className);
}

}  // namespace

GuiControlProfile* GuiControl::findDefaultProfile()
{
   // The profile named after the class wins; the general default is asked for only when there is
   // none.
   char name[256];
   classProfileName(getClassName(), name, sizeof(name));
   GuiControlProfile* profile = GuiControlProfile::find(name);
   return profile ? profile : GuiControlProfile::findDefault();
}

bool GuiControl::onWake()
{
   // Waking an awake control counts as a refusal, so callers have to test or clear mAwake first,
   // as awaken and inspectPostApply do.
   if (mAwake)
      return false;
   // Forgets the cached table, so that getLangTable looks it up again after each wake.
   mLangTable = nullptr;
   if (!mProfile)
      mProfile = findDefaultProfile();
   // Without any profile there is nothing to draw or hit with: refuse the wake.
   if (!mProfile)
   {
      char name[256];
      classProfileName(getClassName(), name, sizeof(name));
      GuiWakeFailure::set("no profile: 'Profile' is not set, and neither '%s' nor 'GuiDefaultProfile' exists", name);
      return false;
   }
   // Set before the steps below because they depend on it: findFirstTabStop accepts only an awake
   // control, and setFirstResponder called from the "onWake" script would otherwise do nothing.
   mAwake = true;
   GuiControl* parent = getParent();
   // A control takes over its parent's layer, except directly under the canvas, where each layer
   // keeps its own number.
   if (parent && parent != static_cast<GuiControl*>(getRoot()))
      mLayer = parent->mLayer;
   // A focus remembered from before is kept; only a control without one looks for its first tab
   // stop.
   if (!mFirstResponder)
      mFirstResponder = findFirstTabStop();
   acquireProfiles();
   // The script's result is not looked at, so script cannot refuse the wake.
   Con::executef(this, 1, "onWake");
   return true;
}

void GuiControl::onSleep()
{
   if (!mAwake)
      return;
   // Counts, focus and mouse lock are given up before the script runs, since the script may delete
   // the control.
   releaseProfiles();
   clearFirstResponder();
   if (GuiCanvas* root = getRoot())
      root->mouseUnlock(this);
   Hold self(this);
   Con::executef(this, 1, "onSleep");
   // Cleared last, so the "onSleep" script still sees an awake control.
   if (!self.removed())
      mAwake = false;
}

void GuiControl::acquireProfiles()
{
   // mHeldProfile is the profile that was counted, which may differ from mProfile after a change.
   // When A is replaced by B, A is counted down and B up; a second call finds them equal and
   // counts nothing.
   if (mHeldProfile != mProfile)
   {
      if (mHeldProfile)
         mHeldProfile->decRefCount();
      mHeldProfile = mProfile;
      if (mHeldProfile)
         mHeldProfile->incRefCount();
   }
   // The tooltip profile is counted too when it is a profile of its own, so
   // that its font is there when the tooltip draws.
   GuiControlProfile* tip = mTooltipProfile != mProfile ? mTooltipProfile.getObject() : nullptr;
   // When both profiles are the same, tip is null, because the count taken through mHeldProfile
   // already covers it.
   if (mHeldTooltipProfile != tip)
   {
      if (mHeldTooltipProfile)
         mHeldTooltipProfile->decRefCount();
      mHeldTooltipProfile = tip;
      if (mHeldTooltipProfile)
         mHeldTooltipProfile->incRefCount();
   }
}

void GuiControl::releaseProfiles()
{
   // The held pointers are nulled after counting down, so a second call, such as the destructor's
   // after onSleep, takes nothing away twice.
   if (mHeldProfile)
      mHeldProfile->decRefCount();
   mHeldProfile = nullptr;
   if (mHeldTooltipProfile)
      mHeldTooltipProfile->decRefCount();
   mHeldTooltipProfile = nullptr;
}

void GuiControl::setControlProfile(GuiControlProfile* profile)
{
   if (profile == mProfile)
      return;
   mProfile = profile;
   // A sleeping control holds no counts, so the new profile is counted at its next onWake.
   if (mAwake)
      acquireProfiles();
}

void GuiControl::onStaticModified(const char* slotName)
{
   Parent::onStaticModified(slotName);
   // Setting a profile field by name does not pass through setControlProfile, so the counts are
   // brought into line here.
   if (mAwake && slotName && (strEqualsNoCase(slotName, "Profile") || strEqualsNoCase(slotName, "tooltipprofile")))
      acquireProfiles();
}

void GuiControl::inspectPreApply()
{
   // Applies onSleep to this control alone, then sets mAwake again as the mark that tells
   // inspectPostApply to wake it. Between the two calls the control reads as awake but holds no
   // profile counts. The canvas is left out of both.
   if (mAwake && !dynamic_cast<GuiCanvas*>(this))
   {
      onSleep();
      mAwake = true;
   }
}

void GuiControl::inspectPostApply()
{
   if (mAwake && !dynamic_cast<GuiCanvas*>(this))
   {
      // onWake refuses an awake control, so the mark has to go first.
      mAwake = false;
      onWake();
   }
}

void GuiControl::onChildRemoved(GuiControl*)
{
}

void GuiControl::onChildAdded(GuiControl*)
{
}

//-----------------------------------------------------------------------------
// Geometry and sizing

void GuiControl::setVisible(bool visible)
{
   mVisible = visible;
   setUpdate();
   for (U32 i = 0; i < size(); i++)
      childAt(this, i)->clearFirstResponder();
   // The parent hears of a visibility change as a resize of its child, so a parent that overrides
   // onChildResized can lay out again.
   if (GuiControl* parent = getParent())
      parent->onChildResized(this);
}

void GuiControl::getScrollLineSizes(U32* rowHeight, U32* columnWidth)
{
   *rowHeight = 30;
   *columnWidth = 30;
}

void GuiControl::getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent&)
{
   cursor = nullptr;
   showCursor = true;
}

RectI GuiControl::resizedBounds(const Point2I& position, const Point2I& extent) const
{
   // The minimum is applied after the clamp and to each axis on its own: with the default minimum
   // of 8 by 2, a request for 5 by 20 gives 8 by 20.
   const Point2I newPosition = clampCoordinates(position);
   const Point2I newExtent = clampCoordinates(extent);
   return RectI(newPosition, Point2I(newExtent.x > mMinExtent.x ? newExtent.x : mMinExtent.x,
                                     newExtent.y > mMinExtent.y ? newExtent.y : mMinExtent.y));
}

void GuiControl::resize(const Point2I& position, const Point2I& extent)
{
   const RectI bounds = resizedBounds(position, extent);
   // Keeps the bounds from before the change and the extent asked for, before the minimum is
   // applied, since mBounds shows neither later on.
   const ResizeInfo info{mBounds, clampCoordinates(extent)};
   // With nothing changed only the layout step runs; neither the parent nor onResized is told.
   if (bounds == mBounds)
   {
      layoutOnResize(info);
      return;
   }
   Hold self(this);
   if (bounds.extent == mBounds.extent)
      // A move alone tells no parent: one that places the control on every
      // notice (auto-scroll) would otherwise never stop.
      mBounds.point = bounds.point;
   else
   {
      // Called before and after the change, so that the area the control leaves and the one it
      // takes are both marked for drawing.
      setUpdate();
      if (!placesOwnChildren())
      {
         // mBounds still has the old extent while the children adapt, so they get both extents as
         // arguments. A control that places its own children skips this step.
         resizeChildren(info.oldBounds.extent, bounds.extent);
         if (self.removed())
            return;
      }
      mBounds = bounds;
      if (GuiControl* parent = getParent())
         parent->onChildResized(this);
      if (self.removed())
         return;
      setUpdate();
   }
   // Runs once mBounds is final. The layout may remove the control, hence the test before
   // onResized.
   layoutOnResize(info);
   if (!self.removed())
      onResized(info);
}

void GuiControl::resizeChildren(const Point2I& oldExtent, const Point2I& newExtent)
{
   // A child's resize may change the child list, so a snapshot is walked.
   ChildSnapshot children(this);
   for (U32 i = 0; i < children.size(); i++)
      if (GuiControl* child = children[i])
         child->onParentResized(oldExtent, newExtent);
}

void GuiControl::layoutOnResize(const ResizeInfo&)
{
}

void GuiControl::onResized(const ResizeInfo&)
{
}

void GuiControl::setPosition(const Point2I& newPosition)
{
   resize(newPosition, mBounds.extent);
}

void GuiControl::setExtent(const Point2I& newExtent)
{
   resize(mBounds.point, newExtent);
}

void GuiControl::setBounds(const RectI& newBounds)
{
   resize(newBounds.point, newBounds.extent);
}

void GuiControl::setLeft(S32 newLeft)
{
   resize(Point2I(newLeft, mBounds.point.y), mBounds.extent);
}

void GuiControl::setTop(S32 newTop)
{
   resize(Point2I(mBounds.point.x, newTop), mBounds.extent);
}

void GuiControl::setWidth(S32 newWidth)
{
   resize(mBounds.point, Point2I(newWidth, mBounds.extent.y));
}

void GuiControl::setHeight(S32 newHeight)
{
   resize(mBounds.point, Point2I(mBounds.extent.x, newHeight));
}

void GuiControl::onChildResized(GuiControl*)
{
}

namespace {

/// One axis of the sizing rules: rule 0 keeps, 1 grows the extent, 2 moves,
/// 3 centres (arithmetic shift), 4 scales relative to the old parent extent.
void applySizing(S32 rule, S32 oldParent, S32 newParent, S32& position, S32& extent)
{
   // Example with the parent going from 100 to 150 and a control at 10 with extent 20: rule 1
   // gives extent 70, rule 2 gives position 60, rule 3 gives position 65, and rule 4 gives
   // position 15 with extent 30.
   const S64 delta = S64(newParent) - S64(oldParent);
   switch (rule)
   {
      case 1:
         extent = wrap32(extent + delta);
         break;
      case 2:
         position = wrap32(position + delta);
         break;
      case 3:
         // The shift rounds down for negative values too: an extent of 151 in a parent of 150
         // gives -1, where a division by 2 would give 0.
         position = wrap32(S64(newParent) - S64(extent)) >> 1;
         break;
      case 4:
         // An old extent of 0 gives no ratio, so the control keeps its place and size.
         if (oldParent != 0)
         {
            // Both edges are scaled and the extent is taken from them, so neighbours that touch
            // still touch after rounding. Going from 3 to 10, controls at 0 to 1 and 1 to 3 both
            // put their shared edge at 3.
            const S32 newLeft = wrap32(S64(newParent) * position / oldParent);
            const S32 newRight = wrap32(S64(newParent) * (S64(position) + extent) / oldParent);
            position = newLeft;
            extent = wrap32(S64(newRight) - newLeft);
         }
         break;
      default:
         break;
   }
}

}  // namespace

void GuiControl::onParentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   // The sizing starts from the current bounds, not from some first layout, so a minimum reached
   // on the way has a lasting effect. With rule 1, extent 20 and minimum 8, a parent going from
   // 100 to 80 and back to 100 leaves the extent at 28.
   Point2I position = mBounds.point;
   Point2I extent = mBounds.extent;
   applySizing(mHorizSizing, oldParentExtent.x, newParentExtent.x, position.x, extent.x);
   applySizing(mVertSizing, oldParentExtent.y, newParentExtent.y, position.y, extent.y);
   resize(position, extent);
}

//-----------------------------------------------------------------------------
// Coordinates and the canvas

GuiControl* GuiControl::getParent() const
{
   // Null when there is no group or the group is not a control, which ends the climbs through the
   // parents.
   return dynamic_cast<GuiControl*>(getGroup());
}

GuiCanvas* GuiControl::getRoot() const
{
   const GuiControl* walk = this;
   while (GuiControl* parent = walk->getParent())
      walk = parent;
   // The topmost control counts only if it is the canvas; for a detached tree the answer is null,
   // and callers must test for it.
   return dynamic_cast<GuiCanvas*>(const_cast<GuiControl*>(walk));
}

Point2I GuiControl::localToGlobalCoord(const Point2I& src) const
{
   Point2I result = src;
   // Adds the position of this control and of each parent. For a control at (5, 5) in a window at
   // (100, 50), under a canvas at (0, 0), the local point (1, 1) becomes (106, 56).
   for (const GuiControl* walk = this; walk; walk = walk->getParent())
      result = result + walk->mBounds.point;
   return result;
}

Point2I GuiControl::globalToLocalCoord(const Point2I& src) const
{
   Point2I result = src;
   for (const GuiControl* walk = this; walk; walk = walk->getParent())
      result = result - walk->mBounds.point;
   return result;
}

void GuiControl::setUpdateRegion(Point2I pos, Point2I ext)
{
   // Outside the canvas's tree there is nothing to redraw, so the call does nothing.
   if (GuiCanvas* root = getRoot())
      root->addUpdateRegion(localToGlobalCoord(pos), ext);
}

void GuiControl::setUpdate()
{
   setUpdateRegion(Point2I(0, 0), mBounds.extent);
}

void GuiControl::onPreRender()
{
}

bool GuiControl::cursorInControl()
{
   GuiCanvas* root = getRoot();
   if (!root)
      return false;
   // Tests the rectangle alone; visibility and controls lying on top play no part.
   const RectI global(localToGlobalCoord(Point2I(0, 0)), mBounds.extent);
   return global.pointInRect(root->getCursorPos());
}

void GuiControl::lockMouse()
{
   if (GuiCanvas* root = getRoot())
      root->mouseLock(this);
}

GuiControl* GuiControl::cycleTabStop(GuiControl* curResponder, bool forward)
{
   // A responder that is null or outside this control gives null and leaves the stored focus as it
   // was.
   if (!curResponder || !isDescendant(curResponder))
      return nullptr;
   // The walk starts afresh inside this control, so Tab cycles within it.
   GuiControl* found = nullptr;
   for (U32 i = 0; i < size() && !found; i++)
   {
      GuiControl* child = tabOrderChild(i);
      // Only the first child's call resets the shared slots. Later children carry on from them, so
      // the walk runs across siblings as one sequence.
      found = forward ? child->findNextTabStop(curResponder, i == 0) : child->findPrevTabStop(curResponder, i == 0);
   }
   // Nothing found means the walk ran past an end, so it wraps: with stops A, B and C, forward
   // from C gives A and backward from A gives C.
   if (!found)
      found = forward ? findFirstTabStop() : findLastTabStop();
   mFirstResponder = found;
   return found;
}

LangTable* GuiControl::getLangTable()
{
   for (GuiControl* walk = this; walk; walk = walk->getParent())
   {
      if (walk->mLangTable)
         return walk->mLangTable;
      // The nearest control that names a table decides. Even when the lookup finds nothing, the
      // search does not go on to the parents.
      if (walk->mLangTableName && walk->mLangTableName[0])
      {
         walk->mLangTable = LangTable::findFromVariable(walk->mLangTableName);
         return walk->mLangTable;
      }
   }
   return nullptr;
}

void GuiControl::messageSiblings(S32 message)
{
   GuiControl* parent = getParent();
   if (!parent)
      return;
   // The loop ends when a sibling's reaction removes the sender, since the sender is passed along
   // with each message.
   Hold self(this);
   ChildSnapshot siblings(parent);
   for (U32 i = 0; i < siblings.size() && !self.removed(); i++)
      if (GuiControl* sibling = siblings[i]; sibling && sibling != this)
         sibling->onGroupMessage(this, message);
}

//-----------------------------------------------------------------------------
// Value

const char* GuiControl::getScriptValue()
{
   return nullptr;
}

void GuiControl::setScriptValue(const char*)
{
}

//-----------------------------------------------------------------------------
// Hit testing and mouse defaults

bool GuiControl::pointInControl(const Point2I& parentCoordPoint)
{
   const S32 x = parentCoordPoint.x - mBounds.point.x;
   const S32 y = parentCoordPoint.y - mBounds.point.y;
   // The left and top edges belong to the control, the right and bottom ones do not: at x 10 with
   // width 20 it covers 10 to 29.
   return x >= 0 && y >= 0 && x < mBounds.extent.x && y < mBounds.extent.y;
}

GuiControl* GuiControl::findHitControl(const Point2I& point, S32 initialLayer)
{
   // Goes from the last child to the first, so of two children that overlap the later one is hit.
   for (S32 i = S32(size()) - 1; i >= 0; i--)
   {
      GuiControl* child = childAt(this, U32(i));
      // A negative initialLayer switches the layer test off. The recursion passes -1, so only the
      // direct children are compared with the limit.
      if ((initialLayer >= 0 && child->mLayer > initialLayer) || !child->mVisible || child->mWakeFailed)
         continue;
      if (!child->pointInControl(point))
         continue;
      GuiControl* hit = child->findHitControl(point - child->mBounds.point, -1);
      // A hit whose profile is not modal is passed over and the search goes on with the siblings
      // below. If none qualifies the control answers with itself, whatever its own profile says,
      // and the caller applies the same test to it.
      if (hit->mProfile && hit->mProfile->mModal)
         return hit;
   }
   return this;
}

bool GuiControl::onInputEvent(const InputEvent&)
{
   return false;
}

void GuiControl::onMouseUp(const GuiEvent&) {}
void GuiControl::onMouseDown(const GuiEvent&) {}
void GuiControl::onMouseDragged(const GuiEvent&) {}
void GuiControl::onMouseEnter(const GuiEvent&) {}
void GuiControl::onMouseLeave(const GuiEvent&) {}
void GuiControl::onRightMouseDown(const GuiEvent&) {}
void GuiControl::onRightMouseUp(const GuiEvent&) {}
void GuiControl::onRightMouseDragged(const GuiEvent&) {}
void GuiControl::onMiddleMouseDown(const GuiEvent&) {}
void GuiControl::onMiddleMouseUp(const GuiEvent&) {}
void GuiControl::onMiddleMouseDragged(const GuiEvent&) {}
bool GuiControl::onMouseDownEditor(const GuiEvent&, Point2I) { return false; }
bool GuiControl::onMouseUpEditor(const GuiEvent&, Point2I) { return false; }
bool GuiControl::onRightMouseDownEditor(const GuiEvent&, Point2I) { return false; }
bool GuiControl::onMouseDraggedEditor(const GuiEvent&, Point2I) { return false; }

void GuiControl::onMouseMove(const GuiEvent& event)
{
   // A hidden or sleeping control ends the climb, so its parents do not hear of the move.
   if (!mVisible || !mAwake)
      return;
   if (GuiControl* parent = getParent())
      parent->onMouseMove(event);
}

bool GuiControl::onMouseWheelUp(const GuiEvent& event)
{
   // True counts the event as handled, so a hidden or sleeping control swallows the wheel turn.
   // False comes back only when the climb runs out of parents.
   if (!mVisible || !mAwake)
      return true;
   GuiControl* parent = getParent();
   return parent ? parent->onMouseWheelUp(event) : false;
}

bool GuiControl::onMouseWheelDown(const GuiEvent& event)
{
   if (!mVisible || !mAwake)
      return true;
   GuiControl* parent = getParent();
   return parent ? parent->onMouseWheelDown(event) : false;
}

//-----------------------------------------------------------------------------
// Tab order

GuiControl* GuiControl::findFirstTabStop()
{
   for (U32 i = 0; i < size(); i++)
   {
      if (GuiControl* found = tabOrderChild(i)->findFirstTabStop())
      {
         // Each control on the way back up stores the result, so the containers along the path
         // agree on the focus.
         mFirstResponder = found;
         return found;
      }
   }
   // Children are asked first, so a container that is a tab stop itself is chosen only when
   // nothing inside it is.
   return isTabStop(mProfile) && mAwake && mVisible ? this : nullptr;
}

GuiControl* GuiControl::findLastTabStop(bool firstCall)
{
   if (firstCall)
      gLastFoundTabStop = nullptr;
   if (isTabStop(mProfile))
      gLastFoundTabStop = this;
   // The walk visits the whole tree, and each stop overwrites the shared slot, so the last one met
   // remains. Passing false keeps the nested calls from resetting it.
   for (U32 i = 0; i < size(); i++)
      tabOrderChild(i)->findLastTabStop(false);
   mFirstResponder = gLastFoundTabStop;
   return gLastFoundTabStop;
}

GuiControl* GuiControl::findNextTabStop(GuiControl* curResponder, bool firstCall)
{
   if (firstCall)
      gCurrentSeen = nullptr;
   // The current responder is not an answer itself, but its children are searched next and come
   // before its siblings.
   if (this == curResponder)
      gCurrentSeen = this;
   else if (gCurrentSeen && isTabStop(mProfile) && mAwake && mVisible && mActive)
      return this;
   GuiControl* found = nullptr;
   for (U32 i = 0; i < size() && !found; i++)
      found = tabOrderChild(i)->findNextTabStop(curResponder, false);
   // Branches without a result store null here, which clears the focus they remembered.
   mFirstResponder = found;
   return found;
}

GuiControl* GuiControl::findPrevTabStop(GuiControl* curResponder, bool firstCall)
{
   if (firstCall)
      gLastFoundTabStop = nullptr;
   // On reaching the current responder, the answer is the last fitting stop passed before it. It
   // is null when there was none, and cycleTabStop then wraps to the end.
   if (this == curResponder)
      return gLastFoundTabStop;
   if (isTabStop(mProfile) && mAwake && mVisible && mActive)
      gLastFoundTabStop = this;
   GuiControl* found = nullptr;
   for (U32 i = 0; i < size() && !found; i++)
      found = tabOrderChild(i)->findPrevTabStop(curResponder, false);
   mFirstResponder = found;
   return found;
}

//-----------------------------------------------------------------------------
// Focus

bool GuiControl::isDescendant(GuiControl* child)
{
   // A control counts as its own descendant; null belongs to nobody.
   for (GuiControl* walk = child; walk; walk = walk->getParent())
      if (walk == this)
         return true;
   return false;
}

GuiControlProfile* GuiControl::getControlProfile() const
{
   return mProfile;
}

GuiControlProfile* GuiControl::getTooltipProfile() const
{
   return mTooltipProfile;
}

GuiControl* GuiControl::getFirstResponder() const
{
   return mFirstResponder;
}

void GuiControl::setFirstResponder()
{
   if (!mAwake || !mVisible)
      return;
   GuiControl* parent = getParent();
   // Focus is granted through the parent, so a control without one, such as the canvas, cannot
   // take it here.
   if (mProfile && mProfile->mCanKeyFocus && parent)
   {
      // The previous focus hears that it lost it, and its reaction may remove this control.
      Hold self(this);
      parent->setFirstResponderChild(this);
      if (!self.removed())
         setUpdate();
   }
}

void GuiControl::setFirstResponderChild(GuiControl* firstResponder)
{
   // A control whose profile does not allow key focus is not stored, but the request still climbs,
   // so each parent and finally the canvas decides for itself.
   if (firstResponder && firstResponder->mProfile && firstResponder->mProfile->mCanKeyFocus)
      mFirstResponder = firstResponder;
   if (GuiControl* parent = getParent())
      parent->setFirstResponderChild(firstResponder);
}

void GuiControl::makeFirstResponder(bool value)
{
   if (value)
      setFirstResponder();
   else
      clearFirstResponder();
}

void GuiControl::onLoseFirstResponder()
{
   setUpdate();
}

void GuiControl::clearFirstResponder()
{
   for (GuiControl* parent = getParent(); parent; parent = parent->getParent())
   {
      // Clears upward for as long as the parents name this control. The first one that holds
      // another focus, or none, ends the loop.
      if (parent->mFirstResponder != this)
         break;
      parent->mFirstResponder = nullptr;
   }
   // The canvas may hold the focus while the controls between hold none.
   if (GuiCanvas* root = getRoot(); root && root != static_cast<GuiControl*>(this))
      root->clearFocusOf(this);
}

void GuiControl::setActive(bool value)
{
   mActive = value;
   // An inactive control may not keep the focus; activating it does not give the focus back.
   if (!value)
      clearFirstResponder();
   if (mVisible && mAwake)
      setUpdate();
}

//-----------------------------------------------------------------------------
// Keys and actions

void GuiControl::registerAccelerators()
{
   if (mAcceleratorKey && mAcceleratorKey[0])
   {
      ActionMap::EventDescriptor descriptor;
      GuiCanvas* root = getRoot();
      // Key text that cannot be turned into a descriptor adds no entry, and neither does a control
      // outside the canvas.
      if (root && ActionMap::createEventDescriptor(mAcceleratorKey, &descriptor))
         root->addAcceleratorKey(this, 0, descriptor.eventCode, descriptor.flags);
   }
   // The whole subtree registers, whether or not the children are visible or awake.
   for (U32 i = 0; i < size(); i++)
      childAt(this, i)->registerAccelerators();
}

void GuiControl::onAcceleratorDown(U32)
{
   // The key acts like a use of the control, so onAction's test for an active control applies to
   // it too.
   onAction();
}

void GuiControl::onAcceleratorUp(U32)
{
}

bool GuiControl::onKeyDown(const GuiEvent& event)
{
   GuiControl* parent = getParent();
   // An unhandled key climbs to the parent, and false at the top tells the caller that nobody took
   // it.
   return parent ? parent->onKeyDown(event) : false;
}

bool GuiControl::onKeyUp(const GuiEvent& event)
{
   GuiControl* parent = getParent();
   return parent ? parent->onKeyUp(event) : false;
}

bool GuiControl::onKeyRepeat(const GuiEvent& event)
{
   // A held key acts as repeated presses unless a control overrides this.
   return onKeyDown(event);
}

const char* GuiControl::evalCommand(const char* command)
{
   // Set before the command runs, so that its text can refer to the control through this variable.
   Con::setVariable("$ThisControl", getIdString());
   // Messages about the text name the control and its field.
   const char* field = command == mConsoleCommand ? " command" : command == mAltConsoleCommand ? " altCommand" : "";
   // A named control gives "<okButton command>", an unnamed one "<GuiButtonCtrl 1234 command>".
   // The field is found by comparing pointers, not text, so a command held elsewhere gets no field
   // name. Longer origins are cut to fit.
   char origin[160];
   if (getName())
      std::snprintf(origin, sizeof(origin), "<%s%s>", getName(), field);
   else
      std::snprintf(origin, sizeof(origin), "<%s %s%s>", getClassName(), getIdString(), field);
   return Con::evaluateInOwnFrame(command, origin);
}

void GuiControl::onAction()
{
   if (!mActive)
      return;
   // A command text takes the place of the script's "onAction" callback; only one of the two runs.
   if (mConsoleCommand && mConsoleCommand[0])
      evalCommand(mConsoleCommand);
   else
      Con::executef(this, 1, "onAction");
}

void GuiControl::onGroupMessage(GuiControl*, S32)
{
}

void GuiControl::onDialogPush()
{
   Con::executef(this, 1, "onDialogPush");
}

void GuiControl::onDialogPop()
{
   Con::executef(this, 1, "onDialogPop");
}
