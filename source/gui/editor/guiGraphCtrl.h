#pragma once
// Up to six scrolling plots in one rectangle; the newest sample stands at the left edge.
// A plot may sample a console variable at a fixed interval while the control is drawn.
#include "platform/tVector.h"
#include "gui/core/guiControl.h"
#include "math/mathColor.h"

class GuiGraphCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   static constexpr S32 PlotCount = 6;
   static constexpr U32 SampleCount = 200;

   enum GraphType
   {
      Point = 0,
      Polyline = 1,
      Filled = 2,
      Bar = 3,
   };

   struct PlotInfo
   {
      StringTableEntry autoPlot = nullptr;
      U32 autoPlotDelay = 0;
      U32 autoPlotLastDisplay = 0;
      ColorF graphColor;
      Vector<F32> graphData;
      F32 graphMax = 1.0f;
      S32 graphType = Polyline;
   };

   GuiGraphCtrl();
   ~GuiGraphCtrl() override;
   static void initPersistFields();

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;

   static bool isPlotId(S32 plotId) { return plotId >= 0 && plotId < PlotCount; }
   /// Puts value in front of the plot's samples, dropping the oldest beyond 200.
   void addDatum(S32 plotId, F32 value);
   /// The sample number sample counted from the newest, -1 when out of range.
   F32 getDatum(S32 plotId, S32 sample) const;
   void addAutoPlot(S32 plotId, const char* variable, S32 update);
   void removeAutoPlot(S32 plotId);
   /// "Point", "Polyline", "Filled" or "Bar" in any case; false for other names.
   bool setGraphType(S32 plotId, const char* graphType);
   /// Raises every listed plot's maximum to the largest among them.
   void matchScale(const S32* plotIds, S32 count);

   const PlotInfo& getPlot(S32 plotId) const { return mPlots[plotId]; }

   DECLARE_CONOBJECT(GuiGraphCtrl);

private:
   void samplePlot(PlotInfo& plot);
   void renderPlot(const PlotInfo& plot, Point2I offset) const;

   PlotInfo mPlots[PlotCount];
};
