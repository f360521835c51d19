// GuiTextListCtrl: rows with ids and tab columns, sorting, keys, drawing and script methods.
#include "gui/controls/guiTextListCtrl.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/consoleTypes.h"
#include "console/numberText.h"
#include "console/wholeNumberArg.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/core/guiProfiles.h"
#include "platform/platformString.h"
#include "ygl/dgl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <strings.h>

// Holds rows of tab-separated text, each with an id and an active flag, and shows them as a grid
// one cell wide. Changes to the rows go through mList, then update or invalidate the cached widest
// row and call refreshSize; setSize turns font, columns and that width into the cell size and the
// control's extent. The selection is a row number in mSelectedCell, not an id, so code that shifts
// rows has to consider it. The script methods at the end convert their arguments and call the
// public methods, some taking ids and others row numbers.
IMPLEMENT_CONOBJECT(GuiTextListCtrl);

namespace {

const char* returnText(const std::string& text)
{
   return Con::getReturnCopy(text.c_str(), U32(text.size()));
}

/// Orders numbers ascending with NaN after every number (NaNs equal among themselves).
bool numberLess(F32 a, F32 b)
{
   // std::sort needs a consistent order. With a plain a < b a NaN would seem equal to every
   // number, while those numbers still differ from one another. Text such as "nan" yields one
   // through atof.
   if (std::isnan(a))
      return false;
   if (std::isnan(b))
      return true;
   return a < b;
}

}  // namespace

GuiTextListCtrl::GuiTextListCtrl()
   : mEnumerate(false),
     mResizeCell(true),
     mFitParentWidth(true),
     mClipColumnText(false),
     mMaxRowWidth(0),
     mRowWidthValid(false)
{
   // One column at offset 0 lets rows be measured and drawn before columns are set; with no
   // columns both loops would do nothing.
   mColumnOffsets.push_back(0);
   mSize.set(1, 0);
   mActive = true;
}

GuiTextListCtrl::~GuiTextListCtrl()
{
   mList.clear();
}

void GuiTextListCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("enumerate", TypeBool, FIELD_OFFSET(GuiTextListCtrl, mEnumerate));
   addField("resizeCell", TypeBool, FIELD_OFFSET(GuiTextListCtrl, mResizeCell));
   // A negative offset hides its column: measuring and drawing skip it, but it still uses up one
   // tab field of the row.
   addFieldV("columns", TypeS32Vector, FIELD_OFFSET(GuiTextListCtrl, mColumnOffsets),
             GuiCoordinateValidator::wholeList());
   addField("fitParentWidth", TypeBool, FIELD_OFFSET(GuiTextListCtrl, mFitParentWidth));
   addField("clipColumnText", TypeBool, FIELD_OFFSET(GuiTextListCtrl, mClipColumnText));
}

void GuiTextListCtrl::onRemove()
{
   // The rows go before the control base lets its members go; no layout while leaving.
   mList.clear();
   mSize.set(1, 0);
   mMouseOverCell.set(-1, -1);
   mSelectedCell.set(-1, -1);
   Parent::onRemove();
}

// A changed field can alter the columns, so the cached width is no longer relied on. It is
// measured again by the next setSize that needs it.
void GuiTextListCtrl::onStaticModified(const char* slotName)
{
   Parent::onStaticModified(slotName);
   mRowWidthValid = false;
}

bool GuiTextListCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Parent::onWake has to succeed first. The rows are then measured afresh with the font the
   // control now has.
   mRowWidthValid = false;
   setSize(mSize);
   return true;
}

void GuiTextListCtrl::onParentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   Parent::onParentResized(oldParentExtent, newParentExtent);
   // Only a scroll control's content width is fitted (see setSize).
   if (mAwake && mFitParentWidth && mSize.x == 1 && dynamic_cast<GuiScrollCtrl*>(getParent()))
      setSize(mSize);
}

// ---- Rows ----

const char* GuiTextListCtrl::columnTail(const char* text, U32 column)
{
   // Returns everything from the column on, not the column alone: column 1 of "a\tb\tc" is "b\tc".
   // A text sort therefore settles ties by the columns that follow. A row with too few columns
   // gives an empty string. The result points into text and lives no longer than it.
   for (U32 i = 0; i < column; i++)
   {
      text = std::strchr(text, '\t');
      if (!text)
         return "";
      text++;
   }
   return text;
}

// Ids are not checked for duplicates. The lookups by id find the first row that has it.
void GuiTextListCtrl::addEntry(S32 id, const char* text)
{
   TextListEntry entry;
   entry.text = text ? text : "";
   entry.id = id;
   mList.push_back(std::move(entry));
   // Measures the stored row, since entry has been moved from, and does so before the layout is
   // refreshed.
   growRowWidth(mList.back().text);
   refreshSize();
}

void GuiTextListCtrl::insertEntry(S32 id, const char* text, S32 index)
{
   const S32 count = S32(mList.size());
   // Out-of-range positions are clamped: with three rows, -2 inserts at the front and 9 at the
   // end.
   if (index < 0)
      index = 0;
   if (index > count)
      index = count;
   TextListEntry entry;
   entry.text = text ? text : "";
   entry.id = id;
   mList.insert(mList.begin() + index, std::move(entry));
   growRowWidth(mList[U32(index)].text);
   refreshSize();
}

void GuiTextListCtrl::removeEntry(S32 index)
{
   if (index < 0 || index >= S32(mList.size()))
      return;
   mList.erase(mList.begin() + index);
   // The removed row may have been the widest, which only measuring the remaining rows can tell.
   mRowWidthValid = false;
   refreshSize();
   // The selection goes whichever row was removed, because the rows after it have moved up by one.
   setSelectedCell(Point2I(-1, -1));
}

void GuiTextListCtrl::clear()
{
   mList.clear();
   mRowWidthValid = false;
   refreshSize();
   mMouseOverCell.set(-1, -1);
   setSelectedCell(Point2I(-1, -1));
}

S32 GuiTextListCtrl::getSelectedRow() const
{
   // The stored cell can lie beyond the list after rows have gone, so it is checked here: row 4 of
   // a three-row list reads as -1.
   const S32 row = mSelectedCell.y;
   return row >= 0 && row < S32(mList.size()) ? row : -1;
}

S32 GuiTextListCtrl::getSelectedId() const
{
   // -1 stands for no selection, though a row may also carry the id -1. getSelectedRow tells the
   // two apart.
   const S32 row = getSelectedRow();
   return row < 0 ? -1 : mList[U32(row)].id;
}

void GuiTextListCtrl::setSelectedRow(S32 row)
{
   setSelectedCell(Point2I(0, row));
}

S32 GuiTextListCtrl::findEntryById(S32 id) const
{
   for (U32 i = 0; i < mList.size(); i++)
      if (mList[i].id == id)
         return S32(i);
   return -1;
}

S32 GuiTextListCtrl::findEntryByText(const char* text) const
{
   // Compares the whole row text, tabs and all columns included, without regard to case.
   for (U32 i = 0; i < mList.size(); i++)
      if (strEqualsNoCase(mList[i].text.c_str(), text))
         return S32(i);
   return -1;
}

const GuiTextListCtrl::TextListEntry* GuiTextListCtrl::getEntry(S32 index) const
{
   // The pointer refers into mList, so adding, removing or sorting rows can leave it dangling.
   return index >= 0 && index < S32(mList.size()) ? &mList[U32(index)] : nullptr;
}

void GuiTextListCtrl::setEntry(S32 id, const char* text)
{
   const S32 index = findEntryById(id);
   if (index < 0)
      addEntry(id, text);
   else
   {
      mList[U32(index)].text = text ? text : "";
      // The new text may be narrower than the old, so growing the cached width would not do.
      mRowWidthValid = false;
      refreshSize();
   }
   setUpdate();
}

void GuiTextListCtrl::setEntryActive(S32 id, bool active)
{
   const S32 index = findEntryById(id);
   if (index < 0 || mList[U32(index)].active == active)
      return;
   mList[U32(index)].active = active;
   // An inactive row may not stay selected. Activating a row leaves the selection as it is.
   if (!active && index == getSelectedRow())
      setSelectedCell(Point2I(-1, -1));
   setUpdate();
}

bool GuiTextListCtrl::isEntryActive(S32 id) const
{
   const S32 index = findEntryById(id);
   return index >= 0 && mList[U32(index)].active;
}

// ---- Sorting ----

template <class Key, class Less>
void GuiTextListCtrl::sortByKeys(std::vector<Key>& keys, Less less)
{
   // Sorts row numbers, not rows, because keys[i] belongs to mList[i] and text keys point into the
   // rows' strings, which must stay put while comparing. Keys c, a, b give the order 1, 2, 0. Rows
   // with equal keys may end up in any order, as std::sort is not stable.
   std::vector<U32> order(mList.size());
   std::iota(order.begin(), order.end(), 0u);
   std::sort(order.begin(), order.end(), [&](U32 a, U32 b) { return less(keys[a], keys[b]); });
   std::vector<TextListEntry> sorted;
   sorted.reserve(mList.size());
   // Rows move only now that no key is needed any more. mSelectedCell is not touched, so the
   // selection keeps its row number, not its entry.
   for (U32 index : order)
      sorted.push_back(std::move(mList[index]));
   mList.swap(sorted);
}

void GuiTextListCtrl::sort(U32 column, bool increasing)
{
   if (mList.size() < 2)
      return;
   std::vector<const char*> keys;
   keys.reserve(mList.size());
   for (const TextListEntry& entry : mList)
      keys.push_back(columnTail(entry.text.c_str(), column));
   // Descending order swaps the arguments. Negating the result instead would make equal keys less
   // than each other, which std::sort does not allow.
   if (increasing)
      sortByKeys(keys, [](const char* a, const char* b) { return strcasecmp(a, b) < 0; });
   else
      sortByKeys(keys, [](const char* a, const char* b) { return strcasecmp(b, a) < 0; });
}

void GuiTextListCtrl::sortNumerical(U32 column, bool increasing)
{
   if (mList.size() < 2)
      return;
   std::vector<F32> keys;
   keys.reserve(mList.size());
   // atof stops at the tab after the number, so "12\tBob" gives 12. Text without a leading number
   // counts as 0.
   for (const TextListEntry& entry : mList)
      keys.push_back(F32(std::atof(columnTail(entry.text.c_str(), column))));
   // Swapping the arguments also reverses the place of NaN: last when increasing, first when
   // decreasing.
   if (increasing)
      sortByKeys(keys, [](F32 a, F32 b) { return numberLess(a, b); });
   else
      sortByKeys(keys, [](F32 a, F32 b) { return numberLess(b, a); });
}

// ---- Layout ----

S32 GuiTextListCtrl::rowWidth(const std::string& text)
{
   // Needs a font; growRowWidth and setSize test for one before calling.
   GFont* font = mFont.getPointer();
   S32 widest = 0;
   const char* start = text.c_str();
   // Walks columns and tab fields together and stops at the shorter. Fields beyond the last column
   // are not measured, just as drawColumns does not draw them.
   for (U32 column = 0; column < mColumnOffsets.size(); column++)
   {
      const char* end = std::strchr(start, '\t');
      const U32 length = end ? U32(end - start) : U32(std::strlen(start));
      if (mColumnOffsets[column] >= 0)
      {
         // A column reaches from the row's left edge to the end of its text. Offsets 0 and 100
         // with texts of 30 and 24 pixels give 30 and 124, so the row is 124 wide. The maximum is
         // taken because a long early column can reach further than a later one.
         const S32 width = mColumnOffsets[column] + S32(font->getStrNWidth(reinterpret_cast<const UTF8*>(start), length));
         widest = std::max(widest, width);
      }
      if (!end)
         break;
      start = end + 1;
   }
   return widest;
}

void GuiTextListCtrl::growRowWidth(const std::string& text)
{
   // An invalid width is left alone, since the next full measurement includes this row anyway.
   if (mRowWidthValid && mFont.getPointer())
      mMaxRowWidth = std::max(mMaxRowWidth, rowWidth(text));
}

void GuiTextListCtrl::setSize(Point2I newSize)
{
   mSize = newSize;
   // Without a font the cell size stays as it was, and only the control's extent is set.
   if (GFont* font = mFont.getPointer())
   {
      GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
      // A fitted single column takes its width from the scroll control's content and needs no
      // measuring. Under another kind of parent the cell keeps its present width.
      if (newSize.x == 1 && mFitParentWidth)
      {
         if (scroll)
            mCellSize.x = scroll->getContentExtent().x;
      }
      else
      {
         // The widest row is kept up to date as rows are added and recomputed
         // only after a removal or a change.
         if (!mRowWidthValid)
         {
            mMaxRowWidth = 0;
            for (const TextListEntry& entry : mList)
               mMaxRowWidth = std::max(mMaxRowWidth, rowWidth(entry.text));
            mRowWidthValid = true;
         }
         // The 8 extra pixels cover the 4 that drawColumns leaves before the text and as many
         // after it: a widest row of 124 gives cells of 132.
         mCellSize.x = std::max(mMaxRowWidth + 8, 1);
      }
      mCellSize.y = S32(font->getHeight()) + 2;
   }
   // The products are formed in 64 bits, so rows times height cannot overflow before the header is
   // added. A hundred rows of 16 pixels give 1600.
   resize(mBounds.point, Point2I(S32(S64(mSize.x) * mCellSize.x + mHeaderDim.x),
                                 S32(S64(mSize.y) * mCellSize.y + mHeaderDim.y)));
}

// ---- Value and selection ----

const char* GuiTextListCtrl::getScriptValue()
{
   const S32 row = getSelectedRow();
   return row < 0 ? "" : returnText(mList[U32(row)].text);
}

void GuiTextListCtrl::setScriptValue(const char* value)
{
   // Null is looked up as an empty text, which matches a row without text. When nothing matches,
   // the selection is cleared.
   const S32 row = findEntryByText(value ? value : "");
   setSelectedCell(row < 0 ? Point2I(-1, -1) : Point2I(0, row));
}

void GuiTextListCtrl::onCellSelected(Point2I cell)
{
   // A cleared selection arrives as row -1, finds no entry and runs no script.
   const TextListEntry* entry = getEntry(cell.y);
   if (!entry)
      return;
   // The handler may change or remove rows, which would leave entry dangling, so the text is
   // copied first.
   const std::string text = entry->text;
   // onSelect may also remove this control. The hold lets the next test notice that before
   // mConsoleCommand is read.
   Hold self(this);
   Con::executef(this, 3, "onSelect", Con::getIntArg(entry->id), text.c_str());
   if (!self.removed() && mConsoleCommand && mConsoleCommand[0])
      Con::evaluateInOwnFrame(mConsoleCommand);
}

// ---- Keys ----

bool GuiTextListCtrl::onKeyDown(const GuiEvent& event)
{
   if (!mVisible || !mActive || !mAwake)
      return true;
   const S32 count = S32(mList.size());
   const S32 height = mCellSize.y;
   const S32 row = getSelectedRow();
   S32 newRow = row;
   S64 scroll = 0;
   switch (event.keyCode)
   {
      case GuiKey::Return:
         if (mAltConsoleCommand && mAltConsoleCommand[0])
            evalCommand(mAltConsoleCommand);
         return true;
      case GuiKey::Left:
      case GuiKey::Up:
         // With no selection row is -1, so Up changes nothing, while Down below moves to row 0 if
         // the list has rows.
         if (row >= 1)
            newRow = row - 1;
         scroll = -height;
         break;
      case GuiKey::Right:
      case GuiKey::Down:
         if (row < count - 1)
            newRow = row + 1;
         scroll = height;
         break;
      case GuiKey::Home:
         if (count)
            newRow = 0;
         // One pixel more than all rows together, enough to reach the top from any row: 50 rows of
         // 16 pixels give -801.
         scroll = -(1 + S64(count) * height);
         break;
      case GuiKey::End:
         if (count)
            newRow = count - 1;
         scroll = S64(count) * height + 1;
         break;
      case GuiKey::Delete:
         // The list keeps the row; the script is told its id and decides what happens.
         if (row >= 0)
            Con::executef(this, 2, "onDeleteKey", Con::getIntArg(mList[U32(row)].id));
         return true;
      default:
         return Parent::onKeyDown(event);
   }
   // At either end of the list the row stays the same, and nothing is scrolled.
   if (newRow == row)
      return true;
   // Sets the cell directly, not through setSelectedCell, so moving by keys does not call
   // onCellSelected from here.
   mSelectedCell.set(0, newRow);
   setUpdate();
   if (GuiScrollCtrl* parent = dynamic_cast<GuiScrollCtrl*>(getParent()))
   {
      // Limits the 64-bit distance before it is narrowed, since a huge list could otherwise turn
      // the scroll direction around.
      const S64 clamped = std::max<S64>(std::min<S64>(scroll, 0x7fffffff), -0x7fffffff);
      parent->scrollDelta(0, S32(clamped));
   }
   return true;
}

// ---- Drawing ----

void GuiTextListCtrl::drawColumns(Point2I offset, const std::string& text)
{
   GuiControlProfile* profile = mProfile;
   GFont* font = mFont.getPointer();
   const char* start = text.c_str();
   const U32 columns = mColumnOffsets.size();
   // Splits the row the same way as rowWidth. A change to one must be made in the other, or the
   // cells no longer match the text.
   for (U32 column = 0; column < columns; column++)
   {
      const char* end = std::strchr(start, '\t');
      const U32 length = end ? U32(end - start) : U32(std::strlen(start));
      const S32 columnOffset = mColumnOffsets[column];
      if (columnOffset >= 0)
      {
         const Point2I at(offset.x + columnOffset + 4, offset.y);
         const RectI oldClip = getDrawClipRect();
         bool clipped = false;
         // The last column has no right neighbour and is limited by the existing clip alone.
         if (mClipColumnText && column + 1 < columns)
         {
            // The clip ends where the next column's offset begins: offsets 0 and 100 leave 96
            // pixels after the 4-pixel margin.
            RectI clip(at.x, offset.y, mColumnOffsets[column + 1] - columnOffset - 4, mCellSize.y);
            if (clip.intersect(oldClip))
            {
               setDrawClipRect(clip);
               clipped = true;
            }
         }
         drawTextChars(font, at, reinterpret_cast<const UTF8*>(start), length, profile->mFontColors, 9);
         // Restored per column, or the next one would be cut to this column's area.
         if (clipped)
            setDrawClipRect(oldClip);
      }
      if (!end)
         break;
      start = end + 1;
   }
}

void GuiTextListCtrl::onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   GuiControlProfile* profile = mProfile;
   const TextListEntry* entry = getEntry(cell.y);
   if (!profile || !entry || !mFont.getPointer())
      return;
   ColorI color;
   // Inactive is tested first, so such a row gets neither fill nor highlight colour, even when
   // selected or under the mouse.
   if (!entry->active)
      color = profile->getFontColor(GuiControlProfile::ColorNA);
   else if (selected || (mouseOver && profile->mMouseOverSelected))
   {
      // Reaches one pixel above and below the cell, so a 16-pixel row gets an 18-pixel box.
      renderFilledBorder(RectI(offset.x, offset.y - 1, mCellSize.x, mCellSize.y + 2), profile->mBorderColorHL,
                         profile->mFillColorHL);
      color = profile->getFontColor(GuiControlProfile::ColorHL);
   }
   else
      color = profile->getFontColor(mouseOver ? GuiControlProfile::ColorHL : GuiControlProfile::ColorNormal);
   setBitmapTint(color);
   drawColumns(offset, entry->text);
}

// ---- Script methods ----

namespace {

/// The row whose id is the argument argv[2], or -1 when there is none (an id beyond
/// the 32-bit range is refused with an error).
S32 rowOfIdArg(const GuiTextListCtrl* list, const char** argv)
{
   S32 id;
   // id is read only when readIdArg succeeded; otherwise it may be unset.
   return readIdArg(argv[2], id, argv[0]) ? list->findEntryById(id) : -1;
}

}  // namespace

ConsoleMethod(GuiTextListCtrl, getSelectedId, S32, 2, 2, "Get the ID of the currently selected item.")
{
   return object->getSelectedId();
}

ConsoleMethod(GuiTextListCtrl, setSelectedById, void, 3, 3,
              "(int id)Finds the specified entry by id, then marks its row as selected.")
{
   // An unknown id leaves the current selection alone.
   const S32 row = rowOfIdArg(object, argv);
   if (row >= 0)
      object->setSelectedRow(row);
}

ConsoleMethod(GuiTextListCtrl, setSelectedRow, void, 3, 3, "(int rowNum)Selects the specified row.")
{
   object->setSelectedRow(scriptWholeNumber(argv[2]));
}

ConsoleMethod(GuiTextListCtrl, getSelectedRow, S32, 2, 2, "getSelectedRow - returns row index (not ID)")
{
   return object->getSelectedRow();
}

ConsoleMethod(GuiTextListCtrl, clearSelection, void, 2, 2, "Set the selection to nothing.")
{
   object->setSelectedCell(Point2I(-1, -1));
}

ConsoleMethod(GuiTextListCtrl, addRow, S32, 4, 5,
              "(int id, string text[, int index])Adds a row: at index, or at the end without one. Returns the "
              "row count before the addition (the new row's number when it goes at the end).")
{
   const S32 before = S32(object->getRowCount());
   S32 id;
   // A refused id adds no row, and -1 cannot be mistaken for a row count.
   if (!readIdArg(argv[2], id, argv[0]))
      return -1;
   if (argc == 5)
      object->insertEntry(id, argv[3], scriptWholeNumber(argv[4]));
   else
      object->addEntry(id, argv[3]);
   return before;
}

ConsoleMethod(GuiTextListCtrl, setRowById, void, 4, 4, "(int id, string text)")
{
   S32 id;
   if (readIdArg(argv[2], id, argv[0]))
      object->setEntry(id, argv[3]);
}

ConsoleMethod(GuiTextListCtrl, sort, void, 3, 4,
              "(int columnID, bool increasing=true)Performs a standard (alphabetical) sort on the values in the "
              "specified column.")
{
   // A negative column becomes a very large one in U32. columnTail then runs out of tabs, so the
   // rows all get an empty key.
   object->sort(U32(scriptWholeNumber(argv[2])), argc == 4 ? strToBool(argv[3]) : true);
}

ConsoleMethod(GuiTextListCtrl, sortNumerical, void, 3, 4,
              "(int columnID, bool increasing=true)Perform a numerical sort on the values in the specified column.")
{
   object->sortNumerical(U32(scriptWholeNumber(argv[2])), argc == 4 ? strToBool(argv[3]) : true);
}

ConsoleMethod(GuiTextListCtrl, clear, void, 2, 2, "Clear the list.")
{
   object->clear();
}

ConsoleMethod(GuiTextListCtrl, rowCount, S32, 2, 2, "Get the number of rows.")
{
   return S32(object->getRowCount());
}

ConsoleMethod(GuiTextListCtrl, getRowId, S32, 3, 3, "(int index)Get the row ID for an index.")
{
   const GuiTextListCtrl::TextListEntry* entry = object->getEntry(scriptWholeNumber(argv[2]));
   return entry ? entry->id : -1;
}

ConsoleMethod(GuiTextListCtrl, getRowTextById, const char*, 3, 3, "(int id)Get the text of a row with the specified id.")
{
   // An unknown id comes back as row -1, for which getEntry gives null, so the answer is an empty
   // string.
   const GuiTextListCtrl::TextListEntry* entry = object->getEntry(rowOfIdArg(object, argv));
   return entry ? returnText(entry->text) : "";
}

ConsoleMethod(GuiTextListCtrl, getRowNumById, S32, 3, 3, "(int id)Get the row number for a specified id.")
{
   return rowOfIdArg(object, argv);
}

ConsoleMethod(GuiTextListCtrl, getRowText, const char*, 3, 3, "(int index)Get the text of the row with the specified index.")
{
   const GuiTextListCtrl::TextListEntry* entry = object->getEntry(scriptWholeNumber(argv[2]));
   return entry ? returnText(entry->text) : "";
}

ConsoleMethod(GuiTextListCtrl, removeRowById, void, 3, 3, "(int id)Remove row with the specified id.")
{
   const S32 row = rowOfIdArg(object, argv);
   if (row >= 0)
      object->removeEntry(row);
}

ConsoleMethod(GuiTextListCtrl, removeRow, void, 3, 3, "(int index)Remove a row from the table, based on its index.")
{
   object->removeEntry(scriptWholeNumber(argv[2]));
}

ConsoleMethod(GuiTextListCtrl, scrollVisible, void, 3, 3, "(int rowNum)Scroll so the specified row is visible.")
{
   object->scrollCellVisible(Point2I(0, scriptWholeNumber(argv[2])));
}

ConsoleMethod(GuiTextListCtrl, findTextIndex, S32, 3, 3,
              "(string needle)Find needle in the list, and return the row number it was found in.")
{
   // The needle has to equal the whole row text apart from case; a part of it is not found.
   return object->findEntryByText(argv[2]);
}

ConsoleMethod(GuiTextListCtrl, setRowActive, void, 4, 4, "(int rowNum, bool active)Mark a specified row as active/not.")
{
   // The first argument is looked up as a row's id, not as its position in the list.
   S32 id;
   if (readIdArg(argv[2], id, argv[0]))
      object->setEntryActive(id, strToBool(argv[3]));
}

ConsoleMethod(GuiTextListCtrl, isRowActive, bool, 3, 3, "(int rowNum)Is the specified row currently active?")
{
   S32 id;
   // Also takes an id. An unknown or refused one reports false, the same as an inactive row.
   return readIdArg(argv[2], id, argv[0]) && object->isEntryActive(id);
}
