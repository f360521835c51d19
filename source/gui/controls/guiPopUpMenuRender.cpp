// GuiPopUpMenuBase: drawing the label, with the skin or the plain frame and arrow.
#include "gui/controls/guiPopUpMenuBase.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/core/guiProfiles.h"
#include "platform/glEntryPoints.h"
#include "ygl/dgl.h"

#include <cstring>

namespace {

const ColorI kWhite(255, 255, 255, 255);
const ColorI kBlack(0, 0, 0, 255);

/// The text before the first tab and the text of the second column (null without a tab).
void splitColumns(const char* text, U32& firstLength, const char*& second, U32& secondLength)
{
   // For "Open", a tab and "Ctrl O", the first length is 4 and the second column is "Ctrl O" with
   // length 6. Text after a second tab belongs to neither column.
   const char* tab = std::strchr(text, '\t');
   firstLength = U32(tab ? tab - text : std::strlen(text));
   second = nullptr;
   secondLength = 0;
   if (!tab)
      return;
   second = tab + 1;
   const char* end = std::strchr(second, '\t');
   secondLength = U32(end ? end - second : std::strlen(second));
}

void drawTriangle(const Point2I& a, const Point2I& b, const Point2I& c, const ColorI& color)
{
   // With texturing off, the triangle is filled with the plain colour set next.
   glDisable(GL_TEXTURE_2D);
   glColor4ub(color.red, color.green, color.blue, color.alpha);
   glBegin(GL_TRIANGLES);
   glVertex2i(a.x, a.y);
   glVertex2i(b.x, b.y);
   glVertex2i(c.x, c.y);
   glEnd();
}

}  // namespace

bool GuiPopUpMenuBase::hasSkin(GuiControlProfile* profile)
{
   return profile && profile->mBitmapArrayRects.size() && profile->mProfileForChildren;
}

void GuiPopUpMenuBase::onRender(Point2I offset, const RectI&)
{
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   const RectI bounds(offset, mBounds.extent);
   const bool skin = hasSkin(profile);
   const S32 width = mBounds.extent.x;
   const S32 height = mBounds.extent.y;

   // The open state goes before the hover state, both for the skin's cell set and for the plain
   // fill colour.
   if (skin)
      renderFixedBitmapBordersFilled(mInAction ? 3 : (mMouseOver ? 2 : 1), bounds, profile);
   else
      drawFilledRect(bounds, mInAction ? profile->mFillColor : (mMouseOver ? profile->mFillColorHL : profile->mFillColorNA));

   // Bitmaps are multiplied by the current modulation colour; white leaves them as they are.
   setBitmapModulation(kWhite);
   const RectI skinRect(offset, mBitmapBounds);
   // An open list prefers the pressed image and falls back to the normal one. A closed one uses
   // the normal image or none.
   if (mInAction && (mTextureDown || mTextureNormal))
      drawBitmapScaled(mTextureDown ? mTextureDown : mTextureNormal, skinRect);
   else if (!mInAction && mTextureNormal)
      drawBitmapScaled(mTextureNormal, skinRect);

   if (!skin)
   {
      // Right and bottom are the last pixels inside the control: at offset 10 with width 100, r is
      // 109.
      const S32 l = offset.x, t = offset.y, r = offset.x + width - 1, b = offset.y + height - 1;
      if (mInAction || mMouseOver)
      {
         drawLine2D(l, t, l, b, kWhite);
         drawLine2D(l, t, r, t, kWhite);
         drawLine2D(l, b, r, b, profile->mBorderColor);
         drawLine2D(r, t, r, b, profile->mBorderColor);
      }
      else
         drawRectOutline(bounds, profile->mBorderColorNA);
   }

   GFont* font = mFont.getPointer();
   if (font)
   {
      // The width of the skin's third cell is kept free at the right; a skin with fewer cells
      // reserves nothing.
      const S32 capWidth = skin && profile->mBitmapArrayRects.size() > 2 ? profile->mBitmapArrayRects[2].extent.x : 0;
      // Without a skin, 12 is the strip in which the arrow is drawn at the end of this method.
      const S32 edge = skin ? capWidth : 12;
      const S32 textWidth = S32(font->getStrWidth(reinterpret_cast<const UTF8*>(mText)));
      Point2I at(0, (height - S32(font->getHeight())) / 2);
      switch (profile->mAlignment)
      {
         case GuiControlProfile::RightJustify:
            at.x = width - textWidth - capWidth;
            break;
         case GuiControlProfile::CenterJustify:
            at.x = (width - capWidth - textWidth) / 2;
            break;
         default:
            // Text that is too wide shows its end instead of its start: 120 wide in a control of
            // 100 with an edge of 12 starts at -32 and ends at 88.
            at.x = textWidth > width ? width - textWidth - edge : profile->mTextOffset.x;
            break;
      }
      if (const PopUpEntry* entry = getEntry(mSelIndex); entry && entry->hasColorBox)
      {
         // The box is 15 by 10 and centred vertically; in a control 20 high it begins 5 below the
         // top.
         const RectI box(offset.x + profile->mTextOffset.x, offset.y + (height - 10) / 2, 15, 10);
         drawFilledRect(box, entry->colorBox);
         drawRectOutline(box, kBlack);
         // Moves the text clear of the box by the box's width plus one more text offset.
         at.x += profile->mTextOffset.x + 15;
      }
      const ColorI& color = profile->getFontColor(mActive && mInAction ? GuiControlProfile::ColorNormal
                                                                      : GuiControlProfile::ColorNA);
      setBitmapModulation(color);
      U32 firstLength, secondLength;
      const char* second;
      splitColumns(mText, firstLength, second, secondLength);
      const UTF8* text = reinterpret_cast<const UTF8*>(mText);
      drawTextChars(font, offset + at, text, firstLength, profile->mFontColors, 9);
      if (second)
      {
         const UTF8* column = reinterpret_cast<const UTF8*>(second);
         const S32 columnWidth = S32(font->getStrNWidth(column, secondLength));
         // Set again because drawing the first column with the profile's colour table may have
         // left another colour active.
         setBitmapModulation(color);
         // The second column is right-aligned whatever the profile's alignment: 30 wide in a
         // control of 200 with an edge of 12, it starts at 158.
         drawTextChars(font, Point2I(offset.x + width - edge - columnWidth, offset.y + at.y), column, secondLength,
                       profile->mFontColors, 9);
      }
   }

   if (!skin)
   {
      // The arrow points down, 8 wide and 8 high, with 4 pixels left to its right. In a control 20
      // high it runs from 6 to 14.
      const Point2I tip(offset.x + width - 12, offset.y + height / 2 - 4);
      drawTriangle(tip, tip + Point2I(8, 0), tip + Point2I(4, 8), profile->getFontColor(GuiControlProfile::ColorNormal));
   }
}
