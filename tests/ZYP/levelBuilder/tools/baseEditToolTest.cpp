// The base tools: activation, names, namespaces and script methods, and the edit
// tool's geometry: snapping positions to the grid and guides, snapping rotations,
// resizing by the sizing state and the nut hit test.
#include "ZYP/levelBuilder/levelBuilderHarness.h"

using namespace levelBuilderTest;

namespace {

class BaseToolTest : public EditorHarness
{
protected:
   LevelBuilderSnapSettings grid(F32 size, bool snap = true)
   {
      LevelBuilderSnapSettings s;
      s.gridSize.set(size, size);
      s.snapX = s.snapY = snap;
      s.snapThreshold = 1.0f;
      return s;
   }
};

TEST_F(BaseToolTest, ActivationNamesAndScriptMethods)
{
   EXPECT_TRUE(tool->isActive());
   EXPECT_FALSE(tool->onActivate(window));  // already active
   tool->onDeactivate();
   EXPECT_FALSE(tool->isActive());
   eval("new LevelBuilderSceneWindow(Loose);");
   auto* loose = dynamic_cast<LevelBuilderSceneWindow*>(Sim::findObject("Loose"));
   EXPECT_FALSE(tool->onActivate(loose));  // no scene edit
   EXPECT_FALSE(tool->onActivate(nullptr));
   EXPECT_TRUE(tool->onActivate(window));

   eval("new LevelBuilderBaseEditTool(Mover); function Mover::hello(%this) { return \"hi \" @ %this.getToolName(); }");
   EXPECT_EQ(eval("return Mover.hello();"), "hi Edit Base Tool");
   EXPECT_EQ(eval("return new LevelBuilderBaseTool().getToolName();"), "Base Tool");
   eval("Mover.setToolName(\"Mover Tool\"); Mover.setToolTexture(\"mover.png\");");
   EXPECT_EQ(eval("return Mover.getToolName() @ \"/\" @ Mover.getToolTexture();"), "Mover Tool/mover.png");
   EXPECT_EQ(eval("return isDebugBuild();"), "0");
}

TEST_F(BaseToolTest, NudgeAndPositionSnapping)
{
   EXPECT_EQ(tool->nudge(Point2F(1.0f, 2.0f), Point2F(1.0f, -1.0f), false), Point2F(2.0f, 1.0f));
   EXPECT_EQ(tool->nudge(Point2F(1.0f, 2.0f), Point2F(1.0f, -1.0f), true), Point2F(11.0f, -8.0f));

   struct Case
   {
      F32 x, expected;
   };
   // Grid 5, threshold 1, 4 wide: the left edge 5.2 goes to 5; the right edge 10.5 to 10.
   for (const Case& c : {Case{7.2f, 7.0f}, Case{8.5f, 8.0f}, Case{6.0f, 6.0f}})
      EXPECT_FLOAT_EQ(LevelBuilderBaseEditTool::snapPosition(grid(5.0f), Point2F(4.0f, 4.0f), Point2F(c.x, 0.0f)).x,
                      c.expected)
         << c.x;
   // A closer guide wins over the grid; without X snapping guides do nothing on X.
   LevelBuilderSnapSettings guided = grid(5.0f);
   guided.guidesX.push_back(5.1f);
   EXPECT_FLOAT_EQ(LevelBuilderBaseEditTool::snapPosition(guided, Point2F(4.0f, 4.0f), Point2F(7.2f, 0.0f)).x, 7.1f);
   guided.snapX = false;
   EXPECT_FLOAT_EQ(LevelBuilderBaseEditTool::snapPosition(guided, Point2F(4.0f, 4.0f), Point2F(7.2f, 7.2f)).x, 7.2f);
   EXPECT_FLOAT_EQ(LevelBuilderBaseEditTool::snapPosition(guided, Point2F(4.0f, 4.0f), Point2F(7.2f, 7.2f)).y, 7.0f);

   // Through the scene edit's settings (grid 5, snapping on by default).
   EXPECT_FLOAT_EQ(tool->snapPosition(sceneEdit, Point2F(4.0f, 4.0f), Point2F(7.2f, 8.5f)).y, 8.0f);
}

TEST_F(BaseToolTest, RotationSnapping)
{
   LevelBuilderSnapSettings off;
   // A quarter turn from the y axis to the x axis: 90 degrees, not 1.57.
   EXPECT_NEAR(LevelBuilderBaseEditTool::snapRotation(off, 10.0f, Point2F(0.0f, 1.0f), Point2F(1.0f, 0.0f)), -80.0f,
               1e-4f);
   EXPECT_NEAR(LevelBuilderBaseEditTool::snapRotation(off, 0.0f, Point2F(1.0f, 0.0f), Point2F(0.0f, 1.0f)), 90.0f,
               1e-4f);
   struct Case
   {
      F32 angle, snapAngle, raw, expected;
   };
   for (const Case& c : {Case{15, 15, 47, 45}, Case{15, 15, 53, 53}, Case{40, 40, 88, 90}, Case{15, 15, -31, -30}})
   {
      LevelBuilderSnapSettings on;
      on.rotationSnap = true;
      on.rotationSnapAngle = c.snapAngle;
      on.rotationSnapThreshold = 5.0f;
      EXPECT_NEAR(LevelBuilderBaseEditTool::snapRotation(on, c.raw, Point2F(1.0f, 0.0f), Point2F(1.0f, 0.0f)),
                  c.expected, 1e-3f)
         << c.raw;
   }
   // The scene edit starts with rotation snapping off.
   EXPECT_NEAR(tool->snapRotation(sceneEdit, 47.0f, Point2F(1.0f, 0.0f), Point2F(1.0f, 0.0f)), 47.0f, 1e-4f);
}

TEST_F(BaseToolTest, ResizeBySizingState)
{
   const LevelBuilderSnapSettings off;
   // Dragging the left edge from -5 to -7.
   tool->setSizingState(LevelBuilderBaseEditTool::SizingLeft);
   LevelBuilderResizeResult r = tool->resizeBySizingState(off, Point2F(10.0f, 4.0f), Point2F(0.0f, 0.0f),
                                                          Point2F(-7.0f, 0.0f), false, false, 0.0f);
   EXPECT_EQ(r.size, Point2F(12.0f, 4.0f));
   EXPECT_EQ(r.position, Point2F(-1.0f, 0.0f));
   // Symmetric: twice the change, about the centre.
   r = tool->resizeBySizingState(off, Point2F(10.0f, 4.0f), Point2F(0.0f, 0.0f), Point2F(-7.0f, 0.0f), true, false,
                                 0.0f);
   EXPECT_EQ(r.size, Point2F(14.0f, 4.0f));
   EXPECT_EQ(r.position, Point2F(0.0f, 0.0f));
   // Past the right edge: a flip, the right bit now held.
   r = tool->resizeBySizingState(off, Point2F(10.0f, 4.0f), Point2F(0.0f, 0.0f), Point2F(8.0f, 0.0f), false, false,
                                 0.0f);
   EXPECT_TRUE(r.flipX);
   EXPECT_FALSE(r.flipY);
   EXPECT_EQ(r.size, Point2F(3.0f, 4.0f));
   EXPECT_EQ(r.position, Point2F(6.5f, 0.0f));
   EXPECT_EQ(tool->getSizingState(), U32(LevelBuilderBaseEditTool::SizingRight));
   // With X snapping, the left edge onto the right edge keeps the start.
   tool->setSizingState(LevelBuilderBaseEditTool::SizingLeft);
   r = tool->resizeBySizingState(grid(5.0f), Point2F(10.0f, 4.0f), Point2F(0.0f, 0.0f), Point2F(5.2f, 0.0f), false,
                                 false, 0.0f);
   EXPECT_EQ(r.size, Point2F(10.0f, 4.0f));
   EXPECT_EQ(r.position, Point2F(0.0f, 0.0f));
   EXPECT_FALSE(r.flipX);
   // Keep aspect 2: the right edge to 10 (width 15) makes the height 7.5, moved down.
   tool->setSizingState(LevelBuilderBaseEditTool::SizingRight | LevelBuilderBaseEditTool::SizingBottom);
   r = tool->resizeBySizingState(off, Point2F(10.0f, 5.0f), Point2F(0.0f, 0.0f), Point2F(10.0f, 2.5f), false, true,
                                 2.0f);
   EXPECT_EQ(r.size, Point2F(15.0f, 7.5f));
   EXPECT_EQ(r.position, Point2F(2.5f, 1.25f));
   // A zero height has no aspect to keep: no division.
   tool->setSizingState(LevelBuilderBaseEditTool::SizingTop);
   r = tool->resizeBySizingState(off, Point2F(10.0f, 4.0f), Point2F(0.0f, 0.0f), Point2F(0.0f, 2.0f), false, true,
                                 2.0f);
   EXPECT_EQ(r.size, Point2F(10.0f, 0.0f));
   EXPECT_EQ(r.position, Point2F(0.0f, 2.0f));
}

TEST_F(BaseToolTest, SizingNutHits)
{
   // A 100 x 50 pixel rectangle at (200, 100); nuts are 3 pixels, tolerance 6.
   const RectI rect(200, 100, 100, 50);
   struct Case
   {
      S32 x, y;
      U32 bits;
   };
   const Case cases[] = {{200, 100, 5}, {206, 106, 5}, {207, 100, 0},  {249, 94, 4},  {299, 100, 6},
                         {200, 149, 9}, {249, 149, 8}, {299, 155, 10}, {194, 124, 1}, {305, 124, 2},
                         {250, 124, 0}};
   for (const Case& c : cases)
      EXPECT_EQ(tool->hitSizingNut(rect, Point2I(c.x, c.y)), c.bits) << c.x << "," << c.y;
   EXPECT_EQ(tool->hitSizingNut(RectI(200, 100, 0, 50), Point2I(200, 100)), 0u);
   // Through the window: the world rectangle (0, 0)-(10, 5) at 8 pixels per unit.
   EXPECT_EQ(tool->hitSizingNut(window, Point2I(400, 300), RectF(0.0f, 0.0f, 10.0f, 5.0f)), 5u);
   EXPECT_EQ(tool->hitSizingNut(window, Point2I(479, 339), RectF(0.0f, 0.0f, 10.0f, 5.0f)), 10u);
}

}  // namespace
