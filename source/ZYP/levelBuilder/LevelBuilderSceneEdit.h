#pragma once
// The object that makes a scene editable: tools, acquisition, recycle bin, undo, grid and guides.
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneObjectGroup.h"
#include "ZYP/core/zypSceneObjectMount.h"
#include "ZYP/core/zypSceneObjectSet.h"
#include "ZYP/levelBuilder/tools/LevelBuilderBaseTool.h"
#include "ZYP/levelBuilder/controls/LevelBuilderSceneWindow.h"
#include "ZYP/levelBuilder/tools/MouseStatus.h"
#include "console/objects/simSet.h"
#include "gui/core/guiTypes.h"
#include "math/mathColor.h"
#include "math/mathPoint.h"
#include "platform/tVector.h"
#include "util/UndoManager.h"

#include <vector>

class zypSceneObject;

class LevelBuilderSceneEdit : public SimObject
{
   typedef SimObject Parent;

public:
   /// A binned object and the scene graph or object group that held it (null for neither).
   struct RecycledObject
   {
      SimObject* container;
      SimObject* object;
      /// The container was deleted while the object was binned: it cannot come back.
      bool containerLost;
   };

   /// A mount remembered to be made again: one that binning one of its objects took
   /// apart (made again when both objects are back in one scene), or one an undo puts back.
   struct BinnedMount
   {
      SimObjectPtr<zypSceneObject> child;
      SimObjectPtr<zypSceneObject> parent;
      zypMountSettings settings;
   };

   LevelBuilderSceneEdit();
   ~LevelBuilderSceneEdit() override;

   // ---- SimObject ----
   /// Registers the acquired set and the undo manager ("LevelBuilderUndoManager").
   bool onAdd() override;
   void onRemove() override;
   /// Drops the bin entries of a deleted object or container.
   void onDeleteNotify(SimObject* object) override;

   // ---- Event routing (answers whether the event was handled) ----
   virtual bool onMouseEvent(LevelBuilderSceneWindow* window, const MouseStatus& status);
   virtual bool onKeyDown(LevelBuilderSceneWindow* window, const GuiEvent& event);
   virtual bool onKeyRepeat(LevelBuilderSceneWindow* window, const GuiEvent& event);
   virtual bool onKeyUp(LevelBuilderSceneWindow* window, const GuiEvent& event);
   /// Background and grid before the scene, camera outline, axes and tool overlay after it.
   virtual void onPreRender(LevelBuilderSceneWindow* window);
   virtual void onPostRender(LevelBuilderSceneWindow* window);

   // ---- Acquisition ----
   void acquireObject(zypSceneObject* object);
   void acquireGroup(zypSceneObjectGroup* group);
   /// Relinquishes one object, or every acquired object for null.
   void clearAcquisition(zypSceneObject* object = nullptr);
   bool isAcquired(const SimObject* object) const;
   bool hasAcquiredObjects() const { return mAcquiredObjects.size() > 0; }
   U32 getAcquiredObjectCount() const { return mAcquiredObjects.size(); }
   zypSceneObjectSet& getAcquiredObjects() { return mAcquiredObjects; }
   zypSceneObjectGroup* getAcquiredGroup() const { return mAcquiredGroup; }
   void updateAcquiredObjectSet() { mAcquiredObjects.updateBounds(); }
   void deleteAcquiredObjects();
   void groupAcquiredObjects();
   void breakApartAcquiredObjects();

   // ---- Change reports to the editor's scripts ----
   void onAcquisitionChanged();
   void onAcquisitionSpatialChanged();
   void onObjectChanged(zypSceneObject* object);
   void onObjectSpatialChanged(zypSceneObject* object);
   /// Puts the objects mounted to the object on their link points and, for a path, its
   /// riders on their start nodes, and so on down from each of them, as a running
   /// scene would: the paused edited scene shows what the game will.
   static void placeFollowers(zypSceneObject* object);
   /// The most objects one placement moves.
   static constexpr size_t MaxPlacedFollowers = 4096;
   /// The child's mount with its settings (no parent when it is not mounted).
   static BinnedMount mountOf(zypSceneObject* child);
   /// Makes a remembered mount again and puts the child on its link point; false when an
   /// object went away or the scene refused it.
   static bool remount(const BinnedMount& mount);
   /// Puts the object where its path or mount puts it (its path's riders at their start
   /// nodes, or the object on its link point), then what follows it.
   static void placeAsLoaded(zypSceneObject* object);
   /// A window going away: the active tool it drives ends its edit while the window
   /// still shows the scene, and the scene edit is left without an active tool.
   void onWindowRemoved(LevelBuilderSceneWindow* window);

   // ---- Recycle bin ----
   void moveToRecycleBin(SimObject* object);
   void moveFromRecycleBin(SimObject* object);
   bool isRecycled(const SimObject* object) const;
   U32 getRecycledObjectCount() const { return mRecycleBin.size(); }
   /// The object of the entry, or null out of range.
   SimObject* getRecycledObject(S32 index) const;

   // ---- Containers (a scene graph or an object group) ----
   static void addToContainer(SimObject* container, SimObject* object);
   static void removeFromContainer(SimObject* container, SimObject* object);
   /// removeFromContainer, then addToContainer.
   static void moveBetween(SimObject* from, SimObject* to, SimObject* object);

   // ---- Tools ----
   bool addTool(LevelBuilderBaseTool* tool, bool setDefault = false);
   bool removeTool(LevelBuilderBaseTool* tool);
   bool setActiveTool(LevelBuilderBaseTool* tool);
   void activateDefaultTool();
   LevelBuilderBaseTool* getActiveTool() const { return mActiveTool; }
   LevelBuilderBaseTool* getDefaultTool() const { return mDefaultTool; }
   SimSet& getToolSet() { return mToolSet; }
   bool hasTool(LevelBuilderBaseTool* tool);

   // ---- Undo ----
   void undo();
   void redo();
   UndoManager& getUndoManager() { return mUndoManager; }

   // ---- Grid, snapping and guides ----
   void setGridSizeX(F32 size) { mGridSnapX = size; }
   void setGridSizeY(F32 size) { mGridSnapY = size; }
   F32 getGridSnapX() const { return mGridSnapX; }
   F32 getGridSnapY() const { return mGridSnapY; }
   void setSnapToGrid(bool snap) { mSnapToGridX = mSnapToGridY = snap; }
   bool getSnapToGrid() const { return mSnapToGridX && mSnapToGridY; }
   void setSnapToGridX(bool snap) { mSnapToGridX = snap; }
   void setSnapToGridY(bool snap) { mSnapToGridY = snap; }
   bool getSnapToGridX() const { return mSnapToGridX; }
   bool getSnapToGridY() const { return mSnapToGridY; }
   void setGridVisibility(bool visible) { mGridVisible = visible; }
   void setCameraVisibility(bool visible) { mCameraVisible = visible; }
   void setGuidesVisibility(bool visible) { mGuidesVisible = visible; }
   bool getGridVisibility() const { return mGridVisible; }
   bool getCameraVisibility() const { return mCameraVisible; }
   bool getGuidesVisibility() const { return mGuidesVisible; }
   void setGridColor(const ColorF& color) { mGridColor = color; }
   void setFillColor(const ColorF& color) { mFillColor = color; }
   const ColorF& getGridColor() const { return mGridColor; }
   const ColorF& getFillColor() const { return mFillColor; }
   void setSnapThreshold(F32 threshold) { mSnapThreshold = threshold; }
   F32 getSnapThreshold() const { return mSnapThreshold; }
   void setRotationSnap(bool snap) { mRotationSnap = snap; }
   bool getRotationSnap() const { return mRotationSnap; }
   void setRotationSnapAngle(F32 degrees) { mRotationSnapAngle = degrees; }
   F32 getRotationSnapAngle() const { return mRotationSnapAngle; }
   void setRotationSnapThreshold(F32 degrees) { mRotationSnapThreshold = degrees; }
   F32 getRotationSnapThreshold() const { return mRotationSnapThreshold; }
   void addXGuide(F32 x) { mXGuides.push_back(x); }
   void addYGuide(F32 y) { mYGuides.push_back(y); }
   void removeXGuide(F32 x) { removeGuide(mXGuides, x); }
   void removeYGuide(F32 y) { removeGuide(mYGuides, y); }
   /// The nearest guide (the first of equals), or 0 without guides.
   F32 getClosestXGuide(F32 x) const { return closestGuide(mXGuides, x); }
   F32 getClosestYGuide(F32 y) const { return closestGuide(mYGuides, y); }
   const Vector<F32>& getXGuides() const { return mXGuides; }
   const Vector<F32>& getYGuides() const { return mYGuides; }

   // ---- Design resolution and what the windows last showed ----
   void setDesignResolution(S32 x, S32 y) { mDesignResolution.set(x, y); }
   const Point2I& getDesignResolution() const { return mDesignResolution; }
   const Point2F& getMousePosition() const { return mLastMousePosition; }
   const Point2F& getCameraPosition() const { return mLastCameraPosition; }
   F32 getCameraZoom() const { return mLastCameraZoom; }
   void setLastWindow(LevelBuilderSceneWindow* window);
   LevelBuilderSceneWindow* getLastWindow() const { return mLastWindow; }

   DECLARE_CONOBJECT(LevelBuilderSceneEdit);

protected:
   SimObjectPtr<LevelBuilderBaseTool> mActiveTool;
   SimObjectPtr<LevelBuilderBaseTool> mDefaultTool;
   SimSet mToolSet;
   F32 mGridSnapX = 5.0f;
   F32 mGridSnapY = 5.0f;
   bool mGridVisible = true;
   bool mSnapToGridX = true;
   bool mSnapToGridY = true;
   ColorF mGridColor = ColorF(0.0f, 0.0f, 0.5f, 1.0f);
   ColorF mFillColor = ColorF(0.3f, 0.3f, 0.3f, 1.0f);
   F32 mSnapThreshold = 1.0f;
   bool mRotationSnap = false;
   F32 mRotationSnapThreshold = 0.0f;
   F32 mRotationSnapAngle = 0.0f;
   bool mGuidesVisible = true;
   bool mCameraVisible = true;
   Vector<F32> mXGuides;
   Vector<F32> mYGuides;
   Point2I mDesignResolution = Point2I(800, 600);
   Point2F mLastCameraPosition = Point2F(0.0f, 0.0f);
   Point2F mLastMousePosition = Point2F(0.0f, 0.0f);
   F32 mLastCameraZoom = 0.0f;
   UndoManager mUndoManager;
   zypSceneObjectSet mAcquiredObjects;
   SimObjectPtr<zypSceneObjectGroup> mAcquiredGroup;
   SimObjectPtr<LevelBuilderSceneWindow> mLastWindow;
   Vector<RecycledObject> mRecycleBin;
   std::vector<BinnedMount> mBinnedMounts;

   /// The tool that takes a window's events: its override, else the active tool.
   LevelBuilderBaseTool* toolFor(LevelBuilderSceneWindow* window) const;
   /// The tool's onAcquireObject, the tool kept readable should a callback delete it.
   static bool toolAcquires(LevelBuilderBaseTool* tool, zypSceneObject* object);
   /// The tool set's tools, each held: a callback of one may delete any of them.
   void holdTools(std::vector<LevelBuilderBaseTool*>& tools, std::vector<Hold>& heldTools);
   /// "callback" on the scene edit with the object's id (none once it was deleted).
   void callback(const char* name, SimObject* object);
   /// The object whose id reports the acquisition, or null when nothing is acquired.
   SimObject* acquisitionObject();
   /// Whether every acquired object lies in the group and every scene object of it is acquired.
   bool acquisitionEquals(zypSceneObjectGroup* group);
   /// Watches or stops watching an object for the bin (containers and objects alike).
   void watch(SimObject* object);
   /// Takes the object off its parent and its children off it, remembering each mount.
   void takeApartMounts(zypSceneObject* object);
   /// Puts a mounted object on its parent's link point; false when it is not there or went away.
   static bool placeOnMount(zypSceneObject* child);
   /// The riders of a path, each sent to its start node (none for other objects).
   static std::vector<SimObjectPtr<zypSceneObject>> placeRiders(zypSceneObject* object);
   /// Makes again every remembered mount whose two objects share a scene.
   void restoreMounts();
   void unwatch(SimObject* object);
   static void removeGuide(Vector<F32>& guides, F32 value);
   static F32 closestGuide(const Vector<F32>& guides, F32 value);
};
