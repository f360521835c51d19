// Text lists: row ids and indexes, inserting, replacing and removing rows, sorting by
// column (alphabetical without case, numerical with "nan" last), the value, the active
// flag and the order of "onSelect" and the command.
$GUI::fontCacheDirectory = "";
new GuiControlProfile(GuiDefaultProfile) { fontType = "Liberation Sans"; fontSize = 14; };
new GuiCanvas(Offscreen);
new GuiScrollCtrl(Scroll) { profile = GuiDefaultProfile; extent = "200 300";
   new GuiTextListCtrl(List) { profile = GuiDefaultProfile; };
};
Offscreen.add(Scroll);

function rows()
{
   %out = "";
   for (%i = 0; %i < List.rowCount(); %i++)
      %out = %out @ (%i ? " | " : "") @ List.getRowId(%i) @ ":" @ strreplace(List.getRowText(%i), "\t", "~");
   return %out;
}

function check(%what, %got, %want)
{
   echo((%got $= %want ? "ok   " : "FAIL ") @ %what @ ": " @ %got @ (%got $= %want ? "" : "  (want " @ %want @ ")"));
}

// ---- Adding, replacing, removing ----
check("addRow returns the new index", List.addRow(10, "ten"), 0);
check("addRow again", List.addRow(20, "twenty"), 1);
check("addRow at 0 returns the old count", List.addRow(30, "thirty", 0), 2);
check("inserted at the top", rows(), "30:thirty | 10:ten | 20:twenty");
check("index past the end appends", List.addRow(40, "forty", 99), 3);
List.setRowById(10, "TEN");
check("setRowById replaces", List.getRowTextById(10), "TEN");
List.setRowById(50, "fifty");
check("setRowById of a new id appends", List.getRowNumById(50) SPC List.rowCount(), "4 5");
List.removeRowById(999);
check("removeRowById of no row", List.rowCount(), 5);
List.removeRowById(40);
check("removeRowById", rows(), "30:thirty | 10:TEN | 20:twenty | 50:fifty");
List.removeRow(-1);
List.removeRow(4);
check("removeRow out of range", List.rowCount(), 4);
check("getters out of range", List.getRowId(9) @ "/" @ List.getRowText(9) @ "/" @ List.getRowTextById(9) @ "/" @ List.getRowNumById(9), "-1///-1");
check("findTextIndex without case", List.findTextIndex("ten"), 1);
check("findTextIndex of no row", List.findTextIndex("eleven"), -1);
check("one column takes the scroll's content width", getWord(List.extent, 0), 200 - 2 - 16);

// ---- Sorting ----
List.clear();
check("clear", List.rowCount() SPC List.getSelectedRow(), "0 -1");
List.addRow(1, "beta\tzz");
List.addRow(2, "Alpha\tb");
List.addRow(3, "alpha\ta");
List.addRow(4, "gamma");
List.sort(0);
check("sort(0) ascending, ties by the rest", rows(), "3:alpha~a | 2:Alpha~b | 1:beta~zz | 4:gamma");
List.sort(0, false);
check("sort(0, false) descending", rows(), "4:gamma | 1:beta~zz | 2:Alpha~b | 3:alpha~a");
List.sort(1);
check("sort(1): a row without the column sorts first", rows(), "4:gamma | 3:alpha~a | 2:Alpha~b | 1:beta~zz");

List.clear();
List.addRow(1, "10");
List.addRow(2, "9");
List.addRow(3, "nan");
List.addRow(4, "9.5");
List.addRow(5, "-3");
List.sortNumerical(0);
check("sortNumerical ascending, nan after the numbers", rows(), "5:-3 | 2:9 | 4:9.5 | 1:10 | 3:nan");
List.sortNumerical(0, "false");
check("sortNumerical descending", getSubStr(rows(), 0, 26), "3:nan | 1:10 | 4:9.5 | 2:9");
List.clear();
List.addRow(1, "x\t2");
List.addRow(2, "y\t10");
List.addRow(3, "z\t1");
List.sortNumerical(1, true);
check("sortNumerical by column 1", rows(), "3:z~1 | 1:x~2 | 2:y~10");

// ---- Selection, value, callbacks ----
$log = "";
function List::onSelect(%this, %id, %text) { $log = $log @ "onSelect(" @ %id @ "," @ %text @ ") "; }
List.command = "$log = $log @ \"command \";";
List.setSelectedById(2);
check("onSelect with id and text before the command", $log, "onSelect(2,y\t10) command ");
check("selected id and row", List.getSelectedId() SPC List.getSelectedRow(), "2 2");
check("getValue", List.getValue(), "y\t10");
$log = "";
List.setValue("X\t2");
check("setValue selects without case", List.getSelectedRow() @ " " @ $log, "1 onSelect(1,x\t2) command ");
List.setValue("nothing");
check("setValue of no row clears", List.getSelectedRow() SPC List.getValue(), "-1 ");
List.setSelectedRow(7);
check("setSelectedRow out of range", List.getSelectedId(), -1);
List.setSelectedById(99);
check("setSelectedById of no row", List.getSelectedRow(), -1);

// ---- Active rows ----
List.setSelectedRow(0);
List.setRowActive(99, false);
check("setRowActive of no id", List.isRowActive(3) SPC List.getSelectedRow(), "1 0");
List.setRowActive(1, false);
check("an inactive row", List.isRowActive(1), 0);
List.setRowActive(3, false);
check("deactivating the selected row clears the selection", List.getSelectedRow(), -1);
check("isRowActive of no id", List.isRowActive(99), 0);
List.clearSelection();

// ---- Fields ----
List.columns = "0 50";
check("columns", List.columns, "0 50");
check("defaults", List.fitParentWidth SPC List.clipColumnText SPC List.enumerate SPC List.resizeCell, "1 0 0 1");
List.fitParentWidth = false;
List.addRow(9, "wide\trow");
check("without fitting the parent the cells take the widest row", getWord(List.extent, 0) > 58, 1);
quit();
