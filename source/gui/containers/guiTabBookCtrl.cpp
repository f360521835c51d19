// GuiTabBookCtrl: tabs along one edge selecting one page.
#include "gui/containers/guiTabBookCtrl.h"

#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "console/numberText.h"
#include "platform/stringTable.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/core/guiProfiles.h"
#include "gui/editor/guiEditorState.h"
#include "ygl/dgl.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// Keeps one entry per page, gives each tab a rectangle and all pages a shared area, and draws the
// tabs itself while the pages render as children. Adding a page appends its entry, lays out the
// tabs, fits the page and selects it; a page that leaves goes through forgetPage, which also
// repairs the active and hover pages. Mouse handling and drawing both read the rectangles of the
// last calculatePageTabs, so that must run before either can be right. Resizing and the
// onTabSelected callback can delete pages or the book, so holds and snapshots guard the code
// around them.
IMPLEMENT_CONOBJECT(GuiTabBookCtrl);

namespace {

const EnumTable::Entry gTabPositionEntries[] = {
   {GuiTabBookCtrl::AlignTop, "Top"},
   {GuiTabBookCtrl::AlignBottom, "Bottom"},
   {GuiTabBookCtrl::AlignLeft, "Left"},
   {GuiTabBookCtrl::AlignRight, "Right"},
};
// The 4 counts the entries above and must change with them.
const EnumTable gTabPositionTable(4, gTabPositionEntries);

/// Cells the profile's bitmap array needs for bitmap tabs and for a bitmap background.
constexpr U32 TabCellCount = 9;
constexpr U32 BackgroundCellCount = 20;
// Index 19 is the twentieth cell, so onRender uses it only when the profile has at least
// BackgroundCellCount rectangles.
constexpr S32 BackgroundCell = 19;

}  // namespace

GuiTabBookCtrl::GuiTabBookCtrl()
   : mPageRect(0, 0, 0, 0),
     mTabRect(0, 0, 0, 0),
     mMinTabWidth(64),
     mTabPosition(AlignTop),
     mLastTabPosition(AlignTop),
     mTabHeight(24),
     mLastTabHeight(24),
     mEmptyTextWidth(0),
     mLastEmptyTextWidth(0),
     mTabMargin(7),
     mHasBitmap(false),
     mBitmapBounds(nullptr)
{
   mBounds.extent.set(400, 300);
   mPages.reserve(16);
}

void GuiTabBookCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("TabPosition", TypeEnum, FIELD_OFFSET(GuiTabBookCtrl, mTabPosition), 1, &gTabPositionTable);
   addFieldV("TabHeight", TypeS32, FIELD_OFFSET(GuiTabBookCtrl, mTabHeight), GuiCoordinateValidator::whole());
   addFieldV("TabMargin", TypeS32, FIELD_OFFSET(GuiTabBookCtrl, mTabMargin), GuiCoordinateValidator::whole());
   addFieldV("MinTabWidth", TypeS32, FIELD_OFFSET(GuiTabBookCtrl, mMinTabWidth), GuiCoordinateValidator::whole());
}

// ---- Life cycle ----

bool GuiTabBookCtrl::onAdd()
{
   Parent::onAdd();
   return true;
}

void GuiTabBookCtrl::onRemove()
{
   Parent::onRemove();
}

bool GuiTabBookCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   // A book without a profile, or whose profile yields no cells, still wakes; its tabs and
   // background are then plain filled rectangles.
   const S32 cells = profile ? profile->constructBitmapArray() : 0;
   mHasBitmap = cells > 0;
   mBitmapBounds = mHasBitmap ? profile->mBitmapArrayRects.address() : nullptr;
   return true;
}

void GuiTabBookCtrl::onSleep()
{
   Parent::onSleep();
}

// ---- Pages ----

void GuiTabBookCtrl::onChildAdded(GuiControl* child)
{
   if (GuiTabPageCtrl* page = dynamic_cast<GuiTabPageCtrl*>(child))
   {
      TabHeaderInfo info;
      info.page = page;
      info.tabRect.set(0, 0, 0, 0);
      // The entry goes in before the layout, so the new tab is counted and mPageRect is right for
      // the resize that follows.
      mPages.push_back(info);
      calculatePageTabs();
      Hold held(page);
      page->resize(mPageRect.point, mPageRect.extent);
      // The resize may have deleted the page or moved it to another parent; only a page still in
      // this book is selected.
      if (!held.removed() && page->getGroup() == this)
         selectPage(page);
      return;
   }

   Con::warnf("GuiTabBookCtrl::onChildAdded - attempting to add NON GuiTabPageCtrl as child page");
   Hold held(child);
   removeObject(child);
   if (held.removed())
      return;
   if (GuiTabPageCtrl* active = mActivePage)
   {
      active->addObject(child);
      return;
   }
   Con::warnf("GuiTabBookCtrl::onChildAdded - unable to find active page to reassign ownership of new child "
              "control to, placing on parent");
   if (GuiControl* parent = getParent())
      parent->addObject(child);
}

// Both removeObject and onChildRemoved come here, so it may run twice for one page; the second
// pass finds no entry and changes nothing. With pages A, B and C and B active, dropping B makes A
// active, while dropping C leaves B.
void GuiTabBookCtrl::forgetPage(GuiControl* child)
{
   for (auto it = mPages.begin(); it != mPages.end(); ++it)
      if (it->page == child)
      {
         mPages.erase(it);
         break;
      }
   if (mActivePage == child)
      mActivePage = nullptr;
   if (mHoverPage == child)
      mHoverPage = nullptr;
   if (mPages.empty())
      mActivePage = nullptr;
   else if (!mActivePage)
      mActivePage = mPages.front().page;
}

void GuiTabBookCtrl::removeObject(SimObject* object)
{
   // A page moved elsewhere leaves the book as a deleted one does.
   if (GuiControl* child = dynamic_cast<GuiControl*>(object); child && child->getGroup() == this)
      forgetPage(child);
   Parent::removeObject(object);
}

void GuiTabBookCtrl::onChildRemoved(GuiControl* child)
{
   forgetPage(child);
}

void GuiTabBookCtrl::addNewPage()
{
   GuiTabPageCtrl* page = new GuiTabPageCtrl();
   page->setDataField(StringTable->insert("profile"), nullptr, "GuiTabPageProfile");
   if (!page->registerObject())
   {
      // A page that failed to register has no owner yet, so it is deleted here.
      delete page;
      return;
   }
   // 64 bytes are enough: 11 letters, two ids of at most 10 digits, the underscore and the
   // terminator make 33.
   char name[64];
   std::snprintf(name, sizeof(name), "TabBookPage%u_%u", getId(), page->getId());
   page->assignName(name);
   addObject(page);
}

void GuiTabBookCtrl::selectPage(GuiTabPageCtrl* page)
{
   // The callback may add, remove or delete pages, or this book: walk a snapshot.
   Hold self(this);
   // The two vectors run in step: held[i] tells whether pages[i] still exists before the pointer
   // is used. Looping over mPages itself would break once the callback adds or removes entries.
   std::vector<GuiTabPageCtrl*> pages;
   std::vector<Hold> held;
   pages.reserve(mPages.size());
   held.reserve(mPages.size());
   for (const TabHeaderInfo& info : mPages)
   {
      pages.push_back(info.page);
      held.emplace_back(info.page);
   }
   for (U32 i = 0; i < pages.size(); i++)
   {
      GuiTabPageCtrl* current = held[i].removed() ? nullptr : pages[i];
      if (!current || current->getGroup() != this)
         continue;
      if (current == page)
      {
         // Set before the callback, so code run by it already finds the new active page.
         mActivePage = current;
         current->setVisible(true);
         // The copy keeps the argument valid while the script runs, even if the script changes the
         // caption or deletes the page.
         const std::string text = current->getText();
         Con::executef(this, 2, "onTabSelected", text.c_str());
         if (self.removed())
            return;
      }
      else
         current->setVisible(false);
   }
}

void GuiTabBookCtrl::selectPage(S32 index)
{
   if (index < 0 || U32(index) >= mPages.size())
      return;
   selectPage(mPages[U32(index)].page);
}

// ---- Layout ----

S32 GuiTabBookCtrl::getTabTextWidth(GuiTabPageCtrl* page)
{
   GuiControlProfile* profile = mProfile;
   const char* text = page ? page->getText() : "";
   GFont* font = profile ? profile->mFont.getPointer() : nullptr;
   // A missing caption or font gives mEmptyTextWidth; calculatePageTabs still raises the tab to
   // mMinTabWidth.
   if (!text[0] || !font)
      return mEmptyTextWidth;
   const UTF8* utf8 = reinterpret_cast<const UTF8*>(text);
   return S32(font->getStrNWidth(utf8, U32(std::strlen(text))));
}

// Shares the spare length of a line equally among its tabs, moving each by what the tabs before it
// gained. Three tabs of 114 in a width of 400 leave 58, so each grows by 19 to 133 and they start
// at 0, 133 and 266; the pixel lost in the division stays free at the end.
void GuiTabBookCtrl::balanceLine(bool row, S32 line, S32 used)
{
   S32 count = 0;
   for (const TabHeaderInfo& info : mPages)
      if ((row ? info.tabRow : info.tabColumn) == line)
         count++;
   // A first tab longer than the whole edge wraps before any tab is on the line; without this test
   // the division below would be by zero.
   if (count == 0)
      return;
   // The result is negative when a lone tab is too long: 500 in a width of 400 gives -100 and
   // shrinks the tab to fit.
   const S32 extra = ((row ? mBounds.extent.x : mBounds.extent.y) - used) / count;
   S32 given = 0;
   for (TabHeaderInfo& info : mPages)
      if ((row ? info.tabRow : info.tabColumn) == line)
      {
         if (row)
         {
            info.tabRect.point.x += given;
            info.tabRect.extent.x += extra;
         }
         else
         {
            info.tabRect.point.y += given;
            info.tabRect.extent.y += extra;
         }
         given += extra;
      }
}

void GuiTabBookCtrl::balanceRow(S32 row, S32 usedWidth)
{
   balanceLine(true, row, usedWidth);
}

void GuiTabBookCtrl::balanceColumn(S32 column, S32 usedHeight)
{
   balanceLine(false, column, usedHeight);
}

// Fills lines with tabs in page order. A line is stretched only when the next tab wraps, so the
// last line keeps its natural lengths. Only rectangles and line numbers change here; layoutPages
// resizes the pages.
void GuiTabBookCtrl::calculatePageTabs()
{
   // With no pages or no tab height, the rectangles keep their last values.
   if (mPages.empty() || mTabHeight <= 0)
      return;
   const Point2I extent = mBounds.extent;
   const S32 height = mTabHeight;
   const bool across = mTabPosition == AlignTop || mTabPosition == AlignBottom;
   // -1 marks a tab as not yet placed, so balanceLine counts only tabs put on a line in this pass,
   // not those of the last layout.
   for (TabHeaderInfo& info : mPages)
      info.tabRow = info.tabColumn = -1;
   // The depth of a number of tab lines, within the coordinate limit however many there are.
   auto lines = [height](S32 count) { return GuiCoordinateValidator::clamp(S64(count) * height); };

   S32 line = 0;
   S32 used = 0;
   for (TabHeaderInfo& info : mPages)
   {
      // With the default margin of 7 and minimum of 64, a caption 100 wide gives 114, and one 40
      // wide gives 54, raised to 64.
      S32 length = getTabTextWidth(info.page) + 2 * mTabMargin;
      if (length < mMinTabWidth)
         length = mMinTabWidth;
      if (across)
      {
         // In a width of 400, three tabs of 114 reach 342; a fourth would end at 456, so row 0 is
         // stretched and the fourth starts row 1.
         if (used + length > extent.x)
         {
            balanceRow(line, used);
            line++;
            used = 0;
         }
         const S32 y = mTabPosition == AlignTop ? lines(line) : extent.y - lines(line + 1);
         info.tabRect.set(used, y, length, height);
         info.tabRow = line;
         info.tabColumn = 0;
      }
      else
      {
         if (used + length > extent.y)
         {
            balanceColumn(line, used);
            line++;
            used = 0;
         }
         const S32 x = mTabPosition == AlignLeft ? lines(line) : extent.x - lines(line + 1);
         info.tabRect.set(x, used, height, length);
         info.tabColumn = line;
         info.tabRow = 0;
      }
      used += length;
   }

   // line is the index of the last line, so two lines of 24 make a band of 48; a 400 by 300 book
   // with top tabs then has a page area of 400 by 252.
   const S32 band = lines(line + 1);
   switch (mTabPosition)
   {
   case AlignBottom:
      mTabRect.set(0, extent.y - band, extent.x, band);
      mPageRect.set(0, 0, extent.x, extent.y - band);
      break;
   case AlignLeft:
      mTabRect.set(0, 0, band, extent.y);
      mPageRect.set(band, 0, extent.x - band, extent.y);
      break;
   case AlignRight:
      mTabRect.set(extent.x - band, 0, band, extent.y);
      mPageRect.set(0, 0, extent.x - band, extent.y);
      break;
   default:
      mTabRect.set(0, 0, extent.x, band);
      mPageRect.set(0, band, extent.x, extent.y - band);
      break;
   }
}

void GuiTabBookCtrl::layoutOnResize(const ResizeInfo& info)
{
   Parent::layoutOnResize(info);
   layoutPages();
}

void GuiTabBookCtrl::layoutPages()
{
   Hold self(this);
   calculatePageTabs();
   // A resize can make children leave the book, so the loop walks a snapshot and checks each
   // child's group before touching it.
   ChildSnapshot children(this);
   for (U32 i = 0; i < children.size(); i++)
   {
      GuiControl* child = children[i];
      if (child && child->getGroup() == this)
         child->resize(mPageRect.point, mPageRect.extent);
      if (self.removed())
         return;
   }
}

void GuiTabBookCtrl::onChildResized(GuiControl* child)
{
   // A page keeps the page area whatever it asks for; stop once it is there.
   if (child && child->getBounds() != mPageRect)
      child->resize(mPageRect.point, mPageRect.extent);
}

void GuiTabBookCtrl::setUpdate()
{
   Parent::setUpdate();
   Parent::setUpdate();
   // A page's setText calls setUpdate on its parent, so this is where a changed caption gets its
   // new tab width.
   calculatePageTabs();
}

void GuiTabBookCtrl::onPreRender()
{
   if (mTabPosition == mLastTabPosition && mTabHeight == mLastTabHeight && mEmptyTextWidth == mLastEmptyTextWidth)
      return;
   // Stored before the layout because layoutPages can return with the book deleted, after which no
   // member may be touched.
   mLastTabPosition = mTabPosition;
   mLastTabHeight = mTabHeight;
   mLastEmptyTextWidth = mEmptyTextWidth;
   layoutPages();
}

// ---- Mouse ----

GuiTabPageCtrl* GuiTabBookCtrl::findHitTab(const Point2I& point)
{
   for (const TabHeaderInfo& info : mPages)
      if (info.tabRect.pointInRect(point))
         return info.page;
   return nullptr;
}

void GuiTabBookCtrl::onMouseDown(const GuiEvent& event)
{
   const Point2I local = globalToLocalCoord(event.mousePoint);
   if (!mTabRect.pointInRect(local))
      return;
   if (GuiTabPageCtrl* page = findHitTab(local))
      selectPage(page);
}

void GuiTabBookCtrl::onMouseMove(const GuiEvent& event)
{
   const Point2I local = globalToLocalCoord(event.mousePoint);
   // A spot in the strip that no tab covers clears the hover page, as findHitTab gives null there.
   if (mTabRect.pointInRect(local))
      mHoverPage = findHitTab(local);
   Parent::onMouseMove(event);
}

void GuiTabBookCtrl::onMouseLeave(const GuiEvent&)
{
   mHoverPage = nullptr;
}

bool GuiTabBookCtrl::onMouseDownEditor(const GuiEvent& event, Point2I)
{
   Hold self(this);
   bool handled = false;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   if (mTabRect.pointInRect(local))
      if (GuiTabPageCtrl* page = findHitTab(local))
      {
         selectPage(page);
         handled = true;
      }
   if (self.removed())
      return handled;
   // This runs after the tab click, so the page just chosen is the one selected in the editor.
   if (gGuiEditorAwake && gAwakeGuiEditor && gAwakeGuiEditor->getCurrentAddSet() == this)
      if (GuiTabPageCtrl* active = mActivePage)
         gAwakeGuiEditor->selectSingle(active);
   return handled;
}

// ---- Drawing ----

void GuiTabBookCtrl::renderTab(const TabHeaderInfo& tab, const Point2I& offset)
{
   // onRender calls this only with a profile set, so the pointer is used without a test.
   GuiControlProfile* profile = mProfile;
   const bool side = mTabPosition == AlignLeft || mTabPosition == AlignRight;
   const bool active = tab.page == mActivePage;
   const bool hover = !active && tab.page == mHoverPage;
   const RectI rect(tab.tabRect.point + offset, tab.tabRect.extent);
   // States 1, 2 and 3 are active, plain and hovered tabs along the top or bottom; 4, 5 and 6 are
   // the same along a side.
   if (mHasBitmap && profile->mBitmapArrayRects.size() >= TabCellCount)
      renderFixedBitmapBordersFilled(active ? (side ? 4 : 1) : hover ? (side ? 6 : 3) : (side ? 5 : 2), rect, profile);
   else
      drawFilledRect(rect, active ? profile->mFillColor : hover ? profile->mFillColorHL : profile->mFillColorNA);

   GFont* font = profile->mFont.getPointer();
   const char* text = tab.page ? tab.page->getText() : "";
   if (!font || !text[0])
      return;
   const S32 textWidth = getTabTextWidth(tab.page);
   const S32 room = side ? rect.extent.y : rect.extent.x;
   S32 shift = 0;
   // A caption too long for its tab starts at the near end whatever the alignment. One of 40 in a
   // room of 100 shifts by 60 when right justified and by 30 when centred.
   if (textWidth <= room)
   {
      if (profile->mAlignment == GuiControlProfile::RightJustify)
         shift = room - textWidth;
      else if (profile->mAlignment == GuiControlProfile::CenterJustify)
         shift = (room - textWidth) / 2;
   }
   const S32 fontHeight = S32(font->getHeight());
   Point2I at = rect.point + profile->mTextOffset;
   if (side)
   {
      at.y += shift;
      // Turned text starts a full font height further across: in a tab 24 wide with a 14 high
      // font, x moves by 5 + 14 = 19.
      at.x += (rect.extent.x - fontHeight) / 2 + fontHeight;
   }
   else
   {
      at.x += shift;
      at.y += (mTabHeight - fontHeight) / 2;
   }
   setBitmapTint(profile->getFontColor(GuiControlProfile::ColorNormal));
   drawTextString(font, at, reinterpret_cast<const UTF8*>(text), profile->mFontColors, side ? -90.0f : 0.0f);
}

void GuiTabBookCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // The modulation is shared drawing state, so the caller's colour is saved here and put back at
   // the end.
   const ColorI saved = getBitmapModulation();
   setBitmapModulation(ColorI(255, 255, 255, 255));
   if (GuiControlProfile* profile = mProfile)
   {
      const RectI bounds(offset, mBounds.extent);
      if (mHasBitmap && profile->mBitmapArrayRects.size() >= BackgroundCellCount)
         renderSizableBitmapBordersFilledIndex(BackgroundCell, bounds, profile);
      else
         drawFilledRect(bounds, profile->mFillColor);
      if (!mPages.empty() && mTabHeight > 0)
         for (const TabHeaderInfo& tab : mPages)
            renderTab(tab, offset);
   }
   renderChildControls(offset, updateRect);
   setBitmapModulation(saved);
}

// ---- Script methods ----

ConsoleMethod(GuiTabBookCtrl, addPage, void, 2, 2, "(no arguments expected)")
{
   object->addNewPage();
}

ConsoleMethod(GuiTabBookCtrl, selectPage, void, 3, 3, "(int pageIndex)")
{
   object->selectPage(S32(scriptWholeNumber(argv[2])));
}
