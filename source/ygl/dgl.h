#pragma once
// The drawing layer: immediate-mode GL routines for textured rectangles, text
// with inline colour codes, lines and rectangles, the clip rectangle that sets
// the 2D projection and viewport, and projection helpers for the 3D renderer.
// One global drawing state; main thread only, between frame begin and swap.
//
// Text colour codes (characters inside the text):
//   1-7      colour entries 0-6 of the caller's table
//   11, 12   entries 7, 8
//   14       entry 9
//   15       back to the anchor colour
//   16       save the current colour; 17 restores it
//   9 (tab)  advances by three space advances
// An entry is used only when a table is given and the entry is not above the
// caller's maximum index. Every change (codes 16 aside) also becomes the
// modulation colour, so it lasts after the call.
#include "math/mathColor.h"
#include "math/mathMatrix.h"
#include "math/mathPoint.h"
#include "math/mathRect.h"
#include "platform/types.h"

class GFont;
class TextureHandle;

struct DrawState
{
   ColorI modulation = ColorI(255, 255, 255, 255);   ///< bitmap modulation and current text colour
   ColorI anchor = ColorI(255, 255, 255, 255);       ///< restored by text code 15
   ColorI saved = ColorI(255, 255, 255, 255);        ///< stored by code 16, restored by 17
   RectI clipRect;                                   ///< the last setDrawClipRect rectangle
   RectI viewport;                                   ///< the last setDrawViewport rectangle
};

extern DrawState gDrawState;

/// Bytes of one text vertex: x, y, u, v as F32 and red, green, blue, alpha.
static constexpr U32 TextVertexSize = 20;

/// Clamps each component to 0..1 and sets it as modulation and anchor colour.
void setBitmapTint(const ColorF& color);
/// Sets color as modulation and anchor colour.
void setBitmapTint(const ColorI& color);
ColorI getBitmapModulation();
void setBitmapModulation(const ColorI& color);

void drawBitmapRegionScaled(const TextureHandle& texture, const RectI& destination, const RectI& source);
/// drawBitmapRegionScaled for a texture whose every texel is opaque: in an opaque
/// modulation colour blending could change nothing, and it is left off.
void drawOpaqueBitmapRegionScaled(const TextureHandle& texture, const RectI& destination, const RectI& source);
void drawBitmapAt(const TextureHandle& texture, const Point2I& point);
void drawBitmapScaled(const TextureHandle& texture, const RectI& destination);
void drawBitmapRegion(const TextureHandle& texture, const Point2I& point, const RectI& source);

/// Draws up to n characters of UTF-16 text with its top-left at point, rotated
/// by degrees about point. Answers the pen position reached (pixels advanced);
/// point.x when n is 0.
U32 drawTextCharsWide(GFont* font, const Point2I& point, const UTF16* text, U32 n, const ColorI* colorTable,
                      U32 maxColorIndex, F32 rotation = 0.0f);
U32 drawTextChars(GFont* font, const Point2I& point, const UTF8* text, U32 n, const ColorI* colorTable = nullptr,
                  U32 maxColorIndex = 9, F32 rotation = 0.0f);
U32 drawTextString(GFont* font, const Point2I& point, const UTF8* text, const ColorI* colorTable = nullptr,
                   F32 rotation = 0.0f);

void drawLine2D(S32 x1, S32 y1, S32 x2, S32 y2, const ColorI& color);
void drawRectOutlineFromCorners(const Point2I& upperLeft, const ColorI& color, const Point2I& lowerRight);
/// Joins (x, y) and (x + width - 1, y + height - 1).
void drawRectOutline(const RectI& rect, const ColorI& color);
void drawFilledRectFromCorners(const Point2I& upperLeft, const ColorI& color, const Point2I& lowerRight);
/// Fills from (x, y) to (x + width, y + height).
void drawFilledRect(const RectI& rect, const ColorI& color);
/// Draws the bound texture on a 6 x 6 square about centre, turned a quarter.
void drawRotatedSquare(const Point2F& centre);

/// 2D projection over rect in window pixels (y down) and the matching viewport.
void setDrawClipRect(const RectI& rect);
const RectI& getDrawClipRect();
void setDrawViewport(const RectI& rect);
const RectI& getDrawViewport();

void setOrthoProjection(F64 left, F64 right, F64 bottom, F64 top, F64 nearDist, F64 farDist);
/// Multiplies the current GL matrix by a row-major matrix.
void multiplyGLMatrix(const MatrixF& matrix);

/// True for 1, 2, 4, ...; false for 0.
inline bool isPow2(U32 value)
{
   return value && !(value & (value - 1));
}

/// The window's client height that y is flipped against; 0 without a window.
S32 getDrawScreenHeight();
