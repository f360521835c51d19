// GuiTextEditCtrl: drawing the text, the selection and the caret. Only the characters
// inside the control are turned into glyphs, so a very long line costs its measuring
// alone.
#include "gui/controls/guiTextEditCtrl.h"

#include "gui/core/guiCanvas.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/core/guiProfiles.h"
#include "ygl/dgl.h"

#include <algorithm>
#include <vector>

namespace {

// Draws the text edit for one frame. onRender paints the background and border, then drawText
// places the text, scrolls it for the caret and draws up to three pieces through drawRun.
// displayText has to run before any measuring, because it refreshes mDrawCache, whose running
// widths drawText and drawRun index by display unit. Cursor and selection count characters of the
// text, so drawText multiplies them by the units per character first. Drawing also writes state
// back: the cursor, the scroll offset and the selection can change here.
inline S32 advanceOf(GFont* font, UTF16 c)
{
   if (font->isValidChar(c))
      return S32(font->getCharInfo(c).xIncrement);
   if (c == '\t')
      return S32(font->getCharInfo(' ').xIncrement) * 3;
   return 0;
}

/// Characters that change the drawing colour (the font's colour codes).
inline bool isColourCode(UTF16 c)
{
   return (c >= 1 && c <= 7) || c == 11 || c == 12 || c == 14 || c == 15;
}

}  // namespace

// Returns the units to draw and their count. The cache is rebuilt when the text version, font,
// password flag or mask differs from the last call. The result points into the cache or the text
// buffer, so it must not be kept across a text change.
const UTF16* GuiTextEditCtrl::displayText(GFont* font, U32& length)
{
   DrawCache& cache = mDrawCache;
   const bool stale = cache.version != mTextVersion || cache.font != font || cache.password != mPassword ||
                      cache.mask != mPasswordMask;
   if (stale)
   {
      cache.version = mTextVersion;
      cache.font = font;
      cache.password = mPassword;
      cache.mask = mPasswordMask;
      cache.masked.clear();
      if (mPassword)
      {
         UTF16Buffer mask;
         mask.setFromUTF8(reinterpret_cast<const UTF8*>(mPasswordMask));
         const U32 count = mTextBuffer.length();
         // Five characters with a one-unit mask give five units plus the terminator. An empty mask
         // gives none, and a password then draws nothing.
         cache.masked.reserve(size_t(count) * mask.length() + 1);
         for (U32 i = 0; i < count; i++)
            cache.masked.insert(cache.masked.end(), mask.getPtr(), mask.getPtr() + mask.length());
         cache.masked.push_back(0);
      }
   }
   const UTF16* display = mPassword ? cache.masked.data() : mTextBuffer.getPtr();
   // The terminator pushed above is not counted. It is there even for an empty text, so the
   // subtraction cannot wrap.
   length = mPassword ? U32(cache.masked.size() - 1) : mTextBuffer.length();
   if (stale)
   {
      // prefix[i] is the pen position before unit i, and the last entry is the full width.
      // Advances 5, 7 and 4 give 0, 5, 12, 16.
      cache.prefix.resize(size_t(length) + 1);
      cache.colourCodes.clear();
      S64 pen = 0;
      cache.prefix[0] = 0;
      for (U32 i = 0; i < length; i++)
      {
         if (isColourCode(display[i]))
            cache.colourCodes.push_back(i);
         pen += advanceOf(font, display[i]);
         cache.prefix[i + 1] = S32(pen);
      }
   }
   return display;
}

// Draws units start up to but not including end, with start's left edge at x. The returned pen is
// the position after end even when clipping skips everything, so the next piece lines up.
S32 GuiTextEditCtrl::drawRun(GFont* font, const UTF16* display, U32 start, U32 end, S32 x, S32 y, S32 clipLeft,
                             S32 clipRight)
{
   const std::vector<S32>& prefix = mDrawCache.prefix;
   const S64 base = S64(x) - prefix[start];
   // The first unit whose right edge passes the clip's left, the first starting at its right.
   const auto begin = prefix.begin() + start;
   // Starting at begin + 1 compares right edges, and the final - 1 turns the edge back into its
   // unit. With prefix 0, 5, 12, 16, base 0 and clipLeft 5, the first edge beyond 5 is 12 at index
   // 2, so drawing starts at unit 1.
   U32 first = U32(std::upper_bound(begin + 1, prefix.begin() + end + 1, S64(clipLeft) - base,
                                    [](S64 value, S32 p) { return value < S64(p); }) -
                   prefix.begin()) - 1;
   U32 last = U32(std::lower_bound(begin, prefix.begin() + end, S64(clipRight) - base,
                                   [](S32 p, S64 value) { return S64(p) < value; }) -
                  prefix.begin());
   first = std::max(first, start);
   last = std::min(last, end);
   if (first < last)
   {
      const Point2I pen(S32(base + prefix[first]), y);
      // The colour the skipped units left selected.
      const std::vector<U32>& codes = mDrawCache.colourCodes;
      // Finds the last colour code before first. One from before start is not replayed, so a piece
      // begins in the tint its caller set.
      const auto code = std::lower_bound(codes.begin(), codes.end(), first);
      if (code != codes.begin() && *(code - 1) >= start)
         drawTextCharsWide(font, pen, display + *(code - 1), 1, mProfile->mFontColors, 9);
      drawTextCharsWide(font, pen, display + first, last - first, mProfile->mFontColors, 9);
   }
   return S32(base + prefix[end]);
}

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
   // Without a canvas the control counts as unfocused, and drawText then clears the selection.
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
   U32 displayLength = 0;
   const UTF16* display = displayText(font, displayLength);

   // The cursor indexes the prefix and display arrays below, so it must not lie past the end of a
   // text that became shorter.
   if (mCursorPos > S32(length))
      mCursorPos = S32(length);
   const S32 mx = profile->mTextOffset.x ? profile->mTextOffset.x : 3;
   const S32 my = profile->mTextOffset.y;
   const S32 fontHeight = S32(font->getHeight());
   const S32 y = rect.point.y + my + (rect.extent.y - 2 * my - fontHeight) / 2;

   const std::vector<S32>& prefix = mDrawCache.prefix;
   const S32 w = prefix[displayLength];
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
   // Text that fits drops any scrolling. Longer text that is right or centre aligned may not end
   // short of the right margin: with right 200, mx 3, w 300 and offset -120 it would end at 180,
   // so the offset becomes -103.
   if (fits)
      mTextOffset.x = startX;
   else if (profile->mAlignment != GuiControlProfile::LeftJustify && mTextOffset.x + w < right - mx)
      mTextOffset.x = right - mx - w;

   S32 caretX = 0;
   S32 caretTop = 0;
   S32 caretBottom = 0;
   if (focused)
   {
      const S32 pw = prefix[std::min<U32>(U32(mCursorPos) * perChar, displayLength)];
      const S32 cw = mCursorPos < S32(length) ? advanceOf(font, display[U32(mCursorPos) * perChar]) : mx;
      const S32 q = rect.extent.x / 4;
      // Scrolls when the character after the caret would reach the right margin. It moves a
      // quarter of the width per frame, or straight to the text's end when less than a quarter
      // remains. A distant caret therefore takes several frames to come into view.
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

   // A selection reaching past the text is dropped, not trimmed: 2 to 8 over five characters
   // clears it.
   if (mBlockStart > S32(length) || mBlockEnd > S32(length) || mBlockEnd < mBlockStart)
      clearSelection();

   // Up to three pieces: before the selection, the selection, after it.
   const ColorI& textColour =
      profile->getFontColor(mActive ? GuiControlProfile::ColorNormal : GuiControlProfile::ColorNA);
   const S32 clipLeft = std::max(rect.point.x, getDrawClipRect().point.x);
   const S32 clipRight = std::min(right, getDrawClipRect().point.x + getDrawClipRect().extent.x);
   S32 pen = mTextOffset.x;
   const U32 selStart = std::min<U32>(U32(mBlockStart) * perChar, displayLength);
   const U32 selEnd = std::min<U32>(U32(mBlockEnd) * perChar, displayLength);
   if (mBlockStart > 0)
   {
      setBitmapTint(textColour);
      pen = drawRun(font, display, 0, selStart, pen, y, clipLeft, clipRight);
   }
   // With both ends at 0 this piece and the one before are skipped, and the last one draws the
   // whole text from unit 0.
   if (mBlockEnd > 0)
   {
      const S32 selWidth = prefix[selEnd] - prefix[selStart];
      drawFilledRectFromCorners(Point2I(pen, rect.point.y), profile->mFillColorHL,
                                Point2I(pen + selWidth, rect.point.y + rect.extent.y - 1));
      setBitmapTint(profile->getFontColor(GuiControlProfile::ColorHL));
      pen = drawRun(font, display, selStart, selEnd, pen, y, clipLeft, clipRight);
   }
   if (mBlockEnd < S32(length))
   {
      setBitmapTint(textColour);
      drawRun(font, display, selEnd, displayLength, pen, y, clipLeft, clipRight);
   }

   if (focused && mCaretVisible)
      drawLine2D(caretX, caretTop, caretX, caretBottom, profile->mCursorColor);
}
