#pragma once
// LevelBuilderPolyTool: edits the custom collision polygon of one scene object as
// a convex working list of vertices in the object's -1..1 space. Vertex steps go
// to the tool's private history; the end of an edit writes the polygon and records
// one "Collision Poly" action on the scene edit's manager.
#include "ZYP/levelBuilder/tools/LevelBuilderHistoryTool.h"
#include "ZYP/levelBuilder/undo/UndoFullPolyAction.h"
#include "math/mathPoint.h"
#include "math/mathRect.h"
#include "platform/tVector.h"

#include <string>

class LevelBuilderPolyTool
   : public LevelBuilderHistoryTool<LevelBuilderBaseTool, zypSceneObject, UndoAction, UndoFullPolyAction>
{
   typedef LevelBuilderHistoryTool<LevelBuilderBaseTool, zypSceneObject, UndoAction, UndoFullPolyAction> Parent;

public:
   static const U32 MaxVertices = 64;

   LevelBuilderPolyTool();

   // ---- Slots ----
   bool onAcquireObject(zypSceneObject* object) override;
   void onRelinquishObject(zypSceneObject* object) override;
   bool onMouseMove(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onMouseUp(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onMouseDragged(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onRightMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onRightMouseUp(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onRightMouseDragged(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   void onRenderGraph(LevelBuilderSceneWindow* window) override;
   void onDeactivate() override;

   // ---- Editing ----
   /// Starts editing the object (an edit in progress is finished first); tile maps are refused.
   void editObject(zypSceneObject* object) override;
   /// Writes the working polygon (3 or more vertices) and records the change.
   void finishEdit() override;
   /// Ends the edit leaving the object's polygon as it was.
   void cancelEdit();

   // ---- Working polygon ----
   U32 getVertexCount() const { return mVertices.size(); }
   const Vector<Point2F>& getVertices() const { return mVertices; }
   /// Out-of-range indexes are ignored.
   void insertVertex(S32 index, const Point2F& point);
   void removeVertex(S32 index);
   void setVertex(S32 index, const Point2F& point);
   /// A regular polygon of n vertices (3 to 64, compared unsigned); no undo step.
   bool setPolyPrimitive(S32 n);
   /// "%0.3f %0.3f " per vertex; "" with fewer than 3.
   std::string getScript() const;
   const Point2F& getLocalMousePosition() const { return mLocalMousePosition; }

   // ---- Geometry ----
   /// Every cross product of consecutive edges has the class of the first (zero
   /// counts as not positive); an empty polygon is convex.
   static bool checkConvexPoly(const Point2F* points, U32 count);
   /// The window-pixel point of a vertex; (0, 0) with a message outside -1..1.
   Point2I vertexToWindow(const Point2F& vertex) const;
   /// The vertex-space point of a window pixel; (0, 0) outside the object's area.
   Point2F windowToVertex(const Point2I& point) const;
   /// The first vertex within twice the nut size of the window point, or -1.
   S32 hitVertex(const Point2I& point) const;
   /// Where a vertex at the window point keeps the polygon convex, or -1.
   S32 insertionIndex(const Point2I& point) const;

   DECLARE_CONOBJECT(LevelBuilderPolyTool);

private:
   Vector<Point2F> mVertices;
   S32 mSelectedVertex = -1;
   bool mVertexChanged = false;
   F32 mSavedRotation = 0.0f;
   bool mSavedFlipX = false;
   bool mSavedFlipY = false;
   Point2F mSavedPolyScale = Point2F(1.0f, 1.0f);
   Point2F mLocalMousePosition = Point2F(0.0f, 0.0f);

   /// The camera goes back and the edit ends.
   void onEditObjectDeleted() override;
   /// The edited object's area in window pixels.
   RectI objectRect() const;
   /// Puts back what editObject changed on the object and the camera.
   void restoreObjectAndCamera();
   /// Clears the history, the working list, the pending step and the edited object.
   void endEdit();
   bool acquireOnDoubleClick(const MouseStatus& status);
   void commitPendingAction();
};
