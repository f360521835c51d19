// Saving a dialog over a .gui file: the definition goes between the object-write
// markers, and a file that already defines the dialog (or one of its controls)
// outside them is refused with a reason, so no file ever holds two definitions.
// Markers that are not one BEGIN line with one END line below it are refused too,
// and the file is left as it was: no hand-written line is lost.
// Running a file that defines an existing name again warns.
$GUI::fontCacheDirectory = "";
new GuiControlProfile(GuiDefaultProfile) { fontType = "Liberation Sans"; fontSize = 14; };

function writeFile(%path, %text)
{
   %file = new FileObject();
   %file.openForWrite(%path);
   %file.writeLine(%text);
   %file.close();
   %file.delete();
}

function readFile(%path)
{
   %file = new FileObject();
   %file.openForRead(%path);
   %text = "";
   while (!%file.isEOF())
      %text = %text @ %file.readLine() @ "\n";
   %file.close();
   %file.delete();
   return %text;
}

function countDefinitions(%path, %name)
{
   %file = new FileObject();
   %file.openForRead(%path);
   %count = 0;
   while (!%file.isEOF())
      if (strstr(%file.readLine(), "(" @ %name @ ")") >= 0)
         %count++;
   %file.close();
   %file.delete();
   return %count;
}

// A hand-written file without markers.
writeFile("ui/mainMenu.gui", "// Main menu, written by hand.\nnew GuiControl(MainMenuGui) {\n   extent = \"640 480\";\n" @
          "   new GuiButtonCtrl(PlayButton) { text = \"Play\"; };\n};");
exec("ui/mainMenu.gui");
PlayButton.text = "Start";
echo("save over the hand-written file: " @ MainMenuGui.save("ui/mainMenu.gui"));
echo("definitions: " @ countDefinitions("ui/mainMenu.gui", "MainMenuGui"));

// Only a control of it defined outside the markers: refused too.
writeFile("ui/button.gui", "new GuiButtonCtrl(PlayButton) { text = \"Play\"; };");
echo("save where a child is defined: " @ MainMenuGui.save("ui/button.gui"));

// With the markers around the definition, the text around them is kept.
writeFile("ui/marked.gui", "// Main menu.\n//--- OBJECT WRITE BEGIN ---\nnew GuiControl(MainMenuGui) {\n};\n" @
          "//--- OBJECT WRITE END ---\nfunction MainMenuGui::onWake(%this) {}");
echo("save between the markers: " @ MainMenuGui.save("ui/marked.gui"));
echo("definitions: " @ countDefinitions("ui/marked.gui", "MainMenuGui") SPC countDefinitions("ui/marked.gui", "PlayButton"));

// A new file, twice: the second save replaces the first one's block.
echo("new file: " @ MainMenuGui.save("ui/copy.gui") SPC MainMenuGui.save("ui/copy.gui"));
echo("definitions: " @ countDefinitions("ui/copy.gui", "MainMenuGui"));

// Running the file again while the dialog exists warns and makes a second object.
%old = MainMenuGui.getId();
exec("ui/copy.gui");
echo("a second object: " @ (MainMenuGui.getId() != %old));
%old.delete();

// Markers around the block, well-formed or not: one row per file text.
$begin = "//--- OBJECT WRITE BEGIN ---";
$end = "//--- OBJECT WRITE END ---";
$old = "new GuiControl(Dlg) {\n   extent = \"5 5\";\n};";
$mine = "function Dlg::handWritten(%this) {}";

// One row: the file's text before the save of Dlg (extent 300 200).
function saveOver(%name, %text)
{
   %path = "ui/" @ %name @ ".gui";
   writeFile(%path, %text);
   %before = readFile(%path);
   %saved = Dlg.save(%path);
   %unchanged = readFile(%path) $= %before;
   while (isObject(Dlg))
      Dlg.delete();
   exec(%path);
   echo(%name @ ": saved " @ %saved @ ", file unchanged " @ %unchanged @ ", hand-written kept " @
        Dlg.isMethod("handWritten") @ ", extent " @ Dlg.extent);
   Dlg.extent = "300 200";
}

new GuiControl(Dlg) { extent = "300 200"; };
saveOver("unclosed", "// my dialog\n" @ $begin @ "\n" @ $old @ "\n\n" @ $mine);
saveOver("endBlank", $begin @ "\n" @ $old @ "\n" @ $end @ " \n" @ $mine);
saveOver("blanksAround", "\t" @ $begin @ "  \n" @ $old @ "\n  " @ $end @ "\t\n" @ $mine);
saveOver("twoBlocks", $begin @ "\nnew GuiControl(Dlg) {\n};\n" @ $end @ "\n" @ $begin @ "\n" @ $old @ "\n" @ $end @
         "\n" @ $mine);
saveOver("endFirst", $end @ "\n" @ $old @ "\n" @ $begin @ "\n" @ $mine);
saveOver("endOnly", $old @ "\n" @ $end @ "\n" @ $mine);
saveOver("endTwice", $begin @ "\n" @ $old @ "\n" @ $end @ "\n" @ $end @ "\n" @ $mine);
saveOver("noMarkers", $mine);

// Failures say why.
echo("bare name: " @ MainMenuGui.save("menuCopy.gui"));
echo("outside the game: " @ MainMenuGui.save("../menuCopy.gui"));
export("$GUI::*", "prefs.cs");
quit();
