// The filter curve's values from script: the identity, both forms of setValue, values
// stored unclamped, point counts outside 2..64 refused, and controlPoints resetting the
// curve when the control wakes.
new GuiFilterCtrl(Filter);
echo("new: [" @ Filter.getValue() @ "] points " @ Filter.controlPoints);

Filter.setValue("0  0.5 1");
echo("one text: [" @ Filter.getValue() @ "] points " @ Filter.controlPoints);
Filter.setValue(0, 0.25, 1);
echo("arguments: [" @ Filter.getValue() @ "] points " @ Filter.controlPoints);
Filter.setValue(2, -1);
echo("unclamped: [" @ Filter.getValue() @ "] points " @ Filter.controlPoints);
Filter.setValue("1e30 abc");
echo("large and no number: [" @ Filter.getValue() @ "]");
Filter.identity();
echo("identity: [" @ Filter.getValue() @ "]");

// Counts outside 2..64 are refused and everything stays.
Filter.setValue("");
Filter.setValue("0.5");
%many = "";
for (%i = 0; %i < 65; %i++)
   %many = %many @ " 0.5";
Filter.setValue(%many);
echo("after refusals: [" @ Filter.getValue() @ "] points " @ Filter.controlPoints);
%max = "";
for (%i = 0; %i < 64; %i++)
   %max = %max @ (%i % 2) @ " ";
Filter.setValue(%max);
echo("64 points: " @ Filter.controlPoints @ " " @ getWordCount(Filter.getValue()));

%counts = "0 1 -3 65 1000000";
for (%i = 0; %i < getWordCount(%counts); %i++)
{
   %count = getWord(%counts, %i);
   Filter.controlPoints = %count;
   echo("controlPoints " @ %count @ " gives " @ Filter.controlPoints);
}

// A new count resets the curve to the identity when the control wakes.
Filter.setValue(1, 0, 1);
Filter.controlPoints = 5;
echo("before wake: [" @ Filter.getValue() @ "]");
$GUI::fontCacheDirectory = "";
new GuiControlProfile(GuiDefaultProfile) { fontType = "Liberation Sans"; fontSize = 14; };
new GuiCanvas(Offscreen);
Offscreen.add(Filter);
echo("after wake: [" @ Filter.getValue() @ "] points " @ Filter.controlPoints);
quit();
