#pragma once
// A container that shows its first child (the content) through a smaller window,
// moved with scroll bars, arrow buttons with auto-repeat, the wheel and the keys.
// The bars are drawn from 37 cells of the profile's bitmap array.
#include "gui/core/guiControl.h"
#include "ygl/gTexManager.h"

class GuiScrollCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   /// Parts of the bars, as hit testing, pressing and auto-repeat name them.
   enum Region : S32
   {
      UpArrow = 0,
      DownArrow = 1,
      LeftArrow = 2,
      RightArrow = 3,
      UpPage = 4,
      DownPage = 5,
      LeftPage = 6,
      RightPage = 7,
      VertThumb = 8,
      HorizThumb = 9,
      None = 10,
   };
   enum BarMode : S32
   {
      AlwaysOn = 0,
      AlwaysOff = 1,
      Dynamic = 2,
   };
   /// Cells the bars need; with fewer the bars keep default sizes and draw nothing.
   static constexpr S32 BarCellCount = 37;
   static constexpr S32 DragTolerance = 130;

   GuiScrollCtrl();
   ~GuiScrollCtrl() override;
   static void initPersistFields();

   bool onWake() override;
   void onSleep() override;
   /// Lays out the content area, then passes the sizing rules on to the children.
   void layoutOnResize(const ResizeInfo& info) override;
   void onChildResized(GuiControl* child) override;
   void addObject(SimObject* object) override;
   GuiControl* findHitControl(const Point2I& point, S32 initialLayer = -1) override;
   void onPreRender() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   bool onMouseWheelUp(const GuiEvent& event) override;
   bool onMouseWheelDown(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;

   /// Copies the first child's position and extent; false without children.
   virtual bool calcChildExtents();
   virtual void calcScrollRects();
   virtual void drawVScrollBar(const Point2I& offset);
   virtual void drawHScrollBar(const Point2I& offset);
   virtual void drawScrollCorner(const Point2I& offset);

   /// Scrolls to an absolute position, clamped to the content.
   void scrollTo(S32 x, S32 y);
   void scrollDelta(S32 dx, S32 dy);
   /// Scrolls the least amount that brings rect (content coordinates) into view.
   void scrollRectVisible(RectI rect);
   /// One step of an arrow or page region.
   void scrollByRegion(S32 region);
   /// Lays out the content area, the bars and the thumbs.
   void computeSizes();
   void calcThumbs();
   S32 findHitRegion(const Point2I& point) const;

   const Point2I& getScrollPosition() const { return mScrollOffset; }
   const Point2I& getContentPos() const { return mContentPos; }
   const Point2I& getContentExtent() const { return mContentExt; }
   const Point2I& getChildPos() const { return mChildPos; }
   const Point2I& getChildExtent() const { return mChildExt; }
   bool hasHScrollBar() const { return mHasHScrollBar; }
   bool hasVScrollBar() const { return mHasVScrollBar; }
   bool isHScrollEnabled() const { return mHBarEnabled; }
   bool isVScrollEnabled() const { return mVBarEnabled; }
   S32 getBarThickness() const { return mScrollBarThickness; }
   const Point2I& getChildMargin() const { return mChildMargin; }
   S32 getThumbPos(bool vertical) const { return vertical ? mVThumbPos : mHThumbPos; }
   S32 getThumbSize(bool vertical) const { return vertical ? mVThumbSize : mHThumbSize; }
   S32 getCurrentRegion() const { return mHitRegion; }
   bool isPressed() const { return mDepressed; }

   DECLARE_CONOBJECT(GuiScrollCtrl);

protected:
   const RectI* mBitmapBounds;  ///< the profile's cells while awake with at least BarCellCount
   TextureHandle mTextureHandle;

   Point2I mChildMargin;
   S32 mScrollBarThickness;
   S32 mScrollBarArrowBtnLength;
   S32 mScrollBarDragTolerance;

   bool mHBarEnabled;
   bool mVBarEnabled;
   bool mHasHScrollBar;
   bool mHasVScrollBar;

   Point2I mContentPos;
   Point2I mContentExt;
   Point2I mChildPos;
   Point2I mChildExt;
   Point2I mScrollOffset;
   Point2I mChildRelPosAnchor;
   S32 mThumbMouseDelta;
   U32 mLastUpdated;

   S32 mHThumbSize;
   S32 mHThumbPos;
   S32 mVThumbSize;
   S32 mVThumbPos;
   S32 mBaseThumbSize;

   RectI mUpArrowRect;
   RectI mDownArrowRect;
   RectI mLeftArrowRect;
   RectI mRightArrowRect;
   RectI mHTrackRect;
   RectI mVTrackRect;

   bool mDepressed;
   S32 mHitRegion;

   S32 mForceHScrollBar;
   S32 mForceVScrollBar;
   bool mUseConstantHeightThumb;
   bool mWillFirstRespond;

   bool placesOwnChildren() const override { return true; }
   /// The profile's border thickness, 1 without a profile.
   S32 borderWidth() const;
   /// One page of the first child's line sizes: rows (vertical) or columns.
   S32 pageSize(bool vertical);
   /// Wheel handling shared by both directions; up is true for wheel up.
   bool onWheel(const GuiEvent& event, bool up);
   /// Draws cell index stretched over dest.
   void drawCell(S32 index, const RectI& dest);
   /// Cell index's extent.
   Point2I cellSize(S32 index) const;
};
