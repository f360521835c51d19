// Controls nest and follow the five sizing rules when the parent is resized,
// in signed integer arithmetic; the minimum extent always holds.

function sizeCase(%h, %v, %pos, %ext, %oldParent, %newParent)
{
   %parent = new GuiControl() { Extent = %oldParent; };
   %child = new GuiControl() { HorizSizing = %h; VertSizing = %v; Position = %pos; Extent = %ext; };
   %parent.addGuiControl(%child);
   %parent.resize(0, 0, getWord(%newParent, 0), getWord(%newParent, 1));
   echo(%h SPC %v @ ": " @ %child.getPosition() @ " / " @ %child.getExtent());
   %parent.delete();
}

sizeCase("right", "bottom", "10 20", "30 40", "100 100", "150 130");
sizeCase("width", "height", "10 20", "30 40", "100 100", "150 130");
sizeCase("left", "top", "10 20", "30 40", "100 100", "150 130");
sizeCase("center", "center", "10 20", "30 40", "100 100", "150 130");
// Narrower than the child: the shift rounds towards minus infinity.
sizeCase("center", "center", "10 20", "30 40", "100 100", "21 33");
sizeCase("relative", "relative", "10 20", "30 40", "100 100", "150 70");
// Division truncates towards zero.
sizeCase("relative", "relative", "-7 -7", "30 30", "100 100", "150 150");
// An old parent extent of 0 leaves a relative child alone.
sizeCase("relative", "relative", "10 20", "30 40", "0 0", "150 70");
// Shrinking below the minimum extent (8 2) stops there.
sizeCase("width", "height", "10 20", "30 40", "100 100", "75 61");

// The minimum extent of a direct resize, and reading back the geometry.
%c = new GuiControl() { Position = "4 6"; Extent = "20 10"; MinExtent = "12 8"; };
%c.resize(1, 2, 5, 3);
echo("min: " @ %c.getPosition() @ " / " @ %c.getExtent() @ " / " @ %c.getMinExtent());
%c.setExtent(31, 17);
echo("center: " @ %c.getCenter());
%c.setCenter(100, 100);
echo("setCenter: " @ %c.getPosition());

// Global positions add every ancestor's position.
%outer = new GuiControl() { Position = "100 50"; Extent = "300 300"; };
%inner = new GuiControl() { Position = "10 20"; Extent = "100 100"; };
%outer.addGuiControl(%inner);
%leaf = new GuiControl() { Position = "1 2"; Extent = "10 10"; };
%inner.addGuiControl(%leaf);
echo("global: " @ %leaf.getGlobalPosition() @ " / " @ %leaf.getGlobalCenter());
%leaf.setPositionGlobal(200, 200);
echo("setPositionGlobal: " @ %leaf.getPosition() @ " / " @ %leaf.getGlobalPosition());
%leaf.setPosition(-3, 4);
echo("setPosition: " @ %leaf.getPosition());
echo("parent: " @ (%leaf.getParent() == %inner) SPC %outer.getParent());
echo("pointInControl: " @ %inner.pointInControl(10, 20) @ %inner.pointInControl(109, 119) @
     %inner.pointInControl(110, 50) @ %inner.pointInControl(9, 50));
%outer.delete();
%c.delete();
quit();
