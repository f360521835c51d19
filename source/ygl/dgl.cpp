// The drawing layer over the GL entry-point table.
#include "ygl/dgl.h"

#include "core/frameAllocator.h"
#include "core/unicode.h"
#include "host/hostWindow.h"
#include "platform/glEntryPoints.h"
#include "platform/profiler.h"
#include "ygl/gFont.h"
#include "ygl/gTexManager.h"

#include <cstring>

// Draws textured rectangles, text, lines and filled rectangles through GL, and sets up the 2D and
// orthographic projections. The bitmap routines end in drawRegion and the text routines in
// drawTextCharsWide; both start from the modulation colour held in this state, while lines and
// plain rectangles use the colour passed in. Colour codes in text write back into the state, so a
// colour chosen in one string carries over to later bitmaps and text. 2D drawing relies on an
// earlier setDrawClipRect, which makes one unit equal one window pixel with y down.
DrawState gDrawState;

namespace {

constexpr F32 Pi = 3.14159265358979323846f;

// Interleaved layout that GL reads directly: the array pointers in drawTextCharsWide start at x,
// red and u and step by TextVertexSize.
struct TextVertex
{
   F32 x, y;
   F32 u, v;
   U8 red, green, blue, alpha;
};
// Four floats of 4 bytes plus four colour bytes make 20. The constant is the stride given to GL,
// so a member added without changing it would misplace the vertices after the first.
static_assert(sizeof(TextVertex) == TextVertexSize, "text vertices are 20 bytes");

inline U8 clampToByte(F32 v)
{
   // Written as a negated comparison so that NaN, which fails every comparison, also gives 0 and
   // never reaches the cast.
   if (!(v > 0.0f))
      return 0;
   if (v >= 1.0f)
      return 255;
   // Adding 0.5 rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128.
   return U8(v * 255.0f + 0.5f);
}

// Shared by the line and rectangle routines. Blending stays enabled after they return, whereas
// drawRegion and the text code switch it off again.
void setBlendState()
{
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glDisable(GL_TEXTURE_2D);
}

/// The colour-table entry of a colour code, or -1 for other characters.
inline S32 colorEntryOf(UTF16 c)
{
   // Codes 8, 9, 10 and 13 (backspace, tab, line feed, carriage return) are not colours, so the
   // amount subtracted changes to close the gaps: 7 gives entry 6, 11 gives 7, 12 gives 8 and 14
   // gives 9.
   if (c >= 1 && c <= 7)
      return c - 1;
   if (c == 11 || c == 12)
      return c - 4;
   if (c == 14)
      return 9;
   return -1;
}

}  // namespace

S32 getDrawScreenHeight()
{
   S32 width = 0, height = 0;
   if (!Host::getWindowSize(width, height))
      return 0;
   return height;
}

// ---- Colours --------------------------------------------------------------------------------

void setBitmapTint(const ColorF& color)
{
   const ColorI tint(clampToByte(color.red), clampToByte(color.green), clampToByte(color.blue),
                     clampToByte(color.alpha));
   gDrawState.modulation = tint;
   gDrawState.anchor = tint;
}

ColorI getBitmapModulation()
{
   return gDrawState.modulation;
}

void setBitmapTint(const ColorI& color)
{
   gDrawState.modulation = color;
   gDrawState.anchor = color;
}

void setBitmapModulation(const ColorI& color)
{
   // The anchor is left alone, so text code 15 still returns to the colour of the last
   // setBitmapTint.
   gDrawState.modulation = color;
}

// ---- Bitmaps --------------------------------------------------------------------------------

namespace {

void drawRegion(const TextureHandle& texture, const RectI& dst, const RectI& src, bool blend)
{
   const TextureObject* object = texture.getObject();
   // The texture sides are divisors further down, so a texture without a size is refused along
   // with empty destinations.
   if (!object || dst.extent.x < 1 || dst.extent.y < 1 || !object->texWidth || !object->texHeight)
      return;

   glDisable(GL_LIGHTING);
   glEnable(GL_TEXTURE_2D);
   glBindTexture(GL_TEXTURE_2D, object->texGLName);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   if (blend)
   {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   }
   else
      glDisable(GL_BLEND);

   const F32 texWidth = F32(object->texWidth);
   const F32 texHeight = F32(object->texHeight);
   // Source pixels become fractions of the texture: x 64 with width 32 in a texture 256 wide runs
   // from 0.25 to 0.375.
   const F32 uL = F32(src.point.x) / texWidth;
   const F32 uR = F32(src.point.x + src.extent.x) / texWidth;
   const F32 vT = F32(src.point.y) / texHeight;
   const F32 vB = F32(src.point.y + src.extent.y) / texHeight;
   const F32 left = F32(dst.point.x);
   const F32 right = F32(dst.point.x + dst.extent.x);
   const F32 top = F32(dst.point.y);
   const F32 bottom = F32(dst.point.y + dst.extent.y);

   const ColorI& c = gDrawState.modulation;
   glColor4ub(c.red, c.green, c.blue, c.alpha);
   // The fan goes round the rectangle from the bottom left. The smaller v goes with the smaller y,
   // so the image's first row lands at the top under the y-down projection.
   glBegin(GL_TRIANGLE_FAN);
   glTexCoord2f(uL, vB);
   glVertex2f(left, bottom);
   glTexCoord2f(uR, vB);
   glVertex2f(right, bottom);
   glTexCoord2f(uR, vT);
   glVertex2f(right, top);
   glTexCoord2f(uL, vT);
   glVertex2f(left, top);
   glEnd();

   glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);
}

}  // namespace

void drawBitmapRegionScaled(const TextureHandle& texture, const RectI& dst, const RectI& src)
{
   drawRegion(texture, dst, src, true);
}

void drawOpaqueBitmapRegionScaled(const TextureHandle& texture, const RectI& dst, const RectI& src)
{
   const ColorI& c = gDrawState.modulation;
   // A modulation alpha below 255 makes the result translucent even where the texels are opaque,
   // so blending is needed again.
   drawRegion(texture, dst, src, c.alpha != 255);
}

void drawBitmapAt(const TextureHandle& texture, const Point2I& point)
{
   const RectI source(0, 0, S32(texture.getWidth()), S32(texture.getHeight()));
   drawBitmapRegionScaled(texture, RectI(point, source.extent), source);
}

void drawBitmapScaled(const TextureHandle& texture, const RectI& destination)
{
   const RectI source(0, 0, S32(texture.getWidth()), S32(texture.getHeight()));
   drawBitmapRegionScaled(texture, destination, source);
}

void drawBitmapRegion(const TextureHandle& texture, const Point2I& point, const RectI& source)
{
   drawBitmapRegionScaled(texture, RectI(point, source.extent), source);
}

// ---- Text -----------------------------------------------------------------------------------

U32 drawTextCharsWide(GFont* font, const Point2I& point, const UTF16* text, U32 n, const ColorI* colorTable,
                      U32 maxColorIndex, F32 rotation)
{
   if (!n || !font || !text)
      return U32(point.x);

   PROFILE_SCOPE(DrawText);
   MatrixF rotate;
   // The angle arrives in degrees and the matrix takes radians: 90 becomes Pi / 2.
   rotate.set(EulerF(0.0f, 0.0f, rotation * Pi / 180.0f));
   const bool rotated = rotation != 0.0f;

   // Four vertices per character drawn; the scratch space is frame space for
   // any text that fits it, else a heap block.
   U32 count = 0;
   // Stops at n or at the terminator, whichever comes first. Colour codes and undrawable
   // characters are counted too, so four vertices per counted character is an upper bound and the
   // writes below stay inside the buffer.
   while (count < n && text[count])
      count++;
   FrameTemp<TextVertex> vertices(count * 4);

   glDisable(GL_LIGHTING);
   glEnable(GL_TEXTURE_2D);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_COLOR_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   TextVertex* base = vertices;
   // The pointers can be set before the vertices exist because GL reads client arrays at
   // glDrawArrays. The buffer must therefore stay in place until the last flush.
   glVertexPointer(2, GL_FLOAT, TextVertexSize, &base->x);
   glColorPointer(4, GL_UNSIGNED_BYTE, TextVertexSize, &base->red);
   glTexCoordPointer(2, GL_FLOAT, TextVertexSize, &base->u);

   ColorI current = gDrawState.modulation;
   S64 pen = 0;
   U32 batchStart = 0;
   U32 vertexCount = 0;
   const TextureObject* batchTexture = nullptr;
   const F32 baseline = F32(font->getBaseline());

   // Draws the vertices added since the previous flush as one batch. With three glyphs on one
   // sheet and two on the next, the first call draws vertices 0 to 11 and the second 12 to 19.
   auto flush = [&]() {
      if (vertexCount > batchStart && batchTexture)
      {
         glBindTexture(GL_TEXTURE_2D, batchTexture->texGLName);
         glDrawArrays(GL_QUADS, GLint(batchStart), GLsizei(vertexCount - batchStart));
      }
      batchStart = vertexCount;
   };

   for (U32 i = 0; i < count; i++)
   {
      const UTF16 c = text[i];
      const S32 entry = colorEntryOf(c);
      if (entry >= 0)
      {
         // A code without a usable table entry is still swallowed: it draws nothing and does not
         // move the pen.
         if (colorTable && U32(entry) <= maxColorIndex)
         {
            current = colorTable[entry];
            gDrawState.modulation = current;
         }
         continue;
      }
      if (c == 15)
      {
         current = gDrawState.anchor;
         gDrawState.modulation = current;
         continue;
      }
      if (c == 16)
      {
         // There is one slot, so a second code 16 overwrites the first. It lives in gDrawState, so
         // a code 17 in a later call can restore a colour saved in this one.
         gDrawState.saved = current;
         continue;
      }
      if (c == 17)
      {
         current = gDrawState.saved;
         gDrawState.modulation = current;
         continue;
      }
      if (c == '\t')
      {
         // With a space advance of 4 a tab moves the pen by 12. In a font without a space it takes
         // no room.
         if (font->isValidChar(' '))
            pen += S64(font->getCharInfo(' ').xIncrement) * 3;
         continue;
      }
      if (!font->isValidChar(c))
         continue;

      const CharInfo& glyph = font->getCharInfo(c);
      // The index is checked against the sheet count before it is used to fetch a sheet.
      if (glyph.bitmapIndex == CharInfo::NoSheet || glyph.bitmapIndex >= font->getSheetCount())
      {
         pen += S64(glyph.xIncrement) + glyph.xOrigin;
         continue;
      }
      if (!glyph.width || !glyph.height)
      {
         pen += glyph.xIncrement;
         continue;
      }

      const TextureObject* sheet = font->getTextureHandle(glyph.bitmapIndex).getObject();
      if (!sheet || !sheet->texWidth || !sheet->texHeight)
      {
         pen += glyph.xIncrement;
         continue;
      }
      // GL draws a batch with one bound texture, so a change of sheet ends it. Characters keep
      // their order, and text that alternates between two sheets costs a draw call per switch.
      if (sheet != batchTexture)
      {
         flush();
         batchTexture = sheet;
      }

      const F32 x0 = F32(pen + glyph.xOrigin);
      // yOrigin is the rise above the baseline: with a baseline of 12 and a yOrigin of 10 the
      // glyph starts 2 pixels below the line top.
      const F32 y0 = baseline - F32(glyph.yOrigin);
      const F32 x1 = x0 + F32(glyph.width);
      const F32 y1 = y0 + F32(glyph.height);
      const F32 uL = F32(glyph.xOffset) / F32(sheet->texWidth);
      const F32 uR = F32(glyph.xOffset + glyph.width) / F32(sheet->texWidth);
      const F32 vT = F32(glyph.yOffset) / F32(sheet->texHeight);
      const F32 vB = F32(glyph.yOffset + glyph.height) / F32(sheet->texHeight);
      const F32 corners[4][4] = {{x0, y1, uL, vB}, {x1, y1, uR, vB}, {x1, y0, uR, vT}, {x0, y0, uL, vT}};
      for (U32 k = 0; k < 4; k++)
      {
         // Corners are still relative to the text origin here. Adding point after the rotation is
         // what makes the text turn about point.
         Point3F p(corners[k][0], corners[k][1], 0.0f);
         if (rotated)
            p = rotate.mulPoint(p);
         TextVertex& v = vertices[vertexCount++];
         v.x = p.x + F32(point.x);
         v.y = p.y + F32(point.y);
         v.u = corners[k][2];
         v.v = corners[k][3];
         v.red = current.red;
         v.green = current.green;
         v.blue = current.blue;
         v.alpha = current.alpha;
      }
      pen += glyph.xIncrement;
   }
   // The last batch has no sheet change after it to draw it.
   flush();

   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_COLOR_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);
   return U32(pen);
}

U32 drawTextChars(GFont* font, const Point2I& point, const UTF8* text, U32 n, const ColorI* colorTable,
                  U32 maxColorIndex, F32 rotation)
{
   if (!text)
      return U32(point.x);
   PROFILE_SCOPE(DrawText_UTF8);
   const U32 length = U32(std::strlen(text));
   // UTF-8 text never needs more UTF-16 units than it has bytes, so the byte length plus a
   // terminator is enough room.
   FrameTemp<UTF16> wide(length + 1);
   convertUTF8toUTF16(text, wide, length + 1);
   return drawTextCharsWide(font, point, wide, n, colorTable, maxColorIndex, rotation);
}

U32 drawTextString(GFont* font, const Point2I& point, const UTF8* text, const ColorI* colorTable, F32 rotation)
{
   if (!text)
      return U32(point.x);
   // The byte count serves as an upper limit, since the wide routine also stops at the terminator.
   // The maximum index of 9 means a colour table must have ten entries if the text may contain
   // code 14.
   return drawTextChars(font, point, text, U32(std::strlen(text)), colorTable, 9, rotation);
}

// ---- Lines and rectangles -------------------------------------------------------------------

void drawLine2D(S32 x1, S32 y1, S32 x2, S32 y2, const ColorI& color)
{
   setBlendState();
   glColor4ub(color.red, color.green, color.blue, color.alpha);
   glBegin(GL_LINES);
   // Half a pixel moves the ends from pixel corners to pixel centres, so that rounding does not
   // push the line into a neighbouring row or column.
   glVertex2f(F32(x1) + 0.5f, F32(y1) + 0.5f);
   glVertex2f(F32(x2) + 0.5f, F32(y2) + 0.5f);
   glEnd();
}

void drawRectOutlineFromCorners(const Point2I& upperLeft, const ColorI& color, const Point2I& lowerRight)
{
   setBlendState();
   glColor4ub(color.red, color.green, color.blue, color.alpha);
   glBegin(GL_LINE_LOOP);
   glVertex2f(F32(upperLeft.x) + 0.5f, F32(upperLeft.y) + 0.5f);
   glVertex2f(F32(lowerRight.x) + 0.5f, F32(upperLeft.y) + 0.5f);
   glVertex2f(F32(lowerRight.x) + 0.5f, F32(lowerRight.y) + 0.5f);
   glVertex2f(F32(upperLeft.x) + 0.5f, F32(lowerRight.y) + 0.5f);
   glEnd();
}

void drawRectOutline(const RectI& rect, const ColorI& color)
{
   drawRectOutlineFromCorners(rect.point, color,
                              Point2I(rect.point.x + rect.extent.x - 1, rect.point.y + rect.extent.y - 1));
}

void drawFilledRectFromCorners(const Point2I& upperLeft, const ColorI& color, const Point2I& lowerRight)
{
   setBlendState();
   glColor4ub(color.red, color.green, color.blue, color.alpha);
   glRecti(upperLeft.x, upperLeft.y, lowerRight.x, lowerRight.y);
}

void drawFilledRect(const RectI& rect, const ColorI& color)
{
   // A filled rectangle excludes its right and bottom edges: x 5 with width 10 spans 5 to 15 and
   // covers pixels 5 to 14. drawRectOutline subtracts 1 to put its far corner on pixel 14 as well.
   drawFilledRectFromCorners(rect.point, color, Point2I(rect.point.x + rect.extent.x, rect.point.y + rect.extent.y));
}

// Sets neither colour, blending nor texturing, so the caller must have these ready along with the
// bound texture.
void drawRotatedSquare(const Point2F& centre)
{
   MatrixF rotate;
   rotate.set(EulerF(0.0f, 0.0f, Pi / 2.0f));
   static const F32 corners[4][2] = {{-3.0f, -3.0f}, {-3.0f, 3.0f}, {3.0f, 3.0f}, {3.0f, -3.0f}};
   static const F32 coords[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
   glBegin(GL_TRIANGLE_FAN);
   for (U32 k = 0; k < 4; k++)
   {
      const Point3F p = rotate.mulPoint(Point3F(corners[k][0], corners[k][1], 0.0f));
      glTexCoord2f(coords[k][0], coords[k][1]);
      glVertex2f(p.x + centre.x, p.y + centre.y);
   }
   glEnd();
}

// ---- Clipping and projection ----------------------------------------------------------------

void setDrawClipRect(const RectI& r)
{
   glMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   // The projection spans y from 0 to the height, and the translation then moves point.y to 0. For
   // a rectangle at (10, 20) of 100 x 50, x runs from 10 to 110 and y from 20 to 70, so callers
   // keep using window coordinates.
   glOrtho(F64(r.point.x), F64(r.point.x + r.extent.x), F64(r.extent.y), 0.0, 0.0, 1.0);
   glTranslatef(0.0f, F32(-r.point.y), 0.0f);
   glMatrixMode(GL_MODELVIEW);
   glLoadIdentity();
   // GL measures the viewport from the bottom of the window: with a window 600 high, y 20 and
   // height 50 give 600 - 50 - 20 = 530. The viewport kept in gDrawState is not updated here.
   glViewport(r.point.x, getDrawScreenHeight() - r.extent.y - r.point.y, r.extent.x, r.extent.y);
   gDrawState.clipRect = r;
}

const RectI& getDrawClipRect()
{
   return gDrawState.clipRect;
}

void setDrawViewport(const RectI& r)
{
   gDrawState.viewport = r;
   glViewport(r.point.x, getDrawScreenHeight() - r.point.y - r.extent.y, r.extent.x, r.extent.y);
}

const RectI& getDrawViewport()
{
   return gDrawState.viewport;
}

void setOrthoProjection(F64 left, F64 right, F64 bottom, F64 top, F64 nearDist, F64 farDist)
{
   // Multiplies onto the current matrix without resetting it, so the caller selects and loads the
   // projection matrix first.
   glOrtho(left, right, bottom, top, nearDist, farDist);
   // GL x is world x, GL y world z, GL z the negated world y.
   static const F32 axisChange[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
   // Multiplied last, so it acts on vertices first: world (1, 2, 3) becomes (1, 3, -2) before the
   // orthographic scaling.
   glMultMatrixf(axisChange);
}

void multiplyGLMatrix(const MatrixF& matrix)
{
   // GL reads the 16 floats column by column, so a transposed copy is passed and the caller's
   // matrix stays unchanged.
   MatrixF columnMajor = matrix;
   columnMajor.transpose();
   glMultMatrixf(columnMajor.m);
}
