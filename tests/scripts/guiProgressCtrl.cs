// The progress bar's value: "%g" of the number clamped to 0..1, a bound variable read
// at wake and the caption kept apart from it.
$GUI::fontCacheDirectory = "";
new GuiControlProfile(GuiDefaultProfile) { fontType = "Liberation Sans"; fontSize = 14; };
new GuiCanvas(Offscreen);
new GuiProgressCtrl(Bar) { profile = GuiDefaultProfile; extent = "201 20"; };
Offscreen.add(Bar);

function check(%what, %got, %want)
{
   echo((%got $= %want ? "ok   " : "FAIL ") @ %what @ ": " @ %got @ (%got $= %want ? "" : "  (want " @ %want @ ")"));
}

check("starts empty", Bar.getValue(), 0);
check("is a label", Bar.isMemberOfClass("GuiTextCtrl"), 1);
%cases = "0.5:0.5 0.25:0.25 2:1 1:1 -1:0 abc:0 :0 nan:0 inf:1 1e-7:1e-07 0.123456789:0.123457";
for (%i = 0; %i < getWordCount(%cases); %i++)
{
   %case = getWord(%cases, %i);
   %in = getSubStr(%case, 0, strpos(%case, ":"));
   %want = getSubStr(%case, strpos(%case, ":") + 1, 99);
   Bar.setValue(%in);
   check("'" @ %in @ "'", Bar.getValue(), %want);
}

// A bound variable sets the progress when the bar wakes; the caption leaves it alone.
$loading = "0.75";
new GuiProgressCtrl(Bound) { profile = GuiDefaultProfile; variable = "$loading"; text = "Loading"; };
Offscreen.add(Bound);
check("read at wake", Bound.getValue(), 0.75);
Bound.setText("Loading mission");
check("caption", Bound.text, "Loading mission");
check("the variable keeps the progress", $loading, 0.75);
quit();
