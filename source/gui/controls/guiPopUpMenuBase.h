#pragma once
// What both drop-down list families share: a label showing the chosen entry that opens,
// on a click or Return, a list of entries over everything else on the canvas (a text
// list in a scroll container on a full-canvas background pushed on layer 99). Entries
// carry a text, an id, an optional colour scheme and an optional colour box. Choosing
// calls "onSelect"(id, text), closing without a choice "onCancel", then "Command".
//
// Where things live:
//   entries, selection, opening and closing ...... guiPopUpMenuBase.cpp
//   drawing the label ............................. guiPopUpMenuRender.cpp
//   script methods of both families .............. guiPopUpMenuFunctions.cpp
#include "gui/controls/guiPopUpBackgroundCtrl.h"
#include "gui/controls/guiPopupTextListCtrl.h"
#include "gui/controls/guiTextCtrl.h"
#include "math/mathColor.h"
#include "ygl/gTexManager.h"

#include <string>
#include <vector>

class GuiScrollCtrl;

class GuiPopUpMenuBase : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   /// Bytes an entry text keeps (a longer text is cut at a character boundary).
   static constexpr U32 MaxEntryBytes = 255;
   /// The canvas layer of the open list.
   static constexpr S32 PopupLayer = 99;

   struct PopUpEntry
   {
      std::string text;
      S32 id = 0;
      U16 scheme = 0;  ///< 0: none
      bool hasColorBox = false;
      ColorI colorBox;
   };
   struct PopUpScheme
   {
      S32 id = 0;
      ColorI fontColor;
      ColorI fontColorHL;
      ColorI fontColorSEL;
   };

   ~GuiPopUpMenuBase() override;
   static void initPersistFields();

   /// The label's registration; nothing selected, replaceText on.
   bool onAdd() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   /// The control base's wake, the font, the skin bitmaps and the profiles' cells. The
   /// bound variable is not read into the label.
   bool onWake() override;
   /// Releases the skin and the font, then closes the list.
   void onSleep() override;
   /// The label's variable watching does not run: the variable holds the chosen id.
   void onPreRender() override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   /// Return without modifiers opens the list.
   bool onKeyDown(const GuiEvent& event) override;
   /// Opens the list (nothing while it is open or without a canvas).
   void onAction() override;

   /// Creates the list, its scroll container and the background (not yet shown).
   virtual void openPopup();
   /// Called after an entry was added while the list is open.
   virtual void onPopupHook();
   /// Takes the choice from the list, runs the callbacks and removes the list.
   virtual void closePopup();

   // ---- Entries and schemes ----
   /// Appends an entry; "text|r|g|b" gives it a colour box (missing numbers read 0).
   void addEntry(const char* text, S32 id, U32 scheme = 0);
   /// Adds a scheme; id 0 adds nothing.
   void addScheme(S32 id, const ColorI& fontColor, const ColorI& fontColorHL, const ColorI& fontColorSEL);
   /// Removes the entries (schemes stay), clears the label and the selection.
   void clear();
   /// By text, ignoring case.
   void sort();
   /// By id, ascending.
   void sortID();
   /// One entry per row of an enumerated persistent field of a class.
   void setEnumContent(const char* className, const char* fieldName);

   // ---- Selection ----
   /// The selected entry's id, 0 when none.
   S32 getSelected() const;
   void setSelected(S32 id, bool scriptCallback = true);
   void setFirstSelected();
   void setNoneSelected();
   /// Text of the first entry with the id, "" when none.
   const char* getTextById(S32 id) const;
   /// Id of the first entry whose text equals text exactly, -1 when none.
   S32 findText(const char* text) const;
   void setReplaceText(bool replace) { mReplaceText = replace; }
   /// Loads base + "_n" and base + "_d" while awake; "" releases both.
   void setBitmap(const char* name);

   // ---- State ----
   S32 getNumEntries() const { return S32(mEntries.size()); }
   const PopUpEntry* getEntry(S32 index) const;
   /// The scheme with that id, or null.
   const PopUpScheme* findScheme(S32 id) const;
   S32 getSelectedIndex() const { return mSelIndex; }
   S32 getReverseBase() const { return mRevNum; }
   bool isOpen() const { return mInAction; }
   bool isBackgroundCancelled() const { return mBackgroundCancel; }
   void setBackgroundCancel(bool value) { mBackgroundCancel = value; }
   GuiPopupTextListCtrl* getList() const { return mTl; }
   GuiScrollCtrl* getScroll() const;
   GuiPopUpBackgroundCtrl* getBackground() const { return mBackground; }
   /// The entry a list row shows (rows run backwards after a reversed opening), or -1.
   S32 entryIndexOfRow(S32 row) const;

protected:
   GuiPopUpMenuBase();

   /// The companion controls of this family.
   virtual GuiPopupTextListCtrl* newList();
   virtual GuiPopUpBackgroundCtrl* newBackground();

   bool mBackgroundCancel;
   SimObjectPtr<GuiPopupTextListCtrl> mTl;
   SimObjectPtr<GuiControl> mSc;
   SimObjectPtr<GuiPopUpBackgroundCtrl> mBackground;
   std::vector<PopUpEntry> mEntries;
   std::vector<PopUpScheme> mSchemes;
   S32 mSelIndex;
   S32 mMaxPopupHeight;
   S32 mRevNum;
   bool mInAction;
   bool mReplaceText;
   bool mMouseOver;
   bool mRenderScrollInNA;
   bool mReverseTextList;
   bool mReleaseListLock;  ///< closing releases the canvas's mouse lock on the list
   StringTableEntry mBitmapName;
   Point2I mBitmapBounds;
   TextureHandle mTextureNormal;
   TextureHandle mTextureDown;

   /// Shows text in the label when replaceText is set.
   void showText(const char* text);
   /// "onSelect"(id, text) when the namespace defines it.
   void callOnSelect(const PopUpEntry& entry);
   void callOnCancel();
   void evalCommandIfAny();
   /// True when the profile draws the skin: bitmap cells and profileForChildren.
   static bool hasSkin(GuiControlProfile* profile);

private:
   /// The profile of the companions: profileForChildren when it is a profile, else ours.
   GuiControlProfile* childProfile() const;
   /// Width of the widest entry text in the label's font.
   S32 widestEntry();
   /// Sizes and places the scroll container; returns whether the selected row must be
   /// scrolled into view once shown.
   bool placeList(GuiCanvas* canvas, S32 width);
   void fillList(bool reversed);
   /// Unlinks and destroys the companions after the current GUI call.
   static void dropCompanions(GuiPopUpBackgroundCtrl* background, GuiControl* scroll, GuiControl* list);
};
