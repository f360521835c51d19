// Text labels: the 1024-byte cut at a character boundary, the "text" field, the bound
// variable taken at wake and cut to "maxLength", and localisation ids (also of buttons).
$GUI::fontCacheDirectory = "";
new GuiControlProfile(GuiDefaultProfile) { fontType = "Liberation Sans"; fontSize = 14; };
new GuiCanvas(Offscreen);

%long = "";
for (%i = 0; %i < 200; %i++)
   %long = %long @ "abcdefghij";
new GuiTextCtrl(Label) { profile = GuiDefaultProfile; text = "Hello"; };
echo("initial: " @ Label.getValue() @ " / " @ Label.text);
Label.setText(%long);
echo("cut: " @ strlen(Label.getValue()));
// A two-byte character that would straddle the cut is left out whole.
Label.setText(getSubStr(%long, 0, 1023) @ "é");
echo("cut at a character: " @ strlen(Label.getValue()));
Label.text = "Field";
echo("field: " @ Label.getValue());
Label.setValue("Value");
echo("value: " @ Label.text);

// At wake the bound variable is taken, cut to maxLength.
$labelVar = "0123456789";
new GuiTextCtrl(Bound) { variable = "$labelVar"; maxLength = 4; };
Offscreen.add(Bound);
echo("bound: " @ Bound.getValue() @ " var " @ $labelVar);
Bound.setText("set");
echo("setText writes the variable: " @ $labelVar);

// An id of -1 or an empty id variable leaves the text.
$noText = -1;
Bound.setTextID("$noText");
Bound.setTextID("$unsetVariable");
echo("after ids: " @ Bound.getValue());

// Localised texts come from the language table named by "langTableMod".
new LangTable(Strings);
Strings.addLanguage("english.lng", "English");
$I18N::Demo = Strings.getId();
$okId = 2;
new GuiTextCtrl(Localised) { langTableMod = "Demo"; textID = "$okId"; };
new GuiButtonCtrl(LocalisedButton) { langTableMod = "Demo"; textID = "$okId"; };
Offscreen.add(Localised);
Offscreen.add(LocalisedButton);
echo("localised: " @ Localised.getValue() @ " / " @ LocalisedButton.getText());
$okId = 0;
Localised.setTextID("$okId");
LocalisedButton.setTextID("$okId");
echo("localised: " @ Localised.getValue() @ " / " @ LocalisedButton.getText());
quit();
