// The console log view shown in a scroll container while lines are printed: frame cost
// at 1,000 and at 100,000 lines of log, the view following the newest line.
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/objects/simManager.h"
#include "gui/controls/guiConsole.h"
#include "gui/core/guiCanvas.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

unsigned long long nowNanos()
{
   return static_cast<unsigned long long>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
         .count());
}

/// Prints lines until the log holds count, then frames with one new line each.
void consoleFrames(U32 count, U32 frames)
{
   const ConsoleLogEntry* entries;
   U32 held;
   Con::lockLogBuffer(entries, held);
   Con::unlockLogBuffer();
   const unsigned long long printStart = nowNanos();
   for (U32 i = held; i < count; i++)
      Con::printf("log line %u: the quick brown fox jumps over the lazy dog", i);
   const double printUs = count > held ? (nowNanos() - printStart) / 1e3 / (count - held) : 0.0;
   gCanvas->renderFrame(false, true);
   const unsigned long long start = nowNanos();
   for (U32 i = 0; i < frames; i++)
   {
      Con::printf("frame line %u", i);
      gCanvas->renderFrame(false, true);
   }
   const double frameMs = (nowNanos() - start) / 1e6 / frames;
   std::printf("console %6u lines: print %.3f us/line, frame with one new line %.3f ms\n", count, printUs, frameMs);
}

}  // namespace

void benchConsole(U32 frames)
{
   Con::clearLogBuffer();
   Con::evaluate("new GuiControl(ConsoleScreen) { profile = GuiDefaultProfile; extent = \"800 600\";"
                 "   new GuiScrollCtrl(ConsoleScroll) { profile = GuiDefaultProfile; position = \"50 50\";"
                 "      extent = \"700 500\"; hScrollBar = \"dynamic\";"
                 "      new GuiConsole(ConsoleView) { profile = GuiDefaultProfile; }; }; };");
   gCanvas->setContent(dynamic_cast<GuiControl*>(Sim::findObject("ConsoleScreen")));
   consoleFrames(1000, frames);
   consoleFrames(100000, frames);
   Sim::findObject("ConsoleScreen")->deleteObject();
   Con::clearLogBuffer();
}
