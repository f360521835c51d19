#pragma once
// One running instance per lock name.
#include "platform/types.h"

namespace Host {

/// Takes an exclusive lock on the file "<mutexName>.lock" in $ENGINE_INSTANCE_DIR, else
/// $XDG_RUNTIME_DIR, else the temporary folder. False when another holder has it (this
/// process included) or the file cannot be opened (which is logged with its reason);
/// heldElsewhere, when given, tells the first case. An empty name locks nothing and succeeds.
bool acquireInstanceLock(const char* mutexName, bool* heldElsewhere = nullptr);
void releaseInstanceLock();

}  // namespace Host
