// ---- Level editor: the selection tool ----
// Key 1 (or its button) picks the selection tool, the editor's default tool: click or
// box-select balls and walls, drag them, scale them by the nuts (Shift keeps the
// aspect, Ctrl scales about the centre), rotate them by a nut with Alt held, nudge them
// with the arrows (Shift: ten units) and delete them with Delete; Ctrl+Z undoes each.
// The acquired object's fields show in the inspector on the right.
// "-scene FILE" starts the demo from a level saved with the tool bar's "Save".

levelEditorAddTool("Select", "1", LevelBuilderSelectionTool, LevelEditorSelectionTool);
$levelEditorDefaultTool = LevelEditorSelectionTool;

function LevelBuilderSceneEdit::onAcquireObject(%this, %object)
{
   if (isObject(LevelEditorInspector))
      LevelEditorInspector.inspect(%object);
}

function LevelBuilderSceneEdit::onRelinquishObject(%this, %object)
{
   if (isObject(LevelEditorInspector) && LevelEditorInspector.getInspectObject() == %object)
      LevelEditorInspector.inspect(0);
}

// The inspector under the tool bar, made with the editor layer.
function levelEditorMakeInspector()
{
   if (!isObject(LevelEditorLayer) || isObject(LevelEditorInspector))
      return;
   %extent = LevelEditorLayer.getExtent();
   %inspector = new GuiInspector(LevelEditorInspector)
   {
      profile = DemoHintProfile;
      position = getWord(%extent, 0) - 230 SPC $levelEditorToolBarBottom + 6;
      extent = "220 300";
   };
   LevelEditorLayer.add(%inspector);
}

// "-scene FILE": the ball scene is replaced by the saved level.
function levelEditorLoadSceneArgument()
{
   for (%i = 1; %i < $Game::argc - 1; %i++)
      if ($Game::argv[%i] $= "-scene")
         %file = $Game::argv[%i + 1];
   if (%file $= "")
      return;
   if (levelEditorLoad(%file))
      echo("Scene loaded from " @ %file @ ": " @ DemoScene.getSceneObjectCount() @ " objects.");
   else
      echo("The scene " @ %file @ " could not be loaded.");
}

levelEditorLoadSceneArgument();
