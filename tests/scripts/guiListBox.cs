// List boxes: adding, inserting, colours, the selection in both modes with its
// callbacks, ranges, deleting selected items, text search and the warnings of
// every method.
$GUI::fontCacheDirectory = "";
new GuiControlProfile(GuiDefaultProfile) { fontType = "Liberation Sans"; fontSize = 14; };
new GuiCanvas(Offscreen);
new GuiScrollCtrl(Scroll) { profile = GuiDefaultProfile; extent = "200 300";
   new GuiListBoxCtrl(List) { profile = GuiDefaultProfile; };
};
Offscreen.add(Scroll);
new GuiListBoxCtrl(Free) { profile = GuiDefaultProfile; FitParentWidth = false; };
Offscreen.add(Free);

function List::onSelect(%this, %index, %text) { $log = $log @ "select " @ %index @ " " @ %text @ "; "; }
function List::onUnSelect(%this, %index, %text) { $log = $log @ "unselect " @ %index @ " " @ %text @ "; "; }

function items()
{
   %out = "";
   for (%i = 0; %i < List.getItemCount(); %i++)
      %out = %out @ (%i ? " " : "") @ List.getItemText(%i);
   return %out;
}

function check(%what, %got, %want)
{
   echo((%got $= %want ? "ok   " : "FAIL ") @ %what @ ": " @ %got @ (%got $= %want ? "" : "  (want " @ %want @ ")"));
}

// ---- Items ----
List.addItem("a");
List.addItem("b", "1 0 0");
List.addItem("c");
List.insertItem("first", 0);
List.insertItem("last", 99);
List.insertItem("neg", -5);
check("insertItem clamps the index", items(), "neg first a b c last");
check("defaults", List.AllowMultipleSelections SPC List.FitParentWidth, "1 1");
echo("-- two colour numbers:");
List.addItem("bad", "1 0");
echo("-- four colour numbers:");
List.addItem("bad", "1 0 0 1");
check("a bad colour adds nothing", List.getItemCount(), 6);
%rowHeight = getWord(List.extent, 1) / 6;
check("rows take the scroll's content width", getWord(List.extent, 0), 200 - 2 - 16);
check("six rows of one height", %rowHeight > 10 && %rowHeight == mFloor(%rowHeight), 1);
Free.addItem("x");
%narrow = getWord(Free.extent, 0);
Free.addItem("a much wider item text");
check("without a scroll parent the widest text sets the width", getWord(Free.extent, 0) > %narrow, 1);
Free.clearItems();
check("clearItems leaves the size", Free.getItemCount() SPC (getWord(Free.extent, 0) > %narrow), "0 1");
echo("-- bad indexes:");
List.setItemColor(1, "0 1");
List.setItemColor(9, "0 1 0");
List.clearItemColor(-1);
check("getItemText out of range", List.getItemText(6), "");
List.setItemText(6, "x");
List.setItemText(0);
List.deleteItem(6);
List.setCurSel(6);
List.setCurSel(-2);
List.setSelected(6);
List.setSelected(6, false);
check("findItemText of no text", List.findItemText(""), -1);
echo("-- done");
List.setItemText(0, "Zero");
check("setItemText", List.getItemText(0), "Zero");
check("findItemText without case", List.findItemText("zero"), 0);
check("findItemText with case", List.findItemText("zero", true), -1);
check("findItemText of another case", List.findItemText("Zero", true), 0);
check("findItemText of nothing", List.findItemText("nothing"), -1);

// ---- Selection, multiple mode ----
List.clearItems();
for (%i = 0; %i < 5; %i++)
   List.addItem("item" @ %i);
check("nothing selected", List.getSelectedItems() SPC List.getSelectedItem() SPC List.getSelCount(), "-1 -1 0");
$log = "";
List.setSelected(3);
check("one selected gives its index", List.getSelectedItems(), "3");
List.setSelected(1);
check("more give the marked ones in list order", List.getSelectedItems(), "1 3 ");
check("getSelectedItem is the first in list order", List.getSelectedItem(), 1);
List.setSelected(1);
List.setSelected(3, "false");
List.setSelected(3, false);
check("callbacks", $log, "select 3 item3; select 1 item1; unselect 3 item3; ");
List.clearSelection();
check("clearSelection", List.getSelectedItems(), "-1");
$log = "";
List.setCurSelRange(2);
check("setCurSelRange(2) of five", List.getSelectedItems() @ "|" @ $log, "2 3 4 |select 2 item2; select 3 item3; select 4 item4; ");
List.clearSelection();
List.setCurSelRange(9, -4);
check("setCurSelRange clamps both ends", List.getSelCount(), 5);
List.clearSelection();
List.setCurSel(1);
List.setCurSel(3);
List.deleteItem(1);
check("deleting a selected item", List.getSelectedItems() SPC List.getSelCount() SPC items(), "2 1 item0 item2 item3 item4");
List.setCurSel(-1);
check("setCurSel(-1) clears", List.getSelCount(), 0);

// ---- Selection, single mode ----
List.setMultipleSelection(false);
$log = "";
List.setCurSel(0);
List.setCurSel(2);
List.setCurSel(2);
check("single mode replaces without onUnSelect", List.getSelectedItems() @ "|" @ $log, "2|select 0 item0; select 2 item3; ");
List.setCurSelRange(0, 3);
check("a range in single mode keeps the last", List.getSelectedItems(), "3");
List.setMultipleSelection("TRUE");
check("setMultipleSelection reads true", List.AllowMultipleSelections, 1);
List.clearItems();
check("clearItems empties the selection", List.getItemCount() SPC List.getSelCount() SPC List.getSelectedItems(), "0 0 -1");
List.setCurSelRange(0);
check("a range on no items", List.getSelCount(), 0);
quit();
