// Sliders driven from script: clamping, the bound variable, "AltCommand" on every
// change but the one at wake, empty ranges, and an "AltCommand" that deletes the slider.
$GUI::fontCacheDirectory = "";
new GuiControlProfile(GuiDefaultProfile) { fontType = "Liberation Sans"; fontSize = 14; };
new GuiCanvas(Offscreen);

$alt = 0;
new GuiSliderCtrl(Slider) { extent = "100 20"; variable = "$sliderVar"; altCommand = "$alt++;"; };
echo("defaults: range " @ Slider.range @ ", ticks " @ Slider.ticks @ ", value " @ Slider.value);
Offscreen.add(Slider);
echo("wake: alt " @ $alt @ ", variable " @ $sliderVar @ ", value " @ Slider.getValue());
Slider.setValue(5);
echo("setValue(5): " @ Slider.getValue() @ ", alt " @ $alt @ ", variable " @ $sliderVar);
Slider.setValue("-3");
echo("setValue(-3): " @ Slider.getValue() @ ", alt " @ $alt);
Slider.setValue("0.25 and more");
echo("setValue(0.25...): " @ Slider.getValue() @ ", variable " @ $sliderVar);
Slider.setValue("none");
echo("setValue(none): " @ Slider.getValue());
Slider.setValue("1e-7");
echo("variable %g: " @ $sliderVar);

// A wider range, and one whose ends are equal.
Slider.range = "-10 30";
Slider.setValue(12.5);
echo("range -10 30: " @ Slider.getValue() @ ", variable " @ $sliderVar);
Slider.range = "4 4";
Slider.setValue(9);
echo("empty range: " @ Slider.getValue());
Slider.ticks = -1;
Slider.setValue(2);
echo("ticks -1: " @ Slider.getValue() @ ", ticks " @ Slider.ticks);

// An AltCommand that deletes the slider.
new GuiSliderCtrl(Doomed) { altCommand = "Doomed.delete();"; };
Offscreen.add(Doomed);
echo("doomed awake: " @ isObject(Doomed));
Doomed.setValue(0.3);
echo("doomed after setValue: " @ isObject(Doomed));
quit();
