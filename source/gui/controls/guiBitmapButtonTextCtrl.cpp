// GuiBitmapButtonTextCtrl: the state bitmap, then the caption.
#include "gui/controls/guiBitmapButtonTextCtrl.h"
#include "gui/core/guiProfiles.h"
#include "ygl/dgl.h"

// Draws the state bitmap, then the caption, then the children, and falls back to the parent's
// drawing when there is no bitmap or no profile.
IMPLEMENT_CONOBJECT(GuiBitmapButtonTextCtrl);

void GuiBitmapButtonTextCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const TextureHandle* texture = stateTexture();
   GuiControlProfile* profile = mProfile;
   if (!texture || !profile)
   {
      Parent::onRender(offset, updateRect);
      return;
   }
   drawStretched(*texture, offset);
   setBitmapTint(profile->getFontColor(GuiControlProfile::ColorNormal));
   Point2I textPosition = offset + profile->mTextOffset;
   // Only a press shifts the caption: a text offset of 4 2 becomes 5 3. A button that is merely on
   // keeps its caption in place.
   if (mDepressed)
      textPosition = textPosition + Point2I(1, 1);
   renderJustifiedText(textPosition, mBounds.extent, mButtonText);
   renderChildControls(offset, updateRect);
}
