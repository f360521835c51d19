// The debugger's file view without a window: opening files, the current line, find
// (next match in the same line, restart on a new text) and the selection it makes.
$GUI::fontCacheDirectory = "";
new GuiControlProfile(GuiDefaultProfile) { fontType = "Liberation Sans"; fontSize = 14; };
new GuiCanvas(Offscreen);
new GuiControl(Frame) { profile = GuiDefaultProfile; extent = "400 600";
   new DbgFileView(View) { profile = GuiDefaultProfile; };
};
Offscreen.add(Frame);

function View::onSelect(%this, %column, %row) { $log = $log @ %row @ " "; }

function check(%what, %got, %want)
{
   echo((%got $= %want ? "ok   " : "FAIL ") @ %what @ ": " @ %got @ (%got $= %want ? "" : "  (want " @ %want @ ")"));
}

function rows() { return getWord(View.extent, 1) / $rowHeight; }

// ---- Opening ----
check("nothing open", View.getCurrentLine(), "\t-1");
check("an empty name", View.open(""), 0);
echo("-- a missing and an empty file:");
check("missing", View.open("nothing.cs"), 0);
check("empty", View.open("empty.txt"), 0);
check("CRLF file", View.open("crlf.cs"), 1);
$rowHeight = getWord(View.extent, 1) / 5;
check("five rows of one height", $rowHeight > 10 && $rowHeight == mFloor($rowHeight), 1);
check("the same file again", View.open("crlf.cs"), 1);
check("find.txt: the last line without a newline counts", View.open("find.txt") SPC rows(), "1 4");

// ---- Find ----
$log = "";
check("first match", View.findString("one"), 1);
check("on row 0", $log, "0 ");
check("next match in the same line", View.findString("ONE"), 1);
check("still row 0", $log, "0 0 ");
check("then the next line", View.findString("one") SPC View.findString("one"), "1 1");
check("rows 1 and 3", $log, "0 0 1 3 ");
check("past the last match", View.findString("one"), 0);
$log = "";
check("found again from the top", View.findString("one"), 1);
check("row 0 again", $log, "0 ");
check("a new text restarts at line 1", View.findString("line"), 1);
check("row 3", $log, "0 3 ");
check("another new text", View.findString("two"), 1);
check("row 0", $log, "0 3 0 ");
check("an empty text", View.findString(""), 0);
check("no match", View.findString("absent"), 0);

// ---- Current line ----
$log = "";
View.setCurrentLine(2, true);
check("current line", View.getCurrentLine(), "find.txt\t2");
check("selected", $log, "1 ");
View.setCurrentLine(4, false);
check("unselected move keeps the current line", View.getCurrentLine(), "find.txt\t2");
check("but selects", $log, "1 3 ");
View.setCurrentLine(-1, true);
check("a negative line only clears", View.getCurrentLine() SPC $log, "find.txt\t-1 1 3 ");
View.setCurrentLine(99, false);
check("beyond the end selects nothing", $log, "1 3 ");

// ---- Breakpoint flags out of range do nothing ----
View.setBreakPosition(0);
View.setBreakPosition(5);
View.setBreak(-3);
View.removeBreak(100000);
View.clearBreakPositions();
check("a view outside a control", new DbgFileView().open("crlf.cs"), 1);
quit();
