#pragma once
// A container that splits its area into a grid of frames by column and row offsets,
// places one child per frame (row by row), draws dividers between the frames and lets
// the user drag a divider or a divider crossing while each frame keeps its minimum size.
#include "gui/core/guiControl.h"
#include "math/mathColor.h"

#include <vector>

class GuiFrameSetCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum BarMode : S32
   {
      AlwaysOn = 0,
      AlwaysOff = 1,
      Dynamic = 2,
   };
   enum Region : S32
   {
      VerticalDivider = 0,
      HorizontalDivider = 1,
      DividerCrossing = 2,
      None = 3,
   };

   /// Per-frame settings; only the movable mode and the minimum extent affect behaviour.
   struct FrameDetail
   {
      S32 mBorderWidth = 4;
      ColorI mBorderColor = ColorI(0, 0, 0, 255);
      S32 mBorderEnable = Dynamic;
      S32 mBorderMovable = Dynamic;
      Point2I mMinExtent = Point2I(64, 64);
   };

   GuiFrameSetCtrl();
   static void initPersistFields();

   bool onWake() override;
   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;
   void layoutOnResize(const ResizeInfo& info) override;
   void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastEvent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;

   /// Lays the children out; balance spreads the offsets evenly first, otherwise
   /// offsets are pulled back so that the last frames keep their minimum size.
   void computeSizes(bool balance = false);
   /// Hit test at a local point that records the indices and the grab offset.
   Region findHitRegion(const Point2I& point);
   /// The child control at a frame index and its detail; false when there is none.
   bool findFrame(S32 index, GuiControl*& control, FrameDetail*& detail);

   Vector<S32>& columnOffsets() { return mColumnOffsets; }
   Vector<S32>& rowOffsets() { return mRowOffsets; }
   Region getHitRegion() const { return mCurHitRegion; }

   DECLARE_CONOBJECT(GuiFrameSetCtrl);

private:
   Vector<S32> mColumnOffsets;
   Vector<S32> mRowOffsets;
   SimObjectPtr<GuiCursor> mMoveCursor;
   SimObjectPtr<GuiCursor> mUpDownCursor;
   SimObjectPtr<GuiCursor> mLeftRightCursor;
   SimObjectPtr<GuiCursor> mDefaultCursor;
   FrameDetail mFramesetDetails;
   /// One detail per child control, kept with its child so that reordering the
   /// children keeps each frame's settings with its control.
   std::vector<std::pair<SimObject*, FrameDetail>> mFrameDetails;
   bool mAutoBalance;
   S32 mFudgeFactor;
   Region mCurHitRegion;
   Point2I mLocOnDivider;
   S32 mCurVerticalHit;
   S32 mCurHorizontalHit;

   bool initCursors();
   FrameDetail* detailOf(SimObject* child);
   /// The region at a local point without recording anything.
   Region hitTest(const Point2I& point, S32* column, S32* row, Point2I* grab) const;
   /// True when a frame beside the dragged column (or row) divider may not move.
   bool dividerBlocked(bool column, S32 index);
   /// The range a divider may be dragged in.
   void dividerLimits(bool column, S32 index, S32& lower, S32& upper);
   void endDrag();
   bool barsOff() const;
   void clampOffsets(Vector<S32>& offsets, bool column);
};
