/*
 * Works on a private copy of the scene's camera: activation reads the fields into it, drags change
 * it, and deactivation writes it back. A mouse press chooses between resizing and moving and opens
 * a pending action, drags apply the choice, and the release hands the action over as a history
 * step. Scripts hear of changes through onCameraChanged, called on the tool during a drag and on
 * the scene edit at deactivation. Those callbacks can run arbitrary script, which is why
 * deactivation follows a strict order.
 */
#include "ZYP/levelBuilder/tools/LevelBuilderCameraTool.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"
#include "ZYP/levelBuilder/controls/LevelBuilderSceneWindow.h"
#include "ZYP/zypStringElements.h"
#include "console/consoleExecute.h"
#include "platform/platformString.h"
#include "ygl/dgl.h"

#include <cmath>

IMPLEMENT_CONOBJECT(LevelBuilderCameraTool);

namespace {

constexpr U8 ShiftKeys = 1 | 2;
constexpr U8 ControlKeys = 4 | 8;

/// The two numbers of a scene graph field that holds exactly two finite words.
bool readPair(zypSceneGraph* graph, const char* field, Point2F& value)
{
   const char* text = graph->getDataField(StringTable->insert(field), nullptr);
   if (!text || countWords(text) != 2)
      return false;
   const Point2F pair(getStringElementNumber(text, 0), getStringElementNumber(text, 1));
   if (!std::isfinite(pair.x) || !std::isfinite(pair.y))
      return false;
   // Assigned only after both numbers pass, so a missing or malformed field leaves the caller's
   // value as it was.
   value = pair;
   return true;
}

bool isPositive(const Point2F& size)
{
   // The finite test matters for infinity, which would pass the comparison with 0.
   return std::isfinite(size.x) && std::isfinite(size.y) && size.x > 0.0f && size.y > 0.0f;
}

}  // namespace

LevelBuilderCameraTool::LevelBuilderCameraTool()
{
   mToolName = StringTable->insert("Camera Tool");
}

// ---- Camera ----

bool LevelBuilderCameraTool::setCameraSize(const Point2F& size)
{
   if (!isPositive(size))
      return false;
   mCameraSize = size;
   return true;
}

RectF LevelBuilderCameraTool::getCameraRect() const
{
   // The position is the centre: a 100 by 75 camera at (0, 0) gives a rectangle starting at (-50,
   // -37.5).
   return RectF(mCameraPosition.x - mCameraSize.x / 2.0f, mCameraPosition.y - mCameraSize.y / 2.0f, mCameraSize.x,
                mCameraSize.y);
}

void LevelBuilderCameraTool::callCameraChanged(const Point2F& position, const Point2F& size)
{
   // 96 characters just fit the longest pair: 47 for each of two negative numbers with 39 integer
   // digits, one space and the terminator.
   char positionText[96], sizeText[96];
   strFormat(positionText, sizeof(positionText), "%f %f", position.x, position.y);
   strFormat(sizeText, sizeof(sizeText), "%f %f", size.x, size.y);
   Con::executef(this, 3, "onCameraChanged", positionText, sizeText);
}

void LevelBuilderCameraTool::changeCamera(const Point2F& position, const Point2F& size)
{
   // Stored before the callback, so a script that asks the tool for its camera there gets the new
   // values.
   mCameraPosition = position;
   mCameraSize = size;
   callCameraChanged(position, size);
}

void LevelBuilderCameraTool::showCamera(LevelBuilderSceneWindow* window, F32 factor)
{
   // A camera without a positive size never reaches the window.
   if (!isPositive(mCameraSize))
      return;
   window->setTargetCameraPosition(mCameraPosition.x, mCameraPosition.y, mCameraSize.x * factor,
                                   mCameraSize.y * factor);
   window->startCameraMove(CameraMoveTime);
}

// ---- Activation ----

bool LevelBuilderCameraTool::onActivate(LevelBuilderSceneWindow* window)
{
   // The parent refuses a tool that is already active, so a second call cannot overwrite the
   // camera of the running session.
   if (!Parent::onActivate(window))
      return false;
   zypSceneGraph* graph = window->getSceneGraph();
   if (graph)
   {
      readPair(graph, "cameraPosition", mCameraPosition);
      // A size not above 0 is ignored like a malformed one.
      Point2F size;
      if (readPair(graph, "cameraSize", size) && isPositive(size))
         mCameraSize = size;
   }
   dropFullAction();
   mFullAction = new UndoFullCameraAction(this, graph);
   // Kept as the old pair for the scene edit's onCameraChanged at deactivation.
   mActivationPosition = mCameraPosition;
   mActivationSize = mCameraSize;
   // Must precede the zoom change below, since deactivation goes back to mSavedCameraZoom.
   saveCamera(window);
   window->setTargetCameraZoom(1.0f);
   showCamera(window, 2.0f);
   return true;
}

void LevelBuilderCameraTool::onDeactivate()
{
   // The script callback below may delete this tool; the hold keeps the memory readable so
   // removed() can still be asked.
   Hold self(this);
   LevelBuilderSceneWindow* window = getToolWindow();
   UndoFullCameraAction* action = mFullAction;
   // Emptied before any callback, so a deactivation nested in one finds null and cannot record or
   // free the same action.
   mFullAction = nullptr;
   dropPendingAction();
   if (window)
   {
      UndoFullCameraAction::writeFields(window->getSceneGraph(), mCameraPosition, mCameraSize);
      if (LevelBuilderSceneEdit* sceneEdit = window->getSceneEdit())
      {
         char text[4][96];
         strFormat(text[0], 96, "%f %f", mActivationPosition.x, mActivationPosition.y);
         strFormat(text[1], 96, "%f %f", mActivationSize.x, mActivationSize.y);
         strFormat(text[2], 96, "%f %f", mCameraPosition.x, mCameraPosition.y);
         strFormat(text[3], 96, "%f %f", mCameraSize.x, mCameraSize.y);
         Con::executef(sceneEdit, 5, "onCameraChanged", text[0], text[1], text[2], text[3]);
      }
   }
   if (self.removed())
   {
      delete action;
      return;
   }
   // Without the window (it went away) the change is not written: nothing is recorded.
   if (action)
   {
      action->recordNew();
      recordEdit(action, window && action->hasChanged());
   }
   // Fetched again because the window may have gone away during the calls above.
   window = getToolWindow();
   if (window)
   {
      window->setTargetCameraZoom(mSavedCameraZoom);
      showCamera(window, 1.0f);
   }
   // Comes after the view is restored, because the base's deactivation forgets the window.
   Parent::onDeactivate();
   clearHistory();
}

// ---- Mouse ----

bool LevelBuilderCameraTool::onMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   if (!window || window != getToolWindow())
      return false;
   dropPendingAction();
   const RectF rect = getCameraRect();
   // Nuts are tested in canvas pixels, so the window point is converted first; the inside test
   // below uses world units.
   mSizingState = hitSizingNut(window, window->localToGlobalCoord(status.windowPoint), rect);
   mMoving = false;
   // Fixed for the whole drag, so rounding in successive resizes does not drift the ratio; 100 by
   // 75 gives 1.333.
   mAspectRatio = mCameraSize.y != 0.0f ? mCameraSize.x / mCameraSize.y : 0.0f;
   const Point2F& p = status.worldPoint;
   if (mSizingState == 0 && p.x > rect.point.x && p.x < rect.point.x + rect.extent.x && p.y > rect.point.y &&
       p.y < rect.point.y + rect.extent.y)
   {
      mMoving = true;
      // Keeps the grabbed spot under the mouse: a press at (10, 5) on a camera at (0, 0), dragged
      // to (30, 5), asks for the centre (20, 0) before snapping.
      mGrabOffset = p - mCameraPosition;
   }
   mPendingAction = new UndoCameraAction(this);
   return true;
}

bool LevelBuilderCameraTool::onMouseDragged(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   if (!window || window != getToolWindow() || !window->getSceneEdit())
      return false;
   LevelBuilderSceneEdit* sceneEdit = window->getSceneEdit();
   if (mSizingState != 0)
   {
      // Both modes are on without keys: Control turns symmetric resizing off, Shift frees the
      // aspect ratio.
      const bool symmetric = (status.modifier & ControlKeys) == 0;
      const bool keepAspect = (status.modifier & ShiftKeys) == 0;
      const LevelBuilderResizeResult result = resizeBySizingState(
         sceneEdit, mCameraSize, mCameraPosition, status.worldPoint, symmetric, keepAspect, mAspectRatio);
      // A side that collapses to 0 is not taken (the window never gets an empty camera).
      if (isPositive(result.size))
      {
         mCameraSize = result.size;
         mCameraPosition = result.position;
      }
   }
   else if (mMoving)
      mCameraPosition = snapPosition(sceneEdit, mCameraSize, status.worldPoint - mGrabOffset);
   callCameraChanged(mCameraPosition, mCameraSize);
   return true;
}

bool LevelBuilderCameraTool::onMouseUp(LevelBuilderSceneWindow*, const MouseStatus&)
{
   UndoCameraAction* action = mPendingAction;
   // Cleared before the action is handed over, so a further release without a press finds nothing
   // to record.
   mPendingAction = nullptr;
   if (!action)
      return false;
   // The new camera is recorded before hasChanged is asked, as the step is judged by the two
   // states.
   action->recordNew();
   keepStep(action, action->hasChanged());
   return false;
}

// ---- Drawing ----

void LevelBuilderCameraTool::onRenderGraph(LevelBuilderSceneWindow* window)
{
   if (!window || window != getToolWindow())
      return;
   drawSizedRect(window, getCameraRect(), mOutlineColor, mFillColor);
}
