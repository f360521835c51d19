#pragma once
// A one-column list of text rows, each with a script-chosen id, tab-separated
// display columns at fixed pixel offsets and an active flag; sortable by column
// alphabetically or numerically. Usually the content of a scroll container.
#include "platform/tVector.h"
#include "gui/core/guiArrayCtrl.h"

#include <string>
#include <vector>

class GuiTextListCtrl : public GuiArrayCtrl
{
   typedef GuiArrayCtrl Parent;

public:
   struct TextListEntry
   {
      std::string text;
      S32 id = 0;
      bool active = true;
   };

   GuiTextListCtrl();
   ~GuiTextListCtrl() override;
   static void initPersistFields();

   void onRemove() override;
   /// A change of "columns" re-measures the rows.
   void onStaticModified(const char* slotName) override;
   bool onWake() override;
   /// The sizing rules, then a list that fits its scroll parent's width fits it again.
   void onParentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;
   bool onKeyDown(const GuiEvent& event) override;
   /// Script "onSelect"(id, text), then "Command".
   void onCellSelected(Point2I cell) override;
   /// Stores the grid size; with a font, sizes the cells (see fitParentWidth) and resizes.
   void setSize(Point2I newSize) override;
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

   virtual void setCellSize(const Point2I& size) { mCellSize = size; }
   virtual Point2I getCellSize() const { return mCellSize; }
   virtual void addEntry(S32 id, const char* text);
   /// Inserts before index, clamped to 0..row count.
   virtual void insertEntry(S32 id, const char* text, S32 index);
   /// Nothing for an index out of range; clears the selection.
   virtual void removeEntry(S32 index);
   virtual void sort(U32 column, bool increasing = true);
   /// Numbers read from the column texts; a text reading as NaN orders after every number.
   virtual void sortNumerical(U32 column, bool increasing = true);

   /// Empties the list, the mouse-over cell and the selection.
   void clear();
   U32 getRowCount() const { return U32(mList.size()); }
   /// The selected row index, -1 when none.
   S32 getSelectedRow() const;
   S32 getSelectedId() const;
   void setSelectedRow(S32 row);
   /// Index of the first row with the id, -1 when none.
   S32 findEntryById(S32 id) const;
   /// Index of the first row whose whole text equals text case-insensitively, -1 when none.
   S32 findEntryByText(const char* text) const;
   const TextListEntry* getEntry(S32 index) const;
   /// Replaces the first row with that id, or appends one.
   void setEntry(S32 id, const char* text);
   void setEntryActive(S32 id, bool active);
   bool isEntryActive(S32 id) const;

   /// The text of column c: everything after the c-th tab ("" with fewer tabs).
   static const char* columnTail(const char* text, U32 column);

   DECLARE_CONOBJECT(GuiTextListCtrl);

protected:
   std::vector<TextListEntry> mList;
   bool mEnumerate;
   bool mResizeCell;
   Vector<S32> mColumnOffsets;
   bool mFitParentWidth;
   bool mClipColumnText;

private:
   S32 mMaxRowWidth;      ///< widest row, valid while mRowWidthValid
   bool mRowWidthValid;

   /// Pixel width of a row: over the shown columns, offset plus text width.
   S32 rowWidth(const std::string& text);
   void growRowWidth(const std::string& text);
   void refreshSize() { setSize(Point2I(1, S32(mList.size()))); }
   /// Reorders the rows by keys[i] of row i through less.
   template <class Key, class Less>
   void sortByKeys(std::vector<Key>& keys, Less less);
   /// The column texts of the row between tabs, and their count.
   void drawColumns(Point2I offset, const std::string& text);
};
