#pragma once
// A vertical list of text items drawn by the control itself: each item has a text,
// an optional colour marker and a selected flag. Single or multiple selection with
// Ctrl and Shift clicks; scripts address items by index. Usually the content of a
// scroll container.
#include "gui/core/guiControl.h"
#include "math/mathColor.h"

#include <vector>

class GuiListBoxCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   struct ListBoxItem
   {
      StringTableEntry itemText = nullptr;
      bool isSelected = false;
      ColorF color;
      bool hasColor = false;
   };

   GuiListBoxCtrl();
   ~GuiListBoxCtrl() override;
   static void initPersistFields();

   void onParentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onMouseDown(const GuiEvent& event) override;
   /// Fills a selected item with the profile's fill colour and draws its text.
   virtual void onRenderItem(RectI itemRect, ListBoxItem* item);

   /// Inserts before index (clamped to 0..count); -1 for a null text or the null
   /// colour (-1, -1, -1, 1). Returns the index.
   S32 insertItem(S32 index, const char* text, const ColorF* color = nullptr);
   /// Removes and frees the item; warns for an index out of range.
   void deleteItem(S32 index);
   /// Deletes every item and empties the selection; the size stays.
   void clearItems();
   /// Selects the item and calls "onSelect"(index, text); in single mode any other
   /// selection is cleared first.
   void addSelection(ListBoxItem* item, S32 index);
   /// Deselects a selected item and calls "onUnSelect"(index, text).
   void removeSelection(ListBoxItem* item, S32 index);
   /// Unmarks every item, without callbacks.
   void clearSelection();
   /// Index of the first marked item in list order, -1 when none.
   S32 getSelectedItem() const;
   /// Selects every index from the smaller to the larger, both clamped to the items.
   void selectRange(S32 from, S32 to);
   /// Sizes the rows from the font (or the scroll container's content width) and
   /// resizes the control to hold every row.
   void updateSize();

   /// The item at index, null out of range.
   ListBoxItem* getItem(S32 index) const;
   /// Index of the item, -1 when it is not in the list.
   S32 getItemIndex(const ListBoxItem* item) const;
   S32 getItemCount() const { return S32(mItems.size()); }
   S32 getSelCount() const { return S32(mSelectedItems.size()); }
   /// Index of the first item with that text (case-blind unless caseSensitive), -1 when none.
   S32 findItemText(const char* text, bool caseSensitive) const;
   /// "-1", one index, or the marked indexes in list order each followed by a space.
   std::string getSelectedItemsText() const;
   const Point2I& getItemSize() const { return mItemSize; }
   bool getMultipleSelections() const { return mMultipleSelections; }
   void setMultipleSelections(bool value) { mMultipleSelections = value; }

   DECLARE_CONOBJECT(GuiListBoxCtrl);

protected:
   std::vector<ListBoxItem*> mItems;
   std::vector<ListBoxItem*> mSelectedItems;  ///< newest first
   bool mMultipleSelections;
   Point2I mItemSize;
   bool mFitParentWidth;
   ListBoxItem* mLastClickItem;  ///< anchor of Shift-click ranges; cleared with its item

private:
   void freeItems();
   /// Forgets the item as the selection's and the click anchor's.
   void forgetItem(ListBoxItem* item);
};
