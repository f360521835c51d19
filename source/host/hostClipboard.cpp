// The system clipboard's text through SDL. It is reachable only while SDL video
// is up (the game window exists); without it both calls fail.
#include "host/host.h"
#include <SDL.h>

namespace Host {

bool getClipboardText(std::string& text)
{
   text.clear();
   if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText())
      return false;
   char* clip = SDL_GetClipboardText();
   if (!clip)
      return false;
   text = clip;
   SDL_free(clip);
   return true;
}

bool setClipboardText(const char* text)
{
   if (!text || !SDL_WasInit(SDL_INIT_VIDEO))
      return false;
   return SDL_SetClipboardText(text) == 0;
}

}  // namespace Host
