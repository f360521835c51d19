// GuiMLTextEditCtrl: keys, the cursor line and sizing of the editable markup text.
#include "gui/controls/guiMLTextEditCtrl.h"

#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "core/unicode.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfiles.h"
#include "platform/event.h"
#include "platform/platformInput.h"
#include "ygl/dgl.h"

#include <cstring>

// Turns key presses into edits of the markup text and draws the cursor line on top of what the
// markup control renders. onKeyDown sorts a key by its modifiers into control shortcuts, plain
// editing keys, cursor movement or an ordinary character, and whatever has no meaning here goes on
// to the markup control. Selection, cursor position and layout are state shared with that base
// class. Edits go through its insertText and removeText, while cursor keys need line records and
// so lay out a dirty text first.
IMPLEMENT_CONOBJECT(GuiMLTextEditCtrl);

namespace {

const U8 ShiftBits = InputModLeftShift | InputModRightShift;
const U8 CtrlBits = InputModLeftControl | InputModRightControl;

}  // namespace

GuiMLTextEditCtrl::GuiMLTextEditCtrl() : mEscapeCommand(StringTable->insert(""))
{
   mIsEditCtrl = true;
   mActive = true;
   mVertMoveAnchorValid = false;
}

GuiMLTextEditCtrl::~GuiMLTextEditCtrl() = default;

void GuiMLTextEditCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("escapeCommand", TypeCaseString, FIELD_OFFSET(GuiMLTextEditCtrl, mEscapeCommand));
}

RectI GuiMLTextEditCtrl::resizedBounds(const Point2I& newPosition, const Point2I& newExtent) const
{
   Point2I extent = newExtent;
   // The requested height is raised to the parent's: 40 in a parent 200 high becomes 200, while
   // 350 stays 350.
   if (GuiControl* parent = getParent())
      if (extent.y < parent->getExtent().y)
         extent.y = parent->getExtent().y;
   return Parent::resizedBounds(newPosition, extent);
}

void GuiMLTextEditCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   GuiCanvas* root = getRoot();
   GuiControlProfile* profile = getControlProfile();
   // The cursor line is drawn just for the control that has the keyboard, in the profile's cursor
   // colour; the colour from cursorGeometry is not used here.
   if (!root || !profile || root->getFirstResponder() != this)
      return;
   Point2I top, bottom;
   ColorI color;
   cursorGeometry(top, bottom, color);
   drawLine2D(offset.x + top.x, offset.y + top.y, offset.x + bottom.x, offset.y + bottom.y, profile->mCursorColor);
}

// ---- Keys ----

void GuiMLTextEditCtrl::removeSelection()
{
   // mSelectionEnd is inclusive but removeText takes an exclusive end, hence the + 1: a selection
   // of 2 to 4 removes [2, 5) and puts the cursor at 2.
   mSelectionActive = false;
   removeText(mSelectionStart, mSelectionEnd + 1);
   mCursorPosition = mSelectionStart < mText.length() ? mSelectionStart : mText.length();
}

void GuiMLTextEditCtrl::insertCharacter(UTF16 character)
{
   // The whole character as UTF-8: a typed é is two bytes, not its low byte.
   UTF8 bytes[4] = {};
   const U32 count = oneUTF32toUTF8(character, bytes);
   insertText(reinterpret_cast<const char*>(bytes), count, mCursorPosition);
   mVertMoveAnchorValid = false;
}

bool GuiMLTextEditCtrl::onKeyDown(const GuiEvent& event)
{
   setUpdate();
   // Up and Down share a remembered x, so a run of them keeps its column across short lines;
   // another key ends the run.
   if (event.keyCode != KeyUp && event.keyCode != KeyDown)
      mVertMoveAnchorValid = false;
   // Control is tested before Shift, so Ctrl+Shift+C is handled as Ctrl+C. A cursor or deletion
   // key with a modifier does not reach the switch below.
   if (event.modifier & CtrlBits)
      return handleCtrlKey(event);
   if (event.modifier & ShiftBits)
      return event.keyCode == KeyTab ? Parent::onKeyDown(event) : handleOtherKey(event);
   if (event.modifier)
      return handleOtherKey(event);

   switch (event.keyCode)
   {
      case KeyBackspace:
      case KeyDelete:
         if (mSelectionActive)
            removeSelection();
         else if (event.keyCode == KeyBackspace && mCursorPosition > 0)
            removeText(mCursorPosition - 1, mCursorPosition);
         else if (event.keyCode == KeyDelete && mCursorPosition < mText.length())
            removeText(mCursorPosition, mCursorPosition + 1);
         return true;
      case KeyTab:
      case KeyReturn:
         if (mSelectionActive)
            removeSelection();
         insertText(event.keyCode == KeyTab ? "\t" : "\n", 1, mCursorPosition);
         return true;
      case KeyEscape:
         if (mEscapeCommand && *mEscapeCommand)
         {
            // The command is script and may delete this control, so return without using a member
            // afterwards.
            evalCommand(mEscapeCommand);
            return true;
         }
         return Parent::onKeyDown(event);
      case KeyHome:
      case KeyEnd:
      case KeyLeft:
      case KeyRight:
      case KeyUp:
      case KeyDown:
         return handleCursorKey(event.keyCode);
      default:
         return handleOtherKey(event);
   }
}

bool GuiMLTextEditCtrl::handleCtrlKey(const GuiEvent& event)
{
   switch (event.keyCode)
   {
      case KeyC:
         if (mSelectionActive)
         {
            copySelection();
            // The selection stays active after a copy; the cursor moves just past its last unit,
            // or to the text end.
            mCursorPosition = mSelectionEnd + 1 < mText.length() ? mSelectionEnd + 1 : mText.length();
         }
         return true;
      case KeyX:
         if (mSelectionActive)
         {
            copySelection();
            removeSelection();
         }
         return true;
      case KeyV:
      {
         const char* clipboard = Platform::getClipboard();
         if (clipboard && *clipboard)
         {
            // The clipboard text is copied before the selection goes, so the insertion does not
            // rest on the platform's pointer. An empty clipboard leaves the selection in place.
            const std::string text(clipboard);
            if (mSelectionActive)
               removeSelection();
            insertText(text.c_str(), U32(text.size()), mCursorPosition);
         }
         return true;
      }
      default:
         return handleOtherKey(event);
   }
}

bool GuiMLTextEditCtrl::handleOtherKey(const GuiEvent& event)
{
   if (isControlCharacter(event.ascii))
      return Parent::onKeyDown(event);
   if (mSelectionActive)
      removeSelection();
   insertCharacter(event.ascii);
   return true;
}

bool GuiMLTextEditCtrl::handleCursorKey(U8 keyCode)
{
   mSelectionActive = false;
   // Line records describe the text of the last reflow, so a dirty text is laid out before
   // cursorLine looks at them.
   if (mDirty)
   {
      // "onResize" may delete the control.
      Hold self(this);
      reflow();
      if (self.removed())
         return true;
   }
   Line* line = cursorLine();
   switch (keyCode)
   {
      case KeyHome:
         // A line's range can begin with a newline or tags. In "ab\ncd" the second line starts at
         // 2, the newline, but its first atom starts at 3, where Home goes.
         if (line)
            mCursorPosition = line->atoms ? line->atoms->textStart : line->textStart;
         break;
      case KeyEnd:
         if (line)
            mCursorPosition = line->textStart + line->length;
         break;
      case KeyLeft:
         if (mCursorPosition > 0)
            mCursorPosition--;
         break;
      case KeyRight:
         if (mCursorPosition < mText.length())
            mCursorPosition++;
         break;
      default:
      {
         const bool up = keyCode == KeyUp;
         if (!line || (up && line == mLineList) || (!up && !line->next))
            return true;
         if (!mVertMoveAnchorValid)
         {
            Point2I top, bottom;
            ColorI color;
            cursorGeometry(top, bottom, color);
            mVertMoveAnchor = top.x;
            mVertMoveAnchorValid = true;
         }
         // Aim one pixel outside the line: with y 20 and height 16, Up tests y 19 and Down tests y
         // 37.
         const S32 y = up ? S32(line->y) - 1 : S32(line->y + line->height) + 1;
         const S32 index = textIndexAtPoint(Point2I(mVertMoveAnchor, y));
         // A hit before the text or at its end is clamped and forgets the column, so the next Up
         // or Down measures it afresh.
         if (index < 0 || U32(index) >= mText.length())
         {
            mCursorPosition = index < 0 ? 0 : mText.length();
            mVertMoveAnchorValid = false;
         }
         else
            mCursorPosition = U32(index);
         keepCursorVisible();
         return true;
      }
   }
   setUpdate();
   keepCursorVisible();
   return true;
}
