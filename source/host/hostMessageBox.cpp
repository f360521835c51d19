// Modal message boxes through SDL, or stderr when there is no display.
#include "host/hostMessageBox.h"
#include "host/hostSdl.h"
#include <cstdio>
#include <cstdlib>

namespace Host {

namespace {
// An empty variable counts as unset; either X11 or Wayland is enough.
bool hasDisplay()
{
   const char* x = std::getenv("DISPLAY");
   const char* w = std::getenv("WAYLAND_DISPLAY");
   return (x && x[0]) || (w && w[0]);
}

// The answer when nobody can choose: MBRetryCancel gives MRCancel, so a caller that loops on
// MRRetry stops.
MessageBoxResult defaultResult(MessageBoxButtons buttons)
{
   switch (buttons)
   {
   case MBOkCancel:
   case MBRetryCancel:
      return MRCancel;
   case MBYesNo:
      return MRNo;
   case MBOk:
   default:
      return MROk;
   }
}
}  // namespace

MessageBoxResult messageBox(const char* caption, const char* text, MessageBoxButtons buttons)
{
   caption = caption ? caption : "";
   text = text ? text : "";
   // The mere presence of ENGINE_NO_MESSAGE_BOX counts, even with an empty value. This test comes
   // before loadSdl, so no attempt to load SDL is made here without a display.
   if (std::getenv("ENGINE_NO_MESSAGE_BOX") || !hasDisplay())
   {
      std::fprintf(stderr, "%s: %s\n", caption, text);
      std::fflush(stderr);
      return defaultResult(buttons);
   }

   // Two slots cover the largest set below; a set with a third button needs a larger array.
   SDL_MessageBoxButtonData data[2];
   int count = 0;
   // The result value doubles as SDL's button id, so the chosen id casts straight back.
   auto add = [&](MessageBoxResult id, const char* label, Uint32 flags) {
      data[count].flags = flags;
      data[count].buttonid = int(id);
      data[count].text = label;
      ++count;
   };
   const Uint32 enter = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
   const Uint32 escape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
   switch (buttons)
   {
   case MBOkCancel:
      add(MROk, "OK", enter);
      add(MRCancel, "Cancel", escape);
      break;
   case MBRetryCancel:
      add(MRRetry, "Retry", enter);
      add(MRCancel, "Cancel", escape);
      break;
   case MBYesNo:
      add(MRYes, "Yes", enter);
      add(MRNo, "No", escape);
      break;
   case MBOk:
   default:
      add(MROk, "OK", enter | escape);
      break;
   }

   SDL_MessageBoxData box = {};
   box.flags = SDL_MESSAGEBOX_INFORMATION;
   box.window = nullptr;
   box.title = caption;
   box.message = text;
   box.numbuttons = count;
   box.buttons = data;
   // MROk is 0, so only a negative value can mean that no button was chosen.
   int chosen = -1;
   if (!loadSdl() || gSdl.ShowMessageBox(&box, &chosen) != 0 || chosen < 0)
   {
      // The display could not show it (closed without a choice counts as the default).
      std::fprintf(stderr, "%s: %s\n", caption, text);
      std::fflush(stderr);
      return defaultResult(buttons);
   }
   return MessageBoxResult(chosen);
}

void showSystemCursor()
{
   // SDL_WasInit returns the initialised part of the mask, so zero means video is not up.
   if (gSdl.WasInit(SDL_INIT_VIDEO))
      gSdl.ShowCursor(SDL_ENABLE);
}

}  // namespace Host
