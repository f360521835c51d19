#pragma once
// LevelBuilderCreateTool: the base of the tools that put new scene objects into the
// edited scene, by a click (default size), a drag (pulled out like a rectangle) or
// from script; every creation becomes one "Create Object" undo action.
#include "ZYP/levelBuilder/tools/LevelBuilderBaseEditTool.h"
#include "console/objects/simBase.h"
#include "math/mathColor.h"

#include "ZYP/core/zypSceneObject.h"

class LevelBuilderCreateTool : public LevelBuilderBaseEditTool
{
   typedef LevelBuilderBaseEditTool Parent;

public:
   LevelBuilderCreateTool();
   ~LevelBuilderCreateTool() override;

   // ---- SimObject ----
   /// An object still being created goes with the tool.
   void onRemove() override;

   // ---- Kind of object (overridden per type) ----
   /// A new, unregistered object of the tool's kind; null in the base.
   virtual zypSceneObject* constructObject() { return nullptr; }
   /// Shows the object being created (its visible flag).
   virtual void showObject();
   /// The config datablock's "size" when it holds two words, else the pixel size
   /// scaled by the design camera over the design resolution.
   virtual Point2F getDefaultSize(LevelBuilderSceneWindow* window);
   virtual Point2I getPixelSize() { return Point2I(128, 128); }
   /// Script callback "onObjectCreated" with the object's id and class name.
   virtual void onObjectCreated();

   // ---- Tool slots ----
   bool onMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onMouseDragged(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onMouseUp(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   void onRenderGraph(LevelBuilderSceneWindow* window) override;
   /// An unfinished creation is discarded.
   void onDeactivate() override;

   // ---- Creation ----
   /// Creates an object of the default size at the position at once; null on failure.
   zypSceneObject* createObject(LevelBuilderSceneWindow* window, const Point2F& position);
   /// Starts an interactive creation as a left press at the world point.
   void startCreate(LevelBuilderSceneWindow* window, const Point2F& position);
   /// The object being created, or null.
   zypSceneObject* getCreatedObject() const { return mObject; }
   bool isObjectHidden() const { return mHidden; }

   // ---- Settings ----
   void setAcquireCreatedObjects(bool acquire) { mAcquireCreatedObjects = acquire; }
   bool getAcquireCreatedObjects() const { return mAcquireCreatedObjects; }
   void setClassName(const char* name);
   void setSuperClassName(const char* name);
   void setConfigDatablock(const char* name);

   DECLARE_CONOBJECT(LevelBuilderCreateTool);

protected:
   bool mHidden = false;
   ColorI mOutlineColor = ColorI(255, 255, 255, 255);
   Point2F mDragStart = Point2F(0.0f, 0.0f);
   F32 mAspectRatio = 1.0f;
   SimObjectPtr<zypSceneObject> mObject;
   StringTableEntry mClassName;
   StringTableEntry mSuperClassName;
   StringTableEntry mConfigDatablock;
   bool mAcquireCreatedObjects = true;

   /// Makes, registers and adds a hidden instance to the window's scene graph.
   bool makeInstance(LevelBuilderSceneWindow* window);
   /// Deletes an instance whose creation was not finished.
   void discardInstance();
   /// Relinquishes everything and acquires the object (with an active tool).
   void acquireCreated(LevelBuilderSceneEdit* sceneEdit);
   /// Finishes a creation: bounds, spatial state and the undo action; forgets the object.
   void recordCreation(LevelBuilderSceneEdit* sceneEdit);
};
