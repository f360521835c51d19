// Failures that say why: a font that is not installed names the face and the
// profile, a bitmap button without its bitmap names both, and a control that cannot
// wake for want of any profile says which profiles are missing, and is kept.
$GUI::fontCacheDirectory = "";
new GuiCanvas(Offscreen);

// No GuiDefaultProfile at all.
new GuiControl(B) { extent = "100 100"; new GuiButtonCtrl(BChild) { text = "x"; }; };
Offscreen.add(B);
echo("kept: " @ isObject(B) SPC B.isAwake() SPC isObject(BChild) SPC BChild.isAwake());
B.delete();

new GuiControlProfile(GuiDefaultProfile) { fontType = "Liberation Sans"; fontSize = 14; };
new GuiControlProfile(OddFontProfile) { fontType = "No Such Face Anywhere"; fontSize = 14; };
new GuiControl(Screen) { profile = GuiDefaultProfile; extent = "200 200";
   new GuiTextCtrl(Label) { profile = OddFontProfile; text = "Hello"; };
   new GuiBitmapButtonCtrl(Picture) { profile = GuiDefaultProfile; bitmap = "art/missing"; extent = "20 20"; };
};
Offscreen.add(Screen);
echo("awake: " @ Label.isAwake() SPC Picture.isAwake());
quit();
