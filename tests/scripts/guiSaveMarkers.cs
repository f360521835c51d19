// Saving over a .gui file replaces the one block between the object-write markers
// and keeps every other line. A file whose markers are not one BEGIN line with one
// END line below it is refused with the reason and left as it was, so that no
// hand-written line is lost and no second definition stays behind.
$GUI::fontCacheDirectory = "";
function onExit() {}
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
quit();
