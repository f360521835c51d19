// The graph in a window: bars over the half-white background, non-finite samples drawn at
// the edges, every draw type rendered, the maximum kept by matchScale, and the auto-plot
// sampling its variable on sim time only while the graph is drawn.
#include "../guiWindowFixture.h"

#include "gui/editor/guiGraphCtrl.h"

using namespace guiTest;

namespace {

class GuiGraphWindowTest : public GuiWindowFixture
{
protected:
   GuiGraphCtrl* graph = nullptr;

   /// A 400 x 100 graph at (100, 100) over a black screen: two columns per sample.
   void make()
   {
      eval("new GuiControlProfile(Backdrop) { opaque = true; modal = true; fillColor = \"0 0 0 255\"; };"
           "new GuiControlProfile(GraphProfile) { modal = true; };"
           "new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\";"
           "   new GuiGraphCtrl(Graph) { profile = GraphProfile; position = \"100 100\"; extent = \"400 100\"; }; };"
           "Canvas.setContent(Screen);");
      graph = dynamic_cast<GuiGraphCtrl*>(Sim::findObject("Graph"));
      ASSERT_TRUE(graph);
      moveTo(790, 590);
   }

   static ColorI frameAt(S32 x, S32 y)
   {
      gCanvas->renderFrame(false, false);
      return pixelAt(x, y);
   }
};

TEST_F(GuiGraphWindowTest, BarsStandOnTheBottomEdgeOverTheBackground)
{
   make();
   eval("Graph.setGraphType(0, \"bar\"); Graph.addDatum(0, 1); Graph.addDatum(0, 1);");
   const ColorI background = frameAt(300, 150);
   EXPECT_NEAR(background.red, 128, 1);
   EXPECT_EQ(background.red, background.blue);
   // Sample 1 spans columns 100..102 from y = 200 - trunc(100 / 1.05) = 105 down.
   EXPECT_EQ(pixelAt(101, 150), ColorI(255, 255, 255, 255));
   EXPECT_EQ(pixelAt(101, 106), ColorI(255, 255, 255, 255));
   EXPECT_EQ(pixelAt(101, 103), background);
   EXPECT_EQ(pixelAt(110, 150), background);
}

TEST_F(GuiGraphWindowTest, NonFiniteSamplesDrawAtTheEdgesAndStayStored)
{
   make();
   eval("Graph.setGraphType(0, \"Bar\"); Graph.addDatum(0, \"inf\"); Graph.addDatum(0, \"inf\");"
        "Graph.addDatum(1, \"nan\"); Graph.addDatum(1, \"-inf\"); Graph.addDatum(2, -1e30);");
   // +inf reaches the top edge.
   EXPECT_EQ(frameAt(101, 101), ColorI(255, 255, 255, 255));
   EXPECT_TRUE(std::isinf(graph->getDatum(0, 0)));
   EXPECT_TRUE(std::isnan(graph->getDatum(1, 1)));
   EXPECT_EQ(graph->getPlot(1).graphMax, 1.0f);
   for (const char* type : {"Point", "Polyline", "Filled"})
   {
      for (int k = 0; k < 3; k++)
         eval("Graph.setGraphType(" + std::to_string(k) + ", \"" + type + "\");");
      frameAt(0, 0);
   }
   EXPECT_EQ(graph->getPlot(2).graphType, S32(GuiGraphCtrl::Filled));
}

TEST_F(GuiGraphWindowTest, MatchScaleRaisesTheListedPlotsOnly)
{
   make();
   eval("Graph.addDatum(1, 5);");
   eval("Graph.matchScale(0, 9);");
   EXPECT_EQ(graph->getPlot(0).graphMax, 1.0f);
   eval("Graph.matchScale(0, 1, 9);");
   EXPECT_EQ(graph->getPlot(0).graphMax, 1.0f);
   EXPECT_TRUE(printed("Invalid plotID."));
   eval("Graph.matchScale(0, 1);");
   EXPECT_EQ(graph->getPlot(0).graphMax, 5.0f);
   EXPECT_EQ(graph->getPlot(1).graphMax, 5.0f);
   EXPECT_EQ(graph->getPlot(2).graphMax, 1.0f);
   // Fall-off keeps the maximum.
   for (int i = 0; i < 200; i++)
      graph->addDatum(1, 0.5f);
   EXPECT_EQ(graph->getDatum(1, 199), 0.5f);
   EXPECT_EQ(graph->getPlot(1).graphMax, 5.0f);
   EXPECT_EQ(graph->getPlot(1).graphData.size(), GuiGraphCtrl::SampleCount);
}

TEST_F(GuiGraphWindowTest, AutoPlotCountsFramesPerIntervalWhileDrawn)
{
   make();
   eval("Graph.addAutoPlot(3, \"$frames\", 1000);");
   EXPECT_EQ(Con::getVariable("$frames"), std::string("0"));
   // Well past the last sample time of 0, so the first drawn frame samples.
   U32 now = std::max<U32>(Sim::getCurrentTime(), 2000);
   Sim::advanceToTime(now);
   // A frame every 50 ms, each adding 1 to the variable before the graph draws.
   const auto frames = [&](int count) {
      for (int i = 0; i < count; i++)
      {
         now += 50;
         Sim::advanceToTime(now);
         eval("$frames++;");
         gCanvas->renderFrame(false, false);
      }
   };
   frames(1);
   EXPECT_EQ(graph->getDatum(3, 0), 1.0f);
   EXPECT_EQ(Con::getVariable("$frames"), std::string("0"));
   frames(20);  // 1000 ms: not more than the interval yet
   EXPECT_EQ(graph->getDatum(3, 0), 1.0f);
   EXPECT_EQ(Con::getVariable("$frames"), std::string("20"));
   frames(1);
   EXPECT_EQ(graph->getDatum(3, 0), 21.0f);
   EXPECT_EQ(graph->getDatum(3, 1), 1.0f);
   EXPECT_EQ(Con::getVariable("$frames"), std::string("0"));

   // A hidden graph does not sample; the next drawn frame does.
   eval("Graph.setVisible(false);");
   frames(30);
   EXPECT_EQ(graph->getDatum(3, 0), 21.0f);
   EXPECT_EQ(Con::getVariable("$frames"), std::string("30"));
   eval("Graph.setVisible(true);");
   frames(1);
   EXPECT_EQ(graph->getDatum(3, 0), 31.0f);
   eval("Graph.removeAutoPlot(3);");
   // A plot on an empty variable name samples 0 every frame.
   eval("Graph.addAutoPlot(4, \"\", 0);");
   frames(30);
   EXPECT_EQ(graph->getDatum(4, 0), 0.0f);
   EXPECT_EQ(graph->getDatum(3, 0), 31.0f);
}

}  // namespace
