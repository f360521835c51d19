// The scene object's periodic timer, its mouse-event callback and the GUI control
// it keeps placed over itself through a scene window.
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneWindow.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/simManager.h"
#include "gui/core/guiControl.h"
#include "platform/profiler.h"

#include <cmath>
#include <cstdio>

/// The timer's event: runs the object's next period.
class zypSceneObjectTimerEvent : public SimEvent
{
public:
   explicit zypSceneObjectTimerEvent(U32 period) : mPeriod(period) {}

   void process(SimObject* object) override
   {
      if (zypSceneObject* sceneObject = dynamic_cast<zypSceneObject*>(object))
         sceneObject->onTimerEvent(mPeriod);
   }

private:
   // The period in milliseconds travels with each event, because the scene object keeps only the
   // id of the pending event.
   U32 mPeriod;
};

namespace {

/// Longest period a timer takes, so that simulated time plus it cannot wrap.
const F32 MaxTimerPeriod = 2147483647.0f;

/// A window pixel coordinate truncated towards zero; false when the value is not
/// finite or out of the integer range.
bool toPixel(F32 value, S32& pixel)
{
   // NaN and infinity fail the first test. The bound of 1.0e9 stays below 2147483647, so the cast
   // that follows is always defined; on false the caller's pixel keeps its value.
   if (!std::isfinite(value) || std::fabs(value) >= 1.0e9f)
      return false;
   pixel = S32(value);
   return true;
}

}  // namespace

// ---- Timer -------------------------------------------------------------------------------

bool zypSceneObject::setTimerOn(F32 period)
{
   // Stopping first keeps at most one event pending per object. It also means that a refused
   // period still ends a timer that was running.
   setTimerOff();
   // A period below 1 ms would post its successor at the same time forever.
   if (!(period >= 1.0f))
   {
      // NaN lands here too, since the negated comparison is true for it.
      Con::warnf("zypSceneObject::setTimerOn() - Timer period must be at least 1 ms!");
      return false;
   }
   if (!isProperlyAdded())
      return false;
   // The fraction is dropped, so 16.7 runs every 16 ms. The limit is applied before the cast; as a
   // float it rounds to 2147483648, which still fits a U32.
   const U32 milliseconds = period >= MaxTimerPeriod ? U32(MaxTimerPeriod) : U32(period);
   mTimerEventId =
      Sim::postEvent(new zypSceneObjectTimerEvent(milliseconds), Sim::getCurrentTime() + milliseconds, this);
   return mTimerEventId != 0;
}

void zypSceneObject::setTimerOff()
{
   if (mTimerEventId == 0)
      return;
   Sim::cancelEvent(mTimerEventId);
   mTimerEventId = 0;
}

void zypSceneObject::onTimerEvent(U32 period)
{
   // The next period is posted before the script runs, so an onTimer handler can call
   // setTimerOff() or setTimerOn() and have it act on the new event. Nothing touches the object
   // after the callback.
   mTimerEventId = Sim::postEvent(new zypSceneObjectTimerEvent(period), Sim::getCurrentTime() + period, this);
   Con::executef(this, 1, "onTimer");
}

// ---- Mouse events ------------------------------------------------------------------------------

void zypSceneObject::onMouseEvent(const char* name, const GuiEvent& event, const Point2F& worldPoint)
{
   zypSendMouseCallback(this, name, event, worldPoint);
}

// ---- Attached GUI control ----------------------------------------------------------------------

GuiControl* zypSceneObject::getAttachedGuiControl() const
{
   // The unchecked downcast relies on attachGui() having stored a GuiControl in this slot.
   return static_cast<GuiControl*>(mpAttachedCtrl);
}

zypSceneWindow* zypSceneObject::getAttachedWindow() const
{
   return static_cast<zypSceneWindow*>(mpAttachedWindow);
}

void zypSceneObject::attachGui(GuiControl* control, zypSceneWindow* window, bool sizeControl)
{
   // The old references are released before the slots are overwritten. As this precedes the
   // checks, a null argument or a refused control leaves the object with nothing attached.
   detachGui();
   if (!control || !window)
      return;
   // The window cannot take in the control that holds it.
   if (control->isDescendant(window))
   {
      Con::warnf("zypSceneObject::attachGui() - GuiControl %s holds the zypSceneWindow!", control->getIdString());
      return;
   }
   mSizeAttachedCtrl = sizeControl;
   mpAttachedCtrl = control;
   // A registered slot is nulled when its target is deleted, which is why the users of both slots
   // test them for null.
   control->registerReference(&mpAttachedCtrl);
   mpAttachedWindow = window;
   window->registerReference(&mpAttachedWindow);
   mGuiAttached = true;
   // A control already in the window is not taken out and added again.
   if (control->getParent() != window)
   {
      if (SimGroup* parent = control->getGroup())
         parent->removeObject(control);
      window->addObject(control);
   }
}

// Drops the link only: the control stays a child of the window, where it was last placed. Calling
// it with nothing attached does no harm to the slots.
void zypSceneObject::detachGui()
{
   if (mpAttachedCtrl)
      mpAttachedCtrl->unregisterReference(&mpAttachedCtrl);
   if (mpAttachedWindow)
      mpAttachedWindow->unregisterReference(&mpAttachedWindow);
   mpAttachedCtrl = nullptr;
   mpAttachedWindow = nullptr;
   mGuiAttached = false;
}

void zypSceneObject::updateAttachedGui()
{
   PROFILE_SCOPE(ZYP_zypSceneObject_updateAttachedGui);
   GuiControl* control = getAttachedGuiControl();
   zypSceneWindow* window = getAttachedWindow();
   if (!control || !window)
      return;
   if (static_cast<SimObject*>(window->getSceneGraph()) != mpSceneGraph)
   {
      // Detaching here also keeps the warning from coming back on every update.
      Con::warnf("zypSceneObject::updateAttachedGui() - zypSceneWindow is not attached to my zypSceneGraph!");
      detachGui();
      return;
   }
   const zypCameraView& view = window->getCurrentCamera();
   const Point2F origin = view.viewMin;
   const Point2F perPixel = view.worldPerPixel;
   Point2I position;
   Point2I extent = control->getExtent();
   if (mSizeAttachedCtrl)
   {
      // World to pixels is the distance from the view's minimum divided by the world units per
      // pixel. With viewMin.x -50 and 0.125 units per pixel, a box from -10 to 10 has left 320 and
      // right 480, so it is 160 wide.
      const F32 left = (mWorldBox.point.x - origin.x) / perPixel.x;
      const F32 top = (mWorldBox.point.y - origin.y) / perPixel.y;
      const F32 right = (mWorldBox.point.x + mWorldBox.extent.x - origin.x) / perPixel.x;
      const F32 bottom = (mWorldBox.point.y + mWorldBox.extent.y - origin.y) / perPixel.y;
      // The size is truncated from the float difference, not from truncated edges: 10.6 to 20.4
      // gives 9, not 10. Any unusable value leaves the control as it was.
      if (!toPixel(left, position.x) || !toPixel(top, position.y) || !toPixel(right - left, extent.x) ||
          !toPixel(bottom - top, extent.y))
         return;
   }
   else
   {
      // Centres the control on the object's position and keeps its extent. The half is an integer
      // division, so a 25 pixel wide control at pixel 320 starts at 308.
      const F32 x = (getPosition().x - origin.x) / perPixel.x - F32(extent.x / 2);
      const F32 y = (getPosition().y - origin.y) / perPixel.y - F32(extent.y / 2);
      if (!toPixel(x, position.x) || !toPixel(y, position.y))
         return;
   }
   control->resize(position, extent);
}

namespace {

// Its one static instance fills the detachGui entry of the service table during static
// initialisation, so callers of the table need not know this code.
struct InstallGuiServices
{
   InstallGuiServices()
   {
      gZYPSceneObjectServices.detachGui = [](zypSceneObject* object) { object->detachGui(); };
   }
} gInstallGuiServices;

}  // namespace
