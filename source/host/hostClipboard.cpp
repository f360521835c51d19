// The system clipboard's text through SDL. It is reachable only while SDL video
// is up (the game window exists); without it both calls fail.
#include "host/hostClipboard.h"
#include "host/hostSdl.h"

namespace Host {

bool getClipboardText(std::string& text)
{
   text.clear();
   if (!gSdl.WasInit(SDL_INIT_VIDEO) || !gSdl.HasClipboardText())
      return false;
   char* clip = gSdl.GetClipboardText();
   if (!clip)
      return false;
   text = clip;
   gSdl.free(clip);
   return true;
}

bool setClipboardText(const char* text)
{
   if (!text || !gSdl.WasInit(SDL_INIT_VIDEO))
      return false;
   return gSdl.SetClipboardText(text) == 0;
}

}  // namespace Host
