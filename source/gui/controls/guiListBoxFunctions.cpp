// Script methods of GuiListBoxCtrl.
#include "console/numberText.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "platform/stringTable.h"
#include "core/stringWords.h"
#include "gui/controls/guiListBoxCtrl.h"
#include "platform/platformString.h"

#include <cstdlib>
#include <string>

namespace {

// Exposes the list box to script. The methods turn text arguments into indexes, flags and colours,
// look the item up where they need one, and leave the list changes to the control's own methods.
// The first script argument is argv[2], and argc tells whether an optional one was given. A bad
// index or colour produces a console warning and leaves the list as it was, except where the
// control clamps the index instead.
const char ColorCountWarning[] = "GuiListBoxCtrl::addItem() - Invalid number of parameters for the color!";

S32 intArg(const char* text)
{
   return scriptWholeNumber(text);
}

/// Reads "r g b" (alpha 1); false for any other word count.
bool readColor(const char* text, ColorF& color)
{
   // The count is checked before anything is written, so color stays untouched on failure. "1 0.5
   // 0" is accepted, while "1 0.5 0 1" is refused for its fourth word.
   if (countWords(text) != 3)
      return false;
   color.red = F32(scriptAtof(getWordInBuffer(text, 0).c_str()));
   color.green = F32(scriptAtof(getWordInBuffer(text, 1).c_str()));
   color.blue = F32(scriptAtof(getWordInBuffer(text, 2).c_str()));
   color.alpha = 1.0f;
   return true;
}

}  // namespace

ConsoleMethod(GuiListBoxCtrl, setMultipleSelection, void, 3, 3, "listBox.setMultipleSelection([true/false])")
{
   // Only the mode is switched; items already selected stay so.
   object->setMultipleSelections(strToBool(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, clearItems, void, 2, 2, "clearItems() - Clears all the items in the listbox")
{
   object->clearItems();
}

ConsoleMethod(GuiListBoxCtrl, clearSelection, void, 2, 2,
              "clearSelection() - sets all currently selected items to unselected")
{
   // Script gets no "onUnSelect" calls for the items unmarked here.
   object->clearSelection();
}

ConsoleMethod(GuiListBoxCtrl, setSelected, void, 3, 4,
              "setSelected(index, [true]/false) - sets the item at the index specified to selected or not")
{
   const S32 index = intArg(argv[2]);
   // Leaving out the second argument means select; argv[3] is read only when it was passed.
   const bool select = argc < 4 || strToBool(argv[3]);
   GuiListBoxCtrl::ListBoxItem* item = object->getItem(index);
   // Tested here so that script gets a warning: addSelection and removeSelection ignore a null
   // item silently.
   if (!item)
   {
      Con::warnf(select ? "GuiListBoxCtrl::addSelection- index out of range!"
                        : "GuiListBoxCtrl::removeSelection - index out of range!");
      return;
   }
   if (select)
      object->addSelection(item, index);
   else
      object->removeSelection(item, index);
}

ConsoleMethod(GuiListBoxCtrl, getItemCount, S32, 2, 2, "getItemCount() - returns the number of items in the list")
{
   return object->getItemCount();
}

ConsoleMethod(GuiListBoxCtrl, getSelCount, S32, 2, 2, "getSelCount() - returns the number of items currently selected")
{
   return object->getSelCount();
}

ConsoleMethod(GuiListBoxCtrl, getSelectedItem, S32, 2, 2,
              "getSelectedItem() - returns the selected items index. If multiple selections exist it returns the "
              "first selected item")
{
   return object->getSelectedItem();
}

ConsoleMethod(GuiListBoxCtrl, getSelectedItems, const char*, 2, 2,
              "getSelectedItems() - returns a space delimited list of the selected items indexes in the list")
{
   // The text is "-1" when nothing is selected. It lives in a local string, so script is handed a
   // return copy.
   const std::string text = object->getSelectedItemsText();
   return Con::getReturnCopy(text.c_str(), U32(text.size()));
}

ConsoleMethod(GuiListBoxCtrl, findItemText, S32, 3, 4,
              "listBox.findItemText( myItemText, [?caseSensitive - false] ) - Returns index of item with matching text")
{
   // An empty search text is refused with a warning, even if an item's text is empty.
   if (!argv[2][0])
   {
      Con::warnf("GuiListBoxCtrl::findItemText - No Text Specified!");
      return -1;
   }
   return object->findItemText(argv[2], argc > 3 && strToBool(argv[3]));
}

ConsoleMethod(GuiListBoxCtrl, setCurSel, void, 3, 3, "setCurSel(index) - sets the currently selected item at the specified index")
{
   const S32 index = intArg(argv[2]);
   // -1 is the way to select nothing and is handled before the lookup, which would report it as
   // out of range.
   if (index == -1)
   {
      object->clearSelection();
      return;
   }
   GuiListBoxCtrl::ListBoxItem* item = object->getItem(index);
   if (!item)
   {
      Con::warnf("GuiListBoxCtrl::setCurSel - index out of range!");
      return;
   }
   // In single mode this replaces the selection; in multiple mode the item joins those already
   // selected.
   object->addSelection(item, index);
}

ConsoleMethod(GuiListBoxCtrl, setCurSelRange, void, 3, 4,
              "setCurSelRange(start,[stop]) - sets the current selection range from index start to stop.  if no stop "
              "is specified it sets from start index to the end of the list")
{
   // The default stop is the last index. On an empty list that is -1, which does no harm because
   // selectRange returns before using it.
   object->selectRange(intArg(argv[2]), argc > 3 ? intArg(argv[3]) : object->getItemCount() - 1);
}

ConsoleMethod(GuiListBoxCtrl, addItem, void, 3, 4, "addItem(text, color) - adds an item to the end of the list with an optional color")
{
   if (argc < 4)
   {
      // An index equal to the count appends. Without a colour pointer the item gets no marker.
      object->insertItem(object->getItemCount(), argv[2]);
      return;
   }
   ColorF color;
   if (!readColor(argv[3], color))
   {
      Con::warnf(ColorCountWarning);
      return;
   }
   // insertItem copies the colour, so a local one will do. The text "-1 -1 -1" becomes the null
   // colour, alpha being fixed at 1, and insertItem refuses it with a warning.
   object->insertItem(object->getItemCount(), argv[2], &color);
}

ConsoleMethod(GuiListBoxCtrl, setItemColor, void, 4, 4, "(index, color)")
{
   ColorF color;
   // The colour is parsed before the item is looked up, so with both arguments bad only the colour
   // warning appears.
   if (!readColor(argv[3], color))
   {
      Con::warnf(ColorCountWarning);
      return;
   }
   GuiListBoxCtrl::ListBoxItem* item = object->getItem(intArg(argv[2]));
   if (!item)
   {
      Con::warnf("GuiListBoxCtrl::setItemColor - invalid index");
      return;
   }
   item->color = color;
   // The flag is what makes onRender draw the marker; the colour alone shows nothing.
   item->hasColor = true;
}

ConsoleMethod(GuiListBoxCtrl, clearItemColor, void, 3, 3, "(index)")
{
   GuiListBoxCtrl::ListBoxItem* item = object->getItem(intArg(argv[2]));
   if (!item)
   {
      Con::warnf("GuiListBoxCtrl::setItemColor - invalid index");
      return;
   }
   // The colour value stays in the item but is no longer drawn.
   item->hasColor = false;
}

ConsoleMethod(GuiListBoxCtrl, insertItem, void, 4, 4, "insertItem( text, index ) - inserts an item into the list at the specified index")
{
   // Script passes the text first and the index second, the reverse of the C++ call. An index
   // outside the list is clamped, not refused.
   object->insertItem(intArg(argv[3]), argv[2]);
}

ConsoleMethod(GuiListBoxCtrl, deleteItem, void, 3, 3, "deleteItem(itemIndex)")
{
   // deleteItem does the range check and the warning. Later items move down by one: after deleting
   // 1, the old item 2 is found at 1.
   object->deleteItem(intArg(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, getItemText, const char*, 3, 3, "getItemText(index) - returns the text of the item at the specified index")
{
   GuiListBoxCtrl::ListBoxItem* item = object->getItem(intArg(argv[2]));
   if (!item)
   {
      Con::warnf("GuiListBoxCtrl::getItemText - index out of range!");
      return "";
   }
   return item->itemText;
}

ConsoleMethod(GuiListBoxCtrl, setItemText, void, 3, 4, "setItemText(index, newtext) - sets the items text at the specified index")
{
   // The command accepts a call without the new text, so that case is caught here before argv[3]
   // is read.
   if (argc < 4)
   {
      Con::warnf("GuiListBoxCtrl::setItemText - Invalid Text Specified!");
      return;
   }
   GuiListBoxCtrl::ListBoxItem* item = object->getItem(intArg(argv[2]));
   if (!item)
   {
      Con::warnf("GuiListBoxCtrl::getItemText - index out of range!");
      return;
   }
   // Interned as in insertItem, so the item holds a table entry and not a pointer into the
   // script's arguments.
   item->itemText = StringTable->insert(argv[3], true);
}
