// GuiTextEditCtrl: the text model, key handling, history, clipboard and mouse selection.
#include "gui/controls/guiTextEditCtrl.h"

#include "audio/audio.h"
#include "audio/audioDataBlock.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "core/unicode.h"
#include "gui/controls/guiMLTextStrip.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfiles.h"
#include "platform/event.h"
#include "sim/gameClock.h"
#include "platform/platformInput.h"

#include <algorithm>
#include <cstring>

namespace {

// Edits a line of UTF-16 text in mTextBuffer; the cursor and the selection block index it in
// UTF-16 units, and a block end of 0 means no selection. A key enters at onKeyDown, passes the
// Shift, Ctrl or plain table in handleKey and, if no table takes it, ends in handleTail as Tab, a
// parent key or typed text. Editing keys save the one undo snapshot, change the buffer, call
// textChanged and run a script callback, if any, last, because a script may delete the control.
// Focus loss and Return feed the history ring that Up and Down browse.
const U8 ShiftBits = InputModLeftShift | InputModRightShift;
const U8 CtrlBits = InputModLeftControl | InputModRightControl;

/// A one-unit buffer.
UTF16Buffer unitText(UTF16 c)
{
   const UTF16 units[2] = {c, 0};
   UTF16Buffer text;
   text.setFromUTF16(units);
   return text;
}

/// The same key again with only a new code and modifiers.
GuiEvent redispatched(const GuiEvent& event, U8 keyCode, U8 modifier)
{
   // Fields not copied here, such as ascii, keep their defaults, so the new event stands for a
   // bare key and carries no character.
   GuiEvent next;
   next.keyCode = keyCode;
   next.modifier = modifier;
   next.mousePoint = event.mousePoint;
   return next;
}

}  // namespace

// ---- Text model ----

std::string GuiTextEditCtrl::getTextUTF8(U32 maxBytes) const
{
   // Whole characters only: the text is cut before the first one that does not fit.
   std::string out;
   const UTF16* text = mTextBuffer.getPtr();
   const U32 units = mTextBuffer.length();
   // One UTF-16 unit needs at most 3 bytes of UTF-8, and a surrogate pair needs 4 for its two
   // units, so three per unit is enough. The product is 64-bit so that a long text can't wrap it.
   out.reserve(std::min<U64>(U64(units) * 3, maxBytes));
   U32 i = 0;
   while (i < units)
   {
      U32 used = 1;
      const UTF32 c = oneUTF16toUTF32(text + i, &used);
      UTF8 bytes[4];
      const U32 count = oneUTF32toUTF8(c, bytes);
      // With maxBytes 4 and characters of 1, 2 and 3 bytes, the first two give 3 bytes; the third
      // would make 6, so the loop ends and 3 bytes are returned.
      if (U64(out.size()) + count > maxBytes)
         break;
      out.append(reinterpret_cast<const char*>(bytes), count);
      // Steps over both halves of a surrogate pair; the fallback of 1 keeps the loop moving if the
      // decoder reports no units used.
      i += used ? used : 1;
   }
   return out;
}

// There is one snapshot only, so callers take it before they touch text, selection or cursor; a
// second call overwrites the first.
void GuiTextEditCtrl::saveUndoState()
{
   mUndoBuffer = mTextBuffer;
   mUndoBlockStart = mBlockStart;
   mUndoBlockEnd = mBlockEnd;
   mUndoCursorPos = mCursorPos;
}

// Swaps the live state with the snapshot instead of just restoring it, so a second undo brings the
// undone edit back.
void GuiTextEditCtrl::onUndo()
{
   UTF16Buffer text = mTextBuffer;
   mTextBuffer = mUndoBuffer;
   mUndoBuffer = text;
   std::swap(mBlockStart, mUndoBlockStart);
   std::swap(mBlockEnd, mUndoBlockEnd);
   std::swap(mCursorPos, mUndoCursorPos);
   textChanged();
}

void GuiTextEditCtrl::removeSelection()
{
   const S32 length = S32(mTextBuffer.length());
   // setText replaces the text without clearing the selection, so the block may reach past a
   // shorter text; both ends are clamped before the cut.
   const S32 start = std::clamp(mBlockStart, 0, length);
   const S32 end = std::clamp(mBlockEnd, start, length);
   // This constructor takes the range out of mTextBuffer and into cut, unlike substring, which
   // leaves the source as it was. The removed text is dropped with the local.
   UTF16Buffer cut(mTextBuffer, U32(start), U32(end - start));
   mCursorPos = start;
   clearSelection();
   textChanged();
}

void GuiTextEditCtrl::setText(const char* text)
{
   Parent::setText(text);
   // The parent keeps a copy cut to MaxTextBytes, while the edit buffer gets the whole text. The
   // selection and the undo snapshot stay untouched.
   mTextBuffer.setFromUTF8(reinterpret_cast<const UTF8*>(text));
   mCursorPos = S32(mTextBuffer.length());
   textChanged();
}

void GuiTextEditCtrl::setCursorPos(S32 position)
{
   const S32 clamped = std::clamp(position, 0, S32(mTextBuffer.length()));
   if (clamped == mCursorPos)
      return;
   mCursorPos = clamped;
   setUpdate();
}

void GuiTextEditCtrl::selectAllText()
{
   mBlockStart = 0;
   // The cursor stays where it is. For an empty text the end is 0, which reads as no selection.
   mBlockEnd = S32(mTextBuffer.length());
   setUpdate();
}

void GuiTextEditCtrl::forceValidateText()
{
   // Runs the command alone: unlike losing focus, this neither stores history nor calls
   // "onValidate".
   if (mValidateCommand && mValidateCommand[0])
      Con::evaluateInOwnFrame(mValidateCommand);
}

void GuiTextEditCtrl::execConsoleCallback()
{
   // The command can delete this control, so the hold is asked before any member is read again.
   // Callers do nothing with the control after this call.
   Hold self(this);
   if (mConsoleCommand && mConsoleCommand[0])
   {
      evalCommand(mConsoleCommand);
      if (self.removed())
         return;
   }
   if (mConsoleVariable && mConsoleVariable[0])
      Con::setVariable(mConsoleVariable, getTextUTF8(1023).c_str());
}

void GuiTextEditCtrl::playDeniedSound()
{
   if (!mDeniedSound || !mDeniedSound->getDescription())
      return;
   if (AudioHandle handle = alxCreateSourceForProfile(mDeniedSound))
      alxPlay(handle);
}

// ---- History ----

const char* GuiTextEditCtrl::getHistoryEntry(S32 index) const
{
   // The bound is the allocated count, not the newest entry: slots not yet filled were set to
   // empty strings in onAdd.
   return index >= 0 && index < mHistoryAllocated ? historyEntry(index) : "";
}

// Stores the text unless it equals the newest entry, so repeated calls for an unchanged text add
// nothing. mHistoryLast is the newest slot, or -1 while the ring is empty.
void GuiTextEditCtrl::updateHistory(bool moveIndex)
{
   if (mHistoryAllocated <= 0)
      return;
   // One byte less than an entry leaves room for the terminating NUL copied below.
   const std::string text = getTextUTF8(HistoryEntryBytes - 1);
   if (mHistoryLast == -1 || std::strcmp(text.c_str(), historyEntry(mHistoryLast)) != 0)
   {
      if (mHistoryLast == mHistoryAllocated - 1)
      {
         // The oldest entry's storage becomes the newest.
         std::memmove(historyEntry(0), historyEntry(1), size_t(mHistoryAllocated - 1) * HistoryEntryBytes);
         // The entries moved down one slot, so the browse index follows to stay on the same text.
         // With 3 slots full and the index at 2, the text it pointed at is now in slot 1.
         if (mHistoryIndex > 0)
            mHistoryIndex--;
      }
      else
         mHistoryLast++;
      char* entry = historyEntry(mHistoryLast);
      std::memcpy(entry, text.c_str(), text.size() + 1);
   }
   // One past the newest entry is the resting place: the next Up shows the newest entry.
   if (moveIndex)
      mHistoryIndex = mHistoryLast + 1;
}

void GuiTextEditCtrl::browseHistory(S32 step)
{
   // An edited line is stored before browsing leaves it. With entries 0 to 2 in a larger ring and
   // the index at 3, Up stores the line as entry 3 and shows entry 2; Down then brings the line
   // back.
   if (mHistoryDirty)
   {
      updateHistory(false);
      mHistoryDirty = false;
   }
   mHistoryIndex += step;
   if (step < 0)
   {
      // At the oldest entry, Up stays there and leaves the text as it is.
      if (mHistoryIndex < 0)
      {
         mHistoryIndex = 0;
         return;
      }
      if (mHistoryIndex <= mHistoryLast)
         setText(historyEntry(mHistoryIndex));
      return;
   }
   if (mHistoryIndex > mHistoryLast)
   {
      mHistoryIndex = mHistoryLast + 1;
      setText("");
   }
   else
      setText(historyEntry(mHistoryIndex));
}

// ---- Clipboard ----

void GuiTextEditCtrl::copyToClipboard(bool cut)
{
   // Password text never reaches the clipboard, neither by copy nor by cut.
   if (mPassword || mBlockEnd <= 0)
      return;
   saveUndoState();
   const S32 length = S32(mTextBuffer.length());
   const S32 start = std::clamp(mBlockStart, 0, length);
   const S32 end = std::clamp(mBlockEnd, start, length);
   const UTF16Buffer selected = mTextBuffer.substring(U32(start), U32(end - start));
   // Three bytes per unit plus the NUL is the worst case; the next line shrinks the string to the
   // length getUTF8 reports.
   std::string text(size_t(selected.length()) * 3 + 1, '\0');
   text.resize(selected.getUTF8(reinterpret_cast<UTF8*>(text.data()), U32(text.size())));
   Platform::setClipboard(text.c_str());
   if (cut)
      removeSelection();
   clearSelection();
}

// Inserts the clipboard text at the cursor after control characters are stripped. If nothing is
// left after stripping, it returns before the undo snapshot and the selection are touched.
void GuiTextEditCtrl::pasteFromClipboard(S32 length)
{
   char stripped[StripMLBytes];
   stripMLControlChars(Platform::getClipboard(), stripped, sizeof(stripped));
   if (!stripped[0])
      return;
   saveUndoState();
   // Must come before the insertion, because it moves the cursor to the selection's start, where
   // the pasted text goes.
   if (hasSelection())
      removeSelection();
   UTF16Buffer pasted;
   pasted.setFromUTF8(reinterpret_cast<const UTF8*>(stripped));
   S32 count = S32(pasted.length());
   // Cuts the paste to the room left. With a limit of 10, a length of 8 and 5 pasted units, 13 is
   // over the limit, so 2 units are kept.
   if (length + count > mMaxStrLen)
      count = std::max(0, mMaxStrLen - length);
   if (count <= 0)
      return;
   const UTF16Buffer kept = pasted.substring(0, U32(count));
   mTextBuffer.insert(U32(mCursorPos), kept);
   mCursorPos += S32(kept.length());
   textChanged();
}

// ---- Keys ----

bool GuiTextEditCtrl::onKeyDown(const GuiEvent& event)
{
   setUpdate();
   return handleKey(event);
}

bool GuiTextEditCtrl::handleKey(const GuiEvent& event)
{
   const S32 length = S32(mTextBuffer.length());
   // Tested before the modifier tables, so Backspace does the same with Shift or Ctrl held.
   if (event.keyCode == KeyBackspace)
      return handleBackspace();
   bool handled = false;
   bool result = false;
   // Shift wins when both are held, so Ctrl shortcuts work only without Shift. A table that
   // doesn't know the key clears handled, and its result is then ignored.
   if (event.modifier & ShiftBits)
      result = handleShiftKey(event, length, handled);
   else if (event.modifier & CtrlBits)
      result = handleCtrlKey(event, length, handled);
   else
      result = handlePlainKey(event, length, handled);
   return handled ? result : handleTail(event, length);
}

bool GuiTextEditCtrl::handleShiftKey(const GuiEvent& event, S32 length, bool& handled)
{
   handled = true;
   switch (event.keyCode)
   {
      case KeyTab:
         if (!mTabComplete)
         {
            handled = false;
            return false;
         }
         tabComplete(true);
         return true;
      case KeyHome:
         // The block is taken from the old cursor position, so it has to be set before the cursor
         // moves.
         mBlockStart = 0;
         mBlockEnd = mCursorPos;
         mCursorPos = 0;
         return true;
      case KeyEnd:
         mBlockStart = mCursorPos;
         mBlockEnd = length;
         mCursorPos = length;
         return true;
      case KeyLeft:
         if (mCursorPos > 0 && length > 0)
         {
            // A cursor at the block's end shrinks the selection; otherwise its start grows to the
            // left. From cursor 3 with no selection, Left gives block 2 to 3, and a second Left
            // gives 1 to 3. The cursor is above 0 here, so it can't match the 0 that means no
            // selection.
            if (mCursorPos == mBlockEnd)
            {
               mCursorPos--;
               mBlockEnd--;
               if (mBlockEnd == mBlockStart)
                  clearSelection();
            }
            else
            {
               mCursorPos--;
               mBlockStart = mCursorPos;
               if (mBlockEnd == 0)
                  mBlockEnd = mCursorPos + 1;
            }
         }
         return true;
      case KeyRight:
         if (mCursorPos < length)
         {
            // The test for an end above 0 tells a real block from none when cursor and start are
            // both 0. With block 1 to 3 and the cursor at 1, Right shrinks it to 2 to 3, and the
            // next Right clears it.
            if (mCursorPos == mBlockStart && mBlockEnd > 0)
            {
               mCursorPos++;
               mBlockStart++;
               if (mBlockStart == mBlockEnd)
                  clearSelection();
            }
            else
            {
               if (mBlockEnd == 0)
                  mBlockStart = mBlockEnd = mCursorPos;
               mBlockEnd++;
               mCursorPos++;
            }
         }
         return true;
      default:
         handled = false;
         return false;
   }
}

bool GuiTextEditCtrl::handleCtrlKey(const GuiEvent& event, S32 length, bool& handled)
{
   handled = true;
   switch (event.keyCode)
   {
      case KeyA:
         selectAllText();
         return true;
      case KeyE:
         // With modifier 0 the new event goes to the plain table, so these letters act exactly
         // like the bare navigation keys.
         return handleKey(redispatched(event, KeyEnd, 0));
      case KeyB:
         return handleKey(redispatched(event, KeyLeft, 0));
      case KeyF:
         return handleKey(redispatched(event, KeyRight, 0));
      case KeyP:
         return handleKey(redispatched(event, KeyUp, 0));
      case KeyN:
         return handleKey(redispatched(event, KeyDown, 0));
      case KeyD:
         return handleKey(redispatched(event, KeyDelete, 0));
      case KeyU:
         // Keeps the Ctrl bits, so the key comes back to this table as Ctrl+Delete and clears the
         // whole text.
         return handleKey(redispatched(event, KeyDelete, event.modifier & CtrlBits));
      case KeyC:
         copyToClipboard(false);
         return true;
      case KeyX:
         copyToClipboard(true);
         return true;
      case KeyV:
         pasteFromClipboard(length);
         return true;
      case KeyZ:
         // No undo while the mouse button is held: the drag start is an index into the current
         // text, which an undo would replace.
         if (!mDragHit)
            onUndo();
         return true;
      case KeyDelete:
         return handleCtrlDelete();
      default:
         handled = false;
         return false;
   }
}

bool GuiTextEditCtrl::handlePlainKey(const GuiEvent& event, S32 length, bool& handled)
{
   handled = true;
   switch (event.keyCode)
   {
      case KeyEscape:
         if (mEscapeCommand && mEscapeCommand[0])
         {
            Con::evaluateInOwnFrame(mEscapeCommand);
            return true;
         }
         return Parent::onKeyDown(event);
      case KeyReturn:
      case KeyNumpadEnter:
         return handleReturn();
      case KeyUp:
         browseHistory(-1);
         return true;
      case KeyDown:
         browseHistory(1);
         return true;
      case KeyLeft:
         clearSelection();
         if (mCursorPos > 0)
            mCursorPos--;
         return true;
      case KeyRight:
         clearSelection();
         if (mCursorPos < length)
            mCursorPos++;
         return true;
      case KeyHome:
         clearSelection();
         mCursorPos = 0;
         return true;
      case KeyEnd:
         clearSelection();
         mCursorPos = length;
         return true;
      case KeyDelete:
         return handleDelete(length);
      case KeyInsert:
         mInsertOn = !mInsertOn;
         return true;
      default:
         handled = false;
         return false;
   }
}

bool GuiTextEditCtrl::handleTail(const GuiEvent& event, S32 length)
{
   switch (event.keyCode)
   {
      case KeyTab:
         if (mTabComplete)
         {
            tabComplete(false);
            return true;
         }
         return Parent::onKeyDown(event);
      // The plain table takes these three itself, so they arrive here only with Shift or Ctrl
      // held.
      case KeyEscape:
      case KeyUp:
      case KeyDown:
         return Parent::onKeyDown(event);
      default:
         return handleCharacter(event, length);
   }
}

void GuiTextEditCtrl::tabComplete(bool shift)
{
   Con::executef(this, 2, "onTabComplete", shift ? "1" : "0");
}

bool GuiTextEditCtrl::handleBackspace()
{
   saveUndoState();
   if (hasSelection())
      removeSelection();
   else if (mCursorPos > 0)
   {
      UTF16Buffer cut(mTextBuffer, U32(mCursorPos - 1), 1);
      mCursorPos--;
      textChanged();
   }
   else
      return true;
   // Reached only if something was removed; at the start of the text without a selection, neither
   // history nor the script hears of the key.
   mHistoryDirty = true;
   execConsoleCallback();
   return true;
}

bool GuiTextEditCtrl::handleDelete(S32 length)
{
   saveUndoState();
   if (hasSelection())
   {
      mHistoryDirty = true;
      removeSelection();
      execConsoleCallback();
   }
   else if (mCursorPos < length)
   {
      // Set before the callback, since the script may delete the control and no member may be
      // touched afterwards.
      mHistoryDirty = true;
      UTF16Buffer cut(mTextBuffer, U32(mCursorPos), 1);
      textChanged();
      execConsoleCallback();
   }
   return true;
}

bool GuiTextEditCtrl::handleCtrlDelete()
{
   saveUndoState();
   mTextBuffer.clear();
   mCursorPos = 0;
   clearSelection();
   textChanged();
   execConsoleCallback();
   return true;
}

// Runs validation (if the profile tabs on Return), history, the alternate command, "onReturn" and
// the tab step, in that order. Each script may delete the control, so the hold is checked after
// each one.
bool GuiTextEditCtrl::handleReturn()
{
   Hold self(this);
   GuiControlProfile* profile = mProfile;
   const bool returnTab = profile && profile->mReturnTab;
   if (returnTab)
   {
      onLoseFirstResponder();
      if (self.removed())
         return true;
   }
   // After onLoseFirstResponder the text is already stored, so this adds an entry only if the
   // validation script changed it.
   updateHistory(true);
   mHistoryDirty = false;
   if (mAltConsoleCommand && mAltConsoleCommand[0])
   {
      evalCommand(mAltConsoleCommand);
      if (self.removed())
         return true;
   }
   Con::executef(this, 1, "onReturn");
   if (self.removed())
      return true;
   if (returnTab)
      if (GuiCanvas* root = getRoot())
         root->tabNext();
   return true;
}

bool GuiTextEditCtrl::handleCharacter(const GuiEvent& event, S32 length)
{
   const UTF16 c = event.ascii;
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->mFont.getPointer() : nullptr;
   // Keys without a drawable character end here, as does any key while there is no font. They go
   // to the parent unless the control is set to swallow them.
   if (isControlCharacter(c) || !font || !font->isValidChar(c))
      return mSinkAllKeyEvents ? true : Parent::onKeyDown(event);

   if (profile->mNumbersOnly)
   {
      const bool digit = c >= '0' && c <= '9';
      // A minus counts only at position 0. In insert mode a second one before "-5" is refused; in
      // overwrite mode it just replaces the first.
      const bool leadingMinus =
         c == '-' && mCursorPos == 0 && (!mInsertOn || mTextBuffer.getChar(0) != UTF16('-'));
      if (!digit && !leadingMinus)
      {
         playDeniedSound();
         return true;
      }
   }

   // Taken before the selection goes, so one undo restores the replaced text together with its
   // selection.
   saveUndoState();
   if (hasSelection())
      removeSelection();

   // Overwriting doesn't lengthen the text, so only the cursor is limited. With a limit of 5 and
   // "abcde", typing at 2 is refused in insert mode but allowed in overwrite mode.
   const bool room = mInsertOn ? length < mMaxStrLen : mCursorPos < mMaxStrLen;
   if (!room)
   {
      playDeniedSound();
      mHistoryDirty = true;
      execConsoleCallback();
      return true;
   }

   // Read again because removeSelection may have shortened the text since length was taken.
   // Overwriting at the end has nothing to replace, so it inserts.
   const S32 now = S32(mTextBuffer.length());
   if (mCursorPos >= now || mInsertOn)
      mTextBuffer.insert(U32(mCursorPos), unitText(c));
   else
   {
      UTF16Buffer cut(mTextBuffer, U32(mCursorPos), 1);
      mTextBuffer.insert(U32(mCursorPos), unitText(c));
   }
   mCursorPos++;
   textChanged();
   mHistoryDirty = true;
   execConsoleCallback();
   return true;
}

// ---- Focus ----

void GuiTextEditCtrl::setFirstResponder()
{
   Parent::setFirstResponder();
}

void GuiTextEditCtrl::onLoseFirstResponder()
{
   Hold self(this);
   // Stores the text as the user left it, before a validation script can change it.
   updateHistory(true);
   if (mValidateCommand && mValidateCommand[0])
   {
      Con::evaluateInOwnFrame(mValidateCommand);
      if (self.removed())
         return;
   }
   Con::executef(this, 1, "onValidate");
   if (!self.removed())
      setUpdate();
}

// ---- Mouse ----

S32 GuiTextEditCtrl::setCursorFromPoint(const Point2I& canvasPoint)
{
   setUpdate();
   const Point2I local = globalToLocalCoord(canvasPoint);
   if (local.x < 0)
      return -1;
   if (local.x >= mBounds.extent.x)
      return -2;
   const S32 length = S32(mTextBuffer.length());
   if (!length)
      return 0;
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->mFont.getPointer() : nullptr;
   if (!font)
      return length;
   // mTextOffset is in canvas coordinates, so the canvas point is used here, not the local one.
   const S64 target = S64(canvasPoint.x) - mTextOffset.x;
   const UTF16 mask = maskChar();
   S64 sum = 0;
   for (S32 i = 0; i < length; i++)
   {
      const UTF16 c = mPassword ? mask : mTextBuffer.getChar(U32(i));
      if (font->isValidChar(c))
         sum += font->getCharInfo(c).xIncrement;
      // Answers the character under the point. With three widths of 10 and a target of 15, the
      // sums are 10 and 20, so the result is 1; a target of 30 gives the length, 3.
      if (sum > target)
         return i;
   }
   return length;
}

void GuiTextEditCtrl::onMouseDown(const GuiEvent& event)
{
   mDragHit = false;
   mBlockStart = 0;
   if (event.mouseClickCount >= 2)
   {
      mBlockEnd = S32(mTextBuffer.length());
      setUpdate();
   }
   else
      mBlockEnd = 0;
   const S32 hit = setCursorFromPoint(event.mousePoint);
   // Turns the two side codes into the text's ends, so the cursor never holds a negative code.
   mCursorPos = hit == -1 ? 0 : hit == -2 ? S32(mTextBuffer.length()) : hit;
   mMouseDragStart = mCursorPos;
   lockMouse();
   mDragHit = true;
   setFirstResponder();
}

void GuiTextEditCtrl::onMouseDragged(const GuiEvent& event)
{
   const S32 hit = setCursorFromPoint(event.mousePoint);
   // Outside the control the cursor isn't moved here; the direction is kept and onPreRender moves
   // it one unit per frame.
   if (hit == -1)
      mScrollDir = -1;
   else if (hit == -2)
      mScrollDir = 1;
   else
   {
      mScrollDir = 0;
      mCursorPos = hit;
   }
   const S32 start = std::max(0, std::min(mMouseDragStart, mCursorPos));
   const S32 end = std::max(mMouseDragStart, mCursorPos);
   // An empty range has to be stored as 0, since a block of 5 to 5 would count as a selection.
   if (start == end)
      clearSelection();
   else
   {
      mBlockStart = start;
      mBlockEnd = end;
   }
}

void GuiTextEditCtrl::onMouseUp(const GuiEvent&)
{
   mDragHit = false;
   mScrollDir = 0;
   if (GuiCanvas* root = getRoot())
      root->mouseUnlock(this);
}

void GuiTextEditCtrl::getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastEvent)
{
   showCursor = true;
   if (!mEditCursor)
   {
      // Looked up on first use and kept afterwards. Until the object exists, the caller's cursor
      // is left unchanged.
      GuiCursor* found = dynamic_cast<GuiCursor*>(Sim::findObject("TextEditCursor"));
      if (!found)
         return;
      mEditCursor = found;
   }
   const RectI global(localToGlobalCoord(Point2I(0, 0)), mBounds.extent);
   cursor = global.pointInRect(lastEvent.mousePoint) ? mEditCursor.getObject() : nullptr;
}

// ---- Frame step ----

void GuiTextEditCtrl::onPreRender()
{
   GuiCanvas* root = getRoot();
   if (!root || root->getFirstResponder() != this)
      return;
   mBlinkFrameCount++;
   const U32 now = GameClock::now();
   // The unsigned difference survives a wrap of the clock: from 0xFFFFFF00 to 0x100 is 512. The
   // frame count keeps the caret from toggling on each frame when frames are slow.
   if (U32(now - mLastBlinkTime) > 500 && mBlinkFrameCount > 3)
   {
      mCaretVisible = !mCaretVisible;
      mLastBlinkTime = now;
      mBlinkFrameCount = 0;
      setUpdate();
   }
   if (mDragHit)
   {
      if (mScrollDir < 0 && mCursorPos > 0)
         mCursorPos--;
      else if (mScrollDir > 0 && mCursorPos < dragScrollLimit())
         mCursorPos++;
   }
}

// ---- Masks ----

U32 GuiTextEditCtrl::displayUnitsPerChar() const
{
   // Counts UTF-16 units, so a mask of "ab" gives 2 and one character outside the 16-bit range
   // also gives 2.
   if (!mPassword)
      return 1;
   UTF16Buffer mask;
   mask.setFromUTF8(reinterpret_cast<const UTF8*>(mPasswordMask));
   return mask.length();
}

UTF16 GuiTextEditCtrl::maskChar() const
{
   if (!mPasswordMask || !mPasswordMask[0])
      return UTF16('*');
   const UTF32 c = oneUTF8toUTF32(reinterpret_cast<const UTF8*>(mPasswordMask));
   // A mask character above 0xFFFF doesn't fit in one unit, so it falls back to the asterisk too.
   return c > 0 && c < 0x10000 ? UTF16(c) : UTF16('*');
}
