// GuiRolloutCtrl: a captioned section animated between header and expanded height.
#include "gui/containers/guiRolloutCtrl.h"

#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "gui/core/guiCoordinateValidator.h"
#include "platform/stringTable.h"
#include "math/mathTypes.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/core/guiProfiles.h"
#include "platform/glEntryPoints.h"
#include "platform/platformString.h"
#include "ygl/dgl.h"

#include <cstdlib>

// Shows a captioned header and changes the control's own height to reveal or hide the first child.
// calculateHeights derives the header and expanded rectangles from the bitmap cells, the margin
// and the child, and the other methods take their target heights from these. instantCollapse and
// instantExpand jump there through resize, while animateTo records a target and a step that
// processTick works off. mExpanded changes at the end of an animation, so drawing treats the
// content as shown throughout a collapse and as hidden throughout an expansion.
IMPLEMENT_CONOBJECT(GuiRolloutCtrl);

namespace {
const S32 DefaultHeaderHeight = 20;
const S32 DefaultDecoration = 40;
}  // namespace

GuiRolloutCtrl::GuiRolloutCtrl()
   : mCaption(StringTable->insert("", true)),
     mHeader(0, 0, 200, DefaultHeaderHeight),
     mExpandedRect(0, 0, 200, 60),
     mChildRect(0, 0, 0, 0),
     mMargin(2, 2),
     mExpanded(true),
     mAnimating(false),
     mCollapsing(false),
     mAnimateDestHeight(40),
     mAnimateStep(1),
     mDefaultHeight(40),
     mCanCollapse(true),
     mHasBitmap(false),
     mCellCount(0)
{
   // The control starts at header height although mExpanded is true; adding a child or waking
   // brings the size in line.
   mBounds.extent.set(200, 20);
   mCanSave = false;
   setProcessTicks(true);
}

void GuiRolloutCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("Caption", TypeCaseString, FIELD_OFFSET(GuiRolloutCtrl, mCaption));
   addFieldV("Margin", TypePoint2I, FIELD_OFFSET(GuiRolloutCtrl, mMargin), GuiCoordinateValidator::point());
   addFieldV("DefaultHeight", TypeS32, FIELD_OFFSET(GuiRolloutCtrl, mDefaultHeight), GuiCoordinateValidator::whole());
   // The field is bound to mExpanded, which has the opposite meaning, so the setter and getter
   // must both translate.
   addProtectedField("Collapsed", TypeBool, FIELD_OFFSET(GuiRolloutCtrl, mExpanded), &GuiRolloutCtrl::setCollapsed,
                     &GuiRolloutCtrl::getCollapsed);
   addField("ClickCollapse", TypeBool, FIELD_OFFSET(GuiRolloutCtrl, mCanCollapse));
}

bool GuiRolloutCtrl::setCollapsed(ConsoleObject* object, const char* data)
{
   GuiRolloutCtrl* ctrl = static_cast<GuiRolloutCtrl*>(object);
   if (strToBool(data))
      ctrl->instantCollapse();
   else
      ctrl->instantExpand();
   // False keeps the field system from storing the value itself, which would write the Collapsed
   // value straight into mExpanded.
   return false;
}

const char* GuiRolloutCtrl::getCollapsed(ConsoleObject* object, const char*)
{
   return static_cast<GuiRolloutCtrl*>(object)->mExpanded ? "0" : "1";
}

// ---- Cells and heights ----

void GuiRolloutCtrl::readCells()
{
   // A rollout may be added before it has a profile: no profile means no cells.
   GuiControlProfile* profile = mProfile;
   mCellCount = profile ? profile->constructBitmapArray() : 0;
   mHasBitmap = mCellCount > 0;
}

// The caller must have checked that there is a profile with enough cells; neither is tested here.
const RectI& GuiRolloutCtrl::cell(S32 index) const
{
   GuiControlProfile* profile = mProfile;
   return profile->mBitmapArrayRects[index];
}

// Needs the result of readCells. Without artwork a child 100 high and a margin of 2 give 40 + 100
// + 4 = 144. With cells 3, 6 and 9 being 20, 10 and 5 high the same child gives 35 + 104 = 139.
void GuiRolloutCtrl::calculateHeights()
{
   const S32 width = mBounds.extent.x;
   S32 decoration = DefaultDecoration;
   GuiControlProfile* profile = mProfile;
   if (mHasBitmap && profile && profile->mBitmapArrayRects.size() >= U32(MinCells))
   {
      mHeader.set(0, 0, width, cell(1).extent.y);
      decoration = cell(3).extent.y + cell(6).extent.y + cell(9).extent.y;
   }
   else
      mHeader.set(0, 0, width, DefaultHeaderHeight);

   // Stands in for the content height while there is no child, so an empty rollout without artwork
   // has an expanded height of 40 + 40 = 80.
   S32 content = mDefaultHeight;
   if (size() > 0)
      if (GuiControl* child = dynamic_cast<GuiControl*>(at(0)))
         content = child->getExtent().y + 2 * mMargin.y;
   mExpandedRect.set(0, 0, width, decoration + content);
}

void GuiRolloutCtrl::sizeToContents()
{
   calculateHeights();
   if (size() > 0)
      instantExpand();
   else
      instantCollapse();
}

// ---- Collapse and expand ----

void GuiRolloutCtrl::instantCollapse()
{
   // State is settled before the resize, since that leads into layoutOnResize. This also cancels a
   // running animation, and no script callback is made.
   mAnimateDestHeight = mHeader.extent.y;
   mAnimating = false;
   mCollapsing = false;
   mExpanded = false;
   resize(mBounds.point + mHeader.point, mHeader.extent);
}

void GuiRolloutCtrl::instantExpand()
{
   mAnimateDestHeight = mExpandedRect.extent.y;
   mAnimating = false;
   mCollapsing = false;
   mExpanded = true;
   resize(mBounds.point + mExpandedRect.point, mExpandedRect.extent);
}

void GuiRolloutCtrl::animateTo(S32 height)
{
   // A second request during an animation is dropped, so the target and step stay consistent until
   // the end.
   if (mAnimating)
      return;
   const S32 current = mBounds.extent.y;
   if (current == height)
   {
      mExpanded = true;
      return;
   }
   mAnimateDestHeight = height;
   mCollapsing = current > height;
   // The step is half the distance, cut to a whole number. From 144 down to 20 it is 62.
   mAnimateStep = S32(std::abs(current - height) * 0.5);
   mAnimating = true;
}

void GuiRolloutCtrl::processTick()
{
   if (!mAnimating)
      return;
   // A distance of 1 gives a step of 0, with which the height would never reach its target.
   if (mAnimateStep == 0)
      mAnimateStep = 1;

   S32 height = mBounds.extent.y;
   bool finished = false;
   if (mCollapsing)
   {
      // Clamps before stepping, so the target is not overshot. From 144 to 20 in steps of 62 the
      // ticks give 82, then 20, and a third tick finds the target reached and finishes.
      if (height < mAnimateDestHeight || height - mAnimateStep < mAnimateDestHeight)
         height = mAnimateDestHeight;
      if (height == mAnimateDestHeight)
         finished = true;
      else
         height -= mAnimateStep;
   }
   else
   {
      if (height > mAnimateDestHeight || height + mAnimateStep > mAnimateDestHeight)
         height = mAnimateDestHeight;
      if (height == mAnimateDestHeight)
         finished = true;
      else
         height += mAnimateStep;
   }
   // The height is written directly instead of through resize, so a tick does not lay out the
   // child again.
   mBounds.extent.y = height;

   // The script callback may delete this rollout, hence the hold and the check before members are
   // used again.
   Hold self(this);
   if (finished)
   {
      mAnimating = false;
      mExpanded = !mCollapsing;
      const char* callback = mCollapsing ? "onCollapsed" : "onExpanded";
      if (isMethod(callback))
         Con::executef(this, 1, callback);
      if (self.removed())
         return;
      calculateHeights();
   }
   // Reported on each animated tick so that the parent can follow the changing height.
   if (GuiControl* parent = getParent())
      parent->onChildResized(this);
}

// ---- Layout upkeep ----

bool GuiRolloutCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The cells come first because calculateHeights reads mHasBitmap.
   readCells();
   calculateHeights();
   return true;
}

bool GuiRolloutCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // The profile may have come (or got its bitmap) only now.
   readCells();
   calculateHeights();
   // An expanded rollout without a child is collapsed here by sizeToContents; a collapsed or
   // animating one keeps its height.
   if (!mAnimating && mExpanded)
      sizeToContents();
   return true;
}

void GuiRolloutCtrl::addObject(SimObject* object)
{
   Hold self(this);
   Parent::addObject(object);
   if (!self.removed())
      sizeToContents();
}

// Updates just the target rectangles; the current height stays until the next resize or animation.
void GuiRolloutCtrl::removeObject(SimObject* object)
{
   Hold self(this);
   Parent::removeObject(object);
   if (!self.removed())
      calculateHeights();
}

// The new child height takes effect at the next expansion, as the rollout's own extent is not
// changed here.
void GuiRolloutCtrl::onChildResized(GuiControl*)
{
   calculateHeights();
}

void GuiRolloutCtrl::layoutOnResize(const ResizeInfo& info)
{
   Parent::layoutOnResize(info);
   // Must precede the child's placement, which starts from the header height.
   calculateHeights();
   if (size() == 0)
      return;
   GuiControl* child = dynamic_cast<GuiControl*>(at(0));
   if (!child)
      return;
   // With a width of 200, a header of 20 and a margin of 2 the child starts at (2, 22) and is 196
   // wide.
   mChildRect.set(mMargin.x, mHeader.extent.y + mMargin.y, mBounds.extent.x - 2 * mMargin.x,
                  child->getExtent().y - 2 * mMargin.y);
   child->resize(mChildRect.point, mChildRect.extent);
}

// ---- Mouse ----

void GuiRolloutCtrl::onMouseDown(const GuiEvent&)
{
   lockMouse();
}

void GuiRolloutCtrl::onMouseUp(const GuiEvent& event)
{
   GuiCanvas* root = getRoot();
   const Point2I local = globalToLocalCoord(event.mousePoint);
   // Holding the lock shows that the press began on this rollout. The release must also fall
   // inside the header.
   if (mCanCollapse && mHeader.pointInRect(local) && !mAnimating && root && root->getMouseLockedControl() == this)
      animateTo(mExpanded ? mHeader.extent.y : mExpandedRect.extent.y);
   root = getRoot();
   if (root && root->getMouseLockedControl() == this)
      root->mouseUnlock(this);
}

// ---- Rendering ----

void GuiRolloutCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   // Too few cells or no texture ends the drawing here, before the caption and the children.
   if (!profile || profile->mBitmapArrayRects.size() < U32(MinCells) || !profile->mTextureHandle)
      return;

   setBitmapModulation(ColorI(255, 255, 255, 255));
   const RectI box(offset, mBounds.extent);
   if (mExpanded)
      renderSizableBitmapBordersFilledIndex(3, box, profile);
   else
      renderFixedBitmapBordersFilled(1, box, profile);

   // The caption's colour is set as modulation, so the earlier value is put back before the
   // children draw.
   const ColorI saved = getBitmapModulation();
   setBitmapModulation(profile->getFontColor(GuiControlProfile::ColorNormal));
   renderJustifiedText(offset + mHeader.point + profile->mTextOffset, mHeader.extent, mCaption);
   setBitmapModulation(saved);

   // Content stays hidden while collapsed (and during an expansion): the children are
   // drawn here, leaving out the first one then, without touching its visibility.
   for (U32 i = 0; i < size(); i++)
   {
      GuiControl* child = static_cast<GuiControl*>(at(i));
      if (!child->isVisible() || (i == 0 && !mExpanded))
         continue;
      const Point2I childPosition = offset + child->getPosition();
      // The child's area is cut to the update rectangle, and a child wholly outside it is skipped.
      RectI childClip(childPosition, child->getExtent());
      if (!childClip.intersect(updateRect))
         continue;
      setDrawClipRect(childClip);
      glDisable(GL_CULL_FACE);
      child->onRender(childPosition, childClip);
   }
}

// ---- Script methods ----

ConsoleMethod(GuiRolloutCtrl, isExpanded, bool, 2, 2, "isExpanded(); - returns true/false")
{
   return object->isExpanded();
}

ConsoleMethod(GuiRolloutCtrl, collapse, void, 2, 2, "%rollout.collapse();")
{
   object->animateTo(object->getHeader().extent.y);
}

ConsoleMethod(GuiRolloutCtrl, expand, void, 2, 2, "%rollout.expand();")
{
   object->animateTo(object->getExpandedRect().extent.y);
}

ConsoleMethod(GuiRolloutCtrl, instantCollapse, void, 2, 2, "%rollout.collapse();")
{
   object->instantCollapse();
}

ConsoleMethod(GuiRolloutCtrl, instantExpand, void, 2, 2, "%rollout.expand();")
{
   object->instantExpand();
}

ConsoleMethod(GuiRolloutCtrl, sizeToContents, void, 2, 2, "%rollout.sizeToContents()")
{
   object->sizeToContents();
}
