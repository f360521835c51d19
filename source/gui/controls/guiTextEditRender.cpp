// GuiTextEditCtrl: drawing the text, the selection and the caret. Only the characters
// inside the control are turned into glyphs, so a very long line costs its measuring
// alone.
#include "gui/controls/guiTextEditCtrl.h"

#include "gui/core/guiCanvas.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/core/guiProfiles.h"
#include "ygl/dgl.h"

#include <vector>

namespace {

inline S32 advanceOf(GFont* font, UTF16 c)
{
   if (font->isValidChar(c))
      return S32(font->getCharInfo(c).xIncrement);
   if (c == '\t')
      return S32(font->getCharInfo(' ').xIncrement) * 3;
   return 0;
}

S32 widthOf(GFont* font, const UTF16* text, U32 count)
{
   S64 width = 0;
   for (U32 i = 0; i < count; i++)
      width += advanceOf(font, text[i]);
   return S32(width);
}

/// Characters that change the drawing colour (the font's colour codes).
inline bool isColourCode(UTF16 c)
{
   return (c >= 1 && c <= 7) || c == 11 || c == 12 || c == 14 || c == 15;
}

/// Draws text[0, count) with its pen starting at x, turning into glyphs only what lies
/// between clipLeft and clipRight. Answers the pen x after the whole run.
S32 drawRun(GFont* font, S32 x, S32 y, const UTF16* text, U32 count, S32 clipLeft, S32 clipRight,
            const ColorI* colours)
{
   S64 pen = x;
   U32 first = 0;
   S32 lastColour = -1;
   while (first < count && pen + advanceOf(font, text[first]) <= clipLeft)
   {
      if (isColourCode(text[first]))
         lastColour = S32(first);
      pen += advanceOf(font, text[first]);
      first++;
   }
   const S32 drawStart = S32(pen);
   if (lastColour >= 0)
      drawTextCharsWide(font, Point2I(drawStart, y), text + lastColour, 1, colours, 9);
   U32 last = first;
   while (last < count && pen < clipRight)
      pen += advanceOf(font, text[last++]);
   if (last > first)
      drawTextCharsWide(font, Point2I(drawStart, y), text + first, last - first, colours, 9);
   for (U32 i = last; i < count; i++)
      pen += advanceOf(font, text[i]);
   return S32(pen);
}

}  // namespace

void GuiTextEditCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const RectI rect(offset, mBounds.extent);
   if (GuiControlProfile* profile = mProfile)
   {
      if (profile->mOpaque)
         drawFilledRect(rect, profile->mFillColor);
      if (profile->mBorder)
         renderBorder(rect, profile);
   }
   GuiCanvas* root = getRoot();
   drawText(rect, root && root->getFirstResponder() == this);
   renderChildControls(offset, updateRect);
}

void GuiTextEditCtrl::drawText(const RectI& rect, bool focused)
{
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->mFont.getPointer() : nullptr;
   if (!font)
      return;

   // The display text: the text itself or the mask once per character.
   const U32 length = mTextBuffer.length();
   const U32 perChar = displayUnitsPerChar();
   std::vector<UTF16> masked;
   const UTF16* display = mTextBuffer.getPtr();
   U32 displayLength = length;
   if (mPassword)
   {
      UTF16Buffer mask;
      mask.setFromUTF8(reinterpret_cast<const UTF8*>(mPasswordMask));
      masked.reserve(size_t(length) * perChar + 1);
      for (U32 i = 0; i < length; i++)
         masked.insert(masked.end(), mask.getPtr(), mask.getPtr() + perChar);
      masked.push_back(0);
      display = masked.data();
      displayLength = length * perChar;
   }

   if (mCursorPos > S32(length))
      mCursorPos = S32(length);
   const S32 mx = profile->mTextOffset.x ? profile->mTextOffset.x : 3;
   const S32 my = profile->mTextOffset.y;
   const S32 fontHeight = S32(font->getHeight());
   const S32 y = rect.point.y + my + (rect.extent.y - 2 * my - fontHeight) / 2;

   // Widths of the whole text and of the part before the cursor, measured again only
   // when text, font, mask or cursor changed.
   if (mMeasure.version != mTextVersion || mMeasure.font != font || mMeasure.cursor != mCursorPos ||
       mMeasure.password != mPassword || mMeasure.mask != mPasswordMask)
   {
      if (mMeasure.version != mTextVersion || mMeasure.font != font || mMeasure.password != mPassword ||
          mMeasure.mask != mPasswordMask)
         mMeasure.width = widthOf(font, display, displayLength);
      mMeasure.widthBeforeCursor = widthOf(font, display, U32(mCursorPos) * perChar);
      mMeasure.version = mTextVersion;
      mMeasure.font = font;
      mMeasure.cursor = mCursorPos;
      mMeasure.password = mPassword;
      mMeasure.mask = mPasswordMask;
   }
   const S32 w = mMeasure.width;
   const S32 right = rect.point.x + rect.extent.x;
   const bool fits = w < rect.extent.x - mx;

   S32 startX = rect.point.x + mx;
   if (fits)
   {
      if (profile->mAlignment == GuiControlProfile::RightJustify)
         startX = rect.point.x + (rect.extent.x - mx - w);
      else if (profile->mAlignment == GuiControlProfile::CenterJustify)
         startX = rect.point.x + (rect.extent.x - w) / 2;
   }
   mTextOffset.y = y;
   if (mTextOffsetReset)
   {
      mTextOffset.x = startX;
      mTextOffsetReset = false;
   }
   if (fits)
      mTextOffset.x = startX;
   else if (profile->mAlignment != GuiControlProfile::LeftJustify && mTextOffset.x + w < right - mx)
      mTextOffset.x = right - mx - w;

   S32 caretX = 0;
   S32 caretTop = 0;
   S32 caretBottom = 0;
   if (focused)
   {
      const S32 pw = mMeasure.widthBeforeCursor;
      const S32 cw = mCursorPos < S32(length) ? advanceOf(font, display[U32(mCursorPos) * perChar]) : mx;
      const S32 q = rect.extent.x / 4;
      if (mTextOffset.x + pw + cw >= right - mx)
      {
         if (pw + q > w)
            mTextOffset.x = right - mx - w;
         else
            mTextOffset.x -= q;
      }
      else if (mTextOffset.x + pw < rect.point.x + mx)
      {
         if (pw < q)
            mTextOffset.x = rect.point.x + mx;
         else
            mTextOffset.x += q;
      }
      caretX = mTextOffset.x + pw;
      if (fontHeight < rect.extent.y)
      {
         caretTop = y;
         caretBottom = y + fontHeight;
      }
      else
      {
         caretTop = rect.point.y;
         caretBottom = rect.point.y + rect.extent.y;
      }
   }
   else
      clearSelection();

   if (mBlockStart > S32(length) || mBlockEnd > S32(length) || mBlockEnd < mBlockStart)
      clearSelection();

   // Up to three pieces: before the selection, the selection, after it.
   const ColorI* colours = profile->mFontColors;
   const ColorI& textColour =
      profile->getFontColor(mActive ? GuiControlProfile::ColorNormal : GuiControlProfile::ColorNA);
   const S32 clipLeft = std::max(rect.point.x, getDrawClipRect().point.x);
   const S32 clipRight = std::min(right, getDrawClipRect().point.x + getDrawClipRect().extent.x);
   S32 pen = mTextOffset.x;
   const U32 selStart = U32(mBlockStart) * perChar;
   const U32 selEnd = U32(mBlockEnd) * perChar;
   if (mBlockStart > 0)
   {
      setBitmapTint(textColour);
      pen = drawRun(font, pen, y, display, selStart, clipLeft, clipRight, colours);
   }
   if (mBlockEnd > 0)
   {
      const S32 selWidth = widthOf(font, display + selStart, selEnd - selStart);
      drawFilledRectFromCorners(Point2I(pen, rect.point.y), profile->mFillColorHL,
                                Point2I(pen + selWidth, rect.point.y + rect.extent.y - 1));
      setBitmapTint(profile->getFontColor(GuiControlProfile::ColorHL));
      pen = drawRun(font, pen, y, display + selStart, selEnd - selStart, clipLeft, clipRight, colours);
   }
   if (mBlockEnd < S32(length))
   {
      setBitmapTint(textColour);
      drawRun(font, pen, y, display + selEnd, displayLength - selEnd, clipLeft, clipRight, colours);
   }

   if (focused && mCaretVisible)
      drawLine2D(caretX, caretTop, caretX, caretBottom, profile->mCursorColor);
}
