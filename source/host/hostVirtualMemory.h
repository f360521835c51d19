#pragma once
// Reserved and committed address space.
#include "platform/types.h"

namespace Host {

/// Reserves bytes of address space with no access and no backing store; null when refused.
void* reserveAddressSpace(U64 bytes);
/// Makes part of a reservation readable and writable (page-aligned address and size).
bool commitAddressSpace(void* address, U64 bytes);
/// Returns a whole reservation to the system.
void releaseAddressSpace(void* address, U64 bytes);
/// Bytes in a page of the address space.
U32 pageSize();

}  // namespace Host
