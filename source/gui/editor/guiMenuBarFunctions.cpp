// GuiMenuBar script methods: building menus, items and submenus and changing their state.
#include "gui/editor/guiMenuBar.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/numberText.h"
#include "console/wholeNumberArg.h"
#include "gui/core/guiCoordinates.h"
#include "platform/platformString.h"

#include <cctype>
#include <cstdlib>

namespace {

// Lets script build and change a menu bar: a method turns its keys into menu and item records,
// converts the remaining arguments, then edits the record or hands the change to the bar. A key
// that begins with a digit is read as an id, so the methods that set a text refuse one with a
// leading digit; otherwise the text could not serve as a key. A menu must exist before items are
// added to it, and an item must be flagged as a submenu before it takes submenu items.
bool startsWithDigit(const char* text)
{
   // The cast keeps bytes above 127 from reaching isdigit as negative values, which it does not
   // accept. An empty text yields its terminator, which is not a digit, so it passes.
   return std::isdigit(static_cast<unsigned char>(text[0]));
}

/// The menu of argv, or null after the error "Cannot find menu %s for <method>.".
GuiMenuBar::Menu* menuOrError(GuiMenuBar* bar, const char* key, const char* method)
{
   GuiMenuBar::Menu* menu = bar->findMenu(key);
   if (!menu)
      Con::errorf("Cannot find menu %s for %s.", key, method);
   // The pointer is borrowed: the bar owns the record through a unique_ptr, so it is good only
   // while the menu stays on the bar. Keys are looked up afresh in each call and nothing is kept.
   return menu;
}

/// The item of a menu, or null after the error "Cannot find <noun> %s for <method>.".
GuiMenuBar::MenuItem* itemOrError(GuiMenuBar::Menu* menu, const char* key, const char* method,
                                  const char* noun = "menu item")
{
   GuiMenuBar::MenuItem* item = GuiMenuBar::findMenuItem(menu, key);
   if (!item)
      Con::errorf("Cannot find %s %s for %s.", noun, key, method);
   return item;
}

}  // namespace

ConsoleMethod(GuiMenuBar, clearMenus, void, 2, 2, "() Removes every menu.")
{
   object->clearMenus();
}

ConsoleMethod(GuiMenuBar, setMenuMargins, void, 5, 5,
              "(horizontalMargin, verticalMargin, bitmapToTextSpacing) Margins used by the next layout.")
{
   // The call itself takes argv[0] and argv[1], so script arguments begin at argv[2]; the argument
   // limits in the declarations count those two as well.
   object->setMargins(readPixel(argv[2]), readPixel(argv[3]), readPixel(argv[4]));
}

ConsoleMethod(GuiMenuBar, addMenu, void, 4, 4, "(menuText, menuId) Adds a menu at the end.")
{
   // A title such as "3D View" is refused before anything is added, because as a key it would be
   // taken for an id.
   if (startsWithDigit(argv[2]))
   {
      Con::errorf("Cannot add menu %s (id = %s).  First character of a menu's text cannot be a digit.", argv[2],
                  argv[3]);
      return;
   }
   S32 id;
   // The id has no starting value and is read only when readIdArg returns true; otherwise no menu
   // is added.
   if (readIdArg(argv[3], id, argv[0]))
      object->addMenu(argv[2], id);
}

ConsoleMethod(GuiMenuBar, addMenuItem, void, 5, 7,
              "(menu, itemText, itemId, [accelerator], [checkGroup]) Adds an item at the end of a menu.")
{
   if (startsWithDigit(argv[3]))
   {
      Con::errorf("Cannot add menu item %s (id = %s).  First character of a menu item's text cannot be a digit.",
                  argv[3], argv[4]);
      return;
   }
   GuiMenuBar::Menu* menu = menuOrError(object, argv[2], "addMenuItem");
   if (!menu)
      return;
   S32 id;
   // With argc 5 neither optional argument was given, 6 brings the accelerator and 7 the check
   // group too. The defaults are an empty accelerator, meaning none, and group -1.
   if (readIdArg(argv[4], id, argv[0]))
      GuiMenuBar::addMenuItem(menu, argv[3], id, argc > 5 ? argv[5] : "", argc > 6 ? scriptWholeNumber(argv[6]) : -1);
}

ConsoleMethod(GuiMenuBar, setMenuItemEnable, void, 5, 5, "(menu, item, enabled)")
{
   GuiMenuBar::Menu* menu = menuOrError(object, argv[2], "setMenuItemEnable");
   // The item is looked up only when the menu was found, so a wrong menu key gives one error and
   // not two.
   GuiMenuBar::MenuItem* item = menu ? itemOrError(menu, argv[3], "setMenuItemEnable") : nullptr;
   if (item)
      item->enabled = strToBool(argv[4]);
}

ConsoleMethod(GuiMenuBar, setCheckmarkBitmapIndex, void, 3, 3, "(bitmapIndex) The bitmap checked items show.")
{
   object->setCheckmarkBitmapIndex(scriptWholeNumber(argv[2]));
}

ConsoleMethod(GuiMenuBar, setMenuItemChecked, void, 5, 5, "(menu, item, checked)")
{
   GuiMenuBar::Menu* menu = menuOrError(object, argv[2], "setMenuItemChecked");
   GuiMenuBar::MenuItem* item = menu ? itemOrError(menu, argv[3], "setMenuItemChecked") : nullptr;
   // Passing the menu's own list limits the group: checking an item unchecks its group here, while
   // the same group number in another menu or in a submenu is left alone.
   if (item)
      object->setItemChecked(menu->items, item, strToBool(argv[4]));
}

ConsoleMethod(GuiMenuBar, setMenuText, void, 4, 4, "(menu, newText)")
{
   // Only the new text is tested. The menu key in argv[2] may begin with a digit, as an id does.
   if (startsWithDigit(argv[3]))
   {
      Con::errorf("Cannot name menu %s to %s.  First character of a menu's text cannot be a digit.", argv[2],
                  argv[3]);
      return;
   }
   if (GuiMenuBar::Menu* menu = menuOrError(object, argv[2], "setMenuText"))
      object->setMenuText(menu, argv[3]);
}

ConsoleMethod(GuiMenuBar, setMenuBitmapIndex, void, 6, 6, "(menu, bitmapIndex, bitmapOnly, drawBorder)")
{
   if (GuiMenuBar::Menu* menu = menuOrError(object, argv[2], "setMenuBitmapIndex"))
      object->setMenuBitmap(menu, scriptWholeNumber(argv[3]), strToBool(argv[4]), strToBool(argv[5]));
}

ConsoleMethod(GuiMenuBar, setMenuVisible, void, 4, 4, "(menu, visible)")
{
   if (GuiMenuBar::Menu* menu = menuOrError(object, argv[2], "setMenuVisible"))
      object->setMenuVisible(menu, strToBool(argv[3]));
}

ConsoleMethod(GuiMenuBar, setMenuItemText, void, 5, 5, "(menu, item, newText)")
{
   if (startsWithDigit(argv[4]))
   {
      Con::errorf("Cannot name menu item %s to %s.  First character of a menu item's text cannot be a digit.",
                  argv[3], argv[4]);
      return;
   }
   GuiMenuBar::Menu* menu = menuOrError(object, argv[2], "setMenuItemText");
   GuiMenuBar::MenuItem* item = menu ? itemOrError(menu, argv[3], "setMenuItemText") : nullptr;
   if (item)
      item->text = argv[4];
}

ConsoleMethod(GuiMenuBar, setMenuItemVisible, void, 5, 5, "(menu, item, visible)")
{
   GuiMenuBar::Menu* menu = menuOrError(object, argv[2], "setMenuItemVisible");
   GuiMenuBar::MenuItem* item = menu ? itemOrError(menu, argv[3], "setMenuItemVisible") : nullptr;
   if (item)
      item->visible = strToBool(argv[4]);
}

ConsoleMethod(GuiMenuBar, setMenuItemBitmap, void, 5, 5, "(menu, item, bitmapIndex) -1 removes the bitmap.")
{
   GuiMenuBar::Menu* menu = menuOrError(object, argv[2], "setMenuItemBitmap");
   GuiMenuBar::MenuItem* item = menu ? itemOrError(menu, argv[3], "setMenuItemBitmap") : nullptr;
   // The index counts groups of three cells in the profile's bitmap array, not single cells.
   if (item)
      item->bitmapIndex = scriptWholeNumber(argv[4]);
}

ConsoleMethod(GuiMenuBar, removeMenuItem, void, 4, 4, "(menu, item)")
{
   GuiMenuBar::Menu* menu = menuOrError(object, argv[2], "removeMenuItem");
   GuiMenuBar::MenuItem* item = menu ? itemOrError(menu, argv[3], "removeMenuItem") : nullptr;
   // Removal goes through the bar because it keeps raw pointers to records, such as the open
   // submenu's item, which must not outlive them.
   if (item)
      object->removeMenuItem(menu, item);
}

ConsoleMethod(GuiMenuBar, clearMenuItems, void, 3, 3, "(menu) Removes the menu's items.")
{
   // This uses findMenu directly, so an unknown menu is passed over without an error.
   if (GuiMenuBar::Menu* menu = object->findMenu(argv[2]))
      object->clearMenuItems(menu);
}

ConsoleMethod(GuiMenuBar, removeMenu, void, 3, 3, "(menu) Removes the menu's items; its title stays.")
{
   // An unknown key is ignored here too. The Menu record remains on the bar, so the same key still
   // finds it and new items can be added.
   if (GuiMenuBar::Menu* menu = object->findMenu(argv[2]))
   {
      object->clearMenuItems(menu);
      object->requestLayout();
   }
}

ConsoleMethod(GuiMenuBar, setMenuItemSubmenuState, void, 5, 5, "(menu, item, isSubmenu)")
{
   GuiMenuBar::Menu* menu = menuOrError(object, argv[2], "setMenuItemSubmenuState");
   GuiMenuBar::MenuItem* item = menu ? itemOrError(menu, argv[3], "setMenuItemSubmenuState", "menuitem") : nullptr;
   // Only the flag changes. Submenu items already present are kept, so switching the flag off and
   // on again brings back the same list.
   if (item)
      item->isSubmenu = strToBool(argv[4]);
}

ConsoleMethod(GuiMenuBar, addSubmenuItem, void, 6, 8,
              "(menu, item, submenuItemText, submenuItemId, [accelerator], [checkGroup])")
{
   if (startsWithDigit(argv[4]))
   {
      Con::errorf(
         "Cannot add submenu item %s (id = %s).  First character of a menu item's text cannot be a digit.",
         argv[4], argv[5]);
      return;
   }
   GuiMenuBar::Menu* menu = menuOrError(object, argv[2], "addMenuItem");
   GuiMenuBar::MenuItem* item = menu ? itemOrError(menu, argv[3], "addSubmenuItem", "menuitem") : nullptr;
   if (!item)
      return;
   // The flag starts out false, so setMenuItemSubmenuState has to come first.
   if (!item->isSubmenu)
   {
      Con::errorf("GuiMenuBar::addSubmenuItem: Attempting to add menuitem '%s' to an invalid submenu", argv[4]);
      return;
   }
   S32 id;
   if (readIdArg(argv[5], id, argv[0]))
      GuiMenuBar::addSubmenuItem(menu, item, argv[4], id, argc > 6 ? argv[6] : "",
                                 argc > 7 ? scriptWholeNumber(argv[7]) : -1);
}

ConsoleMethod(GuiMenuBar, clearSubmenuItems, void, 4, 4, "(menu, item) Removes the item's submenu items.")
{
   GuiMenuBar::Menu* menu = menuOrError(object, argv[2], "clearSubmenuItems");
   GuiMenuBar::MenuItem* item = menu ? itemOrError(menu, argv[3], "clearSubmenuItems", "menuitem") : nullptr;
   if (!item)
      return;
   // An item without the flag keeps whatever submenu items it still holds.
   if (!item->isSubmenu)
   {
      Con::errorf("GuiMenuBar::clearSubmenuItems: Attempting to clear an invalid submenu");
      return;
   }
   object->clearSubmenuItems(item);
}

ConsoleMethod(GuiMenuBar, setSubmenuItemChecked, void, 6, 6, "(menu, item, submenuItem, checked)")
{
   GuiMenuBar::Menu* menu = menuOrError(object, argv[2], "setSubmenuItemChecked");
   GuiMenuBar::MenuItem* item = menu ? itemOrError(menu, argv[3], "setSubmenuItemChecked") : nullptr;
   if (!item)
      return;
   // The item is found twice: above for its own error message and its list, and here because
   // findSubmenuItem takes keys, not records.
   GuiMenuBar::MenuItem* sub = object->findSubmenuItem(menu, argv[3], argv[4]);
   if (!sub)
   {
      Con::errorf("Cannot find submenu item %s for setSubmenuItemChecked.", argv[4]);
      return;
   }
   object->setItemChecked(item->submenuItems, sub, strToBool(argv[5]));
}
