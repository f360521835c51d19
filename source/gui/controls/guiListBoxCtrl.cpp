// GuiListBoxCtrl: items, selection, layout, drawing and clicks.
#include "gui/controls/guiListBoxCtrl.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleReturn.h"
#include "console/consoleTypes.h"
#include "platform/stringTable.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiProfiles.h"
#include "platform/event.h"
#include "platform/platformString.h"
#include "ygl/dgl.h"

#include <algorithm>
#include <cstring>
#include <new>

// Owns a list of heap-allocated text rows and records the selection twice: as a flag in the row
// and as a list of pointers to the marked rows. The selection methods change both together, and
// addSelection and removeSelection then notify script. updateSize derives the row height from the
// font; drawing multiplies by that height to place a row, and a mouse press divides by it to find
// one. Script callbacks may delete rows, so a mouse press looks its item up again before keeping
// it.
IMPLEMENT_CONOBJECT(GuiListBoxCtrl);

GuiListBoxCtrl::GuiListBoxCtrl()
   : mMultipleSelections(true), mItemSize(10, 20), mFitParentWidth(true), mLastClickItem(nullptr)
{
}

GuiListBoxCtrl::~GuiListBoxCtrl()
{
   freeItems();
}

void GuiListBoxCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("AllowMultipleSelections", TypeBool, FIELD_OFFSET(GuiListBoxCtrl, mMultipleSelections));
   addField("FitParentWidth", TypeBool, FIELD_OFFSET(GuiListBoxCtrl, mFitParentWidth));
}

void GuiListBoxCtrl::freeItems()
{
   // The selection list and the click anchor point at these same items, so they are emptied along
   // with the item list. No callbacks run.
   for (ListBoxItem* item : mItems)
      delete item;
   mItems.clear();
   mSelectedItems.clear();
   mLastClickItem = nullptr;
}

// ---- Items ----

GuiListBoxCtrl::ListBoxItem* GuiListBoxCtrl::getItem(S32 index) const
{
   return index >= 0 && index < getItemCount() ? mItems[size_t(index)] : nullptr;
}

S32 GuiListBoxCtrl::getItemIndex(const ListBoxItem* item) const
{
   if (!item)
      return -1;
   // Compares addresses without reading the item, so onMouseDown can ask about an item that a
   // callback may have deleted.
   const auto found = std::find(mItems.begin(), mItems.end(), item);
   return found == mItems.end() ? -1 : S32(found - mItems.begin());
}

S32 GuiListBoxCtrl::insertItem(S32 index, const char* text, const ColorF* color)
{
   // With 3 items, index 9 becomes 3 and appends, while -4 becomes 0 and puts the item first.
   index = std::clamp(index, 0, getItemCount());
   if (!text)
   {
      Con::warnf("GuiListBoxCtrl::insertItem - cannot add NULL string");
      return -1;
   }
   if (color && color->red == -1.0f && color->green == -1.0f && color->blue == -1.0f && color->alpha == 1.0f)
   {
      Con::warnf("GuiListBoxCtrl::insertItem - cannot add NULL color");
      return -1;
   }
   ListBoxItem* item = new (std::nothrow) ListBoxItem;
   if (!item)
   {
      Con::warnf("GuiListBoxCtrl::insertItem - error allocating item memory!");
      return -1;
   }
   // The text is kept as a string table entry, so deleting an item does not free it.
   item->itemText = StringTable->insert(text, true);
   item->hasColor = color != nullptr;
   if (color)
      item->color = *color;
   // The insertion comes before updateSize, which counts the rows and may measure their texts.
   mItems.insert(mItems.begin() + index, item);
   updateSize();
   return index;
}

void GuiListBoxCtrl::forgetItem(ListBoxItem* item)
{
   // Drops the pointers to an item that is about to be freed. No "onUnSelect" call is made.
   const auto found = std::find(mSelectedItems.begin(), mSelectedItems.end(), item);
   if (found != mSelectedItems.end())
   {
      *found = mSelectedItems.back();
      mSelectedItems.pop_back();
   }
   if (mLastClickItem == item)
      mLastClickItem = nullptr;
}

void GuiListBoxCtrl::deleteItem(S32 index)
{
   if (index < 0 || index >= getItemCount())
   {
      Con::warnf("GuiListBoxCtrl::deleteItem - index out of range!");
      return;
   }
   ListBoxItem* item = mItems[size_t(index)];
   if (!item)
   {
      Con::warnf("GuiListBoxCtrl::deleteItem - Bad Item Data!");
      return;
   }
   // Must run before the delete, or the selection and the Shift-click anchor would keep a dangling
   // pointer.
   forgetItem(item);
   mItems.erase(mItems.begin() + index);
   delete item;
}

void GuiListBoxCtrl::clearItems()
{
   while (!mItems.empty())
      deleteItem(0);
   mSelectedItems.clear();
   mLastClickItem = nullptr;
}

S32 GuiListBoxCtrl::findItemText(const char* text, bool caseSensitive) const
{
   // Walks in list order, so of several equal texts the lowest index is returned. The text must
   // not be null.
   for (size_t i = 0; i < mItems.size(); i++)
   {
      const char* itemText = mItems[i]->itemText;
      if (caseSensitive ? std::strcmp(itemText, text) == 0 : strEqualsNoCase(itemText, text))
         return S32(i);
   }
   return -1;
}

// ---- Selection ----

void GuiListBoxCtrl::addSelection(ListBoxItem* item, S32 index)
{
   if (!item)
      return;
   // In multiple mode the item's own flag tells whether it is already selected; in single mode the
   // front of the selection list does. Selecting such an item again makes no callback.
   if (mMultipleSelections)
   {
      if (item->isSelected)
         return;
   }
   else
   {
      if (!mSelectedItems.empty() && mSelectedItems.front() == item)
         return;
      // The previous item is unmarked silently: script gets "onSelect" for the new one but no
      // "onUnSelect" for the old.
      clearSelection();
   }
   // Flag and list are updated before the callback, so script sees the new selection. The callback
   // may delete the item, so it is not touched afterwards.
   item->isSelected = true;
   mSelectedItems.insert(mSelectedItems.begin(), item);
   Con::executef(this, 3, "onSelect", Con::getIntArg(index), item->itemText);
}

void GuiListBoxCtrl::removeSelection(ListBoxItem* item, S32 index)
{
   if (!item || mSelectedItems.empty())
      return;
   const auto found = std::find(mSelectedItems.begin(), mSelectedItems.end(), item);
   if (found == mSelectedItems.end())
      return;
   // As in addSelection, the state is final before script is told.
   mSelectedItems.erase(found);
   item->isSelected = false;
   Con::executef(this, 3, "onUnSelect", Con::getIntArg(index), item->itemText);
}

void GuiListBoxCtrl::clearSelection()
{
   for (ListBoxItem* item : mSelectedItems)
      item->isSelected = false;
   mSelectedItems.clear();
}

S32 GuiListBoxCtrl::getSelectedItem() const
{
   if (mSelectedItems.empty())
      return -1;
   // Searches the flags rather than taking the front of the selection list, so the result depends
   // on list order and not on the order of selecting.
   for (size_t i = 0; i < mItems.size(); i++)
      if (mItems[i]->isSelected)
         return S32(i);
   return -1;
}

void GuiListBoxCtrl::selectRange(S32 from, S32 to)
{
   // Without this return, last would be -1 and the clamp would get an upper bound below its lower
   // one.
   if (mItems.empty())
      return;
   const S32 last = getItemCount() - 1;
   // With 5 items, a range from 7 to 2 is clamped to 4 and 2, then swapped to run from 2 to 4. In
   // single mode each step replaces the one before, which leaves 4 selected.
   from = std::clamp(from, 0, last);
   to = std::clamp(to, 0, last);
   if (from > to)
      std::swap(from, to);
   // A callback may delete items: each index is looked up afresh.
   for (S32 i = from; i <= to; i++)
      addSelection(getItem(i), i);
}

std::string GuiListBoxCtrl::getSelectedItemsText() const
{
   if (mSelectedItems.empty())
      return "-1";
   if (mSelectedItems.size() == 1)
      return std::to_string(getItemIndex(mSelectedItems.front()));
   std::string result;
   // Items 1 and 3 give "1 3 " with the trailing space, while a single selection above has none.
   for (size_t i = 0; i < mItems.size(); i++)
      if (mItems[i]->isSelected)
         result += std::to_string(i) + " ";
   return result;
}

// ---- Layout ----

void GuiListBoxCtrl::updateSize()
{
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->mFont.getPointer() : nullptr;
   if (!font)
      return;
   // The content width is used only when the parent itself is a scroll container; otherwise the
   // widest text decides.
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
   if (mFitParentWidth && scroll)
      mItemSize.x = scroll->getContentExtent().x;
   else
   {
      // Starting at 1 keeps the width positive for an empty list: 6 + 1 = 7.
      S32 widest = 1;
      for (const ListBoxItem* item : mItems)
         widest = std::max(widest, S32(font->getStrWidth(reinterpret_cast<const UTF8*>(item->itemText))));
      mItemSize.x = 6 + widest;
   }
   // A font 14 high gives rows of 16, so 10 items make the control 160 high.
   mItemSize.y = S32(font->getHeight()) + 2;
   resize(getPosition(), Point2I(mItemSize.x, getItemCount() * mItemSize.y));
}

bool GuiListBoxCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   updateSize();
   return true;
}

void GuiListBoxCtrl::onParentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   Parent::onParentResized(oldParentExtent, newParentExtent);
   updateSize();
}

// ---- Drawing ----

void GuiListBoxCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (!profile || mItemSize.y <= 0)
      return;
   for (size_t i = 0; i < mItems.size(); i++)
   {
      const S32 y = offset.y + S32(i) * mItemSize.y;
      // Rows wholly above the update area are skipped, and the first row below it ends the loop,
      // since y only grows.
      if (y + mItemSize.y <= updateRect.point.y)
         continue;
      if (y >= updateRect.point.y + updateRect.extent.y)
         break;
      ListBoxItem* item = mItems[i];
      S32 shift = 0;
      if (item->hasColor)
      {
         // The marker's outline reaches from 0 to 6 past the text offset (centre 3, plus or minus
         // 3), which is why the text is then shifted by 6.
         const Point2I centre(offset.x + profile->mTextOffset.x + 3, y + 8);
         ColorI color;
         color.setFromColorF(item->color);
         drawFilledRectFromCorners(centre - Point2I(2, 2), color, centre + Point2I(3, 3));
         drawRectOutlineFromCorners(centre - Point2I(3, 3), ColorI(0, 0, 0, 255), centre + Point2I(3, 3));
         shift = 6;
      }
      onRenderItem(RectI(offset.x + profile->mTextOffset.x + shift, y, mItemSize.x, mItemSize.y), item);
   }
   // onRenderItem is virtual and may set a clip of its own, so the update area is put back once
   // the rows are drawn.
   setDrawClipRect(updateRect);
}

void GuiListBoxCtrl::onRenderItem(RectI itemRect, ListBoxItem* item)
{
   GuiControlProfile* profile = mProfile;
   // The fill goes first, or it would cover the text. The font colour is the same for selected and
   // unselected rows.
   if (item->isSelected)
      drawFilledRect(itemRect, profile->mFillColor);
   setBitmapModulation(profile->getFontColor(GuiControlProfile::ColorNormal));
   renderJustifiedText(itemRect.point + Point2I(2, 0), itemRect.extent, item->itemText);
}

// ---- Mouse ----

void GuiListBoxCtrl::onMouseDown(const GuiEvent& event)
{
   if (mItemSize.y <= 0)
      return;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   // Integer division rounds towards zero, so -3 / 20 would hit row 0; a negative y is therefore
   // made -1, which getItem answers with null. With rows of 20, y = 45 gives row 2.
   const S32 row = local.y < 0 ? -1 : local.y / mItemSize.y;
   ListBoxItem* item = getItem(row);
   if (!item)
      return;

   if (!mMultipleSelections)
   {
      // Taken before addSelection changes the list: the double-click actions below need an item
      // that was already selected when this press came.
      const bool wasSelected = !mSelectedItems.empty() && mSelectedItems.front() == item;
      if (!mSelectedItems.empty() && !wasSelected)
         clearSelection();
      addSelection(item, row);
      if (wasSelected)
      {
         if (event.mouseClickCount == 2 && isMethod("onDoubleClick"))
            Con::executef(this, 1, "onDoubleClick");
         if (event.mouseClickCount >= 2 && mAltConsoleCommand && mAltConsoleCommand[0])
            evalCommand(mAltConsoleCommand);
      }
      mLastClickItem = getItemIndex(item) >= 0 ? item : nullptr;
      return;
   }

   const bool ctrl = event.modifier & (InputModLeftControl | InputModRightControl);
   const bool shift = event.modifier & (InputModLeftShift | InputModRightShift);
   if (ctrl)
   {
      // Ctrl toggles the item. Deselecting returns early and leaves the Shift-click anchor where
      // it was.
      if (item->isSelected)
      {
         removeSelection(item, row);
         return;
      }
      addSelection(item, row);
   }
   else if (shift)
   {
      // The range runs from the anchor to this row and is added to what is already selected. The
      // clicked row becomes the next anchor.
      if (mLastClickItem)
         selectRange(getItemIndex(mLastClickItem), row);
      else
         addSelection(item, row);
   }
   else
   {
      // With rows 2 and 5 marked, a click on 5 finds 2 first, clears both and selects 5 anew.
      const S32 first = getSelectedItem();
      if (first != -1 && first != row)
         clearSelection();
      addSelection(item, row);
   }
   // A callback may have deleted the item.
   if (getItemIndex(item) < 0)
      return;
   // The previous press must have been on the same item, so two quick clicks on different rows do
   // not count as a double click.
   if (item == mLastClickItem && event.mouseClickCount == 2 && isMethod("onDoubleClick"))
      Con::executef(this, 1, "onDoubleClick");
   // Checked again because "onDoubleClick" may delete the item too.
   if (getItemIndex(item) >= 0)
      mLastClickItem = item;
}
