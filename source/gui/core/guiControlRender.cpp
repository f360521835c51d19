// GuiControl: drawing the control and its children, tooltips and justified text.
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControl.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/core/guiProfiles.h"
#include "platform/glEntryPoints.h"
#include "platform/videoManager.h"
#include "ygl/dgl.h"
#include "ygl/gFont.h"

#include <cstring>

// Draws from back to front: the fill, the border over it, then the children over both. offset is
// the control's corner in the coordinates being drawn to, and updateRect is the area that children
// are clipped to.
void GuiControl::onRender(Point2I offset, const RectI& updateRect)
{
   // An offset beyond the coordinate limit is off screen; clamped, the border's edges stay in 32 bits.
   const RectI ctrlRect(clampCoordinates(offset), clampCoordinates(mBounds.extent));
   // A control without a profile has no fill or border of its own, but its children are still
   // drawn.
   if (GuiControlProfile* profile = mProfile)
   {
      if (profile->mOpaque)
         drawFilledRect(ctrlRect, profile->mFillColor);
      // Negative styles count as a border too: they select the bitmap borders in renderBorder.
      if (profile->mBorder)
         renderBorder(ctrlRect, profile);
   }
   // Children get the offset as it came in, not the clamped one, so their positions are summed
   // from the real corner.
   renderChildControls(offset, updateRect);
}

void GuiControl::renderChildControls(Point2I offset, const RectI& updateRect)
{
   // Children cannot leave the list while drawing; the index is checked each step.
   for (U32 i = 0; i < size(); i++)
   {
      GuiControl* child = static_cast<GuiControl*>(at(i));
      // A child kept asleep after a failed wake is not drawn.
      if (!child->mVisible || child->mWakeFailed)
         continue;
      const Point2I childPosition = offset + child->mBounds.point;
      RectI childClip(childPosition, child->mBounds.extent);
      // intersect cuts childClip down to the part inside updateRect, and a child with no such part
      // is skipped. A child spanning columns 90 to 130 in an area ending at 100 keeps a clip 10
      // wide. That clip becomes the child's own updateRect, so clips can only narrow on the way
      // down the tree.
      if (!childClip.intersect(updateRect))
         continue;
      // Set again for each child, because drawing the previous one may have left the clip of one
      // of its descendants. It is not restored after the loop, so code that draws after the
      // children must set its own.
      setDrawClipRect(childClip);
      glDisable(GL_CULL_FACE);
      child->onRender(childPosition, childClip);
   }
}

void GuiControl::renderJustifiedText(Point2I offset, Point2I extent, const char* text)
{
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->mFont.getPointer() : nullptr;
   if (!font || !text)
      return;
   const S32 textWidth = S32(font->getStrWidth(reinterpret_cast<const UTF8*>(text)));
   Point2I start(0, 0);
   // Text that fits is aligned: 60 pixels of text in 100 start at 40 when right-justified and at
   // 20 when centred. Wider text starts at the left edge whatever the alignment, so its beginning
   // stays in view.
   if (textWidth <= extent.x)
   {
      if (profile->mAlignment == GuiControlProfile::RightJustify)
         start.x = extent.x - textWidth;
      else if (profile->mAlignment == GuiControlProfile::CenterJustify)
         start.x = (extent.x - textWidth) / 2;
   }
   // Centred vertically even when the font is taller than the area: a height of 16 in 10 starts at
   // -3.
   start.y = (extent.y - S32(font->getHeight())) / 2;
   drawTextChars(font, offset + start, reinterpret_cast<const UTF8*>(text), U32(std::strlen(text)), profile->mFontColors, 9);
}

// Returns true only when a tooltip was drawn. Every early return comes before the clip or the tint
// is changed, so a refusal leaves the drawing state alone.
bool GuiControl::renderTooltip(Point2I hoverPos, const char* tipText)
{
   if (!mAwake)
      return false;
   const char* text = tipText && tipText[0] ? tipText : mTooltip;
   if (!text || !text[0])
      return false;
   GuiCanvas* root = getRoot();
   if (!root)
      return false;
   // The fallback is stored, so later calls use it for as long as the member stays set.
   if (!mTooltipProfile)
      mTooltipProfile = mProfile;
   GuiControlProfile* tip = mTooltipProfile;
   GFont* font = tip ? tip->mFont.getPointer() : nullptr;
   if (!font)
      return false;

   const S32 textWidth = S32(font->getStrWidth(reinterpret_cast<const UTF8*>(text)));
   const S32 fontHeight = S32(font->getHeight());
   // Leaves 4 pixels at the left and right of the text and 2 above and below it; textPos halves
   // the same differences.
   const Point2I boxExtent(textWidth + 8, fontHeight + 4);
   const Point2I screen(S32(Video::gCurrentMode.w), S32(Video::gCurrentMode.h));
   GuiCursor* cursor = root->getDefaultCursor();
   Point2I corner(hoverPos.x, hoverPos.y + (cursor ? cursor->getExtent().y : 0));
   // Keeps 5 pixels free at the right. On a screen 800 wide, a box of 108 at 750 would need 863,
   // so it moves to 687.
   if (hoverPos.x + boxExtent.x + 5 > screen.x)
      corner.x = screen.x - boxExtent.x - 5;
   // fontHeight + 9 is the box height plus the same 5 pixels. A box that does not fit below the
   // cursor goes above the hover point, measured without the cursor's height.
   if (corner.y + fontHeight + 9 > screen.y)
      corner.y = hoverPos.y - boxExtent.y - 5;

   // The tooltip may lie outside the area now being drawn, so it gets its own clip and the old one
   // is put back at the end.
   const RectI oldClip = getDrawClipRect();
   const RectI box(corner, boxExtent);
   setDrawClipRect(box);
   drawFilledRect(box, tip->mFillColor);
   drawRectOutline(box, tip->mBorderColor);
   const ColorI& textColor = tip->getFontColor(GuiControlProfile::ColorNormal);
   setBitmapTint(ColorF(textColor.red / 255.0f, textColor.green / 255.0f, textColor.blue / 255.0f,
                        textColor.alpha / 255.0f));
   const Point2I textPos(corner.x + (boxExtent.x - textWidth) / 2, corner.y + ((boxExtent.y - fontHeight) >> 1));
   const ColorI* colors = mProfile ? mProfile->mFontColors : tip->mFontColors;
   drawTextChars(font, textPos, reinterpret_cast<const UTF8*>(text), U32(std::strlen(text)), colors, 9);
   setDrawClipRect(oldClip);
   return true;
}
