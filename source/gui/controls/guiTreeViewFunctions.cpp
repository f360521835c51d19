// Script methods of GuiTreeViewCtrl.
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/numberText.h"
#include "console/objects/simManager.h"
#include "console/objects/simSet.h"
#include "gui/controls/guiTreeViewCtrl.h"
#include "platform/platformString.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Gives scripts access to the tree control: text arguments are turned into ids, flags or strings,
// a control method does the work, and a number, bool or text goes back. Nothing is stored here;
// items, selection and expansion belong to the control. Methods that need the item record itself
// fetch it through one shared lookup that reports a bad id, while the others pass the id on and
// leave the check to the control. Where item links are returned, 0 stands for no item.
typedef GuiTreeViewCtrl::TreeItem TreeItem;

/// The item of argument text, or null after "GuiTreeViewCtrl::<method>: invalid item id!".
TreeItem* itemArg(GuiTreeViewCtrl* tree, const char* text, const char* method)
{
   // Ids that have no live item give null here, so each caller has to test the result before using
   // it.
   TreeItem* item = tree->getItem(scriptWholeNumber(text));
   if (!item)
      Con::errorf("GuiTreeViewCtrl::%s: invalid item id!", method);
   return item;
}

const char* returnText(const std::string& text)
{
   // The copy is needed because callers pass a temporary or local string that is destroyed before
   // the script reads the result.
   return Con::getReturnCopy(text.c_str(), U32(text.size()));
}

S32 idOf(const TreeItem* item)
{
   // Item ids start at 1, so 0 cannot be mistaken for a real item.
   return item ? item->itemId : 0;
}

/// The first child of the parent whose value equals value case-insensitively.
TreeItem* childByValue(TreeItem* parent, const char* value)
{
   // Searches direct children only, in sibling order, so the first of several equal values wins.
   // Inspector items are skipped because the value field is used by script items only.
   for (TreeItem* child = parent->child; child; child = child->next)
      if (!child->isInspectorData() && strEqualsNoCase(child->value.c_str(), value))
         return child;
   return nullptr;
}

}  // namespace

ConsoleMethod(GuiTreeViewCtrl, findItemByName, S32, 3, 3, "(find item by name and returns the mId)")
{
   // A name without a match gives 0, whereas findItemByObjectId gives -1.
   return idOf(object->findItemByName(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, insertItem, S32, 4, 8,
              "(TreeItemId parent, name, value, icon, normalImage=0, expandedImage=0)")
{
   // Script arguments start at argv[2], so argc is two more than their number. A call with just a
   // parent and a name has argc 4, which leaves value and icon empty and both images 0.
   return object->insertItem(scriptWholeNumber(argv[2]), argv[3], argc > 4 ? argv[4] : "", argc > 5 ? argv[5] : "",
                             argc > 6 ? scriptWholeNumber(argv[6]) : 0, argc > 7 ? scriptWholeNumber(argv[7]) : 0);
}

ConsoleMethod(GuiTreeViewCtrl, lockSelection, void, 2, 3, "(locks selections)")
{
   object->lockSelection(argc > 2 ? strToBool(argv[2]) : true);
}

ConsoleMethod(GuiTreeViewCtrl, clearSelection, void, 2, 2, "(clears selection)")
{
   object->clearSelection();
}

ConsoleMethod(GuiTreeViewCtrl, deleteSelection, void, 2, 2, "(deletes the selected items)")
{
   object->deleteSelection();
}

ConsoleMethod(GuiTreeViewCtrl, addSelection, void, 3, 3, "(selects an item)")
{
   object->addSelection(scriptWholeNumber(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, addChildSelectionByValue, void, 4, 4, "addChildSelectionByValue(TreeItemId parent, value)")
{
   // A bad parent id is reported, but a value that no child has is passed over silently.
   if (TreeItem* parent = itemArg(object, argv[2], "addChildSelectionByValue"))
      if (TreeItem* child = childByValue(parent, argv[3]))
         object->addSelection(child->itemId);
}

ConsoleMethod(GuiTreeViewCtrl, removeSelection, void, 3, 3, "(deselects an item)")
{
   object->removeSelection(scriptWholeNumber(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, removeChildSelectionByValue, void, 4, 4,
              "removeChildSelectionByValue(TreeItemId parent, value)")
{
   if (TreeItem* parent = itemArg(object, argv[2], "removeChildSelectionByValue"))
      if (TreeItem* child = childByValue(parent, argv[3]))
         object->removeSelection(child->itemId);
}

ConsoleMethod(GuiTreeViewCtrl, selectItem, bool, 3, 4, "(TreeItemId item, bool select=true)")
{
   return object->setItemSelected(scriptWholeNumber(argv[2]), argc > 3 ? strToBool(argv[3]) : true);
}

ConsoleMethod(GuiTreeViewCtrl, expandItem, bool, 3, 4, "(TreeItemId item, bool expand=true)")
{
   return object->setItemExpanded(scriptWholeNumber(argv[2]), argc > 3 ? strToBool(argv[3]) : true);
}

ConsoleMethod(GuiTreeViewCtrl, scrollVisible, void, 3, 3, "(TreeItemId item)")
{
   if (TreeItem* item = itemArg(object, argv[2], "scrollVisible"))
      object->scrollVisible(item);
}

ConsoleMethod(GuiTreeViewCtrl, buildIconTable, bool, 3, 3, "(builds an icon table)")
{
   return object->buildIconTable(argv[2]);
}

ConsoleMethod(GuiTreeViewCtrl, open, void, 3, 4,
              "(SimSet obj, bool okToEdit=true) Set the root of the tree view to the specified object, or to the root "
              "set.")
{
   // The cast gives null both for an object that was not found and for one that is not a set, so
   // either case falls back to the root group.
   SimSet* set = dynamic_cast<SimSet*>(Sim::findObject(argv[2]));
   if (!set)
      set = Sim::getRootGroup();
   object->open(set, argc > 3 ? strToBool(argv[3]) : true);
}

ConsoleMethod(GuiTreeViewCtrl, getItemText, const char*, 3, 3, "(TreeItemId item)")
{
   TreeItem* item = itemArg(object, argv[2], "getItemText");
   if (!item)
      return "";
   // Inspector items do not keep their label in the text field, so they are refused with an error
   // and an empty result.
   if (item->isInspectorData())
   {
      Con::errorf("Tried to get the text for item %d, which is InspectorData!", item->itemId);
      return "";
   }
   return returnText(item->text);
}

ConsoleMethod(GuiTreeViewCtrl, getItemValue, const char*, 3, 3, "(TreeItemId item)")
{
   TreeItem* item = itemArg(object, argv[2], "getItemValue");
   if (!item)
      return "";
   // The object pointer is cleared when the object is deleted, so it must be tested before its id
   // is read.
   if (item->isInspectorData())
      return item->object ? item->object->getIdString() : "";
   return returnText(item->value);
}

ConsoleMethod(GuiTreeViewCtrl, editItem, bool, 5, 5, "(TreeItemId item, string newText, string newValue)")
{
   TreeItem* item = itemArg(object, argv[2], "editItem");
   // The short circuit keeps a null item away from the edit and makes the result false.
   return item && object->editItem(item, argv[3], argv[4]);
}

ConsoleMethod(GuiTreeViewCtrl, removeItem, bool, 3, 3, "(TreeItemId item)")
{
   // An id of 0 empties the whole tree, just as clear does.
   return object->removeItem(scriptWholeNumber(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, removeAllChildren, void, 3, 3, "removeAllChildren(TreeItemId parent)")
{
   if (TreeItem* item = itemArg(object, argv[2], "removeAllChildren"))
      object->removeAllChildren(item);
}

ConsoleMethod(GuiTreeViewCtrl, clear, void, 2, 2, "() - empty tree")
{
   // In inspector mode this also deletes the inspected objects, apart from those the control
   // protects.
   object->removeItem(0);
}

ConsoleMethod(GuiTreeViewCtrl, getFirstRootItem, S32, 2, 2, "Get id for root item.")
{
   return idOf(object->getRootItem());
}

ConsoleMethod(GuiTreeViewCtrl, getChild, S32, 3, 3, "(TreeItemId item)")
{
   TreeItem* item = itemArg(object, argv[2], "getChild");
   // A result of 0 means either a bad id, which was reported, or an item with no child record.
   // Inspector items are filled as they expand, so an unexpanded one may still gain children.
   return item ? idOf(item->child) : 0;
}

ConsoleMethod(GuiTreeViewCtrl, buildVisibleTree, void, 3, 3, "Build the visible tree")
{
   object->buildVisibleTree(strToBool(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, getParent, S32, 3, 3, "(TreeItemId item)")
{
   TreeItem* item = itemArg(object, argv[2], "getParent");
   return item ? idOf(item->parent) : 0;
}

ConsoleMethod(GuiTreeViewCtrl, getNextSibling, S32, 3, 3, "(TreeItemId item)")
{
   TreeItem* item = itemArg(object, argv[2], "getNextSibling");
   return item ? idOf(item->next) : 0;
}

ConsoleMethod(GuiTreeViewCtrl, getPrevSibling, S32, 3, 3, "(TreeItemId item)")
{
   TreeItem* item = itemArg(object, argv[2], "getPrevSibling");
   return item ? idOf(item->previous) : 0;
}

ConsoleMethod(GuiTreeViewCtrl, getItemCount, S32, 2, 2, "")
{
   return object->getItemCount();
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedItem, S32, 2, 2, "")
{
   return object->getLastSelectedItem();
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedObject, S32, 2, 2,
              "returns the currently selected simObject in inspector mode or -1")
{
   // The last selected item may be gone by now, so the lookup can give null; that, a script item
   // and a deleted object all end in -1.
   TreeItem* item = object->getItem(object->getLastSelectedItem());
   if (item && item->isInspectorData() && item->object)
      return S32(item->object->getId());
   return -1;
}

ConsoleMethod(GuiTreeViewCtrl, moveItemUp, void, 3, 3, "(TreeItemId item)")
{
   object->moveItemUp(scriptWholeNumber(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedItemsCount, S32, 2, 2, "")
{
   // Counts item records, while getSelectedItemList walks the selected ids; those ids outlive a
   // destroyed tree, so the two can differ.
   return S32(object->getSelectedItems().size());
}

ConsoleMethod(GuiTreeViewCtrl, moveItemDown, void, 3, 3, "(TreeItemId item)")
{
   object->moveItemDown(scriptWholeNumber(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, getTextToRoot, const char*, 2, 4,
              "(TreeItemId item,Delimiter=none) gets the text from the current node to the root, concatenating at each "
              "branch upward, with a specified delimiter optionally")
{
   // The registration accepts calls with fewer arguments, so this test must come before argv[2]
   // and argv[3] are read.
   if (argc < 4)
   {
      Con::warnf("GuiTreeViewCtrl::getTextToRoot - Invalid number of arguments!");
      return "";
   }
   return returnText(object->getTextToRoot(scriptWholeNumber(argv[2]), argv[3]));
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedItemList, const char*, 2, 2, "returns a space seperated list of mulitple item ids")
{
   const U32 limit = 1023;
   std::string list;
   // Ids come newest first, and an inspector item is listed by its object's id rather than its
   // item id.
   for (S32 id : object->getSelectedIds())
   {
      // The longest entry is a minus sign, ten digits and a space, which with the terminator takes
      // 13 of the 16 bytes.
      char entry[16];
      const S32 length = strFormat(entry, sizeof(entry), "%d ", id);
      // Testing before appending means an id is never cut in half. With four-digit ids each entry
      // takes 5 characters, so 204 fill 1020 and the next would reach 1025, which ends the list
      // with a warning.
      if (list.size() + U32(length) > limit)
      {
         Con::warnf("GuiTreeViewCtrl::getSelectedItemList - Not enough room to return our object list");
         break;
      }
      list += entry;
   }
   // Each entry brings its own space, so ids 12 and 345 give "12 345 " with the trailing space
   // kept.
   return returnText(list);
}

ConsoleMethod(GuiTreeViewCtrl, findItemByObjectId, S32, 3, 3, "(find item by object id and returns the mId)")
{
   // Takes an object id but returns an item id, or -1 when no inspector item shows that object.
   return object->findItemByObjectId(scriptWholeNumber(argv[2]));
}
