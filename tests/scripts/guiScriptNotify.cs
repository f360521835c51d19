// The notify control's callbacks, each only when its field is set and defined.
function Notify::onChildAdded(%this, %child) { echo("added " @ %child.getName() @ " " @ (%child == $kidId)); }
function Notify::onChildRemoved(%this, %child) { echo("removed " @ (%child == $kidId)); }
function Notify::onChildResized(%this, %child) { echo("child resized " @ %child.getName()); }
function Notify::onResize(%this) { echo("resized to " @ %this.getPosition() @ " / " @ %this.getExtent()); }
function Notify::onParentResized(%this) { echo("parent resized"); }

new GuiControl(Outer) { extent = "300 300"; };
new GuiScriptNotifyCtrl(Notify) { onChildAdded = true; extent = "100 100"; };
Outer.add(Notify);
$kidId = new GuiControl(Kid);
Notify.add(Kid);
echo("only onChildAdded set:");
Kid.resize(0, 0, 20, 20);
Notify.resize(5, 5, 100, 100);
Outer.resize(0, 0, 400, 400);
Kid.delete();
echo("all set:");
Notify.onChildRemoved = true;
Notify.onChildResized = true;
Notify.onResize = true;
Notify.onParentResized = true;
$kidId = new GuiControl(Kid2);
Notify.add(Kid2);
Kid2.resize(0, 0, 30, 30);
Notify.resize(10, 10, 100, 100);
// The parent's sizing rules resize the control again to the same rectangle: a resize
// that changes nothing calls no "onResize".
Outer.resize(0, 0, 500, 500);
Kid2.delete();

// Focus gained and lost.
function Notify::onGainFirstResponder(%this) { echo("gained focus"); }
function Notify::onLoseFirstResponder(%this) { echo("lost focus"); }
$GUI::fontCacheDirectory = "";
new GuiControlProfile(GuiDefaultProfile) { canKeyFocus = true; fontType = "Liberation Sans"; fontSize = 14; };
new GuiCanvas(Offscreen);
Notify.onResize = false;
Notify.onParentResized = false;
Notify.onChildAdded = false;
Outer.add(new GuiControl(Other));
Offscreen.add(Outer);
Notify.setFirstResponder();
echo("without the field: nothing");
Notify.onGainFirstResponder = true;
Notify.onLoseFirstResponder = true;
Other.setFirstResponder();
Notify.setFirstResponder();
Other.setFirstResponder();
quit();
