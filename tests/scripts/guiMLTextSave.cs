// A markup text control's "text" field is the text it shows, however the text was
// set, so that a dialog saved after setText, addText or a field write comes back
// with it.
$GUI::fontCacheDirectory = "";
function onExit() {}
new GuiControlProfile(GuiDefaultProfile) { fontType = "Liberation Sans"; fontSize = 14; };

// One row: the class, and how the text is changed after the control was made with "old".
function saveAndLoad(%class, %how)
{
   eval("new " @ %class @ "(Credits) { profile = GuiDefaultProfile; extent = \"200 100\"; text = \"old\"; };");
   if (%how $= "setText")
      Credits.setText("<just:center>Made by us");
   else if (%how $= "addText")
      Credits.addText("<just:center> and friends", true);
   else
      Credits.text = "<font:Liberation Sans:20>Thanks";
   %before = "[" @ Credits.getText() @ "] [" @ Credits.text @ "]";
   %saved = Credits.save("ui/credits.gui");
   Credits.delete();
   exec("ui/credits.gui");
   echo(%class SPC %how @ ": " @ %before @ ", saved " @ %saved @ ", loaded [" @ Credits.getText() @ "] [" @
        Credits.text @ "]");
   Credits.delete();
}

saveAndLoad(GuiMLTextCtrl, setText);
saveAndLoad(GuiMLTextCtrl, addText);
saveAndLoad(GuiMLTextCtrl, field);
saveAndLoad(GuiMLTextEditCtrl, setText);
saveAndLoad(GuiMLTextEditCtrl, addText);
quit();
