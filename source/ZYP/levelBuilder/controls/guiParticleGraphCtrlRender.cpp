// GuiParticleGraphCtrl: drawing the plots, their value labels and the graph tooltip.
// Each plot's line goes to GL in one draw, its markers with their outlines in another.
#include "ZYP/levelBuilder/controls/guiParticleGraphCtrl.h"
#include "console/console.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfiles.h"
#include "platform/glEntryPoints.h"
#include "platform/platformString.h"
#include "ygl/dgl.h"
#include "ygl/gFont.h"

#include <vector>

namespace {

ColorI toColorI(const ColorF& color)
{
   ColorI bytes;
   bytes.setFromColorF(color);
   return bytes;
}

/// Vertices of one batch, drawn with one call.
struct Batch
{
   std::vector<F32> xy;
   std::vector<U8> rgba;

   void vertex(F32 x, F32 y, const ColorI& c)
   {
      xy.push_back(x);
      xy.push_back(y);
      rgba.insert(rgba.end(), {c.red, c.green, c.blue, c.alpha});
   }
   /// The square of pixels x0..x1 by y0..y1 (inclusive).
   void square(S32 x0, S32 y0, S32 x1, S32 y1, const ColorI& c)
   {
      vertex(F32(x0), F32(y0), c);
      vertex(F32(x1 + 1), F32(y0), c);
      vertex(F32(x1 + 1), F32(y1 + 1), c);
      vertex(F32(x0), F32(y1 + 1), c);
   }
   void draw(GLenum mode)
   {
      if (xy.empty())
         return;
      glEnableClientState(GL_VERTEX_ARRAY);
      glEnableClientState(GL_COLOR_ARRAY);
      glVertexPointer(2, GL_FLOAT, 0, xy.data());
      glColorPointer(4, GL_UNSIGNED_BYTE, 0, rgba.data());
      glDrawArrays(mode, 0, GLsizei(xy.size() / 2));
      glDisableClientState(GL_COLOR_ARRAY);
      glDisableClientState(GL_VERTEX_ARRAY);
      xy.clear();
      rgba.clear();
   }
};

}  // namespace

void GuiParticleGraphCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const RectI bounds(offset, mBounds.extent);
   GuiControlProfile* profile = mProfile;
   if (profile && profile->mBorder)
      drawRectOutline(bounds, profile->mBorderColor);

   // Value labels use the default profile's font, held for the drawing.
   GuiControlProfile* labels = dynamic_cast<GuiControlProfile*>(Sim::findObject("GuiDefaultProfile"));
   Hold heldLabels(labels);
   if (labels)
      labels->incRefCount();

   glDisable(GL_TEXTURE_2D);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR);
   glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
   glRecti(updateRect.point.x, updateRect.point.y, updateRect.point.x + updateRect.extent.x,
           updateRect.point.y + updateRect.extent.y);
   glDisable(GL_BLEND);
   glBlendFunc(GL_ONE, GL_ZERO);

   for (S32 plot = 0; plot < MaxPlots; plot++)
   {
      PlotInfo& info = mPlots[plot];
      info.screenPoints.clear();
      if (info.points.empty() || info.hidden || !hasDrawableRange(plot) || mBounds.extent.x <= 0 ||
          mBounds.extent.y <= 0)
         continue;
      renderPlot(plot, bounds, labels);
   }
   if (mPointHovered && mRenderGraphTooltip)
      renderGraphTooltip(labels);

   if (labels && !heldLabels.removed())
      labels->decRefCount();
   renderChildControls(offset, updateRect);
}

void GuiParticleGraphCtrl::renderPlot(S32 plot, const RectI& bounds, GuiControlProfile* labels)
{
   PlotInfo& info = mPlots[plot];
   mapScreenPoints(plot);
   const ColorI plotColor = toColorI(info.color);
   const S32 selected = plot == mSelectedPlot ? mLastSelectedPoint : -1;
   const auto screen = [&](size_t i) {
      return Point2I(S32(info.screenPoints[i].x), S32(info.screenPoints[i].y));
   };

   const ColorI inverted =
      toColorI(ColorF(1.0f - info.color.red, 1.0f - info.color.green, 1.0f - info.color.blue, 1.0f));
   // Every primitive has one colour: flat shading skips interpolating it. Blending an
   // opaque colour gives that colour, so it is on only for a translucent one.
   glShadeModel(GL_FLAT);
   const bool opaque = plotColor.alpha == 255 && mMarkerOutline.alpha == 255 && inverted.alpha == 255;
   if (opaque)
      glDisable(GL_BLEND);
   else
   {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   }
   static Batch batch;
   for (size_t i = 0; i < info.screenPoints.size(); i++)
      batch.vertex(F32(screen(i).x) + 0.5f, F32(screen(i).y) + 0.5f, plotColor);
   batch.draw(GL_LINE_STRIP);

   // Each marker: its one-pixel outline from (x - 3, y - 3) to (x + 3, y + 3) as a 7 x 7
   // square in the outline colour, then the 5 x 5 fill from (x - 2, y - 2) inside it.
   for (size_t i = 0; i < info.screenPoints.size(); i++)
   {
      const Point2I p = screen(i);
      batch.square(p.x - 3, p.y - 3, p.x + 3, p.y + 3, mMarkerOutline);
      batch.square(p.x - 2, p.y - 2, p.x + 2, p.y + 2, S32(i) == selected ? inverted : plotColor);
   }
   batch.draw(GL_QUADS);
   glShadeModel(GL_SMOOTH);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

   for (size_t i = 0; i < info.screenPoints.size(); i++)
      if (mRenderAll || S32(i) == selected)
         renderLabel(screen(i), info.points[i], bounds, labels);
}

void GuiParticleGraphCtrl::renderLabel(const Point2I& point, const Point2F& value, const RectI& bounds,
                                       GuiControlProfile* labels)
{
   GFont* font = labels ? labels->mFont.getPointer() : nullptr;
   if (!font)
      return;
   char text[96];
   strFormat(text, sizeof(text), "%4.3f %4.3f", value.x, value.y);
   const F32 w = F32(font->getStrWidth(reinterpret_cast<const UTF8*>(text))) * 0.5f;
   const F32 px = F32(point.x), py = F32(point.y);
   // Near the left edge the label goes right of the point; elsewhere, near the right
   // edge or not, to its left.
   const F32 x = px - F32(bounds.point.x) < w * 0.5f || w >= px ? px + w * 2.0f / 3.0f : px - 1.5f * w;
   const F32 y = py < F32(bounds.point.y) || w >= py ? py + 40.0f : py;
   setBitmapTint(labels->getFontColor(GuiControlProfile::ColorNormal));
   drawTextString(font, Point2I(S32(x) - 16, S32(y) - 27), reinterpret_cast<const UTF8*>(text));
}

void GuiParticleGraphCtrl::renderGraphTooltip(GuiControlProfile* labels)
{
   if (mHoveredPlot < 0 || mHoveredPlot >= MaxPlots)
      return;
   if (!mTooltipProfile)
      mTooltipProfile = mProfile;
   GuiControlProfile* tip = mTooltipProfile;
   GFont* font = tip && tip->mFont.getPointer() ? tip->mFont.getPointer()
                 : labels                       ? labels->mFont.getPointer()
                                                : nullptr;
   GuiCanvas* root = getRoot();
   if (!tip || !font || !root)
      return;
   const char* text = mPlots[mHoveredPlot].graphName;
   const Point2I extent(S32(font->getStrWidth(reinterpret_cast<const UTF8*>(text))) + 8,
                        S32(font->getHeight()) + 4);
   const Point2I screen = root->getExtent();
   Point2I at = mMousePosition;
   if (at.x + extent.x > screen.x - 13)
      at.x = screen.x - 13 - extent.x;
   if (at.y + extent.y > screen.y)
      at.y -= extent.y;
   const RectI box(at, extent);
   ColorI fill = tip->mFillColor;
   fill.alpha = 200;
   drawFilledRect(box, fill);
   drawRectOutline(box, tip->mBorderColor);
   setBitmapTint(tip->getFontColor(GuiControlProfile::ColorNormal));
   drawTextString(font, Point2I(at.x + 4, at.y + (extent.y - S32(font->getHeight())) / 2),
                  reinterpret_cast<const UTF8*>(text));
}
