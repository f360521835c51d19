// GuiAutoScrollCtrl: credits-style scrolling of the first child on elapsed time.
#include "gui/containers/guiAutoScrollCtrl.h"

#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"

#include <cmath>
#include <limits>
#include <vector>

IMPLEMENT_CONOBJECT(GuiAutoScrollCtrl);

namespace {

/// The position truncated to an integer; values that are not finite or beyond the
/// S32 range are held at the nearest representable position.
S32 truncatePosition(F32 value, S32 fallback)
{
   // Converting NaN or an infinity to an integer is undefined in C++, so the caller's fallback is
   // used instead.
   if (!std::isfinite(value))
      return fallback;
   if (value <= F32(std::numeric_limits<S32>::min()))
      return std::numeric_limits<S32>::min();
   // F32 rounds the S32 maximum up to 2147483648, which S32 cannot hold, so equality has to be
   // caught here too.
   if (value >= F32(std::numeric_limits<S32>::max()))
      return std::numeric_limits<S32>::max();
   return S32(value);
}

}  // namespace

GuiAutoScrollCtrl::GuiAutoScrollCtrl()
   : mScrolling(false),
     mCurrentTime(0.0f),
     mStartDelay(3.0f),
     mResetDelay(5.0f),
     mChildBorder(10),
     mScrollSpeed(1.0f),
     mTickCallback(false),
     mCurrentPosition(0.0f)
{
   setProcessTicks(true);
}

void GuiAutoScrollCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("startDelay", TypeF32, FIELD_OFFSET(GuiAutoScrollCtrl, mStartDelay));
   addField("resetDelay", TypeF32, FIELD_OFFSET(GuiAutoScrollCtrl, mResetDelay));
   addFieldV("childBorder", TypeS32, FIELD_OFFSET(GuiAutoScrollCtrl, mChildBorder), GuiCoordinateValidator::whole());
   addField("scrollSpeed", TypeF32, FIELD_OFFSET(GuiAutoScrollCtrl, mScrollSpeed));
   addField("tickCallback", TypeBool, FIELD_OFFSET(GuiAutoScrollCtrl, mTickCallback));
}

void GuiAutoScrollCtrl::layoutOnResize(const ResizeInfo& info)
{
   Parent::layoutOnResize(info);
   Hold self(this);
   // Resizing a child may run scripts that change the list: walk a snapshot.
   ChildSnapshot children(this);
   for (U32 i = 0; i < children.size(); i++)
   {
      // The reset of the previous child may have removed this control, so this is tested before
      // its members are used again.
      if (self.removed())
         return;
      if (GuiControl* child = children[i]; child && child->getGroup() == this)
         resetChild(child);
   }
}

void GuiAutoScrollCtrl::onChildResized(GuiControl* child)
{
   resetChild(child);
}

void GuiAutoScrollCtrl::onChildAdded(GuiControl* child)
{
   resetChild(child);
}

void GuiAutoScrollCtrl::onChildRemoved(GuiControl*)
{
   // Scrolling stays off until a later resetChild measures a child again.
   mScrolling = false;
}

void GuiAutoScrollCtrl::resetChild(GuiControl* child)
{
   if (!child)
      return;
   const S32 border = mChildBorder;
   // Both setters below may lead to the child's removal, so it is tested after each one before it
   // is read again.
   Hold held(child);
   child->setPosition(Point2I(border, border));
   if (held.removed())
      return;
   // Only the width is fitted: a control 220 wide with a border of 10 gives a child 200 wide, its
   // height unchanged.
   child->setExtent(Point2I(mBounds.extent.x - 2 * border, child->getExtent().y));
   if (held.removed())
      return;
   mCurrentPosition = F32(child->getPosition().y);
   mCurrentTime = 0.0f;
   // Content that fits stays still. With a height of 200 and a border of 10, a child 300 high ends
   // at 310 and scrolls, while one 190 high ends at 200 and does not.
   mScrolling = mBounds.extent.y < child->getPosition().y + child->getExtent().y;
}

void GuiAutoScrollCtrl::processTick()
{
   if (mTickCallback && isMethod("onTick"))
      Con::executef(this, 1, "onTick");
}

void GuiAutoScrollCtrl::advanceTime(F32 seconds)
{
   if (!mScrolling)
      return;
   // The step that would reach the start delay is not added to the clock but moves the child at
   // once. The clock therefore rests just below mStartDelay for the whole scroll.
   if (mCurrentTime + seconds < mStartDelay)
   {
      mCurrentTime += seconds;
      return;
   }
   if (size() == 0)
      return;
   GuiControl* child = dynamic_cast<GuiControl*>(at(0));
   if (!child)
      return;
   // With a height of 200 and a border of 10, the wait begins once the child's bottom is above
   // 190. The clock resumes from just under the start delay, so with the default 3 and 5 it passes
   // 8 after about five more seconds.
   if (child->getPosition().y + child->getExtent().y < mBounds.extent.y - mChildBorder)
   {
      mCurrentTime += seconds;
      if (mCurrentTime > mStartDelay + mResetDelay)
         resetChild(child);
      return;
   }
   // The position is kept as a float because one step can be less than a pixel: at speed 1, a step
   // of 0.016 seconds moves 0.016 pixels, which an integer position would lose.
   mCurrentPosition -= seconds * mScrollSpeed;
   child->setPosition(Point2I(child->getPosition().x, truncatePosition(mCurrentPosition, child->getPosition().y)));
}
