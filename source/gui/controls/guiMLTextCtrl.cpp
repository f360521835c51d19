// GuiMLTextCtrl: the text model, life cycle, hit tests, cursor, scrolling, mouse and keys.
#include "gui/controls/guiMLTextCtrl.h"

#include "audio/audio.h"
#include "audio/audioDataBlock.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleReturn.h"
#include "console/objects/simManager.h"
#include "core/unicode.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfiles.h"
#include "platform/event.h"
#include "platform/platformInput.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Holds the control's text as UTF-16 together with a cursor and a selection, both given as unit
// indexes into it. Edits do not lay the text out; they set mDirty, and the next pre-render or hit
// test runs the reflow that yields lines made of atoms. Hit tests walk those lines to turn a point
// into an atom or a text index, and the mouse handlers build links, selection and cursor from
// that. Since a reflow can end in script that deletes the control, the mouse handlers hold
// themselves and check after each hit test.
const U8 CtrlBits = InputModLeftControl | InputModRightControl;

/// length bytes of text as a UTF-16 buffer.
UTF16Buffer toUTF16(const char* text, U32 length)
{
   UTF16Buffer buffer;
   // The copy supplies the terminating zero that the caller's bytes may lack; null text becomes an
   // empty buffer.
   const std::string bytes(text ? text : "", text ? length : 0);
   buffer.setFromUTF8(reinterpret_cast<const UTF8*>(bytes.c_str()));
   return buffer;
}

}  // namespace

// The insertion pointers start at the heads of their own lists, so a first element can be linked
// in without a special case. A buffer size of -1 means no limit. The denied sound is null when no
// audio profile of that name exists.
GuiMLTextCtrl::GuiMLTextCtrl()
   : mIsEditCtrl(false),
     mTabStops(nullptr),
     mTabStopCount(0),
     mCurTabStop(0),
     mAlpha(1.0f),
     mLineList(nullptr),
     mBitmapCache(nullptr),
     mBitmapList(nullptr),
     mFontList(nullptr),
     mTagList(nullptr),
     mDirty(true),
     mCurStyle(nullptr),
     mCurLMargin(0),
     mCurRMargin(0),
     mCurJustify(LeftJustify),
     mCurDiv(0),
     mCurY(0),
     mCurClipX(0),
     mLineAtoms(nullptr),
     mLineAtomPtr(&mLineAtoms),
     mEmitAtoms(nullptr),
     mEmitAtomPtr(&mEmitAtoms),
     mSentinel{},
     mLineInsert(&mLineList),
     mBlockList(nullptr),
     mScanPos(0),
     mCurX(0),
     mMaxY(0),
     mCurLink(nullptr),
     mHitURL(nullptr),
     mCursorPosition(0),
     mLineStart(0),
     mMaxBufferSize(-1),
     mInitialText(StringTable->insert("")),
     mSelectionActive(false),
     mSelectionStart(0),
     mSelectionEnd(0),
     mVertMoveAnchor(0),
     mVertMoveAnchorValid(false),
     mSelectionAnchor(0),
     mSelectionAnchorDropped(0, 0),
     mLineSpacingPixels(2),
     mAllowColorChars(false),
     mDeniedSound(dynamic_cast<AudioProfile*>(Sim::findObject("InputDeniedSound")))
{
   mActive = true;
}

GuiMLTextCtrl::~GuiMLTextCtrl()
{
   // Also needed here for a control that is destroyed with its fonts and bitmaps still loaded.
   freeResources();
}

// ---- Life cycle ----

bool GuiMLTextCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The initial text fills in only when no text has been set before the control is added.
   if (mText.isEmpty() && mInitialText && *mInitialText)
      setText(mInitialText, U32(std::strlen(mInitialText)));
   return true;
}

void GuiMLTextCtrl::inspectPostApply()
{
   Parent::inspectPostApply();
   // Applying edits in the inspector replaces the current text, which also resets cursor and
   // selection. An empty initial text leaves the current one alone.
   if (mInitialText && *mInitialText)
      setText(mInitialText, U32(std::strlen(mInitialText)));
}

bool GuiMLTextCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // onSleep gave up the layout and its fonts and bitmaps, so they have to be rebuilt before
   // drawing.
   mDirty = true;
   return true;
}

void GuiMLTextCtrl::onSleep()
{
   freeResources();
   Parent::onSleep();
}

void GuiMLTextCtrl::onParentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   Parent::onParentResized(oldParentExtent, newParentExtent);
   mDirty = true;
}

void GuiMLTextCtrl::layoutOnResize(const ResizeInfo& info)
{
   Parent::layoutOnResize(info);
   // The lines wrap at the width: a new one lays the text out again (the reflow's
   // own resize keeps the width).
   if (info.oldBounds.extent.x != mBounds.extent.x)
      mDirty = true;
}

void GuiMLTextCtrl::onPreRender()
{
   Parent::onPreRender();
   // However many edits were made since the last frame, they cost one reflow here.
   if (mDirty)
      reflow();
}

void GuiMLTextCtrl::freeResources()
{
   // Fonts and textures are let go while the lists can still be walked; after that the heads are
   // cleared and the chunker's memory is freed.
   for (FontEntry* entry = mFontList; entry; entry = entry->next)
      entry->font = Resource<GFont>();
   for (BitmapEntry* entry = mBitmapCache; entry; entry = entry->next)
      entry->texture.unlock();
   mFontList = nullptr;
   mBitmapCache = nullptr;
   mResourceChunker.freeBlocks();
   clearLayout();
   // With the layout gone, the next pre-render or hit test must build a new one.
   mDirty = true;
}

const char* GuiMLTextCtrl::getScriptValue()
{
   const std::string text = getTextUTF8();
   // One byte more than the text for the terminating zero: 5 bytes need a buffer of 6. The string
   // itself is local and ends with this call.
   char* buffer = Con::getReturnBuffer(U32(text.size()) + 1);
   std::memcpy(buffer, text.c_str(), text.size() + 1);
   return buffer;
}

void GuiMLTextCtrl::setScriptValue(const char* value)
{
   setText(value, value ? U32(std::strlen(value)) : 0);
}

// ---- Text model ----

void GuiMLTextCtrl::setText(const char* text, U32 length)
{
   std::string bytes(text ? text : "", text ? length : 0);
   // A negative limit switches this check off. Text that is too long is shortened, not refused.
   if (mMaxBufferSize >= 0 && bytes.size() > size_t(mMaxBufferSize))
      bytes.resize(utf8PrefixBytes(reinterpret_cast<const UTF8*>(bytes.c_str()), U32(mMaxBufferSize)));
   mText.setFromUTF8(reinterpret_cast<const UTF8*>(bytes.c_str()));
   // Old indexes could lie beyond the end of the new text, so cursor and selection go back to the
   // start.
   mSelectionStart = mSelectionEnd = 0;
   mSelectionActive = false;
   mCursorPosition = 0;
   mDirty = true;
   mFollowCursor = true;
   scrollToTop();
}

void GuiMLTextCtrl::addText(const char* text, U32 length, bool reformat)
{
   // A negative maxChars compares as a huge count: nothing is refused then.
   if (length >= U32(mMaxBufferSize))
      return;
   mText.append(toUTF16(text, length));
   // Without reformat the text is only stored: cursor, selection and layout stay as they are.
   // Several pieces can be added this way and laid out once, by forceReflow or a last call with
   // reformat set.
   if (!reformat)
      return;
   mSelectionActive = false;
   mSelectionStart = mSelectionEnd = 0;
   mCursorPosition = 0;
   mDirty = true;
   mFollowCursor = true;
   scrollToTop();
}

void GuiMLTextCtrl::insertText(const char* text, U32 length, U32 index)
{
   if (!text || !length)
      return;
   // Starts as practically unlimited and is narrowed only for a positive limit. With a limit of 20
   // and a unit count of 15 the room is 5, and a longer insertion is cut to its first 5 units.
   U64 room = ~U64(0);
   if (mMaxBufferSize > 0)
      room = mMaxBufferSize > S32(mText.getUnitCount()) ? U64(mMaxBufferSize - S32(mText.getUnitCount())) : 0;
   // Only a full buffer plays the sound; an insertion that fits in part is shortened silently.
   if (room == 0)
   {
      playDeniedSound();
      return;
   }
   UTF16Buffer inserted = toUTF16(text, length);
   if (inserted.length() > room)
      inserted = inserted.substring(0, U32(room));
   if (inserted.isEmpty())
      return;
   // An index past the end appends.
   if (index > mText.length())
      index = mText.length();
   mText.insert(index, inserted);
   // A cursor at or behind the insertion point moves along with its text: with 3 units inserted at
   // 4, a cursor at 4 goes to 7, while one at 3 stays.
   if (mCursorPosition >= index)
      mCursorPosition += inserted.length();
   mDirty = true;
   mFollowCursor = true;
}

void GuiMLTextCtrl::removeText(U32 first, U32 end)
{
   // The range excludes end. An end beyond the text is pulled back, and an empty or reversed range
   // changes nothing.
   if (end > mText.length())
      end = mText.length();
   if (first >= end)
      return;
   UTF16Buffer removed(mText, first, end - first);
   // A cursor inside the range goes to its start: for the range 3 to 8, a cursor at 6 ends up at
   // 3.
   if (mCursorPosition > first && mCursorPosition <= end)
      mCursorPosition = first;
   if (mCursorPosition > mText.length())
      mCursorPosition = mText.length();
   mDirty = true;
   mFollowCursor = true;
}

std::string GuiMLTextCtrl::unitsToUTF8(const UTF16* units, U32 count)
{
   std::string out;
   // A first estimate of one byte per unit, exact for ASCII; the string grows for other text.
   out.reserve(count);
   for (U32 i = 0; i < count;)
   {
      // A surrogate pair cut by count decodes as the replacement character.
      const UTF16 pair[3] = {units[i], i + 1 < count ? units[i + 1] : UTF16(0), 0};
      // Receives the number of units the decoder consumed, 2 for a surrogate pair.
      U32 used = 1;
      const UTF32 c = oneUTF16toUTF32(pair, &used);
      UTF8 bytes[4];
      out.append(reinterpret_cast<const char*>(bytes), oneUTF32toUTF8(c, bytes));
      // Advancing by at least one unit guarantees that the loop ends.
      i += used ? used : 1;
   }
   return out;
}

std::string GuiMLTextCtrl::getTextUTF8() const
{
   return unitsToUTF8(mText.getPtr(), mText.length());
}

void GuiMLTextCtrl::playDeniedSound()
{
   // A missing profile or description just means silence.
   if (!mDeniedSound || !mDeniedSound->getDescription())
      return;
   if (AudioHandle handle = alxCreateSourceForProfile(mDeniedSound))
      alxPlay(handle);
}

// ---- Cursor, selection and scrolling ----

bool GuiMLTextCtrl::setCursorPosition(S32 index)
{
   if (index < 0)
   {
      mCursorPosition = 0;
      return true;
   }
   // The end of the text is a valid cursor position but is reported as true, like a clamped index.
   // In a text of 5, index 4 returns false, 5 returns true, and -1 sets 0 and returns true.
   if (U32(index) >= mText.length())
   {
      mCursorPosition = mText.length();
      return true;
   }
   mCursorPosition = U32(index);
   return false;
}

void GuiMLTextCtrl::setSelection(U32 first, U32 last)
{
   // Both ends belong to the selection, so first 2 and last 4 cover three units. The values are
   // not clamped here; copySelection does that when it reads them.
   mSelectionActive = true;
   mSelectionStart = first;
   mSelectionEnd = last;
}

void GuiMLTextCtrl::copySelection()
{
   // This test also rules out an empty text, so the length - 1 below cannot wrap around.
   if (!mSelectionActive || mSelectionStart >= mText.length())
      return;
   // In a text of 5, a selection from 2 to 9 is cut to 2 to 4 and copies 3 units.
   const U32 last = mSelectionEnd < mText.length() ? mSelectionEnd : mText.length() - 1;
   if (last < mSelectionStart)
      return;
   const std::string selected = unitsToUTF8(mText.getPtr() + mSelectionStart, last - mSelectionStart + 1);
   Platform::setClipboard(selected.c_str());
}

GuiScrollCtrl* GuiMLTextCtrl::scrollParent() const
{
   return dynamic_cast<GuiScrollCtrl*>(getParent());
}

void GuiMLTextCtrl::scrollToTag(S32 id)
{
   GuiScrollCtrl* scroll = scrollParent();
   if (!scroll)
      return;
   // The tag list is read as it stands; no reflow is run here, even when the text has changed
   // since the last one.
   const LineTag* tag = mTagList;
   while (tag && tag->id != id)
      tag = tag->next;
   if (!tag)
   {
      Con::warnf("GuiMLTextCtrl::scrollToTag - tag id %d not found!", id);
      return;
   }
   scroll->scrollRectVisible(RectI(0, S32(tag->y), 1, 1));
}

void GuiMLTextCtrl::scrollToTop()
{
   if (GuiScrollCtrl* scroll = scrollParent())
      scroll->scrollRectVisible(RectI(0, 0, 0, 0));
}

void GuiMLTextCtrl::scrollToBottom()
{
   if (GuiScrollCtrl* scroll = scrollParent())
      scroll->scrollRectVisible(RectI(0, mBounds.point.y + mBounds.extent.y, 1, 1));
}

void GuiMLTextCtrl::forceReflow()
{
   // A sleeping control has released its fonts, so a reflow is refused with an error.
   if (!isAwake())
   {
      Con::errorf("GuiMLTextCtrl::forceReflow can only be called on visible controls.");
      return;
   }
   // Runs even when the layout is not marked dirty, which makes text added without reformat show
   // up.
   reflow();
}

void GuiMLTextCtrl::keepCursorVisible()
{
   GuiScrollCtrl* scroll = scrollParent();
   if (!scroll)
      return;
   Point2I top, bottom;
   ColorI color;
   cursorGeometry(top, bottom, color);
   // A rectangle one pixel wide and as tall as the cursor, so the whole cursor is scrolled into
   // view and not just its top.
   scroll->scrollRectVisible(RectI(top.x, top.y, 1, bottom.y - top.y));
}

// ---- Hit tests and geometry ----

GuiMLTextCtrl::Atom* GuiMLTextCtrl::atomAtPoint(const Point2I& localPoint)
{
   // The lines must match the current text before they are searched. This call may replace them,
   // so atoms and links found earlier must not be used after it.
   if (mDirty)
      reflow();
   // Widened to 64 bits so that a position plus a size cannot overflow and a negative coordinate
   // compares as negative.
   const S64 x = localPoint.x, y = localPoint.y;
   for (Line* line = mLineList; line; line = line->next)
   {
      // Lines are taken from top to bottom, so a point above this one lies in a gap or over the
      // first line and hits nothing.
      if (y < S64(line->y))
         return nullptr;
      if (y >= S64(line->y) + line->height)
         continue;
      for (Atom* atom = line->atoms; atom; atom = atom->next)
      {
         // The same holds across the line: a point left of this atom is in the space before it.
         if (x < S64(atom->x))
            return nullptr;
         if (x >= S64(atom->x) + atom->width)
            continue;
         return atom;
      }
      return nullptr;
   }
   return nullptr;
}

S32 GuiMLTextCtrl::textIndexAtPoint(const Point2I& localPoint)
{
   if (mDirty)
      reflow();
   const S64 x = localPoint.x, y = localPoint.y;
   for (Line* line = mLineList; line; line = line->next)
   {
      // Unlike atomAtPoint, this finds an index for points that miss the text: above a line its
      // start, left of an atom that atom's start, right of the last atom the end of the line.
      if (y < S64(line->y))
         return S32(line->textStart);
      if (y >= S64(line->y) + line->height)
         continue;
      for (Atom* atom = line->atoms; atom; atom = atom->next)
      {
         if (x < S64(atom->x))
            return S32(atom->textStart);
         if (x >= S64(atom->x) + atom->width)
            continue;
         GFont* font = atom->style->font->font;
         // The font tells how many units lie before the point. For an atom starting at index 40
         // and x = 100, a point at x = 130 asks about 30 pixels; if 3 units fit, the result is 43.
         const U32 inside = font->getBreakPosUTF16(mText.getPtr() + atom->textStart, atom->length,
                                                   U32(x - S64(atom->x)), false);
         return S32(atom->textStart + inside);
      }
      return S32(line->textStart + line->length);
   }
   return S32(mText.getUnitCount()) - 2;
}

U32 GuiMLTextCtrl::clampedIndexAtPoint(const Point2I& localPoint)
{
   const S32 index = textIndexAtPoint(localPoint);
   // For a point below the last line the index is the unit count less 2, which goes negative when
   // the text is very short.
   if (index < 0)
      return 0;
   return U32(index) > mText.length() ? mText.length() : U32(index);
}

GuiMLTextCtrl::Line* GuiMLTextCtrl::cursorLine() const
{
   Line* line = mLineList;
   // Stops at the first line whose end reaches the cursor, so a cursor exactly at the end of a
   // line counts as on that line, not the next. A cursor past all lines gets the last one, and
   // null comes back only when there are no lines.
   while (line && line->next && line->textStart + line->length < mCursorPosition)
      line = line->next;
   return line;
}

void GuiMLTextCtrl::cursorGeometry(Point2I& top, Point2I& bottom, ColorI& color)
{
   GuiControlProfile* profile = getControlProfile();
   color = profile ? profile->mCursorColor : ColorI(0, 0, 0, 255);
   // The profile's cursor colour and font height are the fallback for when no line holds the
   // cursor; otherwise the line's height and the atom's colour replace them.
   S32 height = profile && !profile->mFont.isNull() ? S32(profile->mFont->getHeight()) : 0;
   S32 x = 0, y = 0;
   for (Line* line = mLineList; line; line = line->next)
   {
      if (line->textStart + line->length < mCursorPosition)
         continue;
      y = S32(line->y);
      height = S32(line->height);
      for (Atom* atom = line->atoms; atom; atom = atom->next)
      {
         // The cursor lies in text that no atom covers, so it is drawn at the left edge of the
         // next atom.
         if (mCursorPosition < atom->textStart)
         {
            x = S32(atom->x);
            break;
         }
         if (mCursorPosition <= atom->textStart + atom->length)
         {
            GFont* font = atom->style->font->font;
            // The cursor stands as far into the atom as the text before it is wide.
            x = S32(atom->x + font->getStrNWidthUTF16(mText.getPtr() + atom->textStart,
                                                      mCursorPosition - atom->textStart));
            color = atom->style->color;
            break;
         }
         // Kept in case no later atom takes the cursor, which then stands after the last atom of
         // the line.
         x = S32(atom->x + atom->width);
      }
      break;
   }
   top.set(x, y);
   bottom.set(x, y + height);
}

// ---- Mouse and keys ----

void GuiMLTextCtrl::onMouseDown(const GuiEvent& event)
{
   if (!mActive)
      return;
   // A hit test may reflow, and "onResize" may delete this control.
   Hold self(this);
   const Point2I local = globalToLocalCoord(event.mousePoint);
   Atom* hit = atomAtPoint(local);
   if (self.removed())
      return;
   // Links react only when the text is not being edited. An atom without a link sets mHitURL to
   // null, and the press goes on to start a selection.
   if (hit && !mIsEditCtrl)
   {
      lockMouse();
      mHitURL = hit->link;
      if (mHitURL)
         mHitURL->pressed = true;
   }
   setFirstResponder();
   if (self.removed())
      return;
   // Later drag and release events are ignored unless this control holds the mouse lock.
   lockMouse();
   mSelectionActive = false;
   // The anchor is the end of the selection that stays fixed while dragging moves the other.
   mSelectionAnchor = clampedIndexAtPoint(local);
   if (self.removed())
      return;
   // Kept in the event's own coordinates, for the distance test in onMouseUp.
   mSelectionAnchorDropped = event.mousePoint;
   mVertMoveAnchorValid = false;
   setUpdate();
}

void GuiMLTextCtrl::onMouseDragged(const GuiEvent& event)
{
   GuiCanvas* root = getRoot();
   if (!mActive || !root || root->getMouseLockedControl() != this)
      return;
   Hold self(this);
   const Point2I local = globalToLocalCoord(event.mousePoint);
   // A drag that began on a link selects no text. The link just shows as pressed while the pointer
   // is over it and as released elsewhere.
   if (mHitURL)
   {
      Atom* hit = atomAtPoint(local);
      if (self.removed())
         return;
      // The reflow a hit test may run drops the link.
      if (mHitURL)
         mHitURL->pressed = hit && hit->link == mHitURL;
      setUpdate();
      return;
   }
   const U32 index = clampedIndexAtPoint(local);
   if (self.removed())
      return;
   mCursorPosition = index;
   // The selection includes its last unit, so the upper end is reduced by 1: with the anchor at 5,
   // dragging to 9 selects 5 to 8, and dragging to 2 selects 2 to 4. Back at the anchor nothing is
   // selected.
   if (index == mSelectionAnchor)
      mSelectionActive = false;
   else if (index > mSelectionAnchor)
      setSelection(mSelectionAnchor, index - 1);
   else
      setSelection(index, mSelectionAnchor - 1);
   mDirty = true;
   mFollowCursor = true;
   setUpdate();
}

void GuiMLTextCtrl::onMouseUp(const GuiEvent& event)
{
   GuiCanvas* root = getRoot();
   if (!mActive || !root || root->getMouseLockedControl() != this)
      return;
   // Unlocked before the hit test and the callback, so the early returns below cannot leave the
   // mouse locked.
   root->mouseUnlock(this);
   Hold self(this);
   const Point2I local = globalToLocalCoord(event.mousePoint);
   Atom* hit = atomAtPoint(local);
   if (self.removed())
      return;
   // A link fires only if the release is over the same link as the press. Letting go elsewhere
   // cancels it.
   if (mHitURL && mHitURL->pressed && hit && hit->link == mHitURL)
   {
      mHitURL->pressed = false;
      // The address is copied out of the text before the callback, which may change the text or
      // delete the control.
      const std::string url = unitsToUTF8(mText.getPtr() + mHitURL->textStart, mHitURL->length);
      mHitURL = nullptr;
      setUpdate();
      // The callback may delete this control: nothing is touched after it.
      Con::executef(this, 2, "onURL", url.c_str());
      return;
   }
   if (mHitURL)
      mHitURL->pressed = false;
   mHitURL = nullptr;
   const F64 dx = F64(event.mousePoint.x) - mSelectionAnchorDropped.x;
   const F64 dy = F64(event.mousePoint.y) - mSelectionAnchorDropped.y;
   // A pointer that ends up less than 3 pixels from the press counts as a plain click and drops
   // the selection. A move of 2 across and 2 down is about 2.83 and still a click, while 3 across
   // keeps the selection.
   if (std::sqrt(dx * dx + dy * dy) < 3.0)
      mSelectionActive = false;
   const U32 index = clampedIndexAtPoint(local);
   if (self.removed())
      return;
   mCursorPosition = index;
   mVertMoveAnchorValid = false;
   setUpdate();
}

bool GuiMLTextCtrl::onKeyDown(const GuiEvent& event)
{
   if (event.keyCode == KeyC && (event.modifier & CtrlBits))
   {
      if (mSelectionActive)
      {
         copySelection();
         setUpdate();
      }
      // Ctrl+C counts as handled even with nothing selected, so it does not reach the parent.
      // Other keys are passed up.
      return true;
   }
   GuiControl* parent = getParent();
   return parent ? parent->onKeyDown(event) : false;
}
