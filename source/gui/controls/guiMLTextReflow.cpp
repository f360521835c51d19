// GuiMLTextCtrl: the markup tags, the font and bitmap caches and the reflow that turns
// the text into lines of atoms around placed bitmaps.
#include "gui/controls/guiMLTextCtrl.h"

#include "console/console.h"
#include "console/consoleExecute.h"
#include "core/unicode.h"
#include "gui/core/guiProfiles.h"
#include "platform/platformString.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

/// UTF-8 bytes of one UTF-16 unit (a surrogate pair counts 2 + 2).
inline U32 utf8Bytes(UTF16 c)
{
   // For example 'A' counts 1, é (0xE9) 2 and € (0x20AC) 3. The halves of a surrogate pair count 2
   // each, which adds up to the 4 bytes of its UTF-8 form.
   if (c < 0x80)
      return 1;
   if (c < 0x800 || (c >= 0xD800 && c < 0xE000))
      return 2;
   return 3;
}

/// The part of the text a tag may use: from its '<' as far as the UTF-8 form stays
/// within the tag window. Units are taken in only as they are asked for, so a tag
/// costs what it examines.
class TagWindow
{
public:
   TagWindow(const UTF16* text, U32 start) : mText(text), mLimit(start) {}

   /// The unit at index, 0 outside the window.
   UTF16 at(U32 index)
   {
      // The window grows unit by unit up to the index asked for and closes for good at the
      // terminator or at the unit that would exceed the byte limit. With plain ASCII, 1023 units
      // fit and the next closes it. The 0 answered beyond it ends the scans below.
      while (!mClosed && mLimit <= index)
      {
         const UTF16 c = mText[mLimit];
         const U32 bytes = utf8Bytes(c);
         if (!c || mBytes + bytes > GuiMLTextCtrl::TagWindowBytes)
         {
            mClosed = true;
            break;
         }
         mBytes += bytes;
         mLimit++;
      }
      return index < mLimit ? mText[index] : UTF16(0);
   }

   /// Whether keyword (lower case ASCII) follows at index, in any case.
   bool matches(U32 index, const char* keyword)
   {
      for (U32 i = 0; keyword[i]; i++)
      {
         // Past the window at() gives 0, which differs from every keyword character, so a cut-off
         // keyword fails without reading further.
         UTF16 c = at(index + i);
         if (c >= 'A' && c <= 'Z')
            c = UTF16(c - 'A' + 'a');
         if (c != UTF16(static_cast<unsigned char>(keyword[i])))
            return false;
      }
      return true;
   }

   /// Moves index forward to wanted, stopping at the end, a newline, ':' or '>'
   /// unless wanted. True when wanted was found after at least one other unit.
   bool scanFor(U32& index, UTF16 wanted)
   {
      const U32 start = index;
      for (;;)
      {
         // The wanted unit is tested first, so ':' and '>' can themselves be searched for. In
         // "<font:Arial:14>" a search for ':' stops after "Arial", and one for '>' after "14"; an
         // empty argument gives false.
         const UTF16 c = at(index);
         if (c == wanted)
            return index != start;
         if (!c || c == '\n' || c == ':' || c == '>')
            return false;
         index++;
      }
   }

   /// The number at index as C's atoi reads it (kept within S32).
   S32 readInt(U32 index)
   {
      while (at(index) == ' ' || at(index) == '\t')
         index++;
      bool negative = false;
      if (at(index) == '-' || at(index) == '+')
         negative = at(index++) == '-';
      // Accumulation stops once the value passes 2^31, so a long digit string cannot overflow the
      // S64: of "99999999999" ten digits are taken and the last is skipped. Text without digits
      // reads as 0.
      S64 value = 0;
      for (UTF16 c = at(index); c >= '0' && c <= '9'; c = at(++index))
         if (value <= S64(S32_MAX) + 1)
            value = value * 10 + (c - '0');
      // Within the coordinate limit, so offsets, clips and tab stops add safely.
      return GuiCoordinateValidator::clamp(negative ? -value : value);
   }

   /// The colour written as six or eight hex digits from start up to its '>' at end.
   bool readColor(U32 start, U32 end, ColorI& color)
   {
      // Six digits give an opaque colour: "FF8000" becomes 255, 128, 0 with alpha 255. Eight
      // digits supply the alpha as the last pair.
      const U32 digits = end - start;
      if (digits != 6 && digits != 8)
         return false;
      color.red = hexPair(start);
      color.green = hexPair(start + 2);
      color.blue = hexPair(start + 4);
      color.alpha = digits == 8 ? hexPair(start + 6) : U8(255);
      return true;
   }

private:
   const UTF16* mText;
   U32 mLimit;
   U32 mBytes = 0;
   bool mClosed = false;

   static S32 hexDigit(UTF16 c)
   {
      if (c >= '0' && c <= '9')
         return c - '0';
      if (c >= 'A' && c <= 'Z')
         return c - 'A' + 10;
      if (c >= 'a' && c <= 'z')
         return c - 'a' + 10;
      return -1;
   }
   U8 hexPair(U32 index) { return U8(hexDigit(at(index)) * 16 + hexDigit(at(index + 1))); }
};

}  // namespace

// ---- Caches and records ----

GuiMLTextCtrl::FontEntry* GuiMLTextCtrl::allocFont(const char* face, U32 faceLength, U32 size)
{
   // Fonts are shared by face and size and outlive a reflow, because they sit in the resource
   // chunker while clearLayout frees the view chunker. A font that fails to load is not recorded,
   // so a later request tries again.
   for (FontEntry* entry = mFontList; entry; entry = entry->next)
      if (entry->size == size && entry->faceLength == faceLength && !std::memcmp(entry->faceName, face, faceLength))
         return entry;
   // The face becomes part of a cache file name: it must not leave the cache folder.
   for (U32 i = 0; i < faceLength; i++)
      if (face[i] == '/' || face[i] == '\\')
         return nullptr;
   Resource<GFont> font = GFont::create(GuiControlProfile::getFontCacheDirectory(), face, size);
   if (font.isNull())
      return nullptr;
   // The chunker hands out raw memory; placement new constructs the record so that its Resource
   // member can be assigned to.
   FontEntry* entry = new (mResourceChunker.alloc(sizeof(FontEntry))) FontEntry{};
   entry->faceName = static_cast<char*>(mResourceChunker.alloc(faceLength + 1));
   std::memcpy(entry->faceName, face, faceLength);
   entry->faceName[faceLength] = '\0';
   entry->faceLength = faceLength;
   entry->size = size;
   entry->font = font;
   entry->next = mFontList;
   mFontList = entry;
   return entry;
}

GuiMLTextCtrl::BitmapEntry* GuiMLTextCtrl::allocBitmap(const char* name, U32 nameLength)
{
   // The record's name array has one byte more than this limit, which leaves room for the
   // terminator written below.
   if (nameLength > MaxBitmapNameBytes)
      return nullptr;
   for (BitmapEntry* entry = mBitmapCache; entry; entry = entry->next)
      if (entry->nameLength == nameLength && !std::memcmp(entry->name, name, nameLength))
         return entry;
   BitmapEntry* entry = new (mResourceChunker.alloc(sizeof(BitmapEntry))) BitmapEntry{};
   std::memcpy(entry->name, name, nameLength);
   entry->name[nameLength] = '\0';
   entry->nameLength = nameLength;
   entry->texture = TextureHandle(entry->name, PlainTexture, true);
   mPictureReport.noteLoad(this, entry->name, entry->texture.getObject() != nullptr);
   if (!entry->texture.getObject())
      return nullptr;  // the chunker takes the record back with the rest
   // A bitmap is linked into the cache only after its texture loaded, so entries found there have
   // a texture, and a failed name is tried again when next met.
   entry->next = mBitmapCache;
   mBitmapCache = entry;
   return entry;
}

GuiMLTextCtrl::Style* GuiMLTextCtrl::allocStyle(Style* from)
{
   Style* style = new (mViewChunker.alloc(sizeof(Style))) Style{};
   if (from)
   {
      *style = *from;
      style->used = false;
   }
   return style;
}

GuiMLTextCtrl::Style* GuiMLTextCtrl::writableStyle()
{
   // Atoms keep a pointer to their style, so changing a used one would restyle text already
   // emitted. In "a<color:ff0000>b" the tag makes a copy for "b" and "a" keeps its colour; further
   // style tags before "b" change that same copy.
   if (mCurStyle->used)
      mCurStyle = allocStyle(mCurStyle);
   return mCurStyle;
}

// ---- Tags ----

void GuiMLTextCtrl::setLeftMargin(U64 margin)
{
   const U32 width = mBounds.extent.x > 0 ? U32(mBounds.extent.x) : 0;
   // The margin stays inside the control: with width 200, a margin of 500 becomes 199. A control
   // without width gets 0.
   if (margin >= width)
      margin = width ? width - 1 : 0;
   const U32 old = mCurLMargin;
   mCurLMargin = U32(margin);
   // A pen still at the start of the line follows the margin either way: from 40 to 10 when the
   // margin does. A pen further along, say at 90, stays for a margin of 10 but is pushed to 120 by
   // one of 120.
   if (mCurX == old)
      mCurX = mCurLMargin;
   if (mCurX < mCurLMargin)
      mCurX = mCurLMargin;
}

void GuiMLTextCtrl::setRightMargin(U64 margin)
{
   // This margin may exceed the control's width; line fitting also stops at the sentinel, which
   // sits at that width. An active clip edge is pulled in so that it does not pass the margin.
   mCurRMargin = margin > U32_MAX ? U32_MAX : U32(margin);
   if (mCurClipX > mCurRMargin)
      mCurClipX = mCurRMargin;
}

bool GuiMLTextCtrl::applyTag()
{
   // Keywords are tried in turn. A false return comes before mScanPos moves, which lets reflow
   // take the '<' as ordinary text; success leaves mScanPos just after the '>'. Tags that move the
   // pen or change margins, clipping or justification first call processEmitAtoms, so text queued
   // before them is placed under the old settings. Style, link, div and tab tags do not flush.
   const UTF16* text = mText.getPtr();
   const U32 open = mScanPos;
   const U32 key = open + 1;
   TagWindow tag(text, open);
   U32 idx = 0;
   // The arguments start after the keyword; the tag is good when its '>' is found.
   auto argsOf = [&](const char* keyword) {
      if (!tag.matches(key, keyword))
         return false;
      idx = key + U32(std::strlen(keyword));
      return true;
   };
   auto closes = [&](U32 start) {
      idx = start;
      return tag.scanFor(idx, '>');
   };
   const U32 width = mBounds.extent.x > 0 ? U32(mBounds.extent.x) : 0;

   // The '>' is part of the keyword here, so idx is already past the tag. The div style is cleared
   // after the line is emitted, since emitNewLine copies it into the line.
   if (argsOf("br>"))
   {
      mScanPos = idx;
      processEmitAtoms();
      emitNewLine(open);
      mCurDiv = 0;
      return true;
   }
   if (argsOf("font:"))
   {
      const U32 faceStart = idx;
      if (!tag.scanFor(idx, ':'))
         return false;
      const U32 colon = idx;
      if (!closes(colon + 1))
         return false;
      const S32 size = tag.readInt(colon + 1);
      // Sizes from 1 to 64 are accepted; with another size the tag is not applied and its
      // characters show as text.
      if (size <= 0 || size > 64)
         return false;
      mScanPos = idx + 1;
      const std::string face = unitsToUTF8(text + faceStart, colon - faceStart);
      // A font that cannot be had still uses up the tag, and the text goes on in the current font.
      if (FontEntry* font = allocFont(face.c_str(), U32(face.size()), U32(size)))
         writableStyle()->font = font;
      return true;
   }
   if (argsOf("tag:"))
   {
      const U32 start = idx;
      if (!closes(start))
         return false;
      mScanPos = idx + 1;
      const S32 id = tag.readInt(start);
      // The first tag with an id wins. The set answers the duplicate test without walking the
      // list, and both are emptied together in clearLayout.
      if (!mTagIds.insert(id).second)
      {
         Con::warnf("GuiMLTextCtrl - can't add duplicate line tags!");
         return true;
      }
      LineTag* line = new (mViewChunker.alloc(sizeof(LineTag))) LineTag{id, mCurY, mTagList};
      mTagList = line;
      return true;
   }
   // The closing ':' keeps "linkcolor:" from matching "linkcolorhl:". The order must match that of
   // the slots array below, as one index serves both.
   static const char* const colorKeywords[] = {"color:", "shadowcolor:", "linkcolor:", "linkcolorhl:"};
   for (U32 which = 0; which < 4; which++)
   {
      if (!argsOf(colorKeywords[which]))
         continue;
      const U32 start = idx;
      ColorI color;
      if (!closes(start) || !tag.readColor(start, idx, color))
         return false;
      mScanPos = idx + 1;
      Style* style = writableStyle();
      ColorI* slots[] = {&style->color, &style->shadowColor, &style->linkColor, &style->linkColorHL};
      *slots[which] = color;
      return true;
   }
   if (argsOf("shadow:"))
   {
      const U32 start = idx;
      if (!tag.scanFor(idx, ':'))
         return false;
      const U32 colon = idx;
      if (!closes(colon + 1))
         return false;
      mScanPos = idx + 1;
      writableStyle()->shadowOffset.set(tag.readInt(start), tag.readInt(colon + 1));
      return true;
   }
   if (argsOf("bitmap"))
   {
      // The keyword was matched without its ending, so both "bitmap:" and "bitmapk:" arrive here;
      // the second form moves the picture below the bitmaps already placed.
      bool bitmapBreak = false;
      if (tag.at(idx) == 'k' && tag.at(idx + 1) == ':')
      {
         bitmapBreak = true;
         idx += 2;
      }
      else if (tag.at(idx) == ':')
         idx++;
      else
         return false;
      const U32 start = idx;
      if (!closes(start))
         return false;
      mScanPos = idx + 1;
      processEmitAtoms();
      const std::string name = unitsToUTF8(text + start, idx - start);
      if (BitmapEntry* bitmap = allocBitmap(name.c_str(), U32(name.size())))
         emitBitmapToken(bitmap, open, bitmapBreak);
      return true;
   }
   if (argsOf("spush>"))
   {
      mScanPos = idx;
      // The outer style is left untouched while changes go to the pushed copy or to copies of it,
      // so the pop brings back the outer style as it was at the push.
      Style* pushed = allocStyle(mCurStyle);
      pushed->next = mCurStyle;
      mCurStyle = pushed;
      return true;
   }
   if (argsOf("spop>"))
   {
      mScanPos = idx;
      // The base style has no next, so a surplus pop is ignored and the current style stays
      // non-null.
      if (mCurStyle->next)
         mCurStyle = mCurStyle->next;
      return true;
   }
   if (argsOf("sbreak>"))
   {
      mScanPos = idx;
      processEmitAtoms();
      // Lines are emitted until just the sentinel is left. Past a bitmap 100 high that starts on
      // this line, a font height of 16 takes seven empty lines: six reach 96, the seventh 112.
      while (mBlockList != &mSentinel)
      {
         const U32 y = mCurY;
         emitNewLine(mScanPos);
         if (mCurY == y)
            break;  // a line of no height never gets past the bitmaps
      }
      return true;
   }
   static const char* const justKeywords[] = {"just:left>", "just:right>", "just:center>"};
   static const U32 justValues[] = {LeftJustify, RightJustify, CenterJustify};
   for (U32 which = 0; which < 3; which++)
      if (argsOf(justKeywords[which]))
      {
         mScanPos = idx;
         processEmitAtoms();
         mCurJustify = justValues[which];
         return true;
      }
   if (argsOf("a:"))
   {
      const U32 start = idx;
      if (!closes(start))
         return false;
      mScanPos = idx + 1;
      Link* link = new (mViewChunker.alloc(sizeof(Link))) Link{};
      // The link holds the position of its target in the text, not a copy: for "<a:xyz>" at 0 it
      // is start 3 and length 3. Atoms emitted until "/a>" or the next link point to this record.
      link->textStart = start;
      link->length = idx - start;
      link->gameLink = tag.matches(start, "gamelink");
      mCurLink = link;
      return true;
   }
   if (argsOf("/a>"))
   {
      mScanPos = idx;
      mCurLink = nullptr;
      return true;
   }
   static const char* const marginKeywords[] = {"lmargin%:", "lmargin:", "rmargin%:", "rmargin:"};
   for (U32 which = 0; which < 4; which++)
   {
      if (!argsOf(marginKeywords[which]))
         continue;
      const U32 start = idx;
      if (!closes(start))
         return false;
      mScanPos = idx + 1;
      processEmitAtoms();
      U64 value = U32(tag.readInt(start));
      if (which == 0 || which == 2)
      {
         // The product is taken in 64 bits, so it cannot overflow. 25 percent of a width of 400 is
         // 100; results over the width are cut to it.
         value = value * width / 100;
         if (value > width)
            value = width;
      }
      if (which < 2)
         setLeftMargin(value);
      else
         setRightMargin(value);
      return true;
   }
   if (argsOf("clip:"))
   {
      const U32 start = idx;
      if (!closes(start))
         return false;
      mScanPos = idx + 1;
      processEmitAtoms();
      // The clip width counts from the pen, which the flush above put after the preceding text:
      // with the pen at 50, "clip:100" clips at x 150, or at the right margin if that is nearer. A
      // width of 0 ends clipping, as does the next line.
      const U32 clipWidth = U32(tag.readInt(start));
      if (!clipWidth)
         mCurClipX = 0;
      else
      {
         const U64 limit = U64(mCurX) + clipWidth;
         mCurClipX = limit > mCurRMargin ? mCurRMargin : U32(limit);
      }
      return true;
   }
   if (argsOf("/clip>"))
   {
      mScanPos = idx;
      processEmitAtoms();
      mCurClipX = 0;
      return true;
   }
   if (argsOf("div:"))
   {
      const U32 start = idx;
      if (!closes(start))
         return false;
      mScanPos = idx + 1;
      mCurDiv = tag.readInt(start);
      return true;
   }
   if (argsOf("tab:"))
   {
      const U32 start = idx;
      if (!closes(start))
         return false;
      mScanPos = idx + 1;
      // One stop more than there are commas: "tab:50,120" counts 2 and stores 50 and 120. The
      // array lives in the view chunker, so the stops last until the next reflow or the next tab
      // tag.
      U32 count = 1;
      for (U32 i = start; i < idx; i++)
         count += text[i] == ',';
      mTabStops = static_cast<U32*>(mViewChunker.alloc(sizeof(U32) * count));
      mTabStopCount = count;
      mTabStops[0] = U32(tag.readInt(start));
      U32 stop = 1;
      for (U32 i = start; i < idx; i++)
         if (text[i] == ',')
            mTabStops[stop++] = U32(tag.readInt(i + 1));
      return true;
   }
   return false;
}

// ---- Emitting atoms, bitmaps and lines ----

void GuiMLTextCtrl::emitTextToken(U32 textStart, U32 length)
{
   // Margins that leave no room drop the text. Otherwise the atom is merely queued:
   // splitAtomListEmit gives it its width and x, and emitNewLine its y, once the line's tallest
   // baseline is known.
   if (mCurRMargin <= mCurLMargin)
      return;
   GFont* font = mCurStyle->font->font;
   Atom* atom = new (mViewChunker.alloc(sizeof(Atom))) Atom{};
   atom->textStart = textStart;
   atom->length = length;
   atom->baseline = font->getBaseline();
   atom->descent = font->getDescent();
   atom->style = mCurStyle;
   mCurStyle->used = true;
   atom->link = mCurLink;
   *mEmitAtomPtr = atom;
   mEmitAtomPtr = &atom->next;
}

void GuiMLTextCtrl::emitBitmapToken(BitmapEntry* bitmap, U32 textStart, bool bitmapBreak)
{
   const U32 bitmapWidth = bitmap->texture.getWidth();
   // The line room is bounded by the control's width as well as the right margin.
   const U32 controlWidth = mBounds.extent.x > 0 ? U32(mBounds.extent.x) : 0;
   const U32 right = mCurRMargin < controlWidth ? mCurRMargin : controlWidth;
   // A bitmap wider than the room between the margins would fit on no line, so it is given up
   // before a line is emitted for it.
   if (right <= mCurLMargin || right - mCurLMargin < bitmapWidth)
      return;

   BitmapRef* ref = new (mViewChunker.alloc(sizeof(BitmapRef))) BitmapRef{};
   ref->width = bitmapWidth;
   ref->height = bitmap->texture.getHeight();
   ref->bitmap = bitmap;
   ref->y = mCurY;

   // Move below the bitmaps placed so far; a line without height would repeat this for ever, hence
   // the check on mCurY.
   while (bitmapBreak && mBlockList != &mSentinel)
   {
      const U32 y = mCurY;
      emitNewLine(textStart);
      if (mCurY == y)
         return;
   }

   for (;;)
   {
      // Blockers are walked from left to right, with minX as the right edge of what has been
      // passed. The gap before a blocker ends at its x or at the right margin, whichever comes
      // first.
      BitmapRef** walk = &mBlockList;
      U32 minX = mCurX;
      while (*walk)
      {
         BitmapRef* blocker = *walk;
         if (blocker->x > minX)
         {
            const U32 gapEnd = blocker->x < mCurRMargin ? blocker->x : mCurRMargin;
            if (gapEnd > minX && gapEnd - minX >= ref->width)
            {
               const U32 gap = gapEnd - minX;
               // For a gap from 100 to 300 and a bitmap 60 wide, x is 100 when left-justified, 170
               // when centred and 240 when right-justified.
               U32 x = minX;
               if (mCurJustify == CenterJustify)
                  x += (gap - ref->width) / 2;
               else if (mCurJustify == RightJustify)
                  x += gap - ref->width;
               ref->x = x;
               ref->y = mCurY;
               // Inserting before the blocker that closed the gap keeps the list ordered from left
               // to right with the sentinel last, which the walks rely on.
               ref->nextBlocker = blocker;
               *walk = ref;
               ref->next = mBitmapList;
               mBitmapList = ref;
               // A bitmap may reach below the last text line, so its bottom counts towards the
               // content height too.
               if (ref->y + ref->height > mMaxY)
                  mMaxY = ref->y + ref->height;
               return;
            }
         }
         if (minX < blocker->x + blocker->width)
            minX = blocker->x + blocker->width;
         walk = &blocker->nextBlocker;
      }
      // Nothing fits beside the bitmaps of this line: try below them. An empty line
      // with no bitmap beside it that still has no room, or a line that does not
      // move down, never will.
      const bool emptyRow = mBlockList == &mSentinel && mCurX == mCurLMargin && !mLineAtoms;
      const U32 y = mCurY;
      emitNewLine(textStart);
      if (emptyRow || mCurY == y)
         return;
   }
}

void GuiMLTextCtrl::emitNewLine(U32 textStart)
{
   // Closes the current line and moves the pen to the next. The textStart argument decides the
   // line's end only when the line has no atoms; otherwise the end of the last atom does, and
   // units after it, such as a newline or tags, fall to the next line's range. An empty line takes
   // the height of the current font.
   mCurClipX = 0;
   Line* line = new (mViewChunker.alloc(sizeof(Line))) Line{};
   line->height = mCurStyle->font->font->getHeight();
   line->y = mCurY;
   line->textStart = mLineStart;
   line->length = textStart - mLineStart;
   mLineStart = textStart;
   line->atoms = mLineAtoms;
   line->divStyle = mCurDiv;
   *mLineInsert = line;
   mLineInsert = &line->next;
   mCurX = mCurLMargin;
   mCurTabStop = 0;

   if (mLineAtoms)
   {
      U32 maxBaseline = 0;
      U32 maxDescent = 0;
      for (Atom* atom = mLineAtoms; atom; atom = atom->next)
      {
         if (atom->baseline > maxBaseline)
            maxBaseline = atom->baseline;
         if (atom->descent > maxDescent)
            maxDescent = atom->descent;
         if (!atom->next)
         {
            line->length = atom->textStart + atom->length - line->textStart;
            mLineStart = atom->textStart + atom->length;
         }
      }
      // Fonts of different sizes share one baseline. With baselines 12 and 20 and descents 3 and 5
      // the line is 25 high, and the smaller text is moved down by 8.
      line->height = maxBaseline + maxDescent;
      for (Atom* atom = mLineAtoms; atom; atom = atom->next)
         atom->y = mCurY + maxBaseline - atom->baseline;
   }
   mLineAtoms = nullptr;
   mLineAtomPtr = &mLineAtoms;

   mCurY += line->height;
   // Bitmaps that end at or above the new line no longer block it. They leave this list but stay
   // in mBitmapList for drawing, and the sentinel is kept so that the list is not empty.
   for (BitmapRef** walk = &mBlockList; *walk;)
   {
      BitmapRef* blocker = *walk;
      if (blocker != &mSentinel && blocker->y + blocker->height <= mCurY)
         *walk = blocker->nextBlocker;
      else
         walk = &blocker->nextBlocker;
   }
   if (mCurY > mMaxY)
      mMaxY = mCurY;
}

void GuiMLTextCtrl::processEmitAtoms()
{
   // The queue is taken over and reset first, so an early return leaves it empty and ready for new
   // tokens.
   Atom* atoms = mEmitAtoms;
   mEmitAtoms = nullptr;
   mEmitAtomPtr = &mEmitAtoms;

   bool bailout = false;
   while (atoms)
   {
      Atom* before = atoms;
      for (BitmapRef* blocker = mBlockList; blocker && atoms;)
      {
         // A blocker left of the pen is skipped, and one the pen stands in pushes the pen to its
         // right edge. Otherwise the space up to the blocker, the right margin or the clip edge is
         // offered to the atoms.
         if (blocker->x + blocker->width <= mCurX)
         {
            blocker = blocker->nextBlocker;
            continue;
         }
         if (mCurX >= blocker->x)
         {
            mCurX = blocker->x + blocker->width;
            blocker = blocker->nextBlocker;
            continue;
         }
         U32 right = blocker->x < mCurRMargin ? blocker->x : mCurRMargin;
         if (mCurClipX > 0 && right > mCurClipX)
            right = mCurClipX;
         if (right <= mCurX)
            break;
         atoms = splitAtomListEmit(atoms, right - mCurX);
         // Atoms left over mean this gap is full, so the pen jumps past the blocker to try the
         // next gap; after the last one a new line is begun. With nothing left, the pen stays
         // behind the text for the next token.
         if (atoms)
         {
            mCurX = blocker->x + blocker->width;
            blocker = blocker->nextBlocker;
         }
      }
      // Nothing fitted on an open row: one more line is tried, then the rest is dropped.
      if (atoms == before && mBlockList == &mSentinel)
      {
         if (bailout)
            return;
         bailout = true;
      }
      if (atoms)
      {
         const U32 y = mCurY;
         emitNewLine(mScanPos);
         if (atoms == before && mCurY == y)
            return;  // a line of no height never gets past the bitmaps
      }
   }
}

GuiMLTextCtrl::Atom* GuiMLTextCtrl::splitAtomListEmit(Atom* list, U32 width)
{
   // Moves atoms from the front of list onto the current line until width is used up. Without
   // clipping an atom is split at a break position and the rest is handed back; with clipping the
   // text is cut short, so no atom is left for another line.
   U32 totalWidth = 0;
   Atom* emitList = nullptr;
   Atom** emitPtr = &emitList;
   bool needEllipsis = false;
   Atom* lastWhole = nullptr;
   const UTF16* text = mText.getPtr();

   while (list && totalWidth <= width)
   {
      GFont* font = list->style->font->font;
      const UTF16* chars = text + list->textStart;
      const U32 room = width - totalWidth;
      U32 breakPos;
      if (mCurClipX > 0)
      {
         breakPos = font->getBreakPosUTF16(chars, list->length, room, false);
         if (breakPos == 0)
         {
            list->length = 0;
            list->width = 0;
            needEllipsis = true;
         }
         else if (breakPos == list->length)
         {
            list->width = font->getStrNWidthPreciseUTF16(chars, list->length);
            lastWhole = list;
         }
         else
         {
            // The text does not fit, so room is kept for the dots: with 100 free and dots 9 wide,
            // the characters must fit in 91. The atom still takes the full 100.
            static const UTF16 dots[] = {'.', '.', '.', 0};
            const U32 dotsWidth = font->getStrNWidthPreciseUTF16(dots, 3);
            breakPos = room > dotsWidth ? font->getBreakPosUTF16(chars, list->length, room - dotsWidth, false) : 0;
            if (breakPos > 0)
            {
               list->length = breakPos;
               list->width = room;
               list->clipped = true;
            }
            else
            {
               list->length = 0;
               list->width = 0;
               needEllipsis = true;
            }
         }
         // Whatever was cut off is meant to vanish, so the atom counts as fully used and no rest
         // is made of it below.
         breakPos = list->length;
      }
      else
      {
         breakPos = font->getBreakPosUTF16(chars, list->length, room, true);
         if (breakPos == 0)
            break;
         // A break inside a word sends the whole atom to the next gap or line when something
         // already stands on this one. On a bare line the word is cut: if 3 units of "hello" fit,
         // "hel" stays and "lo" goes on.
         if (breakPos < list->length && text[list->textStart + breakPos - 1] != ' ' && (emitList || mLineAtoms))
            break;
         list->width = font->getStrNWidthPreciseUTF16(chars, breakPos);
      }

      Atom* next = list->next;
      if (breakPos < list->length)
      {
         // The rest is a copy, so it keeps the style and link. Its width is cleared because it is
         // measured again when it is placed.
         Atom* rest = new (mViewChunker.alloc(sizeof(Atom))) Atom(*list);
         rest->textStart = list->textStart + breakPos;
         rest->length = list->length - breakPos;
         rest->width = 0;
         rest->next = next;
         list->length = breakPos;
         next = rest;
      }
      // Decided while list->next still holds the old successor; a different next means a rest was
      // made, so this gap is full.
      const bool split = next && list->next != next;
      totalWidth += list->width;
      list->next = nullptr;
      *emitPtr = list;
      emitPtr = &list->next;
      list = next;
      if (split)
         break;
   }

   if (needEllipsis && lastWhole)
   {
      GFont* font = lastWhole->style->font->font;
      static const UTF16 dots[] = {'.', '.', '.', 0};
      const U32 dotsWidth = font->getStrNWidthPreciseUTF16(dots, 3);
      // The dots are to fit inside the width this atom already has: at 80 wide with dots of 9, the
      // units kept fit in 71. The width stays, so nothing after it shifts.
      const U32 keep = lastWhole->width > dotsWidth
                          ? font->getBreakPosUTF16(text + lastWhole->textStart, lastWhole->length,
                                                   lastWhole->width - dotsWidth, false)
                          : 0;
      lastWhole->length = keep;
      lastWhole->clipped = true;
   }

   // Unused width moves the start of the text: with 200 offered and 120 used, centring adds 40 and
   // right justification 80.
   if (totalWidth < width)
   {
      if (mCurJustify == CenterJustify)
         mCurX += (width - totalWidth) / 2;
      else if (mCurJustify == RightJustify)
         mCurX += width - totalWidth;
   }
   // The atoms join those already on the line, each taking the pen's x and moving it on by its own
   // width.
   for (Atom* atom = emitList; atom;)
   {
      Atom* next = atom->next;
      atom->x = mCurX;
      mCurX += atom->width;
      atom->next = nullptr;
      *mLineAtomPtr = atom;
      mLineAtomPtr = &atom->next;
      atom = next;
   }
   return list;
}

// ---- Reflow ----

void GuiMLTextCtrl::clearLayout()
{
   // Freeing the blocks invalidates every line, atom, style, link, line tag, tab stop and placed
   // bitmap at once, so the pointers into them must be reset here. Cached fonts and textures are
   // kept in the other chunker.
   mViewChunker.freeBlocks();
   mLineList = nullptr;
   mBitmapList = nullptr;
   mTagList = nullptr;
   mTagIds.clear();
   mHitURL = nullptr;
   mTabStops = nullptr;
   mTabStopCount = 0;
   mCurStyle = nullptr;
   mCurLink = nullptr;
   mLineAtoms = mEmitAtoms = nullptr;
   mLineAtomPtr = &mLineAtoms;
   mEmitAtomPtr = &mEmitAtoms;
}

void GuiMLTextCtrl::reflow()
{
   clearLayout();
   // Cleared before the work, so that a change made during the resize or by the script callback
   // can mark the control dirty again without being overwritten.
   mDirty = false;
   mScanPos = 0;
   mLineInsert = &mLineList;

   GuiControlProfile* profile = getControlProfile();
   if (!profile)
      return;
   const char* face = profile->mFontType ? profile->mFontType : "";
   FontEntry* baseFont = profile->mFontSize > 0 ? allocFont(face, U32(std::strlen(face)), U32(profile->mFontSize)) : nullptr;
   // Without a usable profile font the layout stays empty, and neither the size nor the scroll
   // position is touched.
   if (!baseFont)
      return;
   mCurStyle = allocStyle(nullptr);
   mCurStyle->font = baseFont;
   mCurStyle->color = profile->mFontColors[GuiControlProfile::ColorNormal];
   mCurStyle->shadowColor = profile->mFontColors[GuiControlProfile::ColorNormal];
   mCurStyle->shadowOffset.set(0, 0);
   mCurStyle->linkColor = profile->mFontColors[GuiControlProfile::ColorLink];
   mCurStyle->linkColorHL = profile->mFontColors[GuiControlProfile::ColorLinkHL];

   const U32 width = mBounds.extent.x > 0 ? U32(mBounds.extent.x) : 0;
   // The sentinel is a blocker at the right edge that emitNewLine does not remove. It closes the
   // last gap of a row, so the fitting loops need no separate case for the end of the line.
   mSentinel = BitmapRef{};
   mSentinel.x = width;
   mSentinel.height = 0x7FFFFF;
   mCurRMargin = width;
   mBlockList = &mSentinel;
   mCurLMargin = 0;
   mCurJustify = LeftJustify;
   mCurDiv = 0;
   mCurY = 0;
   mCurX = 0;
   mCurClipX = 0;
   mLineStart = 0;
   mMaxY = 0;
   mCurTabStop = 0;
   mCurLink = nullptr;

   const UTF16* text = mText.getPtr();
   for (;;)
   {
      const UTF16 c = text[mScanPos];
      if (!c)
         break;
      if (c == '\n')
      {
         const U32 end = mScanPos++;
         processEmitAtoms();
         emitNewLine(end);
         mCurDiv = 0;
         continue;
      }
      if (c == '\t')
      {
         mScanPos++;
         processEmitAtoms();
         // A tab moves the pen forward only, but uses up a stop either way. With stops 50 and 120
         // and the pen at 70, the first tab leaves it there and the second takes it to 120.
         // Without stops a tab takes no space.
         if (mTabStopCount)
         {
            if (mCurTabStop < mTabStopCount && mCurX < mTabStops[mCurTabStop])
               mCurX = mTabStops[mCurTabStop];
            mCurTabStop++;
         }
         continue;
      }
      if (c == '<' && applyTag())
         continue;
      const U32 start = mScanPos;
      // Starting one unit on takes in a '<' that was no tag and guarantees progress; the run then
      // ends before the next tab, newline, '<' or terminator.
      U32 end = start + 1;
      while (text[end] && text[end] != '\t' && text[end] != '<' && text[end] != '\n')
         end++;
      mScanPos = end;
      emitTextToken(start, end - start);
   }
   processEmitAtoms();
   // The last line has no newline to close it. Emitting it here also gives an empty text one line,
   // which the cursor can stand on.
   emitNewLine(mScanPos);

   // Both the resize and the "onResize" script may delete this control, so each is followed by a
   // check before a member is used again.
   Hold self(this);
   resize(mBounds.point, Point2I(mBounds.extent.x, S32(mMaxY > U32(S32_MAX) ? U32(S32_MAX) : mMaxY)));
   if (self.removed())
      return;
   char widthText[16], heightText[16];
   std::snprintf(widthText, sizeof(widthText), "%d", mBounds.extent.x);
   std::snprintf(heightText, sizeof(heightText), "%u", mMaxY);
   Con::executef(this, 3, "onResize", widthText, heightText);
   if (self.removed())
      return;
   // Only a change of the text or the cursor scrolls to the cursor: a reflow for a new
   // width keeps the scroll position (the scroll control keeps it in range).
   if (mFollowCursor || mCursorPosition != mFollowedCursor)
   {
      mFollowCursor = false;
      mFollowedCursor = mCursorPosition;
      keepCursorVisible();
   }
}
