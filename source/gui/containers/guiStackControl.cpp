// GuiStackControl: children stacked along one axis with padding.
#include "gui/containers/guiStackControl.h"

#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"

#include <vector>

// Lines visible children up along one axis in child-list order and fits the stack's own size to
// them. Adding, removing, reordering, resizing and waking all lead to updateStack, which picks the
// axis and direction and hands the placement to stackAlong. Resizing children or the stack itself
// can call back into updateStack, so mRestacking turns those nested calls into no-ops while a pass
// is running.
IMPLEMENT_CONOBJECT(GuiStackControl);

namespace {

const EnumTable::Entry gStackingTypeEntries[] = {
   {GuiStackControl::StackVertical, "Vertical"},
   {GuiStackControl::StackHorizontal, "Horizontal"},
   {GuiStackControl::StackDynamic, "Dynamic"},
};
// The count must match the entries above it, and so must those of the two tables below.
const EnumTable gStackingTypeTable(3, gStackingTypeEntries);

const EnumTable::Entry gHorizStackingEntries[] = {
   {GuiStackControl::LeftToRight, "Left to Right"},
   {GuiStackControl::RightToLeft, "Right to Left"},
};
const EnumTable gHorizStackingTable(2, gHorizStackingEntries);

const EnumTable::Entry gVertStackingEntries[] = {
   {GuiStackControl::TopToBottom, "Top to Bottom"},
   {GuiStackControl::BottomToTop, "Bottom to Top"},
};
const EnumTable gVertStackingTable(2, gVertStackingEntries);

/// Clears a flag on every way out of a scope.
class FlagScope
{
public:
   explicit FlagScope(bool& flag) : mFlag(flag) { mFlag = true; }
   ~FlagScope() { mFlag = false; }
   // A copy would clear the flag when it died, while the original scope was still running.
   FlagScope(const FlagScope&) = delete;
   FlagScope& operator=(const FlagScope&) = delete;

private:
   bool& mFlag;
};

}  // namespace

GuiStackControl::GuiStackControl()
   : mRestacking(false),
     mPadding(0),
     mHorizStacking(LeftToRight),
     mVertStacking(TopToBottom),
     mStackingType(StackVertical)
{
   // With no visible children a vertical stack shrinks to this default height of 24 instead of to
   // 0.
   mMinExtent.set(24, 24);
}

void GuiStackControl::initPersistFields()
{
   addGroup("Stacking");
   addField("StackingType", TypeEnum, FIELD_OFFSET(GuiStackControl, mStackingType), 1, &gStackingTypeTable);
   addField("HorizStacking", TypeEnum, FIELD_OFFSET(GuiStackControl, mHorizStacking), 1, &gHorizStackingTable);
   addField("VertStacking", TypeEnum, FIELD_OFFSET(GuiStackControl, mVertStacking), 1, &gVertStackingTable);
   addFieldV("Padding", TypeS32, FIELD_OFFSET(GuiStackControl, mPadding), GuiCoordinateValidator::whole());
   endGroup("Stacking");
   Parent::initPersistFields();
}

bool GuiStackControl::reOrder(SimObject* object, SimObject* target)
{
   if (!Parent::reOrder(object, target))
      return false;
   updateStack();
   return true;
}

void GuiStackControl::addObject(SimObject* object)
{
   // Hold lets the code detect that the parent call removed this stack, in which case no restack
   // is made.
   Hold self(this);
   Parent::addObject(object);
   if (!self.removed())
      updateStack();
}

void GuiStackControl::removeObject(SimObject* object)
{
   Hold self(this);
   Parent::removeObject(object);
   if (!self.removed())
      updateStack();
}

void GuiStackControl::layoutOnResize(const ResizeInfo& info)
{
   Parent::layoutOnResize(info);
   // The width or height across the axis may have changed, and children are stretched to it only
   // by a restack.
   updateStack();
}

void GuiStackControl::onChildResized(GuiControl*)
{
   updateStack();
}

bool GuiStackControl::onWake()
{
   if (!Parent::onWake())
      return false;
   updateStack();
   return true;
}

void GuiStackControl::onSleep()
{
   Parent::onSleep();
}

void GuiStackControl::updateStack()
{
   if (mRestacking)
      return;
   FlagScope restacking(mRestacking);
   const S32 width = mBounds.extent.x;
   const S32 height = mBounds.extent.y;
   // A dynamic stack follows its longer side: 200 by 100 stacks horizontally. A square one matches
   // neither branch, so its children stay where they are.
   if (mStackingType == StackHorizontal || (mStackingType == StackDynamic && width > height))
      stackAlong(false, mHorizStacking == RightToLeft);
   else if (mStackingType == StackVertical || (mStackingType == StackDynamic && height > width))
      stackAlong(true, mVertStacking == BottomToTop);
}

void GuiStackControl::stackAlong(bool vertical, bool fromEnd)
{
   // Children resized below may run scripts that change the child list: walk a snapshot.
   Hold self(this);
   ChildSnapshot children(this, ChildSnapshot::Visible);

   // The total along the axis, known first so that a reversed stack can start at its end;
   // summed wide and kept within the coordinate limit however many children there are.
   S64 sum = 0;
   // Padding is counted after each child, the last included: three children 20 high with padding 4
   // give 72.
   for (U32 i = 0; i < children.size(); i++)
      sum += S64(vertical ? children[i]->getExtent().y : children[i]->getExtent().x) + mPadding;
   const S32 total = GuiCoordinateValidator::clamp(sum);
   const S32 size = vertical ? mBounds.extent.y : mBounds.extent.x;
   // Measures the length a reversed stack counts back from. A vertical stack will be resized to
   // this height below, while a horizontal one never shrinks and so keeps at least its current
   // width.
   const S32 span = vertical ? (total > size ? total : (total > mMinExtent.y ? total : mMinExtent.y))
                             : (total > size ? total : size);

   S64 cursor = 0;
   for (U32 i = 0; i < children.size(); i++)
   {
      GuiControl* child = children[i];
      // An earlier child's resize may have deleted this one or moved it to another parent.
      if (!child || child->getGroup() != this)
         continue;
      if (vertical)
      {
         const S32 h = child->getExtent().y;
         // With a span of 72, heights of 20 and padding 4, a reversed stack places its children at
         // 52, 28 and 4. The 64-bit cursor keeps the subtraction from overflowing before the
         // clamp.
         const S32 at = GuiCoordinateValidator::clamp(fromEnd ? span - cursor - h : cursor);
         child->resize(Point2I(0, at), Point2I(mBounds.extent.x, h));
         cursor += S64(h) + mPadding;
      }
      else
      {
         const S32 w = child->getExtent().x;
         const S32 at = GuiCoordinateValidator::clamp(fromEnd ? span - cursor - w : cursor);
         child->resize(Point2I(at, 0), Point2I(w, mBounds.extent.y));
         cursor += S64(w) + mPadding;
      }
      if (self.removed())
         return;
   }

   if (vertical)
   {
      // Runs after the children are placed, and an equal height needs no resize.
      if (total > mBounds.extent.y)
         resize(mBounds.point, Point2I(mBounds.extent.x, total));
      else if (total < mBounds.extent.y)
         resize(mBounds.point, Point2I(mBounds.extent.x, total > mMinExtent.y ? total : mMinExtent.y));
   }
   else if (total > mBounds.extent.x)
      resize(mBounds.point, Point2I(total, mBounds.extent.y));
}

ConsoleMethod(GuiStackControl, updateStack, void, 2, 2, "%stackCtrl.updateStack() - Restacks controls it owns")
{
   object->updateStack();
}
