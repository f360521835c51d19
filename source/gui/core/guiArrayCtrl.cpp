// GuiArrayCtrl: cell hit testing, selection by mouse and keys, and drawing the visible cells.
#include "gui/core/guiArrayCtrl.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleReturn.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiProfiles.h"
#include "platform/glEntryPoints.h"
#include "platform/platformString.h"
#include "ygl/dgl.h"

// Lays out a grid of equal cells behind optional row and column headers, and handles its
// selection, hover and drawing. Mouse events turn into cells through cellAt, clicks and keys meet
// in setSelectedCell, and that scrolls the cell into view and notifies the script. Hover goes
// through mMouseOverCell, where -1, -1 means no cell, as it does for mSelectedCell. onRender
// visits the cells that can touch the clip and hands each to onRenderCell, which a derived class
// can replace. The font is held between onWake and onSleep.
IMPLEMENT_CONOBJECT(GuiArrayCtrl);

namespace {

/// The first of count cells of size step, laid from origin, that can reach the
/// span starting at clipStart (earlier ones end before it).
S32 firstVisible(S32 origin, S32 step, S32 clipStart, S32 count)
{
   // Starts one cell early, so a cell ending right at the clip edge is left for the caller to
   // judge. With origin 0, step 30 and clipStart 100 it is 3 - 1 = 2; the loop then drops cell 2,
   // which ends at 90, and draws cell 3. The step must not be zero.
   const S64 before = (S64(clipStart) - origin) / step - 1;
   if (before <= 0)
      return 0;
   // A grid that ends before the clip yields count, so the caller's loop does not run at all.
   return before < count ? S32(before) : count;
}

void solidRect(const RectI& rect, const ColorI& color)
{
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glDisable(GL_TEXTURE_2D);
   // The alpha is forced to 255, so the rectangle is opaque whatever alpha the given colour has.
   drawFilledRect(rect, ColorI(color.red, color.green, color.blue, 255));
}

}  // namespace

GuiArrayCtrl::GuiArrayCtrl()
   : mHeaderDim(0, 0), mSize(5, 30), mCellSize(80, 30), mSelectedCell(-1, -1), mMouseOverCell(-1, -1)
{
   mActive = true;
}

GuiArrayCtrl::~GuiArrayCtrl()
{
   mFont = nullptr;
}

bool GuiArrayCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   mFont = profile ? profile->mFont : Resource<GFont>();
   return true;
}

void GuiArrayCtrl::onSleep()
{
   Parent::onSleep();
   mFont = nullptr;
}

// ---- Grid ----

void GuiArrayCtrl::setSize(Point2I newSize)
{
   mSize = newSize;
   // The control grows to hold the whole grid plus headers: 5 by 30 cells of 80 by 30 without
   // headers give 400 by 900. The products are formed in 64 bits before being narrowed.
   const Point2I extent(S32(S64(newSize.x) * mCellSize.x + mHeaderDim.x),
                        S32(S64(newSize.y) * mCellSize.y + mHeaderDim.y));
   resize(mBounds.point, extent);
}

bool GuiArrayCtrl::isInGrid(const Point2I& cell) const
{
   return cell.x >= 0 && cell.x < mSize.x && cell.y >= 0 && cell.y < mSize.y;
}

Point2I GuiArrayCtrl::cellAt(const Point2I& canvasPoint, bool& inGrid) const
{
   inGrid = false;
   // Keeps the divisions below from dividing by zero.
   if (mCellSize.x < 1 || mCellSize.y < 1)
      return Point2I(-1, -1);
   const Point2I local = globalToLocalCoord(canvasPoint);
   const S32 dx = local.x - mHeaderDim.x;
   const S32 dy = local.y - mHeaderDim.y;
   // Points before the grid must become -1 explicitly, as -5 / 80 truncates to 0 and would pass
   // for the first cell. Cells past the end are returned as computed, so callers have to look at
   // inGrid.
   const Point2I cell(dx < 0 ? -1 : dx / mCellSize.x, dy < 0 ? -1 : dy / mCellSize.y);
   inGrid = isInGrid(cell);
   return cell;
}

bool GuiArrayCtrl::setSelectedCell(Point2I cell)
{
   if (!isInGrid(cell))
   {
      // A cell outside the grid clears the selection without telling the script.
      mSelectedCell.set(-1, -1);
      return false;
   }
   // Stored before scrolling and notifying, so a callback already sees the new selection.
   mSelectedCell = cell;
   Hold self(this);
   scrollCellVisible(cell);
   onCellSelected(cell);
   // The script run by onCellSelected may have deleted this control.
   if (!self.removed())
      setUpdate();
   return true;
}

void GuiArrayCtrl::scrollCellVisible(Point2I cell)
{
   // Scrolling works just when the direct parent is a scroll control; otherwise the call does
   // nothing.
   GuiScrollCtrl* parent = dynamic_cast<GuiScrollCtrl*>(getParent());
   if (!parent || !isInGrid(cell))
      return;
   parent->scrollRectVisible(RectI(cell.x * mCellSize.x, cell.y * mCellSize.y, mCellSize.x, mCellSize.y));
}

void GuiArrayCtrl::onCellSelected(Point2I cell)
{
   Hold self(this);
   Con::executef(this, 3, "onSelect", Con::getFloatArg(cell.x), Con::getFloatArg(cell.y));
   if (!self.removed() && mConsoleCommand && mConsoleCommand[0])
      evalCommand(mConsoleCommand);
}

void GuiArrayCtrl::onCellHighlighted(Point2I)
{
}

// ---- Drawing ----

void GuiArrayCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControl* parent = getParent();
   if (!parent || mCellSize.x < 1 || mCellSize.y < 1)
      return;
   // Headers are placed by the parent's corner rather than the grid's offset, so they stay put
   // while the cells scroll beneath them.
   const Point2I parentOffset = parent->localToGlobalCoord(Point2I(0, 0));
   RectI clip = updateRect;

   if (mHeaderDim.y > 0)
   {
      RectI strip(parentOffset.x + mHeaderDim.x, parentOffset.y, updateRect.extent.x, mHeaderDim.y);
      if (strip.intersect(clip))
      {
         setDrawClipRect(strip);
         onRenderColumnHeaders(offset, parentOffset, mHeaderDim);
         // The bottom edge is kept while the top moves down, so the clip shrinks instead of
         // shifting.
         const S32 bottom = clip.point.y + clip.extent.y;
         clip.point.y = strip.point.y + strip.extent.y - 1;
         clip.extent.y = bottom - clip.point.y;
      }
      offset.y += mHeaderDim.y;
   }
   if (mHeaderDim.x > 0)
   {
      const S32 left = parentOffset.x + mHeaderDim.x;
      if (clip.point.x < left)
      {
         const S32 right = clip.point.x + clip.extent.x;
         clip.point.x = left;
         clip.extent.x = right - left;
      }
      offset.x += mHeaderDim.x;
   }

   const S32 clipTop = clip.point.y;
   const S32 clipBottom = clip.point.y + clip.extent.y;
   const S32 clipLeft = clip.point.x;
   const S32 clipRight = clip.point.x + clip.extent.x;
   // Rows and columns before the clip are skipped without being visited.
   for (S32 row = firstVisible(offset.y, mCellSize.y, clipTop, mSize.y); row < mSize.y; row++)
   {
      const S32 rowTop = offset.y + row * mCellSize.y;
      if (rowTop + mCellSize.y < clipTop)
         continue;
      // Rows run downward, so once one starts past the clip none of the later ones can show.
      if (rowTop >= clipBottom)
         break;
      if (mHeaderDim.x > 0)
      {
         RectI header(parentOffset.x, rowTop, mHeaderDim.x, mCellSize.y);
         // The header column lies left of the narrowed clip, so its horizontal range comes from
         // updateRect, while the vertical range from clip keeps it off the column headers.
         RectI headerClip = updateRect;
         headerClip.point.y = clip.point.y;
         headerClip.extent.y = clip.extent.y;
         if (header.intersect(headerClip))
         {
            setDrawClipRect(header);
            onRenderRowHeader(Point2I(0, rowTop), Point2I(parentOffset.x, rowTop), mHeaderDim, Point2I(0, row));
         }
      }
      for (S32 column = firstVisible(offset.x, mCellSize.x, clipLeft, mSize.x); column < mSize.x; column++)
      {
         const S32 cellLeft = offset.x + column * mCellSize.x;
         if (cellLeft + mCellSize.x < clipLeft)
            continue;
         if (cellLeft >= clipRight)
            break;
         RectI cellRect(cellLeft, rowTop, mCellSize.x, mCellSize.y);
         if (!cellRect.intersect(clip))
            continue;
         setDrawClipRect(cellRect);
         const Point2I cell(column, row);
         // The cell gets its full, unclipped position, so a partly visible cell draws its content
         // in the right place and the clip rectangle cuts it.
         onRenderCell(Point2I(cellLeft, rowTop), cell, cell == mSelectedCell, cell == mMouseOverCell);
      }
   }
   // The last cell or header left a narrow clip behind, so the full one is restored for later
   // drawing.
   setDrawClipRect(updateRect);
}

void GuiArrayCtrl::onRenderColumnHeaders(Point2I offset, Point2I parentOffset, Point2I headerDim)
{
   GuiControlProfile* profile = mProfile;
   if (!profile || !profile->mBorder)
      return;
   const Point2I from(offset.x + headerDim.x, parentOffset.y);
   const Point2I to(offset.x + mBounds.extent.x, parentOffset.y + headerDim.y);
   solidRect(RectI(from, to - from), profile->mBorderColor);
}

void GuiArrayCtrl::onRenderRowHeader(Point2I offset, Point2I parentOffset, Point2I headerDim, Point2I cell)
{
   const ColorI color = cell.x % 2 ? ColorI(255, 0, 0, 255) : ColorI(0, 255, 0, 255);
   solidRect(RectI(parentOffset.x, offset.y, headerDim.x, mCellSize.y), color);
}

void GuiArrayCtrl::onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   ColorI color;
   if (selected)
      color.set(255, 0, 0, 255);
   else if (mouseOver)
      color.set(0, 0, 255, 255);
   else
      color.set(cell.x % 2 ? 255 : 0, cell.y % 2 ? 255 : 0, (cell.x + cell.y) % 2 ? 255 : 0, 255);
   solidRect(RectI(offset, mCellSize), color);
}

// ---- Mouse ----

void GuiArrayCtrl::updateCell(const Point2I& cell)
{
   setUpdateRegion(Point2I(cell.x * mCellSize.x + mHeaderDim.x, cell.y * mCellSize.y + mHeaderDim.y), mCellSize);
}

bool GuiArrayCtrl::clickedCell(const GuiEvent& event, Point2I& cell) const
{
   if (!mActive || !mAwake || !mVisible)
      return false;
   bool inGrid;
   cell = cellAt(event.mousePoint, inGrid);
   return inGrid;
}

void GuiArrayCtrl::onMouseDown(const GuiEvent& event)
{
   Point2I cell;
   if (!clickedCell(event, cell))
      return;
   // Remembered before the selection changes, so a double click runs the command only if the cell
   // was already selected.
   const Point2I previous = mSelectedCell;
   Hold self(this);
   setSelectedCell(cell);
   if (self.removed())
      return;
   if (event.mouseClickCount >= 2 && mSelectedCell == previous && mAltConsoleCommand && mAltConsoleCommand[0])
      evalCommand(mAltConsoleCommand);
}

void GuiArrayCtrl::trackMouseOver(const GuiEvent& event)
{
   bool inGrid;
   const Point2I cell = cellAt(event.mousePoint, inGrid);
   if (cell != mMouseOverCell)
   {
      // Both the cell left and the cell entered are repainted, since each one's mouse-over look
      // changes.
      if (mMouseOverCell.x != -1)
         updateCell(mMouseOverCell);
      if (inGrid)
         updateCell(cell);
      mMouseOverCell = inGrid ? cell : Point2I(-1, -1);
   }
   // Called on each mouse event, even if the cell is unchanged, and with -1, -1 outside the grid.
   onCellHighlighted(mMouseOverCell);
}

void GuiArrayCtrl::onMouseMove(const GuiEvent& event)
{
   trackMouseOver(event);
}

void GuiArrayCtrl::onMouseDragged(const GuiEvent& event)
{
   trackMouseOver(event);
}

void GuiArrayCtrl::onMouseEnter(const GuiEvent& event)
{
   bool inGrid;
   const Point2I cell = cellAt(event.mousePoint, inGrid);
   if (!inGrid)
      return;
   mMouseOverCell = cell;
   updateCell(cell);
   onCellHighlighted(cell);
}

void GuiArrayCtrl::onMouseLeave(const GuiEvent&)
{
   if (mMouseOverCell.x != -1)
      updateCell(mMouseOverCell);
   mMouseOverCell.set(-1, -1);
   onCellHighlighted(mMouseOverCell);
}

void GuiArrayCtrl::onRightMouseDown(const GuiEvent& event)
{
   Point2I cell;
   if (!clickedCell(event, cell))
      return;
   char point[32];
   strFormat(point, sizeof(point), "%d %d", event.mousePoint.x, event.mousePoint.y);
   Con::executef(this, 4, "onRightMouseDown", Con::getIntArg(cell.x), Con::getIntArg(cell.y), point);
}

// ---- Keys ----

bool GuiArrayCtrl::onKeyDown(const GuiEvent& event)
{
   if (!mVisible || !mActive || !mAwake)
      return true;
   S32 page = 1;
   // A page is the parent's height in rows less one, so a row of the old view stays visible: 200
   // pixels at 30 per row give 6 - 1 = 5. Very low parents still move by one row.
   if (GuiControl* parent = getParent(); parent && mCellSize.y >= 1)
      page = parent->getExtent().y / mCellSize.y - 1;
   if (page < 1)
      page = 1;
   Point2I delta(0, 0);
   switch (event.keyCode)
   {
      case GuiKey::PageDown: delta.y = page; break;
      case GuiKey::PageUp: delta.y = -page; break;
      case GuiKey::End:
         // In a grid without rows this asks for row -1, which setSelectedCell rejects, clearing
         // the selection.
         setSelectedCell(Point2I(0, mSize.y - 1));
         return true;
      case GuiKey::Home:
         setSelectedCell(Point2I(0, 0));
         return true;
      case GuiKey::Left: delta.x = -1; break;
      case GuiKey::Up: delta.y = -1; break;
      case GuiKey::Right: delta.x = 1; break;
      case GuiKey::Down: delta.y = 1; break;
      default:
         return Parent::onKeyDown(event);
   }
   if (mSize.x < 1 || mSize.y < 1)
      return true;
   // With nothing selected, the first arrow or page key picks the top left cell instead of moving.
   if (mSelectedCell.x == -1 || mSelectedCell.y == -1)
   {
      setSelectedCell(Point2I(0, 0));
      return true;
   }
   Point2I cell(mSelectedCell.x + delta.x, mSelectedCell.y + delta.y);
   // Clamping makes a long jump stop at the edge: from row 28 of 30 a page of 5 asks for 33 and
   // lands on 29. The cell is selected again even if it did not change, so onSelect fires at the
   // edge too.
   cell.x = cell.x < 0 ? 0 : (cell.x >= mSize.x ? mSize.x - 1 : cell.x);
   cell.y = cell.y < 0 ? 0 : (cell.y >= mSize.y ? mSize.y - 1 : cell.y);
   setSelectedCell(cell);
   return true;
}
