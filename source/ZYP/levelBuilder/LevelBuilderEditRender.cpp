/*
 * Draws the level editor's backdrop and overlays around the scene. preRender fills the window and
 * lays the grid before the scene is drawn; postRender then puts the design camera's frame, the
 * world axes and the active tool's own drawing on top. World positions go through the window's
 * worldToCanvasPixel, and pixel sums are made in wide types and clamped, so extreme zooms or
 * camera fields cannot wrap a coordinate. Each of the two entry points sets the blend state itself
 * and relies on nothing left over from the other.
 */
#include "ZYP/levelBuilder/LevelBuilderEditRender.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/levelBuilder/tools/LevelBuilderBaseTool.h"
#include "ZYP/levelBuilder/controls/LevelBuilderSceneWindow.h"
#include "ZYP/zypStringElements.h"
#include "core/stringWords.h"
#include "platform/glEntryPoints.h"
#include "ygl/dgl.h"

#include <cmath>

namespace {

/// A sum of pixels, clamped.
S32 addPixels(S64 a, S64 b)
{
   // Adding in F64 keeps sums that would overflow a 32-bit pixel intact until they are clamped.
   return toPixel(F64(a) + F64(b));
}

ColorI toColorI(const ColorF& color)
{
   ColorI out;
   out.setFromColorF(color);
   return out;
}

void beginDrawing()
{
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glDisable(GL_TEXTURE_2D);
}

/// Fills a canvas rectangle. An opaque colour is a scissored clear: the same pixels
/// as a blended rectangle, at a fraction of the cost in software GL.
void fillRect(const Point2I& from, const Point2I& to, const ColorI& color)
{
   // A clear ignores blending, so a colour with any transparency has to be drawn as a real
   // rectangle.
   if (color.alpha != 255)
   {
      drawFilledRectFromCorners(from, color, to);
      return;
   }
   RectI rect(from, Point2I(addPixels(to.x, -S64(from.x)), addPixels(to.y, -S64(from.y))));
   // The scissor box set below replaces the one in force, so the clip rectangle must be applied
   // here, or the clear would spill outside the window's visible part.
   if (!rect.intersect(getDrawClipRect()))
      return;
   // The scissor box, its enable flag and the clear colour are saved here and put back after the
   // clear, since other drawing depends on them.
   GLint oldBox[4];
   GLfloat oldColor[4];
   const GLboolean wasScissoring = glIsEnabled(GL_SCISSOR_TEST);
   glGetIntegerv(GL_SCISSOR_BOX, oldBox);
   glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
   glEnable(GL_SCISSOR_TEST);
   // GL counts scissor rows from the bottom, the canvas from the top: on a screen 600 high, a
   // rectangle at y 100 and 50 high starts at 600 - 100 - 50 = 450.
   glScissor(rect.point.x, getDrawScreenHeight() - rect.point.y - rect.extent.y, rect.extent.x, rect.extent.y);
   glClearColor(F32(color.red) / 255.0f, F32(color.green) / 255.0f, F32(color.blue) / 255.0f, 1.0f);
   glClear(GL_COLOR_BUFFER_BIT);
   glClearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
   glScissor(oldBox[0], oldBox[1], oldBox[2], oldBox[3]);
   if (!wasScissoring)
      glDisable(GL_SCISSOR_TEST);
}

/// The two numbers of a field holding exactly two words; false otherwise.
bool readPair(zypSceneGraph* graph, const char* field, Point2F& value)
{
   const char* text = graph->getDataField(StringTable->insert(field), nullptr);
   // On failure value is left untouched, so callers can set a default first.
   if (!text || countWords(text) != 2)
      return false;
   value.set(getStringElementNumber(text, 0), getStringElementNumber(text, 1));
   return true;
}

}  // namespace

// ---- Before the scene ----

void LevelBuilderEditRender::preRender(LevelBuilderSceneWindow* window, const Settings& settings)
{
   beginDrawing();
   const Point2I origin = window->localToGlobalCoord(Point2I(0, 0));
   const Point2I extent = window->getExtent();
   // The fill covers the whole window, so it has to come before the grid.
   fillRect(origin, Point2I(addPixels(origin.x, extent.x), addPixels(origin.y, extent.y)),
            toColorI(settings.fillColor));
   if (settings.gridVisible)
      drawGrid(window, settings);
}

Point2F LevelBuilderEditRender::gridSteps(const Point2F& gridSize, const Point2F& viewExtent)
{
   // The lower bound keeps the divisions below away from zero and from negative sizes.
   Point2F step(std::fmax(gridSize.x, 0.0001f), std::fmax(gridSize.y, 0.0001f));
   // Steps double until at most 64 fit the view. Width doubles both steps, which keeps the shape
   // of the cells; height then doubles only its own. A 1 x 1 grid in a 100 x 75 view becomes 2 x
   // 2, while in a 50 x 200 view it becomes 1 x 4.
   while (viewExtent.x / step.x > 64.0f)
      step.set(step.x * 2.0f, step.y * 2.0f);
   while (viewExtent.y / step.y > 64.0f)
      step.y *= 2.0f;
   return step;
}

void LevelBuilderEditRender::drawGrid(LevelBuilderSceneWindow* window, const Settings& settings)
{
   const zypCameraView& view = window->getCurrentCamera();
   const Point2F extent = view.viewMax - view.viewMin;
   // A view that is not finite has no usable line positions, so no grid is drawn.
   if (!std::isfinite(extent.x) || !std::isfinite(extent.y) || !std::isfinite(view.viewMin.x) ||
       !std::isfinite(view.viewMin.y))
      return;
   const Point2F step = gridSteps(settings.gridSize, extent);
   const ColorI color = toColorI(settings.gridColor);
   const Point2I low = window->worldToCanvasPixel(view.viewMin);
   const Point2I high = window->worldToCanvasPixel(view.viewMax);
   // Lines lie at start + i x step: no sum drifts, and the count is bounded.
   if (settings.gridSize.x != 0.0f)
   {
      // Starting at a multiple of the step keeps the lines fixed in the world while the view
      // moves. Truncation goes towards zero: with a step of 2, a left edge at -5.5 starts at -4,
      // and one at 5.5 starts at 4, just before the view.
      const F32 start = std::trunc(view.viewMin.x / step.x) * step.x;
      for (U32 i = 0; i < MaxLines; i++)
      {
         const F32 x = start + F32(i) * step.x;
         // Written as a negation so that a value that is not a number also ends the loop.
         if (!(x < view.viewMax.x))
            break;
         const S32 canvasX = window->worldToCanvasPixel(Point2F(x, view.viewMin.y)).x;
         drawLine2D(canvasX, low.y, canvasX, high.y, color);
      }
   }
   // A grid size of zero in y turns off the horizontal lines alone, as zero in x does the vertical
   // ones.
   if (settings.gridSize.y != 0.0f)
   {
      const F32 start = std::trunc(view.viewMin.y / step.y) * step.y;
      for (U32 i = 0; i < MaxLines; i++)
      {
         const F32 y = start + F32(i) * step.y;
         if (!(y < view.viewMax.y))
            break;
         const S32 canvasY = window->worldToCanvasPixel(Point2F(view.viewMin.x, y)).y;
         drawLine2D(low.x, canvasY, high.x, canvasY, color);
      }
   }
}

// ---- After the scene ----

void LevelBuilderEditRender::postRender(LevelBuilderSceneWindow* window, const Settings& settings)
{
   // The scene has been drawn since preRender and may have changed the blend and texture state.
   beginDrawing();
   const ColorF& grid = settings.gridColor;
   // Overlays use the grid colour at half brightness and fully opaque, whatever the grid's own
   // alpha: (0.8, 0.6, 0.4) gives (0.4, 0.3, 0.2).
   const ColorI overlay = toColorI(ColorF(grid.red / 2.0f, grid.green / 2.0f, grid.blue / 2.0f, 1.0f));
   if (settings.cameraVisible)
      drawCamera(window, overlay);
   if (settings.guidesVisible)
      drawAxes(window, overlay);
   // The tool draws last, so its marks lie over the camera frame and the axes.
   if (settings.tool)
      settings.tool->onRenderGraph(window);
}

void LevelBuilderEditRender::designCamera(LevelBuilderSceneWindow* window, Point2F& position, Point2F& size)
{
   position.set(0.0f, 0.0f);
   size.set(100.0f, 75.0f);
   zypSceneGraph* graph = window->getSceneGraph();
   if (!graph)
      return;
   // Each field is taken on its own: a missing or malformed one keeps its default, even when the
   // other is read.
   readPair(graph, "cameraPosition", position);
   readPair(graph, "cameraSize", size);
}

void LevelBuilderEditRender::drawCamera(LevelBuilderSceneWindow* window, const ColorI& color)
{
   Point2F position, size;
   designCamera(window, position, size);
   const Point2F half(size.x / 2.0f, size.y / 2.0f);
   const Point2I p0 = window->worldToCanvasPixel(position - half);
   const Point2I p1 = window->worldToCanvasPixel(position + half);
   // Corners are widened to 64 bits so that the differences and offsets below cannot overflow
   // before addPixels clamps them.
   const S64 x0 = p0.x, y0 = p0.y, x1 = p1.x, y1 = p1.y;
   const S64 w = x1 - x0, h = y1 - y0;
   auto bar = [&](S64 ax, S64 ay, S64 bx, S64 by) {
      drawFilledRectFromCorners(Point2I(addPixels(ax, 0), addPixels(ay, 0)), color,
                                Point2I(addPixels(bx, 0), addPixels(by, 0)));
   };
   // The frame is four bars two pixels thick, all lying inside the rectangle: left and top grow
   // from p0, right and bottom back from p1.
   bar(x0, y0, x0 + 2, y1);
   bar(x0, y0, x0 + w, y0 + 2);
   bar(x1, y1, x1 - 2, y1 - h);
   bar(x1, y1, x1 - w, y1 - 2);
   // The inner outline is inset by a tenth on each side: a 400 x 300 frame gets one of 320 x 240.
   drawRectOutlineFromCorners(Point2I(addPixels(x0, w / 10), addPixels(y0, h / 10)), color,
                              Point2I(addPixels(x1, -(w / 10)), addPixels(y1, -(h / 10))));
}

void LevelBuilderEditRender::drawAxes(LevelBuilderSceneWindow* window, const ColorI& color)
{
   const zypCameraView& view = window->getCurrentCamera();
   const Point2I low = window->worldToCanvasPixel(view.viewMin);
   const Point2I high = window->worldToCanvasPixel(view.viewMax);
   const Point2I origin = window->worldToCanvasPixel(Point2F(0.0f, 0.0f));
   // An axis is drawn only when zero lies strictly inside the view, so one exactly on the edge is
   // left out. The bar reaches one pixel to each side of the origin: at pixel 300 it runs from 299
   // to 301.
   if (view.viewMin.x < 0.0f && view.viewMax.x > 0.0f)
      drawFilledRectFromCorners(Point2I(addPixels(origin.x, -1), low.y), color,
                                Point2I(addPixels(origin.x, 1), high.y));
   if (view.viewMin.y < 0.0f && view.viewMax.y > 0.0f)
      drawFilledRectFromCorners(Point2I(low.x, addPixels(origin.y, -1)), color,
                                Point2I(high.x, addPixels(origin.y, 1)));
}
