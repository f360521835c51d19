#pragma once
// GuiParticleGraphCtrl: 32 plots of (x, y) points kept sorted by x, drawn as
// coloured polylines with square markers over the control's area, edited with the
// mouse (add, drag, delete) and by script; every change is reported through
// callbacks on the control. Scripts copy points in and out; the control owns them.
#include "gui/core/guiControl.h"
#include "math/mathColor.h"
#include "math/mathPoint.h"

#include <vector>

class GuiControlProfile;

class GuiParticleGraphCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   static constexpr S32 MaxPlots = 32;
   /// The highest sample index the point getters accept.
   static constexpr S32 MaxSample = 200;
   /// Points whose x values differ by less than this share one x.
   static constexpr F32 SameX = 0.001f;

   struct PlotInfo
   {
      ColorF color;
      std::vector<Point2F> points;        ///< sorted by increasing x
      std::vector<Point2F> screenPoints;  ///< canvas positions as last mapped
      F32 maxX = 1.0f;
      F32 maxY = 50.0f;
      F32 minX = 0.0f;
      F32 minY = 0.0f;
      StringTableEntry graphName = nullptr;
      bool hidden = false;
      F32 margin = 0.05f;
   };
   /// A point under the mouse: plot and point index, both -1 when none.
   struct Hit
   {
      S32 plot = -1;
      S32 point = -1;
   };

   GuiParticleGraphCtrl();
   ~GuiParticleGraphCtrl() override;

   // ---- GuiControl ----
   /// Becomes active and asks for a redraw.
   bool onWake() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   /// A point under the right button is removed (pressing or dragging over it).
   void onRightMouseDown(const GuiEvent& event) override;
   void onRightMouseDragged(const GuiEvent& event) override;

   // ---- Plots (plot ids must be valid: see isValidPlot) ----
   static bool isValidPlot(S32 plot) { return plot >= 0 && plot < MaxPlots; }
   const PlotInfo& getPlot(S32 plot) const { return mPlots[plot]; }
   S32 getPointCount(S32 plot) const { return S32(mPlots[plot].points.size()); }
   void clearGraph(S32 plot);
   void clearAllGraphs();
   /// The add rule: clamps (without autoGraphMax), refuses or replaces a point of the
   /// same x, keeps the points sorted; the index, or -1 when refused.
   S32 addPlotPoint(S32 plot, F32 x, F32 y, bool select);
   /// Puts the point at index (0 to the count) without ordering checks; false for an
   /// index outside that range or a value that is not finite.
   bool insertPlotPoint(S32 plot, S32 index, F32 x, F32 y);
   /// Erases point index and moves the selection with it; the index, or -1 when the
   /// point does not exist.
   S32 removePlotPoint(S32 plot, S32 index);
   /// Removes point index (reported) and adds (x, y) selected; the new index.
   S32 changePlotPoint(S32 plot, S32 index, F32 x, F32 y);
   /// The first point within SameX of both values, or -1.
   S32 getPlotIndex(S32 plot, F32 x, F32 y) const;
   void setGraphMin(S32 plot, F32 minX, F32 minY);
   void setGraphMax(S32 plot, F32 maxX, F32 maxY);
   void setGraphHidden(S32 plot, bool hidden) { mPlots[plot].hidden = hidden; }
   void setGraphName(S32 plot, const char* name);
   /// A plot with an empty or invalid range is neither drawn nor hit.
   bool hasDrawableRange(S32 plot) const;

   // ---- Selection ----
   /// The select rule: point index of the selected plot becomes the dragged and the
   /// last selected point ("onPlotPointSelected"); nothing for the current or a
   /// missing point.
   void selectPoint(S32 index);
   void setSelectedPlot(S32 plot);
   S32 getSelectedPlot() const { return mSelectedPlot; }
   S32 getSelectedPoint() const { return mSelectedPoint; }
   S32 getLastSelectedPoint() const { return mLastSelectedPoint; }
   void resetSelectedPoint() { mSelectedPoint = -1; }

   // ---- Settings ----
   void setAutoGraphMax(bool on) { mAutoGraphMax = on; }
   void setAutoRemove(bool on) { mAutoRemove = on; }
   void setRenderAll(bool on) { mRenderAll = on; }
   void setPointXMovementClamped(bool on) { mPointXMovementClamped = on; }
   void setRenderGraphTooltip(bool on) { mRenderGraphTooltip = on; }
   bool isPointHovered() const { return mPointHovered; }

   // ---- Mapping ----
   /// Graph point of a plot to canvas pixels (clamped into the S32 range).
   Point2I graphToScreen(S32 plot, const Point2F& point) const;
   /// Canvas point to the plot's graph space, clamped to its ranges without autoGraphMax.
   Point2F screenToGraph(S32 plot, const Point2I& canvasPoint) const;
   /// The first point of a shown plot within hitTolerance pixels of the canvas point.
   Hit hitTest(const Point2I& canvasPoint);

   DECLARE_CONOBJECT(GuiParticleGraphCtrl);

private:
   PlotInfo mPlots[MaxPlots];
   ColorI mMarkerOutline;
   S32 mHitTolerance;
   S32 mSelectedPlot;
   S32 mSelectedPoint;
   S32 mMouseDownPoint;
   S32 mLastSelectedPoint;
   S32 mHoveredPlot;
   S32 mAddedPoint;
   bool mAutoGraphMax;
   bool mAutoRemove;
   bool mRenderAll;
   bool mPendingAdd;
   bool mRenderGraphTooltip;
   bool mPointHovered;
   bool mPointXMovementClamped;
   Point2F mAddedPosition;
   Point2F mLastGoodDragPosition;
   Point2I mMousePosition;

   /// Grows the plot's maxima to the point (autoGraphMax).
   void growMaxima(S32 plot, const Point2F& point);
   /// graphToScreen with the control's canvas origin already found.
   Point2I graphToScreen(S32 plot, const Point2F& point, const Point2I& origin) const;
   /// Maps every point of the plot into its screenPoints.
   void mapScreenPoints(S32 plot);
   /// Removes a hit point and reports it ("onPlotPointRemoved"); false when the
   /// control was deleted by the callback.
   bool removeReported(S32 plot, S32 index);
   /// A callback with up to three text arguments; false when it deleted the control.
   bool call(const char* name, const char* a = nullptr, const char* b = nullptr, const char* c = nullptr,
             const char* d = nullptr);

   // ---- Drawing (guiParticleGraphCtrlRender.cpp) ----
   void renderPlot(S32 plot, const RectI& bounds, GuiControlProfile* labels);
   void renderLabel(const Point2I& point, const Point2F& value, const RectI& bounds, GuiControlProfile* labels);
   void renderGraphTooltip(GuiControlProfile* labels);
};
