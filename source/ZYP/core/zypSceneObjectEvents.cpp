// The scene object's periodic timer, its mouse-event callback and the GUI control
// a view keeps placed over it.
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneView.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/numberText.h"
#include "console/objects/simManager.h"
#include "platform/profiler.h"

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
   U32 mPeriod;
};

namespace {

/// Longest period a timer takes, so that simulated time plus it cannot wrap.
const F32 MaxTimerPeriod = 2147483647.0f;

}  // namespace

// ---- Timer -------------------------------------------------------------------------------

bool zypSceneObject::setTimerOn(F32 period)
{
   setTimerOff();
   // A period below 1 ms would post its successor at the same time forever.
   if (!(period >= 1.0f))
   {
      Con::warnf("zypSceneObject::setTimerOn() - Timer period must be at least 1 ms!");
      return false;
   }
   if (!isProperlyAdded())
      return false;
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
   mTimerEventId = Sim::postEvent(new zypSceneObjectTimerEvent(period), Sim::getCurrentTime() + period, this);
   Con::executef(this, 1, "onTimer");
}

// ---- Mouse events ------------------------------------------------------------------------------

void zypSendMouseCallback(SimObject* object, const char* name, U32 modifier, S32 clickCount, const Point2F& worldPoint)
{
   char modifierText[16];
   char point[64];
   char clicks[16];
   NumberText::formatInt(modifierText, S32(modifier));
   NumberText::formatFixedPair(point, sizeof(point), worldPoint.x, worldPoint.y);
   NumberText::formatInt(clicks, clickCount);
   Con::executef(object, 4, name, modifierText, point, clicks);
}

void zypSceneObject::onMouseEvent(const char* name, U32 modifier, S32 clickCount, const Point2F& worldPoint)
{
   zypSendMouseCallback(this, name, modifier, clickCount, worldPoint);
}

// ---- Attached GUI control ----------------------------------------------------------------------

void zypSceneObject::setAttachedGui(SimObject* control, SimObject* window, zypSceneView* view, bool sizeControl)
{
   detachGui();
   if (!control || !window || !view)
      return;
   mSizeAttachedCtrl = sizeControl;
   mpAttachedCtrl = control;
   control->registerReference(&mpAttachedCtrl);
   mpAttachedWindow = window;
   window->registerReference(&mpAttachedWindow);
   mpAttachedView = view;
   mGuiAttached = true;
}

void zypSceneObject::detachGui()
{
   if (mpAttachedCtrl)
      mpAttachedCtrl->unregisterReference(&mpAttachedCtrl);
   if (mpAttachedWindow)
      mpAttachedWindow->unregisterReference(&mpAttachedWindow);
   mpAttachedCtrl = nullptr;
   mpAttachedWindow = nullptr;
   mpAttachedView = nullptr;
   mGuiAttached = false;
}

void zypSceneObject::updateAttachedGui()
{
   PROFILE_SCOPE(ZYP_zypSceneObject_updateAttachedGui);
   // The view is the window's own scene-view side: valid while the window is.
   if (mpAttachedCtrl && mpAttachedWindow)
      mpAttachedView->placeAttachedControl(this);
}
