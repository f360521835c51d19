#pragma once
// Why a control's onWake failed: recorded by the control that refuses, printed by
// GuiControl::awaken. One reason for the process, like errno: GUI (main) thread
// only; awaken clears it before every onWake and takes it right after a failed one,
// so a reason never outlives the wake that set it.
#include "platform/types.h"

#include <string>

class GuiControlProfile;

namespace GuiWakeFailure {

/// Records why the onWake running now fails (printf format).
void set(const char* format, ...);
/// Fails a wake for a profile whose bitmap array has fewer cells than needed,
/// naming the profile, its bitmap and both counts; always false.
bool forCells(GuiControlProfile* profile, S32 found, S32 needed);
/// The recorded reason, cleared; empty when none was recorded.
std::string take();

}  // namespace GuiWakeFailure
