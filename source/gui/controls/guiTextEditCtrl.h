#pragma once
// The single-line text editor: UTF-16 text with a caret on the game clock, mouse and
// keyboard selection, clipboard, one-step undo, an optional history ring browsed with
// Up and Down, a password mask, numbers-only input and script hooks for edits, Return,
// Escape and validation.
//
// Where things live:
//   text model, keys, history, clipboard, mouse .... guiTextEditCtrl.cpp
//   drawing ......................................... guiTextEditRender.cpp
//   fields, life cycle, script methods .............. guiTextEditFields.cpp
#include "core/utf16Buffer.h"
#include "gui/controls/guiTextCtrl.h"

#include <memory>
#include <vector>

class AudioProfile;
class GuiCursor;

class GuiTextEditCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   /// Bytes of one history entry (the last one always NUL).
   static constexpr U32 HistoryEntryBytes = 1025;
   /// Largest "historySize" honoured; a larger one gives no history.
   static constexpr S32 MaxHistoryEntries = 4096;

   GuiTextEditCtrl();
   ~GuiTextEditCtrl() override;
   static void initPersistFields();

   bool onAdd() override;
   void onStaticModified(const char* slotName) override;
   void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastEvent) override;
   void onParentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void setFirstResponder() override;
   void onLoseFirstResponder() override;
   bool onKeyDown(const GuiEvent& event) override;
   /// The label's text (cut), then the whole text into the edit buffer; cursor at the end.
   void setText(const char* text) override;

   /// Draws the text, selection and caret inside rect (canvas coordinates).
   virtual void drawText(const RectI& rect, bool focused);

   // ---- Script-visible operations ----
   /// The text as UTF-8 (at most maxBytes bytes, cut at a character boundary).
   std::string getTextUTF8(U32 maxBytes = 0xFFFFFFFFu) const;
   S32 getCursorPos() const { return mCursorPos; }
   /// Clamps to 0 .. text length.
   void setCursorPos(S32 position);
   void selectAllText();
   /// Evaluates "validate" when set.
   void forceValidateText();

   // ---- State (tests and derived controls) ----
   const UTF16Buffer& getTextBuffer() const { return mTextBuffer; }
   S32 getBlockStart() const { return mBlockStart; }
   S32 getBlockEnd() const { return mBlockEnd; }
   S32 getHistoryLast() const { return mHistoryLast; }
   S32 getHistoryIndex() const { return mHistoryIndex; }
   /// Entry index of the history ring ("" beyond it).
   const char* getHistoryEntry(S32 index) const;
   bool isInsertOn() const { return mInsertOn; }
   const Point2I& getTextOffset() const { return mTextOffset; }

   DECLARE_CONOBJECT(GuiTextEditCtrl);

protected:
   UTF16Buffer mTextBuffer;
   StringTableEntry mValidateCommand;
   StringTableEntry mEscapeCommand;
   AudioProfile* mDeniedSound;
   U32 mBlinkFrameCount;
   U32 mLastBlinkTime;
   bool mCaretVisible;
   SimObjectPtr<GuiCursor> mEditCursor;
   bool mInsertOn;
   S32 mMouseDragStart;
   Point2I mTextOffset;
   bool mTextOffsetReset;
   bool mDragHit;
   bool mTabComplete;
   S32 mScrollDir;
   UTF16Buffer mUndoBuffer;
   S32 mUndoBlockStart;
   S32 mUndoBlockEnd;
   S32 mUndoCursorPos;
   S32 mBlockStart;
   S32 mBlockEnd;
   S32 mCursorPos;
   bool mHistoryDirty;
   S32 mHistoryLast;
   S32 mHistoryIndex;
   S32 mHistorySize;  ///< the "historySize" field; only its value at onAdd counts
   bool mPassword;
   StringTableEntry mPasswordMask;
   bool mSinkAllKeyEvents;

   /// Runs Command (with "$ThisControl") and writes the bound variable.
   void execConsoleCallback();
   void saveUndoState();
   void onUndo();
   /// Puts the text into the history ring; moveIndex points the browser past it.
   void updateHistory(bool moveIndex);
   void copyToClipboard(bool cut);
   /// length: the text length when the key arrived.
   void pasteFromClipboard(S32 length);
   void playDeniedSound();
   /// -1 left of the control, -2 at or right of its right edge, else a character index.
   S32 setCursorFromPoint(const Point2I& canvasPoint);
   /// Cuts the selection out; the cursor goes to its start.
   void removeSelection();
   bool hasSelection() const { return mBlockEnd > 0; }
   void clearSelection() { mBlockStart = mBlockEnd = 0; }
   /// Marks the text changed (the drawing caches measure again).
   void textChanged() { mTextVersion++; }
   /// Where a drag past the right edge stops moving the cursor: the text's length.
   virtual S32 dragScrollLimit() const { return S32(mTextBuffer.length()); }

private:
   /// The ring's storage and its allocated entry count (fixed at onAdd).
   std::unique_ptr<char[]> mHistoryBuffer;
   S32 mHistoryAllocated;
   U32 mTextVersion;

   /// What the last draw measured: the display text (masked in password mode), the
   /// pen position before each of its units and where its colour codes are. Rebuilt when
   /// text, font or mask change, so a frame of a long text costs its visible part.
   struct DrawCache
   {
      U32 version = 0xFFFFFFFFu;
      const void* font = nullptr;
      bool password = false;
      StringTableEntry mask = nullptr;
      std::vector<UTF16> masked;  ///< the display text in password mode
      std::vector<S32> prefix;    ///< prefix[i]: width of the first i display units
      std::vector<U32> colourCodes;
   } mDrawCache;

   /// Rebuilds the draw cache when needed; answers the display text and its length.
   const UTF16* displayText(GFont* font, U32& length);
   /// Draws display units [start, end) from pen x, only what lies within clipLeft to
   /// clipRight. Answers the pen x after the run.
   S32 drawRun(GFont* font, const UTF16* display, U32 start, U32 end, S32 x, S32 y, S32 clipLeft, S32 clipRight);
   char* historyEntry(S32 index) const { return mHistoryBuffer.get() + size_t(index) * HistoryEntryBytes; }
   /// Handles one key (also a key re-dispatched from the Ctrl table).
   bool handleKey(const GuiEvent& event);
   bool handleShiftKey(const GuiEvent& event, S32 length, bool& handled);
   bool handleCtrlKey(const GuiEvent& event, S32 length, bool& handled);
   bool handlePlainKey(const GuiEvent& event, S32 length, bool& handled);
   bool handleTail(const GuiEvent& event, S32 length);
   bool handleBackspace();
   bool handleDelete(S32 length);
   bool handleCtrlDelete();
   bool handleReturn();
   bool handleCharacter(const GuiEvent& event, S32 length);
   void browseHistory(S32 step);
   /// Calls "onTabComplete" with "1" or "0".
   void tabComplete(bool shift);
   /// Display units per character: the mask's length in password mode, else 1.
   U32 displayUnitsPerChar() const;
   /// The first character of the password mask ('*' when the mask is empty).
   UTF16 maskChar() const;
};
