// GuiBorderButtonCtrl: a button shown only by outline frames.
#include "gui/controls/guiBorderButtonCtrl.h"
#include "gui/core/guiProfiles.h"
#include "ygl/dgl.h"

// Shows the button's state with nested outlines in the profile's highlight font colour, then draws
// the children. An inactive button, or one without a profile, gets no outline.
IMPLEMENT_CONOBJECT(GuiBorderButtonCtrl);

void GuiBorderButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (profile && mActive)
   {
      const ColorI& color = profile->getFontColor(GuiControlProfile::ColorHL);
      const Point2I& extent = mBounds.extent;
      // The frames nest without touching: at 100 by 40 this one runs from 2 2 to 97 37, inside the
      // pressed pair that ends at 99 39 and 98 38.
      if (mHighlighted)
         drawRectOutlineFromCorners(offset + Point2I(2, 2), color, offset + extent - Point2I(3, 3));
      if (mDepressed || mStateOn)
      {
         drawRectOutlineFromCorners(offset, color, offset + extent - Point2I(1, 1));
         drawRectOutlineFromCorners(offset + Point2I(1, 1), color, offset + extent - Point2I(2, 2));
      }
   }
   renderChildControls(offset, updateRect);
}
