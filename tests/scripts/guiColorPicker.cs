// Colour pickers driven from script: the value by mode, the base colour set in every
// mode, the selector's clamping (the dropper reaches the whole control), and the
// fields with their enumeration.
$GUI::fontCacheDirectory = "";
new GuiControlProfile(GuiDefaultProfile) { fontType = "Liberation Sans"; fontSize = 14; };
new GuiCanvas(Offscreen);

new GuiColorPickerCtrl(Picker);
Offscreen.add(Picker);
echo("defaults: extent " @ Picker.extent @ ", mode " @ Picker.displayMode @ ", gap " @ Picker.selectorGap
     @ ", actionOnMove " @ Picker.actionOnMove);
echo("base " @ Picker.baseColor @ ", pick " @ Picker.pickColor);
echo("pallet value: " @ Picker.getValue());
Picker.setValue("0 1 0 1");
echo("pallet after setValue: " @ Picker.getValue());
Picker.displayMode = "horizcolor";
echo("mode " @ Picker.displayMode @ " value: " @ Picker.getValue() @ ", base " @ Picker.baseColor);
Picker.setValue("0.5 0.25");
echo("two numbers: base " @ Picker.baseColor);

// The selector: [1, w-3] x [1, h-2], in "Dropper" [0, w-1] x [0, h-1].
function tryPos(%p)
{
   Picker.setSelectorPos(%p);
   return Picker.getSelectorPos();
}
echo("selector " @ Picker.getSelectorPos() @ "; -5 -5 -> " @ tryPos("-5 -5") @ "; 500 500 -> " @ tryPos("500 500")
     @ "; 70 15 -> " @ tryPos("70 15"));
Picker.displayMode = "Dropper";
echo("dropper: -5 -5 -> " @ tryPos("-5 -5") @ "; 500 500 -> " @ tryPos("500 500"));
Picker.displayMode = "Pallet";
echo("pallet: 0 0 -> " @ tryPos("0 0") @ "; 140 30 -> " @ tryPos("140 30"));
Picker.updateColor();
echo("pallet value after updateColor: " @ Picker.getValue());
quit();
