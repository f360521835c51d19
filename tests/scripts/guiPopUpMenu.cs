// Pop-up menus without a window: entries with colour boxes, selection by id with and
// without callbacks, the first and no selection, text lookups, sorting, enumerations and
// their warnings, the second family's callbacks, opening on an offscreen canvas (once
// only) and closing without a choice, and the control class list.
$GUI::fontCacheDirectory = "";
new GuiControlProfile(GuiDefaultProfile) { fontType = "Liberation Sans"; fontSize = 14; };
new GuiCanvas(Offscreen) { extent = "800 600"; };
new GuiPopUpMenuCtrl(Pop) { profile = GuiDefaultProfile; position = "10 10"; extent = "120 20";
   command = "$log = $log @ \"command \";"; };
Offscreen.add(Pop);

function Pop::onSelect(%this, %id, %text) { $log = $log @ "select(" @ %id @ "," @ %text @ ") "; }
function Pop::onCancel(%this) { $log = $log @ "cancel "; }

function check(%what, %got, %want)
{
   echo((%got $= %want ? "ok   " : "FAIL ") @ %what @ ": " @ %got @ (%got $= %want ? "" : "  (want " @ %want @ ")"));
}

function takeLog()
{
   %log = $log;
   $log = "";
   return %log;
}


check("defaults", Pop.maxPopupHeight SPC Pop.sbUsesNAColor SPC Pop.reverseTextList SPC Pop.bitmapBounds, "200 0 0 16 16");
check("nothing selected at first", Pop.getSelected() SPC Pop.getText(), "0 ");

// ---- Entries ----
Pop.add("ten", 10);
Pop.add("twenty", 20);
Pop.add("thirty", 30);
Pop.add("Red|255|0|0", 1);
Pop.add("Half|128", 2);
Pop.add("Bar|", 3);
check("size", Pop.size(), 6);
check("a colour box ends the text", Pop.getTextById(1) @ "," @ Pop.getTextById(2) @ "," @ Pop.getTextById(3), "Red,Half,Bar");
check("unknown id", "[" @ Pop.getTextById(99) @ "]", "[]");
%long = "";
for (%i = 0; %i < 200; %i++)
   %long = %long @ "\xc3\xa9";
Pop.add(%long, 4);
check("a long text is cut to 255 bytes at a character boundary", strlen(Pop.getTextById(4)), 254);
check("findText is exact", Pop.findText("twenty") SPC Pop.findText("Twenty") SPC Pop.findText("tw"), "20 -1 -1");

// ---- Selecting by id ----
$log = "";
Pop.setSelected(20);
check("setSelected calls onSelect", takeLog(), "select(20,twenty) ");
check("and shows the text", Pop.getSelected() SPC Pop.getText(), "20 twenty");
Pop.setSelected(30, false);
check("without callbacks", takeLog() @ Pop.getSelected() SPC Pop.getText(), "30 thirty");
Pop.setSelected(99, false);
check("an unknown id without callbacks clears the label", "[" @ takeLog() @ Pop.getSelected() @ Pop.getText() @ "]", "[0]");
Pop.setSelected(99);
check("an unknown id calls onCancel and the command", takeLog(), "cancel command ");
Pop.setSelected(-1, "TRUE");
check("id -1 runs no command", takeLog(), "cancel ");
Pop.replaceText(0);
Pop.setSelected(10);
check("replaceText off keeps the label", takeLog() @ Pop.getSelected() @ "[" @ Pop.getText() @ "]", "select(10,ten) 10[]");
Pop.replaceText("1");
Pop.setText("free text");
check("setText", Pop.getText(), "free text");
Pop.setNoneSelected();
check("setNoneSelected calls nothing", "[" @ takeLog() @ Pop.getSelected() @ Pop.getText() @ "]", "[0]");
Pop.setFirstSelected();
check("setFirstSelected", takeLog() @ Pop.getText(), "select(10,ten) ten");

// ---- Sorting ----
new GuiPopUpMenuCtrl(Letters) { profile = GuiDefaultProfile; };
Letters.add("b", 3);
Letters.add("A", 1);
Letters.add("c", 2);
Letters.sort();
Letters.setFirstSelected();
check("sort ignores case, first", Letters.getText(), "A");
check("sort order by findText ids", Letters.findText("A") SPC Letters.findText("b") SPC Letters.findText("c"), "1 3 2");
Letters.sortID();
Letters.setFirstSelected();
check("sortID puts the lowest id first", Letters.getText(), "A");
Letters.add("zero", 0);
Letters.sortID();
Letters.setFirstSelected();
check("sortID again", Letters.getText(), "zero");
Letters.clear();
check("clear", Letters.size() SPC Letters.getSelected() @ "[" @ Letters.getText() @ "]", "0 0[]");
Letters.setFirstSelected();

// ---- Enumerations ----
Letters.setEnumContent("guiscrollctrl", "VSCROLLBAR");
check("an enumerated field fills the entries", Letters.size() SPC Letters.getTextById(0) SPC Letters.getTextById(1) SPC Letters.getTextById(2), "3 alwaysOn alwaysOff dynamic");
echo("-- three refusals:");
Letters.setEnumContent("NoSuchClass", "field");
Letters.setEnumContent("GuiScrollCtrl", "noSuchField");
Letters.setEnumContent("GuiScrollCtrl", "childMargin");
check("refusals add nothing", Letters.size(), 3);

// ---- The second family ----
new GuiPopUpMenuCtrlEx(PopEx) { profile = GuiDefaultProfile; };
function PopEx::onSelect(%this, %id, %text) { $log = $log @ "exselect(" @ %id @ "," @ %text @ ") "; }
PopEx.add("one", 1);
PopEx.setSelected(1);
PopEx.setSelected(5);
check("Ex always calls back", takeLog() @ PopEx.getText(), "exselect(1,one) ");
check("Ex fields", PopEx.maxPopupHeight SPC PopEx.reverseTextList, "200 0");

// ---- Opening on an offscreen canvas ----
%layers = Offscreen.getCount();
Pop.forceOnAction();
check("the list opens on a new layer", Offscreen.getCount() - %layers, 1);
Pop.forceOnAction();
check("a second opening does nothing", Offscreen.getCount() - %layers, 1);
Pop.add("forty", 40);
$log = "";
Pop.forceClose();
check("closing takes the row selected on opening", takeLog() @ Pop.getSelected() SPC Pop.getText(), "select(10,ten) command 10 ten");
check("the layer is gone", Offscreen.getCount() - %layers, 0);
Pop.forceClose();
check("closing again does nothing", takeLog(), "");
Pop.setNoneSelected();
Pop.forceOnAction();
Pop.forceClose();
check("without a selected row closing cancels", takeLog() @ Pop.getSelected(), "cancel command 0");
Pop.delete();
new GuiPopUpMenuCtrl(Empty) { profile = GuiDefaultProfile; };
Offscreen.add(Empty);
function Empty::onCancel(%this) { $log = $log @ "empty cancel "; }
Empty.forceOnAction();
check("an empty pop-up opens an empty list", Offscreen.getCount() - %layers, 1);
Empty.forceClose();
check("and closing it cancels", takeLog() @ (Offscreen.getCount() - %layers), "empty cancel 0");

// ---- The control class list ----
new GuiControlListPopUp(Classes) { profile = GuiDefaultProfile; text = "pick"; };
check("the label is cleared", "[" @ Classes.getText() @ "]", "[]");
check("controls are listed with id 0", Classes.findText("GuiControl") SPC Classes.findText("GuiPopUpMenuCtrl") SPC Classes.findText("GuiControlListPopUp") SPC Classes.findText("GuiDirectoryFileListCtrl"), "0 0 0 0");
check("no canvas, input capture or other class", Classes.findText("GuiCanvas") SPC Classes.findText("GuiInputCtrl") SPC Classes.findText("ScriptObject") SPC Classes.findText("GuiControlProfile") SPC Classes.findText("SimObject"), "-1 -1 -1 -1 -1");
function Classes::onSelect(%this, %id, %text) { $log = $log @ "class(" @ %id @ "," @ %text @ ") "; }
Classes.setFirstSelected();
check("choosing calls onSelect with id 0 and the first class", takeLog() $= ("class(0," @ Classes.getText() @ ") "), 1);
quit();
