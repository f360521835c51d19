// A picture that is not there is said once for each name, naming the control and the
// file, by every control that draws one: a bitmap control (its field and setBitmap),
// a chunked bitmap control and markup text's <bitmap:...>. A profile's missing bitmap
// is said by one line that names the file.
new GuiControlProfile(GuiDefaultProfile) { fontType = "Liberation Sans"; fontSize = 14; };
new GuiControlProfile(FramedProfile) { bitmap = "ui/noProfilePicture"; };
new GuiCanvas(Offscreen);
new GuiControl(Screen) {
   new GuiBitmapCtrl(Picture) { bitmap = "ui/noSuchPicture"; };
   new GuiChunkedBitmapCtrl(Big) { bitmap = "ui/noSuchBig"; };
   new GuiBitmapCtrl() { bitmap = "ui/present"; };
   new GuiMLTextCtrl(Markup) { extent = "200 40"; };
   new GuiControl() { profile = FramedProfile; };
};
echo("-- waking");
Offscreen.add(Screen);
echo("-- setBitmap, twice with the same name");
Picture.setBitmap("ui/alsoMissing.png");
Picture.setBitmap("ui/alsoMissing.png");
Picture.setBitmap("ui/present");
echo("-- markup naming one picture twice, laid out twice");
Markup.setText("<bitmap:ui/noMarkupPicture> and <bitmap:ui/noMarkupPicture>");
Markup.forceReflow();
Markup.setText("<bitmap:ui/noMarkupPicture> again");
Markup.forceReflow();
echo("-- asleep and awake again: said already");
Offscreen.remove(Screen);
Offscreen.add(Screen);
Picture.setBitmap("ui/noSuchPicture");
echo("-- done");
quit();
