#pragma once
// Localised texts of controls: the id a console variable holds and its text in the
// control's language table.
class GuiControl;

/// The id the named console variable holds; -1 when it is empty or holds -1.
int readTextID(const char* idVariable);
/// The text of the id in the control's language table, or null.
const char* findLocalisedText(GuiControl* control, int id);
