// GuiMLTextCtrl: drawing the placed bitmaps, line bands, atoms, selection and link lines.
#include "gui/controls/guiMLTextCtrl.h"

#include "gui/core/guiProfiles.h"
#include "platform/wholeNumber.h"
#include "ygl/dgl.h"

namespace {

const ColorI White(255, 255, 255, 255);
const UTF8 Ellipsis[] = "...";

/// color with its alpha scaled by factor (truncated, kept within 0..255; 0 when
/// the product is not a number).
ColorI scaledAlpha(ColorI color, F32 factor)
{
   // The color arrives by value, so the style's stored color stays unscaled. An alpha of 255 at
   // factor 0.5 gives 127.5, which becomes 127.
   color.alpha = U8(wholeNumberIn(F32(color.alpha) * factor, 0, 255));
   return color;
}

bool meets(RectI rect, const RectI& other)
{
   // The rectangle is a copy, so the caller's one, still needed for drawing, is unaffected by the
   // intersection.
   return rect.intersect(other);
}

}  // namespace

// Paints back to front: the parent's rendering, then bitmaps, then each line's band and its atoms,
// so text lands on top of both. Bitmaps and lines outside updateRect are skipped, and a missing
// profile ends the work before drawAtomText, which uses the profile unchecked.
void GuiMLTextCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   GuiControlProfile* profile = getControlProfile();
   if (!profile)
      return;

   for (BitmapRef* ref = mBitmapList; ref; ref = ref->next)
   {
      const RectI rect(offset.x + S32(ref->x), offset.y + S32(ref->y), S32(ref->width), S32(ref->height));
      if (!meets(rect, updateRect))
         continue;
      setBitmapModulation(White);
      drawBitmapRegionScaled(ref->bitmap->texture, rect, RectI(0, 0, S32(ref->width), S32(ref->height)));
   }

   // mSelectionEnd names the last selected character; adding one gives an exclusive end, matching
   // the atoms' start and end.
   const U32 selectionEnd = mSelectionEnd + 1;
   for (Line* line = mLineList; line; line = line->next)
   {
      const RectI lineRect(offset.x, offset.y + S32(line->y), mBounds.extent.x, S32(line->height));
      if (!meets(lineRect, updateRect))
         continue;
      if (line->divStyle)
         drawFilledRect(lineRect, profile->mFillColorHL);
      for (Atom* atom = line->atoms; atom; atom = atom->next)
      {
         const U32 start = atom->textStart;
         const U32 end = atom->textStart + atom->length;
         // With characters 3 to 5 selected, selectionEnd is 6, so an atom starting at 6 is drawn
         // whole as plain text.
         if (!mSelectionActive || selectionEnd <= start || mSelectionStart >= end)
         {
            drawAtomText(false, start, end, atom, line, offset);
            continue;
         }
         // Clamps the selection to this atom and splits it into at most three pieces. For an atom
         // covering 0 to 8 and characters 3 to 5 selected, the pieces are 0-3 plain, 3-6 selected
         // and 6-8 plain.
         const U32 selectedStart = mSelectionStart > start ? mSelectionStart : start;
         const U32 selectedEnd = selectionEnd < end ? selectionEnd : end;
         if (selectedStart > start)
            drawAtomText(false, start, selectedStart, atom, line, offset);
         drawAtomText(true, selectedStart, selectedEnd, atom, line, offset);
         if (selectedEnd < end)
            drawAtomText(false, selectedEnd, end, atom, line, offset);
      }
   }
   setBitmapModulation(White);
}

// Draws one piece of an atom; start and end index the control's whole text, not the atom.
void GuiMLTextCtrl::drawAtomText(bool selected, U32 start, U32 end, Atom* atom, Line* line, Point2I offset)
{
   GuiControlProfile* profile = getControlProfile();
   GFont* font = atom->style->font->font;
   const UTF16* text = mText.getPtr();
   const U32 count = end - start;
   // The piece begins after the width of the atom's earlier characters: with textStart 10 and
   // start 13, three characters are measured.
   const S32 x = offset.x + S32(atom->x + font->getStrNWidthUTF16(text + atom->textStart, start - atom->textStart));
   const Point2I point(x, offset.y + S32(atom->y));
   const Style* style = atom->style;
   const ColorI color = atom->link ? (atom->link->pressed ? style->linkColorHL : style->linkColor) : style->color;
   const ColorI* colorTable = mAllowColorChars ? profile->mFontColors : nullptr;
   const S32 width = S32(font->getStrNWidthUTF16(text + start, count));

   if (selected)
   {
      // The highlight takes the line's top and height, so atoms of differing heights share one
      // even band.
      const S32 top = offset.y + S32(line->y);
      drawFilledRectFromCorners(Point2I(x, top), profile->mFillColorHL,
                                Point2I(x + width + 1, top + S32(line->height) + 1));
      setBitmapTint(profile->mFontColors[GuiControlProfile::ColorHL]);
      drawTextCharsWide(font, point, text + start, count, colorTable, 9);
      if (atom->clipped)
         drawTextChars(font, Point2I(x + width, point.y), Ellipsis, 3, colorTable);
   }
   else
   {
      // The shadow goes first so the text covers it.
      if (style->shadowOffset.x || style->shadowOffset.y)
      {
         setBitmapTint(scaledAlpha(style->shadowColor, mAlpha));
         drawTextCharsWide(font, point + style->shadowOffset, text + start, count, colorTable, 9);
      }
      setBitmapTint(scaledAlpha(color, mAlpha));
      drawTextCharsWide(font, point, text + start, count, colorTable, 9);
      if (atom->clipped)
         drawTextChars(font, Point2I(x + width, point.y), Ellipsis, 3, colorTable);
   }

   // Runs per piece, so a partly selected link gets its underline in adjoining sections; game
   // links get none.
   if (atom->link && !atom->link->gameLink)
   {
      const S32 y = point.y + S32(atom->baseline) + 2;
      const S32 lineEnd = x + S32(font->getStrNWidthPreciseUTF16(text + start, count));
      drawLine2D(x, y, lineEnd, y, color);
   }
}
