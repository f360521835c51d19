#pragma once
// A captioned section that shows or hides its content (the first child) by animating
// its own height between the header height and the expanded height on fixed ticks.
#include "gui/controls/guiTickCtrl.h"

class GuiRolloutCtrl : public GuiTickCtrl
{
   typedef GuiTickCtrl Parent;

public:
   GuiRolloutCtrl();
   static void initPersistFields();

   bool onAdd() override;
   bool onWake() override;
   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;
   /// Re-lays the content child below the header, inset by the margin.
   void layoutOnResize(const ResizeInfo& info) override;
   void onChildResized(GuiControl* child) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;

   /// Header, decoration and content heights give the header and expanded rectangles.
   virtual void calculateHeights();
   /// Recomputes the heights; expands at once with a child, else collapses at once.
   virtual void sizeToContents();

   /// One animation step towards the target height; "onCollapsed"/"onExpanded" at the end.
   void processTick() override;

   /// Starts an animation to the height (nothing while one runs).
   void animateTo(S32 height);
   void instantCollapse();
   void instantExpand();

   bool isExpanded() const { return mExpanded; }
   bool isAnimating() const { return mAnimating; }
   const RectI& getHeader() const { return mHeader; }
   const RectI& getExpandedRect() const { return mExpandedRect; }

   /// Cell counts from which the profile's bitmap array draws the rollout.
   static const S32 MinCells = 12;

   DECLARE_CONOBJECT(GuiRolloutCtrl);

private:
   StringTableEntry mCaption;
   RectI mHeader;
   RectI mExpandedRect;
   RectI mChildRect;
   Point2I mMargin;
   bool mExpanded;
   bool mAnimating;
   bool mCollapsing;
   S32 mAnimateDestHeight;
   S32 mAnimateStep;
   S32 mDefaultHeight;
   bool mCanCollapse;
   bool mHasBitmap;
   S32 mCellCount;

   /// Cuts the profile's bitmap array (when there is a profile) and records the count.
   void readCells();
   const RectI& cell(S32 index) const;

   static bool setCollapsed(ConsoleObject* object, const char* data);
   static const char* getCollapsed(ConsoleObject* object, const char* data);
};
