// The particle graph control: the add, insert, remove and select rules with their
// callbacks and refusals, the graph-to-screen mapping, mouse editing through
// synthetic events, and the plots as drawn in a real frame.
#include "../../../gui/guiWindowFixture.h"

#include "ZYP/levelBuilder/controls/guiParticleGraphCtrl.h"

#include <cstdlib>
#include <string>
#include <tuple>

using namespace guiTest;

namespace {

/// A 200 x 100 graph at the canvas origin (on no canvas) whose callbacks log to $log.
class ParticleGraphTest : public GuiFixture
{
protected:
   GuiParticleGraphCtrl* graph = nullptr;

   void SetUp() override
   {
      GuiFixture::SetUp();
      if (HasFatalFailure())
         return;
      eval("$log = \"\";"
           "function Graph::onSetSelected(%this, %plot) { $log = $log @ \"set \" @ %plot @ \";\"; }"
           "function Graph::onPlotPointSelected(%this, %point) { $log = $log @ \"sel \" @ %point @ \";\"; }"
           "function Graph::onPlotPointSelectedMouseDown(%this, %point) { $log = $log @ \"down \" @ %point @ \";\"; }"
           "function Graph::onPlotPointInserted(%this, %plot, %xy) { $log = $log @ \"ins \" @ %plot @ \" \" @ %xy @ \";\"; }"
           "function Graph::onPlotPointRemoved(%this, %plot, %point, %xy) {"
           "   $log = $log @ \"rem \" @ %plot @ \" \" @ %point @ \" \" @ %xy @ \";\"; }"
           "function Graph::onPlotPointAdded(%this, %plot, %xy, %index) {"
           "   $log = $log @ \"add \" @ %plot @ \" \" @ %xy @ \" \" @ %index @ \";\"; }"
           "function Graph::onPlotPointChangedUp(%this, %plot, %xy, %down, %added) {"
           "   $log = $log @ \"up \" @ %plot @ \" \" @ %xy @ \" \" @ %down @ \" \" @ %added @ \";\"; }"
           "function Graph::onPlotPointChangedMove(%this, %plot, %xy, %index) {"
           "   $log = $log @ \"move \" @ %plot @ \" \" @ %xy @ \" \" @ %index @ \";\"; }"
           "new GuiParticleGraphCtrl(Graph) { extent = \"200 100\"; };");
      graph = dynamic_cast<GuiParticleGraphCtrl*>(Sim::findObject("Graph"));
      ASSERT_TRUE(graph);
   }

   static std::string log()
   {
      const std::string text = eval("return $log;");
      eval("$log = \"\";");
      return text;
   }
   /// The three points of plot 0 at screen (55, 77), (100, 50) and (146, 22).
   void threePoints()
   {
      eval("Graph.addPlotPoint(0, 0.25, 10); Graph.addPlotPoint(0, 0.5, 25); Graph.addPlotPoint(0, 0.75, 40);");
      log();
   }
   static GuiEvent at(S32 x, S32 y, U8 clicks = 1)
   {
      GuiEvent event;
      event.mousePoint.set(x, y);
      event.mouseClickCount = clicks;
      return event;
   }
   F32 pointX(S32 plot, S32 sample)
   {
      return F32(std::atof(eval("return getWord(Graph.getPlotPoint(" + std::to_string(plot) + ", " +
                                std::to_string(sample) + "), 0);")
                              .c_str()));
   }
};

TEST_F(ParticleGraphTest, InvalidPlotsAndSamplesAreRefusedWithTheirMessages)
{
   eval("Graph.setSelectedPlot(3);");
   EXPECT_EQ(log(), "set 3;");
   eval("Graph.setSelectedPlot(32);");
   EXPECT_TRUE(printed("Invalid plotID."));
   EXPECT_EQ(eval("return Graph.getSelectedPlot();"), "3");
   EXPECT_EQ(log(), "");
   EXPECT_EQ(eval("return Graph.addPlotPoint(-1, 0.5, 1);"), "-2");
   EXPECT_EQ(eval("return Graph.changePlotPoint(32, 0, 0.5, 1);"), "-1");
   EXPECT_EQ(eval("return Graph.getGraphMin(40);"), "");

   eval("Graph.setSelectedPlot(0);");
   threePoints();
   lines().clear();
   EXPECT_EQ(eval("return Graph.getPlotPoint(0, 201);"), "-1.000000 -1.000000");
   EXPECT_TRUE(printed("Invalid sample."));
   EXPECT_EQ(eval("return Graph.isExistingPoint(0, 201);"), "0");
   // Negative samples do not exist, and the count is the limit below 200.
   EXPECT_EQ(eval("return Graph.getPlotPoint(0, -1);"), "-1.000000 -1.000000");
   EXPECT_EQ(eval("return Graph.isExistingPoint(0, -1);"), "0");
   EXPECT_EQ(eval("return Graph.isExistingPoint(0, 2);"), "1");
   EXPECT_EQ(eval("return Graph.isExistingPoint(0, 3);"), "0");
   EXPECT_EQ(eval("return Graph.getPlotPoint(0, 1);"), "0.500000 25.000000");
   EXPECT_EQ(eval("return Graph.getPlotIndex(0, 0.7505, 39.9995);"), "2");
   EXPECT_EQ(eval("return Graph.getPlotIndex(0, 0.752, 40);"), "-1");

   lines().clear();
   eval("Graph.setSelectedPoint(3);");
   EXPECT_TRUE(printed("Invalid point to select."));
   eval("Graph.setSelectedPoint(1);");
   EXPECT_EQ(log(), "sel 1;");
   EXPECT_EQ(eval("return Graph.getSelectedPoint();"), "1");
   eval("Graph.setSelectedPoint(1);");  // already selected
   EXPECT_EQ(log(), "");
}

TEST_F(ParticleGraphTest, AddClampsRefusesOrReplacesTheSameX)
{
   // Without autoGraphMax a point is clamped into the ranges: (2, 60) is stored as (1, 50).
   EXPECT_EQ(eval("return Graph.addPlotPoint(0, 2, 60);"), "0");
   EXPECT_EQ(eval("return Graph.getPlotPoint(0, 0);"), "1.000000 50.000000");
   eval("Graph.clearGraph(0);");

   EXPECT_EQ(eval("return Graph.addPlotPoint(1, 0.5004, 10);"), "0");
   EXPECT_EQ(eval("return Graph.addPlotPoint(1, 0.5, 20);"), "-1");
   EXPECT_EQ(eval("return Graph.getPlotPoint(1, 0);"), "0.500400 10.000000");
   // A smaller x goes before (the insert rule and its callback); a larger one is appended.
   EXPECT_EQ(eval("return Graph.addPlotPoint(1, 0.1, 5);"), "0");
   EXPECT_EQ(log(), "ins 1 0.100000 5.000000;");
   EXPECT_EQ(eval("return Graph.addPlotPoint(1, 0.9, 5);"), "2");
   EXPECT_EQ(log(), "");

   eval("Graph.setAutoRemove(true);");
   EXPECT_EQ(eval("return Graph.addPlotPoint(1, 0.5, 20);"), "1");
   EXPECT_EQ(log(), "rem 0 1 0.500000 20.000000;ins 1 0.500000 20.000000;");
   EXPECT_EQ(eval("return Graph.getPlotPoint(1, 1);"), "0.500000 20.000000");
   EXPECT_EQ(eval("return Graph.isExistingPoint(1, 3);"), "0");

   // autoGraphMax keeps the values and grows the maxima.
   eval("Graph.setAutoGraphMax(true);");
   EXPECT_EQ(eval("return Graph.addPlotPoint(2, 2, 60);"), "0");
   EXPECT_EQ(eval("return Graph.getPlotPoint(2, 0);"), "2.000000 60.000000");
   EXPECT_EQ(eval("return Graph.getGraphMax(2);"), "2.000000 60.000000");
   EXPECT_EQ(eval("return Graph.getGraphMin(2);"), "0.000000 0.000000");
   // Values that are not finite in F32 are refused.
   EXPECT_EQ(eval("return Graph.addPlotPoint(2, 1e39, 1);"), "-1");
   EXPECT_TRUE(printed("GuiParticleGraphCtrl::addPlotPoint() - Invalid value '"));
   eval("Graph.setGraphMax(2, 1e39, 3);");
   EXPECT_EQ(eval("return Graph.getGraphMax(2);"), "2.000000 60.000000");
}

TEST_F(ParticleGraphTest, InsertAndRemoveRefuseIndicesOutsideThePoints)
{
   threePoints();
   eval("Graph.insertPlotPoint(0, 4, 0.9, 1);");
   eval("Graph.insertPlotPoint(0, -1, 0.9, 1);");
   EXPECT_TRUE(printed("Invalid point index."));
   EXPECT_EQ(eval("return Graph.isExistingPoint(0, 3);"), "0");
   EXPECT_EQ(log(), "");
   // At the count it appends, without ordering checks.
   eval("Graph.insertPlotPoint(0, 3, 0.1, 1);");
   EXPECT_EQ(log(), "ins 0 0.100000 1.000000;");
   EXPECT_EQ(eval("return Graph.getPlotPoint(0, 3);"), "0.100000 1.000000");
   eval("Graph.clearGraph(0);");
   threePoints();

   // changePlotPoint with a missing index removes nothing and still adds.
   EXPECT_EQ(eval("return Graph.changePlotPoint(0, -1, 0.6, 1);"), "2");
   EXPECT_EQ(log(), "ins 0 0.600000 1.000000;");
   EXPECT_EQ(eval("return Graph.getPlotPoint(0, 0);"), "0.250000 10.000000");
   EXPECT_EQ(eval("return Graph.changePlotPoint(0, 0, 0.3, 2);"), "0");
   EXPECT_EQ(log(), "rem 0 0 0.250000 10.000000;ins 0 0.300000 2.000000;");
}

TEST_F(ParticleGraphTest, RemovingTheLastSelectedPointSelectsTheOneBefore)
{
   threePoints();
   eval("Graph.setSelectedPoint(2); Graph.resetSelectedPoint();");
   log();
   EXPECT_EQ(graph->removePlotPoint(0, 2), 2);
   EXPECT_EQ(log(), "sel 1;");
   EXPECT_EQ(graph->getLastSelectedPoint(), 1);
   // A point before the last selected one moves the selection down with it.
   eval("Graph.resetSelectedPoint();");
   EXPECT_EQ(graph->removePlotPoint(0, 0), 0);
   EXPECT_EQ(graph->getLastSelectedPoint(), 0);
   EXPECT_EQ(graph->removePlotPoint(0, 5), -1);
   EXPECT_EQ(graph->removePlotPoint(0, -1), -1);
}

TEST_F(ParticleGraphTest, MappingAndHitTest)
{
   threePoints();
   EXPECT_EQ(graph->graphToScreen(0, Point2F(0.25f, 10.0f)), Point2I(55, 77));
   EXPECT_EQ(graph->graphToScreen(0, Point2F(0.5f, 25.0f)), Point2I(100, 50));
   EXPECT_EQ(graph->graphToScreen(0, Point2F(0.75f, 40.0f)), Point2I(146, 22));
   const Point2F back = graph->screenToGraph(0, Point2I(100, 50));
   EXPECT_NEAR(back.x, 0.5f, 0.001f);
   EXPECT_NEAR(back.y, 25.0f, 0.01f);
   // Outside the plot area the graph point is clamped.
   EXPECT_EQ(graph->screenToGraph(0, Point2I(-50, 500)), Point2F(0.0f, 0.0f));

   // Six pixels each way hit; seven do not.
   EXPECT_EQ(graph->hitTest(Point2I(106, 44)).point, 1);
   EXPECT_EQ(graph->hitTest(Point2I(107, 50)).plot, -1);
   // Hidden plots and plots with an empty range are not hit.
   eval("Graph.setGraphHidden(0, true);");
   EXPECT_EQ(graph->hitTest(Point2I(100, 50)).plot, -1);
   eval("Graph.setGraphHidden(0, false); Graph.setGraphMax(0, 0, 50);");
   EXPECT_EQ(graph->hitTest(Point2I(100, 50)).plot, -1);
   EXPECT_FALSE(graph->hasDrawableRange(0));
}

TEST_F(ParticleGraphTest, RightDragAcrossThreePointsRemovesAllThree)
{
   threePoints();
   graph->onRightMouseDown(at(55, 77));
   graph->onRightMouseDragged(at(80, 60));  // between points: nothing
   graph->onRightMouseDragged(at(100, 50));
   graph->onRightMouseDragged(at(146, 22));
   EXPECT_EQ(log(), "rem 0 0 0.250000 10.000000;rem 0 0 0.500000 25.000000;rem 0 0 0.750000 40.000000;");
   EXPECT_EQ(eval("return Graph.isExistingPoint(0, 0);"), "0");
}

TEST_F(ParticleGraphTest, MouseAddsDragsAndDeletesPoints)
{
   threePoints();
   // A click on empty space adds to the selected plot; the release reports it.
   graph->onMouseDown(at(150, 80));
   EXPECT_EQ(graph->getLastSelectedPoint(), 3);
   EXPECT_NEAR(pointX(0, 3), 0.775f, 0.0001f);
   graph->onMouseUp(at(150, 80));
   std::string text = log();
   EXPECT_EQ(text.rfind("add 0 0.77", 0), 0u) << text;
   EXPECT_NE(text.find(" 3;"), std::string::npos) << text;

   // Pressing a point selects it. Dragging onto another point's x is refused: the
   // point goes back where it was.
   graph->onMouseDown(at(146, 22));
   EXPECT_EQ(log(), "set 0;sel 2;down 2;");
   graph->onMouseDragged(at(100, 30));
   EXPECT_EQ(eval("return Graph.getPlotPoint(0, 2);"), "0.750000 40.000000");
   EXPECT_EQ(eval("return Graph.isExistingPoint(0, 4);"), "0");
   // A good position moves it, reported on the way and at the release.
   log();
   graph->onMouseDragged(at(110, 30));
   text = log();
   EXPECT_NE(text.find("move 0 0.555000 36.000000 2;"), std::string::npos) << text;
   EXPECT_EQ(eval("return Graph.getPlotPoint(0, 2);"), "0.555000 36.000000");
   graph->onMouseUp(at(110, 30));
   EXPECT_EQ(log(), "up 0 0.555000 36.000000 2 2;");
   EXPECT_EQ(graph->getSelectedPoint(), -1);
   EXPECT_EQ(graph->getLastSelectedPoint(), 2);

   // With x movement clamped a drag changes only y.
   eval("Graph.setPointXMovementClamped(true);");
   const Point2I lastPoint = graph->graphToScreen(0, graph->getPlot(0).points[3]);
   graph->onMouseDown(at(lastPoint.x, lastPoint.y));
   graph->onMouseDragged(at(10, 90));
   graph->onMouseUp(at(10, 90));
   EXPECT_NEAR(pointX(0, 3), 0.775f, 0.0001f);
   EXPECT_EQ(eval("return getWord(Graph.getPlotPoint(0, 3), 1);"), "3.000000");

   // A double click on a point deletes it.
   log();
   graph->onMouseDown(at(55, 77, 2));
   text = log();
   EXPECT_NE(text.find("rem 0 0 0.250000 10.000000;"), std::string::npos) << text;
   EXPECT_EQ(eval("return Graph.getPlotPoint(0, 0);"), "0.500000 25.000000");
}

TEST_F(ParticleGraphTest, CallbackDeletingTheControlEndsTheGesture)
{
   threePoints();
   eval("function Graph::onPlotPointRemoved(%this) { %this.delete(); }");
   SimObjectPtr<GuiParticleGraphCtrl> held(graph);
   graph->onRightMouseDown(at(55, 77));
   EXPECT_TRUE(held.isNull());
}

/// The graph drawn in a real frame (skipped without a display).
class ParticleGraphDrawTest : public GuiWindowFixture
{
protected:
   /// A 200 x 100 graph at (100, 100) on the canvas, given its plots by script, drawn.
   void drawGraph(const std::string& plots)
   {
      eval("new GuiControl(Screen) { profile = GuiDefaultProfile; extent = \"800 600\";"
           "   new GuiParticleGraphCtrl(Graph) { profile = GuiDefaultProfile; position = \"100 100\";"
           "      extent = \"200 100\"; }; };"
           "Canvas.setContent(Screen);" + plots);
      gCanvas->renderFrame(false, false);
   }
   static std::tuple<S32, S32, S32> rgb(S32 x, S32 y)
   {
      const ColorI p = pixelAt(x, y);
      return std::make_tuple(S32(p.red), S32(p.green), S32(p.blue));
   }
};

TEST_F(ParticleGraphDrawTest, MarkersInPlotColourSelectedInvertedEmptyRangeNotDrawn)
{
   drawGraph("Graph.addPlotPoint(3, 0.25, 10); Graph.addPlotPoint(3, 0.75, 40);"
             "Graph.setSelectedPlot(3); Graph.setSelectedPoint(1);"
             "Graph.addPlotPoint(4, 0.5, 25); Graph.setGraphMin(4, 1, 0);");
   // Plot 3 is blue; its last selected point is drawn inverted (yellow).
   EXPECT_EQ(rgb(155, 177), std::make_tuple(0, 0, 255));
   EXPECT_EQ(rgb(157, 179), std::make_tuple(0, 0, 255));
   EXPECT_EQ(rgb(246, 122), std::make_tuple(255, 255, 0));
   // The marker outline is (1, 1, 1).
   EXPECT_EQ(rgb(152, 177), std::make_tuple(1, 1, 1));
   // The line between the points is in the plot colour.
   bool line = false;
   for (S32 y = 170; y > 120 && !line; y--)
      line = rgb(200, y) == std::make_tuple(0, 0, 255);
   EXPECT_TRUE(line);
   // Plot 4 (cyan) has an empty x range: nothing of it is drawn; the background is white.
   bool cyan = false;
   for (S32 y = 100; y < 200; y++)
      for (S32 x = 100; x < 300; x++)
         cyan = cyan || rgb(x, y) == std::make_tuple(0, 255, 255);
   EXPECT_FALSE(cyan);
   EXPECT_EQ(rgb(120, 190), std::make_tuple(255, 255, 255));
}

TEST_F(ParticleGraphDrawTest, EachPlotsLineJoinsOnlyItsOwnPoints)
{
   // Plot 0 (red) through (155, 177), (200, 150), (246, 122); plot 2 (green) through
   // (155, 122), (200, 114), (246, 177).
   drawGraph("Graph.addPlotPoint(0, 0.25, 10); Graph.addPlotPoint(0, 0.5, 25); Graph.addPlotPoint(0, 0.75, 40);"
             "Graph.addPlotPoint(2, 0.25, 40); Graph.addPlotPoint(2, 0.5, 45); Graph.addPlotPoint(2, 0.75, 10);");
   const auto red = std::make_tuple(255, 51, 51), green = std::make_tuple(0, 255, 0);
   // Column x holds the colour within three rows of y.
   auto near = [&](S32 x, S32 y, const std::tuple<S32, S32, S32>& colour) {
      for (S32 row = y - 3; row <= y + 3; row++)
         if (rgb(x, row) == colour)
            return true;
      return false;
   };
   struct Segment
   {
      S32 x, y;
      std::tuple<S32, S32, S32> colour;
   };
   // The middle of every segment, the second of each plot too.
   const Segment middles[] = {{178, 163, red}, {223, 136, red}, {178, 118, green}, {223, 145, green}};
   for (const Segment& middle : middles)
      EXPECT_TRUE(near(middle.x, middle.y, middle.colour)) << middle.x << ", " << middle.y;
   // Nothing joins plot 0's last point to plot 2's first: that row is background between them.
   for (S32 x = 170; x <= 230; x += 10)
      EXPECT_EQ(rgb(x, 122), std::make_tuple(255, 255, 255)) << x;
}

}  // namespace
