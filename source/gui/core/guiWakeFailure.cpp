/*
 * Holds one reason string for the whole process, which a refusing control writes and its waker
 * collects. set formats the text and replaces the previous one, forCells picks one of three
 * wordings and stores it through set, and take hands the text over, leaving the slot empty.
 */
#include "gui/core/guiWakeFailure.h"
#include "gui/core/guiProfiles.h"

#include <cstdarg>
#include <cstdio>

namespace GuiWakeFailure {

namespace {
std::string gReason;
}

void set(const char* format, ...)
{
   char text[512];
   va_list args;
   va_start(args, format);
   // A longer message is cut to 511 characters and still ends with a zero.
   std::vsnprintf(text, sizeof(text), format, args);
   va_end(args);
   gReason = text;
}

bool forCells(GuiControlProfile* profile, S32 found, S32 needed)
{
   const char* bitmap = profile && profile->mBitmapName ? profile->mBitmapName : "";
   const char* name = profile && profile->getName() ? profile->getName() : "";
   const char* cells = needed == 1 ? "cell" : "cells";
   // From the second branch on, the bitmap name is not empty, which implies that profile is not
   // null.
   if (!bitmap[0])
      set("profile '%s' names no bitmap; it needs a bitmap array of %d %s", name, needed, cells);
   else if (!profile->mTextureHandle.getBitmap())
      set("profile '%s': bitmap '%s' could not be loaded; it needs a bitmap array of %d %s", name, bitmap, needed,
          cells);
   else
      set("profile '%s': bitmap array '%s' has %d cells, needs %d", name, bitmap, found, needed);
   return false;
}

std::string take()
{
   std::string reason;
   reason.swap(gReason);
   return reason;
}

}  // namespace GuiWakeFailure
