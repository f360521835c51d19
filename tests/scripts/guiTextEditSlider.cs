// The text edit slider's value from script: clamped to its range and shown through its
// format, which takes one floating conversion and falls back to "%3.2f" otherwise.
$GUI::fontCacheDirectory = "";
new GuiControlProfile(GuiDefaultProfile) { fontType = "Liberation Sans"; fontSize = 14; };

new GuiTextEditSliderCtrl(S) { profile = GuiDefaultProfile; range = "0 1"; increment = 0.1; variable = "$shown"; };
echo("default: [" @ S.getValue() @ "] format " @ S.format);
S.setValue(5);
echo("beyond: " @ S.getValue() @ " variable " @ $shown);
S.setValue(-3);
echo("below: " @ S.getValue());
S.setText("0.25");
echo("text: " @ S.getValue() @ " cursor " @ S.getCursorPos());
S.setValue("abc");
echo("not a number: " @ S.getValue());

// Formats: one conversion with literal text kept; anything else falls back.
S.range = "-1000 100000000";
function show(%f)
{
   S.format = %f;
   S.setValue(12.5);
   echo("'" @ %f @ "' -> '" @ S.getValue() @ "'");
}
show("x=%5.1f m");
show("%+08.3e");
show("%G%%");
show("%s");
show("%n");
show("%300.2f");
show("%d");
show("%f %f");
show("%.123f");
show("plain");
// The shown value keeps nineteen characters.
S.format = "value is %15.2f";
S.setValue(99999999);
echo("cut: '" @ S.getValue() @ "' " @ strlen(S.getValue()));
quit();
