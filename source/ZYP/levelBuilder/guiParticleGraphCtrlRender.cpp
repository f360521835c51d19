// GuiParticleGraphCtrl: drawing the plots, their value labels and the graph tooltip.
// Each plot's lines, markers and marker outlines go to GL in one batch apiece.
#include "ZYP/levelBuilder/guiParticleGraphCtrl.h"
#include "console/console.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfiles.h"
#include "platform/glEntryPoints.h"
#include "platform/platformString.h"
#include "ygl/dgl.h"
#include "ygl/gFont.h"

namespace {

// Draws the particle graph: a background, then for each drawable plot its line, point markers,
// marker outlines and value labels, and last the hover tooltip and child controls. onRender looks
// up one label profile and hands it to the plot and tooltip drawing. renderPlot has the plot's
// points mapped to screen points first, and all its later steps index that list. The small marker
// helpers emit vertices alone, so their caller must already have opened glBegin with the matching
// primitive.
ColorI toColorI(const ColorF& color)
{
   ColorI bytes;
   bytes.setFromColorF(color);
   return bytes;
}

void color(const ColorI& c)
{
   glColor4ub(c.red, c.green, c.blue, c.alpha);
}

/// The filled 5 x 5 marker square from (x - 2, y - 2).
void markerQuad(const Point2I& p)
{
   // A point at (10, 10) spans 8 to 13, which fills pixels 8 to 12. Needs GL_QUADS.
   glVertex2f(F32(p.x - 2), F32(p.y - 2));
   glVertex2f(F32(p.x + 3), F32(p.y - 2));
   glVertex2f(F32(p.x + 3), F32(p.y + 3));
   glVertex2f(F32(p.x - 2), F32(p.y + 3));
}

/// The marker's outline from (x - 3, y - 3) to (x + 3, y + 3), as four lines.
void markerOutline(const Point2I& p)
{
   // The half pixel puts the lines on pixel centres: x = 10 gives 7.5 and 13.5. The fifth corner
   // repeats the first so the last line closes the square. Needs GL_LINES.
   const F32 l = F32(p.x - 3) + 0.5f, r = F32(p.x + 3) + 0.5f, t = F32(p.y - 3) + 0.5f, b = F32(p.y + 3) + 0.5f;
   const F32 corners[5][2] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
   for (U32 i = 0; i < 4; i++)
   {
      glVertex2f(corners[i][0], corners[i][1]);
      glVertex2f(corners[i + 1][0], corners[i + 1][1]);
   }
}

}  // namespace

void GuiParticleGraphCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const RectI bounds(offset, mBounds.extent);
   GuiControlProfile* profile = mProfile;
   if (profile && profile->mBorder)
      drawRectOutline(bounds, profile->mBorderColor);

   // Value labels use the default profile's font, held for the drawing.
   GuiControlProfile* labels = dynamic_cast<GuiControlProfile*>(Sim::findObject("GuiDefaultProfile"));
   // The pointer clears itself if the profile is deleted meanwhile, so the count taken here is
   // given back below just when the profile still exists.
   SimObjectPtr<GuiControlProfile> heldLabels(labels);
   if (labels)
      labels->incRefCount();

   glDisable(GL_TEXTURE_2D);
   glEnable(GL_BLEND);
   // With white as source colour the factors are 1 and 0, so the rectangle comes out solid white;
   // the alpha of 0.5 does not enter the colour.
   glBlendFunc(GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR);
   glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
   glRecti(updateRect.point.x, updateRect.point.y, updateRect.point.x + updateRect.extent.x,
           updateRect.point.y + updateRect.extent.y);
   glDisable(GL_BLEND);
   glBlendFunc(GL_ONE, GL_ZERO);

   for (S32 plot = 0; plot < MaxPlots; plot++)
   {
      PlotInfo& info = mPlots[plot];
      // Cleared before the skip test, so a hidden or empty plot keeps no screen points from an
      // earlier draw.
      info.screenPoints.clear();
      if (info.points.empty() || info.hidden || !hasDrawableRange(plot) || mBounds.extent.x <= 0 ||
          mBounds.extent.y <= 0)
         continue;
      renderPlot(plot, bounds, labels);
   }
   // Drawn after the plots so that no line or marker covers it.
   if (mPointHovered && mRenderGraphTooltip)
      renderGraphTooltip(labels);

   if (heldLabels)
      heldLabels->decRefCount();
   renderChildControls(offset, updateRect);
}

void GuiParticleGraphCtrl::renderPlot(S32 plot, const RectI& bounds, GuiControlProfile* labels)
{
   PlotInfo& info = mPlots[plot];
   mapScreenPoints(plot);
   const ColorI plotColor = toColorI(info.color);
   // -1 matches no index, so a plot that is not selected has no special marker.
   const S32 selected = plot == mSelectedPlot ? mLastSelectedPoint : -1;
   const auto screen = [&](size_t i) {
      // Lines, markers and labels share this cut to whole pixels, which keeps them aligned.
      return Point2I(S32(info.screenPoints[i].x), S32(info.screenPoints[i].y));
   };

   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   color(plotColor);
   glBegin(GL_LINE_STRIP);
   for (size_t i = 0; i < info.screenPoints.size(); i++)
      glVertex2f(F32(screen(i).x) + 0.5f, F32(screen(i).y) + 0.5f);
   glEnd();

   glBegin(GL_QUADS);
   for (size_t i = 0; i < info.screenPoints.size(); i++)
      if (S32(i) != selected)
         markerQuad(screen(i));
   // The stored index may exceed the current point count, hence the test. The selected marker
   // comes last in the batch, over its neighbours, in the inverted colour: (0.2, 0.5, 1) becomes
   // (0.8, 0.5, 0).
   if (selected >= 0 && selected < S32(info.screenPoints.size()))
   {
      color(toColorI(ColorF(1.0f - info.color.red, 1.0f - info.color.green, 1.0f - info.color.blue, 1.0f)));
      markerQuad(screen(size_t(selected)));
   }
   glEnd();

   color(mMarkerOutline);
   glBegin(GL_LINES);
   for (size_t i = 0; i < info.screenPoints.size(); i++)
      markerOutline(screen(i));
   glEnd();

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
   // The largest float prints as 44 characters with sign and decimals, so two of them, the space
   // and the terminator need 90 bytes.
   strFormat(text, sizeof(text), "%4.3f %4.3f", value.x, value.y);
   // Half the text width. For a 90 pixel text w is 45: the right-hand label starts at px + 30 -
   // 16, the left-hand one at px - 67.5 - 16.
   const F32 w = F32(font->getStrWidth(reinterpret_cast<const UTF8*>(text))) * 0.5f;
   const F32 px = F32(point.x), py = F32(point.y);
   // Near the left edge the label goes right of the point; elsewhere, near the right
   // edge or not, to its left.
   const F32 x = px - F32(bounds.point.x) < w * 0.5f || w >= px ? px + w * 2.0f / 3.0f : px - 1.5f * w;
   // Near the top the text goes 40 - 27 = 13 pixels below the point, otherwise 27 above it.
   const F32 y = py < F32(bounds.point.y) || w >= py ? py + 40.0f : py;
   setBitmapTint(labels->getFontColor(GuiControlProfile::ColorNormal));
   drawTextString(font, Point2I(S32(x) - 16, S32(y) - 27), reinterpret_cast<const UTF8*>(text));
}

void GuiParticleGraphCtrl::renderGraphTooltip(GuiControlProfile* labels)
{
   if (mHoveredPlot < 0 || mHoveredPlot >= MaxPlots)
      return;
   // The fallback stays stored in the member, so later draws use it too.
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
   // Leaves 4 pixels at each side and 2 above and below the text, matching the text position at
   // the end.
   const Point2I extent(S32(font->getStrWidth(reinterpret_cast<const UTF8*>(text))) + 8,
                        S32(font->getHeight()) + 4);
   const Point2I screen = root->getExtent();
   Point2I at = mMousePosition;
   // On an 800 pixel canvas a box 100 wide at 750 moves to 687. At the bottom the box instead
   // moves up by its whole height.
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
