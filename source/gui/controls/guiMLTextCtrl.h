#pragma once
// Markup text: UTF-16 text with tags for fonts, colours, shadows, links, bitmaps that
// text flows around, justification, margins, clipped runs, tab stops, line bands and
// named line positions. The text is laid out ("reflow") when dirty and the control
// takes the height of the result, usually inside a scroll container. The mouse
// selects text and clicks links; Ctrl+C copies the selection.
//
// Where things live:
//   text model, life cycle, mouse, keys, hit tests .... guiMLTextCtrl.cpp
//   tags and the reflow ................................ guiMLTextReflow.cpp
//   drawing ............................................ guiMLTextRender.cpp
//   fields and script methods .......................... guiMLTextFunctions.cpp
#include "platform/dataChunker.h"
#include "core/resManager.h"
#include "core/utf16Buffer.h"
#include "gui/core/guiControl.h"
#include "gui/core/guiPictureReport.h"
#include "math/mathColor.h"
#include "ygl/gFont.h"
#include "ygl/gTexManager.h"

#include <string>
#include <unordered_set>

class AudioProfile;

class GuiMLTextCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   /// Bytes of a tag's UTF-8 form examined from its '<'.
   static constexpr U32 TagWindowBytes = 1023;
   /// Longest bitmap name that is looked up.
   static constexpr U32 MaxBitmapNameBytes = 255;

   enum Justification
   {
      LeftJustify = 0,
      RightJustify = 1,
      CenterJustify = 2,
   };

   // ---- Layout records ----
   struct FontEntry
   {
      char* faceName;
      U32 faceLength;
      U32 size;
      Resource<GFont> font;
      FontEntry* next;
   };
   struct BitmapEntry
   {
      char name[MaxBitmapNameBytes + 1];
      U32 nameLength;
      TextureHandle texture;
      BitmapEntry* next;
   };
   struct Style
   {
      ColorI color;
      ColorI shadowColor;
      ColorI linkColor;
      ColorI linkColorHL;
      Point2I shadowOffset;
      FontEntry* font;
      bool used;
      Style* next;  ///< the style this one was pushed from
   };
   struct BitmapRef
   {
      U32 x, y, width, height;
      BitmapRef* nextBlocker;
      BitmapEntry* bitmap;
      BitmapRef* next;
   };
   struct Link
   {
      bool pressed;
      U32 textStart;
      U32 length;
      bool gameLink;
   };
   struct LineTag
   {
      S32 id;
      U32 y;
      LineTag* next;
   };
   struct Atom
   {
      U32 textStart;
      U32 length;
      U32 x, y;
      U32 width;
      U32 baseline;
      U32 descent;
      Style* style;
      bool clipped;
      Link* link;
      Atom* next;
   };
   struct Line
   {
      U32 y;
      U32 height;
      S32 divStyle;
      U32 textStart;
      U32 length;
      Atom* atoms;
      Line* next;
   };

   GuiMLTextCtrl();
   ~GuiMLTextCtrl() override;
   static void initPersistFields();

   bool onAdd() override;
   void inspectPostApply() override;
   void onParentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
   /// A new width marks the control dirty.
   void layoutOnResize(const ResizeInfo& info) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;
   /// Lays the text out now; the control takes the content height.
   virtual void reflow();

   // ---- Text ----
   /// Replaces the text with length bytes of UTF-8 (cut to maxChars bytes at a character
   /// boundary when maxChars is 0 or more); clears the selection and scrolls to the top.
   void setText(const char* text, U32 length);
   /// Appends text shorter than maxChars bytes; with reformat, resets selection and cursor.
   void addText(const char* text, U32 length, bool reformat);
   /// Inserts UTF-8 text at index within the room maxChars leaves; the denied sound plays
   /// when a non-empty text finds no room.
   void insertText(const char* text, U32 length, U32 index);
   /// Removes the units in [first, end).
   void removeText(U32 first, U32 end);
   /// The whole text, markup included, as UTF-8.
   std::string getTextUTF8() const;
   const UTF16Buffer& getTextBuffer() const { return mText; }
   U32 getTextLength() const { return mText.length(); }

   // ---- Cursor, selection and scrolling ----
   /// Clamps to the text; true when it had to.
   bool setCursorPosition(S32 index);
   U32 getCursorPosition() const { return mCursorPosition; }
   bool isSelectionActive() const { return mSelectionActive; }
   U32 getSelectionStart() const { return mSelectionStart; }
   U32 getSelectionEnd() const { return mSelectionEnd; }
   /// Selects units first to last inclusive.
   void setSelection(U32 first, U32 last);
   void copySelection();
   void scrollToTag(S32 id);
   void scrollToTop();
   void scrollToBottom();
   /// Reflows when awake, else prints an error.
   void forceReflow();
   void setAlpha(F32 alpha) { mAlpha = alpha; }
   bool isDirty() const { return mDirty; }

   // ---- Hit tests and geometry (local coordinates) ----
   Atom* atomAtPoint(const Point2I& localPoint);
   S32 textIndexAtPoint(const Point2I& localPoint);
   /// The cursor's top and bottom points and colour.
   void cursorGeometry(Point2I& top, Point2I& bottom, ColorI& color);
   void keepCursorVisible();

   // ---- Layout (valid after a reflow) ----
   const Line* getLines() const { return mLineList; }
   const BitmapRef* getPlacedBitmaps() const { return mBitmapList; }
   const LineTag* getLineTags() const { return mTagList; }

   DECLARE_CONOBJECT(GuiMLTextCtrl);

protected:
   bool mIsEditCtrl;
   U32* mTabStops;
   U32 mTabStopCount;
   U32 mCurTabStop;
   F32 mAlpha;
   DataChunker mViewChunker;
   DataChunker mResourceChunker;
   Line* mLineList;
   BitmapEntry* mBitmapCache;
   GuiPictureReport mPictureReport;  ///< <bitmap:...> names that did not load
   BitmapRef* mBitmapList;
   FontEntry* mFontList;
   LineTag* mTagList;
   std::unordered_set<S32> mTagIds;  ///< ids of mTagList, for the duplicate test
   bool mDirty;
   bool mFollowCursor = false;  ///< the next reflow scrolls the cursor into view (the text changed)
   U32 mFollowedCursor = 0;     ///< the cursor a reflow last scrolled into view

   // Reflow state.
   Style* mCurStyle;
   U32 mCurLMargin;
   U32 mCurRMargin;
   U32 mCurJustify;
   S32 mCurDiv;
   U32 mCurY;
   U32 mCurClipX;
   Atom* mLineAtoms;
   Atom** mLineAtomPtr;
   Atom* mEmitAtoms;
   Atom** mEmitAtomPtr;
   BitmapRef mSentinel;
   Line** mLineInsert;
   BitmapRef* mBlockList;
   U32 mScanPos;
   U32 mCurX;
   U32 mMaxY;
   Link* mCurLink;

   Link* mHitURL;
   U32 mCursorPosition;
   UTF16Buffer mText;
   U32 mLineStart;
   S32 mMaxBufferSize;
   StringTableEntry mInitialText;
   bool mSelectionActive;
   U32 mSelectionStart;
   U32 mSelectionEnd;
   S32 mVertMoveAnchor;
   bool mVertMoveAnchorValid;
   U32 mSelectionAnchor;
   Point2I mSelectionAnchorDropped;
   S32 mLineSpacingPixels;
   bool mAllowColorChars;
   AudioProfile* mDeniedSound;

   /// Frees fonts, bitmaps and the layout; marks dirty.
   void freeResources();
   /// Frees the records of the last reflow.
   void clearLayout();
   /// count units of UTF-16 text as UTF-8.
   static std::string unitsToUTF8(const UTF16* units, U32 count);
   void playDeniedSound();
   /// The "text" field: written to a registered control it replaces the text; read, it
   /// answers the text shown, so that a save writes what setText, addText or typing made.
   static bool setTextField(ConsoleObject* object, const char* data);
   static const char* getTextField(ConsoleObject* object, const char* data);
   /// The index at the point, clamped to 0 .. text length.
   U32 clampedIndexAtPoint(const Point2I& localPoint);
   /// The line holding the cursor: the first whose end is not below it, else the last.
   Line* cursorLine() const;
   /// The parent when it is a scroll container, else null.
   class GuiScrollCtrl* scrollParent() const;

   // ---- Reflow steps (guiMLTextReflow.cpp) ----
   FontEntry* allocFont(const char* face, U32 faceLength, U32 size);
   BitmapEntry* allocBitmap(const char* name, U32 nameLength);
   Style* allocStyle(Style* from);
   /// The current style, copied first when an atom uses it.
   Style* writableStyle();
   /// Applies the tag starting with the '<' at mScanPos; false when it is no tag.
   bool applyTag();
   void emitTextToken(U32 textStart, U32 length);
   void emitBitmapToken(BitmapEntry* bitmap, U32 textStart, bool bitmapBreak);
   void emitNewLine(U32 textStart);
   /// Fits the pending atoms into lines around the blockers.
   void processEmitAtoms();
   /// Fits atoms of list into width; answers the atoms left over.
   Atom* splitAtomListEmit(Atom* list, U32 width);
   void setLeftMargin(U64 margin);
   void setRightMargin(U64 margin);

   // ---- Drawing (guiMLTextRender.cpp) ----
   void drawAtomText(bool selected, U32 start, U32 end, Atom* atom, Line* line, Point2I offset);
};
