// The stack container lines up its visible children with padding and sizes itself to
// them, vertically, horizontally or by its own shape, from either end.

function show(%label)
{
   %line = %label @ ":";
   for (%i = 0; %i < Stack.getCount(); %i++)
   {
      %c = Stack.getObject(%i);
      if (%c.isVisible())
         %line = %line SPC "[" @ %c.getPosition() @ " / " @ %c.getExtent() @ "]";
   }
   echo(%line SPC "stack" SPC Stack.getExtent());
}

new GuiStackControl(Stack) {
   Extent = "100 10";
   Padding = 4;
   new GuiControl(A) { Extent = "50 20"; };
   new GuiControl(B) { Extent = "60 30"; };
   new GuiControl(C) { Extent = "10 10"; };
};
echo("fields: " @ Stack.StackingType @ " / " @ Stack.HorizStacking @ " / " @ Stack.VertStacking @ " / " @ Stack.Padding);
show("vertical");

// A hidden child keeps its place in the list but takes no room.
B.setVisible(false);
show("B hidden");
B.setVisible(true);
show("B shown");

// The stack shrinks to its content, not below its minimum extent.
A.setVisible(false);
B.setVisible(false);
C.setVisible(false);
show("all hidden");
A.setVisible(true);
B.setVisible(true);
C.setVisible(true);

// Children resized by a script restack the others.
B.resize(0, 0, 60, 50);
show("B taller");

// Reordering restacks.
Stack.bringToFront(C);
show("C first");
Stack.pushToBack(C);

Stack.VertStacking = "Bottom to Top";
Stack.updateStack();
show("bottom to top");
Stack.VertStacking = "Top to Bottom";

// Horizontal: each child keeps its width and takes the stack's height; never shrinks.
Stack.StackingType = "Horizontal";
Stack.resize(0, 0, 40, 30);
show("horizontal");
Stack.resize(0, 0, 300, 30);
show("horizontal wide");
Stack.HorizStacking = "Right to Left";
Stack.updateStack();
show("right to left");
Stack.HorizStacking = "Left to Right";

// Dynamic: wide stacks horizontally, tall vertically, square not at all.
Stack.StackingType = "Dynamic";
Stack.resize(0, 0, 200, 100);
show("dynamic wide");
Stack.resize(0, 0, 100, 200);
show("dynamic tall");

// A square dynamic stack lays nothing out.
Stack.resize(0, 0, 150, 150);
show("dynamic square");
Stack.delete();
quit();
