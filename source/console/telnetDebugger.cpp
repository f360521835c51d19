// The remote script debugger's script entry points. No debugger server is built
// into the engine, so no client ever connects, no breakpoint is ever placed and
// the interpreter's debugger hooks never fire. The functions take their
// arguments and do nothing, so that scripts calling them run unchanged.
#include "console/consoleRegistry.h"

ConsoleFunction(dbgSetParameters, void, 3, 4,
                "(int port, string password, bool waitForClient)Open a debug server port on the specified port, "
                "requiring the specified password, and optionally waiting for the debug client to connect.")
{
   // Never waits for a client: none can connect.
}

ConsoleFunction(dbgIsConnected, bool, 1, 1,
                "()Returns true if a script debugging client is connected else return false.")
{
   return false;
}

ConsoleFunction(dbgDisconnect, void, 1, 1, "()Forcibly disconnects any attached script debugging client.")
{
}
