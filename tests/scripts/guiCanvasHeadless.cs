// Profiles, controls and a canvas object without a window: waking loads the profile's
// font and bitmap without touching GL, and the canvas methods that act on the window's
// canvas do nothing while there is none.
$GUI::fontCacheDirectory = "";
new GuiControlProfile(GuiDefaultProfile) { fontType = "Liberation Sans"; fontSize = 14; bitmap = "missing"; };
new GuiCanvas(Offscreen);
new GuiControl(Box) { profile = GuiDefaultProfile; };
Offscreen.add(Box);
echo("awake " @ Box.isAwake() @ ", content " @ (Offscreen.getContent() == Box.getId()));
Offscreen.remove(Box);
echo("asleep " @ !Box.isAwake());
Offscreen.pushDialog(Box);
Offscreen.popLayer(3);
echo("cursor " @ Offscreen.getCursorPos() @ ", on " @ Offscreen.isCursorOn() @ ", mouse " @ Offscreen.getMouseControl());
Offscreen.setContent(NoSuchControl);
Offscreen.setCursor(NoSuchCursor);
quit();
