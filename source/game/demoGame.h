#pragma once
// The program's game object: start-up, the main loop with its time step, and shutdown.
#include "platform/gameInterface.h"

class CanvasService;

class DemoGame : public GameInterface
{
public:
   S32 main(S32 argc, const char** argv) override;

   void textureKill() override;
   void textureResurrect() override;
   void refreshWindow() override;

   void processPacketReceiveEvent(const PacketReceiveEvent* event) override;
   void processMouseMoveEvent(const MouseMoveEvent* event) override;
   void processInputEvent(const InputEvent* event) override;
   void processQuitEvent() override;
   void processTimeEvent(const TimeEvent* event) override;
   void processConsoleEvent(const ConsoleEvent* event) override;
   void processConnectionAcceptEvent(const ConnectionAcceptEvent* event) override;
   void processConnectedReceiveEvent(const ConnectedReceiveEvent* event) override;
   void processConnectionStateEvent(const ConnectionStateEvent* event) override;

   /// One pass of the main loop: journal step, network poll, platform step, time check,
   /// then the dispatch of everything posted so far.
   void runLoopPass();
   /// Posts a TimeEvent when more real time than "pref::timeManagerProcessInterval" has
   /// passed since the last one.
   void checkTime();
   /// Without a window, waits while nothing is due: at most until the next scheduled
   /// simulation event or the next server interval, returning early when a socket has
   /// something to do.
   void idleWait();
};

// ---- Time processing --------------------------------------------------------------

/// Longest real time one time event accounts for; the rest is lost.
static const U32 MaxTimeEventMs = 1024;
/// Server network steps happen when the server time enters a new interval of this size.
static const U32 ServerIntervalMs = 32;
/// Minimum wall-clock time between two sound-source updates.
static const U32 AudioUpdateIntervalMs = 125;

/// Sum of the clamped elapsed times of all time events: the game's real-time clock.
extern U32 accumulatedRealTime;
/// Reads accumulatedRealTime: the source the game installs as the GUI's game clock.
U32 readAccumulatedRealTime();

/// The frame is rendered only while set; cleared when a full-screen game is switched
/// away from, set again when the game window is reactivated.
extern bool gRedrawEnabled;

/// Native values of "timeScale", "timeAdvance", "frameSkip" and
/// "pref::timeManagerProcessInterval".
extern F32 gTimeScale;
extern S32 gTimeAdvance;
extern S32 gFrameSkip;
extern S32 gTimeManagerProcessInterval;

/// Clocks and counters of the time step.
struct TimeProcessState
{
   U32 serverTime = 0;           ///< sum of all simulated-time deltas
   U32 lastServerInterval = 0;   ///< server time rounded down to ServerIntervalMs at the last server step
   U32 frameCounter = 0;         ///< time events that reached the render step
   U32 lastAudioUpdate = 0;      ///< real-time clock at the last sound-source update

   // Frame-rate statistics (seconds).
   bool fpsInitialised = false;
   U32 fpsFrames = 0;
   F64 fpsLastReal = 0.0;
   F64 fpsLastVirtual = 0.0;
   F64 fpsRealPeriod = 0.0;
   F64 fpsVirtualPeriod = 0.0;
   F64 fpsNextReport = 0.0;
};
extern TimeProcessState gTimeProcessState;

/// Simulated milliseconds for a time event of elapsedMs real milliseconds: timeAdvance
/// when it is above 0, else elapsedMs scaled by timeScale and truncated; 0 when the
/// scale is not a positive finite number.
U32 computeTimeDelta(U32 elapsedMs, F32 timeScale, S32 timeAdvance);

/// Longest single wait of an idle pass, so that quitting and input that wakes nothing
/// (text console, other threads' events) are seen soon.
static const U32 MaxIdleWaitMs = 100;

/// Real milliseconds an idle pass may wait: until the next scheduled event (simLeftMs of
/// simulated time away, when hasEvent) at timeScale, at most ServerIntervalMs, but never
/// before the time check can post (processInterval), less the pendingMs of real time not
/// yet posted, and at most MaxIdleWaitMs; 0 when something is due now.
U32 computeIdleWait(bool hasEvent, U32 simLeftMs, F32 timeScale, U32 pendingMs, S32 processInterval);

/// Sets every clock and counter of the time step back to its start value.
void resetTimeProcessing();

/// Binds "pref::timeManagerProcessInterval" (library initialisation).
void registerTimeManagerVariables();
/// Binds "timeScale", "timeAdvance" and "frameSkip" (game initialisation).
void registerMainLoopVariables();

/// Draws the canvas's frame, swapping it onto the screen when swapBuffers; nothing
/// while a frame is being drawn already (a script called during the drawing).
void renderCanvasFrame(CanvasService& canvas, bool preRenderOnly, bool swapBuffers);

/// Called when the game window regains the foreground: re-enables input, allows drawing
/// again and asks the canvas to repaint everything.
void reactivateGameWindow();

// ---- Start-up and shutdown ----------------------------------------------------------

/// Library initialisation; always succeeds.
bool initLibraries();
/// Game initialisation; returns whether the entry script ran.
bool initGame(S32 argc, const char** argv);
/// Calls "onExit", shuts the simulation down, then the libraries.
void shutdownGame();
void shutdownLibraries();
