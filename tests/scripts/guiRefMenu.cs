// A main menu in a window: a title in markup with a red word, two buttons that the
// keyboard reaches (the screen names its first focus), and a check box bound to a
// $pref variable. It closes itself after a second.
$pref::Video::resolution = "640 480 32";
if (!createCanvas("Menu"))
{
   echo("No display.");
   quit();
}
new GuiControlProfile(GuiDefaultProfile)
{
   opaque = true;
   modal = true;
   fillColor = "20 24 40 255";
   fontType = "Liberation Sans";
   fontSize = 16;
   fontColor = "255 255 255 255";
};
new GuiControlProfile(TitleProfile) { opaque = false; fontSize = 28; };
// tab and canKeyFocus make the buttons keyboard stops; the one with the focus
// draws its border in borderColorHL.
new GuiControlProfile(MenuButtonProfile)
{
   tab = true;
   canKeyFocus = true;
   border = 1;
   fillColor = "60 70 140 255";
   fillColorHL = "90 100 180 255";
   borderColor = "60 70 140 255";
   borderColorHL = "255 255 0 255";
   fontColorHL = "255 255 160 255";
   justify = "center";
};
// A check box without a bitmap array draws only its caption.
new GuiControlProfile(MenuCheckProfile) { opaque = false; };

new GuiControl(MainMenu)
{
   extent = "640 480";
   firstFocus = "PlayButton";
   new GuiMLTextCtrl(MenuTitle)
   {
      profile = TitleProfile;
      position = "40 40";
      extent = "560 40";
      // <spush> saves the style and <spop> brings it back: that ends the red run.
      text = "<spush><color:FF4040>Red<spop> Rocket";
   };
   new GuiButtonCtrl(PlayButton)
   {
      profile = MenuButtonProfile;
      position = "245 200";
      extent = "150 40";
      text = "Play";
      command = "echo(\"Play pressed.\");";
   };
   new GuiButtonCtrl(QuitButton)
   {
      profile = MenuButtonProfile;
      position = "245 260";
      extent = "150 40";
      text = "Quit";
      command = "quit();";
   };
   new GuiCheckBoxCtrl(SoundBox)
   {
      profile = MenuCheckProfile;
      position = "245 330";
      extent = "150 24";
      text = "Sound";
      variable = "$pref::Menu::sound";
   };
};
$pref::Menu::sound = 1;
Canvas.setContent(MainMenu);
echo("Menu shown; the sound box reads " @ SoundBox.getValue() @ ".");
schedule(1000, 0, quit);
