// Small process services: the browser, alert boxes and the build query.
#include "platform/platform.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "host/hostMessageBox.h"
#include "host/hostProcess.h"

namespace Platform {

bool openWebBrowser(const char* url)
{
   // The URL is handed over as one argument, never through a shell.
   if (!url || !Host::openUrl(url))
   {
      Con::errorf("Platform::openWebBrowser - could not start the web browser.");
      return false;
   }
   return true;
}

void alertMessage(const char* caption, const char* message)
{
   Host::showSystemCursor();
   Host::messageBox(caption, message, Host::MBOk);
}

bool isKoreanBuild()
{
   // The registry value that marks the Korean build does not exist on this platform.
   return false;
}

}  // namespace Platform

ConsoleFunction(isKoreanBuild, bool, 1, 1, "isKoreanBuild()")
{
   return Platform::isKoreanBuild();
}
