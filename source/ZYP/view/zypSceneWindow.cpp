/*
 * Shows a zypSceneGraph through a 2D camera, keeping a current, a target and a source camera and
 * turning the current one into an orthographic projection when the control is drawn. Setters write
 * a camera's area or zoom, and calculateCameraView derives the visible rectangle from them while
 * the shared mViewDirty flag is up. onRender drives the rest in order: advance a timed move or
 * follow the mounted object, derive the view, set the projection with its shake, draw the scene,
 * then the banner and child controls. A mount takes over the camera's area, so setters of the area
 * are refused until dismount.
 */
#include "ZYP/view/zypSceneWindow.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneObjectMount.h"
#include "ZYP/render/zypRenderArgs.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleTypes.h"
#include "gui/core/guiCanvas.h"
#include "math/mathRandom.h"
#include "platform/glEntryPoints.h"
#include "platform/profiler.h"
#include "sim/gameClock.h"
#include "ygl/dgl.h"
#include "ygl/gFont.h"

#include <cmath>
#include <cstdio>

IMPLEMENT_CONOBJECT(zypSceneWindow);

namespace {

const char* const DefaultFontName = "Lucida Console";
const U32 DefaultFontSize = 12;

bool isZero(F32 value)
{
   return std::fabs(value) < 0.0001f;
}

/// An extent below one pixel counts as one, so views never divide by zero.
F32 pixelExtent(S32 extent)
{
   return extent < 1 ? 1.0f : F32(extent);
}

ColorI toColorI(const ColorF& color)
{
   ColorI result;
   result.setFromColorF(color);
   return result;
}

}  // namespace

zypSceneWindow::zypSceneWindow() = default;

zypSceneWindow::~zypSceneWindow()
{
   // Each registration handed out the address of a member of this window, so it has to be taken
   // back before the member is gone.
   if (mpMountedObject)
      mpMountedObject->unregisterReference(&mpMountedObject);
   if (mpSceneGraph)
      mpSceneGraph->unregisterReference(&mpSceneGraph);
}

void zypSceneWindow::initPersistFields()
{
   Parent::initPersistFields();
   addField("lockMouse", TypeBool, FIELD_OFFSET(zypSceneWindow, mLockMouse));
   addField("useWindowMouseEvents", TypeBool, FIELD_OFFSET(zypSceneWindow, mUseWindowMouseEvents));
   addField("useObjectMouseEvents", TypeBool, FIELD_OFFSET(zypSceneWindow, mUseObjectMouseEvents));
   // The modifier flags the mouse callbacks pass.
   static const struct
   {
      const char* name;
      // The combined names hold both side bits, 1 | 2 = 3, 4 | 8 = 12 and 16 | 32 = 48, so masking
      // with one of them is non-zero for either key.
      S32 value;
   } Modifiers[] = {
      {"$EventModifier::LSHIFT", 1}, {"$EventModifier::RSHIFT", 2}, {"$EventModifier::SHIFT", 3},
      {"$EventModifier::LCTRL", 4},  {"$EventModifier::RCTRL", 8},  {"$EventModifier::CTRL", 12},
      {"$EventModifier::LALT", 16},  {"$EventModifier::RALT", 32},  {"$EventModifier::ALT", 48},
   };
   for (const auto& modifier : Modifiers)
      Con::setIntVariable(modifier.name, modifier.value);
}

// ---- Life cycle ----------------------------------------------------------------------------

bool zypSceneWindow::onAdd()
{
   // Centred on the origin, so the area starts out as (-50, -37.5) to (50, 37.5).
   setCurrentCameraPosition(0.0f, 0.0f, 100.0f, 75.0f);
   setCurrentCameraZoom(1.0f);
   if (!Parent::onAdd())
      return false;
   // Starts the frame clock here, so the first onRender does not count the time before the control
   // was added as elapsed.
   mLastRenderTime = GameClock::now();
   mDebugFont = loadFont(DefaultFontName, DefaultFontSize);
   return true;
}

void zypSceneWindow::onRemove()
{
   resetSceneGraph();
   dismount();
   Parent::onRemove();
}

void zypSceneWindow::onResized(const ResizeInfo& info)
{
   Parent::onResized(info);
   // worldPerPixel divides by mBounds.extent, so a new size makes the derived view stale although
   // the camera area is the same.
   mViewDirty = true;
   char text[64];
   std::snprintf(text, sizeof(text), "%d %d %d %d", mBounds.point.x, mBounds.point.y, mBounds.extent.x,
                 mBounds.extent.y);
   Con::executef(this, 2, "onExtentChange", text);
}

void zypSceneWindow::setSceneGraph(zypSceneGraph* graph)
{
   // Runs even when the same graph is set again: the address of mpSceneGraph must be taken back
   // before the pointer changes. It also ends a camera mount, and a null graph leaves the window
   // detached.
   resetSceneGraph();
   mObjectsUnderMouse.clear();
   if (!graph)
      return;
   mpSceneGraph = graph;
   graph->registerReference(&mpSceneGraph);
   mViewDirty = true;
}

void zypSceneWindow::resetSceneGraph()
{
   if (mpSceneGraph)
      mpSceneGraph->unregisterReference(&mpSceneGraph);
   dismount();
   mpSceneGraph = nullptr;
}

zypSceneGraph* zypSceneWindow::getSceneGraph() const
{
   return static_cast<zypSceneGraph*>(mpSceneGraph);
}

// ---- Camera view ---------------------------------------------------------------------------

void zypSceneWindow::calculateCameraView(zypCameraView& view)
{
   // One flag serves both the current and the target camera, so a caller has to raise it before
   // passing the view it changed; otherwise the call returns with the old derived values.
   if (!mViewDirty)
      return;
   mViewDirty = false;
   // Zoom shrinks the area about its centre. With zoom 2 and an area of 100 by 75 from (-50,
   // -37.5), factor is 0.5 and the margins are 25 and 18.75, giving 50 by 37.5 from (-25, -18.75).
   const F32 factor = view.zoom > 0.0f ? 1.0f / view.zoom : view.zoom;
   const F32 marginX = (view.area.extent.x - factor * view.area.extent.x) / 2.0f;
   const F32 marginY = (view.area.extent.y - factor * view.area.extent.y) / 2.0f;
   RectF zoomed(view.area.point.x + marginX, view.area.point.y + marginY, view.area.extent.x - 2.0f * marginX,
                view.area.extent.y - 2.0f * marginY);
   // A zoom of 0 or below leaves no positive extent; the 1 by 1 view keeps the projection from
   // having no width or height. The negated comparisons catch NaN too.
   if (!(zoomed.extent.x > 0.0f) || !(zoomed.extent.y > 0.0f))
      zoomed.extent.set(1.0f, 1.0f);
   view.viewMin = zoomed.point;
   view.viewMax = zoomed.point + zoomed.extent;
   if (mViewLimitActive)
   {
      F32* mins[2] = {&view.viewMin.x, &view.viewMin.y};
      F32* maxs[2] = {&view.viewMax.x, &view.viewMax.y};
      const F32 widths[2] = {zoomed.extent.x, zoomed.extent.y};
      const F32 limitMin[2] = {mViewLimitMin.x, mViewLimitMin.y};
      const F32 limitMax[2] = {mViewLimitMax.x, mViewLimitMax.y};
      const F32 limitArea[2] = {mViewLimitArea.x, mViewLimitArea.y};
      for (U32 axis = 0; axis < 2; axis++)
      {
         // A view wider than the limit cannot fit, so it is centred on it: 300 units over a limit
         // of 0 to 200 gives -50 to 250.
         if (widths[axis] > limitArea[axis])
         {
            *mins[axis] = limitMin[axis] + limitArea[axis] / 2.0f - widths[axis] / 2.0f;
            *maxs[axis] = *mins[axis] + widths[axis];
            continue;
         }
         // At most one of the two terms is non-zero, because the view is no larger than the limit
         // here. With a limit of 0 to 200, a view of -30 to 70 shifts by 30 and becomes 0 to 100.
         const F32 shift = std::max(limitMin[axis] - *mins[axis], 0.0f) + std::min(limitMax[axis] - *maxs[axis], 0.0f);
         *mins[axis] += shift;
         *maxs[axis] += shift;
      }
      zoomed.point = view.viewMin;
      zoomed.extent = view.viewMax - view.viewMin;
   }
   view.zoomedArea = zoomed;
   view.worldPerPixel.set((view.viewMax.x - view.viewMin.x) / pixelExtent(mBounds.extent.x),
                          (view.viewMax.y - view.viewMin.y) / pixelExtent(mBounds.extent.y));
}

bool zypSceneWindow::refusedWhileMounted(const char* command) const
{
   // True means refused: the caller must return without touching the camera.
   if (!mCameraMounted)
      return false;
   Con::warnf("zypSceneWindow::%s - Cannot use this command when camera is mounted!", command);
   return true;
}

void zypSceneWindow::stopMoveHere()
{
   if (!mMovingCamera)
      return;
   // Freezes a running move where it is. The target is overwritten only while a move runs, so a
   // target set beforehand survives the call in startCameraMove.
   mTargetCamera = mCurrentCamera;
   mMovingCamera = false;
   mViewDirty = true;
}

void zypSceneWindow::setCurrentCameraArea(const RectF& area)
{
   if (refusedWhileMounted("setCurrentCameraArea"))
      return;
   stopMoveHere();
   mCurrentCamera.area = area;
   mViewDirty = true;
   calculateCameraView(mCurrentCamera);
   mTargetCamera = mCurrentCamera;
}

void zypSceneWindow::setCurrentCameraPosition(F32 x, F32 y, F32 width, F32 height)
{
   if (refusedWhileMounted("setCurrentCameraPosition"))
      return;
   stopMoveHere();
   mCurrentCamera.area.set(x - width / 2.0f, y - height / 2.0f, width, height);
   mViewDirty = true;
   calculateCameraView(mCurrentCamera);
   mTargetCamera = mCurrentCamera;
}

void zypSceneWindow::setCurrentCameraZoom(F32 zoom)
{
   // Not refused while mounted, since a mount controls the area and leaves the zoom alone.
   stopMoveHere();
   mCurrentCamera.zoom = zoom;
   mViewDirty = true;
   calculateCameraView(mCurrentCamera);
   mTargetCamera = mCurrentCamera;
}

void zypSceneWindow::setTargetCameraArea(const RectF& area)
{
   if (refusedWhileMounted("setTargetCameraArea"))
      return;
   // Must come before the target is written: stopping a move copies the current camera over the
   // target and would lose the new area.
   stopMoveHere();
   mTargetCamera.area = area;
   mViewDirty = true;
   calculateCameraView(mTargetCamera);
}

void zypSceneWindow::setTargetCameraPosition(F32 x, F32 y, F32 width, F32 height)
{
   if (refusedWhileMounted("setTargetCameraPosition"))
      return;
   stopMoveHere();
   mTargetCamera.area.set(x - width / 2.0f, y - height / 2.0f, width, height);
   mViewDirty = true;
   calculateCameraView(mTargetCamera);
}

void zypSceneWindow::setTargetCameraZoom(F32 zoom)
{
   stopMoveHere();
   // The area stays that of the last target, so a position and a zoom can be set one after the
   // other for one move.
   mTargetCamera.zoom = zoom;
   mViewDirty = true;
   calculateCameraView(mTargetCamera);
}

// ---- Camera moves --------------------------------------------------------------------------

void zypSceneWindow::startCameraMove(F32 interpolationTime)
{
   // Only a different area is refused, so a pure zoom move also runs while the camera is mounted.
   if (mTargetCamera.area != mCurrentCamera.area && refusedWhileMounted("startCameraMove"))
      return;
   if (mTargetCamera.area == mCurrentCamera.area && mTargetCamera.zoom == mCurrentCamera.zoom)
   {
      mMovingCamera = false;
      return;
   }
   stopMoveHere();
   // The oldest entry goes when the stack is full; the camera saved here is what undoCameraMove
   // returns to.
   if (mCameraUndoStack.size() >= UndoStackMaximum)
      mCameraUndoStack.erase(U32(0));
   mCameraUndoStack.push_back(mCurrentCamera);
   mCameraInterpolationTime = interpolationTime;
   mRenderProgress = 0.0f;
   mSourceCamera = mCurrentCamera;
   mMovingCamera = true;
   // A time that is not above 0 jumps (progress never divides by it).
   if (!(interpolationTime > 0.0f))
      completeCameraMove();
}

void zypSceneWindow::stopCameraMove()
{
   stopMoveHere();
}

void zypSceneWindow::completeCameraMove()
{
   if (!mMovingCamera)
      return;
   // Copies the whole camera rather than a last interpolated value, so the move ends exactly on
   // the target.
   mCurrentCamera = mTargetCamera;
   mMovingCamera = false;
   mViewDirty = true;
}

void zypSceneWindow::undoCameraMove(F32 interpolationTime)
{
   if (refusedWhileMounted("undoCameraMove"))
      return;
   if (mCameraUndoStack.empty())
      return;
   stopMoveHere();
   mCameraInterpolationTime = interpolationTime;
   mMovingCamera = true;
   mRenderProgress = 0.0f;
   mSourceCamera = mCurrentCamera;
   // Undo pops its entry and pushes nothing, so repeated calls step further back, and an undo
   // cannot itself be undone.
   mTargetCamera = mCameraUndoStack.last();
   mCameraUndoStack.pop_back();
   if (!(interpolationTime > 0.0f))
      completeCameraMove();
}

void zypSceneWindow::updateCameraMove(F32 progress)
{
   if (progress >= 1.0f)
   {
      completeCameraMove();
      return;
   }
   RectF& area = mCurrentCamera.area;
   const RectF& from = mSourceCamera.area;
   const RectF& to = mTargetCamera.area;
   area.point.set(interpolate(from.point.x, to.point.x, progress), interpolate(from.point.y, to.point.y, progress));
   area.extent.set(interpolate(from.extent.x, to.extent.x, progress),
                   interpolate(from.extent.y, to.extent.y, progress));
   mCurrentCamera.zoom = interpolate(mSourceCamera.zoom, mTargetCamera.zoom, progress);
   mViewDirty = true;
   calculateCameraView(mCurrentCamera);
}

F32 zypSceneWindow::interpolate(F32 from, F32 to, F32 t) const
{
   if (mInterpolationMode == LINEAR)
   {
      if (t <= 0.0f)
         return from;
      if (t >= 1.0f)
         return to;
      return from * (1.0f - t) + t * to;
   }
   // With a mode that is neither value the camera holds its start until progress reaches 1, when
   // updateCameraMove jumps to the target.
   if (mInterpolationMode != SIGMOID)
      return from;
   // Maps t from 0..1 to -1..1 for a steep curve: t 0.5 gives g 0.5, while t 0.75 already gives
   // about 0.999, so nearly all the movement falls in the middle of the time.
   const F32 s = std::min(std::max((t - 0.5f) * 2.0f, -1.0f), 1.0f);
   const F32 g = 1.0f / (1.0f + std::pow(2.7182819843292236f, -15.0f * s));
   if (g >= 1.0f)
      return to;
   if (g <= 0.0f)
      return from;
   return from * (1.0f - g) + g * to;
}

// ---- Shake ---------------------------------------------------------------------------------

void zypSceneWindow::startCameraShake(F32 magnitude, F32 time)
{
   // A shake without time would fade by an infinite amount per second.
   if ((isZero(magnitude) && isZero(time)) || !(time > 0.0f))
   {
      stopCameraShake();
      return;
   }
   mCurrentShake = std::fabs(magnitude);
   mCameraShaking = true;
   mShakeLife = time;
   // The strength fades evenly to 0 over the shake's life: 10 for 2 seconds loses 5 per second, so
   // 7.5 is left after half a second.
   mShakeRamp = mCurrentShake / time;
}

void zypSceneWindow::stopCameraShake()
{
   mCameraShaking = false;
   mCameraShakeOffset.set(0.0f, 0.0f);
}

void zypSceneWindow::updateShake(F32 elapsed)
{
   mShakeLife -= elapsed;
   if (mShakeLife > 0.0f)
      mCurrentShake = std::max(mCurrentShake - mShakeRamp * elapsed, 0.0f);
   else
      stopCameraShake();
}

// ---- Camera mount --------------------------------------------------------------------------

zypSceneObject* zypSceneWindow::getMountedObject() const
{
   return static_cast<zypSceneObject*>(mpMountedObject);
}

void zypSceneWindow::mount(zypSceneObject* object, const Point2F& offset, F32 force, bool sendToMount)
{
   if (!object)
      return;
   // An old mount must be released while mpMountedObject and mMountLinkPoint still name it, so
   // this comes before the new values are stored.
   if (mCameraMounted)
      dismount();
   else
      stopMoveHere();
   mMountOffset = offset;
   mMountForce = force;
   mpMountedObject = object;
   object->registerReference(&mpMountedObject);
   mMountLinkPoint = zypSceneObjectMount::addLinkPoint(object, offset);
   if (zypLinkPoint* point = zypSceneObjectMount::findLinkPoint(object, mMountLinkPoint))
      point->count++;
   object->setCameraView(this);
   mCameraMounted = true;
   if (!sendToMount)
      return;
   if (zypLinkPoint* point = zypSceneObjectMount::findLinkPoint(object, mMountLinkPoint))
   {
      RectF& area = mCurrentCamera.area;
      area.point.set(point->worldPoint.x - area.extent.x / 2.0f, point->worldPoint.y - area.extent.y / 2.0f);
      mViewDirty = true;
   }
}

void zypSceneWindow::dismount()
{
   if (!mCameraMounted)
      return;
   if (zypSceneObject* object = getMountedObject())
   {
      // The mount took two references on its link point; both go.
      for (U32 i = 0; i < 2 && zypSceneObjectMount::findLinkPoint(object, mMountLinkPoint); i++)
         zypSceneObjectMount::removeMountNode(object, mMountLinkPoint);
      // Another window may have mounted the object since, and its back pointer must stay.
      if (object->getCameraView() == this)
         object->setCameraView(nullptr);
      object->unregisterReference(&mpMountedObject);
      mpMountedObject = nullptr;
   }
   mCameraMounted = false;
}

void zypSceneWindow::dismountMe(zypSceneObject* object)
{
   if (getMountedObject() != object)
   {
      Con::warnf("zypSceneWindow::dismountMe() - Object is not mounted by the camera!");
      // The object may still name this window though the camera holds another object, so the stale
      // link is cleared without ending the current mount.
      if (object && object->getCameraView() == this)
         object->setCameraView(nullptr);
      return;
   }
   dismount();
}

void zypSceneWindow::updateCameraMount(F32 elapsed)
{
   zypSceneObject* object = getMountedObject();
   zypLinkPoint* point = object ? zypSceneObjectMount::findLinkPoint(object, mMountLinkPoint) : nullptr;
   if (!point)
   {
      // The object (or its link point) went away.
      dismount();
      return;
   }
   const Point2F target = point->worldPoint;
   RectF& area = mCurrentCamera.area;
   const Point2F centred(target.x - area.extent.x / 2.0f, target.y - area.extent.y / 2.0f);
   mViewDirty = true;
   // A force of 0 or below means a rigid mount: the camera is put right on the target.
   if (mMountForce <= 0.0f)
   {
      area.point = centred;
      return;
   }
   Point2F delta = centred - area.point;
   const F32 length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
   if (isZero(length))
      return;
   // The step is a share of the remaining distance, so the camera slows as it nears: force 5 at
   // 0.02 seconds closes a tenth of the gap per render.
   const F32 step = mMountForce * elapsed;
   // A step that reaches the target (a slow frame or a strong force) lands on it.
   if (step >= 1.0f)
   {
      area.point = centred;
      return;
   }
   area.point.set(area.point.x + delta.x * step, area.point.y + delta.y * step);
}

// ---- View limit ----------------------------------------------------------------------------

void zypSceneWindow::setViewLimitOn(const Point2F& a, const Point2F& b)
{
   // The corners may come in either order; sorting them keeps mViewLimitArea, which
   // calculateCameraView compares the view's widths with, from going negative.
   mViewLimitMin.set(std::min(a.x, b.x), std::min(a.y, b.y));
   mViewLimitMax.set(std::max(a.x, b.x), std::max(a.y, b.y));
   mViewLimitArea = mViewLimitMax - mViewLimitMin;
   mViewLimitActive = true;
}

// ---- Drawing -------------------------------------------------------------------------------

Resource<GFont> zypSceneWindow::loadFont(const char* name, U32 size)
{
   return GFont::create(Con::getVariable("$GUI::fontCacheDirectory"), name, size);
}

void zypSceneWindow::setDebugFont(const char* name, U32 size, const ColorF& text, const ColorF& background)
{
   Resource<GFont> font = loadFont(name, size);
   if (font.isNull())
   {
      Con::warnf("zypSceneWindow::setDebugFont() - Invalid font selected! '%s' (%d). (Using default)", name,
                 S32(size));
      font = loadFont(DefaultFontName, DefaultFontSize);
   }
   mDebugFont = font;
   mDebugTextColor = text;
   mDebugBannerColor = background;
}

GFont* zypSceneWindow::getDebugFont() const
{
   return mDebugFont.isNull() ? nullptr : mDebugFont.getPointer();
}

U32 zypSceneWindow::getBannerLineCount() const
{
   return mpSceneGraph && getSceneGraph()->getScenePhysicsFPSActive() ? 10 : 8;
}

zypPixelGrid zypSceneWindow::setProjection(Point2I offset, const RectI& updateRect)
{
   const zypCameraView& view = mCurrentCamera;
   const Point2F perPixel((view.viewMax.x - view.viewMin.x) / pixelExtent(mBounds.extent.x),
                          (view.viewMax.y - view.viewMin.y) / pixelExtent(mBounds.extent.y));
   if (mCameraShaking)
   {
      // Half the shake, taken as pixels, in world units: a shake of 10 with 100 units across 800
      // pixels gives s = 0.625, and x then runs from -s for a draw of 0 to s for a draw of 1.
      const F32 s = mCurrentShake * (view.zoomedArea.extent.x / pixelExtent(updateRect.extent.x)) * 0.5f;
      const F32 t = mCurrentShake * (view.zoomedArea.extent.y / pixelExtent(updateRect.extent.y)) * 0.5f;
      const F32 y = Math::scriptRandom.randF() * 2.0f * t - t;
      const F32 x = Math::scriptRandom.randF() * 2.0f * s - s;
      mCameraShakeOffset.set(x, y);
   }
   const Point2F shake = mCameraShaking ? mCameraShakeOffset : Point2F(0.0f, 0.0f);
   // Maps the update rectangle, not the whole control, so a clipped redraw shows its part
   // unscaled. With 0.125 units per pixel and a viewMin.x of -50, a rectangle starting 80 pixels
   // inside the control has its left edge at -40.
   const F64 left = F64(updateRect.point.x - offset.x) * perPixel.x + shake.x + view.viewMin.x;
   const F64 right = F64(updateRect.point.x + updateRect.extent.x - offset.x) * perPixel.x + shake.x + view.viewMin.x;
   const F64 top = F64(updateRect.point.y - offset.y) * perPixel.y + shake.y + view.viewMin.y;
   const F64 bottom = F64(updateRect.point.y + updateRect.extent.y - offset.y) * perPixel.y + shake.y + view.viewMin.y;
   // bottom is the larger value, so world y grows down the screen.
   glOrtho(left, right, bottom, top, 0.0, 32.0);
   // The viewport setDrawViewport gives the update rectangle.
   const RectI viewport(updateRect.point.x, getDrawScreenHeight() - updateRect.point.y - updateRect.extent.y,
                        updateRect.extent.x, updateRect.extent.y);
   return zypPixelGrid(viewport, left, right, bottom, top);
}

void zypSceneWindow::onRender(Point2I offset, const RectI& updateRect)
{
   PROFILE_SCOPE(ZYP_zypSceneWindow_onRender);
   zypSceneGraph* graph = getSceneGraph();
   if (!graph)
      return;
   mRenderOffset = offset;
   mRenderUpdateRect = updateRect;

   const U32 now = GameClock::now();
   const F32 elapsed = F32(now - mLastRenderTime) * 0.001f;
   mLastRenderTime = now;
   if (mMovingCamera)
   {
      // The divisor is above 0, since moves with another time complete at once. A move runs on the
      // scene's stepped time, while the mount and the shake use clock time; a mounted camera does
      // not follow its object until the move ends.
      mRenderProgress += graph->getStepState().timeSteppedFrame / mCameraInterpolationTime;
      updateCameraMove(mRenderProgress);
   }
   else if (mCameraMounted)
      updateCameraMount(elapsed);
   calculateCameraView(mCurrentCamera);

   const RectI oldViewport = getDrawViewport();
   glMatrixMode(GL_PROJECTION);
   glPushMatrix();
   glLoadIdentity();
   zypRenderArgs render(mCurrentCamera.zoomedArea, true);
   render.unitsPerPixel = mCurrentCamera.worldPerPixel;
   render.pixels = setProjection(offset, updateRect);
   // Runs after setProjection, so this frame is drawn with the strength it had, even the frame in
   // which the shake ends.
   if (mCameraShaking)
      updateShake(elapsed);
   setDrawViewport(updateRect);
   glMatrixMode(GL_MODELVIEW);
   glPushMatrix();
   glLoadIdentity();
   glEnable(GL_ALPHA_TEST);
   glAlphaFunc(GL_GREATER, 0.0f);
   glDisable(GL_DEPTH_TEST);

   graph->renderView(mRenderLayerMask, mRenderGroupMask, render, graph->getDebugStats());

   glDisable(GL_ALPHA_TEST);
   // Undone in reverse: the modelview matrix is popped while still selected, then the projection,
   // and modelview is left current for the child controls.
   glPopMatrix();
   glMatrixMode(GL_PROJECTION);
   glPopMatrix();
   glMatrixMode(GL_MODELVIEW);

   // The scene's script callbacks may have detached or deleted the scene.
   if (getSceneGraph() == graph && (graph->getDebugMask() & 1u))
      renderDebugBanner(updateRect);
   renderChildControls(offset, updateRect);
   setUpdate();
   setDrawViewport(oldViewport);
}

void zypSceneWindow::renderDebugBanner(const RectI& updateRect)
{
   GFont* font = getDebugFont();
   const U32 lines = getBannerLineCount();
   const S32 height = font ? S32(font->getHeight()) : 0;
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   // Leaves 8 pixels of padding above and below the text: 8 lines of height 12 give 8 * 12 + 16 =
   // 112.
   drawFilledRect(RectI(updateRect.point, Point2I(updateRect.extent.x, S32(lines) * height + 16)),
                  toColorI(mDebugBannerColor));
   // Without a font (every fallback failed) only the background is drawn.
   if (!font)
      return;
   setBitmapTint(mDebugTextColor);

   zypSceneGraph* graph = getSceneGraph();
   const zypDebugStats& stats = graph->getDebugStats();
   const zypSceneStepState& step = graph->getStepState();
   const RectF& area = mCurrentCamera.area;
   char line[256];
   // Draws whatever line holds at the time, so each snprintf has to come right before its draw.
   auto draw = [&](U32 index) {
      drawTextString(font, Point2I(updateRect.point.x + 8, updateRect.point.y + 8 + S32(index) * height),
                     reinterpret_cast<const UTF8*>(line));
   };
   std::snprintf(line, sizeof(line), "TotalObj : %7.1d /", S32(graph->getSceneObjectCount()));
   draw(0);
   std::snprintf(line, sizeof(line),
                 "SceneTime: %7.1f / ActualFPS: %7.1f /    MinFPS: %7.1f  /    MaxFPS: %7.1f / DeltaFPS: %7.1f /",
                 graph->getSceneTime(), Con::getFloatVariable("fps::real"), step.minFPSSeen, step.maxFPSSeen,
                 step.maxFPSSeen - step.minFPSSeen);
   draw(1);
   std::snprintf(line, sizeof(line),
                 "X-Pos    : %7.1f / Y-Pos    : %7.1f / X-Width  : %7.1f  / Y-Height : %7.1f / Zoom    : %7.1f /",
                 area.point.x + area.extent.x / 2.0f, area.point.y + area.extent.y / 2.0f, area.extent.x, area.extent.y,
                 mCurrentCamera.zoom);
   draw(2);
   std::snprintf(line, sizeof(line), "X-Min    : %7.1f / Y-Min    : %7.1f / X-Max    : %7.1f  / Y-Max    : %7.1f /",
                 area.point.x, area.point.y, area.point.x + area.extent.x, area.point.y + area.extent.y);
   draw(3);
   std::snprintf(line, sizeof(line),
                 "BinReloc : %7.1d / MaxReloc : %7.1d / BinCollis: %7.1d  / MaxCollis: %7.1d / BinSearch: %7.1d",
                 S32(stats.objectBinRelocations), S32(step.peakBinRelocations), S32(stats.objectBinCollisions),
                 S32(step.peakPotentialCollisions), S32(stats.objectBinSearches));
   draw(4);
   std::snprintf(line, sizeof(line), "PotCol   : %7.1d / ActCol   : %7.1d / ColHit   : %7.1f%% / Contacts : %7.1d /",
                 S32(stats.objectsPotentialCollisions), S32(stats.objectsActualCollisions),
                 stats.objectsHitPercCollisions, S32(stats.objectsContacts));
   draw(5);
   std::snprintf(line, sizeof(line), "PotRender: %7.1d / ActRender: %7.1d / RenderHit: %7.1f%% / SortedObj: %7.1d /",
                 S32(stats.objectsPotentialRender), S32(stats.objectsActualRendered), stats.objectsHitPercRendered,
                 S32(stats.objectsSorted));
   draw(6);
   std::snprintf(line, sizeof(line), "ParFree  : %7.1d / ParUsed  : %7.1d /", S32(stats.particlesFree),
                 S32(stats.particlesUsed));
   draw(7);
   if (lines > 8)
   {
      std::snprintf(line, sizeof(line), "PhyFpsLim: %7.1f / PhyFpsTgt: %7.1f / PhyMaxItr: %7.1d  / PhyItrCur: %7.1d /",
                    graph->getScenePhysicsLimitFPS(), graph->getScenePhysicsTargetFPS(),
                    S32(graph->getScenePhysicsMaxIterations()), S32(stats.physicsSteps));
      draw(8);
      std::snprintf(line, sizeof(line), "FrameDown: %7.1d / PhyItrTim: %7.5f / PhyUnfTim: %7.5f  / PhyOflTim: %7.5f /",
                    S32(step.framesWithoutStep), stats.physicsSteppedTime, stats.physicsCarriedTime,
                    stats.physicsClampedTime);
      draw(9);
   }
   // Back to white, so the banner's text color does not tint what is drawn next.
   setBitmapModulation(ColorI(255, 255, 255, 255));
}
