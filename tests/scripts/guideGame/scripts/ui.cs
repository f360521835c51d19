// scripts/ui.cs: the look of the controls (profiles), the menu and the play screen.

function initProfiles()
{
   // Every control draws with a profile: colours, font, alignment. GuiDefaultProfile
   // is the one a control without a profile gets, and every profile made after it
   // starts as a copy of it, so it comes first. modal = true makes the mouse hit a
   // control: without it every control lets clicks through and no button can be
   // pressed. fontSize is the size its text is drawn in.
   new GuiControlProfile(GuiDefaultProfile)
   {
      opaque = true;
      modal = true;
      fillColor = "20 24 40 255";
      fontType = "Liberation Sans";
      fontSize = 16;
      fontColor = "255 255 255 255";
   };
   new GuiControlProfile(TitleProfile) { fontSize = 32; fontColor = "255 220 80 255"; justify = "center"; };
   new GuiControlProfile(ClearProfile) { opaque = false; };
   // tab and canKeyFocus make the buttons keyboard stops: Tab moves between them and
   // Return or space presses the one that has the focus. A button draws its label in
   // fontColorHL while the mouse is over it, and its fill and border in fillColorHL
   // and borderColorHL while it is pressed; a colour a profile never sets is
   // transparent, so a button without them loses its label under the mouse.
   new GuiControlProfile(ButtonProfile)
   {
      opaque = true;
      tab = true;
      canKeyFocus = true;
      border = 1;
      fillColor = "60 70 140 255";
      fillColorHL = "90 100 180 255";
      borderColor = "255 255 255 255";
      borderColorHL = "255 255 255 255";
      fontColor = "255 255 255 255";
      fontColorHL = "255 255 160 255";
      justify = "center";
   };
}

// The menu: a title and two buttons on a screen that follows the window's size.
function showMenu()
{
   if (!isObject(MenuScreen))
   {
      new GuiControl(MenuScreen)
      {
         profile = GuiDefaultProfile;
         extent = "800 600";   // the size the children below are laid out in
         new GuiTextCtrl()
         {
            profile = TitleProfile;
            position = "200 120";
            extent = "400 40";
            horizSizing = "center";
            text = "Bouncing Boxes";
         };
         new GuiButtonCtrl(PlayButton)
         {
            profile = ButtonProfile;
            position = "325 250";
            extent = "150 40";
            horizSizing = "center";
            text = "Play";
            command = "startPlaying();";
         };
         new GuiButtonCtrl()
         {
            profile = ButtonProfile;
            position = "325 310";
            extent = "150 40";
            horizSizing = "center";
            text = "Quit";
            command = "quit();";
         };
      };
   }
   Canvas.setContent(MenuScreen);
   echo("Menu shown.");
}

// The play screen: the scene window fills it, and a text shows the score.
function makePlayScreen()
{
   new GuiControl(PlayScreen)
   {
      profile = GuiDefaultProfile;
      extent = "800 600";
      new zypSceneWindow(SceneView)
      {
         profile = ClearProfile;
         position = "0 0";
         extent = "800 600";
         horizSizing = "width";
         vertSizing = "height";
      };
      new GuiTextCtrl(ScoreText)
      {
         profile = ClearProfile;
         position = "10 10";
         extent = "200 24";
         text = "Score: 0";
      };
   };
   SceneView.setSceneGraph(GameScene);   // the camera shows 100 x 75 units around 0 0
}
