// Whole numbers that native methods and fields read from script words follow one
// rule: truncated toward zero and kept in the 32-bit range ("1e30" and
// "4294967297" are 2147483647, never 1); ports and ids beyond their range are
// refused with an error that names it.
function onExit() {}

// Each call is evaluated and printed with its answer.
function rows(%calls)
{
   for (%i = 0; %i < getFieldCount(%calls); %i++)
   {
      %call = getField(%calls, %i);
      echo(%call @ " -> [" @ eval("return " @ %call @ ";") @ "]");
   }
}

echo("-- ports");
new TCPObject(Sock);
rows("Sock.listen(70000)\tSock.listen(-1)\tSock.listen(\"1e30\")\tSock.listen(\"4294967297\")" TAB
     "Sock.listen(\"65535.5e1\")\tSock.listen(\"0.5\") > 0");
Sock.delete();

echo("-- ids");
new GuiTextListCtrl(List);
List.addRow(1, "one");
List.addRow(2, "two");
List.addRow(2147483647, "last");
new GuiPopUpMenuCtrl(Pop);
Pop.add("five", 5);
rows("List.getRowTextById(\"4294967297\")\tList.getRowNumById(\"1e30\")\tList.getRowNumById(\"2.9\")" TAB
     "List.getRowNumById(\"2147483647\")\tList.addRow(\"4294967296\", \"far\")\tList.rowCount()" TAB
     "List.isRowActive(\"-4294967295\")\tPop.getTextById(\"4294967301\")\tPop.getTextById(\"5.7\")");
List.setSelectedById("-4294967297");
echo("selected after a far id: " @ List.getSelectedId());

echo("-- rows");
List.setSelectedRow("4294967296");
echo("setSelectedRow(4294967296) selects id " @ List.getSelectedId());
List.setSelectedRow("1.9");
echo("setSelectedRow(1.9) selects id " @ List.getSelectedId());
List.removeRow("4294967296");
List.scrollVisible("1e30");
rows("List.getRowText(\"1e30\")\tList.getRowId(\"-1e30\")\tList.rowCount()");

echo("-- offsets");
new GuiControlProfile(FrameProfile);
new GuiFrameSetCtrl(Frames) { profile = FrameProfile; extent = "400 300"; columns = "0 200"; rows = "0 150"; };
for (%k = 0; %k < 4; %k++)
   Frames.add(new GuiControl() { profile = FrameProfile; });
Frames.frameMinExtent(1, 2, 2);
Frames.frameMinExtent("3.5", 2, 2);
Frames.setRowOffset(1, "2147483647");
Frames.setColumnOffset("1.2", "1e30");
rows("Frames.rows\tFrames.columns\tFrames.getRowOffset(\"4294967297\")\tFrames.getColumnOffset(\"1.9\")");
Frames.delete();

echo("-- fields");
new UndoManager(Undo);
%words = "1e30 4294967296 -1e30 -4294967296 2.9 -2.9 abc 12abc 1e3";
for (%i = 0; %i < getWordCount(%words); %i++)
{
   %word = getWord(%words, %i);
   Undo.numLevels = %word;
   echo("numLevels = " @ %word @ " reads " @ Undo.numLevels);
}
List.columns = "0 1e30 2.9 -4294967296 1e2";
echo("columns read " @ List.columns);
new MessageVector(Lines);
Lines.pushBackLine("a line", "1e30");
Lines.pushFrontLine("another", "-4294967297");
echo("line tags " @ Lines.getLineTag(0) SPC Lines.getLineTag("1.5") SPC Lines.getLineIndexByTag("2147483647.9"));
Undo.delete();
List.delete();
Pop.delete();
Lines.delete();
FrameProfile.delete();
quit();
