// Script functions of the engine heap.
#include "platform/platformMemory.h"
#include "console/consoleRegistry.h"

ConsoleFunction(FreeMemoryDump, void, 1, 1, "FreeMemoryDump();")
{
   freeMemoryDump();
}
