// GuiGraphCtrl: six plots of 200 samples drawn as points, lines, filled areas or bars.
#include "gui/editor/guiGraphCtrl.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/numberText.h"
#include "console/objects/simManager.h"
#include "platform/stringTable.h"
#include "gui/core/guiProfiles.h"
#include "platform/platformString.h"
#include "platform/glEntryPoints.h"
#include "ygl/dgl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Keeps a fixed-length history of samples for each plot, newest first, and draws the plots over a
// half-transparent background. Samples come from addDatum, called by script or by samplePlot,
// which reads a script variable during onRender, so automatic plots advance only while the control
// is drawn. Each plot's graphMax rises with its samples, can be levelled across plots by
// matchScale, and sets the vertical scale. The script methods report a bad plot id, while the
// class methods ignore it quietly.
IMPLEMENT_CONOBJECT(GuiGraphCtrl);

namespace {

const ColorF DefaultColors[GuiGraphCtrl::PlotCount] = {
   ColorF(1.0f, 1.0f, 1.0f, 1.0f), ColorF(1.0f, 0.0f, 0.0f, 1.0f), ColorF(0.0f, 1.0f, 0.0f, 1.0f),
   ColorF(0.0f, 0.0f, 1.0f, 1.0f), ColorF(0.0f, 1.0f, 1.0f, 1.0f), ColorF(0.0f, 0.0f, 0.0f, 1.0f),
};

/// The height of a sample above the bottom edge as a whole pixel count. It is worked out in
/// double and bounded before truncation: +inf stands at the top edge, -inf and not-a-number
/// at the bottom edge, and finite values far outside stay far outside.
S32 sampleHeight(F32 value, F64 scale, S32 height)
{
   if (std::isnan(value))
      return 0;
   if (std::isinf(value))
      return value > 0.0f ? height : 0;
   const F64 scaled = F64(value) * scale;
   // A graphMax of 0 makes the scale infinite, and a sample of 0 times that is not-a-number; such
   // a plot lies along the bottom edge.
   if (!std::isfinite(scaled))
      return 0;
   return S32(std::clamp(scaled, -1.0e7, 1.0e7));
}

}  // namespace

GuiGraphCtrl::GuiGraphCtrl()
{
   for (S32 k = 0; k < PlotCount; k++)
   {
      mPlots[k].graphColor = DefaultColors[k];
      // The history starts full of zeros, so each sample index below SampleCount can be read
      // before data arrives.
      mPlots[k].graphData.setSize(SampleCount);
      for (U32 i = 0; i < SampleCount; i++)
         mPlots[k].graphData[i] = 0.0f;
   }
}

GuiGraphCtrl::~GuiGraphCtrl() = default;

void GuiGraphCtrl::initPersistFields()
{
   Parent::initPersistFields();
}

bool GuiGraphCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActive(true);
   if (mVisible && mAwake)
      setUpdate();
   return true;
}

void GuiGraphCtrl::addDatum(S32 plotId, F32 value)
{
   if (!isPlotId(plotId))
      return;
   PlotInfo& plot = mPlots[plotId];
   // The new sample takes index 0 and the others move up by one; once the history is over
   // SampleCount the oldest at the end is dropped.
   plot.graphData.insert(0);
   plot.graphData[0] = value;
   if (plot.graphData.size() > SampleCount)
      plot.graphData.pop_back();
   // The maximum only rises here. A peak that has left the history still sets the scale, and
   // not-a-number fails the comparison.
   if (value > plot.graphMax)
      plot.graphMax = value;
}

F32 GuiGraphCtrl::getDatum(S32 plotId, S32 sample) const
{
   // The result -1 stands for a bad plot or sample, but a stored sample of -1 looks the same to
   // the caller.
   if (!isPlotId(plotId) || sample < 0 || U32(sample) >= mPlots[plotId].graphData.size())
      return -1.0f;
   return mPlots[plotId].graphData[U32(sample)];
}

void GuiGraphCtrl::addAutoPlot(S32 plotId, const char* variable, S32 update)
{
   if (!isPlotId(plotId))
      return;
   // The plot keeps the string table's pointer, so the name does not depend on the caller's text
   // staying alive.
   mPlots[plotId].autoPlot = StringTable->insert(variable);
   mPlots[plotId].autoPlotDelay = U32(update);
   // Clearing the variable keeps a value left from earlier out of the first sample.
   Con::setVariable(variable, "0");
}

void GuiGraphCtrl::removeAutoPlot(S32 plotId)
{
   if (isPlotId(plotId))
      mPlots[plotId].autoPlot = nullptr;
}

bool GuiGraphCtrl::setGraphType(S32 plotId, const char* graphType)
{
   if (!isPlotId(plotId))
      return false;
   static const struct
   {
      const char* name;
      GraphType type;
   } Names[] = {{"Bar", Bar}, {"Filled", Filled}, {"Point", Point}, {"Polyline", Polyline}};
   // Names match without regard to case. An unknown one returns false and keeps the current type.
   for (const auto& entry : Names)
      if (strEqualsNoCase(graphType, entry.name))
      {
         mPlots[plotId].graphType = entry.type;
         return true;
      }
   return false;
}

void GuiGraphCtrl::matchScale(const S32* plotIds, S32 count)
{
   F32 maximum = 0.0f;
   // Ids are checked in this first pass, before anything is written, so one bad id leaves all the
   // scales unchanged. Maxima of 10, 40 and 25 all become 40.
   for (S32 i = 0; i < count; i++)
   {
      if (!isPlotId(plotIds[i]))
         return;
      maximum = std::max(maximum, mPlots[plotIds[i]].graphMax);
   }
   for (S32 i = 0; i < count; i++)
      mPlots[plotIds[i]].graphMax = maximum;
}

void GuiGraphCtrl::samplePlot(PlotInfo& plot)
{
   if (!plot.autoPlot)
      return;
   const U32 now = Sim::getCurrentTime();
   // The unsigned difference stays right when the clock wraps round. With a delay of 100 and a
   // last sample at 1000, time 1100 still waits and 1101 samples. The check runs once per render,
   // so the real interval can be longer.
   if (now - plot.autoPlotLastDisplay <= plot.autoPlotDelay)
      return;
   plot.autoPlotLastDisplay = now;
   const char* text = Con::getVariable(plot.autoPlot);
   const F32 value = text && text[0] ? F32(std::atof(text)) : 0.0f;
   // The plot's id is recovered from its position in the array, so the argument must be an element
   // of mPlots and not a copy.
   addDatum(S32(&plot - mPlots), value);
   // The variable is reset after each reading, so script can add up events between samples; if
   // nothing writes to it, the next sample is 0.
   Con::setVariable(plot.autoPlot, "0");
}

void GuiGraphCtrl::renderPlot(const PlotInfo& plot, Point2I offset) const
{
   const S32 left = offset.x;
   const S32 top = offset.y;
   const S32 width = mBounds.extent.x;
   const S32 height = mBounds.extent.y;
   const S32 bottom = top + height;
   const Vector<F32>& data = plot.graphData;
   const S32 n = S32(data.size());
   // When there are more samples than pixel columns, only the newest ones that fit are drawn.
   const S32 m = std::min(n, width);
   if (m <= 0)
      return;
   // The factor leaves room above the peak: with a height of 105 and a maximum of 100, the peak
   // stands 100 pixels above the bottom.
   const F64 scale = F64(height) / (F64(plot.graphMax) * 1.05);
   // Samples spread out when the control is wider than the history: 200 samples over 400 pixels
   // stand 2 apart. Otherwise each takes one pixel. Index -1, used for the left side of the first
   // quad, gives the left edge.
   auto x = [&](S32 i) -> S32 {
      if (i < 0)
         return left;
      return n < width ? left + S32(F32(width) / F32(n) * F32(i)) : left + i;
   };
   auto y = [&](S32 i) -> S32 { return bottom - sampleHeight(data[U32(i)], scale, height); };

   glColor3f(plot.graphColor.red, plot.graphColor.green, plot.graphColor.blue);
   switch (plot.graphType)
   {
   case Point:
      glBegin(GL_POINTS);
      for (S32 i = 0; i < m; i++)
         glVertex2i(x(i), y(i));
      glEnd();
      break;
   case Polyline:
      glBegin(GL_LINE_STRIP);
      for (S32 i = 0; i < m; i++)
         glVertex2i(x(i), y(i));
      glEnd();
      break;
   case Filled:
      glBegin(GL_QUADS);
      // Each quad's top slopes from sample i to sample i + 1, so the loop stops one short to keep
      // that index within the drawn samples.
      for (S32 i = 0; i + 1 < m; i++)
      {
         glVertex2i(x(i - 1), y(i));
         glVertex2i(x(i), y(i + 1));
         glVertex2i(x(i), bottom);
         glVertex2i(x(i - 1), bottom);
      }
      glEnd();
      break;
   case Bar:
      glBegin(GL_QUADS);
      // Bars use one sample for both upper corners, which gives flat tops and lets the loop reach
      // the last drawn sample.
      for (S32 i = 0; i < m; i++)
      {
         glVertex2i(x(i - 1), y(i));
         glVertex2i(x(i), y(i));
         glVertex2i(x(i), bottom);
         glVertex2i(x(i - 1), bottom);
      }
      glEnd();
      break;
   default:
      break;
   }
}

void GuiGraphCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (profile && profile->mBorder)
      drawRectOutlineFromCorners(offset, profile->mBorderColor,
                                 Point2I(offset.x + mBounds.extent.x - 1, offset.y + mBounds.extent.y - 1));
   ColorI background;
   background.setFromColorF(ColorF(1.0f, 1.0f, 1.0f, 0.5f));
   drawFilledRect(updateRect, background);
   // Blending is turned off only after the background is drawn, so the plots are opaque over it.
   // It is not turned on again here.
   glDisable(GL_BLEND);
   glBlendFunc(GL_ONE, GL_ZERO);

   for (PlotInfo& plot : mPlots)
   {
      // Sampling comes before drawing, so a new value and any higher maximum show in the same
      // frame.
      samplePlot(plot);
      renderPlot(plot, offset);
   }
}

namespace {

/// The plot id of a script argument, or -1 after the error for an id out of range.
S32 plotArgument(const char* text)
{
   const S32 plotId = scriptWholeNumber(text);
   if (!GuiGraphCtrl::isPlotId(plotId))
   {
      Con::errorf("Invalid plotID.");
      return -1;
   }
   return plotId;
}

}  // namespace

ConsoleMethod(GuiGraphCtrl, addDatum, void, 4, 4, "(int plotID, float v)Add a data point to the given plot.")
{
   const S32 plotId = plotArgument(argv[2]);
   if (plotId >= 0)
      object->addDatum(plotId, F32(std::atof(argv[3])));
}

ConsoleMethod(GuiGraphCtrl, getDatum, F32, 4, 4,
              "(int plotID, int samples)Get a data point from the plot specified, samples from the start of the "
              "graph.")
{
   const S32 plotId = plotArgument(argv[2]);
   if (plotId < 0)
      return -1.0f;
   const S32 sample = scriptWholeNumber(argv[3]);
   // getDatum would return -1 for this index anyway; testing it here adds the error message.
   if (sample < 0 || U32(sample) >= GuiGraphCtrl::SampleCount)
   {
      Con::errorf("Invalid sample.");
      return -1.0f;
   }
   return object->getDatum(plotId, sample);
}

ConsoleMethod(GuiGraphCtrl, addAutoPlot, void, 5, 5,
              "(int plotID, string variable, int update)Adds a data point with value variable, every update ms.")
{
   const S32 plotId = plotArgument(argv[2]);
   if (plotId >= 0)
      object->addAutoPlot(plotId, argv[3], scriptWholeNumber(argv[4]));
}

ConsoleMethod(GuiGraphCtrl, removeAutoPlot, void, 3, 3, "(int plotID)Stops automatic pointing over set interval.")
{
   const S32 plotId = plotArgument(argv[2]);
   if (plotId >= 0)
      object->removeAutoPlot(plotId);
}

ConsoleMethod(GuiGraphCtrl, setGraphType, void, 4, 4, "(int plotID, string graphType)Change GraphType of plot plotID.")
{
   const S32 plotId = plotArgument(argv[2]);
   if (plotId >= 0)
      object->setGraphType(plotId, argv[3]);
}

ConsoleMethod(GuiGraphCtrl, matchScale, void, 3, 8,
              "(int plotID, int plotID, ...)Sets the scale of all specified plots to the maximum scale among them.")
{
   // The console limit of 8 arguments leaves at most six ids after object and method name, which
   // is exactly the array's size. Raising that limit needs a larger array.
   S32 plotIds[GuiGraphCtrl::PlotCount];
   const S32 count = argc - 2;
   for (S32 i = 0; i < count; i++)
   {
      plotIds[i] = plotArgument(argv[i + 2]);
      // One bad id ends the call before matchScale, so no plot is rescaled.
      if (plotIds[i] < 0)
         return;
   }
   object->matchScale(plotIds, count);
}
