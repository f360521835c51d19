// The GUI editor's process-wide state.
#include "gui/editor/guiEditorState.h"

bool gGuiEditorAwake = false;
GuiEditorHooks* gAwakeGuiEditor = nullptr;
