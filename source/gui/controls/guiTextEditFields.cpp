// GuiTextEditCtrl: construction, persistent fields, life cycle, value and script methods.
#include "gui/controls/guiTextEditCtrl.h"

#include "audio/audioDataBlock.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/consoleTypes.h"
#include "console/numberText.h"
#include "console/objects/simManager.h"
#include "platform/stringTable.h"
#include "platform/platformString.h"

#include <cstdlib>
#include <cstring>

// Sets up the text editor's state, publishes its fields and connects its value and methods to
// script. onAdd must run before history works: it allocates the ring once from "historySize" and
// then loads the label's text into the edit buffer. Later text arrives through the "text" field,
// which goes through setText, or through setScriptValue, which writes the edit buffer directly.
// Script reads convert that buffer to UTF-8 and hand it out in console return buffers.
IMPLEMENT_CONOBJECT(GuiTextEditCtrl);

// The escape command copies the interned empty string from mValidateCommand, which works because
// that member is declared first. A history index of -1 marks an empty ring. The text version
// starts at 0, which differs from the draw cache's initial version, so the first draw measures the
// text.
GuiTextEditCtrl::GuiTextEditCtrl()
   : mValidateCommand(StringTable->insert("")),
     mEscapeCommand(mValidateCommand),
     mDeniedSound(dynamic_cast<AudioProfile*>(Sim::findObject("InputDeniedSound"))),
     mBlinkFrameCount(0),
     mLastBlinkTime(0),
     mCaretVisible(false),
     mInsertOn(true),
     mMouseDragStart(0),
     mTextOffset(0, 0),
     mTextOffsetReset(true),
     mDragHit(false),
     mTabComplete(false),
     mScrollDir(0),
     mUndoBlockStart(0),
     mUndoBlockEnd(0),
     mUndoCursorPos(0),
     mBlockStart(0),
     mBlockEnd(0),
     mCursorPos(0),
     mHistoryDirty(false),
     mHistoryLast(-1),
     mHistoryIndex(0),
     mHistorySize(0),
     mPassword(false),
     mPasswordMask(StringTable->insert("*")),
     mSinkAllKeyEvents(false),
     mHistoryAllocated(0),
     mTextVersion(0)
{
   mActive = true;
}

GuiTextEditCtrl::~GuiTextEditCtrl() = default;

void GuiTextEditCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("validate", TypeCaseString, FIELD_OFFSET(GuiTextEditCtrl, mValidateCommand));
   addField("escapeCommand", TypeCaseString, FIELD_OFFSET(GuiTextEditCtrl, mEscapeCommand));
   addField("historySize", TypeS32, FIELD_OFFSET(GuiTextEditCtrl, mHistorySize));
   addField("password", TypeBool, FIELD_OFFSET(GuiTextEditCtrl, mPassword));
   addField("tabComplete", TypeBool, FIELD_OFFSET(GuiTextEditCtrl, mTabComplete));
   addField("deniedSound", TypeAudioProfilePtr, FIELD_OFFSET(GuiTextEditCtrl, mDeniedSound));
   addField("sinkAllKeyEvents", TypeBool, FIELD_OFFSET(GuiTextEditCtrl, mSinkAllKeyEvents));
   addField("passwordMask", TypeString, FIELD_OFFSET(GuiTextEditCtrl, mPasswordMask));
}

bool GuiTextEditCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The ring is sized once, here; a later "historySize" changes nothing.
   mHistoryAllocated = mHistorySize > 0 ? mHistorySize : 0;
   // The limit bounds the allocation: 4096 entries of 1025 bytes are 4,198,400 bytes. A larger
   // request is refused as a whole, not cut down to the limit.
   if (mHistoryAllocated > MaxHistoryEntries)
   {
      Con::errorf("GuiTextEditCtrl: historySize %d is above the maximum of %d; the control keeps no history.",
                  mHistorySize, MaxHistoryEntries);
      mHistoryAllocated = 0;
   }
   if (mHistoryAllocated > 0)
   {
      // Each entry has a fixed size and starts as an empty string, so getHistoryEntry can read a
      // slot that was never filled.
      mHistoryBuffer.reset(new char[size_t(mHistoryAllocated) * HistoryEntryBytes]);
      for (S32 i = 0; i < mHistoryAllocated; i++)
         historyEntry(i)[0] = '\0';
   }
   // Fills the edit buffer from the label's text and puts the cursor at its end.
   setText(mText);
   return true;
}

void GuiTextEditCtrl::onStaticModified(const char* slotName)
{
   Parent::onStaticModified(slotName);
   // The parent handles the field first; this then reloads the edit buffer from mInitialText,
   // which isn't subject to the label's byte limit.
   if (slotName && strEqualsNoCase(slotName, "text"))
      setText(mInitialText);
}

bool GuiTextEditCtrl::onWake()
{
   return Parent::onWake();
}

void GuiTextEditCtrl::onSleep()
{
   Parent::onSleep();
}

void GuiTextEditCtrl::onParentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   Parent::onParentResized(oldParentExtent, newParentExtent);
   mTextOffsetReset = true;
}

const char* GuiTextEditCtrl::getScriptValue()
{
   // The whole text, in a return buffer: no string-table entry per value.
   const std::string text = getTextUTF8();
   char* buffer = Con::getReturnBuffer(U32(text.size()) + 1);
   std::memcpy(buffer, text.c_str(), text.size() + 1);
   return buffer;
}

// Skips setText, so the label's copy, the bound variable and the selection stay as they are. The
// cursor goes to the end of the new text.
void GuiTextEditCtrl::setScriptValue(const char* value)
{
   mTextBuffer.setFromUTF8(reinterpret_cast<const UTF8*>(value));
   mCursorPos = S32(mTextBuffer.length());
   textChanged();
}

// ---- Script methods ----

ConsoleMethod(GuiTextEditCtrl, getText, const char*, 2, 2, "textEditCtrl.getText()")
{
   // Gives at most 1024 bytes, cut at a whole character, while getScriptValue returns the full
   // text. The 3072-byte buffer therefore has room for the text and its NUL.
   const std::string text = object->getTextUTF8(1024);
   if (text.empty())
      return "";
   char* buffer = Con::getReturnBuffer(3072);
   std::memcpy(buffer, text.c_str(), text.size() + 1);
   return buffer;
}

ConsoleMethod(GuiTextEditCtrl, getCursorPos, S32, 2, 2, "textEditCtrl.getCursorPos()")
{
   return object->getCursorPos();
}

ConsoleMethod(GuiTextEditCtrl, setCursorPos, void, 3, 3, "textEditCtrl.setCursorPos( newPos )")
{
   // Out-of-range numbers are clamped by the method: with a text of 5 units, -3 gives 0 and 99
   // gives 5.
   object->setCursorPos(scriptWholeNumber(argv[2]));
}

ConsoleMethod(GuiTextEditCtrl, selectAllText, void, 2, 2, "textEditCtrl.selectAllText()")
{
   object->selectAllText();
}

ConsoleMethod(GuiTextEditCtrl, forceValidateText, void, 2, 2, "textEditCtrl.forceValidateText()")
{
   object->forceValidateText();
}
