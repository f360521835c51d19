// Script functions of the engine heap.
#include "platform/platformMemory.h"
#include "platform/engineHeap.h"
#include "console/consoleRegistry.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>

ConsoleFunction(FreeMemoryDump, void, 1, 1, "FreeMemoryDump();")
{
   freeMemoryDump();
}
