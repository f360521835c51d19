/*
 * Draws control frames in two ways: from one-pixel lines in a profile's colours, and from cells of
 * a profile's bitmap array. renderBorder picks between them by the sign and value of the profile's
 * border style. The line frames work on the first and last pixels held in Edges. The profile-based
 * bitmap frames check that the array has enough cells before reading one, and the eight- and
 * nine-piece ones share drawBorderCells. They set the bitmap modulation to white and leave it so.
 */
#include "gui/core/guiDefaultControlRender.h"
#include "gui/core/guiProfiles.h"
#include "ygl/dgl.h"

namespace {

/// A rectangle's first and last pixel columns and rows.
struct Edges
{
   S32 l, t, r, b;
   // The last column and row are inside the rectangle: x 10 with a width of 5 covers columns 10 to
   // 14, so r is 14.
   explicit Edges(const RectI& bounds)
      : l(bounds.point.x), t(bounds.point.y), r(bounds.point.x + bounds.extent.x - 1),
        b(bounds.point.y + bounds.extent.y - 1)
   {
   }
};

void fillBox(const RectI& bounds, GuiControlProfile* profile)
{
   // The far corner passed here is point + extent, one past the last pixel, unlike the r and b of
   // Edges that the line calls take.
   drawFilledRectFromCorners(bounds.point, profile->mFillColor, bounds.point + bounds.extent);
}

/// A cell shrunk by one pixel at both ends horizontally and/or vertically.
RectI shrunk(const RectI& cell, bool horizontal, bool vertical)
{
   // Works on a copy, as the cell belongs to the profile's array. A cell at x 10 and 8 wide
   // becomes x 11 and 6 wide, which keeps its outermost pixels out of the stretched part.
   RectI result = cell;
   if (horizontal)
   {
      result.point.x += 1;
      result.extent.x -= 2;
   }
   if (vertical)
   {
      result.point.y += 1;
      result.extent.y -= 2;
   }
   return result;
}

bool hasCells(GuiControlProfile* profile, S32 count)
{
   // The sign is tested before the cast, since a negative count would turn into a huge unsigned
   // one.
   return count >= 0 && profile->mBitmapArrayRects.size() >= U32(count);
}

const ColorI kWhite(255, 255, 255, 255);

/// The cells of a border around a rectangle, in reading order without a centre.
struct BorderCells
{
   // The members refer to the caller's cells without copying them, so the array must stay
   // unchanged while this struct is in use.
   const RectI& topLeft;
   const RectI& top;
   const RectI& topRight;
   const RectI& left;
   const RectI& right;
   const RectI& bottomLeft;
   const RectI& bottom;
   const RectI& bottomRight;
};

/// Corners at their own size; edges stretched between them from their cell
/// shrunk by one pixel at both ends along the edge.
void drawBorderCells(const TextureHandle& tex, const RectI& bounds, const BorderCells& c)
{
   const S32 x = bounds.point.x, y = bounds.point.y, w = bounds.extent.x, h = bounds.extent.y;
   drawBitmapRegion(tex, Point2I(x, y), c.topLeft);
   // The right and bottom corners are placed back from the far edges by their own size, so the
   // corners may differ in size.
   drawBitmapRegion(tex, Point2I(x + w - c.topRight.extent.x, y), c.topRight);
   drawBitmapRegion(tex, Point2I(x, y + h - c.bottomLeft.extent.y), c.bottomLeft);
   drawBitmapRegion(tex, Point2I(x + w - c.bottomRight.extent.x, y + h - c.bottomRight.extent.y), c.bottomRight);
   // The top edge fills what the two top corners leave: with a width of 100 and corners 8 and 12
   // wide, it starts at x + 8 and is 80 wide.
   drawBitmapRegionScaled(tex,
                          RectI(x + c.topLeft.extent.x, y, w - c.topLeft.extent.x - c.topRight.extent.x,
                                c.top.extent.y),
                          shrunk(c.top, true, false));
   drawBitmapRegionScaled(tex,
                          RectI(x + c.bottomLeft.extent.x, y + h - c.bottom.extent.y,
                                w - c.bottomLeft.extent.x - c.bottomRight.extent.x, c.bottom.extent.y),
                          shrunk(c.bottom, true, false));
   // The side edges are stretched in height only and keep their cell's width, so just the top and
   // bottom of the cell are shrunk.
   drawBitmapRegionScaled(tex,
                          RectI(x, y + c.topLeft.extent.y, c.left.extent.x,
                                h - c.topLeft.extent.y - c.bottomLeft.extent.y),
                          shrunk(c.left, false, true));
   drawBitmapRegionScaled(tex,
                          RectI(x + w - c.right.extent.x, y + c.topRight.extent.y, c.right.extent.x,
                                h - c.topRight.extent.y - c.bottomRight.extent.y),
                          shrunk(c.right, false, true));
}

/// Cells 0 to 7: the corners and edges, no centre.
void renderEightPieceBorder(const RectI& bounds, GuiControlProfile* profile)
{
   // Too few cells draw nothing; the test comes before the array is read.
   if (!hasCells(profile, 8))
      return;
   // White modulation shows the cells in their own colours, not tinted by whatever was drawn
   // before.
   setBitmapModulation(kWhite);
   const RectI* c = profile->mBitmapArrayRects.address();
   // These eight cells have no centre, so cell 4 is the right edge here, while in the nine-piece
   // layout cell 4 is the centre.
   drawBorderCells(profile->mTextureHandle, bounds, {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]});
}

}  // namespace

// The fill goes first and the lines over it. The HL colour runs along the left and top, LL along
// the bottom and right, and the border colour one pixel inside the LL lines.
void renderRaisedBox(const RectI& bounds, GuiControlProfile* profile)
{
   const Edges e(bounds);
   fillBox(bounds, profile);
   // Stops one pixel short of the bottom row, which belongs wholly to the LL line, corners
   // included. The top line likewise leaves the top-right pixel to the right-hand line.
   drawLine2D(e.l, e.t, e.l, e.b - 1, profile->mBevelColorHL);
   drawLine2D(e.l, e.t, e.r - 1, e.t, profile->mBevelColorHL);
   drawLine2D(e.l, e.b, e.r, e.b, profile->mBevelColorLL);
   drawLine2D(e.r, e.b - 1, e.r, e.t, profile->mBevelColorLL);
   drawLine2D(e.l + 1, e.b - 1, e.r - 1, e.b - 1, profile->mBorderColor);
   drawLine2D(e.r - 1, e.b - 2, e.r - 1, e.t + 1, profile->mBorderColor);
}

// The mirror image of renderRaisedBox: HL is at the bottom and right, LL at the top and left, and
// the inner border-colour lines sit by the top and left.
void renderLoweredBox(const RectI& bounds, GuiControlProfile* profile)
{
   const Edges e(bounds);
   fillBox(bounds, profile);
   drawLine2D(e.l, e.b, e.r, e.b, profile->mBevelColorHL);
   drawLine2D(e.r, e.b - 1, e.r, e.t, profile->mBevelColorHL);
   drawLine2D(e.l, e.t, e.r - 1, e.t, profile->mBevelColorLL);
   drawLine2D(e.l, e.t + 1, e.l, e.b - 1, profile->mBevelColorLL);
   drawLine2D(e.l + 1, e.t + 1, e.r - 2, e.t + 1, profile->mBorderColor);
   // Starts at t + 2 because the line before already covers the shared corner at t + 1.
   drawLine2D(e.l + 1, e.t + 2, e.l + 1, e.b - 2, profile->mBorderColor);
}

// Has one ring of lines where the other two boxes add an inner pair: HL at the bottom and right,
// the border colour at the left and top.
void renderSlightlyLoweredBox(const RectI& bounds, GuiControlProfile* profile)
{
   const Edges e(bounds);
   fillBox(bounds, profile);
   drawLine2D(e.l, e.b, e.r, e.b, profile->mBevelColorHL);
   drawLine2D(e.r, e.t, e.r, e.b - 1, profile->mBevelColorHL);
   drawLine2D(e.l, e.t, e.l, e.b - 1, profile->mBorderColor);
   drawLine2D(e.l + 1, e.t, e.r - 1, e.t, profile->mBorderColor);
}

void renderFilledBorder(const RectI& bounds, const ColorI& borderColor, const ColorI& fillColor)
{
   const Edges e(bounds);
   drawRectOutlineFromCorners(Point2I(e.l, e.t), borderColor, Point2I(e.r, e.b));
   const Point2I inside(e.l + 1, e.t + 1);
   // The filled part is two pixels smaller each way, so a 20 x 10 frame has an 18 x 8 inside and
   // the outline is not painted over.
   drawFilledRectFromCorners(inside, fillColor, inside + Point2I(bounds.extent.x - 2, bounds.extent.y - 2));
}

void renderBorder(const RectI& bounds, GuiControlProfile* profile)
{
   if (!profile)
      return;
   const Edges e(bounds);
   const ColorI& hl = profile->mBevelColorHL;
   const ColorI& ll = profile->mBevelColorLL;
   const ColorI& na = profile->mBorderColorNA;
   const ColorI& border = profile->mBorderColor;
   // Negative styles take cells from the bitmap array and positive ones draw with colours. The two
   // filled bitmap styles use state 1, the first set of cells.
   switch (profile->mBorder)
   {
      case -3:
         renderFixedBitmapBordersFilled(1, bounds, profile);
         break;
      case -2:
         renderSizableBitmapBordersFilled(1, bounds, profile);
         break;
      case -1:
         // Two arguments select the local overload that reads the profile's cells, not the public
         // one that takes a texture and pieces.
         renderEightPieceBorder(bounds, profile);
         break;
      case 1:
         drawRectOutline(bounds, border);
         break;
      // Two rings with opposite colours: the outer one is NA at the top and left and HL at the
      // bottom and right, the inner one the reverse. The middle is not painted.
      case 2:
         drawLine2D(e.l + 1, e.t + 1, e.l + 1, e.b - 2, hl);
         drawLine2D(e.l + 2, e.t + 1, e.r - 2, e.t + 1, hl);
         drawLine2D(e.r, e.t, e.r, e.b, hl);
         drawLine2D(e.l, e.b, e.r - 1, e.b, hl);
         drawLine2D(e.l, e.t, e.r - 1, e.t, na);
         drawLine2D(e.l, e.t + 1, e.l, e.b - 1, na);
         drawLine2D(e.l + 1, e.b - 1, e.r - 1, e.b - 1, na);
         drawLine2D(e.r - 1, e.t + 1, e.r - 1, e.b - 2, na);
         break;
      // The outer ring is NA at the top and left and HL at the bottom and right. The inner ring is
      // LL at the top and left and the fill colour at the bottom and right.
      case 3:
         drawLine2D(e.l, e.b, e.r, e.b, hl);
         drawLine2D(e.r, e.t, e.r, e.b - 1, hl);
         drawLine2D(e.l + 1, e.b - 1, e.r - 1, e.b - 1, profile->mFillColor);
         drawLine2D(e.r - 1, e.t + 1, e.r - 1, e.b - 2, profile->mFillColor);
         drawLine2D(e.l, e.t, e.l, e.b - 1, na);
         drawLine2D(e.l + 1, e.t, e.r - 1, e.t, na);
         drawLine2D(e.l + 1, e.t + 1, e.l + 1, e.b - 2, ll);
         drawLine2D(e.l + 2, e.t + 1, e.r - 2, e.t + 1, ll);
         break;
      // The same arrangement of lines as renderRaisedBox, but without the fill, so whatever lies
      // inside stays visible.
      case 4:
         drawLine2D(e.l, e.t, e.l, e.b - 1, hl);
         drawLine2D(e.l + 1, e.t, e.r, e.t, hl);
         drawLine2D(e.l, e.b, e.r, e.b, ll);
         drawLine2D(e.r, e.t + 1, e.r, e.b - 1, ll);
         drawLine2D(e.l + 1, e.b - 1, e.r - 1, e.b - 1, border);
         drawLine2D(e.r - 1, e.t + 1, e.r - 1, e.b - 2, border);
         break;
      // The only colour-drawn style that paints the inside; it does so even when the profile is
      // not opaque.
      case 5:
         renderFilledBorder(bounds, border, profile->mFillColor);
         break;
      default:
         break;
   }
}

void renderSizableBitmapBordersFilled(S32 state, const RectI& bounds, GuiControlProfile* profile)
{
   // State 1 starts at cell 0 and state 2 at cell 9. State 0 gives -9, which the called function
   // rejects.
   renderSizableBitmapBordersFilledIndex(9 * (state - 1), bounds, profile);
}

void renderSizableBitmapBordersFilledIndex(S32 startIndex, const RectI& bounds, GuiControlProfile* profile)
{
   setBitmapModulation(kWhite);
   // The sign needs its own test: a start of -9 asks for 0 cells, which hasCells accepts, and the
   // pointer below would then lie before the array.
   if (startIndex < 0 || !hasCells(profile, startIndex + 9))
      return;
   const RectI* c = profile->mBitmapArrayRects.address() + startIndex;
   const TextureHandle& tex = profile->mTextureHandle;
   // Cell 4, the centre, is left out here and drawn on its own below.
   drawBorderCells(tex, bounds, {c[0], c[1], c[2], c[3], c[5], c[6], c[7], c[8]});
   const S32 x = bounds.point.x, y = bounds.point.y, w = bounds.extent.x, h = bounds.extent.y;
   // The centre fills the space inside the edge cells and is stretched both ways, so it is shrunk
   // both ways. In a 100 x 50 frame with edges 8 wide and 6 high, it is 84 x 38 and starts 8
   // across and 6 down.
   drawBitmapRegionScaled(tex,
                          RectI(x + c[3].extent.x, y + c[1].extent.y, w - c[3].extent.x - c[5].extent.x,
                                h - c[1].extent.y - c[7].extent.y),
                          shrunk(c[4], true, true));
}

void renderFixedBitmapBordersFilled(S32 state, const RectI& bounds, GuiControlProfile* profile)
{
   setBitmapModulation(kWhite);
   // Each state has three cells, left, middle and right, so state 2 uses cells 3 to 5.
   const S32 startIndex = 3 * (state - 1);
   if (startIndex < 0 || !hasCells(profile, startIndex + 3))
      return;
   const RectI* c = profile->mBitmapArrayRects.address() + startIndex;
   const TextureHandle& tex = profile->mTextureHandle;
   // The height of bounds is not used: the cells are drawn from its top edge at their own height.
   const S32 x = bounds.point.x, y = bounds.point.y, w = bounds.extent.x;
   drawBitmapRegion(tex, Point2I(x, y), c[0]);
   drawBitmapRegion(tex, Point2I(x + w - c[2].extent.x, y), c[2]);
   // Only the width is stretched, over what the two end cells leave.
   drawBitmapRegionScaled(tex, RectI(x + c[0].extent.x, y, w - c[0].extent.x - c[2].extent.x, c[1].extent.y),
                          shrunk(c[1], true, false));
}

void renderEightPieceBorder(const TextureHandle& texture, Point2I o, Point2I e,
                            const RectI* const pieces[BorderPieceCount])
{
   // Pieces are picked by their enum names because the order differs from the profile's cells: the
   // top-right corner comes before the top edge. All eight pointers are followed without a test,
   // so each must be set.
   const RectI& topLeft = *pieces[BorderTopLeft];
   const RectI& topRight = *pieces[BorderTopRight];
   const RectI& top = *pieces[BorderTop];
   const RectI& left = *pieces[BorderLeft];
   const RectI& right = *pieces[BorderRight];
   const RectI& bottomLeft = *pieces[BorderBottomLeft];
   const RectI& bottom = *pieces[BorderBottom];
   const RectI& bottomRight = *pieces[BorderBottomRight];

   setBitmapModulation(ColorI(255, 255, 255, 255));
   // The target has the size of the source cell, so the corners are not really scaled. e is the
   // frame's extent, not its far corner, which is why o is added to it for the right and bottom
   // pieces.
   drawBitmapRegionScaled(texture, RectI(o, topLeft.extent), topLeft);
   drawBitmapRegionScaled(texture, RectI(Point2I(o.x + e.x - topRight.extent.x, o.y), topRight.extent), topRight);
   // With an extent of 100 and corners 10 wide, the edge starts at o.x + 10 and is 80 wide. The
   // source loses one pixel at each end, as shrunk does for profile cells.
   drawBitmapRegionScaled(
      texture, RectI(o.x + topLeft.extent.x, o.y, e.x - topRight.extent.x - topLeft.extent.x, top.extent.y),
      RectI(top.point.x + 1, top.point.y, top.extent.x - 2, top.extent.y));
   drawBitmapRegionScaled(
      texture, RectI(o.x, o.y + topLeft.extent.y, left.extent.x, e.y - bottomLeft.extent.y - topLeft.extent.y),
      RectI(left.point.x, left.point.y + 1, left.extent.x, left.extent.y - 2));
   // Uses the heights of the right-hand corners, so the two sides may differ in length when the
   // corners do.
   drawBitmapRegionScaled(texture,
                          RectI(o.x + e.x - right.extent.x, o.y + topRight.extent.y, right.extent.x,
                                e.y - bottomRight.extent.y - topRight.extent.y),
                          RectI(right.point.x, right.point.y + 1, right.extent.x, right.extent.y - 2));
   drawBitmapRegionScaled(texture, RectI(Point2I(o.x, o.y + e.y - bottomLeft.extent.y), bottomLeft.extent),
                          bottomLeft);
   drawBitmapRegionScaled(
      texture,
      RectI(Point2I(o.x + e.x - bottomRight.extent.x, o.y + e.y - bottomRight.extent.y), bottomRight.extent),
      bottomRight);
   // Set back from the bottom by its own height, not by that of the corners, so it lines up with
   // the frame's lower edge.
   drawBitmapRegionScaled(texture,
                          RectI(o.x + bottomLeft.extent.x, o.y + e.y - bottom.extent.y,
                                e.x - bottomRight.extent.x - bottomLeft.extent.x, bottom.extent.y),
                          RectI(bottom.point.x + 1, bottom.point.y, bottom.extent.x - 2, bottom.extent.y));
}
