#pragma once
// The GUI editor's process-wide state: whether an editor is awake and which one.
// The editor sets both when it wakes and clears them when it sleeps; controls with
// design-time behaviour read them.
class GuiControl;

/// What controls ask of the awake GUI editor.
class GuiEditorHooks
{
public:
   virtual ~GuiEditorHooks() = default;
   /// The control new controls are added to.
   virtual GuiControl* getCurrentAddSet() = 0;
   /// Makes one control the whole selection.
   virtual void selectSingle(GuiControl* control) = 0;
};

extern bool gGuiEditorAwake;
extern GuiEditorHooks* gAwakeGuiEditor;
