// Address-space reservation for the engine heap's arena.
#include "host/hostVirtualMemory.h"
#include <sys/mman.h>
#include <unistd.h>

namespace Host {

// Reserving maps private, anonymous pages without access, so touching them faults until
// commitAddressSpace opens that part; no size is recorded here, so the caller must keep it for
// releaseAddressSpace.
void* reserveAddressSpace(U64 bytes)
{
   void* p = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
   return p == MAP_FAILED ? nullptr : p;
}

bool commitAddressSpace(void* address, U64 bytes)
{
   return ::mprotect(address, bytes, PROT_READ | PROT_WRITE) == 0;
}

void releaseAddressSpace(void* address, U64 bytes)
{
   if (address)
      ::munmap(address, bytes);
}

U32 pageSize()
{
   static const U32 size = U32(::sysconf(_SC_PAGESIZE));
   return size;
}

}  // namespace Host
