#pragma once
// Frames of controls drawn from a profile: bevelled boxes, the border chosen
// by the profile's "border" value, and borders cut from its bitmap array.
#include "math/mathColor.h"
#include "math/mathRect.h"

class GuiControlProfile;
class TextureHandle;

/// The pieces of an eight-piece frame, in this order.
enum BorderPiece : U32
{
   BorderTopLeft,
   BorderTopRight,
   BorderTop,
   BorderLeft,
   BorderRight,
   BorderBottomLeft,
   BorderBottom,
   BorderBottomRight,
   BorderPieceCount,
};

void renderRaisedBox(const RectI& bounds, GuiControlProfile* profile);
void renderLoweredBox(const RectI& bounds, GuiControlProfile* profile);
void renderSlightlyLoweredBox(const RectI& bounds, GuiControlProfile* profile);
/// The border of the profile's "border" style (0 and unknown styles draw nothing).
void renderBorder(const RectI& bounds, GuiControlProfile* profile);
/// Outline in borderColor, inside filled with fillColor.
void renderFilledBorder(const RectI& bounds, const ColorI& borderColor, const ColorI& fillColor);
/// Nine-piece border of state n (1-based): cells 9 x (n - 1) to 9 x (n - 1) + 8.
void renderSizableBitmapBordersFilled(S32 state, const RectI& bounds, GuiControlProfile* profile);
/// Nine-piece border from cell startIndex on.
void renderSizableBitmapBordersFilledIndex(S32 startIndex, const RectI& bounds, GuiControlProfile* profile);
/// Three-piece bar of state n (1-based), as high as its cells.
void renderFixedBitmapBordersFilled(S32 state, const RectI& bounds, GuiControlProfile* profile);
/// Eight-piece frame around (offset, extent) in opaque white modulation: corners at
/// their natural size, edges stretched between them, each edge's source one pixel
/// in at both ends along the stretch. pieces are texture cells in BorderPiece order.
void renderEightPieceBorder(const TextureHandle& texture, Point2I offset, Point2I extent,
                            const RectI* const pieces[BorderPieceCount]);
