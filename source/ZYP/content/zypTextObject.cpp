/*
 * Holds a UTF-16 string, lays it out inside the object's box and draws it with the best fitting of
 * several font sizes. Changes to text, fonts or settings only mark the layout dirty; the next
 * reader rebuilds it through layoutIfDirty. The layout has one record per code unit plus one for
 * the terminator, placed relative to the object's centre and without its rotation. The first
 * listed font measures the text, while renderObject picks the font to draw by the line height on
 * screen. Without word wrap the box follows the text through fitSizeToText; with it the text
 * follows the box.
 */
#include "ZYP/content/zypTextObject.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/unicode.h"
#include "math/mathTrunc.h"
#include "platform/glEntryPoints.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/render/zypQuadBatch.h"
#include "ZYP/render/zypRenderArgs.h"
#include "ZYP/zypStringElements.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CONOBJECT(zypTextObject);

namespace {

const EnumTable::Entry TextAlignEntries[] = {
   {zypTextObject::Left, "Left"},
   {zypTextObject::Center, "Center"},
   {zypTextObject::Right, "Right"},
   {zypTextObject::Justify, "Justify"},
};
const EnumTable TextAlignTable(4, TextAlignEntries);

// These characters end a word for wrapping. A carriage return is not among them and is laid out
// like a letter.
bool isWhite(UTF16 c)
{
   return c == ' ' || c == '\t' || c == '\n';
}

/// Line changes count from differences of 0.0001 or more.
bool sameLine(F32 a, F32 b)
{
   return std::fabs(a - b) < 0.0001f;
}

}  // namespace

// Starts with a lone terminator and its record, so index 0 can be read before any text is set. The
// field points at the object's own buffer, which adoptCopiedFields takes as unchanged.
zypTextObject::zypTextObject() : mText(1, UTF16(0)), mLayout(1), mFontName(StringTable->insert(""))
{
   mTextField = mTextUTF8.c_str();
}

zypTextObject::~zypTextObject() = default;

const EnumTable& zypTextObject::getTextAlignTable()
{
   return TextAlignTable;
}

// ---- Text ----

void zypTextObject::setText(const char* text)
{
   if (!text)
      text = "";
   // The byte count is enough room: a UTF-8 sequence never gives more UTF-16 units than it has
   // bytes, for example four bytes give two units.
   std::vector<UTF16> units(std::strlen(text) + 1);
   convertUTF8toUTF16(text, units.data(), U32(units.size()));
   setTextUnicode(units.data());
}

// The text is stored first because the fit measures the new string. Without a font there is
// nothing to measure with, and a word-wrapped box keeps its size.
void zypTextObject::setTextUnicode(const UTF16* text)
{
   storeText(text);
   if (!mFonts.empty() && !mWordWrap)
      fitSizeToText();
}

void zypTextObject::storeText(const UTF16* text)
{
   // text may point into mText (insertText, deleteSelection): copy it first.
   std::vector<UTF16> units;
   for (const UTF16* c = text; c && *c; c++)
      units.push_back(*c);
   units.push_back(0);
   mText.swap(units);
   // Record and text sizes must stay equal even while no font is there to lay the text out, since
   // readers index mLayout by text position.
   mLayout.assign(mText.size(), CharRecord());
   markDirty();
   syncTextField();
   // Puts the cursor at the end and drops the selection, so editing methods have to set their own
   // cursor after storing.
   setCursor(getTextLength());
   mCursorAfter = false;
}

// Inserts at the cursor: "XY" at 2 in "abcd" gives "abXYcd" with the cursor at 4. Selected
// characters are not replaced, only deselected; replacing them takes a deleteSelection call first.
void zypTextObject::insertText(const UTF16* text)
{
   std::vector<UTF16> inserted;
   for (const UTF16* c = text; c && *c; c++)
      inserted.push_back(*c);
   const S32 at = std::clamp(mCursor, 0, getTextLength());
   std::vector<UTF16> units(mText);
   units.insert(units.begin() + at, inserted.begin(), inserted.end());
   setTextUnicode(units.data());
   setCursor(at + S32(inserted.size()));
}

// The selection runs from mCursor up to but not including mSelectionEnd. With "abcdef", cursor 1
// and end 4, "aef" is left and the cursor stays at 1. An empty or out-of-range selection changes
// nothing.
void zypTextObject::deleteSelection()
{
   if (mSelectionEnd < 0 || mSelectionEnd > getTextLength() || mCursor >= mSelectionEnd)
      return;
   const S32 at = mCursor;
   std::vector<UTF16> units(mText);
   units.erase(units.begin() + at, units.begin() + mSelectionEnd);
   setTextUnicode(units.data());
   setCursor(at);
}

void zypTextObject::syncTextField()
{
   // One UTF-16 unit needs at most three UTF-8 bytes, and a surrogate pair needs four for its two
   // units, so three per unit always suffices.
   std::string utf8(mText.size() * 3 + 1, '\0');
   const U32 bytes = convertUTF16toUTF8(mText.data(), reinterpret_cast<UTF8*>(utf8.data()), U32(utf8.size()));
   utf8.resize(bytes);
   mTextUTF8.swap(utf8);
   // The swap may have moved the buffer, so the field pointer has to be taken again.
   mTextField = mTextUTF8.c_str();
}

// ---- Cursor and selection ----

void zypTextObject::setCursor(S32 index)
{
   // The text length itself is a valid cursor and means after the last character.
   mCursor = std::clamp(index, 0, getTextLength());
   mSelectionEnd = -1;
}

// Takes the ends in either order: (5, 2) gives cursor 2 and end 5. A negative second end means no
// selection and so must not be swapped; equal ends, such as (3, 3), also leave just a cursor.
void zypTextObject::setSelection(S32 first, S32 second)
{
   if (second >= 0 && second < first)
      std::swap(first, second);
   first = std::clamp(first, 0, getTextLength());
   second = std::min(second, getTextLength());
   mCursor = first;
   mSelectionEnd = first == second ? -1 : second;
}

// Gives the unrotated world rectangle. The text length is a valid index and gives the terminator's
// record; any other index outside the text gives an empty rectangle at the object's position.
RectF zypTextObject::getCharacterRect(S32 index)
{
   if (index < 0 || index > getTextLength())
      return RectF(getPosition().x, getPosition().y, 0.0f, 0.0f);
   const CharRecord& r = getCharRecord(index);
   return RectF(getPosition().x + r.x, getPosition().y + r.y, r.width, r.height);
}

// The height reaches from the top of the first record to the bottom of the terminator's, which
// lies on the last line. fitHeightToText uses only this vertical part.
RectF zypTextObject::getTextBounds()
{
   const CharRecord& first = getCharRecord(0);
   const CharRecord& last = getCharRecord(getTextLength());
   const Point2F& p = getPosition();
   return RectF(p.x + first.x, p.y + first.y, last.x + last.width - first.x, last.y + last.height - first.y);
}

S32 zypTextObject::getCharacterAtPoint(const Point2F& worldPoint)
{
   layoutIfDirty();
   const Point2F& centre = getPosition();
   // The records know nothing of the rotation, so the point is turned back around the centre
   // instead of turning each rectangle.
   const F32 angle = -getRotation() * F32(M_PI / 180.0);
   const F32 dx = worldPoint.x - centre.x, dy = worldPoint.y - centre.y;
   const Point2F p(centre.x + dx * std::cos(angle) - dy * std::sin(angle),
                   centre.y + dy * std::cos(angle) + dx * std::sin(angle));
   const S32 length = getTextLength();
   for (S32 i = 0; i < length; i++)
   {
      const RectF r = getCharacterRect(i);
      if (p.x >= r.point.x && p.x <= r.point.x + r.extent.x && p.y >= r.point.y && p.y <= r.point.y + r.extent.y)
         return p.x > r.point.x + r.extent.x * 0.5f ? i + 1 : i;
   }
   // From here the point is inside no character. Above the box gives the start of the text and
   // below it the end.
   const F32 half = getSize().y * 0.5f;
   if (p.y < centre.y - half)
      return 0;
   if (p.y > centre.y + half)
      return length;
   bool metLine = false;
   // Handles a point level with a line but beside its characters. Left of a character gives that
   // character; right of the whole line gives the index after its last character, which is where
   // the next line begins.
   for (S32 i = 0; i < length; i++)
   {
      const RectF r = getCharacterRect(i);
      if (p.y >= r.point.y && p.y <= r.point.y + r.extent.y)
      {
         metLine = true;
         if (p.x < r.point.x)
            return i;
      }
      else if (metLine && r.point.y > p.y)
         return i;
   }
   return length;
}

S32 zypTextObject::getCharacterLine(S32 index)
{
   layoutIfDirty();
   const S32 last = std::clamp(index, 0, getTextLength());
   S32 line = 1;
   for (S32 i = 1; i <= last; i++)
      if (!sameLine(mLayout[i].y, mLayout[i - 1].y))
         line++;
   return line;
}

S32 zypTextObject::getLineStart(S32 line)
{
   if (line < 2)
      return 0;
   layoutIfDirty();
   S32 changes = 0;
   for (S32 i = 1; i <= getTextLength(); i++)
      if (!sameLine(mLayout[i].y, mLayout[i - 1].y) && ++changes == line - 1)
         return i;
   return getTextLength();
}

// Lays the box over the text without moving the text: with its top at 10 and a height of 6 the
// centre becomes 13, so the next layout starts at 10 again. Width and x stay.
void zypTextObject::fitHeightToText()
{
   const RectF bounds = getTextBounds();
   resizeThroughPhysics(Point2F(getSize().x, bounds.extent.y),
                        Point2F(getPosition().x, bounds.point.y + bounds.extent.y * 0.5f));
   markDirty();
}

// ---- Fonts ----

bool zypTextObject::createFont(S32 size, Resource<GFont>& font) const
{
   font = GFont::create(Con::getVariable("$GUI::fontCacheDirectory"), mFontName, U32(size));
   if (!font)
   {
      Con::warnf("zypTextObject::addFontSize - Unable to create font %s at size %d. Font generation failed.", mFontName,
                 size);
      return false;
   }
   // Loads the basic Latin range up front; other characters are first asked for when text is
   // measured or drawn.
   for (UTF16 c = 32; c <= 127; c++)
      font->loadCharInfo(c);
   return true;
}

// Each size may be listed once, and a size joins the list only after its font was made. The first
// size added becomes the measuring font, so the layout has to be redone.
bool zypTextObject::addFontSize(S32 size)
{
   if (!mFontName || !*mFontName)
   {
      Con::warnf("zypTextObject::addFontSize - Unable to create font at size %d. The font name hasn't been set yet.",
                 size);
      return false;
   }
   for (const FontEntry& entry : mFonts)
      if (entry.size == size)
      {
         Con::warnf("zypTextObject::addFontSize - Unable to create font at size %d. The font size already exists.",
                    size);
         return false;
      }
   FontEntry entry;
   entry.size = size;
   if (size <= 0)
   {
      // No font has a size below 1: the cache would fail the same way.
      Con::warnf("zypTextObject::addFontSize - Unable to create font %s at size %d. Font generation failed.", mFontName,
                 size);
      return false;
   }
   if (!createFont(size, entry.font))
      return false;
   mFonts.push_back(entry);
   markDirty();
   syncFontSizeField();
   return true;
}

// Removal changes the order of the list, and the first entry measures the layout. Removing 12 from
// 12, 18, 24 leaves 24, 18, and the text is then measured with size 24.
void zypTextObject::removeFontSize(S32 size)
{
   for (U32 i = 0; i < mFonts.size(); i++)
      if (mFonts[i].size == size)
      {
         // The last entry takes its place.
         mFonts[i] = mFonts.back();
         mFonts.pop_back();
         markDirty();
         syncFontSizeField();
         return;
      }
   Con::warnf("zypTextObject::removeFontSize - Unable to remove font size %d. This size doesn't exist.", size);
}

void zypTextObject::removeAllFontSizes()
{
   mFonts.clear();
   markDirty();
   syncFontSizeField();
}

bool zypTextObject::addAutoFontSize(S32 screenHeight, F32 cameraHeight, F32 characterHeight)
{
   // Written as a negation so that a NaN height is refused as well.
   if (!(cameraHeight > 0.0f))
   {
      Con::warnf("zypTextObject::addFontSize - Unable to create font %s at size 0. Font generation failed.", mFontName);
      return false;
   }
   // Turns world units into pixels: a 768 pixel screen showing 75 units gives 10.24 pixels per
   // unit, so a character 10 units high asks for size 102.
   return addFontSize(truncToS32(F64(characterHeight) * (F64(screenHeight) / F64(cameraHeight))));
}

bool zypTextObject::setFont(const char* name)
{
   // createFont reads mFontName, so the name is set before the sizes are rebuilt. With no sizes
   // listed the result is false, but the name is kept for a later addFontSize.
   mFontName = StringTable->insert(name ? name : "");
   if (mFonts.empty())
      return false;
   // The sizes are noted before the list is cleared. Those the new font cannot provide are dropped
   // from it.
   std::vector<S32> sizes;
   for (const FontEntry& entry : mFonts)
      sizes.push_back(entry.size);
   mFonts.clear();
   bool any = false;
   for (S32 size : sizes)
   {
      FontEntry entry;
      entry.size = size;
      if (createFont(size, entry.font))
      {
         mFonts.push_back(entry);
         any = true;
      }
   }
   syncFontSizeField();
   markDirty();
   if (mAutoSize)
      fitSizeToText();
   // When every size failed the name is cleared, and addFontSize refuses until a new one is set.
   if (!any)
      mFontName = StringTable->insert("");
   return any;
}

// The field mirrors the list; adoptCopiedFields takes a difference between the two as a change
// from outside. Each change of mFonts therefore has to end here.
void zypTextObject::syncFontSizeField()
{
   mFontSizeField.clear();
   for (const FontEntry& entry : mFonts)
      mFontSizeField.push_back(F32(entry.size));
}

// Picks the smallest size not below the wanted one, so glyphs are shrunk rather than enlarged,
// else the largest. With 12, 24 and 48 listed, 20 gives 24 and 60 gives 48. The result is an
// index, or -1 for an empty list.
S32 zypTextObject::findFontForSize(S32 wanted) const
{
   if (mFonts.empty())
      return -1;
   if (wanted <= 0)
      return 0;
   S32 best = -1, largest = 0;
   for (U32 i = 0; i < mFonts.size(); i++)
   {
      const S32 size = mFonts[i].size;
      if (size >= wanted && (best < 0 || size < mFonts[best].size))
         best = S32(i);
      if (size > mFonts[largest].size)
         largest = S32(i);
   }
   return best >= 0 ? best : largest;
}

S32 zypTextObject::getWantedFontSize(const zypRenderArgs& render) const
{
   const F64 unitsPerPixel = render.unitsPerPixel.y;
   // Line height in screen pixels, rounded to the nearest: 10 units at 0.375 units per pixel are
   // 26.67, which gives 27.
   const F64 wanted = F64(mLineHeight) / unitsPerPixel + 0.5;
   // A size that cannot be had picks the largest listed font.
   if (!std::isfinite(wanted) || wanted >= F64(0x7FFFFFFF))
      return 0x7FFFFFFF;
   return truncToS32(wanted);
}

// ---- Settings ----

void zypTextObject::setWordWrap(bool on)
{
   mWordWrap = on;
   markDirty();
   // Wrapping needs a width that does not follow the text, so it ends automatic sizing. The flag
   // is already stored here because fitSizeToText does nothing while wrapping is on.
   if (on)
      mAutoSize = false;
   else
      fitSizeToText();
}

void zypTextObject::setTextAlign(S32 align)
{
   markDirty();
   // Relies on Left being the lowest and Justify the highest value of the enum.
   mTextAlign = std::clamp(align, S32(Left), S32(Justify));
}

void zypTextObject::setLineHeight(F32 height)
{
   // An old height not above 0 gives no factor.
   if (!mWordWrap && mStepped && mLineHeight > 0.0f)
   {
      // Both sides grow, since glyph width follows line height: going from 4 to 6 turns a 20 by 4
      // box into 30 by 6. The factor needs the old height, so the member is set afterwards. Before
      // the first integrateObject only the value changes.
      const F32 factor = height / mLineHeight;
      resizeThroughPhysics(getSize() * factor, getPosition());
   }
   mLineHeight = height;
   markDirty();
}

void zypTextObject::setAspectRatio(F32 ratio)
{
   if (!mWordWrap && mStepped && mAspectRatio > 0.0f)
   {
      // The ratio affects only glyph widths, so only the width of the box is scaled.
      const F32 factor = ratio / mAspectRatio;
      resizeThroughPhysics(Point2F(getSize().x * factor, getSize().y), getPosition());
   }
   mAspectRatio = ratio;
   markDirty();
}

void zypTextObject::setLineSpacing(F32 spacing)
{
   mLineSpacing = spacing;
   markDirty();
}

void zypTextObject::setCharacterSpacing(F32 spacing)
{
   mCharacterSpacing = spacing;
   markDirty();
}

// ---- Layout ----

GFont* zypTextObject::layoutFont() const
{
   // Measuring with one fixed font keeps line breaks the same whichever size is drawn at the
   // current zoom.
   return mFonts.empty() ? nullptr : static_cast<GFont*>(mFonts.front().font);
}

// The advance is in pixels of the measuring font; callers multiply by hScale to get world units.
F32 zypTextObject::advanceOf(UTF16 c) const
{
   GFont* font = layoutFont();
   if (!font || c == 0)
      return 0.0f;
   return F32(font->getCharInfo(c).xIncrement);
}

// Counts only newlines in the text, not wrapped lines. Empty text has one line, so
// getEffectiveLineHeight can divide by the result.
U32 zypTextObject::getLineCount() const
{
   return U32(std::count(mText.begin(), mText.end(), UTF16('\n'))) + 1;
}

F32 zypTextObject::getEffectiveLineHeight() const
{
   if (mLineHeight > 0.0f)
      return mLineHeight;
   return getSize().y / F32(getLineCount());
}

// Measures from the character after index up to the next white space, in font pixels. It is 0 when
// white space or the end follows at once.
F32 zypTextObject::getNextWordWidth(S32 index) const
{
   F32 width = 0.0f;
   for (S32 i = index + 1; i < getTextLength() && !isWhite(mText[i]); i++)
      width += advanceOf(mText[i]);
   return width;
}

// The result is in font pixels; a tab counts as three spaces, as in layoutText.
F32 zypTextObject::getWidestLine() const
{
   F32 widest = 0.0f, line = 0.0f;
   for (S32 i = 0; i < getTextLength(); i++)
   {
      const UTF16 c = mText[i];
      if (c == '\n')
      {
         widest = std::max(widest, line);
         line = 0.0f;
      }
      else
         line += c == '\t' ? 3.0f * advanceOf(' ') : advanceOf(c);
   }
   return std::max(widest, line);
}

void zypTextObject::layoutIfDirty()
{
   if (mLayoutDirty)
      layoutText();
}

const zypTextObject::CharRecord& zypTextObject::getCharRecord(S32 index)
{
   layoutIfDirty();
   return mLayout[std::clamp(index, 0, getTextLength())];
}

// Moves a pen from the top left of the box, with y growing downwards, and writes a record for each
// character before stepping on. Without a usable font it returns with the layout still dirty, so a
// later call tries again.
void zypTextObject::layoutText()
{
   GFont* font = layoutFont();
   if (!font || font->getHeight() == 0)
      return;
   mLayoutCount++;
   mLayout.assign(mText.size(), CharRecord());
   // World units per font pixel: a line height of 4 with a 32 pixel font gives 0.125, so an
   // advance of 16 pixels takes 2 units at aspect ratio 1.
   const F32 vScale = getEffectiveLineHeight() / F32(font->getHeight());
   const F32 hScale = vScale * mAspectRatio;
   const Point2F half = getSize() * 0.5f;
   const S32 length = getTextLength();
   F32 x = -half.x, y = -half.y;
   S32 lineStart = 0;
   bool firstWord = true;
   // Moves lineStart, so alignLine must have handled the finished line before this is called.
   auto newLine = [&](S32 start) {
      lineStart = start;
      firstWord = true;
      y += mLineSpacing * vScale + mLineHeight;
      x = -half.x;
   };
   for (S32 i = 0; i < length; i++)
   {
      const UTF16 c = mText[i];
      const F32 advance = advanceOf(c);
      mLayout[i] = CharRecord{x, y, advance * hScale, mLineHeight};
      if (c == 0 || isWhite(c))
         firstWord = false;
      if (c == '\t')
         x += 3.0f * advanceOf(' ') * hScale;
      else if (c == '\n')
      {
         alignLine(lineStart, i, false);
         newLine(i + 1);
      }
      else if (c == ' ' && mWordWrap)
      {
         // Looks ahead so that a word moves down whole. With the right edge at 10, the pen at 6, a
         // space of 1 and a next word of 4, the sum 11 breaks the line here. The space stays on
         // the old line but is not part of the aligned range.
         if ((getNextWordWidth(i) + advance) * hScale + x > half.x)
         {
            alignLine(lineStart, i, true);
            newLine(i + 1);
         }
         else
            x += hScale * (advance + mCharacterSpacing);
      }
      else
      {
         // The index is valid for the last character too, because the terminator follows it.
         const UTF16 next = mText[i + 1];
         // Only the first word of a line is cut inside, since words after a space were already
         // tested there. At least one character is placed before a cut, so even a very narrow box
         // makes progress.
         if (mWordWrap && firstWord && next != 0 && !isWhite(next) && (advanceOf(next) + advance) * hScale + x > half.x)
         {
            // A word longer than the line is cut after this character.
            alignLine(lineStart, i + 1, true);
            newLine(i + 1);
         }
         else
            x += hScale * (advance + mCharacterSpacing);
      }
   }
   // The terminator's record is where the cursor stands after the last character. It is aligned
   // with the last line, hence length + 1 below.
   mLayout[length] = CharRecord{x, y, 1.0f, mLineHeight};
   alignLine(lineStart, length + 1, false);
   mLayoutDirty = false;
}

// Shifts the records from start up to but not including end, measuring the line by the records
// themselves. In a box 20 wide, a centred line from -10 to 2 has 8 units free and moves by 4, to
// -6 up to 6. An empty range, as between two newlines, is left alone.
void zypTextObject::alignLine(S32 start, S32 end, bool wrapped)
{
   if (start >= end)
      return;
   const F32 halfWidth = getSize().x * 0.5f;
   const F32 left = mLayout[start].x;
   const F32 right = mLayout[end - 1].x + mLayout[end - 1].width;
   const F32 space = getSize().x - (right - left);
   F32 shift = 0.0f;
   switch (mTextAlign)
   {
   case Left:
      shift = -halfWidth - left;
      break;
   case Center:
      shift = space * 0.5f - halfWidth - left;
      break;
   case Right:
      shift = halfWidth - right;
      break;
   default:
   {
      // Only lines broken by wrapping are spread over the width.
      if (!wrapped || space < 0.0f)
         return;
      const S32 spaces = S32(std::count(mText.begin() + start, mText.begin() + end, UTF16(' ')));
      if (spaces > 0)
      {
         // Each space takes an equal share and pushes what follows: 6 free units over 3 spaces
         // move the words after them by 2, 4 and 6.
         const F32 share = space / F32(spaces);
         F32 moved = 0.0f;
         for (S32 k = start; k < end; k++)
         {
            mLayout[k].x += moved;
            if (mText[k] == ' ')
            {
               // The widened space keeps the line covered for hit tests.
               mLayout[k].width += share;
               moved += share;
            }
         }
      }
      else if (end - start > 1)
      {
         // A cut word has no spaces, so the free width goes between its letters. Four letters with
         // 3 units free move by 0, 1, 2 and 3, which brings the last one to the right edge.
         const F32 gap = space / F32(end - start - 1);
         for (S32 k = start; k < end; k++)
         {
            mLayout[k].x += F32(k - start) * gap;
            if (k < end - 1)
               mLayout[k].width += gap;
         }
      }
      return;
   }
   }
   for (S32 k = start; k < end; k++)
      mLayout[k].x += shift;
}

void zypTextObject::fitSizeToText()
{
   GFont* font = layoutFont();
   if (!font || font->getHeight() == 0 || mWordWrap)
      return;
   const F32 vScale = getEffectiveLineHeight() / F32(font->getHeight());
   const F32 hScale = vScale * mAspectRatio;
   const Point2F size(hScale * getWidestLine() + 1.0f, F32(getLineCount()) * (mLineSpacing + mLineHeight));
   const Point2F& oldSize = getSize();
   const Point2F& oldPosition = getPosition();
   // The top edge stays in place. It and x are worked out from the old box, so both must be ready
   // before the resize.
   const F32 top = oldPosition.y - oldSize.y * 0.5f;
   F32 x = oldPosition.x;
   // Keeps the edge the text is aligned to. For left alignment at x 0, growing from 10 to 14 wide
   // moves the centre to 2, and the left edge stays at -5.
   if (mTextAlign == Right)
      x = oldPosition.x + oldSize.x * 0.5f - size.x * 0.5f;
   else if (mTextAlign != Center)
      x = oldPosition.x - oldSize.x * 0.5f + size.x * 0.5f;
   resizeThroughPhysics(size, Point2F(x, top + size.y * 0.5f));
   // Lets setFont know that the box should be fitted again for a new font.
   mAutoSize = true;
   markDirty();
}

void zypTextObject::resizeThroughPhysics(const Point2F& size, const Point2F& position)
{
   // Not the object's setSize, which would rescale the text.
   getPhysics().setSize(size);
   getPhysics().setPosition(position);
   // Comes after both changes so that it works with the final size and position.
   updateSpatialConfig(true);
   markDirty();
}

// ---- Scene object ----

void zypTextObject::setSize(const Point2F& size)
{
   // A copy, because the old size is needed after the parent has changed it.
   const Point2F old = getSize();
   Parent::setSize(size);
   markDirty();
   if (mScaleLock)
      return;
   const Point2F now = getSize();
   // An old or new side not above 0 gives no factor.
   if (!(old.x > 0.0f && old.y > 0.0f && now.x > 0.0f && now.y > 0.0f))
      return;
   // Stretches the text with the box. From 10 by 4 to 20 by 6, ry is 1.5 and rx is 2: the line
   // height grows by 1.5 and the ratio by 1.33, so glyph widths, which follow their product, grow
   // by 2.
   const F32 ry = now.y / old.y, rx = now.x / old.x;
   mLineHeight *= ry;
   mAspectRatio *= rx / ry;
}

bool zypTextObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   adoptCopiedFields();
   return true;
}

bool zypTextObject::copy(zypSceneObject* source, bool copyFields)
{
   if (!Parent::copy(source, copyFields))
      return false;
   adoptCopiedFields();
   return true;
}

// Brings fonts and text in line with fields that were written without the setters. Fonts come
// first, because setText can fit the box only when a font is listed.
void zypTextObject::adoptCopiedFields()
{
   bool sameSizes = mFontSizeField.size() == mFonts.size();
   for (U32 i = 0; sameSizes && i < mFonts.size(); i++)
      sameSizes = mFontSizeField[i] == F32(mFonts[i].size);
   if (!sameSizes)
   {
      Vector<F32> sizes(mFontSizeField);
      mFonts.clear();
      for (F32 size : sizes)
      {
         FontEntry entry;
         entry.size = truncToS32(size);
         if (entry.size > 0 && createFont(entry.size, entry.font))
            mFonts.push_back(entry);
      }
      syncFontSizeField();
      markDirty();
   }
   // Compares pointers, not characters: syncTextField leaves the field pointing at the object's
   // own buffer, so any other address was assigned from outside.
   if (mTextField != mTextUTF8.c_str())
   {
      // Copied first, since setText replaces the field pointer on its way.
      const std::string text(mTextField ? mTextField : "");
      setText(text.c_str());
   }
}

void zypTextObject::integrateObject(F32 sceneTime, F32 elapsed, zypDebugStats& stats)
{
   mStepped = true;
   mBlinkTimer += elapsed;
   if (mBlinkTimer > 0.75f)
   {
      // Swaps the alpha between a value and one minus it, so 1 and 0 take turns, each time the
      // timer passes 0.75.
      mCursorColor.alpha = 1.0f - mCursorColor.alpha;
      mBlinkTimer = 0.0f;
   }
   Parent::integrateObject(sceneTime, elapsed, stats);
}

void zypTextObject::renderObject(const zypRenderArgs& render, const RectF& visible)
{
   if (mFonts.empty())
   {
      Parent::renderObject(render, visible);
      return;
   }
   // Quads queued by earlier objects have to be drawn now, or they would land on top of this text.
   zypQuadBatch::flushAll();
   // The list is not empty here, so the index is never -1.
   FontEntry& entry = mFonts[findFontForSize(getWantedFontSize(render))];
   GFont* font = entry.font;
   // Glyphs made outside drawing (fonts added from scripts) were never uploaded.
   if (font && font->getGlyphCount() != entry.uploadedGlyphs)
   {
      for (U32 i = 0; i < font->getSheetCount(); i++)
         font->getTextureHandle(i).refresh();
      entry.uploadedGlyphs = font->getGlyphCount();
   }
   setBlendOptions();
   // An unturned object needs no matrix change.
   const bool turned = getRotation() != 0.0f;
   const Point2F& p = getPosition();
   if (turned)
   {
      // The calls apply to a vertex in reverse order: move the centre to the origin, turn, move
      // back. All quads can then be built in unrotated world coordinates.
      glMatrixMode(GL_PROJECTION);
      glPushMatrix();
      glTranslatef(p.x, p.y, 0.0f);
      glRotatef(getRotation(), 0.0f, 0.0f, 1.0f);
      glTranslatef(-p.x, -p.y, 0.0f);
      glMatrixMode(GL_MODELVIEW);
   }
   if (font && getTextLength() > 0)
      renderText(*font);
   if (font && mEditing)
      renderCursor(*font);
   // Undone before the parent draws, so the rotation does not reach its output, and the matrix
   // stack stays balanced.
   if (turned)
   {
      glMatrixMode(GL_PROJECTION);
      glPopMatrix();
      glMatrixMode(GL_MODELVIEW);
   }
   Parent::renderObject(render, visible);
}

namespace {

// Position, texture coordinates and colour lie side by side; the GL array calls use the struct
// size as their stride.
struct TextVertex
{
   F32 x, y, u, v;
   F32 red, green, blue, alpha;
};

/// Clips the quad [x0, x1] x [y0, y1] to the box, cutting the texture rectangle by
/// the same fractions; false when nothing is left.
bool clipQuad(F32& x0, F32& y0, F32& x1, F32& y1, F32& u0, F32& v0, F32& u1, F32& v1, const RectF& box)
{
   // Taken before any edge moves, so each cut is a fraction of the whole quad. With x from 0 to
   // 10, u from 0 to 0.5 and a box starting at 4, x0 becomes 4 and u0 becomes 0.2.
   const F32 w = x1 - x0, h = y1 - y0;
   if (!(w > 0.0f) || !(h > 0.0f))
      return false;
   const F32 bx1 = box.point.x + box.extent.x, by1 = box.point.y + box.extent.y;
   const F32 du = u1 - u0, dv = v1 - v0;
   if (x0 < box.point.x)
   {
      u0 += du * (box.point.x - x0) / w;
      x0 = box.point.x;
   }
   if (x1 > bx1)
   {
      u1 -= du * (x1 - bx1) / w;
      x1 = bx1;
   }
   if (y0 < box.point.y)
   {
      v0 += dv * (box.point.y - y0) / h;
      y0 = box.point.y;
   }
   if (y1 > by1)
   {
      v1 -= dv * (y1 - by1) / h;
      y1 = by1;
   }
   // A quad fully outside ends with crossed edges: 0 to 2 against a box from 4 to 8 leaves x0 at 4
   // and x1 at 2.
   return x1 > x0 && y1 > y0;
}

// Corners go round the quad, as GL_QUADS needs; another order would twist it.
void pushQuad(std::vector<TextVertex>& out, F32 x0, F32 y0, F32 x1, F32 y1, F32 u0, F32 v0, F32 u1, F32 v1,
              const ColorF& c)
{
   out.push_back({x0, y0, u0, v0, c.red, c.green, c.blue, c.alpha});
   out.push_back({x1, y0, u1, v0, c.red, c.green, c.blue, c.alpha});
   out.push_back({x1, y1, u1, v1, c.red, c.green, c.blue, c.alpha});
   out.push_back({x0, y1, u0, v1, c.red, c.green, c.blue, c.alpha});
}

void drawQuads(const std::vector<TextVertex>& vertices, U32 first, U32 count)
{
   // With no vertices, first could lie past the end of the vector, so it must not be indexed.
   if (count == 0)
      return;
   // The pointers already start at the first vertex, which is why glDrawArrays counts from 0.
   glVertexPointer(2, GL_FLOAT, sizeof(TextVertex), &vertices[first].x);
   glTexCoordPointer(2, GL_FLOAT, sizeof(TextVertex), &vertices[first].u);
   glColorPointer(4, GL_FLOAT, sizeof(TextVertex), &vertices[first].red);
   glDrawArrays(GL_QUADS, 0, GLsizei(count));
}

}  // namespace

void zypTextObject::renderText(GFont& font)
{
   layoutIfDirty();
   GFont* layout = layoutFont();
   if (!layout || font.getHeight() == 0)
      return;
   // Scaled by the height of the font being drawn, not the measuring one: at line height 4 a 32
   // pixel font uses 0.125 and a 64 pixel font 0.0625, so both come out equally tall.
   const F32 vScale = getEffectiveLineHeight() / F32(font.getHeight());
   const F32 hScale = vScale * mAspectRatio;
   const Point2F& p = getPosition();
   const RectF box(p.x - getSize().x * 0.5f, p.y - getSize().y * 0.5f, getSize().x, getSize().y);
   const ColorF& blend = getBlendColor();
   const ColorF white(1.0f, 1.0f, 1.0f, 1.0f);

   // Selection boxes go behind the glyphs; glyph runs are cut where the sheet changes.
   std::vector<TextVertex> boxes, glyphs;
   std::vector<std::pair<U32, U32>> runs;   // (first vertex, sheet GL name)
   U32 boundSheet = ~0u;
   const S32 length = getTextLength();
   for (S32 i = 0; i < length; i++)
   {
      const UTF16 c = mText[i];
      const CharRecord& r = mLayout[i];
      const bool selected = mSelectionEnd >= 0 && i >= mCursor && i < mSelectionEnd && c != '\n';
      if (selected)
      {
         F32 x0 = p.x + r.x, y0 = p.y + r.y;
         // The character spacing is added so that the boxes of neighbouring letters meet without a
         // gap.
         F32 x1 = x0 + r.width + mCharacterSpacing * hScale, y1 = y0 + r.height;
         F32 u0 = 0, v0 = 0, u1 = 0, v1 = 0;
         if (!mHideOverflow || clipQuad(x0, y0, x1, y1, u0, v0, u1, v1, box))
            if (x1 > x0 && y1 > y0)
               pushQuad(boxes, x0, y0, x1, y1, 0, 0, 0, 0, ColorF(0.0f, 0.0f, 0.0f, 1.0f));
      }
      if (c == '\t' || c == '\n' || !layout->isValidChar(c))
         continue;
      // Characters with no shape in the measuring font, such as spaces, draw nothing.
      const CharInfo& shape = layout->getCharInfo(c);
      if (shape.width == 0 || shape.height == 0)
         continue;
      const CharInfo& glyph = font.getCharInfo(c);
      if (glyph.bitmapIndex == CharInfo::NoSheet || glyph.bitmapIndex >= font.getSheetCount() || !glyph.width ||
          !glyph.height)
         continue;
      const TextureObject* sheet = font.getTextureHandle(glyph.bitmapIndex).getObject();
      if (!sheet || !sheet->texWidth || !sheet->texHeight)
         continue;
      F32 x0 = p.x + r.x + F32(glyph.xOrigin) * hScale;
      // The glyph's top is placed from the baseline: with baseline 26, yOrigin 20 and vScale 0.125
      // it lies 0.75 below the top of the line.
      F32 y0 = p.y + r.y + (F32(font.getBaseline()) - F32(glyph.yOrigin)) * vScale;
      F32 x1 = x0 + F32(glyph.width) * hScale, y1 = y0 + F32(glyph.height) * vScale;
      // Turns sheet pixels into texture coordinates: offset 64 and width 16 on a sheet 256 wide
      // give 0.25 to 0.3125.
      F32 u0 = F32(glyph.xOffset) / F32(sheet->texWidth), u1 = F32(glyph.xOffset + glyph.width) / F32(sheet->texWidth);
      F32 v0 = F32(glyph.yOffset) / F32(sheet->texHeight), v1 = F32(glyph.yOffset + glyph.height) / F32(sheet->texHeight);
      if (mHideOverflow && !clipQuad(x0, y0, x1, y1, u0, v0, u1, v1, box))
         continue;
      if (!(x1 > x0 && y1 > y0))
         continue;
      // Glyphs stay in text order, so a sheet can come up in more than one run.
      if (sheet->texGLName != boundSheet)
      {
         boundSheet = sheet->texGLName;
         runs.push_back({U32(glyphs.size()), boundSheet});
      }
      // Selected glyphs are white to stand out from the black box behind them.
      pushQuad(glyphs, x0, y0, x1, y1, u0, v0, u1, v1, selected ? white : blend);
   }

   glDisable(GL_LIGHTING);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_COLOR_ARRAY);
   if (!boxes.empty())
   {
      glDisable(GL_TEXTURE_2D);
      // The boxes are plain colour, so neither the texture nor its coordinate array may be active
      // for them.
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      glVertexPointer(2, GL_FLOAT, sizeof(TextVertex), &boxes[0].x);
      glColorPointer(4, GL_FLOAT, sizeof(TextVertex), &boxes[0].red);
      glDrawArrays(GL_QUADS, 0, GLsizei(boxes.size()));
   }
   glEnable(GL_TEXTURE_2D);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   for (U32 k = 0; k < runs.size(); k++)
   {
      const U32 first = runs[k].first;
      // A run ends where the next begins: starts at 0 and 40 among 100 vertices give runs of 40
      // and 60.
      const U32 end = k + 1 < runs.size() ? runs[k + 1].first : U32(glyphs.size());
      glBindTexture(GL_TEXTURE_2D, runs[k].second);
      drawQuads(glyphs, first, end - first);
   }
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisableClientState(GL_COLOR_ARRAY);
   glDisableClientState(GL_VERTEX_ARRAY);
   // Drawing from a colour array leaves the current GL colour undefined, so it is set again.
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);
}

void zypTextObject::renderCursor(GFont& font)
{
   layoutIfDirty();
   if (font.getHeight() == 0)
      return;
   const F32 vScale = getEffectiveLineHeight() / F32(font.getHeight());
   // The same index can be shown at the left of its own character or at the right of the one
   // before. This matters at a line break, where the two places are on different lines.
   const bool after = mCursorAfter && mCursor > 0;
   const CharRecord& r = mLayout[std::clamp(after ? mCursor - 1 : mCursor, 0, getTextLength())];
   const Point2F& p = getPosition();
   const F32 x = p.x + r.x + (after ? r.width : 0.0f);
   const F32 top = p.y + r.y + vScale * F32(font.getDescent()) * 0.5f;
   const F32 bottom = top + vScale * F32(font.getBaseline());
   glDisable(GL_TEXTURE_2D);
   glColor4f(mCursorColor.red, mCursorColor.green, mCursorColor.blue, mCursorColor.alpha);
   glBegin(GL_QUADS);
   // The bar is half a world unit wide, whatever the font or line height.
   glVertex2f(x - 0.25f, top);
   glVertex2f(x + 0.25f, top);
   glVertex2f(x + 0.25f, bottom);
   glVertex2f(x - 0.25f, bottom);
   glEnd();
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
