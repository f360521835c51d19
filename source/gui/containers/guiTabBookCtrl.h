#pragma once
// A strip of tabs along one edge and one page below them. Each page is a
// GuiTabPageCtrl child whose text is its tab's caption; tabs that do not fit wrap
// into further rows (or columns for side tabs) and every full line is stretched.
#include "gui/containers/guiTabPageCtrl.h"

#include <vector>

class GuiTabBookCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum TabPosition : S32
   {
      AlignTop = 0,
      AlignBottom = 1,
      AlignLeft = 2,
      AlignRight = 3,
   };

   struct TabHeaderInfo
   {
      GuiTabPageCtrl* page = nullptr;
      S32 tabRow = -1;     ///< the line for top and bottom tabs, the index in a column for side tabs
      S32 tabColumn = -1;  ///< the other way round
      RectI tabRect;       ///< control coordinates
   };

   GuiTabBookCtrl();
   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;
   bool onWake() override;
   void onSleep() override;
   void removeObject(SimObject* object) override;
   void layoutOnResize(const ResizeInfo& info) override;
   void onChildResized(GuiControl* child) override;
   void onChildAdded(GuiControl* child) override;
   void onChildRemoved(GuiControl* child) override;
   void setUpdate() override;
   void onPreRender() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   bool onMouseDownEditor(const GuiEvent& event, Point2I offset) override;

   /// Lays out the tab rectangles, the tab area and the page area.
   void calculatePageTabs();
   /// Places the tabs, then fits every page to the page area.
   void layoutPages();
   /// Stretch the tabs already placed on a full row (column) over the spare width (height).
   void balanceRow(S32 row, S32 usedWidth);
   void balanceColumn(S32 column, S32 usedHeight);
   /// The page whose tab holds a local point, or null.
   GuiTabPageCtrl* findHitTab(const Point2I& point);
   /// Makes a page the active, only visible one and calls "onTabSelected".
   void selectPage(GuiTabPageCtrl* page);
   /// Selects the page of an entry; an index out of range does nothing.
   void selectPage(S32 index);
   /// Creates a page with the tab page profile and adds it.
   void addNewPage();
   S32 getTabTextWidth(GuiTabPageCtrl* page);

   const RectI& getPageRect() const { return mPageRect; }
   const RectI& getTabRect() const { return mTabRect; }
   const std::vector<TabHeaderInfo>& getPages() const { return mPages; }
   GuiTabPageCtrl* getActivePage() const { return mActivePage; }
   GuiTabPageCtrl* getHoverPage() const { return mHoverPage; }

   DECLARE_CONOBJECT(GuiTabBookCtrl);

private:
   RectI mPageRect;
   RectI mTabRect;
   std::vector<TabHeaderInfo> mPages;
   SimObjectPtr<GuiTabPageCtrl> mActivePage;
   SimObjectPtr<GuiTabPageCtrl> mHoverPage;
   S32 mMinTabWidth;
   S32 mTabPosition;
   S32 mLastTabPosition;
   S32 mTabHeight;
   S32 mLastTabHeight;
   S32 mEmptyTextWidth;
   S32 mLastEmptyTextWidth;
   S32 mTabMargin;
   bool mHasBitmap;
   const RectI* mBitmapBounds;

   /// Drops the entry of a page that leaves the book.
   void forgetPage(GuiControl* child);
   /// Stretches the tabs of one line: along x (rows) or y (columns).
   void balanceLine(bool row, S32 line, S32 used);
   void renderTab(const TabHeaderInfo& tab, const Point2I& offset);
};
