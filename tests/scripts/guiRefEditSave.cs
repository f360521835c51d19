// The GUI editor on one's own dialog, without a window: load the .gui file, select a
// control, move it as the arrow keys do, add a control, and save the file back.
new GuiControlProfile(GuiDefaultProfile) { fontType = "Liberation Sans"; fontSize = 14; modal = true; };
new GuiCanvas(OffscreenCanvas);
new GuiControl(EditorScreen) { extent = "640 480"; };
OffscreenCanvas.add(EditorScreen);
exec("ui/options.gui");
EditorScreen.add(OptionsDialog);

// The editor lies over the dialog's parent; setRoot names what it edits.
new GuiEditCtrl(DialogEditor) { extent = "640 480"; };
EditorScreen.add(DialogEditor);
DialogEditor.setRoot(OptionsDialog);
function DialogEditor::onSelect(%this, %ctrl)
{
   echo("selected " @ %ctrl.getName() @ " at " @ %ctrl.position);
}

DialogEditor.addSelection(OptionsOk.getId());
DialogEditor.moveSelection(10, -5);   // what Right x 10 and Up x 5 do
DialogEditor.setCurrentAddSet(OptionsDialog);
DialogEditor.addNewCtrl(new GuiTextCtrl(OptionsTitle) { position = "20 20"; extent = "200 24"; text = "Options"; });

// save() rewrites the block between the markers and keeps the rest of the file.
echo("saved: " @ OptionsDialog.save("ui/options.gui"));
%file = new FileObject();
%file.openForRead("ui/options.gui");
while (!%file.isEOF())
   echo("| " @ %file.readLine());
%file.close();
%file.delete();
quit();
