// Small process services: the browser, alert boxes and the build query.
#include "platform/platform.h"
#include "host/hostLog.h"
#include "host/hostMessageBox.h"
#include "host/hostProcess.h"

namespace Platform {

bool openWebBrowser(const char* url)
{
   // The URL is handed over as one argument, never through a shell.
   if (!url || !Host::openUrl(url))
   {
      LogSink::errorf("Platform::openWebBrowser - could not start the web browser.");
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

