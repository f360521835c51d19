#pragma once
// A desktop-style menu bar built by script: menus of items with accelerators,
// check marks, separators, disabled and hidden items and one level of submenus.
// An open menu is a drop-down list over a canvas-covering background; choices
// reach script through callbacks on the bar.
//
// Where things live:
//   records, layout, drawing, mouse, opening and closing ..... guiMenuBar.cpp
//   script methods ........................................... guiMenuBarFunctions.cpp
//   the drop-down list and the backgrounds ..................... guiMenuTextListCtrl.*, guiMenuBackgroundCtrl.*
#include "core/resManager.h"
#include "gui/controls/guiTickCtrl.h"
#include "ygl/gFont.h"

#include <memory>
#include <string>
#include <vector>

class GuiMenuBackgroundCtrl;
class GuiSubmenuBackgroundCtrl;
class GuiMenuTextListCtrl;
class GuiTextListCtrl;

class GuiMenuBar : public GuiTickCtrl
{
   typedef GuiTickCtrl Parent;

public:
   struct Menu;

   struct MenuItem
   {
      std::string text;
      S32 id = 0;
      std::string accelerator;  ///< empty: none
      U32 acceleratorIndex = 0;  ///< 0: none
      bool enabled = true;
      bool visible = true;
      S32 bitmapIndex = -1;
      S32 checkGroup = -1;
      bool isSubmenu = false;
      std::vector<std::unique_ptr<MenuItem>> submenuItems;
      Menu* parentMenu = nullptr;  ///< set for submenu items
   };
   typedef std::vector<std::unique_ptr<MenuItem>> ItemList;

   struct Menu
   {
      std::string text;
      S32 id = 0;
      RectI bounds;
      bool visible = true;
      S32 bitmapIndex = -1;
      bool bitmapOnly = false;
      bool drawBorder = true;
      ItemList items;
   };

   GuiMenuBar();
   ~GuiMenuBar() override;
   static void initPersistFields();

   // ---- GuiControl ----------------------------------------------------------------
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   /// Lays the menus out when a change asked for it.
   void onPreRender() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   /// Registers the accelerator of every menu item (index 1 and up).
   void registerAccelerators() override;
   void onAcceleratorDown(U32 index) override;
   /// Opens the mouse-down menu.
   void onAction() override;
   /// Counts the ticks the pointer rests over the menus.
   void processTick() override;

   // ---- Records ----------------------------------------------------------------------
   /// A key starting with a digit is an id, anything else a text compared case-insensitively.
   Menu* findMenu(const char* key);
   static MenuItem* findMenuItem(Menu* menu, const char* key);
   MenuItem* findSubmenuItem(Menu* menu, const char* itemKey, const char* submenuKey);

   void clearMenus();
   Menu* addMenu(const char* text, S32 id);
   static MenuItem* addMenuItem(Menu* menu, const char* text, S32 id, const char* accelerator, S32 checkGroup);
   static MenuItem* addSubmenuItem(Menu* menu, MenuItem* parent, const char* text, S32 id, const char* accelerator,
                                   S32 checkGroup);
   void removeMenuItem(Menu* menu, MenuItem* item);
   void clearMenuItems(Menu* menu);
   void clearSubmenuItems(MenuItem* item);
   /// Checks (showing the check mark, unchecking the others of its group in list) or unchecks.
   void setItemChecked(ItemList& list, MenuItem* item, bool checked);
   void setMenuText(Menu* menu, const char* text);
   void setMenuBitmap(Menu* menu, S32 index, bool bitmapOnly, bool drawBorder);
   void setMenuVisible(Menu* menu, bool visible);
   void setMargins(S32 horizontal, S32 vertical, S32 bitmapToText);
   void setCheckmarkBitmapIndex(S32 index) { mCheckmarkBitmapIndex = index; }
   void requestLayout() { mLayoutNeeded = true; }

   const std::vector<std::unique_ptr<Menu>>& getMenus() const { return mMenus; }
   Menu* getMouseDownMenu() const { return mMouseDownMenu; }
   Menu* getMouseOverMenu() const { return mMouseOverMenu; }
   GuiMenuTextListCtrl* getMenuList() const;
   GuiMenuTextListCtrl* getSubmenuList() const;
   const Point2I& getMaxBitmapSize() const { return mMaxBitmapSize; }

   // ---- Opening and closing (used by the drop-down list and the backgrounds) --------
   /// Closes the open submenu, then the menu; a selected row chooses its item.
   void closeMenu();
   void closeSubmenu();
   /// The main list's row under the pointer changed: opens or closes submenus.
   void onListRowHighlighted(S32 row);
   /// A move or drag over the bar while a menu is open: switches to the menu under point.
   void onBackgroundMove(const Point2I& canvasPoint);
   /// The menu under a point in the bar's coordinates, or null.
   Menu* findHitMenu(const Point2I& localPoint);

   /// The three cells of a bitmap index are all in the profile's bitmap array.
   bool hasBitmapCells(S32 bitmapIndex) const;
   /// Cell index of the profile's bitmap array, or null when the array lacks it.
   const RectI* bitmapCell(S32 cellIndex) const;

   DECLARE_CONOBJECT(GuiMenuBar);

private:
   std::vector<std::unique_ptr<Menu>> mMenus;
   SimObjectPtr<GuiMenuBackgroundCtrl> mBackground;
   SimObjectPtr<GuiMenuTextListCtrl> mTextList;
   SimObjectPtr<GuiSubmenuBackgroundCtrl> mSubmenuBackground;
   SimObjectPtr<GuiMenuTextListCtrl> mSubmenuTextList;
   Menu* mMouseDownMenu;
   Menu* mMouseOverMenu;
   MenuItem* mOpenSubmenuItem;
   bool mLayoutNeeded;
   U32 mNextAcceleratorIndex;
   Point2I mMaxBitmapSize;
   S32 mCheckmarkBitmapIndex;
   S32 mPadding;
   S32 mHorizontalMargin;
   S32 mVerticalMargin;
   S32 mBitmapToTextSpacing;
   S32 mHoverTicks;
   bool mPointerInBar;
   S32 mHoverThreshold;
   Resource<GFont> mFont;

   void layoutMenus();
   S32 cellWidth(S32 bitmapIndex) const;
   /// Clears the bar's references into a record about to be freed.
   void forgetMenu(const Menu* menu);
   void forgetItem(const MenuItem* item);
   /// The index-th visible item of a list, or null.
   static MenuItem* visibleItem(ItemList& items, S32 index);
   /// Chooses the item: "onMenuItemSelect" with its menu when it is enabled.
   void chooseItem(Menu* menu, MenuItem* item);
   /// A list over the visible items; false (nothing made) when there is none.
   GuiMenuTextListCtrl* buildList(ItemList& items, bool submenu, S32 rowHeight);
   /// Registers list, background and a frame at framePosition, pushes the background
   /// one layer above the bar and gives the list the focus; false when the bar went away.
   bool showList(GuiMenuTextListCtrl* list, GuiMenuBackgroundCtrl* background, Point2I framePosition);
   void openSubmenu(MenuItem* item, S32 row);
   /// Pops and destroys a background (after the current event).
   static void dropBackground(GuiMenuBackgroundCtrl* background);
   /// The selected row of a list, -1 when none or no list.
   static S32 selectedRow(GuiTextListCtrl* list);
   void setMouseOverMenu(Menu* menu);
   bool ownsMenu(const Menu* menu) const;
   /// The item is one of the menu's own (not a submenu item) and the menu is on the bar.
   bool ownsItem(const Menu* menu, const MenuItem* item) const;
};
