// The fixed and the dynamic control arrays place their children in grids.

function show(%label, %array)
{
   %line = %label @ ":";
   for (%i = 0; %i < %array.getCount(); %i++)
   {
      %c = %array.getObject(%i);
      %line = %line SPC "[" @ %c.getPosition() @ " / " @ %c.getExtent() @ "]";
   }
   echo(%line);
   echo("   array" SPC %array.getExtent() SPC "colCount" SPC %array.colCount);
}

// ---- Fixed columns ----
new GuiControlArrayControl(Fixed) { extent = "200 20"; };
echo("fixed defaults:" SPC Fixed.colCount SPC "[" @ Fixed.colSizes @ "]" SPC Fixed.rowSize SPC Fixed.rowSpacing SPC Fixed.colSpacing);
for (%i = 0; %i < 7; %i++)
   Fixed.add(new GuiControl("F" @ %i) { extent = "5 5"; minExtent = "0 0"; });
// No columns: nothing is placed.
Fixed.resize(0, 0, 200, 20);
show("no columns", Fixed);

Fixed.colCount = 2;
Fixed.colSizes = "50 -1";
Fixed.resize(0, 0, 200, 20);
show("50 and rest", Fixed);

// A hidden child keeps its cell.
F1.setVisible(false);
Fixed.resize(0, 0, 200, 20);
show("F1 hidden", Fixed);
F1.setVisible(true);

// Column spacing moves the later columns; three columns, the last takes the rest.
Fixed.colCount = 3;
Fixed.colSizes = "40 30 -1";
Fixed.colSpacing = 5;
Fixed.rowSize = 10;
Fixed.rowSpacing = 0;
Fixed.resize(0, 0, 200, 20);
show("spaced", Fixed);

// Columns after a -1 entry, or without an entry, are 0 wide where the list ended.
Fixed.colCount = 3;
Fixed.colSizes = "-1";
Fixed.colSpacing = 0;
Fixed.resize(0, 0, 120, 20);
show("after -1", Fixed);
Fixed.colSizes = "30";
Fixed.resize(0, 0, 120, 20);
show("missing sizes", Fixed);
Fixed.colSizes = "";
Fixed.resize(0, 0, 120, 20);
show("no sizes", Fixed);
Fixed.delete();

// ---- Flowing cells ----
new GuiDynamicCtrlArrayControl(Dyn) { extent = "200 10"; };
echo("dynamic defaults:" SPC Dyn.colCount SPC Dyn.colSize SPC Dyn.rowSize SPC Dyn.rowSpacing SPC Dyn.colSpacing);
for (%i = 0; %i < 5; %i++)
   Dyn.add(new GuiControl("D" @ %i) { extent = "5 5"; minExtent = "0 0"; });
show("five in 200", Dyn);

// A hidden child takes no cell.
D1.setVisible(false);
Dyn.refresh();
show("D1 hidden", Dyn);
D1.setVisible(true);

// Narrower than one cell: still one column.
Dyn.resize(0, 0, 30, 10);
show("narrow", Dyn);

// Column spacing does not lower the column count.
Dyn.colSpacing = 10;
Dyn.rowSpacing = 4;
Dyn.resize(0, 0, 192, 10);
show("spaced", Dyn);

// A child resized by script is put back into its cell.
D4.resize(3, 3, 10, 10);
show("D4 resized", Dyn);

// A colCount set by script is replaced by the next layout.
Dyn.colCount = 7;
Dyn.refresh();
echo("colCount after refresh:" SPC Dyn.colCount);

// A column width below 1 gives one column 1 pixel wide.
Dyn.colSpacing = 0;
Dyn.rowSpacing = 0;
Dyn.rowSize = 10;
Dyn.colSize = 0;
Dyn.refresh();
show("colSize 0", Dyn);
Dyn.colSize = -5;
Dyn.refresh();
show("colSize -5", Dyn);
Dyn.delete();

// Without children the array sizes like a plain control.
new GuiDynamicCtrlArrayControl(Empty) { extent = "100 100"; };
Empty.refresh();
show("empty refresh", Empty);
Empty.resize(0, 0, 120, 90);
show("empty resize", Empty);
Empty.delete();
quit();
