#pragma once
// Hooks between the window, the video manager and the layers above them, installed at
// start-up.
#include "platform/types.h"

/// Services of the display layer and CD audio the window procedure calls; each is null
/// until its subsystem sets it.
struct WindowHooks
{
   /// The application gained the foreground (the video manager's reactivation). When
   /// null, the input manager's reactivation runs in its place.
   void (*videoReactivate)() = nullptr;
   /// The application lost the foreground. When null, input is deactivated and the input
   /// manager disabled in its place.
   void (*videoDeactivate)() = nullptr;
   /// Whether the display is full screen (null: windowed).
   bool (*videoIsFullScreen)() = nullptr;
   /// A CD play finished successfully on the device.
   void (*redBookNotify)(U32 deviceId) = nullptr;
   /// Stops every sound (installed by the sound layer; null: nothing plays).
   void (*stopAllSounds)() = nullptr;
   /// The game's part of a reactivation: input back on, redraw on, canvas repainted.
   void (*reactivateGameWindow)() = nullptr;
   /// Input off and the input manager disabled, for the video manager's deactivation
   /// (installed by the input layer).
   void (*deactivateInput)() = nullptr;
};

extern WindowHooks gWindowHooks;
