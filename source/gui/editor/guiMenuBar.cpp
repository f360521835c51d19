// GuiMenuBar: menu and item records, layout, drawing, mouse and keys, opening and closing lists.
#include "gui/editor/guiMenuBar.h"

#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleReturn.h"
#include "console/consoleTypes.h"
#include "console/numberText.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/core/guiProfiles.h"
#include "gui/editor/guiMenuBackgroundCtrl.h"
#include "gui/editor/guiMenuTextListCtrl.h"
#include "platform/platformString.h"
#include "sim/actionMap.h"
#include "ygl/dgl.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

// Draws a bar of menus and opens the pressed menu's items as a list over the canvas, with a second
// list for a submenu. A press sets mMouseDownMenu and runs through onAction, buildList and
// showList; closing reads the selected row, drops the background and then reports the choice to
// script through chooseItem. The bar owns its menu and item records, while mMouseDownMenu,
// mMouseOverMenu and mOpenSubmenuItem merely point at them. Script callbacks may delete the bar or
// change its records, so a Hold and the owns methods guard what follows them.
IMPLEMENT_CONOBJECT(GuiMenuBar);

namespace {

/// Row texts carry a bitmap index + 2 in one unsigned byte: 253 is the largest that fits.
const S32 MaxRowBitmapIndex = 253;

bool startsWithDigit(const char* key)
{
   // The cast keeps characters above 127 from reaching isdigit as negative values, for which its
   // behaviour is undefined.
   return key && std::isdigit(static_cast<unsigned char>(key[0]));
}

/// Whether a key that starts with a digit names the id: a whole number beyond
/// the 32-bit range names none.
bool idMatches(const char* key, S32 id)
{
   S32 keyId;
   return scriptWholeNumberWithin(key ? key : "", S32_MIN, S32_MAX, keyId) && keyId == id;
}

/// Whether a record of that id and text matches a lookup key.
bool keyMatches(const char* key, S32 id, const std::string& text)
{
   // A leading digit commits the lookup to ids: the key "2" finds the record with id 2, not one
   // whose text is "2" under another id. A key such as "-5" starts with no digit and is compared
   // as text.
   if (startsWithDigit(key))
      return idMatches(key, id);
   return strEqualsNoCase(text.c_str(), key ? key : "");
}

// Gives 0 while there is no font, so measuring needs no check by the callers.
U32 textWidth(GFont* font, const std::string& text)
{
   return font ? font->getStrNWidth(reinterpret_cast<const UTF8*>(text.c_str()), U32(text.size())) : 0;
}

const char* intText(S32 value)
{
   return Con::getIntArg(value);
}

}  // namespace

GuiMenuBar::GuiMenuBar()
   : mMouseDownMenu(nullptr),
     mMouseOverMenu(nullptr),
     mOpenSubmenuItem(nullptr),
     mLayoutNeeded(true),
     mNextAcceleratorIndex(0),
     mMaxBitmapSize(0, 0),
     mCheckmarkBitmapIndex(0),
     mPadding(0),
     mHorizontalMargin(6),
     mVerticalMargin(1),
     mBitmapToTextSpacing(2),
     mHoverTicks(0),
     mPointerInBar(false),
     mHoverThreshold(30)
{
   setProcessTicks(false);
}

GuiMenuBar::~GuiMenuBar()
{
   clearMenus();
   mFont = nullptr;
}

void GuiMenuBar::initPersistFields()
{
   Parent::initPersistFields();
   addFieldV("Padding", TypeS32, FIELD_OFFSET(GuiMenuBar, mPadding), GuiCoordinateValidator::whole());
}

GuiMenuTextListCtrl* GuiMenuBar::getMenuList() const
{
   return mTextList;
}

GuiMenuTextListCtrl* GuiMenuBar::getSubmenuList() const
{
   return mSubmenuTextList;
}

// ---- Records ----

GuiMenuBar::Menu* GuiMenuBar::findMenu(const char* key)
{
   // The first match wins, so among menus with the same id or text the one added earliest is
   // found.
   for (std::unique_ptr<Menu>& menu : mMenus)
      if (keyMatches(key, menu->id, menu->text))
         return menu.get();
   return nullptr;
}

GuiMenuBar::MenuItem* GuiMenuBar::findMenuItem(Menu* menu, const char* key)
{
   if (!menu)
      return nullptr;
   for (std::unique_ptr<MenuItem>& item : menu->items)
      if (keyMatches(key, item->id, item->text))
         return item.get();
   return nullptr;
}

GuiMenuBar::MenuItem* GuiMenuBar::findSubmenuItem(Menu* menu, const char* itemKey, const char* submenuKey)
{
   if (!menu)
      return nullptr;
   // The item key decides for both: ids for both, or texts for both.
   const bool byId = startsWithDigit(itemKey);
   MenuItem* item = findMenuItem(menu, itemKey);
   // Submenu entries are searched only while the item is marked as a submenu; otherwise the result
   // is null even if entries exist.
   if (!item || !item->isSubmenu || item->submenuItems.empty())
      return nullptr;
   for (std::unique_ptr<MenuItem>& sub : item->submenuItems)
   {
      if (byId ? idMatches(submenuKey, sub->id)
               : strEqualsNoCase(sub->text.c_str(), submenuKey ? submenuKey : ""))
         return sub.get();
   }
   return nullptr;
}

void GuiMenuBar::clearMenus()
{
   while (!mMenus.empty())
   {
      // The pointers into this menu are reset while it still exists, since forgetMenu has to walk
      // its items.
      forgetMenu(mMenus.back().get());
      mMenus.pop_back();
   }
   mLayoutNeeded = true;
}

// The vector holds unique_ptr, so the returned pointer stays valid while more menus are added and
// ends only with the removal of this record.
GuiMenuBar::Menu* GuiMenuBar::addMenu(const char* text, S32 id)
{
   auto menu = std::make_unique<Menu>();
   menu->text = text ? text : "";
   menu->id = id;
   mMenus.push_back(std::move(menu));
   mLayoutNeeded = true;
   return mMenus.back().get();
}

namespace {

std::unique_ptr<GuiMenuBar::MenuItem> makeItem(const char* text, S32 id, const char* accelerator, S32 checkGroup)
{
   auto item = std::make_unique<GuiMenuBar::MenuItem>();
   item->text = text ? text : "";
   item->id = id;
   item->accelerator = accelerator ? accelerator : "";
   // A text that starts with '-' makes a disabled item: its row is set inactive and chooseItem
   // ignores it. An empty text stays enabled, and is tested first so that no character is read
   // from it.
   item->enabled = item->text.empty() || item->text[0] != '-';
   item->checkGroup = checkGroup;
   return item;
}

}  // namespace

GuiMenuBar::MenuItem* GuiMenuBar::addMenuItem(Menu* menu, const char* text, S32 id, const char* accelerator,
                                              S32 checkGroup)
{
   menu->items.push_back(makeItem(text, id, accelerator, checkGroup));
   return menu->items.back().get();
}

GuiMenuBar::MenuItem* GuiMenuBar::addSubmenuItem(Menu* menu, MenuItem* parent, const char* text, S32 id,
                                                 const char* accelerator, S32 checkGroup)
{
   parent->submenuItems.push_back(makeItem(text, id, accelerator, checkGroup));
   MenuItem* item = parent->submenuItems.back().get();
   item->parentMenu = menu;
   return item;
}

// Must run before the item is freed. A stale address here could later equal that of a new item,
// and onListRowHighlighted would take that item for the one already open.
void GuiMenuBar::forgetItem(const MenuItem* item)
{
   if (mOpenSubmenuItem == item)
      mOpenSubmenuItem = nullptr;
}

void GuiMenuBar::forgetMenu(const Menu* menu)
{
   for (const std::unique_ptr<MenuItem>& item : menu->items)
      forgetItem(item.get());
   if (mMouseDownMenu == menu)
      mMouseDownMenu = nullptr;
   if (mMouseOverMenu == menu)
      mMouseOverMenu = nullptr;
}

void GuiMenuBar::removeMenuItem(Menu* menu, MenuItem* item)
{
   forgetItem(item);
   // The item is matched by address, so one that belongs to another menu leaves this list as it
   // is.
   auto found = std::find_if(menu->items.begin(), menu->items.end(),
                             [item](const std::unique_ptr<MenuItem>& entry) { return entry.get() == item; });
   if (found != menu->items.end())
      menu->items.erase(found);
}

void GuiMenuBar::clearMenuItems(Menu* menu)
{
   for (const std::unique_ptr<MenuItem>& item : menu->items)
      forgetItem(item.get());
   menu->items.clear();
}

void GuiMenuBar::clearSubmenuItems(MenuItem* item)
{
   // No pointer needs resetting here: mOpenSubmenuItem names the parent item, which stays, and not
   // one of the entries being freed.
   item->submenuItems.clear();
}

// The check mark is kept as the item's bitmap index, not as a flag of its own. The list passed in
// must be the one that holds the item, because the other members of its group are looked for
// there.
void GuiMenuBar::setItemChecked(ItemList& list, MenuItem* item, bool checked)
{
   if (!checked)
   {
      item->bitmapIndex = -1;
      return;
   }
   // Group -1 means no group. If A and B share group 1 and A is checked, checking B sets A back to
   // -1. Group members showing some other bitmap keep it.
   if (item->checkGroup != -1)
      for (std::unique_ptr<MenuItem>& other : list)
         if (other->checkGroup == item->checkGroup && other->bitmapIndex == mCheckmarkBitmapIndex)
            other->bitmapIndex = -1;
   item->bitmapIndex = mCheckmarkBitmapIndex;
}

void GuiMenuBar::setMenuText(Menu* menu, const char* text)
{
   menu->text = text ? text : "";
   mLayoutNeeded = true;
}

void GuiMenuBar::setMenuBitmap(Menu* menu, S32 index, bool bitmapOnly, bool drawBorder)
{
   menu->bitmapIndex = index;
   menu->bitmapOnly = bitmapOnly;
   menu->drawBorder = drawBorder;
   mLayoutNeeded = true;
}

void GuiMenuBar::setMenuVisible(Menu* menu, bool visible)
{
   menu->visible = visible;
   mLayoutNeeded = true;
   setUpdate();
}

void GuiMenuBar::setMargins(S32 horizontal, S32 vertical, S32 bitmapToText)
{
   mHorizontalMargin = horizontal;
   mVerticalMargin = vertical;
   mBitmapToTextSpacing = bitmapToText;
}

GuiMenuBar::MenuItem* GuiMenuBar::visibleItem(ItemList& items, S32 index)
{
   // Maps a list row back to its item by counting visible items only, the way buildList numbers
   // them. With A, a hidden B and C, row 1 gives C. The countdown runs only for visible items,
   // because the test before it stops first for hidden ones.
   if (index < 0)
      return nullptr;
   for (std::unique_ptr<MenuItem>& item : items)
      if (item->visible && index-- == 0)
         return item.get();
   return nullptr;
}

// ---- Bitmap cells ----

const RectI* GuiMenuBar::bitmapCell(S32 cellIndex) const
{
   // Bad indices, negative ones included, give null, so callers may pass -1 for "no cell".
   GuiControlProfile* profile = mProfile;
   if (!profile || cellIndex < 0 || cellIndex >= S32(profile->mBitmapArrayRects.size()))
      return nullptr;
   return &profile->mBitmapArrayRects[U32(cellIndex)];
}

bool GuiMenuBar::hasBitmapCells(S32 bitmapIndex) const
{
   if (bitmapIndex < 0 || bitmapIndex > MaxRowBitmapIndex)
      return false;
   // Each bitmap takes three cells in a row, for the normal, pressed and hovered look. Testing the
   // last one covers all three: bitmap 2 needs cells 6, 7 and 8.
   return bitmapCell(bitmapIndex * 3 + 2) != nullptr;
}

S32 GuiMenuBar::cellWidth(S32 bitmapIndex) const
{
   // The bound keeps the multiplication within 32 bits: 0x7fffffff / 3 is 715827882, and every
   // smaller index times 3 still fits.
   const RectI* cell = bitmapIndex >= 0 && bitmapIndex < 0x7fffffff / 3 ? bitmapCell(bitmapIndex * 3) : nullptr;
   return cell ? cell->extent.x : 0;
}

// ---- Wake, layout and drawing ----

bool GuiMenuBar::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   mFont = profile ? profile->mFont : Resource<GFont>();
   mMaxBitmapSize.set(0, 0);
   // The largest cell over all bitmaps is kept because buildList reserves that width for the icon
   // column in every row, which lines up the texts of rows with and without an icon.
   if (profile && profile->constructBitmapArray() > 0)
      for (const RectI& cell : profile->mBitmapArrayRects)
      {
         mMaxBitmapSize.x = std::max(mMaxBitmapSize.x, cell.extent.x);
         mMaxBitmapSize.y = std::max(mMaxBitmapSize.y, cell.extent.y);
      }
   // Text widths depend on the font just fetched, so bounds from before are out of date.
   mLayoutNeeded = true;
   return true;
}

void GuiMenuBar::onSleep()
{
   if (mBackground)
   {
      // Closing can run script that deletes the bar. After that no member may be touched, and the
      // parent's onSleep must not be called either.
      Hold self(this);
      if (GuiMenuTextListCtrl* list = mTextList)
         list->setSelectedCell(Point2I(-1, -1));
      closeMenu();
      if (self.removed())
         return;
   }
   Parent::onSleep();
   mFont = nullptr;
}

void GuiMenuBar::onPreRender()
{
   Parent::onPreRender();
   // Layout waits until just before drawing, so any number of changes to the menus costs a single
   // pass.
   if (mLayoutNeeded)
      layoutMenus();
}

void GuiMenuBar::layoutMenus()
{
   mLayoutNeeded = false;
   GFont* font = mFont.getPointer();
   const S32 barHeight = mBounds.extent.y;
   S32 x = mPadding;
   // Visible menus are placed from left to right, each starting where the last one ended. With
   // padding 0, margin 6 and texts 30 and 40 wide, the first spans 0 to 42 and the second 42 to
   // 94. Hidden menus keep their old bounds, so users of bounds must test visible first.
   for (std::unique_ptr<Menu>& menu : mMenus)
   {
      if (!menu->visible)
         continue;
      const S32 text = S32(textWidth(font, menu->text));
      if (menu->bitmapIndex == -1)
         menu->bounds.set(x, 0, text + 2 * mHorizontalMargin, barHeight - 2 * mVerticalMargin);
      else if (!menu->bitmapOnly)
         menu->bounds.set(x, 0, cellWidth(menu->bitmapIndex) + 2 * mHorizontalMargin + text,
                          barHeight + 2 * mVerticalMargin);
      else
         menu->bounds.set(x, 0, cellWidth(menu->bitmapIndex) + 2 * mHorizontalMargin + mBitmapToTextSpacing,
                          barHeight + 2 * mVerticalMargin);
      x += menu->bounds.extent.x;
   }
   mMouseDownMenu = nullptr;
   mMouseOverMenu = nullptr;
}

void GuiMenuBar::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   const RectI ctrlRect(offset, mBounds.extent);
   if (profile->mOpaque)
      drawFilledRect(ctrlRect, profile->mFillColor);
   if (profile->mBorder)
      renderBorder(ctrlRect, profile);

   GFont* font = mFont.getPointer();
   const ColorI white(255, 255, 255, 255);
   // While a menu is pressed or open, hovering over the others changes neither their border nor
   // their bitmap.
   const bool menuOpen = mMouseDownMenu != nullptr;
   for (std::unique_ptr<Menu>& menuRecord : mMenus)
   {
      Menu* menu = menuRecord.get();
      if (!menu->visible)
         continue;
      const RectI& b = menu->bounds;
      const S32 fontHeight = font ? S32(font->getHeight()) : 0;
      // The text is centred by height: a menu 18 high with a 14 high font starts it 2 below the
      // top.
      Point2I textAt(offset.x + b.point.x + mHorizontalMargin,
                     offset.y + b.point.y + ((b.extent.y - fontHeight) >> 1));
      const RectI box(offset.x + b.point.x + 1, offset.y + b.point.y + 1, b.extent.x - 2, b.extent.y - 2);
      if (menu->drawBorder)
      {
         if (menu == mMouseDownMenu)
            renderFilledBorder(box, profile->mBorderColorHL, profile->mFillColorHL);
         else if (!menuOpen && menu == mMouseOverMenu)
            renderFilledBorder(box, profile->mBorderColor, profile->mFillColor);
      }
      if (menu->bitmapIndex != -1)
      {
         // Picks one cell of the three: bitmap 2 draws cell 6, or 7 while pressed, or 8 while
         // hovered with no menu open. An index that cannot be multiplied becomes -1, for which
         // bitmapCell finds nothing to draw.
         S32 index = menu->bitmapIndex >= 0 && menu->bitmapIndex < 0x7fffffff / 3 ? menu->bitmapIndex * 3 : -1;
         if (index >= 0 && menu == mMouseDownMenu)
            index += 1;
         else if (index >= 0 && !menuOpen && menu == mMouseOverMenu)
            index += 2;
         S32 drawnWidth = 0;
         if (const RectI* cell = bitmapCell(index))
         {
            setBitmapModulation(white);
            drawBitmapRegion(profile->mTextureHandle,
                             Point2I(textAt.x, offset.y + b.point.y + (b.extent.y - cell->extent.y) / 2), *cell);
            drawnWidth = cell->extent.x;
         }
         if (menu->bitmapOnly)
            continue;
         textAt.x += drawnWidth + mBitmapToTextSpacing;
      }
      if (font)
      {
         setBitmapTint(profile->getFontColor(GuiControlProfile::ColorNormal));
         drawTextChars(font, textAt, reinterpret_cast<const UTF8*>(menu->text.c_str()), U32(menu->text.size()),
                       profile->mFontColors, 9);
      }
   }
   renderChildControls(offset, updateRect);
}

// ---- Mouse ----

GuiMenuBar::Menu* GuiMenuBar::findHitMenu(const Point2I& localPoint)
{
   // The point must be local to the bar, as the bounds are. Null means a spot that no visible menu
   // covers.
   for (std::unique_ptr<Menu>& menu : mMenus)
      if (menu->visible && menu->bounds.pointInRect(localPoint))
         return menu.get();
   return nullptr;
}

void GuiMenuBar::setMouseOverMenu(Menu* menu)
{
   if (menu == mMouseOverMenu)
      return;
   // Entering a menu restarts the hover count. Moving to an empty part of the bar passes null,
   // which leaves the count running because the pointer is still inside.
   if (menu)
   {
      mHoverTicks = 0;
      mPointerInBar = true;
   }
   mMouseOverMenu = menu;
   setUpdate();
}

void GuiMenuBar::onMouseDown(const GuiEvent& event)
{
   Menu* hit = findHitMenu(globalToLocalCoord(event.mousePoint));
   // A press beside the menus stores null, and onAction then returns at once.
   mMouseDownMenu = hit;
   mMouseOverMenu = hit;
   setUpdate();
   onAction();
}

void GuiMenuBar::onMouseUp(const GuiEvent&)
{
   mMouseDownMenu = nullptr;
   setUpdate();
}

void GuiMenuBar::onMouseMove(const GuiEvent& event)
{
   setMouseOverMenu(findHitMenu(globalToLocalCoord(event.mousePoint)));
}

void GuiMenuBar::onMouseDragged(const GuiEvent& event)
{
   Menu* hit = findHitMenu(globalToLocalCoord(event.mousePoint));
   // Without this test every drag event over the same menu would run onAction again and reopen it.
   if (hit == mMouseOverMenu)
      return;
   setMouseOverMenu(hit);
   mMouseDownMenu = hit;
   onAction();
}

void GuiMenuBar::onMouseLeave(const GuiEvent&)
{
   if (mMouseOverMenu)
      setUpdate();
   mMouseOverMenu = nullptr;
   // Read before the reset below, so that "0" is sent only when the hover count had reached the
   // threshold. The callback comes last because the script may delete the bar.
   const bool announced = mPointerInBar && mHoverTicks >= mHoverThreshold;
   mPointerInBar = false;
   mHoverTicks = 0;
   if (announced)
      Con::executef(this, 2, "onMouseInMenu", "0");
}

void GuiMenuBar::processTick()
{
   if (!mPointerInBar || mHoverTicks > mHoverThreshold)
      return;
   if (++mHoverTicks == mHoverThreshold)
   {
      // Steps past the threshold so that the callback is not repeated: with a threshold of 30, the
      // 30th tick leaves the count at 31, and the next tick returns at the first test.
      mHoverTicks++;
      Con::executef(this, 2, "onMouseInMenu", "1");
   }
}

// ---- Accelerators ----

void GuiMenuBar::registerAccelerators()
{
   Parent::registerAccelerators();
   GuiCanvas* root = getRoot();
   // Item numbers start at 1, because 0 stands for the bar's own accelerator.
   mNextAcceleratorIndex = 1;
   for (std::unique_ptr<Menu>& menu : mMenus)
      for (std::unique_ptr<MenuItem>& item : menu->items)
      {
         if (item->accelerator.empty())
            continue;
         ActionMap::EventDescriptor descriptor;
         if (root && ActionMap::createEventDescriptor(item->accelerator.c_str(), &descriptor))
            root->addAcceleratorKey(this, mNextAcceleratorIndex, descriptor.eventCode, descriptor.flags);
         // The number is given out even when the key text could not be parsed; in that case no key
         // was registered for it.
         item->acceleratorIndex = mNextAcceleratorIndex++;
      }
}

void GuiMenuBar::onAcceleratorDown(U32 index)
{
   // Index 0 is the bar's own accelerator, which no item carries.
   if (index == 0)
      return;
   for (std::unique_ptr<Menu>& menuRecord : mMenus)
   {
      if (!menuRecord->visible)
         continue;
      for (std::unique_ptr<MenuItem>& itemRecord : menuRecord->items)
      {
         if (itemRecord->acceleratorIndex != index)
            continue;
         Menu* menu = menuRecord.get();
         MenuItem* item = itemRecord.get();
         Hold self(this);
         // Copied because the script may free the menu while its text is still in use as an
         // argument.
         const std::string text = menu->text;
         Con::executef(this, 3, "onMenuSelect", intText(menu->id), text.c_str());
         // The script may have changed the menus: choose only what is still there.
         if (!self.removed() && ownsItem(menu, item) && item->visible)
            chooseItem(menu, item);
         // Both loops must end here, since the script may have changed the vectors they walk.
         return;
      }
   }
}

bool GuiMenuBar::ownsMenu(const Menu* menu) const
{
   // Compares addresses without reading through the pointer, so a null or already freed menu may
   // be passed.
   for (const std::unique_ptr<Menu>& entry : mMenus)
      if (entry.get() == menu)
         return true;
   return false;
}

bool GuiMenuBar::ownsItem(const Menu* menu, const MenuItem* item) const
{
   // The menu has to be confirmed first; only then may its items be read.
   if (!ownsMenu(menu))
      return false;
   for (const std::unique_ptr<MenuItem>& entry : menu->items)
      if (entry.get() == item)
         return true;
   return false;
}

// ---- Choosing, opening and closing ----

void GuiMenuBar::chooseItem(Menu* menu, MenuItem* item)
{
   // Accepts null so that callers can hand over the result of visibleItem unchecked.
   if (!menu || !item || !item->enabled)
      return;
   // Everything the script receives is copied first, as it may delete these records during the
   // call.
   const std::string menuText = menu->text;
   const std::string itemText = item->text;
   const S32 menuId = menu->id;
   const S32 itemId = item->id;
   char menuIdText[16];
   char itemIdText[16];
   std::snprintf(menuIdText, sizeof(menuIdText), "%d", menuId);
   std::snprintf(itemIdText, sizeof(itemIdText), "%d", itemId);
   Con::executef(this, 5, "onMenuItemSelect", menuIdText, menuText.c_str(), itemIdText, itemText.c_str());
}

GuiMenuTextListCtrl* GuiMenuBar::buildList(ItemList& items, bool submenu, S32 rowHeight)
{
   GFont* font = mFont.getPointer();
   S32 textMax = 0;
   S32 accelMax = 0;
   S32 visibleCount = 0;
   // The first pass measures the visible items, because the column positions must be known before
   // rows are added.
   for (std::unique_ptr<MenuItem>& item : items)
   {
      if (!item->visible)
         continue;
      visibleCount++;
      textMax = std::max(textMax, S32(textWidth(font, item->text)));
      accelMax = std::max(accelMax, S32(textWidth(font, item->accelerator)));
   }
   // Null tells the caller that there is nothing to open. Otherwise the list comes back
   // unregistered, and showList takes it over.
   if (!visibleCount)
      return nullptr;

   GuiMenuTextListCtrl* list = new GuiMenuTextListCtrl(this, submenu);
   list->setControlProfile(mProfile);
   // For accelerators 40 wide, bitmaps 16 and texts 80, a row is 40 + 32 + 80 + 6 = 158 wide, and
   // the text and accelerator columns start at 17 and 101.
   list->setCellSize(Point2I(accelMax + 2 * mMaxBitmapSize.x + textMax + 6, rowHeight));
   list->setRowHeight(rowHeight);
   list->setColumns(-1, mMaxBitmapSize.x + 1, mMaxBitmapSize.x + textMax + 5);

   S32 row = 0;
   for (std::unique_ptr<MenuItem>& item : items)
   {
      if (!item->visible)
         continue;
      std::string text;
      // Two marker bytes lead each row: the bitmap index + 2, or 1 for none, then 2 for an item
      // that is a submenu, or 1. Bitmap 3 gives 5. Neither byte can be 0, which would end the C
      // string passed to addEntry.
      text += char(hasBitmapCells(item->bitmapIndex) ? U8(item->bitmapIndex + 2) : U8(1));
      text += char(!submenu && item->isSubmenu ? 2 : 1);
      text += '\t';
      text += item->text;
      text += '\t';
      text += item->accelerator;
      list->addEntry(row, text.c_str());
      if (!item->enabled)
         list->setEntryActive(row, false);
      row++;
   }
   return list;
}

bool GuiMenuBar::showList(GuiMenuTextListCtrl* list, GuiMenuBackgroundCtrl* background, Point2I framePosition)
{
   Hold self(this);
   GuiCanvas* root = getRoot();
   GuiControl* frame = new GuiControl;
   frame->setControlProfile(mProfile);
   frame->setPositionDirect(framePosition);
   // The frame is 6 larger than the list, which sits at (3, 3), leaving an edge of 3 on each side.
   frame->setExtent(list->getExtent() + Point2I(6, 6));
   list->setPositionDirect(Point2I(3, 3));
   background->setPositionDirect(Point2I(0, 0));
   background->setExtent(root ? root->getExtent() : Point2I(0, 0));

   // On failure, objects not yet registered are freed with delete and registered ones with
   // deleteObject, so each later step has a different clean-up.
   if (!list->registerObject())
   {
      delete list;
      delete frame;
      delete background;
      return false;
   }
   // Watches the list as well as the bar, since either may be gone once the dialog has been
   // pushed.
   Hold heldList(list);
   if (!background->registerObject())
   {
      list->deleteObject();
      delete frame;
      delete background;
      return false;
   }
   if (!frame->registerObject())
   {
      list->deleteObject();
      background->deleteObject();
      delete frame;
      return false;
   }
   background->addObject(frame);
   frame->addObject(list);
   if (self.removed())
   {
      background->deleteObject();
      return false;
   }
   // One layer above the bar, which lets the background find the bar by searching the layers below
   // its own.
   if (root)
      root->pushDialog(background, getLayer() + 1);
   if (self.removed())
      return false;
   if (!heldList.removed())
   {
      // Waking sized the rows by the font; the list keeps the height it was made with.
      const Point2I cell = list->getCellSize();
      list->setCellSize(Point2I(cell.x, list->getRowHeight()));
      // The height follows the row count: 5 rows of 16 make a list 80 high.
      list->resize(list->getPosition(), Point2I(cell.x, list->getRowHeight() * S32(list->getRowCount())));
      list->setFirstResponder();
   }
   return !self.removed();
}

void GuiMenuBar::onAction()
{
   if (!mMouseDownMenu)
      return;
   Hold self(this);
   if (mBackground)
   {
      // Opening over an open menu: the old one goes first, without a choice.
      Menu* keep = mMouseDownMenu;
      if (GuiMenuTextListCtrl* list = mTextList)
         list->setSelectedCell(Point2I(-1, -1));
      closeMenu();
      if (self.removed())
         return;
      mMouseDownMenu = keep;
   }
   Menu* menu = mMouseDownMenu;
   const std::string text = menu->text;
   Con::executef(this, 3, "onMenuSelect", intText(menu->id), text.c_str());
   // If the script removed this menu, forgetMenu has reset mMouseDownMenu, so a mismatch means
   // that the local pointer may be dangling. Items the script added are still picked up, as the
   // list is built afterwards.
   if (self.removed() || mMouseDownMenu != menu)
      return;

   GFont* font = mFont.getPointer();
   GuiMenuTextListCtrl* list = buildList(menu->items, false, font ? S32(font->getHeight()) + 2 : 2);
   if (!list)
   {
      // With no visible item nothing opens, so the pressed look ends here.
      mMouseDownMenu = nullptr;
      setUpdate();
      return;
   }
   GuiMenuBackgroundCtrl* background = new GuiMenuBackgroundCtrl(this, list);
   mTextList = list;
   mBackground = background;

   const Point2I menuCorner = localToGlobalCoord(menu->bounds.point);
   Point2I framePosition(menuCorner.x, menuCorner.y + menu->bounds.extent.y);
   const S32 frameHeight = list->getExtent().y + 6;
   GuiCanvas* root = getRoot();
   // A list that would pass the bottom of the canvas opens upwards. On a canvas 600 high, a menu
   // at 580 with height 20 and a frame of 106 would end at 706, so the frame is put at 580 - 106 =
   // 474.
   if (root && framePosition.y + frameHeight > root->getExtent().y)
      framePosition.y = menuCorner.y - frameHeight;
   if (!showList(list, background, framePosition))
      return;
   setUpdate();
}

void GuiMenuBar::onListRowHighlighted(S32 row)
{
   // A negative row is ignored, so a submenu stays open when no row is highlighted.
   if (row < 0 || !mMouseDownMenu)
      return;
   MenuItem* item = visibleItem(mMouseDownMenu->items, row);
   // Further highlights of the same row must not close and reopen its submenu.
   if (item == mOpenSubmenuItem)
      return;
   Hold self(this);
   closeSubmenu();
   if (self.removed() || !item || !mMouseDownMenu)
      return;
   // The submenu's own choice may have changed the items: look the row up again.
   item = visibleItem(mMouseDownMenu->items, row);
   if (item && item->isSubmenu && !item->submenuItems.empty())
      openSubmenu(item, row);
}

void GuiMenuBar::openSubmenu(MenuItem* item, S32 row)
{
   Hold self(this);
   Menu* menu = mMouseDownMenu;
   // Set before the callback so that the test after it notices a script that removed the item or
   // closed the menu.
   mOpenSubmenuItem = item;
   const std::string text = item->text;
   Con::executef(this, 3, "onSubmenuSelect", intText(item->id), text.c_str());
   if (self.removed() || mOpenSubmenuItem != item || mMouseDownMenu != menu || !mTextList)
      return;

   GFont* font = mFont.getPointer();
   GuiMenuTextListCtrl* list = buildList(item->submenuItems, true, font ? S32(font->getHeight()) + 3 : 3);
   if (!list)
   {
      mOpenSubmenuItem = nullptr;
      return;
   }
   GuiMenuTextListCtrl* mainList = mTextList;
   const Point2I mainCell = mainList->getCellSize();
   const RectI r(mainList->localToGlobalCoord(mainList->getPosition()), mainList->getExtent());
   const Point2I frameExtent = list->getExtent() + Point2I(6, 6);
   Point2I framePosition(r.point.x + r.extent.x, r.point.y + row * mainCell.y - 6);
   if (GuiCanvas* root = getRoot())
   {
      // Too low a frame moves up. With a row 16 high, a frame at 494 and a list 102 high, the
      // frame ends at 602 on a canvas of 600; it moves by 16 - 102 + 9 = -77 to 417.
      if (framePosition.y + frameExtent.y > root->getExtent().y)
         framePosition.y += mainCell.y - list->getExtent().y + 9;
      // Too wide a frame moves to the other side of the main list. At 700 with a submenu list 120
      // wide and main rows of 158, it moves by 284 to 416 and ends at 542, which is 700 - 158.
      if (framePosition.x + frameExtent.x > root->getExtent().x)
         framePosition.x -= list->getExtent().x + mainCell.x + 6;
   }
   GuiSubmenuBackgroundCtrl* background = new GuiSubmenuBackgroundCtrl(this, list);
   mSubmenuTextList = list;
   mSubmenuBackground = background;
   showList(list, background, framePosition);
}

S32 GuiMenuBar::selectedRow(GuiTextListCtrl* list)
{
   // A missing list reads as -1, which the closing methods take as no choice.
   return list ? list->getSelectedRow() : -1;
}

void GuiMenuBar::dropBackground(GuiMenuBackgroundCtrl* background)
{
   if (!background)
      return;
   // The background is popped only if it sits on a canvas; the cast gives null for any other group
   // or none.
   if (GuiCanvas* canvas = dynamic_cast<GuiCanvas*>(background->getGroup()))
      canvas->popDialog(background);
   // Closing may be running inside the background's own onMouseDown, so the deletion is left to
   // deleteAfterCall.
   GuiControl::deleteAfterCall(background);
}

void GuiMenuBar::closeSubmenu()
{
   GuiSubmenuBackgroundCtrl* background = mSubmenuBackground;
   const S32 row = selectedRow(mSubmenuTextList);
   MenuItem* parent = mOpenSubmenuItem;
   Menu* menu = mMouseDownMenu;
   // The members are cleared before anything else runs, so a nested close finds nothing to do. The
   // row was read above, while the list still existed.
   mSubmenuBackground = nullptr;
   mSubmenuTextList = nullptr;
   mOpenSubmenuItem = nullptr;
   if (!background)
      return;
   Hold self(this);
   dropBackground(background);
   // The parent item is checked by address before its entries are read, as it may have been
   // removed meanwhile.
   if (self.removed() || row < 0 || !parent || !ownsItem(menu, parent))
      return;
   chooseItem(menu, visibleItem(parent->submenuItems, row));
}

void GuiMenuBar::closeMenu()
{
   Hold self(this);
   // The submenu closes first, while mMouseDownMenu still names the menu its choice belongs to.
   closeSubmenu();
   if (self.removed())
      return;
   GuiMenuBackgroundCtrl* background = mBackground;
   const S32 row = selectedRow(mTextList);
   Menu* menu = mMouseDownMenu;
   mBackground = nullptr;
   mTextList = nullptr;
   // Cleared before chooseItem, so the script that handles the choice already finds the menu
   // closed.
   mMouseDownMenu = nullptr;
   setUpdate();
   // Taken before the background is dropped; without a canvas the main list's row is not reported.
   const bool haveCanvas = getRoot() != nullptr;
   dropBackground(background);
   // The record must still be on the bar: a script may have changed the menus meanwhile.
   if (!self.removed() && haveCanvas && row >= 0 && ownsMenu(menu))
      chooseItem(menu, visibleItem(menu->items, row));
}

void GuiMenuBar::onBackgroundMove(const Point2I& canvasPoint)
{
   Menu* hit = findHitMenu(globalToLocalCoord(canvasPoint));
   // Moving over the title of the menu that is already open must not close and reopen it.
   if (!hit || hit == mMouseDownMenu)
      return;
   Hold self(this);
   if (GuiMenuTextListCtrl* list = mTextList)
      list->setSelectedCell(Point2I(-1, -1));
   closeMenu();
   // Script run by the close may have removed the menu under the pointer, so its address is
   // checked before use.
   if (self.removed() || !ownsMenu(hit))
      return;
   // closeMenu has reset the pressed menu, and onAction opens whichever one is stored here.
   mMouseDownMenu = hit;
   mMouseOverMenu = hit;
   onAction();
}
