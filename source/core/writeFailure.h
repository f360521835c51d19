#pragma once
// Why a file could not be opened for writing, for error messages.

/// Why ResourceManager::openForWrite(path) has just failed: its refusal of the path,
/// else the system's reason for the failed open.
const char* writeFailureReason(const char* path, bool bareName = false);
