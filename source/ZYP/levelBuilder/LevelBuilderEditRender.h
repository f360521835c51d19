#pragma once
// LevelBuilderEditRender: what the scene edit draws around an editor window's
// scene: background and grid before, camera outline, axes and the tool's overlay after.
#include "math/mathColor.h"
#include "math/mathPoint.h"

class LevelBuilderBaseTool;
class LevelBuilderSceneWindow;

class LevelBuilderEditRender
{
public:
   /// The scene edit's drawing settings.
   struct Settings
   {
      ColorF fillColor;
      ColorF gridColor;
      Point2F gridSize = Point2F(0.0f, 0.0f);
      bool gridVisible = false;
      bool cameraVisible = false;
      bool guidesVisible = false;
      /// The window's override, else the scene edit's active tool (or null).
      LevelBuilderBaseTool* tool = nullptr;
   };

   /// Grid line positions on one axis: at most this many per frame.
   static constexpr U32 MaxLines = 66;

   /// The background and the grid.
   static void preRender(LevelBuilderSceneWindow* window, const Settings& settings);
   /// The camera outline, the world axes and the tool's overlay.
   static void postRender(LevelBuilderSceneWindow* window, const Settings& settings);

   /// The grid steps for a view: both double while more than 64 columns fit, then
   /// the Y step alone while more than 64 rows fit.
   static Point2F gridSteps(const Point2F& gridSize, const Point2F& viewExtent);
   /// The design camera of the window's scene graph: (0, 0) and 100 x 75 unless its
   /// "cameraPosition" and "cameraSize" fields hold two words each.
   static void designCamera(LevelBuilderSceneWindow* window, Point2F& position, Point2F& size);

private:
   static void drawGrid(LevelBuilderSceneWindow* window, const Settings& settings);
   static void drawCamera(LevelBuilderSceneWindow* window, const ColorI& color);
   static void drawAxes(LevelBuilderSceneWindow* window, const ColorI& color);
};
