#pragma once
// The process: its path, child processes, random bytes, URLs and ending it at once.
#include "platform/types.h"
#include <string>
#include <vector>

namespace Host {

std::string executablePath();
/// Starts program (a path, or a name looked up in PATH) with args after argv[0], without a
/// shell. Returns whether it started. With processId the caller gets the id and must collect
/// the child with waitProcess; without it the child is reaped by reapChildProcesses (the
/// message queue calls it).
bool spawnProcess(const std::string& program, const std::vector<std::string>& args, S32* processId = nullptr);
/// Waits for a child started by spawnProcess; its exit code (128 + signal when killed).
bool waitProcess(S32 processId, S32* exitCode);
/// Collects children that have ended, without waiting.
void reapChildProcesses();
/// Fills size bytes from the operating system's random source; false when it fails.
bool randomBytes(void* buffer, size_t size);
/// Opens a URL in the desktop's browser through xdg-open (no shell, own session).
/// Returns whether xdg-open started. A URL that is empty or starts with '-' is refused.
bool openUrl(const char* url);

/// Registers a function run before the process ends through fatalExit (flushes logs).
/// Hooks run last-registered first; registering one twice has no effect.
void addExitHook(void (*hook)());
void removeExitHook(void (*hook)());
/// Runs the exit hooks, flushes the C streams and ends the process at once with code.
[[noreturn]] void fatalExit(int code);
/// As fatalExit, then ends the process by signal with its default action (exit code
/// 128 + signal should that not end it).
[[noreturn]] void fatalExitBySignal(int signal);
/// Raises SIGTRAP when a debugger is attached; does nothing otherwise.
void debugBreakIfAttached();

}  // namespace Host
