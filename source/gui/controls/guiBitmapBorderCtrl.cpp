// GuiBitmapBorderCtrl: an eight-piece bitmap frame around the children.
#include "gui/controls/guiBitmapBorderCtrl.h"

#include "console/consoleRegistry.h"
#include "gui/core/guiProfiles.h"
#include "gui/core/guiWakeFailure.h"
#include "ygl/dgl.h"

// Draws a frame cut from cells that are copied out of the profile at wake, so drawing reads the
// copies and not the profile's array. Waking fails if the bitmap has too few cells, and sleeping
// drops the texture. Each draw runs children first, then an optional fill, then the frame on top.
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
   if (const S32 cells = profile->constructBitmapArray(); cells < S32(BorderPieceCount))
   {
      // The texture was taken before the cells were counted, so a failed wake gives it back.
      mTextureHandle = nullptr;
      return GuiWakeFailure::forCells(profile, cells, S32(BorderPieceCount));
   }
   for (U32 i = 0; i < BorderPieceCount; i++)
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

   const Point2I& e = mBounds.extent;
   GuiControlProfile* profile = mProfile;
   // The fill stops at the inner edges of the four side pieces: with 8-pixel sides and an extent
   // of 100, it runs from x 8 to 92.
   if (profile && profile->mOpaque)
      drawFilledRectFromCorners(
         Point2I(offset.x + mCells[BorderLeft].extent.x, offset.y + mCells[BorderTop].extent.y), profile->mFillColor,
         Point2I(offset.x + e.x - mCells[BorderRight].extent.x, offset.y + e.y - mCells[BorderBottom].extent.y));

   const RectI* pieces[BorderPieceCount];
   for (U32 i = 0; i < BorderPieceCount; i++)
      pieces[i] = &mCells[i];
   renderEightPieceBorder(mTextureHandle, offset, e, pieces);
}
