#pragma once
// The base of list-like controls: a grid of equal cells with optional header strip
// and header column, a selected cell and the cell under the mouse. Only the cells
// inside the update rectangle are drawn; derived classes draw the cells.
#include "core/resManager.h"
#include "gui/core/guiControl.h"
#include "ygl/gFont.h"

class GuiArrayCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiArrayCtrl();
   ~GuiArrayCtrl() override;

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;

   /// Script "onSelect"(column, row), then "Command".
   virtual void onCellSelected(Point2I cell);
   /// The cell under the pointer changed or moved; (-1, -1) when it left.
   virtual void onCellHighlighted(Point2I cell);
   /// Stores the grid size and resizes to it (cells plus headers) in place.
   virtual void setSize(Point2I newSize);
   virtual void onRenderColumnHeaders(Point2I offset, Point2I parentOffset, Point2I headerDim);
   virtual void onRenderRowHeader(Point2I offset, Point2I parentOffset, Point2I headerDim, Point2I cell);
   virtual void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver);

   /// Selects the cell (scrolling it into view); a cell outside the grid clears the
   /// selection and answers false.
   bool setSelectedCell(Point2I cell);
   /// Asks a scroll container parent to bring the cell into view.
   void scrollCellVisible(Point2I cell);

   const Point2I& getSize() const { return mSize; }
   const Point2I& getCellDim() const { return mCellSize; }
   const Point2I& getHeaderDim() const { return mHeaderDim; }
   void setHeaderDim(const Point2I& dim) { mHeaderDim = dim; }
   const Point2I& getSelectedCell() const { return mSelectedCell; }
   const Point2I& getMouseOverCell() const { return mMouseOverCell; }

   DECLARE_CONOBJECT(GuiArrayCtrl);

protected:
   Point2I mHeaderDim;
   Point2I mSize;
   Point2I mCellSize;
   Point2I mSelectedCell;
   Point2I mMouseOverCell;
   Resource<GFont> mFont;

   /// The cell under a canvas point; inGrid tells whether it lies in the grid. A
   /// cell size below 1 hits no cell.
   Point2I cellAt(const Point2I& canvasPoint, bool& inGrid) const;
   bool isInGrid(const Point2I& cell) const;
   /// The cell of a click: false when the control takes no clicks or the point is off the grid.
   bool clickedCell(const GuiEvent& event, Point2I& cell) const;
   /// Marks a cell's rectangle (headers added) for redraw.
   void updateCell(const Point2I& cell);
   /// The new mouse-over cell for a move to the event's point.
   void trackMouseOver(const GuiEvent& event);
};
