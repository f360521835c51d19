// ---- Level editor: the selection tool ----
// Key 1 (or its button) picks the selection tool, the editor's default tool: click or
// box-select balls and walls, drag them, scale them by the nuts (Shift keeps the
// aspect, Ctrl scales about the centre), rotate them by a nut with Alt held, nudge them
// with the arrows (Shift: ten units) and delete them with Delete; Ctrl+Z undoes each.
// The acquired object's name and fields show in the inspector beside the palette.
// "-scene FILE" starts the demo from a level saved with the tool bar's "Save", which
// then saves back to FILE.

levelEditorAddTool("Select", "1", LevelBuilderSelectionTool, LevelEditorSelectionTool);
$levelEditorDefaultTool = LevelEditorSelectionTool;

function LevelBuilderSceneEdit::onAcquireObject(%this, %object)
{
   levelEditorInspect(%object);
}

function LevelBuilderSceneEdit::onRelinquishObject(%this, %object)
{
   if (isObject(LevelEditorInspector) && LevelEditorInspector.getInspectObject() == %object)
      levelEditorInspect(0);
}

// Another tool: while a palette tool places objects the inspector is hidden, so that
// every click in the scene places; other tools show the selected object again.
function LevelBuilderSceneEdit::onToolActivate(%this, %tool)
{
   %object = %this.getAcquiredObjectCount() == 1 ? %this.getAcquiredObjects().getObject(0) : 0;
   levelEditorInspect(%object);
}

// A tool moved, sized or changed the object: its rows show the new values.
function LevelBuilderSceneEdit::onObjectSpatialChanged(%this, %object)
{
   if (isObject(LevelEditorInspector) && LevelEditorInspector.getInspectObject() == %object)
      LevelEditorInspector.inspect(%object);
}

// ---- The inspector ----
// A panel left of the creation palette, under the tool bar, shown while an object
// is selected and no palette tool is placing objects: its name on top (type one and press Return; an empty name removes it),
// then every field of the object, one row each, in a list that scrolls (the wheel or
// the bar on its right). A row's value is applied by Return or by leaving the row
// (Tab, a click elsewhere, Save, closing the editor); Escape cancels it; a
// flag is a check box; "Dynamic Fields" at the end holds the object's own fields:
// "Add Field" down its left edge adds one, whose name and value are edited in its row.

$levelEditorInspectorWidth = 230;
$levelEditorMessageHeight = 52;

// The profiles the inspector's rows ask for by name, and the panel's own. Rows and
// groups draw their own boxes and captions: their profiles are not opaque, or the
// base control's fill would cover the captions.
function levelEditorMakeInspectorProfiles()
{
   if (isObject(GuiInspectorFieldProfile))
      return;
   new GuiControlProfile(GuiInspectorFieldProfile)
   {
      opaque = false;
      border = 0;
      fillColor = "225 225 232 255";
      borderColor = "150 150 165 255";
      fontColor = "0 0 0 255";
   };
   // The row stacks inside the groups.
   new GuiControlProfile(GuiStackControlProfile) { opaque = false; modal = false; };
   new GuiControlProfile(GuiInspectorGroupProfile)
   {
      opaque = false;
      border = 0;
      fillColor = "80 80 160 255";
      borderColor = "150 150 165 255";
      fillColorNA = "255 255 255 255";
      borderColorNA = "40 40 80 255";
      fontColor = "255 255 255 255";
   };
   new GuiControlProfile(GuiInspectorDynamicGroupProfile : GuiInspectorGroupProfile) {};
   new GuiControlProfile(GuiInspectorTextEditProfile)
   {
      opaque = true;
      modal = true;
      canKeyFocus = true;
      tab = true;
      border = 0;
      fillColor = "255 255 255 255";
      fillColorHL = "90 110 200 255";
      fontColor = "0 0 0 255";
      fontColorHL = "255 255 255 255";
      fontColorNA = "120 120 120 255";
      cursorColor = "0 0 0 255";
      textOffset = "2 1";
   };
   new GuiControlProfile(InspectorTypeEnumProfile)
   {
      opaque = true;
      modal = true;
      border = 1;
      fillColor = "255 255 255 255";
      fillColorHL = "205 205 225 255";
      fillColorNA = "255 255 255 255";
      borderColor = "150 150 165 255";
      borderColorNA = "150 150 165 255";
      fontColor = "0 0 0 255";
      fontColorHL = "0 0 0 255";
      fontColorNA = "0 0 0 255";
      fontColorSEL = "255 255 255 255";
      textOffset = "3 0";
   };
   // Cells of checkBox.png: off, on, off pressed, on pressed.
   new GuiControlProfile(InspectorTypeCheckboxProfile)
   {
      opaque = false;
      modal = true;
      bitmap = "checkBox.png";
      fontColor = "0 0 0 255";
   };
   new GuiControlProfile(GuiInspectorTypeFileNameProfile : DemoButtonProfile) {};
   new GuiControlProfile(LevelEditorPanelProfile)
   {
      opaque = true;
      modal = true;
      border = 1;
      fillColor = "48 48 72 255";
      borderColor = "255 255 255 255";
      fontColor = "255 255 255 255";
   };
   new GuiControlProfile(LevelEditorInspectorProfile) { opaque = false; modal = false; };
   // The box that says why a name was refused.
   new GuiControlProfile(LevelEditorMessageProfile)
   {
      opaque = true;
      modal = false;
      border = 1;
      fillColor = "130 30 30 255";
      borderColor = "255 255 255 255";
      fontColor = "255 255 255 255";
   };
   // The scroll bar's pieces are cells of scrollBar.png.
   new GuiControlProfile(LevelEditorScrollProfile)
   {
      opaque = true;
      modal = true;
      fillColor = "48 48 72 255";
      bitmap = "scrollBar.png";
   };
}

// The panel, made with the editor layer and hidden until an object is selected.
function levelEditorMakeInspector()
{
   if (!isObject(LevelEditorLayer) || isObject(LevelEditorInspectorPanel))
      return;
   levelEditorMakeInspectorProfiles();
   %extent = LevelEditorLayer.getExtent();
   %width = $levelEditorInspectorWidth;
   // Under the tool bar, and low enough to leave the demo's title (which the text tool
   // edits in place) uncovered in a 640 x 480 window.
   %top = $levelEditorToolBarBottom + 6;
   if (%top < 120)
      %top = 120;
   %height = getWord(%extent, 1) - %top - 8;
   %panel = new GuiControl(LevelEditorInspectorPanel)
   {
      profile = LevelEditorPanelProfile;
      // Beside the palette, which takes the right edge 140 pixels wide.
      position = getWord(%extent, 0) - 146 - %width SPC %top;
      extent = %width SPC %height;
      visible = false;
      new GuiTextCtrl()
      {
         profile = DemoHintProfile;
         position = "4 3";
         extent = "40 20";
         text = "Name";
      };
      new GuiTextEditCtrl(LevelEditorNameEdit)
      {
         profile = GuiInspectorTextEditProfile;
         position = "46 3";
         extent = %width - 50 SPC 20;
         altCommand = "levelEditorNameObject();";
      };
      // Shown under the name while a name typed there is refused; the list moves
      // down below it.
      new GuiControl(LevelEditorNameMessage)
      {
         profile = LevelEditorMessageProfile;
         position = "1 26";
         extent = %width - 2 SPC $levelEditorMessageHeight;
         visible = false;
         new GuiMLTextCtrl(LevelEditorNameMessageText)
         {
            profile = DemoHintProfile;
            position = "4 2";
            extent = %width - 10 SPC $levelEditorMessageHeight - 4;
         };
      };
      new GuiScrollCtrl(LevelEditorInspectorScroll)
      {
         profile = LevelEditorScrollProfile;
         position = "1 26";
         extent = %width - 2 SPC %height - 27;
         hScrollBar = "alwaysOff";
         vScrollBar = "dynamic";
         new GuiInspector(LevelEditorInspector)
         {
            profile = LevelEditorInspectorProfile;
            position = "0 0";
            extent = %width - 18 SPC 24;
         };
      };
   };
   LevelEditorLayer.add(%panel);
}

// Shows the object's name and fields, or hides the panel for 0.
function levelEditorInspect(%object)
{
   if (!isObject(LevelEditorInspector))
      return;
   if (!isObject(%object) || (isFunction("editorCreatePlacing") && editorCreatePlacing()))
   {
      LevelEditorInspector.inspect(0);
      LevelEditorInspectorPanel.setVisible(false);
      return;
   }
   LevelEditorInspectorPanel.setVisible(true);
   levelEditorNameMessage("");
   LevelEditorInspector.inspect(%object);
   LevelEditorNameEdit.setText(%object.getName());
   LevelEditorInspectorScroll.scrollToTop();
}

// A name a level can hold: a letter or "_", then letters, digits and "_".
function levelEditorIsName(%text)
{
   %letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
   if (%text $= "" || strstr(%letters, getSubStr(%text, 0, 1)) < 0)
      return false;
   %allowed = %letters @ "0123456789";
   for (%i = 1; %i < strlen(%text); %i++)
      if (strstr(%allowed, getSubStr(%text, %i, 1)) < 0)
         return false;
   return true;
}

// Return in the name box names the inspected object.
function levelEditorNameObject()
{
   %object = LevelEditorInspector.getInspectObject();
   if (!isObject(%object))
      return;
   %name = trim(LevelEditorNameEdit.getText());
   %refused = "";
   if (%name !$= "" && !levelEditorIsName(%name))
      %refused = "\"" @ %name @ "\" cannot name an object: use letters, digits and _, not starting with a digit.";
   else if (%name !$= "" && isObject(%name) && nameToID(%name) != %object.getId())
      %refused = "The name " @ %name @ " is taken by another object.";
   else
   {
      LevelEditorInspector.setName(%name);
      echo("Named " @ %object.getClassName() @ " " @ %object.getId() @ ": " @ (%name $= "" ? "(no name)" : %name));
   }
   if (%refused !$= "")
      error(%refused);
   levelEditorNameMessage(%refused);
   LevelEditorNameEdit.setText(%object.getName());
}

// Whether the control is a text box of the panel: the name box or a row's box.
function levelEditorIsPanelBox(%box)
{
   if (!isObject(%box) || !isObject(LevelEditorInspectorPanel) || %box.getClassName() !$= "GuiTextEditCtrl")
      return false;
   %panel = LevelEditorInspectorPanel.getId();
   %parent = %box.getParent();
   while (%parent != 0 && %parent != %panel)
      %parent = %parent.getParent();
   return %parent == %panel;
}

// A value typed in a box of the panel is applied as Return applies it: the name box
// names the object, a row sets its field. Save and closing the editor apply it first.
function levelEditorApplyBox(%box)
{
   if (levelEditorIsPanelBox(%box) && %box.altCommand !$= "")
      eval(%box.altCommand);
}

// Escape in a box of the panel cancels what was typed there: the name box shows the
// name again, a row its field's value (the rows are made again, the box's text
// unapplied). Answers whether the box was one of the panel's.
function levelEditorCancelBox(%box)
{
   if (!levelEditorIsPanelBox(%box))
      return false;
   %object = LevelEditorInspector.getInspectObject();
   if (%box == LevelEditorNameEdit.getId())
   {
      LevelEditorNameEdit.setText(isObject(%object) ? %object.getName() : "");
      return true;
   }
   %box.validate = "";
   LevelEditorInspector.inspect(%object);
   return true;
}

// Shows the text under the name box, the list below it, or hides it for "".
function levelEditorNameMessage(%text)
{
   %extent = LevelEditorInspectorPanel.getExtent();
   %top = 26;
   if (%text !$= "")
   {
      LevelEditorNameMessageText.setText(%text);
      %top += $levelEditorMessageHeight + 2;
   }
   LevelEditorNameMessage.setVisible(%text !$= "");
   LevelEditorInspectorScroll.resize(1, %top, getWord(%extent, 0) - 2, getWord(%extent, 1) - %top - 1);
}

// "-scene FILE": the ball scene is replaced by the saved level, which waits paused
// for the editor: F3 opens it on the level as saved, and closing the editor runs the
// level with its own pause state. Save writes the level back to FILE, with its tile
// layers beside it; a FILE that does not exist yet starts a new level there from the
// ball scene. A FILE that exists but does not load is not saved over: Save refuses.
function levelEditorLoadSceneArgument()
{
   for (%i = 1; %i < $Game::argc - 1; %i++)
      if ($Game::argv[%i] $= "-scene")
         %file = $Game::argv[%i + 1];
   if (%file $= "")
      return;
   if (!isFile(%file))
   {
      $levelEditorSceneFile = %file;
      echo("The scene " @ %file @ " does not exist yet: Save writes the ball scene there.");
      return;
   }
   if (levelEditorLoad(%file))
   {
      $levelEditorSceneFile = %file;
      $levelEditorLevelPause = DemoScene.getScenePause();
      DemoScene.setScenePause(true);
      echo("Scene loaded from " @ %file @ ": " @ DemoScene.getSceneObjectCount() @ " objects.");
      echo("The level waits paused: F3 edits it, closing the editor runs it.");
   }
   else
   {
      $levelEditorSceneFile = "";
      echo("The scene " @ %file @ " could not be loaded.");
   }
}

levelEditorLoadSceneArgument();
