#pragma once
// zypSceneWindow: the GUI control that shows a scene graph through a camera.
// The camera is a world rectangle with a zoom; it moves directly or smoothly
// (linear or sigmoid, with an undo stack), shakes, follows a mounted object and
// stays inside an optional view limit. Mouse events reach the window's script
// in world coordinates and, when asked, the scene objects under the mouse.
//
// Where things live:
//   camera, drawing, banner ............ zypSceneWindow.cpp
//   mouse events and conversions ........ zypSceneWindowMouse.cpp
//   GUI controls kept over objects ...... zypSceneWindowAttachedGui.cpp
//   script methods ...................... zypSceneWindowFunctions.cpp
#include "core/resManager.h"
#include "platform/tVector.h"
#include "gui/core/guiControl.h"
#include "math/mathColor.h"
#include "math/mathPoint.h"
#include "math/mathRect.h"
#include "ZYP/core/zypSceneView.h"
#include "ZYP/render/zypPixelGrid.h"

class GFont;
class zypSceneGraph;
class zypSceneObject;

/// One camera: the area asked for, the zoom, the zoomed area, the view after
/// the view limit and the world units per window pixel.
struct zypCameraView
{
   RectF area = RectF(0.0f, 0.0f, 0.0f, 0.0f);
   F32 zoom = 1.0f;
   RectF zoomedArea = RectF(0.0f, 0.0f, 0.0f, 0.0f);
   Point2F viewMin = Point2F(0.0f, 0.0f);
   Point2F viewMax = Point2F(0.0f, 0.0f);
   Point2F worldPerPixel = Point2F(0.0f, 0.0f);
};

class zypSceneWindow : public GuiControl, public zypSceneView
{
   typedef GuiControl Parent;

public:
   enum InterpolationMode : U32
   {
      LINEAR = 0,
      SIGMOID = 1,
   };
   static const U32 UndoStackMaximum = 64;

   zypSceneWindow();
   ~zypSceneWindow() override;

   // ---- SimObject and GuiControl ----
   bool onAdd() override;
   void onRemove() override;
   void onResized(const ResizeInfo& info) override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   // ---- Mouse (zypSceneWindowMouse.cpp) ----
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   bool onMouseWheelUp(const GuiEvent& event) override;
   bool onMouseWheelDown(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   void onRightMouseUp(const GuiEvent& event) override;
   void onRightMouseDragged(const GuiEvent& event) override;

   // ---- Scene graph ----
   /// The window holds its graph through a reference the graph's deletion clears.
   virtual void setSceneGraph(zypSceneGraph* graph);
   virtual void resetSceneGraph();
   zypSceneGraph* getSceneGraph() const;

   // ---- Camera ----
   virtual void setCurrentCameraArea(const RectF& area);
   virtual void setCurrentCameraPosition(F32 x, F32 y, F32 width, F32 height);
   virtual void setTargetCameraArea(const RectF& area);
   virtual void setTargetCameraPosition(F32 x, F32 y, F32 width, F32 height);
   void setCurrentCameraZoom(F32 zoom);
   void setTargetCameraZoom(F32 zoom);
   /// Recomputes the zoomed area, the view and the units per pixel of a camera,
   /// only while the view is dirty (one flag for every camera record).
   void calculateCameraView(zypCameraView& view);
   const zypCameraView& getCurrentCamera() const { return mCurrentCamera; }
   /// calculateCameraView of the current camera.
   void updateCurrentView() { calculateCameraView(mCurrentCamera); }
   const zypCameraView& getTargetCamera() const { return mTargetCamera; }
   void setViewDirty() { mViewDirty = true; }

   // ---- Camera moves ----
   void startCameraMove(F32 interpolationTime);
   void stopCameraMove();
   void completeCameraMove();
   void undoCameraMove(F32 interpolationTime);
   void updateCameraMove(F32 progress);
   F32 interpolate(F32 from, F32 to, F32 t) const;
   bool getIsCameraMoving() const { return mMovingCamera; }
   F32 getInterpolationTime() const { return mCameraInterpolationTime; }
   void setInterpolationTime(F32 time) { mCameraInterpolationTime = time; }
   U32 getInterpolationMode() const { return mInterpolationMode; }
   void setInterpolationMode(U32 mode) { mInterpolationMode = mode; }
   U32 getUndoCount() const { return mCameraUndoStack.size(); }

   // ---- Shake ----
   void startCameraShake(F32 magnitude, F32 time);
   void stopCameraShake();
   bool getIsCameraShaking() const { return mCameraShaking; }
   F32 getShakeMagnitude() const { return mCurrentShake; }
   const Point2F& getShakeOffset() const { return mCameraShakeOffset; }

   // ---- Camera mount ----
   void mount(zypSceneObject* object, const Point2F& offset, F32 force, bool sendToMount);
   void dismount();
   /// The scene graph's removal of the object dismounts the camera mounted to it.
   void dismountMe(zypSceneObject* object);
   void releaseFollowedObject(zypSceneObject* object) override { dismountMe(object); }
   void updateCameraMount(F32 elapsed);
   bool getIsCameraMounted() const { return mCameraMounted; }
   zypSceneObject* getMountedObject() const;

   // ---- View limit ----
   void setViewLimitOn(const Point2F& min, const Point2F& max);
   void setViewLimitOff() { mViewLimitActive = false; }

   // ---- Attached GUI controls (zypSceneWindowAttachedGui.cpp) ----
   /// Keeps the control over the object (sized to the object's box with
   /// sizeControl), moving the control into this window.
   void attachObjectGui(zypSceneObject* object, GuiControl* control, bool sizeControl);
   /// Places the object's attached control over it through this window's camera.
   void placeAttachedControl(zypSceneObject* object) override;

   // ---- Rendering ----
   U32 getRenderLayerMask() const { return mRenderLayerMask; }
   U32 getRenderGroupMask() const { return mRenderGroupMask; }
   void setRenderLayerMask(U32 mask) { mRenderLayerMask = mask; }
   void setRenderGroupMask(U32 mask) { mRenderGroupMask = mask; }
   /// The banner font (the default when the name cannot be loaded) and colours.
   void setDebugFont(const char* name, U32 size, const ColorF& text, const ColorF& background);
   GFont* getDebugFont() const;
   /// Lines of the debug banner (8, or 10 with fixed-rate physics).
   U32 getBannerLineCount() const;

   // ---- Mouse settings and conversions (zypSceneWindowMouse.cpp) ----
   bool getLockMouse() const { return mLockMouse; }
   void setLockMouse(bool on) { mLockMouse = on; }
   bool getUseWindowMouseEvents() const { return mUseWindowMouseEvents; }
   void setUseWindowMouseEvents(bool on) { mUseWindowMouseEvents = on; }
   bool getUseObjectMouseEvents() const { return mUseObjectMouseEvents; }
   void setUseObjectMouseEvents(bool on) { mUseObjectMouseEvents = on; }
   void setObjectMouseEventFilter(U32 groupMask, U32 layerMask, bool useInvisible);
   void setObjectMouseEventGroupFilter(U32 mask) { mMouseEventGroupMask = mask; }
   void setObjectMouseEventLayerFilter(U32 mask) { mMouseEventLayerMask = mask; }
   void setObjectMouseEventInvisibleFilter(bool on) { mMouseEventInvisible = on; }
   Point2F windowToWorld(const Point2F& point) const;
   Point2F worldToWindow(const Point2F& point) const;
   Point2I windowToCanvas(const Point2I& point) const { return localToGlobalCoord(point); }
   /// The world point under the event's mouse point (the window point without a scene).
   Point2F getEventWorldPoint(const GuiEvent& event) const;
   void setMousePosition(const Point2F& worldPoint);
   Point2F getMousePosition();
   bool getIsWindowPoint(const Point2F& worldPoint) const;
   /// The ids of the mouse-event objects under the mouse at the last dispatch.
   const Vector<SimObjectId>& getObjectsUnderMouse() const { return mObjectsUnderMouse; }

   static void initPersistFields();
   static void consoleInit();
   DECLARE_CONOBJECT(zypSceneWindow);

protected:
   // ---- Mouse callbacks (zypSceneWindowMouse.cpp), also for derived windows' fallbacks ----
   void sendWindowMouseEvent(const GuiEvent& event, const char* name);
   void sendObjectMouseEvent(const char* name, const GuiEvent& event);

private:
   zypCameraView mCurrentCamera;
   zypCameraView mSourceCamera;
   zypCameraView mTargetCamera;
   Vector<zypCameraView> mCameraUndoStack;
   F32 mCameraInterpolationTime = 2.0f;
   F32 mRenderProgress = 0.0f;
   bool mMovingCamera = false;
   bool mCameraMounted = false;
   SimObject* mpMountedObject = nullptr;
   Point2F mMountOffset = Point2F(0.0f, 0.0f);
   U32 mMountLinkPoint = 0;
   F32 mMountForce = 0.0f;
   bool mViewLimitActive = false;
   Point2F mViewLimitMin = Point2F(0.0f, 0.0f);
   Point2F mViewLimitMax = Point2F(0.0f, 0.0f);
   Point2F mViewLimitArea = Point2F(0.0f, 0.0f);
   bool mCameraShaking = false;
   F32 mShakeLife = 0.0f;
   F32 mCurrentShake = 0.0f;
   F32 mShakeRamp = 0.0f;
   Point2F mCameraShakeOffset = Point2F(0.0f, 0.0f);
   SimObject* mpSceneGraph = nullptr;
   U32 mLastRenderTime = 0;
   bool mLockMouse = false;
   bool mViewDirty = true;
   bool mUseWindowMouseEvents = true;
   bool mUseObjectMouseEvents = false;
   U32 mMouseEventGroupMask = 0xFFFFFFFFu;
   U32 mMouseEventLayerMask = 0xFFFFFFFFu;
   bool mMouseEventInvisible = false;
   Vector<SimObjectId> mObjectsUnderMouse;
   U32 mRenderLayerMask = 0xFFFFFFFFu;
   U32 mRenderGroupMask = 0xFFFFFFFFu;
   Resource<GFont> mDebugFont;
   ColorF mDebugTextColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   ColorF mDebugBannerColor = ColorF(0.0f, 0.0f, 1.0f, 0.5f);
   U32 mInterpolationMode = SIGMOID;
   Point2I mRenderOffset = Point2I(0, 0);
   RectI mRenderUpdateRect;

   /// Stops a running move where the camera is (target = current).
   void stopMoveHere();
   /// Turns the shake into this frame's world offset and fades it by elapsed.
   void updateShake(F32 elapsed);
   /// Loads the projection of the camera's view (shaken) onto the update rectangle;
   /// its pixel grid.
   zypPixelGrid setProjection(Point2I offset, const RectI& updateRect);
   void renderDebugBanner(const RectI& updateRect);
   /// Loads a banner font; null when neither it nor its fallbacks load.
   static Resource<GFont> loadFont(const char* name, U32 size);

   // ---- mouse dispatch (zypSceneWindowMouse.cpp) ----
   void lockMouseIfSet(bool lock);
   /// The window's callback and the objects' callbacks, each when switched on.
   void dispatchMouseEvent(const GuiEvent& event, const char* name);
   /// The parent hears the wheel first (its answer unused); the event is always taken.
   bool onMouseWheel(const GuiEvent& event, bool up);
   /// Warns that the named camera command is refused while the camera is mounted.
   bool refusedWhileMounted(const char* command) const;
};
