// ---- The GUI editor ----
// F2 lays the editor and its rulers over the demo dialog. Click a control to select it,
// drag its knobs to size it, drag it to move it (shift locks an axis), right-click a
// container to work inside it. The bar at the bottom adds a control of the class picked
// in the list and saves the dialog as script; -load <file> starts the demo with a saved
// dialog in place of the built-in one.

function guiEditorLoadArgument()
{
   for (%i = 1; %i < $Game::argc - 1; %i++)
      if ($Game::argv[%i] $= "-load")
         return $Game::argv[%i + 1];
   return "";
}

// Echoes a control tree: class, name, position, extent and text of every control.
function guiEditorDump(%ctrl, %indent)
{
   echo(%indent @ %ctrl.getClassName() SPC %ctrl.getName() SPC "@" SPC %ctrl.position SPC "x" SPC %ctrl.extent SPC
        "\"" @ %ctrl.text @ "\"");
   for (%i = 0; %i < %ctrl.getCount(); %i++)
      guiEditorDump(%ctrl.getObject(%i), %indent @ "  ");
}

// Replaces the built-in dialog by one saved from the editor.
function guiEditorLoadDialog(%file)
{
   if (isObject(DemoDialog))
      DemoDialog.delete();
   exec(%file);
   if (!isObject(DemoDialog))
   {
      error("GUI editor: " @ %file @ " does not define DemoDialog");
      return;
   }
   DemoDialogLayer.add(DemoDialog);
   echo("Dialog loaded from " @ %file @ ":");
   guiEditorDump(DemoDialog, "| ");
}

function guiEditorCreate()
{
   new GuiControlProfile(GuiEditorProfile) { opaque = false; modal = true; canKeyFocus = true; };
   new GuiControlProfile(GuiEditorBarProfile) { opaque = true; modal = true; fillColor = "60 60 60 255"; border = 1;
      borderColor = "200 200 200 255"; fontColor = "255 255 255 255"; fontColorHL = "255 255 0 255"; };
   new GuiControl(GuiEditorLayer)
   {
      profile = DemoLayerProfile;
      horizSizing = "width";
      vertSizing = "height";
      extent = DemoScreen.extent;
      new GuiEditCtrl(GuiEditor)
      {
         profile = GuiEditorProfile;
         horizSizing = "width";
         vertSizing = "height";
         extent = DemoScreen.extent;
      };
      new GuiEditorRuler(GuiEditorTopRuler) { position = "20 0"; extent = getWord(DemoScreen.extent, 0) - 20 SPC 16; };
      new GuiEditorRuler(GuiEditorLeftRuler) { position = "0 20"; extent = 16 SPC getWord(DemoScreen.extent, 1) - 60; };
      new GuiControl(GuiEditorBar)
      {
         profile = GuiEditorBarProfile;
         position = 0 SPC getWord(DemoScreen.extent, 1) - 36;
         extent = getWord(DemoScreen.extent, 0) SPC 36;
         new GuiControlListPopUp(GuiEditorClassList)
         {
            profile = GuiEditorBarProfile;
            position = "8 6";
            extent = "200 24";
         };
         new GuiButtonCtrl(GuiEditorAddButton)
         {
            profile = GuiEditorBarProfile;
            position = "216 6";
            extent = "80 24";
            text = "Add";
            command = "guiEditorAdd();";
         };
         new GuiButtonCtrl(GuiEditorSaveButton)
         {
            profile = GuiEditorBarProfile;
            position = "304 6";
            extent = "80 24";
            text = "Save";
            command = "guiEditorSave();";
         };
         new GuiTextCtrl(GuiEditorStatus)
         {
            profile = GuiEditorBarProfile;
            position = "392 6";
            extent = getWord(DemoScreen.extent, 0) - 400 SPC 24;
            text = "F2 closes the editor.";
         };
      };
   };
   GuiEditorClassList.setText("GuiButtonCtrl");
}

function toggleGuiEditor(%make)
{
   if (!%make)
      return;
   if (!isObject(GuiEditorLayer))
      guiEditorCreate();
   if (GuiEditorLayer.isAwake())
   {
      Canvas.popDialog(GuiEditorLayer);
      echo("GUI editor closed.");
      return;
   }
   Canvas.pushDialog(GuiEditorLayer);
   GuiEditor.setRoot(DemoDialogLayer);
   echo("GUI editor open over " @ DemoScreen.extent @ ".");
}

function GuiEditor::onSelect(%this, %ctrl)
{
   %text = "Selected " @ %ctrl.getClassName() SPC %ctrl.getName() @ " at " @ %ctrl.position @ " size " @ %ctrl.extent;
   GuiEditorStatus.setText(%text);
   echo(%text);
}

function GuiEditor::onAddSelected(%this, %ctrl)
{
   echo("Added to the selection: " @ %ctrl.getClassName() SPC %ctrl.getName());
}

function GuiEditor::onDelete(%this)
{
   echo("Deleting " @ %this.getSelected());
}

function guiEditorIsIdentifier(%text)
{
   %letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
   if (%text $= "" || strpos(%letters, getSubStr(%text, 0, 1)) < 0)
      return false;
   for (%i = 1; %i < strlen(%text); %i++)
      if (strpos(%letters @ "0123456789", getSubStr(%text, %i, 1)) < 0)
         return false;
   return true;
}

function guiEditorAdd()
{
   %class = GuiEditorClassList.getText();
   // The list holds class names only; anything else is refused.
   if (!guiEditorIsIdentifier(%class))
   {
      error("GUI editor: no control class picked");
      return;
   }
   %ctrl = eval("return new " @ %class @ "();");
   if (!isObject(%ctrl))
      return;
   %ctrl.position = "10 100";
   %ctrl.extent = "80 24";
   %ctrl.text = "New";
   GuiEditor.setCurrentAddSet(DemoDialog);
   GuiEditor.addNewCtrl(%ctrl);
   echo("Added a " @ %class @ ".");
}

function guiEditorSave()
{
   %file = "edited/demoDialog.gui";
   if (!DemoDialog.save(%file))
   {
      error("GUI editor: could not save " @ %file);
      return;
   }
   echo("Dialog saved to " @ %file @ ":");
   guiEditorDump(DemoDialog, "| ");
}

GlobalActionMap.bind(keyboard, "f2", toggleGuiEditor);
