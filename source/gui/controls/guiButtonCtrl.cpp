// GuiButtonCtrl: the push button drawn from its profile.
#include "gui/controls/guiButtonCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/core/guiProfiles.h"
#include "ygl/dgl.h"

// Draws a push button in two stages: waking builds the profile's bitmap array and records whether
// it is complete, and rendering uses that record to choose between the bitmap and a plain border.
// The pressed, highlighted and on flags come from the base class and are only read here.
IMPLEMENT_CONOBJECT(GuiButtonCtrl);

namespace {

/// Four nine-piece states: normal, pressed, highlighted, inactive.
constexpr S32 ButtonBitmapCells = 36;

}  // namespace

GuiButtonCtrl::GuiButtonCtrl()
   : mHasBitmapArray(false)
{
   mBounds.extent.set(140, 30);
   mButtonText = StringTable->insert("", true);
}

bool GuiButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   // A bitmap with fewer than 36 cells (4 states of 9 pieces) is turned down as a whole, so
   // rendering does not ask for a state whose pieces are lacking.
   mHasBitmapArray = profile && profile->constructBitmapArray() >= ButtonBitmapCells;
   return true;
}

void GuiButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (!profile)
   {
      renderChildControls(offset, updateRect);
      return;
   }
   const bool pressed = mDepressed || mStateOn;
   const ColorI& textColor = profile->getFontColor(!mActive ? GuiControlProfile::ColorNA
                                                   : mHighlighted ? GuiControlProfile::ColorHL
                                                                  : GuiControlProfile::ColorNormal);
   // Highlight outranks pressed, so a button that is both draws state 3, and state 4 needs a
   // button that is neither. The text colour above tests for inactive first instead.
   const S32 state = mHighlighted ? 3 : pressed ? 2 : mActive ? 1 : 4;
   const RectI bounds(offset, mBounds.extent);
   if (mHasBitmapArray)
      renderSizableBitmapBordersFilled(state, bounds, profile);
   else if (profile->mBorder != 0)
   {
      if (pressed)
         renderFilledBorder(bounds, profile->mBorderColorHL, profile->mFillColorHL);
      else
      {
         // The button with the keyboard focus shows it with the highlight border colour,
         // where its profile takes key focus.
         const GuiCanvas* root = getRoot();
         const bool focused = mActive && profile->mCanKeyFocus && root && root->getFirstResponder() == this;
         renderFilledBorder(bounds, focused ? profile->mBorderColorHL : profile->mBorderColor, profile->mFillColor);
      }
   }
   setBitmapTint(ColorF(textColor.red / 255.0f, textColor.green / 255.0f, textColor.blue / 255.0f,
                        textColor.alpha / 255.0f));
   Point2I textPosition = offset;
   // Only a held button moves its caption by a pixel; one that is merely on keeps it in place.
   if (mDepressed)
      textPosition = textPosition + Point2I(1, 1);
   renderJustifiedText(textPosition, mBounds.extent, mButtonText);
   renderChildControls(offset, updateRect);
}
