/*
 * Edits the nodes of one path with the mouse and records each finished gesture for undo. A press
 * opens a gesture that rotates a handle, moves a node or adds one, and creates its undo action;
 * drags write straight into the node record; the release gives the action the final values and
 * hands it to the manager. The pending action, selected node, changed flag and rotating flag form
 * one gesture state that endGesture clears together. The path is watched for deletion, so losing
 * it drops the gesture.
 */
#include "ZYP/levelBuilder/tools/LevelBuilderPathEditTool.h"
#include "ZYP/content/zypPath.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"
#include "ZYP/levelBuilder/undo/UndoPathNodeAddAction.h"
#include "ZYP/levelBuilder/undo/UndoPathNodeMoveAction.h"
#include "ZYP/levelBuilder/undo/UndoPathNodeRemoveAction.h"
#include "ZYP/levelBuilder/undo/UndoPathNodeRotateAction.h"
#include "platform/glEntryPoints.h"
#include "ygl/dgl.h"

#include <cmath>

IMPLEMENT_CONOBJECT(LevelBuilderPathEditTool);

LevelBuilderPathEditTool::LevelBuilderPathEditTool()
{
   setToolName("Path Tool");
}

LevelBuilderPathEditTool::~LevelBuilderPathEditTool()
{
   delete mPendingAction;
   mPendingAction = nullptr;
   // Withdraws the delete notification; otherwise the path would later notify a tool that no
   // longer exists.
   setPath(nullptr);
}

// ---- The edited path ----

void LevelBuilderPathEditTool::setPath(zypPath* path)
{
   // Setting the same path again must not disturb its notification, which is registered once for
   // each path taken.
   if (mPath == path)
      return;
   if (mPath)
      mPath->clearNotify(this);
   mPath = path;
   if (mPath)
      mPath->deleteNotify(this);
}

void LevelBuilderPathEditTool::onDeleteNotify(SimObject* object)
{
   if (object == mPath)
   {
      // Assigned directly because the path is already being deleted. The open gesture is dropped,
      // not committed, as its node goes with the path.
      mPath = nullptr;
      endGesture();
   }
   Parent::onDeleteNotify(object);
}

bool LevelBuilderPathEditTool::isEditingOn(LevelBuilderSceneWindow* window) const
{
   return mPath && window && window == getToolWindow();
}

void LevelBuilderPathEditTool::editObject(zypPath* path)
{
   if (!getToolWindow() || isRemoved())
      return;
   // Finishing the last edit runs callbacks that may delete this tool or the path.
   Hold self(this), heldPath(path);
   if (mPath && mPath != path)
      finishEdit();
   if (self.removed() || heldPath.removed())
      return;
   // Matters when the same path is passed again: finishEdit was skipped above, so a gesture still
   // open is committed here.
   finishGesture();
   setPath(path);
}

void LevelBuilderPathEditTool::finishEdit()
{
   LevelBuilderSceneWindow* window = getToolWindow();
   if (!mPath || !window)
      return;
   finishGesture();
   // Committing adds an undo action, and the path may be gone afterwards, so it is tested again.
   if (!mPath)
      return;
   // Drags changed node positions directly, so the bounds are brought up to date before the scene
   // edit hears of the change.
   mPath->updateBounds();
   Hold self(this);
   if (LevelBuilderSceneEdit* sceneEdit = window->getSceneEdit())
      sceneEdit->onObjectSpatialChanged(mPath);
   if (!self.removed())
      setPath(nullptr);
}

// ---- Activation ----

bool LevelBuilderPathEditTool::onActivate(LevelBuilderSceneWindow* window)
{
   if (!Parent::onActivate(window))
      return false;
   setPath(nullptr);
   return true;
}

void LevelBuilderPathEditTool::onDeactivate()
{
   // A callback that deletes this tool deactivates it through its removal.
   Hold self(this);
   finishEdit();
   if (self.removed())
      return;
   // finishEdit does nothing without a window or a path; these two calls clear the gesture and the
   // path in that case too.
   endGesture();
   setPath(nullptr);
   Parent::onDeactivate();
}

// ---- Geometry ----

void LevelBuilderPathEditTool::handleEnds(const Point2F& node, F32 rotation, F32 weight, Point2F& a, Point2F& b)
{
   // Rotation is in degrees, and each end lies half the weight from the node. For a node at (20,
   // 30) with rotation 90 and weight 10 the angle is 0, giving ends at (25, 30) and (15, 30).
   const F32 angle = (rotation - 90.0f) * F32(M_PI) / 180.0f;
   const Point2F half(std::cos(angle) * weight * 0.5f, std::sin(angle) * weight * 0.5f);
   a = node + half;
   b = node - half;
}

S32 LevelBuilderPathEditTool::findHandleHit(zypPath* path, const Point2F& point)
{
   for (U32 i = 0; i < path->getNodeCount(); i++)
   {
      const zypPath::cPathNode& node = path->getNodeRecord(S32(i));
      Point2F a, b;
      handleEnds(node.position(), node.rotation, node.weight, a, b);
      // Either end counts, and the lowest node index wins where handles overlap.
      if ((point - a).len() < HandleHitDistance || (point - b).len() < HandleHitDistance)
         return S32(i);
   }
   return -1;
}

S32 LevelBuilderPathEditTool::findNodeHit(zypPath* path, const Point2F& point)
{
   const F32 size = path->getNodeMarkerSize();
   for (U32 i = 0; i < path->getNodeCount(); i++)
   {
      const zypPath::cPathNode& node = path->getNodeRecord(S32(i));
      // A square test, not a circle: with a marker size of 2, a node at x = 10 is hit between 8
      // and 12, both edges excluded. The first match wins.
      if (std::fabs(point.x - node.x) < size && std::fabs(point.y - node.y) < size)
         return S32(i);
   }
   return -1;
}

S32 LevelBuilderPathEditTool::findNearestNode(zypPath* path, const Point2F& point)
{
   S32 nearest = -1;
   F32 best = 0.0f;
   for (U32 i = 0; i < path->getNodeCount(); i++)
   {
      const F32 distance = (point - path->getNodeRecord(S32(i)).position()).len();
      // The first node is taken whatever its distance; after that a tie keeps the lower index. A
      // path without nodes gives -1.
      if (nearest < 0 || distance < best)
      {
         nearest = S32(i);
         best = distance;
      }
   }
   return nearest;
}

S32 LevelBuilderPathEditTool::insertionIndex(zypPath* path, const Point2F& point)
{
   const S32 nearest = findNearestNode(path, point);
   const S32 count = S32(path->getNodeCount());
   // With no nodes this returns -1, which appends; with a single node it returns 0.
   if (count <= 1)
      return nearest;
   // Neighbours wrap around as if the path were closed: among 4 nodes, node 0 has neighbours 3 and
   // 1.
   const S32 prev = nearest == 0 ? count - 1 : nearest - 1;
   const S32 next = nearest == count - 1 ? 0 : nearest + 1;
   // The x difference goes first: the neighbour choice depends on this order.
   auto angle = [&](S32 k) {
      const zypPath::cPathNode& node = path->getNodeRecord(k);
      return std::atan2(point.x - node.x, point.y - node.y);
   };
   const F32 aNearest = angle(nearest);
   // The new node goes on the side where the direction to the point differs more from the nearest
   // node's. With nodes at x = 0, 10 and 20 on one line and a point at 12, the next node sees it
   // the opposite way, a difference of 180 degrees against 0, so index 2 is returned.
   if (std::fabs(aNearest - angle(next)) > std::fabs(aNearest - angle(prev)))
      return next;
   return prev + 1;
}

// ---- Gestures ----

void LevelBuilderPathEditTool::endGesture()
{
   delete mPendingAction;
   mPendingAction = nullptr;
   mChanged = false;
   mSelectedNode = -1;
   mRotating = false;
}

bool LevelBuilderPathEditTool::selectedNodeExists()
{
   if (mPath && mSelectedNode >= 0 && U32(mSelectedNode) < mPath->getNodeCount())
      return true;
   // The path can lose nodes while a gesture is open. A stale index ends the gesture as a side
   // effect, so callers must not use the gesture state after false.
   endGesture();
   return false;
}

void LevelBuilderPathEditTool::beginRotate(S32 node, const Point2F& point)
{
   const zypPath::cPathNode& record = mPath->getNodeRecord(node);
   LevelBuilderSceneEdit* sceneEdit = getToolWindow()->getSceneEdit();
   mSelectedNode = node;
   // The rotation and mouse vector of the press stay fixed during the gesture, so each drag is
   // computed from the start and errors do not add up.
   mStartRotation = record.rotation;
   mStartVector = point - record.position();
   mRotating = true;
   mPendingAction = new UndoPathNodeRotateAction(sceneEdit, mPath, node, record.rotation, record.weight);
}

void LevelBuilderPathEditTool::beginMove(S32 node)
{
   LevelBuilderSceneEdit* sceneEdit = getToolWindow()->getSceneEdit();
   mSelectedNode = node;
   // The changed flag stays false here, so a press and release without a drag records nothing.
   mPendingAction = new UndoPathNodeMoveAction(sceneEdit, mPath, node, mPath->getNodeRecord(node).position());
}

void LevelBuilderPathEditTool::addNodeAt(const Point2F& point)
{
   LevelBuilderSceneEdit* sceneEdit = getToolWindow()->getSceneEdit();
   const S32 index = insertionIndex(mPath, point);
   // The count includes the new node. Index 4 on a path of 4 gives count 5 and lands at 4; index
   // -1 on an empty path gives count 1 and lands at 0.
   const U32 count = mPath->addNode(point, index, 0.0f, NewNodeWeight);
   // The index the node landed at (an append records the last index, not -1).
   const S32 at = index >= 0 && U32(index) < count - 1 ? index : S32(count) - 1;
   mSelectedNode = at;
   // The node already exists, so even a click without a drag has to be recorded.
   mChanged = true;
   mPendingAction = new UndoPathNodeAddAction(sceneEdit, mPath, at, point, NewNodeWeight, 0.0f);
   LevelBuilderSceneEdit::placeFollowers(mPath);
}

bool LevelBuilderPathEditTool::onMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   if (!isEditingOn(window))
      return false;
   // A gesture left open (no release came) ends first.
   finishGesture();
   if (!mPath)
      return true;
   const Point2F& point = status.worldPoint;
   // Handles are tested before nodes, and only on a Bezier path, the only kind for which they are
   // drawn.
   const S32 handle = mPath->getPathType() == zypPath::BEZIER ? findHandleHit(mPath, point) : -1;
   if (handle >= 0)
      beginRotate(handle, point);
   else if (const S32 node = findNodeHit(mPath, point); node >= 0)
      beginMove(node);
   else
      addNodeAt(point);
   return true;
}

bool LevelBuilderPathEditTool::onMouseDragged(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   if (!isEditingOn(window))
      return false;
   if (mSelectedNode < 0 || !selectedNodeExists())
      return true;
   zypPath::cPathNode& node = mPath->getNodeRecord(mSelectedNode);
   const Point2F& point = status.worldPoint;
   mChanged = true;
   if (mRotating)
   {
      const Point2F current = point - node.position();
      node.rotation = snapRotation(window->getSceneEdit(), mStartRotation, mStartVector, current);
      // The reverse of handleEnds, which halves the weight: a mouse 5 units from the node gives
      // weight 10, so the handle end stays 5 units away.
      node.weight = 2.0f * current.len();
   }
   else
   {
      const Point2F snapped = snapPosition(window->getSceneEdit(), Point2F(0.0f, 0.0f), point);
      node.x = snapped.x;
      node.y = snapped.y;
   }
   LevelBuilderSceneEdit::placeFollowers(mPath);
   return true;
}

void LevelBuilderPathEditTool::commitPending()
{
   // The caller must have checked the path, the node, the window and its scene edit, as
   // finishGesture does. The node now holds the gesture's final values.
   const zypPath::cPathNode& node = mPath->getNodeRecord(mSelectedNode);
   if (auto* move = dynamic_cast<UndoPathNodeMoveAction*>(mPendingAction))
      move->setNewPosition(node.position());
   else if (auto* add = dynamic_cast<UndoPathNodeAddAction*>(mPendingAction))
      add->readNode();
   else if (auto* rotate = dynamic_cast<UndoPathNodeRotateAction*>(mPendingAction))
      rotate->setNew(node.rotation, node.weight);
   else
   {
      delete mPendingAction;
      mPendingAction = nullptr;
      return;
   }
   // Drags wrote the node without updating lengths, so this is done once before the action is
   // recorded.
   mPath->updateAllLengths();
   UndoAction* action = mPendingAction;
   // Cleared before the hand-over, so endGesture and the destructor cannot delete an action the
   // manager has received.
   mPendingAction = nullptr;
   action->addToManager(&getToolWindow()->getSceneEdit()->getUndoManager());
}

bool LevelBuilderPathEditTool::onMouseUp(LevelBuilderSceneWindow* window, const MouseStatus&)
{
   if (!isEditingOn(window))
      return false;
   finishGesture();
   return true;
}

void LevelBuilderPathEditTool::finishGesture()
{
   LevelBuilderSceneWindow* window = getToolWindow();
   if (mChanged && mPendingAction && window && window->getSceneEdit() && selectedNodeExists())
      commitPending();
   // Runs after a commit as well; an action that was not committed is deleted here.
   endGesture();
}

bool LevelBuilderPathEditTool::onRightMouseUp(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   if (!isEditingOn(window))
      return false;
   const S32 index = findNodeHit(mPath, status.worldPoint);
   // A miss is still consumed, so a right click on empty space does nothing further.
   if (index < 0)
      return true;
   // A copy and not a reference, since removeNode takes the record away.
   const zypPath::cPathNode node = mPath->getNodeRecord(index);
   auto* action = new UndoPathNodeRemoveAction(window->getSceneEdit(), mPath, index, node.position(), node.weight,
                                               node.rotation);
   mPath->removeNode(index);
   LevelBuilderSceneEdit::placeFollowers(mPath);
   action->addToManager(&window->getSceneEdit()->getUndoManager());
   return true;
}

// ---- Drawing ----

void LevelBuilderPathEditTool::onRenderGraph(LevelBuilderSceneWindow* window)
{
   if (!isEditingOn(window) || mPath->getPathType() != zypPath::BEZIER)
      return;
   const ColorI white(255, 255, 255, 255);
   glDisable(GL_TEXTURE_2D);
   for (U32 i = 0; i < mPath->getNodeCount(); i++)
   {
      const zypPath::cPathNode& node = mPath->getNodeRecord(S32(i));
      Point2F a, b;
      handleEnds(node.position(), node.rotation, node.weight, a, b);
      // Converted to pixels before drawing, so the end squares keep their size at every zoom: an
      // end at (100, 50) is drawn from (98, 48) to (102, 52).
      const Point2I pa = window->worldToCanvasPixel(a);
      const Point2I pb = window->worldToCanvasPixel(b);
      drawLine2D(pa.x, pa.y, pb.x, pb.y, white);
      drawFilledRectFromCorners(Point2I(pa.x - 2, pa.y - 2), white, Point2I(pa.x + 2, pa.y + 2));
      drawFilledRectFromCorners(Point2I(pb.x - 2, pb.y - 2), white, Point2I(pb.x + 2, pb.y + 2));
   }
}
