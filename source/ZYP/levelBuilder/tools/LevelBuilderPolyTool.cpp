/*
 * Edits a collision polygon as a working list, kept apart from the object until the edit ends.
 * Starting copies the polygon, neutralises the object's rotation, flips and polygon scale so that
 * pixels map to vertices by plain proportion, and moves the camera over it. Mouse presses and
 * drags change the list, and each release or right click that changed it puts one step on the
 * tool's own undo manager. Finishing writes the list, puts the saved state back and records one
 * action for the whole edit, while cancelling puts the state back without writing.
 */
#include "ZYP/levelBuilder/tools/LevelBuilderPolyTool.h"
#include "ZYP/content/zypTileMap.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/levelBuilder/LevelBuilderEditRender.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"
#include "ZYP/levelBuilder/controls/LevelBuilderSceneWindow.h"
#include "ZYP/levelBuilder/undo/UndoPolyAddVertexAction.h"
#include "ZYP/levelBuilder/undo/UndoPolyMoveVertexAction.h"
#include "ZYP/levelBuilder/undo/UndoPolyRemoveVertexAction.h"
#include "console/console.h"
#include "ygl/dgl.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

IMPLEMENT_CONOBJECT(LevelBuilderPolyTool);

namespace {

constexpr F32 Pi = 3.14159265358979323846f;

// Null counts as refused, so callers need no null test of their own.
bool isRefused(zypSceneObject* object)
{
   return !object || dynamic_cast<zypTileMap*>(object) != nullptr;
}

/// The object's unrotated area grown by one world unit on every side.
RectF grownArea(zypSceneObject* object)
{
   const Point2F& size = object->getSize();
   const Point2F& position = object->getPosition();
   // An object of 10 by 4 centred on (0, 0) gives a corner of (-6, -3) and an extent of 12 by 6.
   return RectF(position.x - size.x / 2.0f - 1.0f, position.y - size.y / 2.0f - 1.0f, size.x + 2.0f, size.y + 2.0f);
}

/// Left and top inclusive, right and bottom exclusive.
bool isInside(const RectI& rect, const Point2I& p)
{
   // The 64-bit edges keep left + extent from overflowing. A left of 10 with a width of 5 holds 10
   // to 14, and an empty rectangle holds nothing.
   const S64 left = rect.point.x, top = rect.point.y;
   return p.x >= left && p.x < left + rect.extent.x && p.y >= top && p.y < top + rect.extent.y;
}

bool isDefaultSquare(const Vector<Point2F>& poly)
{
   // The comparison is exact and follows this order, so the same square listed from another corner
   // is not matched.
   static const Point2F square[4] = {Point2F(-1.0f, -1.0f), Point2F(1.0f, -1.0f), Point2F(1.0f, 1.0f),
                                     Point2F(-1.0f, 1.0f)};
   if (poly.size() < 4)
      return false;
   for (U32 i = 0; i < 4; i++)
      if (poly[i].x != square[i].x || poly[i].y != square[i].y)
         return false;
   return true;
}

}  // namespace

LevelBuilderPolyTool::LevelBuilderPolyTool()
{
   mToolName = StringTable->insert("Collision Polygon Tool");
}

void LevelBuilderPolyTool::onEditObjectDeleted()
{
   // The object is going away, so its rotation, flips and scale are not put back; only the camera
   // is.
   dropFullAction();
   restoreCamera();
   endEdit();
}

void LevelBuilderPolyTool::onDeactivate()
{
   Parent::onDeactivate();
   // With no selection, a late drag moves nothing and a late commit discards its step.
   mSelectedVertex = -1;
}

// ---- Acquisition ----

bool LevelBuilderPolyTool::onAcquireObject(zypSceneObject* object)
{
   return acquireToEdit(object, !isRefused(object), true);
}

void LevelBuilderPolyTool::onRelinquishObject(zypSceneObject* object)
{
   relinquishToNext(object, [](zypSceneObject* next) { return !isRefused(next); });
}

// ---- Editing ----

void LevelBuilderPolyTool::editObject(zypSceneObject* object)
{
   LevelBuilderSceneWindow* window = getToolWindow();
   if (!window || isRefused(object) || isRemoved())
      return;
   // Finishing the last edit runs callbacks that may delete this tool or the object.
   Hold self(this);
   // This must come before any member is set: finishing the last edit still needs its object, its
   // vertices and its saved values, which the lines below overwrite.
   if (!finishBefore(object))
      return;
   mVertices.clear();
   setEditObject(object);

   const Vector<Point2F>& poly = object->getPhysics().getLocalPoly();
   // A default square leaves the list empty, so clicks build a new shape instead of extending the
   // square. If fewer than three vertices are then placed, finishEdit does not write the polygon.
   if (poly.size() >= 3 && !isDefaultSquare(poly))
      mVertices = poly;

   saveCamera(window);
   window->setTargetCameraZoom(1.0f);
   window->setTargetCameraArea(grownArea(object));
   window->startCameraMove(CameraMoveTime);

   // Each value is saved just before it is neutralised, for restoreObjectAndCamera. Without
   // rotation the object's area is an upright rectangle on screen, which objectRect and the vertex
   // mapping rely on.
   mSavedRotation = object->getRotation();
   object->setRotation(0.0f);
   mSavedFlipX = object->getFlipX();
   mSavedFlipY = object->getFlipY();
   object->setFlip(false, false);
   mSavedPolyScale = object->getPhysics().getCollisionPolyScale();
   object->setCollisionPolyScale(Point2F(1.0f, 1.0f));
   object->updateSpatialConfig(false);

   dropFullAction();
   mFullAction = new UndoFullPolyAction(object);
}

// Must run before endEdit, which clears mEditObject; without an object only the camera would go
// back.
void LevelBuilderPolyTool::restoreObjectAndCamera()
{
   if (mEditObject)
   {
      mEditObject->setRotation(mSavedRotation);
      mEditObject->setFlip(mSavedFlipX, mSavedFlipY);
      mEditObject->setCollisionPolyScale(mSavedPolyScale);
      mEditObject->updateSpatialConfig(false);
   }
   restoreCamera();
}

// Leaves mFullAction and the camera alone, so callers settle both first: finishEdit hands the
// action on, while cancelEdit and onEditObjectDeleted drop it.
void LevelBuilderPolyTool::endEdit()
{
   dropPendingAction();
   mSelectedVertex = -1;
   clearHistory();
   mVertices.clear();
   setEditObject(nullptr);
}

void LevelBuilderPolyTool::finishEdit()
{
   // The object is put back even when the window went first.
   if (!mEditObject)
      return;
   Hold self(this);
   if (mVertices.size() >= 3)
   {
      mEditObject->setCollisionPolyCustom(mVertices.size(), mVertices.address());
      if (!mSceneEdit.isNull())
         mSceneEdit->onAcquisitionChanged();
      // A callback may have deleted the object (which ended the edit) or this tool.
      if (!mEditObject || self.removed())
         return;
   }
   restoreObjectAndCamera();

   // The member is emptied before recording, so a dropFullAction reached meanwhile cannot delete
   // the action in use.
   UndoFullPolyAction* action = mFullAction;
   mFullAction = nullptr;
   if (action)
   {
      action->recordAfter();
      recordEdit(action, action->hasChanged() && action->getObject());
   }
   endEdit();
}

void LevelBuilderPolyTool::cancelEdit()
{
   if (!mEditObject)
      return;
   // The working list was never written to the object, so putting back the neutralised state is
   // enough to undo the edit.
   restoreObjectAndCamera();
   dropFullAction();
   endEdit();
}

// ---- Working polygon ----

void LevelBuilderPolyTool::insertVertex(S32 index, const Point2F& point)
{
   // An index equal to the size is allowed and appends: with 4 vertices, 0 to 4 are accepted.
   // Neither convexity nor MaxVertices is tested here; insertionIndex does that for clicks.
   if (index < 0 || U32(index) > mVertices.size())
      return;
   mVertices.insert(U32(index), point);
}

void LevelBuilderPolyTool::removeVertex(S32 index)
{
   if (index < 0 || U32(index) >= mVertices.size())
      return;
   mVertices.erase(U32(index));
}

void LevelBuilderPolyTool::setVertex(S32 index, const Point2F& point)
{
   if (index < 0 || U32(index) >= mVertices.size())
      return;
   mVertices[U32(index)] = point;
}

bool LevelBuilderPolyTool::setPolyPrimitive(S32 n)
{
   // The unsigned comparison sends negative counts here too: -1 becomes 4294967295 and gets the
   // maximum message, while 0 to 2 get the minimum one. Either refusal leaves the list as it was.
   if (U32(n) > MaxVertices)
   {
      Con::warnf("LevelBuilderPolyTool::setPolyPrimitive() - Cannot generate a %d edged collision polygon.  "
                 "Maximum is %d!",
                 n, S32(MaxVertices));
      return false;
   }
   if (n < 3)
   {
      Con::warnf("LevelBuilderPolyTool::setPolyPrimitive() - Cannot generate a %d edged collision polygon.  "
                 "Minimum is 3!",
                 n);
      return false;
   }
   mVertices.setSize(U32(n));
   // Four is a special case because the circle formula would put the corners at about 0.707,
   // whereas these reach the corners of the object's area.
   if (n == 4)
   {
      mVertices[0].set(-1.0f, -1.0f);
      mVertices[1].set(1.0f, -1.0f);
      mVertices[2].set(1.0f, 1.0f);
      mVertices[3].set(-1.0f, 1.0f);
      return true;
   }
   const F32 count = F32(n);
   for (S32 i = 0; i < n; i++)
   {
      // The half-step offset gives the polygon a vertical edge on the right. For n = 3 the angles
      // are pi, 5pi/3 and 7pi/3, giving about (-1, 0), (0.5, -0.866) and (0.5, 0.866).
      const F32 a = Pi / count + F32(i + 1) * 2.0f * Pi / count;
      mVertices[U32(i)].set(std::cos(a), std::sin(a));
   }
   return true;
}

std::string LevelBuilderPolyTool::getScript() const
{
   std::string text;
   if (mVertices.size() < 3)
      return text;
   char group[64];
   for (U32 i = 0; i < mVertices.size(); i++)
   {
      // The vertex (1, -0.5) becomes "1.000 -0.500 ", so the finished text ends with a space.
      std::snprintf(group, sizeof(group), "%0.3f %0.3f ", mVertices[i].x, mVertices[i].y);
      text += group;
   }
   return text;
}

// ---- Geometry ----

bool LevelBuilderPolyTool::checkConvexPoly(const Point2F* points, U32 count)
{
   // The sign of each corner's cross product tells which way the outline turns there, and a change
   // of sign means a dent. For (-1, -1), (1, -1), (1, 1) it is 2 * 2 - 0 * 0 = 4, so the other
   // corners must be positive too. The modulo carries the last corners round to the start. One or
   // two points give only zeros and pass.
   bool positive = false;
   for (U32 i = 0; i < count; i++)
   {
      const Point2F& p0 = points[i];
      const Point2F& p1 = points[(i + 1) % count];
      const Point2F& p2 = points[(i + 2) % count];
      const F32 cross = (p1.x - p0.x) * (p2.y - p1.y) - (p2.x - p1.x) * (p1.y - p0.y);
      if (i == 0)
         positive = cross > 0.0f;
      else if ((cross > 0.0f) != positive)
         return false;
   }
   return true;
}

RectI LevelBuilderPolyTool::objectRect() const
{
   LevelBuilderSceneWindow* window = getToolWindow();
   if (!window || !mEditObject)
      return RectI(0, 0, 0, 0);
   // The unrotated area: the object's rotation is 0 while it is edited.
   const Point2F half(mEditObject->getSize().x / 2.0f, mEditObject->getSize().y / 2.0f);
   const Point2I low = window->worldToWindowPixel(mEditObject->getPosition() - half);
   const Point2I high = window->worldToWindowPixel(mEditObject->getPosition() + half);
   // The subtraction is done in F32, where pixel positions far apart cannot overflow as they would
   // in S32.
   return RectI(low, Point2I(toPixel(F32(high.x) - F32(low.x)),
                             toPixel(F32(high.y) - F32(low.y))));
}

Point2I LevelBuilderPolyTool::vertexToWindow(const Point2F& vertex) const
{
   if (vertex.y < -1.0f || vertex.y > 1.0f)
   {
      Con::warnf("GuiSceneToolBase::getObjectPointWorld - invalid y point!");
      return Point2I(0, 0);
   }
   if (vertex.x < -1.0f || vertex.x > 1.0f)
   {
      Con::warnf("GuiSceneToolBase::getObjectPointWorld - invalid x point!");
      return Point2I(0, 0);
   }
   const RectI rect = objectRect();
   const F32 s = mEditObject ? mEditObject->getPhysics().getCollisionPolyScale().x : 1.0f;
   // Maps -1..1 onto 0..extent. With scale 1 and a width of 200, x = 0.5 gives 1.5 * 0.5 * 200 =
   // 150 pixels from the left edge.
   const S32 dx = toPixel((vertex.x * s + 1.0f) * 0.5f * F32(rect.extent.x));
   const S32 dy = toPixel((vertex.y * s + 1.0f) * 0.5f * F32(rect.extent.y));
   return Point2I(toPixel(F32(rect.point.x) + F32(dx)),
                  toPixel(F32(rect.point.y) + F32(dy)));
}

Point2F LevelBuilderPolyTool::windowToVertex(const Point2I& point) const
{
   const RectI rect = objectRect();
   // An empty area maps nothing (no division by a zero side).
   if (rect.extent.x <= 0 || rect.extent.y <= 0)
      return Point2F(0.0f, 0.0f);
   const S64 dx = S64(point.x) - rect.point.x;
   const S64 dy = S64(point.y) - rect.point.y;
   // Unlike isInside, this accepts the right and bottom edges, so that 1 can be reached. The (0,
   // 0) given outside is also the centre's value, so handlers that place a vertex test isInside
   // first.
   if (dx < 0 || dx > rect.extent.x || dy < 0 || dy > rect.extent.y)
      return Point2F(0.0f, 0.0f);
   // The inverse of vertexToWindow at scale 1: 150 of 200 pixels gives 0.75 * 2 - 1 = 0.5.
   return Point2F(F32(dx) / F32(rect.extent.x) * 2.0f - 1.0f, F32(dy) / F32(rect.extent.y) * 2.0f - 1.0f);
}

S32 LevelBuilderPolyTool::hitVertex(const Point2I& point) const
{
   // The hit area is a square around the vertex: a nut size of 5 accepts up to 10 pixels on each
   // axis. Where squares overlap, the lower index wins.
   const S64 tolerance = 2 * S64(mNutSize);
   for (U32 i = 0; i < mVertices.size(); i++)
   {
      const Point2I pixel = vertexToWindow(mVertices[i]);
      if (std::llabs(S64(pixel.x) - point.x) <= tolerance && std::llabs(S64(pixel.y) - point.y) <= tolerance)
         return S32(i);
   }
   return -1;
}

S32 LevelBuilderPolyTool::insertionIndex(const Point2I& point) const
{
   if (!mEditObject || !getToolWindow() || mVertices.size() >= MaxVertices)
      return -1;
   // The first two vertices are appended untested, since no corner exists yet.
   if (mVertices.size() < 2)
      return S32(mVertices.size());
   const Point2F vertex = windowToVertex(point);
   // Tries each gap from the end down, on a fresh copy, and takes the first convex result. With
   // (-1, -1), (1, 1), (-1, 1), a click at (1, -1) fails at 3 and 2 and fits at 1. Index 0 is left
   // out because it gives the same closed outline as appending.
   for (U32 i = mVertices.size(); i >= 1; i--)
   {
      Vector<Point2F> trial = mVertices;
      trial.insert(i, vertex);
      if (checkConvexPoly(trial.address(), trial.size()))
         return S32(i);
   }
   return -1;
}

// ---- Mouse ----

bool LevelBuilderPolyTool::onMouseMove(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   if (!isEditingOn(window))
      return false;
   mLocalMousePosition = windowToVertex(status.windowPoint);
   return true;
}

bool LevelBuilderPolyTool::acquireOnDoubleClick(const MouseStatus& status)
{
   if (status.pickList.empty())
      return false;
   LevelBuilderSceneWindow* window = getToolWindow();
   LevelBuilderSceneEdit* sceneEdit = window ? window->getSceneEdit() : nullptr;
   zypSceneObject* first = status.pickList[0];
   // A single click on an object is consumed without acquiring it; only an empty pick list leaves
   // the press unhandled.
   if (status.clickCount > 1 && sceneEdit && sceneEdit->getActiveTool() && !isRefused(first))
      sceneEdit->acquireObject(first);
   return true;
}

bool LevelBuilderPolyTool::onMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   if (!window || window != getToolWindow())
      return false;
   // A press without the release of the last one: its step is dropped.
   dropPendingAction();
   mSelectedVertex = -1;
   if (!mEditObject)
      return acquireOnDoubleClick(status);

   mVertexChanged = false;
   const RectI rect = objectRect();
   const Point2I& p = status.windowPoint;
   if (!isInside(rect, p))
   {
      if (status.clickCount > 1)
         finishEdit();
      return true;
   }
   // Vertices are tested before insertion, so a press on an existing one grabs it instead of
   // adding another beside it.
   const S32 hit = hitVertex(p);
   if (hit >= 0)
   {
      mSelectedVertex = hit;
      mPendingAction = new UndoPolyMoveVertexAction(this, hit, mVertices[U32(hit)]);
      return true;
   }
   const S32 index = insertionIndex(p);
   if (index >= 0)
   {
      const Point2F vertex = windowToVertex(p);
      insertVertex(index, vertex);
      mSelectedVertex = index;
      // Set at once, so a click without a drag still commits. For a grabbed vertex the flag stays
      // false until a drag succeeds, and an unmoved one leaves no undo step.
      mVertexChanged = true;
      mPendingAction = new UndoPolyAddVertexAction(this, index, vertex);
   }
   return true;
}

bool LevelBuilderPolyTool::onMouseDragged(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   if (!isEditingOn(window))
      return false;
   if (mSelectedVertex < 0 || U32(mSelectedVertex) >= mVertices.size())
      return true;
   const RectI rect = objectRect();
   const Point2I& p = status.windowPoint;
   // Outside the area windowToVertex would give (0, 0) and throw the vertex to the centre, so it
   // stays where it last was.
   if (!isInside(rect, p))
      return true;
   // The move is tried on a copy, so a position that would break convexity leaves the vertex at
   // its last good place.
   Vector<Point2F> trial = mVertices;
   trial[U32(mSelectedVertex)] = windowToVertex(p);
   if (checkConvexPoly(trial.address(), trial.size()))
   {
      mVertices = trial;
      mVertexChanged = true;
   }
   return true;
}

void LevelBuilderPolyTool::commitPendingAction()
{
   UndoAction* action = mPendingAction;
   mPendingAction = nullptr;
   const bool valid = mSelectedVertex >= 0 && U32(mSelectedVertex) < mVertices.size();
   if (!action || !mVertexChanged || !valid)
   {
      delete action;
      return;
   }
   // The action was made at the press, so it takes the final position here. A vertex added at
   // (0.5, 0) and dragged to (0.8, 0) becomes one step that adds it at (0.8, 0).
   const Point2F& point = mVertices[U32(mSelectedVertex)];
   if (UndoPolyMoveVertexAction* move = dynamic_cast<UndoPolyMoveVertexAction*>(action))
      move->setNewPoint(point);
   else if (UndoPolyAddVertexAction* add = dynamic_cast<UndoPolyAddVertexAction*>(action))
      add->set(mSelectedVertex, point);
   action->addToManager(&mUndoManager);
}

bool LevelBuilderPolyTool::onMouseUp(LevelBuilderSceneWindow* window, const MouseStatus&)
{
   if (!isEditingOn(window))
      return false;
   // The commit reads both the changed flag and the selection, so they are cleared only
   // afterwards.
   commitPendingAction();
   mVertexChanged = false;
   mSelectedVertex = -1;
   return true;
}

bool LevelBuilderPolyTool::onRightMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   if (!isEditingOn(window))
      return false;
   const S32 hit = hitVertex(status.windowPoint);
   if (hit < 0)
      return true;
   UndoPolyRemoveVertexAction* action = new UndoPolyRemoveVertexAction(this);
   // The index and position must be recorded before removeVertex erases them.
   action->addRemoval(hit, mVertices[U32(hit)]);
   removeVertex(hit);
   action->addToManager(&mUndoManager);
   return true;
}

bool LevelBuilderPolyTool::onRightMouseUp(LevelBuilderSceneWindow* window, const MouseStatus&)
{
   if (!isEditingOn(window))
      return false;
   return !mVertices.empty();
}

bool LevelBuilderPolyTool::onRightMouseDragged(LevelBuilderSceneWindow* window, const MouseStatus&)
{
   return isEditingOn(window);
}

// ---- Drawing ----

void LevelBuilderPolyTool::onRenderGraph(LevelBuilderSceneWindow* window)
{
   if (!isEditingOn(window))
      return;
   const RectI rect = objectRect();
   const Point2I origin = window->localToGlobalCoord(Point2I(0, 0));
   // The rectangle is relative to the window but drawing uses global coordinates, so the window's
   // origin is added here and to each vertex below.
   const S64 left = S64(rect.point.x) + origin.x, top = S64(rect.point.y) + origin.y;
   drawRectOutlineFromCorners(Point2I(toPixel(left), toPixel(top)), ColorI(255, 255, 255, 255),
                              Point2I(toPixel(left + rect.extent.x - 1), toPixel(top + rect.extent.y - 1)));

   const U32 count = mVertices.size();
   Vector<Point2I> pixels;
   for (U32 i = 0; i < count; i++)
   {
      const Point2I p = vertexToWindow(mVertices[i]);
      pixels.push_back(Point2I(toPixel(S64(p.x) + origin.x), toPixel(S64(p.y) + origin.y)));
   }
   // Written as i + 1 < count because count - 1 would wrap round on an empty list.
   for (U32 i = 0; i + 1 < count; i++)
      drawLine2D(pixels[i].x, pixels[i].y, pixels[i + 1].x, pixels[i + 1].y, mNutFillColor);
   // The closing edge needs three vertices; with two it would draw the same line again.
   if (count > 2)
      drawLine2D(pixels[count - 1].x, pixels[count - 1].y, pixels[0].x, pixels[0].y, mNutFillColor);
   for (U32 i = 0; i < count; i++)
      drawSizingNut(pixels[i].x, pixels[i].y);

   // As the window's override the camera follows the object.
   if (isToolOverride() && !window->getIsCameraMoving())
      window->setCurrentCameraArea(grownArea(mEditObject));
}
