// The frame set splits its area by column and row offsets and places one child per
// frame, row by row; children beyond the grid go outside its area.

function show(%label)
{
   %line = %label @ ": cols";
   for (%i = 0; %i < FS.getColumnCount(); %i++)
      %line = %line SPC FS.getColumnOffset(%i);
   %line = %line @ " rows";
   for (%i = 0; %i < FS.getRowCount(); %i++)
      %line = %line SPC FS.getRowOffset(%i);
   for (%i = 0; %i < FS.getCount(); %i++)
   {
      %c = FS.getObject(%i);
      %line = %line SPC "[" @ %c.getPosition() @ " / " @ %c.getExtent() @ "]";
   }
   echo(%line);
}

new GuiFrameSetCtrl(FS) {
   Extent = "400 300";
   new GuiControl(A) { MinExtent = "8 8"; };
   new GuiControl(B) { MinExtent = "8 8"; };
   new GuiControl(C) { MinExtent = "8 8"; };
};
echo("fields: " @ FS.borderWidth @ " / " @ FS.borderColor @ " / " @ FS.borderEnable @ " / " @ FS.borderMovable @ " / " @ FS.autoBalance @ " / " @ FS.fudgeFactor);
FS.resize(0, 0, 400, 300);
show("one frame");

// 400 wide, border 4: W = 396, offset 1 = 396 / 2 + 4.
FS.addColumn();
show("two columns");
FS.addRow();
show("two rows");
FS.removeRow();

// Offsets outside their neighbours or indexes out of range change nothing.
FS.setColumnOffset(1, 500);
FS.setColumnOffset(1, -5);
FS.setColumnOffset(2, 10);
FS.setRowOffset(1, 10);
echo("bad offset: " @ FS.getColumnOffset(5) @ " " @ FS.getRowOffset(-1));
FS.setColumnOffset(1, 100);
show("column at 100");

// Without auto balance a resize spreads the frames evenly again.
FS.resize(0, 0, 200, 100);
show("resized");
// With it the offsets keep their proportion.
FS.setColumnOffset(1, 50);
FS.autoBalance = true;
FS.resize(0, 0, 400, 100);
show("auto balanced");
FS.autoBalance = false;

// Frame modes: exact names only, no mode means "dynamic".
FS.frameMovable(0, "alwaysOff");
FS.frameMovable(0, "true");
FS.frameMinExtent(0, -4, 20);
FS.frameMovable(9, "alwaysOff");

// Down to no columns: every child goes outside; removing past zero is an error.
FS.removeColumn();
FS.removeColumn();
show("no columns");
FS.removeColumn();
FS.removeRow();
FS.removeRow();
FS.addColumn();
show("no rows");
FS.addRow();
FS.addColumn();
FS.addColumn();
show("three columns");
FS.delete();
quit();
