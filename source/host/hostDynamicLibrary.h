#pragma once
// Shared libraries loaded at run time. Only the host layer opens them; other
// folders hold the opaque handle and look symbols up through these calls.
#include "platform/types.h"

namespace Host {

typedef void* DynamicLibrary;

/// Opens a shared library by file name (through the system's library search
/// when the name has no '/'). Null when it cannot be loaded; no message.
/// When keepResident is set, the code stays mapped after closeLibrary, for
/// libraries whose own threads may still run briefly after release.
DynamicLibrary openLibrary(const char* fileName, bool keepResident = false);
/// The address of symbol in library, or null when library or symbol is null or
/// the library does not export it.
void* findLibrarySymbol(DynamicLibrary library, const char* symbol);
/// Releases a library from openLibrary; null does nothing.
void closeLibrary(DynamicLibrary library);

}  // namespace Host
