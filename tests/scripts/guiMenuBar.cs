// Menu bar script methods without a window: every error text, texts starting with a
// digit refused, lookups by id or by text, and the methods that ignore a missing menu.
new GuiMenuBar(Bar);
Bar.addMenu("File", 1);
Bar.addMenu("Edit", 2);
Bar.addMenu("3D", 3);
Bar.addMenuItem("File", "Open", 10, "ctrl o");
Bar.addMenuItem(1, "Save", 11);
Bar.addMenuItem("file", "1st", 12);
Bar.addMenuItem("View", "Grid", 13);
Bar.addMenuItem(9, "Grid", 13);

Bar.setMenuItemEnable("View", "Open", false);
Bar.setMenuItemEnable("File", "Close", false);
Bar.setMenuItemChecked("View", "Open", true);
Bar.setMenuItemChecked("File", 99, true);
Bar.setMenuText("File", "2File");
Bar.setMenuText("View", "Look");
Bar.setMenuBitmapIndex("View", 1, false, true);
Bar.setMenuVisible("View", false);
Bar.setMenuItemText("File", "Open", "9Open");
Bar.setMenuItemText("View", "Open", "Reopen");
Bar.setMenuItemText("File", "Close", "Reopen");
Bar.setMenuItemVisible("View", "Open", false);
Bar.setMenuItemVisible("File", "Close", false);
Bar.setMenuItemBitmap("View", "Open", 2);
Bar.setMenuItemBitmap("File", "Close", 2);
Bar.removeMenuItem("View", "Open");
Bar.removeMenuItem("File", "Close");
Bar.setMenuItemSubmenuState("View", "Open", true);
Bar.setMenuItemSubmenuState("File", "Close", true);
Bar.addSubmenuItem("File", "Open", "4Recent", 40);
Bar.addSubmenuItem("View", "Open", "Recent", 40);
Bar.addSubmenuItem("File", "Close", "Recent", 40);
Bar.addSubmenuItem("File", "Open", "Recent", 40);
Bar.clearSubmenuItems("View", "Open");
Bar.clearSubmenuItems("File", "Close");
Bar.clearSubmenuItems("File", "Open");
Bar.setSubmenuItemChecked("View", "Open", "Recent", true);
Bar.setSubmenuItemChecked("File", "Close", "Recent", true);
Bar.setSubmenuItemChecked("File", "Open", "Recent", true);

// A submenu whose items can be found: by texts, or by ids for both keys.
Bar.setMenuItemSubmenuState("File", "Open", true);
Bar.addSubmenuItem("File", "Open", "Recent", 40);
Bar.addSubmenuItem(1, 10, "Older", 41, "", 2);
Bar.setSubmenuItemChecked("File", "Open", "Recent", true);
Bar.setSubmenuItemChecked(1, 10, 41, true);
Bar.setSubmenuItemChecked(1, 10, "Older", true);
echo("found submenu items");

// Missing menus are ignored silently here.
Bar.clearMenuItems("View");
Bar.removeMenu("View");
Bar.removeMenu("File");
Bar.clearMenus();
Bar.addMenuItem("File", "Open", 10);
Bar.setMenuMargins(1, 2, 3);
Bar.setCheckmarkBitmapIndex(4);
Bar.delete();
echo("done");
quit();
