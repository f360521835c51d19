// The remote console's script entry point. No remote console server is built
// into the engine: the function takes its arguments and does nothing, so that
// scripts calling it run unchanged.
#include "console/consoleRegistry.h"

ConsoleFunction(telnetSetParameters, void, 4, 5,
                "(int port, string consolePass, string listenPass)Initialize and open the telnet console.\n\n"
                "@param port        Port to listen on for console connections (0 will shut down listening).\n"
                "@param consolePass Password for read/write access to console.\n"
                "@param listenPass  Password for read access to console."
                "@param remoteEcho  [optional] Enable echoing back to the client, off by default.")
{
}
