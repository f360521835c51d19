#pragma once
// LevelBuilderZoomEditTool: the base of the tools that edit one object in its own
// normalised space (-1 and 1 at its edges) with the camera zoomed onto it: editing
// saves the camera and the object's rotation and zooms in, finishing puts both back.
#include "ZYP/levelBuilder/tools/LevelBuilderBaseTool.h"
#include "console/objects/simBase.h"
#include "math/mathPoint.h"
#include "math/mathRect.h"

class LevelBuilderSceneEdit;
class zypSceneObject;

class LevelBuilderZoomEditTool : public LevelBuilderBaseTool
{
   typedef LevelBuilderBaseTool Parent;

public:
   // ---- Slots ----
   bool onAcquireObject(zypSceneObject* object) override;
   /// Finishes the edited object; as the window's override the tool moves on to
   /// another acquired object or back to the scene's design camera.
   void onRelinquishObject(zypSceneObject* object) override;
   bool onMouseMove(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onActivate(LevelBuilderSceneWindow* window) override;
   void onDeactivate() override;

   // ---- Editing ----
   /// Zooms onto the object and sets its rotation to 0 (an object already edited is finished first).
   void editObject(zypSceneObject* object);
   /// Puts the rotation and the camera back and reports the object changed.
   void finishEdit();
   zypSceneObject* getEditObject() const { return mEditObject; }

   // ---- Object space and window pixels ----
   /// The object's world box in window pixels.
   static RectI objectArea(LevelBuilderSceneWindow* window, zypSceneObject* object);
   /// A point of object space in window pixels; (0, 0) for a coordinate outside -1..1.
   static Point2I localToWindow(const RectI& area, const Point2F& local);
   /// A window point in object space; (0, 0) outside the area (edges inclusive).
   static Point2F windowToLocal(const RectI& area, const Point2I& point);
   /// Whether a window point lies in the area (right and bottom edges exclusive).
   static bool insideArea(const RectI& area, const Point2I& point);

   DECLARE_CONOBJECT(LevelBuilderZoomEditTool);

protected:
   SimObjectPtr<zypSceneObject> mEditObject;

   /// Whether an object is edited on this window.
   bool editing(LevelBuilderSceneWindow* window) const;
   /// A gesture in progress (a press not yet released) ends as its release would end it,
   /// recording its step: before the edit ends (another tool, the window closing,
   /// finishEdit) and before the next press. Without a scene edit it is dropped.
   virtual void finishGesture(LevelBuilderSceneEdit* sceneEdit) {}
   /// A press while nothing is edited: a double click acquires the first picked object.
   bool pressWithoutObject(LevelBuilderSceneWindow* window, const MouseStatus& status);
   /// Outlines the object's area in canvas pixels.
   void renderArea(LevelBuilderSceneWindow* window);
   /// As the window's override, with no camera move running, keeps the camera on the object.
   void followObject(LevelBuilderSceneWindow* window);
   /// A nut at a point of object space.
   void drawNutAt(LevelBuilderSceneWindow* window, const Point2F& local);

private:
   RectF mSavedCameraArea = RectF(0.0f, 0.0f, -1.0f, -1.0f);
   F32 mSavedCameraZoom = 1.0f;
   F32 mSavedRotation = 0.0f;

   /// The object's world box grown by 1 on every side.
   static RectF zoomArea(zypSceneObject* object);
   /// The edited object gets its rotation back and is cleared (no window needed).
   zypSceneObject* restoreObject();
   void showDesignCamera(LevelBuilderSceneWindow* window);
};
