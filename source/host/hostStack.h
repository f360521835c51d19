#pragma once
// The bounds of the calling thread's stack.
#include "platform/types.h"

namespace Host {

/// The lowest address the calling thread's stack may grow down to (for the
/// main thread, as far as its size limit allows), or 0 when it is not known.
/// Asked once per thread.
U64 stackLowest();

}  // namespace Host
