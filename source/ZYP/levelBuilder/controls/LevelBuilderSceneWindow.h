#pragma once
// LevelBuilderSceneWindow: the editor's scene window. Each mouse event becomes a
// MouseStatus handed, with each key event, to the attached scene edit and its
// tool first; what no tool handles falls back to the plain scene window. It keeps
// its camera fitted to its own aspect and draws the scene edit's overlays.
#include "math/mathPixel.h"
#include "ZYP/levelBuilder/tools/MouseStatus.h"
#include "ZYP/view/zypSceneWindow.h"

class LevelBuilderBaseTool;
class LevelBuilderSceneEdit;

class LevelBuilderSceneWindow : public zypSceneWindow
{
   typedef zypSceneWindow Parent;

public:
   LevelBuilderSceneWindow();
   ~LevelBuilderSceneWindow() override;

   // ---- SimObject and GuiControl ----
   void onRemove() override;
   void onResized(const ResizeInfo& info) override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   // ---- Mouse and keys ----
   void onMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   void onRightMouseUp(const GuiEvent& event) override;
   void onRightMouseDragged(const GuiEvent& event) override;
   void onMiddleMouseDown(const GuiEvent& event) override;
   void onMiddleMouseUp(const GuiEvent& event) override;
   void onMiddleMouseDragged(const GuiEvent& event) override;
   bool onMouseWheelUp(const GuiEvent& event) override;
   bool onMouseWheelDown(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;
   bool onKeyUp(const GuiEvent& event) override;
   bool onKeyRepeat(const GuiEvent& event) override;

   // ---- Scene graph (the graph's count of edit windows) ----
   void setSceneGraph(zypSceneGraph* graph) override;
   void resetSceneGraph() override;

   // ---- Camera, fitted to the window's aspect ----
   void setCurrentCameraArea(const RectF& area) override;
   void setCurrentCameraPosition(F32 x, F32 y, F32 width, F32 height) override;
   void setTargetCameraArea(const RectF& area) override;
   void setTargetCameraPosition(F32 x, F32 y, F32 width, F32 height) override;
   /// The tools' camera moves: in a paused scene, whose steps give a move no time,
   /// the camera goes to the target at once.
   void startCameraMove(F32 interpolationTime);

   // ---- Scene edit and tool override ----
   /// Attaches the window to a scene edit (or none) and makes it the scene edit's last window.
   void setSceneEdit(LevelBuilderSceneEdit* sceneEdit);
   LevelBuilderSceneEdit* getSceneEdit() const;
   /// The tool that takes this window's events instead of the active tool, or null.
   LevelBuilderBaseTool* getToolOverride() const;
   /// False when the tool does not activate (the override then stays empty).
   bool setToolOverride(LevelBuilderBaseTool* tool);
   void clearToolOverride();

   // ---- Picking ----
   U32 getPickLayerMask() const { return mPickLayerMask; }
   U32 getPickGroupMask() const { return mPickGroupMask; }
   void setPickLayerMask(U32 mask) { mPickLayerMask = mask; }
   void setPickGroupMask(U32 mask) { mPickGroupMask = mask; }

   // ---- Status and conversions for the tools ----
   const MouseStatus& getLastMouseStatus() const { return mLastStatus; }
   bool isDragging() const { return mDragStart.x != -1 || mDragStart.y != -1; }
   /// World to window pixels, clamped (toPixel).
   Point2I worldToWindowPixel(const Point2F& world) const;
   /// World to canvas pixels.
   Point2I worldToCanvasPixel(const Point2F& world) const;
   /// A world rectangle in canvas pixels (extent: far pixel minus near pixel).
   RectI worldRectToCanvas(const RectF& world) const;
   /// The window-pixel rectangle of the object's world clip rectangle.
   RectI getObjectWindowRect(zypSceneObject* object) const;

   static void initPersistFields();
   DECLARE_CONOBJECT(LevelBuilderSceneWindow);

private:
   Point2I mDragStart = Point2I(-1, -1);
   Point2I mDragCurrent = Point2I(-1, -1);
   MouseStatus mLastStatus;
   U32 mPickLayerMask = 0xFFFFFFFFu;
   U32 mPickGroupMask = 0xFFFFFFFFu;
   bool mLeftMouseDown = false;
   SimObject* mSceneEdit = nullptr;
   SimObject* mToolOverride = nullptr;
   /// The graph whose edit window count this window raised, while it is attached.
   SimObject* mCountedGraph = nullptr;

   /// Fills a status of the kind and routes it; true when the scene edit handled it.
   bool routeMouse(U32 kind, const GuiEvent& event);
   void fillStatus(MouseStatus& status, U32 kind, const GuiEvent& event, zypSceneGraph* graph);
   void setDragPoints(const Point2I& start, const Point2I& current);
   void clearDragPoints() { setDragPoints(Point2I(-1, -1), Point2I(-1, -1)); }
   /// The plain window's mouse callbacks, to the window and to the objects.
   void sendFallback(const GuiEvent& event, const char* name);
   /// The mouse lock and the focus, each only when the window is on a canvas.
   void lockMouse(bool lock);
   void takeFocus();
   /// The key event with its mouse point in window coordinates.
   GuiEvent toWindowEvent(const GuiEvent& event) const;
   /// The parent control's key operation (false without a parent control).
   bool parentKey(const GuiEvent& event, bool down);
   /// The fitted size of an area for this window's aspect.
   Point2F fitToWindow(F32 width, F32 height) const;
   /// Warns and answers false for a side that is not finite or not above 0.
   static bool checkSide(const char* method, F32 side);
   void setReference(SimObject*& slot, SimObject* object);
   /// Puts the riders of the graph's paths at their start nodes with what is mounted on them.
   static void showRidersAtStart(zypSceneGraph* graph);
};
