#pragma once
// zypTextObject: a scene object that shows UTF-16 text in world units: laid out with
// a line height in world units, optional word wrap, four alignments and spacing,
// drawn with the listed font size nearest the screen resolution, with the cursor
// and selection the text edit tool uses. The layout is redone only when dirty.
#include "ZYP/core/zypSceneObject.h"

#include "core/resManager.h"
#include "ygl/gFont.h"

#include <string>
#include <vector>

class zypTextObject : public zypSceneObject
{
   typedef zypSceneObject Parent;

public:
   enum TextAlign : S32
   {
      Left = 0,
      Center = 1,
      Right = 2,
      Justify = 3,
   };
   /// One character's place in object space (top-left corner, y down) and size.
   struct CharRecord
   {
      F32 x = 0.0f;
      F32 y = 0.0f;
      F32 width = 0.0f;
      F32 height = 0.0f;
   };
   struct FontEntry
   {
      Resource<GFont> font;
      S32 size = 0;
      /// The font's glyph count when its sheets were last sent to GL.
      U32 uploadedGlyphs = ~0u;
   };

   zypTextObject();
   /// Releases the font references.
   ~zypTextObject() override;

   // ---- Text ----
   /// UTF-8 text to UTF-16 (code points above the basic plane become U+FFFD).
   virtual void setText(const char* text);
   /// Replaces the text (text ends with a 0), fits the object to it when it has a
   /// font and does not wrap, puts the cursor at the end.
   virtual void setTextUnicode(const UTF16* text);
   /// Inserts text (ending with a 0) before the cursor and puts the cursor after it.
   virtual void insertText(const UTF16* text);
   /// Erases the selected characters; nothing without a selection.
   void deleteSelection();
   /// The characters with the terminating 0.
   const std::vector<UTF16>& getTextUnicode() const { return mText; }
   const char* getText() const { return mTextUTF8.c_str(); }
   /// Characters before the terminator.
   S32 getTextLength() const { return S32(mText.size()) - 1; }

   // ---- Cursor and selection ----
   /// Clamped to 0 .. length; clears the selection.
   void setCursor(S32 index);
   /// Ordered, clamped; the selection end is -1 when both are equal.
   void setSelection(S32 first, S32 second);
   S32 getCursor() const { return mCursor; }
   S32 getSelectionEnd() const { return mSelectionEnd; }
   void setEditing(bool on) { mEditing = on; }
   bool getEditing() const { return mEditing; }
   void setCursorAfter(bool on) { mCursorAfter = on; }
   bool getCursorAfter() const { return mCursorAfter; }
   void setScaleLock(bool on) { mScaleLock = on; }
   const ColorF& getCursorColor() const { return mCursorColor; }
   /// The character's world rectangle (not rotated); an empty one outside the text.
   RectF getCharacterRect(S32 index);
   /// From the first character's corner to the terminator's far corner.
   RectF getTextBounds();
   S32 getCharacterAtPoint(const Point2F& worldPoint);
   void setCursorAtPoint(const Point2F& worldPoint) { setCursor(getCharacterAtPoint(worldPoint)); }
   /// 1 plus the line changes from character 0 to index.
   S32 getCharacterLine(S32 index);
   /// The first character of line (1-based); the text length when there is none.
   S32 getLineStart(S32 line);
   /// Height and vertical centre from the text bounds.
   void fitHeightToText();

   // ---- Fonts ----
   /// Re-creates every listed size with the new face; false with no sizes or when
   /// none could be made (the name then becomes empty).
   virtual bool setFont(const char* name);
   StringTableEntry getFontName() const { return mFontName; }
   bool addFontSize(S32 size);
   void removeFontSize(S32 size);
   void removeAllFontSizes();
   /// characterHeight x screenHeight / cameraHeight; a camera height not above 0 fails.
   bool addAutoFontSize(S32 screenHeight, F32 cameraHeight, F32 characterHeight);
   const std::vector<FontEntry>& getFonts() const { return mFonts; }
   /// The smallest listed size not below wanted, else the largest; the first for a
   /// wanted size not above 0; -1 without fonts.
   S32 findFontForSize(S32 wanted) const;
   /// The pixel size the font is chosen for at the render's units per pixel (y).
   S32 getWantedFontSize(const zypRenderArgs& render) const;

   // ---- Settings ----
   void setWordWrap(bool on);
   bool getWordWrap() const { return mWordWrap; }
   void setHideOverflow(bool on) { mHideOverflow = on; }
   bool getHideOverflow() const { return mHideOverflow; }
   void setTextAlign(S32 align);
   S32 getTextAlign() const { return mTextAlign; }
   /// Rescales the unwrapped object by h / old line height (once stepped).
   void setLineHeight(F32 height);
   F32 getLineHeight() const { return mLineHeight; }
   void setAspectRatio(F32 ratio);
   F32 getAspectRatio() const { return mAspectRatio; }
   void setLineSpacing(F32 spacing);
   void setCharacterSpacing(F32 spacing);
   void setAutoSize(bool on) { mAutoSize = on; }
   bool getAutoSize() const { return mAutoSize; }

   // ---- Layout ----
   void layoutText();
   /// The record of character index (the terminator included), laid out first when dirty.
   const CharRecord& getCharRecord(S32 index);
   bool isLayoutDirty() const { return mLayoutDirty; }
   /// How many times the text was laid out.
   U32 getLayoutCount() const { return mLayoutCount; }
   /// Line feeds + 1.
   U32 getLineCount() const;
   F32 getEffectiveLineHeight() const;
   void fitSizeToText();

   // ---- Scene object ----
   /// Rescales the text with the object unless the scale lock is set.
   void setSize(const Point2F& size) override;
   /// Takes over fields copied raw into the storage (clones with copied fields).
   bool onAdd() override;
   /// The scene object's copy; copied fields then rebuild the text and fonts.
   bool copy(zypSceneObject* source, bool copyFields) override;
   /// The scene object's block, then the "2DTX" block: text, font and layout settings.
   bool saveStream(Stream& stream, U32 saveKey, U32 serial) override;
   /// The scene object's block, then the "2DTX" block when one follows (streams
   /// written before it had one end there); a bad block is refused unapplied.
   bool loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode) override;
   void integrateObject(F32 sceneTime, F32 elapsed, zypDebugStats& stats) override;
   void renderObject(const zypRenderArgs& render, const RectF& visible) override;
   virtual void renderText(GFont& font);
   virtual void renderCursor(GFont& font);

   static const EnumTable& getTextAlignTable();
   static void initPersistFields();
   DECLARE_CONOBJECT(zypTextObject);

private:
   friend struct zypTextObjectFields;
   friend struct zypTextObjectStream;

   std::vector<UTF16> mText;
   std::vector<CharRecord> mLayout;
   bool mLayoutDirty = true;
   U32 mLayoutCount = 0;
   std::vector<FontEntry> mFonts;
   S32 mCursor = 0;
   S32 mSelectionEnd = -1;
   bool mEditing = false;
   bool mCursorAfter = false;
   bool mScaleLock = false;
   bool mStepped = false;
   ColorF mCursorColor = ColorF(0.0f, 0.0f, 0.0f, 1.0f);
   F32 mBlinkTimer = 0.0f;
   U32 mTextLastSaveKey = 0;

   // Field storage, each of its console type's own layout.
   std::string mTextUTF8;
   const char* mTextField = "";
   StringTableEntry mFontName;
   bool mWordWrap = false;
   bool mHideOverflow = true;
   S32 mTextAlign = Left;
   F32 mLineHeight = 12.0f;
   F32 mAspectRatio = 1.0f;
   F32 mLineSpacing = 0.0f;
   F32 mCharacterSpacing = 0.0f;
   bool mAutoSize = true;
   Vector<F32> mFontSizeField;

   /// The layout font (the first listed); null without fonts.
   GFont* layoutFont() const;
   /// Layout-font advance of c, in font pixels.
   F32 advanceOf(UTF16 c) const;
   F32 getNextWordWidth(S32 index) const;
   F32 getWidestLine() const;
   void alignLine(S32 start, S32 end, bool wrapped);
   void markDirty() { mLayoutDirty = true; }
   /// Replaces the text (ending with a 0) and puts the cursor at its end; the size stays.
   void storeText(const UTF16* text);
   void layoutIfDirty();
   bool createFont(S32 size, Resource<GFont>& font) const;
   void syncFontSizeField();
   void syncTextField();
   void resizeThroughPhysics(const Point2F& size, const Point2F& position);
   /// A raw field copy replaces the storage of text and fontSizes without the
   /// setters: the text and the font list are rebuilt from it.
   void adoptCopiedFields();
};
