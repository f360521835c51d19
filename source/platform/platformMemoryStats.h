#pragma once
// Counters of the engine heap for benchmarks.
#include "platform/types.h"

/// Blocks the engine heap has handed out since the process started (a reallocation
/// that moves its block counts as one); benchmarks read it to find allocations.
U64 memoryAllocationCount();
