#include "ZYP/levelBuilder/tools/LevelBuilderWorldLimitTool.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"
#include "ZYP/levelBuilder/controls/LevelBuilderSceneWindow.h"
#include "ygl/dgl.h"

#include <cmath>

IMPLEMENT_CONOBJECT(LevelBuilderWorldLimitTool);

namespace {

constexpr U8 ShiftKeys = 1 | 2;
constexpr U8 ControlKeys = 4 | 8;

}  // namespace

LevelBuilderWorldLimitTool::LevelBuilderWorldLimitTool()
{
   mToolName = StringTable->insert("World Limit Tool");
}

void LevelBuilderWorldLimitTool::onEditObjectDeleted()
{
   dropFullAction();
   restoreCamera();
   endEdit();
}

// ---- Acquisition ----

bool LevelBuilderWorldLimitTool::onAcquireObject(zypSceneObject* object)
{
   return acquireToEdit(object, object != nullptr, true);
}

void LevelBuilderWorldLimitTool::onRelinquishObject(zypSceneObject* object)
{
   relinquishToNext(object, [](zypSceneObject*) { return true; });
}

// ---- Editing ----

void LevelBuilderWorldLimitTool::setLimitRect(const Point2F& centre, const Point2F& size)
{
   mLimitCentre = centre;
   mLimitSize = size;
}

RectF LevelBuilderWorldLimitTool::getLimitRect() const
{
   return RectF(mLimitCentre.x - mLimitSize.x / 2.0f, mLimitCentre.y - mLimitSize.y / 2.0f, mLimitSize.x,
                mLimitSize.y);
}

void LevelBuilderWorldLimitTool::applyLimit()
{
   if (!mEditObject)
      return;
   const U32 mode = mEditObject->getWorldLimitMode();
   const Point2F half(mLimitSize.x / 2.0f, mLimitSize.y / 2.0f);
   mEditObject->setWorldLimit(mode == 7 ? 3 : mode, mLimitCentre - half, mLimitCentre + half,
                              mEditObject->getWorldLimitCallback());
   if (!mSceneEdit.isNull())
      mSceneEdit->onObjectSpatialChanged(mEditObject);
}

void LevelBuilderWorldLimitTool::editObject(zypSceneObject* object)
{
   LevelBuilderSceneWindow* window = getToolWindow();
   if (!window || !object || isRemoved())
      return;
   // Finishing the last edit runs callbacks that may delete this tool or the object.
   Hold self(this);
   if (!finishBefore(object))
      return;
   setEditObject(object);
   // The whole edit starts from the limit as it is, so that undo and cancel bring an
   // empty one back rather than the default it is edited from.
   dropFullAction();
   mFullAction = new UndoFullWorldLimitAction(object);
   Point2F extent = object->getWorldLimitMax() - object->getWorldLimitMin();
   if (!(extent.x > 0.0f) || !(extent.y > 0.0f))
      object->setDefaultWorldLimit();
   const Point2F min = object->getWorldLimitMin();
   const Point2F max = object->getWorldLimitMax();
   mLimitCentre.set((min.x + max.x) / 2.0f, (min.y + max.y) / 2.0f);
   mLimitSize = max - min;

   saveCamera(window);
   window->setTargetCameraZoom(1.0f);
   // An empty limit (a zero-sized object) never reaches the window.
   if (mLimitSize.x > 0.0f && mLimitSize.y > 0.0f)
   {
      window->setTargetCameraPosition(mLimitCentre.x, mLimitCentre.y, mLimitSize.x * 2.0f, mLimitSize.y * 2.0f);
      window->startCameraMove(CameraMoveTime);
   }
}

void LevelBuilderWorldLimitTool::endEdit()
{
   dropPendingAction();
   clearHistory();
   setEditObject(nullptr);
}

void LevelBuilderWorldLimitTool::finishEdit()
{
   // The object is finished even when the window went first.
   if (!mEditObject)
      return;
   Hold self(this);
   applyLimit();
   // A callback may have deleted the object (which ended the edit) or this tool.
   if (!mEditObject || self.removed())
      return;
   restoreCamera();
   UndoFullWorldLimitAction* action = mFullAction;
   mFullAction = nullptr;
   if (action)
   {
      action->recordNew();
      recordEdit(action, action->hasChanged() && action->getObject());
   }
   endEdit();
}

void LevelBuilderWorldLimitTool::cancelEdit()
{
   if (!mEditObject)
      return;
   // The limit the object had before the edit, an empty one too.
   if (mFullAction)
      mFullAction->undo();
   restoreCamera();
   dropFullAction();
   endEdit();
}

// ---- Mouse ----

bool LevelBuilderWorldLimitTool::onMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   if (!window || window != getToolWindow())
      return false;
   // A press without the release of the last one: its step is dropped.
   dropPendingAction();
   if (!mEditObject)
   {
      if (status.pickList.empty())
         return false;
      LevelBuilderSceneEdit* sceneEdit = window->getSceneEdit();
      if (status.clickCount > 1 && sceneEdit && sceneEdit->getActiveTool())
         sceneEdit->acquireObject(status.pickList[0]);
      return true;
   }
   const RectF rect = getLimitRect();
   mAspectRatio = mLimitSize.y != 0.0f ? mLimitSize.x / mLimitSize.y : 0.0f;
   mSizingState = hitSizingNut(window, window->localToGlobalCoord(status.windowPoint), rect);
   mMoving = false;
   const Point2F& p = status.worldPoint;
   if (mSizingState == 0 && p.x > rect.point.x && p.x < rect.point.x + rect.extent.x && p.y > rect.point.y &&
       p.y < rect.point.y + rect.extent.y)
   {
      mMoving = true;
      mGrabOffset = p - mLimitCentre;
   }
   if (status.clickCount > 1 && mSizingState == 0 && !mMoving)
   {
      finishEdit();
      return true;
   }
   mPendingAction = new UndoWorldLimitAction(this);
   return true;
}

bool LevelBuilderWorldLimitTool::onMouseDragged(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   if (!isEditingOn(window))
      return false;
   LevelBuilderSceneEdit* sceneEdit = window->getSceneEdit();
   if (mSizingState != 0)
   {
      const bool symmetric = (status.modifier & ControlKeys) != 0;
      const bool keepAspect = (status.modifier & ShiftKeys) != 0;
      const LevelBuilderResizeResult result = resizeBySizingState(
         sceneEdit, mLimitSize, mLimitCentre, status.worldPoint, symmetric, keepAspect, mAspectRatio);
      // A side that collapses to 0 is not taken: the next edit would reset the limit.
      if (result.size.x > 0.0f && result.size.y > 0.0f)
         setLimitRect(result.position, result.size);
   }
   else if (mMoving)
      mLimitCentre = snapPosition(sceneEdit, mLimitSize, status.worldPoint - mGrabOffset);
   applyLimit();
   return true;
}

bool LevelBuilderWorldLimitTool::onMouseUp(LevelBuilderSceneWindow* window, const MouseStatus&)
{
   if (!isEditingOn(window) || !mPendingAction)
      return false;
   UndoWorldLimitAction* action = mPendingAction;
   mPendingAction = nullptr;
   action->recordNew();
   keepStep(action, action->hasChanged());
   return false;
}

// ---- Drawing ----

void LevelBuilderWorldLimitTool::onRenderGraph(LevelBuilderSceneWindow* window)
{
   if (!isEditingOn(window))
      return;
   drawSizedRect(window, getLimitRect(), mOutlineColor, mFillColor);
}
