#pragma once
// The host layer: the engine's own small interfaces over the operating system, one
// header per subject. Only code in source/host touches SDL2, POSIX, dlopen and FreeType.
#include "host/hostClipboard.h"
#include "host/hostClock.h"
#include "host/hostInstanceLock.h"
#include "host/hostMessageBox.h"
#include "host/hostMessageQueue.h"
#include "host/hostProcess.h"
#include "host/hostSync.h"
#include "host/hostVirtualMemory.h"
