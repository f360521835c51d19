// Buttons driven from script: radio groups among siblings, toggles bound to a
// variable, the order of "onClick" and Command, inactive buttons, the check box's
// inactive third state, and a Command that deletes the button's own dialog.
$GUI::fontCacheDirectory = "";
new GuiControlProfile(GuiDefaultProfile) { fontType = "Liberation Sans"; fontSize = 14; };
new GuiCanvas(Offscreen);

function states(%set)
{
   %s = "";
   for (%i = 0; %i < %set.getCount(); %i++)
      %s = %s @ %set.getObject(%i).getValue();
   return %s;
}

// Three radio buttons of group 1 and one of group 2 under one parent.
new GuiControl(Radios)
{
   new GuiButtonCtrl(R1) { buttonType = "RadioButton"; groupNum = 1; };
   new GuiButtonCtrl(R2) { buttonType = "RadioButton"; groupNum = 1; };
   new GuiRadioCtrl(R3) { groupNum = 1; };
   new GuiRadioCtrl(G2) { groupNum = 2; };
};
G2.performClick();
R1.performClick();
echo("radio: " @ states(Radios));
R3.performClick();
echo("radio: " @ states(Radios));
R2.setStateOn(true);
echo("radio: " @ states(Radios));

// A toggle flips its variable and takes the variable's value at wake.
$toggleVar = 1;
new GuiButtonCtrl(Toggle) { buttonType = "ToggleButton"; variable = "$toggleVar"; };
Offscreen.add(Toggle);
echo("toggle at wake: " @ Toggle.getValue());
Toggle.performClick();
echo("toggle: " @ $toggleVar @ " " @ Toggle.getValue());
Toggle.performClick();
echo("toggle: " @ $toggleVar @ " " @ Toggle.getValue());
Toggle.setValue(0);
echo("setValue: " @ $toggleVar);

// "onClick" runs before the Command, which sees $ThisControl.
function Clicker::onClick(%this) { echo("onClick " @ %this.getName()); }
function Clicker::onAction(%this) { echo("onAction is not called when a Command is set"); }
new GuiButtonCtrl(Clicker) { command = "echo(\"command \" @ $ThisControl.getName());"; };
Clicker.performClick();
function Plain::onAction(%this) { echo("onAction " @ %this.getName()); }
new GuiButtonBaseCtrl(Plain);
Plain.performClick();
echo("caption: " @ Plain.getText() @ ", " @ Clicker.getText() @ "., extent " @ Clicker.getExtent());
Plain.setText("Other");
echo("caption: " @ Plain.getText());

// An inactive button does nothing when clicked.
Clicker.setActive(false);
Clicker.performClick();
echo("inactive click done");

// The check box's third state.
new GuiCheckBoxCtrl(Check) { useInactiveState = true; variable = "$checkVar"; command = "echo(\"check command\");"; };
Check.setStateOn(-1);
echo("check: " @ Check.getValue() @ " active " @ Check.isActive());
for (%i = 0; %i < 3; %i++)
{
   Check.performClick();
   echo("check: " @ Check.getValue() @ " var " @ $checkVar);
}
Check.setStateOn(1);
Check.setStateOn(-1);
echo("greyed: " @ Check.getValue());
Check.setActive(true);
echo("state kept: " @ Check.getValue());
Check.setStateOn("TRUE");
echo("check: " @ Check.getValue());
new GuiCheckBoxCtrl(PlainCheck);
PlainCheck.setStateOn(-1);
echo("plain check: " @ PlainCheck.getValue() @ " type " @ PlainCheck.buttonType);

// A Command deleting the button's own dialog.
new GuiControl(Dialog) { new GuiButtonCtrl(CloseButton) { command = "Dialog.delete();"; }; };
function CloseButton::onClick(%this) { echo("closing"); }
Offscreen.add(Dialog);
CloseButton.performClick();
echo("dialog gone: " @ !isObject(Dialog) @ !isObject(CloseButton));
new GuiControl(Dialog2) { new GuiButtonCtrl(CloseButton2); };
function CloseButton2::onClick(%this) { Dialog2.delete(); }
CloseButton2.performClick();
echo("dialog gone in onClick: " @ !isObject(Dialog2));
quit();
