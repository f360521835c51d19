// The GUI editor's script methods: selection callbacks, alignment and spacing,
// ordering, deletion and the clipboard file.

function Ed::onClearSelected(%this) { echo("  clear"); }
function Ed::onAddSelected(%this, %id) { echo("  add " @ %id.getName()); }
function Ed::onSelect(%this, %id) { echo("  select " @ %id.getName()); }

function boxes(%label)
{
   %line = %label @ ":";
   for (%i = 0; %i < Root.getCount(); %i++)
   {
      %c = Root.getObject(%i);
      %line = %line SPC %c.getName() @ "(" @ %c.getPosition() @ ")";
   }
   echo(%line);
}

function place(%a, %b, %c)
{
   A.resize(getWord(%a, 0), getWord(%a, 1), getWord(%a, 2), getWord(%a, 3));
   B.resize(getWord(%b, 0), getWord(%b, 1), getWord(%b, 2), getWord(%b, 3));
   C.resize(getWord(%c, 0), getWord(%c, 1), getWord(%c, 2), getWord(%c, 3));
}

function selectThree()
{
   Ed.clearSelection();
   Ed.addSelection(A.getId());
   Ed.addSelection(B.getId());
   Ed.addSelection(C.getId());
}

new GuiControl(Root) { Extent = "640 480"; };
new GuiControl(A) { Position = "10 0"; Extent = "20 10"; };
new GuiControl(B) { Position = "40 20"; Extent = "30 10"; };
new GuiControl(C) { Position = "5 40"; Extent = "11 10"; };
Root.add(A);
Root.add(B);
Root.add(C);
new GuiEditCtrl(Ed) { Extent = "640 480"; };

echo("setRoot");
Ed.setRoot(Root);
Ed.setRoot(NoSuchControl);
echo("setCurrentAddSet");
Ed.setCurrentAddSet(NoSuchControl);
Ed.setCurrentAddSet(Root);

// getSelected: "%d " per id, in selection order.
Ed.addSelection(B.getId());
Ed.addSelection(A.getId());
echo("getSelected in order, blank-ended: " @ (Ed.getSelected() $= (B.getId() @ " " @ A.getId() @ " ")));
Ed.removeSelection(B.getId());
echo("after remove: " @ (Ed.getSelected() $= (A.getId() @ " ")));

// One control: justify does nothing.
Ed.clearSelection();
Ed.addSelection(A.getId());
Ed.justify(2);
boxes("one control");

selectThree();
Ed.justify(0);
boxes("left");
place("10 0 20 10", "40 20 30 10", "5 40 11 10");
selectThree();
Ed.justify(1);
boxes("centre (floor)");
place("10 0 20 10", "40 20 30 10", "5 40 11 10");
Ed.justify(2);
boxes("right");
Ed.justify(2);
boxes("right again");
Ed.justify(3);
boxes("top");
place("10 0 20 10", "40 20 30 10", "5 40 11 10");
Ed.justify(4);
boxes("bottom");
// Three of height 10 between 0 and 50: space 10.
place("0 0 20 10", "0 40 20 10", "0 25 20 10");
Ed.justify(5);
boxes("vertical");
// Negative space (-15 / 2 truncates to -7), sorted by x; equal x keeps selection order.
place("0 0 20 10", "25 0 20 10", "0 0 20 10");
Ed.justify(6);
boxes("horizontal negative");
Ed.justify(7);
Ed.justify(-1);
boxes("bad modes");

echo("moveSelection");
Ed.clearSelection();
Ed.addSelection(A.getId());
Ed.moveSelection(3, -2);
echo("  " @ A.getPosition());
// Moves beyond any window end far out, at the controls' coordinate limit.
Ed.moveSelection(65535, 99999999999);
Ed.moveSelection(65535, 99999999999);
echo("  " @ A.getPosition());
Ed.moveSelection(-99999999999, 0);
echo("  " @ A.getPosition());
A.resize(3, -2, 20, 10);

echo("order");
Ed.bringToFront();
boxes("front");
Ed.pushToBack();
boxes("back");

echo("selectAll");
Ed.selectAll();
echo("select B (no add callback)");
Ed.select(B);
echo("  " @ (Ed.getSelected() $= (B.getId() @ " ")));
echo("select root");
Ed.select(Root);
echo("  [" @ Ed.getSelected() @ "]");

echo("addNewCtrl");
new GuiButtonCtrl(D) { Position = "100 100"; Extent = "40 20"; text = "D"; };
Ed.addNewCtrl(D);
echo("  parent " @ D.getGroup().getName());
new GuiControl(Locked) { locked = true; };
Ed.addNewCtrl(Locked);
echo("  locked parent " @ Locked.getGroup().getName() @ " selected [" @ Ed.getSelected() @ "]");

echo("saveSelection");
Ed.clearSelection();
Ed.saveSelection("clip/empty.gui");
echo("  empty writes no file: " @ !isFile("clip/empty.gui"));
Ed.addSelection(A.getId());
Ed.addSelection(D.getId());
Ed.saveSelection("clip/two.gui");
echo("  written: " @ isFile("clip/two.gui") @ " clipboard gone: " @ !isObject(guiClipboard));
echo("  A still in " @ A.getGroup().getName());
%f = new FileObject();
%f.openForRead("clip/two.gui");
while (!%f.isEOF())
   echo("  | " @ %f.readLine());
%f.close();
%f.delete();

echo("deleteSelection skips the root and the editor");
Ed.clearSelection();
Ed.addSelection(A.getId());
Ed.addSelection(Root.getId());
Ed.addSelection(Ed.getId());
Ed.deleteSelection();
echo("  A " @ isObject(A) @ " Root " @ isObject(Root) @ " Ed " @ isObject(Ed) @ " [" @ Ed.getSelected() @ "]");
D.delete();

echo("loadSelection");
Ed.loadSelection("clip/two.gui");
echo("  A " @ A.getGroup().getName() @ " " @ A.getPosition() @ " D " @ D.getGroup().getName() @ " " @ D.text);
echo("  clipboard gone: " @ !isObject(guiClipboard));
Ed.loadSelection("clip/missing.gui");

echo("toggle");
Ed.toggle();
echo("  active " @ Ed.isActive());
Ed.toggle();
echo("  active " @ Ed.isActive());

quit();
