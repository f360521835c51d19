// The main-loop pass, the time check and the time step.
#include "game/demoGame.h"
#include "core/engineServices.h"
#include "platform/platform.h"
#include "platform/platformNet.h"
#include "platformWin32/platformWin32.h"
#include "platform/windowHooks.h"
#include "platform/profiler.h"
#include "core/iTickable.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/simBase.h"
#include <algorithm>
#include <cmath>
#include <cstdio>

// Advances by the clamped, unscaled elapsed time of each time event, so it keeps running while
// timeScale is 0. As a U32 of milliseconds it wraps after about 49.7 days.
U32 accumulatedRealTime = 0;
F32 gTimeScale = 1.0f;
S32 gTimeAdvance = 0;
S32 gFrameSkip = 0;
S32 gTimeManagerProcessInterval = 0;

TimeProcessState gTimeProcessState;

U32 readAccumulatedRealTime()
{
   return accumulatedRealTime;
}

namespace {

// Simulated time one event may add when scaled; keeps the product far inside U32.
const F32 MaxScaledDelta = F32(MaxTimeEventMs) * 1000.0f;

void publishRate(const char* name, F64 period)
{
   // A period of 0.016 s gives "62.5". The width of 4 pads shorter results with a leading space,
   // so 0.125 s gives " 8.0".
   char text[32];
   std::snprintf(text, sizeof(text), "%4.1f", F64(F32(1.0 / period)));
   Con::setVariable(name, text);
}

// Smooths the frame period, not the rate: each new period weighs 0.07 and the history 0.93. With
// steady 20 ms frames the smoothed period climbs from 0 to 1.4 ms, then 2.7 ms, and approaches 20
// ms over many frames.
void updateFrameRate()
{
   TimeProcessState& s = gTimeProcessState;
   F64 now = Platform::getRealMilliseconds() * 0.001;
   F64 virtualTime = accumulatedRealTime * 0.001;
   if (!s.fpsInitialised)
   {
      s.fpsInitialised = true;
      s.fpsFrames = 0;
      s.fpsLastReal = now;
      s.fpsLastVirtual = 0.0;
      s.fpsRealPeriod = 0.0;
      s.fpsVirtualPeriod = 0.0;
      s.fpsNextReport = now + 0.25;
   }

   s.fpsFrames++;
   // The first frame has no predecessor to measure from: fpsLastVirtual is still 0, so the whole
   // clock so far would count as one period.
   if (s.fpsFrames > 1)
   {
      s.fpsRealPeriod = (now - s.fpsLastReal) * 0.07 + s.fpsRealPeriod * 0.93;
      s.fpsVirtualPeriod = (virtualTime - s.fpsLastVirtual) * 0.07 + s.fpsVirtualPeriod * 0.93;
   }
   s.fpsLastReal = now;
   s.fpsLastVirtual = virtualTime;

   // fpsNextReport lies 0.25 s after the last report and has to be exceeded by another 0.5 s, so
   // reports are more than 0.75 s apart.
   if (now - s.fpsNextReport > 0.5)
   {
      // Published once both periods are known (1 / 0 before the first smoothing).
      if (s.fpsRealPeriod > 0.0 && s.fpsVirtualPeriod > 0.0)
      {
         publishRate("fps::real", s.fpsRealPeriod);
         publishRate("fps::virtual", s.fpsVirtualPeriod);
      }
      s.fpsNextReport = now + 0.25;
   }
}

}  // namespace

void registerTimeManagerVariables()
{
   Con::addVariable("pref::timeManagerProcessInterval", TypeS32, &gTimeManagerProcessInterval);
}

void registerMainLoopVariables()
{
   Con::addVariable("timeScale", TypeF32, &gTimeScale);
   Con::addVariable("timeAdvance", TypeS32, &gTimeAdvance);
   Con::addVariable("frameSkip", TypeS32, &gFrameSkip);
}

// A positive timeAdvance wins over everything else, even a zero scale, and ignores how much real
// time passed.
U32 computeTimeDelta(U32 elapsedMs, F32 timeScale, S32 timeAdvance)
{
   if (timeAdvance > 0)
      return U32(timeAdvance);
   // A negative, zero or non-finite scale stops simulated time instead of wrapping it.
   if (!std::isfinite(timeScale) || timeScale <= 0.0f)
      return 0;
   // 33 ms at scale 0.5 is 16.5 and yields 16; the lost fraction is not carried into the next
   // event.
   F32 scaled = F32(elapsedMs) * timeScale;
   // The cap is 1,024,000 ms. Converting a float beyond the U32 range is undefined, so the limit
   // has to come before the cast.
   if (scaled > MaxScaledDelta)
      scaled = MaxScaledDelta;
   return U32(scaled);
}

// An event 10 simulated ms away at scale 0.5 is due in 20 real ms; with 5 ms already pending the
// wait is 15. With a process interval of 50 the due time rises to 51, since waking earlier could
// not post a time event.
U32 computeIdleWait(bool hasEvent, U32 simLeftMs, F32 timeScale, U32 pendingMs, S32 processInterval)
{
   // Real milliseconds from the last time event to the next thing due.
   F64 due = ServerIntervalMs;
   // While simulated time stands still no scheduled event comes nearer, so the server interval
   // alone sets the due time.
   if (hasEvent && std::isfinite(timeScale) && timeScale > 0.0f)
      due = std::min(due, std::ceil(F64(simLeftMs) / F64(timeScale)));
   // The time check posts nothing until more than the process interval has passed.
   if (processInterval > 0)
      due = std::max(due, F64(processInterval) + 1.0);
   // Computed in F64 because pendingMs can exceed the due time; an unsigned difference would wrap
   // into a huge wait instead of going negative.
   F64 wait = std::min(due - F64(pendingMs), F64(MaxIdleWaitMs));
   return wait > 0.0 ? U32(wait) : 0;
}

void resetTimeProcessing()
{
   accumulatedRealTime = 0;
   gRedrawEnabled = true;
   gTimeProcessState = TimeProcessState();
}

void renderCanvasFrame(CanvasService& canvas, bool preRenderOnly, bool swapBuffers)
{
   // Set for the duration of one drawing. A nested call returns without drawing and leaves the
   // flag for the outer call to clear.
   static bool sRendering = false;
   if (sRendering)
      return;
   sRendering = true;
   canvas.renderFrame(preRenderOnly, swapBuffers);
   sRendering = false;
}

void reactivateGameWindow()
{
   if (gPlatformHooks.reactivateInput)
      gPlatformHooks.reactivateInput();
   gRedrawEnabled = true;
   if (CanvasService* canvas = EngineServices::canvas())
      canvas->resetUpdateRegions();
}

namespace {
// The video manager hands the end of a reactivation to the game.
const bool sReactivationHooked = (gWindowHooks.reactivateGameWindow = reactivateGameWindow, true);
}  // namespace

// The order matters: the wait comes after the network and platform steps, so events they posted
// cancel it, and before checkTime, so the time spent waiting counts in this pass's time event.
void DemoGame::runLoopPass()
{
   PROFILE_START(MainLoop);

   PROFILE_START(JournalMain);
   journalProcess();
   PROFILE_END();

   PROFILE_START(NetProcessMain);
   EngineServices::network().process();
   PROFILE_END();

   PROFILE_START(PlatformProcessMain);
   Platform::process();
   PROFILE_END();

   idleWait();

   PROFILE_START(TelconsoleProcessMain);
   checkTime();
   PROFILE_END();

   PROFILE_START(GameProcessEvents);
   processEvents();
   PROFILE_END();

   // Objects deleted under native code this pass.
   SimObject::freeDeferred();

   PROFILE_END();
}

void DemoGame::idleWait()
{
   // A window paces the loop itself; playback and fixed steps run as fast as they can.
   if (gPlatformState.windowCreated || getJournalMode() == JournalPlay || gTimeAdvance != 0)
      return;
   // Events already queued are dispatched later in this pass and must not be held up by a wait.
   if (getPendingEventCount())
      return;
   SimulationService& sim = EngineServices::simulation();
   U32 next = 0;
   bool hasEvent = sim.getNextEventTime(&next);
   // The signed difference turns an overdue event into a negative value, which is passed on as 0:
   // next 1000 at current time 1010 gives -10, so nothing is left to wait for.
   S32 simLeft = hasEvent ? S32(next - sim.getCurrentTime()) : 0;
   U32 wait = computeIdleWait(hasEvent, simLeft > 0 ? U32(simLeft) : 0, gTimeScale,
                              Platform::getElapsedMilliseconds(), gTimeManagerProcessInterval);
   if (wait)
      Net::waitForActivity(wait);
}

void DemoGame::checkTime()
{
   U32 elapsed = Platform::getElapsedMilliseconds();
   // A negative interval counts as 0, so time events are never held back for good.
   S64 interval = gTimeManagerProcessInterval;
   if (interval < 0)
      interval = 0;
   // The platform's elapsed time is reset only when an event is posted, so time held back adds up.
   // With an interval of 10, 10 ms is held back and 11 ms posts all 11.
   if (S64(elapsed) > interval)
   {
      Platform::resetElapsedMilliseconds();
      TimeEvent event{};
      event.elapsedMs = elapsed;
      postEvent(event.header);
   }
}

// Handles one step in a fixed order: clocks, server packets, simulation, tickables and sound,
// client packets, then the frame, which therefore shows the state this step produced.
void DemoGame::processTimeEvent(const TimeEvent* event)
{
   PROFILE_START(ProcessTimeEvent);
   TimeProcessState& s = gTimeProcessState;
   NetworkService& network = EngineServices::network();

   // A stall of 5000 ms counts as 1024 ms in both the real-time clock and the scaled delta.
   U32 elapsed = event->elapsedMs < MaxTimeEventMs ? event->elapsedMs : MaxTimeEventMs;
   U32 delta = computeTimeDelta(elapsed, gTimeScale, gTimeAdvance);
   accumulatedRealTime += elapsed;

   PROFILE_START(ServerProcess);
   s.serverTime += delta;
   // The mask rounds down only because ServerIntervalMs is a power of two: 70 and 95 both give 64,
   // 96 gives 96. A delta that crosses several intervals still causes one server step.
   U32 serverInterval = s.serverTime & ~(ServerIntervalMs - 1);
   bool serverStepDue = serverInterval != s.lastServerInterval;
   if (serverStepDue)
      s.lastServerInterval = serverInterval;
   PROFILE_END();

   PROFILE_START(ServerNetProcess);
   if (serverStepDue)
   {
      network.collectDirtyMasks();
      network.sendPacketsToClients();
   }
   PROFILE_END();

   PROFILE_START(SimAdvanceTime);
   SimulationService& sim = EngineServices::simulation();
   sim.advanceToTime(sim.getCurrentTime() + delta);
   PROFILE_END();

   PROFILE_START(ClientProcess);
   ITickable::advanceAll(delta);
   U32 now = Platform::getRealMilliseconds();
   // The unsigned difference stays right when the millisecond clock wraps.
   if (now - s.lastAudioUpdate >= AudioUpdateIntervalMs)
   {
      EngineServices::audio().update();
      s.lastAudioUpdate = now;
   }
   PROFILE_END();

   PROFILE_START(ClientNetProcess);
   network.collectDirtyMasks();
   network.sendPacketsToServer();
   PROFILE_END();

   CanvasService* canvas = EngineServices::canvas();
   if (canvas && gRedrawEnabled)
   {
      // With frameSkip 3, frames 0, 3 and 6 are drawn in full and those between are pre-rendered
      // only. Testing for a positive value first also keeps the modulo from dividing by zero.
      bool preRenderOnly = gFrameSkip > 0 && s.frameCounter % U32(gFrameSkip) != 0;
      PROFILE_START(RenderFrame);
      renderCanvasFrame(*canvas, preRenderOnly, true);
      PROFILE_END();
      s.frameCounter++;
   }

   network.checkTimeouts();
   updateFrameRate();
   PROFILE_END();

   char simTime[32];
   // Seconds of real time, not simulated time. "%g" keeps six significant digits, so 1234567 ms
   // reads "1234.57".
   std::snprintf(simTime, sizeof(simTime), "%g", F64(F32(accumulatedRealTime * 0.001)));
   Con::setVariable("Sim::Time", simTime);
}
