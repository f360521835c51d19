// The text edit line without a window: its text, cursor, value and validation, and
// texts far longer than a label holds.

new GuiTextEditCtrl(Edit) {
   text = "hello";
   validate = "echo(\"validate ran\");";
   historySize = 3;
};
echo("text: " @ Edit.getText() @ " / cursor " @ Edit.getCursorPos() @ " / value " @ Edit.getValue());
echo("fields: " @ Edit.historySize @ " / " @ Edit.password @ " / " @ Edit.passwordMask @ " / " @ Edit.tabComplete);

// The cursor is clamped to the text.
Edit.setCursorPos(-5);
echo("setCursorPos(-5): " @ Edit.getCursorPos());
Edit.setCursorPos(99);
echo("setCursorPos(99): " @ Edit.getCursorPos());
Edit.setCursorPos(2);
echo("setCursorPos(2): " @ Edit.getCursorPos());

// setValue puts the cursor at the end and runs no command.
Edit.command = "echo(\"command ran\");";
Edit.setValue("abc");
echo("setValue: " @ Edit.getValue() @ " / cursor " @ Edit.getCursorPos());
Edit.setValue("");
echo("setValue empty: [" @ Edit.getValue() @ "] / cursor " @ Edit.getCursorPos() @ " / getText [" @ Edit.getText() @ "]");
Edit.setText("wörd");
echo("setText: " @ Edit.getText() @ " / cursor " @ Edit.getCursorPos());

Edit.forceValidateText();
Edit.validate = "";
Edit.forceValidateText();

// Commands keep their letter case.
Edit.escapeCommand = "echo(\"Escape\");";
echo("escapeCommand: " @ Edit.escapeCommand);

// A value far longer than a label: getValue returns it whole, getText its first 1024 bytes.
%long = "0123456789";
for (%i = 0; %i < 4; %i++)
   %long = %long @ %long @ %long @ %long @ %long @ %long @ %long @ %long @ %long @ %long;
Edit.setValue(%long);
echo("long: " @ strlen(Edit.getValue()) @ " / getText " @ strlen(Edit.getText()) @ " / cursor " @ Edit.getCursorPos());
Edit.setText(%long);
// Without a profile the label keeps its text; the edit buffer takes the whole text.
echo("long setText: " @ strlen(Edit.getValue()) @ " / label " @ Edit.text);

// The history size counts only when set before the control is added.
Edit.historySize = 1000;
echo("historySize: " @ Edit.historySize);
Edit.delete();
quit();
