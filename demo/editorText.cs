// ---- Text edit tool ----
// Key 0 in the level editor picks the text edit tool. A click on the title edits it
// in place: click to place the cursor, drag to select, type, Backspace and Delete,
// arrows, Home and End; Ctrl+Z and Ctrl+Y undo and redo the typed characters. While
// a text is edited every key goes to it: the digit keys type digits, and Ctrl+S,
// Escape and the other editor keys do nothing. A click outside the text ends the
// edit and goes back to the selection tool; Ctrl+Z then undoes the whole edit.
// A click where no text is makes a new text object there and edits it.

levelEditorAddTool("Text", "0", "LevelBuilderTextEditTool", LevelEditorTextTool);

function LevelBuilderSceneEdit::createTextObject(%this, %point)
{
   if (!isObject(LevelEditorTextTool) || !isObject(DemoScene))
      return;
   %text = new zypTextObject()
   {
      Position = %point;
      lineHeight = 3.5;
      font = "Liberation Sans";
      textColor = "1 1 1 1";
   };
   DemoScene.addToScene(%text);
   %text.addFontSize(28);
   %text.text = "Text";
   LevelEditorTextTool.editObject(%text);
   echo("Text object made at " @ %point @ ".");
}
