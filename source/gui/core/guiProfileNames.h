#pragma once
// Profile names that find no profile: each name is reported once, naming the control
// that asked for it. A control that is not registered yet is reported at its onAdd,
// when it has its id and name.
class GuiControl;

namespace GuiProfileNames {
/// Warns that no profile has the name the control asked for (or notes it until the
/// control is registered); a name already reported is not reported again.
void reportMissing(GuiControl* control, const char* profileName);
/// Reports what was noted for the control before it was registered.
void reportNoted(GuiControl* control);
/// Drops what was noted for the control.
void forget(const GuiControl* control);
/// Lets every name be reported again (tests that start over).
void forgetReported();
}  // namespace GuiProfileNames
