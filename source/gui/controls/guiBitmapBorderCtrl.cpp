// GuiBitmapBorderCtrl: an eight-piece bitmap frame around the children.
#include "gui/controls/guiBitmapBorderCtrl.h"

#include "console/consoleRegistry.h"
#include "gui/core/guiProfiles.h"
#include "ygl/dgl.h"

IMPLEMENT_CONOBJECT(GuiBitmapBorderCtrl);

GuiBitmapBorderCtrl::~GuiBitmapBorderCtrl()
{
   mTextureHandle = nullptr;
}

bool GuiBitmapBorderCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return false;
   mTextureHandle = profile->mTextureHandle;
   if (profile->constructBitmapArray() < S32(CellCount) || profile->mBitmapArrayRects.size() < CellCount)
   {
      mTextureHandle = nullptr;
      return false;
   }
   for (U32 i = 0; i < CellCount; i++)
      mCells[i] = profile->mBitmapArrayRects[i];
   return true;
}

void GuiBitmapBorderCtrl::onSleep()
{
   mTextureHandle = nullptr;
   Parent::onSleep();
}

void GuiBitmapBorderCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   renderChildControls(offset, updateRect);
   setDrawClipRect(updateRect);

   const Point2I o = offset;
   const Point2I e = mBounds.extent;
   const RectI& topLeft = mCells[CellTopLeft];
   const RectI& topRight = mCells[CellTopRight];
   const RectI& top = mCells[CellTop];
   const RectI& left = mCells[CellLeft];
   const RectI& right = mCells[CellRight];
   const RectI& bottomLeft = mCells[CellBottomLeft];
   const RectI& bottom = mCells[CellBottom];
   const RectI& bottomRight = mCells[CellBottomRight];

   GuiControlProfile* profile = mProfile;
   if (profile && profile->mOpaque)
      drawFilledRectFromCorners(Point2I(o.x + left.extent.x, o.y + top.extent.y), profile->mFillColor,
                                Point2I(o.x + e.x - right.extent.x, o.y + e.y - bottom.extent.y));

   setBitmapModulation(ColorI(255, 255, 255, 255));
   // Corners at their natural size.
   drawBitmapRegionScaled(mTextureHandle, RectI(o, topLeft.extent), topLeft);
   drawBitmapRegionScaled(mTextureHandle, RectI(Point2I(o.x + e.x - topRight.extent.x, o.y), topRight.extent),
                          topRight);
   drawBitmapRegionScaled(mTextureHandle,
                          RectI(Point2I(o.x, o.y + e.y - bottomLeft.extent.y), bottomLeft.extent), bottomLeft);
   drawBitmapRegionScaled(
      mTextureHandle,
      RectI(Point2I(o.x + e.x - bottomRight.extent.x, o.y + e.y - bottomRight.extent.y), bottomRight.extent),
      bottomRight);
   // Edges stretched between them, their sources one pixel in along the stretch.
   drawBitmapRegionScaled(
      mTextureHandle, RectI(o.x + topLeft.extent.x, o.y, e.x - topRight.extent.x - topLeft.extent.x, top.extent.y),
      RectI(top.point.x + 1, top.point.y, top.extent.x - 2, top.extent.y));
   drawBitmapRegionScaled(
      mTextureHandle,
      RectI(o.x, o.y + topLeft.extent.y, left.extent.x, e.y - bottomLeft.extent.y - topLeft.extent.y),
      RectI(left.point.x, left.point.y + 1, left.extent.x, left.extent.y - 2));
   drawBitmapRegionScaled(mTextureHandle,
                          RectI(o.x + e.x - right.extent.x, o.y + topRight.extent.y, right.extent.x,
                                e.y - bottomRight.extent.y - topRight.extent.y),
                          RectI(right.point.x, right.point.y + 1, right.extent.x, right.extent.y - 2));
   drawBitmapRegionScaled(mTextureHandle,
                          RectI(o.x + bottomLeft.extent.x, o.y + e.y - bottom.extent.y,
                                e.x - bottomRight.extent.x - bottomLeft.extent.x, bottom.extent.y),
                          RectI(bottom.point.x + 1, bottom.point.y, bottom.extent.x - 2, bottom.extent.y));
}
