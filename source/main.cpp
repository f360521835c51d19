// Process entry of the engine executable.
#include "host/hostMessageQueue.h"
#include "platform/platform.h"

int main(int argc, char** argv)
{
   // SIGINT and SIGTERM become the quit message, so the game shuts down in order.
   Host::installSignalHandlers();
   return Platform::processEntry(argc, const_cast<const char**>(argv));
}
