#pragma once
// SDL2, opened on the first call into it (a window, a joystick, a message box). A run
// that needs none of them never maps the library or the many libraries it pulls in,
// which is most of the cost of starting a script that only computes and quits.
#include <SDL.h>

#include <type_traits>

namespace Host {

// The SDL functions the host layer calls.
#define HOST_SDL_FUNCTIONS(X) \
   X(CaptureMouse) X(CreateWindow) X(DestroyWindow) X(GL_CreateContext) \
   X(GL_DeleteContext) X(GL_GetCurrentContext) X(GL_GetCurrentWindow) \
   X(GL_GetProcAddress) X(GL_GetSwapInterval) X(GL_MakeCurrent) X(GL_SetAttribute) \
   X(GL_SetSwapInterval) X(GL_SwapWindow) X(GetClipboardText) X(GetDesktopDisplayMode) \
   X(GetDisplayMode) X(GetDisplayUsableBounds) X(GetError) X(GetGlobalMouseState) \
   X(GetKeyboardState) X(GetModState) X(GetNumDisplayModes) X(GetTicks) \
   X(GetWindowBordersSize) X(GetWindowFlags) X(GetWindowGammaRamp) X(GetWindowPosition) \
   X(GetWindowSize) X(HasClipboardText) X(InitSubSystem) X(JoystickClose) \
   X(JoystickGetAttached) X(JoystickGetAxis) X(JoystickGetButton) \
   X(JoystickGetDeviceType) X(JoystickGetHat) X(JoystickNameForIndex) X(JoystickNumAxes) \
   X(JoystickNumButtons) X(JoystickNumHats) X(JoystickOpen) X(JoystickUpdate) \
   X(MaximizeWindow) X(MinimizeWindow) X(NumJoysticks) X(PeepEvents) X(PollEvent) \
   X(PumpEvents) X(PushEvent) X(Quit) X(QuitSubSystem) X(RaiseWindow) X(RestoreWindow) \
   X(SetClipboardText) X(SetHint) X(SetWindowBordered) X(SetWindowDisplayMode) \
   X(SetWindowFullscreen) X(SetWindowGammaRamp) X(SetWindowGrab) X(SetWindowMouseRect) \
   X(SetWindowPosition) X(SetWindowSize) X(SetWindowTitle) X(ShowCursor) \
   X(ShowMessageBox) X(ShowWindow) X(StopTextInput) X(WaitEventTimeout) \
   X(WarpMouseGlobal) X(WasInit) X(free)

struct SdlApi;
/// The SDL entry points. Each starts on a stand-in that opens the library on the first
/// call and forwards to the real function, or answers "could not" (-1 for SDL's int
/// status results, "" for texts, else zero or null) when the library cannot be opened.
extern SdlApi gSdl;
bool loadSdl();

template <auto Member, typename F> struct SdlFirstCall;
template <auto Member, typename R, typename... A> struct SdlFirstCall<Member, R (*)(A...)>
{
   static R call(A... args)
   {
      if (loadSdl())
         return (gSdl.*Member)(args...);
      if constexpr (std::is_same_v<R, int>)
         return -1;
      else if constexpr (std::is_same_v<R, const char*>)
         return "";
      else if constexpr (!std::is_void_v<R>)
         return R{};
   }
};

struct SdlApi
{
#define HOST_SDL_MEMBER(name) \
   decltype(&::SDL_##name) name = &SdlFirstCall<&SdlApi::name, decltype(&::SDL_##name)>::call;
   HOST_SDL_FUNCTIONS(HOST_SDL_MEMBER)
#undef HOST_SDL_MEMBER
};

/// Opens SDL2 on the first call and fills gSdl. False when the library or one of its
/// functions is missing; gSdl.GetError() then says why and later calls try no more.
/// Cheap after the first call.
bool loadSdl();

/// True when SDL2 is already mapped into the process (opening it then costs nothing).
bool sdlInProcess();

}  // namespace Host
