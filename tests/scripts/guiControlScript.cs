// A control's script side: its namespaces (name, class, superclass, native
// class) and their removal, callbacks, fields and plain methods.

function GuiControl::where(%this) { return "native"; }
function MySuper::where(%this) { return "super"; }
function MyClass::where(%this) { return "class"; }
function MyDialog::where(%this) { return "name"; }
function MySuper::superOnly(%this) { return "superOnly"; }
function MyClass::classOnly(%this) { return "classOnly"; }
function GuiControl::nativeOnly(%this) { return "nativeOnly"; }
function MyClass::onAdd(%this) { echo("onAdd " @ %this.getName()); }
function MyClass::onRemove(%this) { echo("onRemove " @ %this.getName()); }
function MyClass::kind(%this) { return "MyClass"; }
function OtherClass::kind(%this) { return "OtherClass"; }

%d = new GuiControl(MyDialog) { class = "MyClass"; superclass = "MySuper"; };
echo(MyDialog.where() SPC MyDialog.classOnly() SPC MyDialog.superOnly() SPC MyDialog.nativeOnly());
echo("fields: " @ MyDialog.class SPC MyDialog.superclass);
echo("kind: " @ MyDialog.kind());
%d.delete();
// The links are undone: the name can join another class.
%e = new GuiControl(MyDialog) { class = "OtherClass"; };
echo("kind: " @ MyDialog.kind());
%e.delete();

// Defaults and plain state.
%c = new GuiControl() { Modal = "1"; SetFirstResponder = "1"; };
echo("group: " @ %c.getGroup().getName());
echo("state: " @ %c.isActive() @ %c.isVisible() @ %c.isAwake() @ " extent " @ %c.getExtent() @
     " min " @ %c.getMinExtent() @ " hover " @ %c.hovertime);
echo("sizing: " @ %c.HorizSizing SPC %c.VertSizing);
%c.setValue("abc");
echo("value: [" @ %c.getValue() @ "]");
%c.setActive(true);
%c.setVisible(0);
echo("state: " @ %c.isActive() @ %c.isVisible());

// Script texts keep their letter case.
%a = new GuiControl() { Command = "echo(\"Hello\");"; tooltip = "Tip"; };
%b = new GuiControl() { Command = "echo(\"HELLO\");"; tooltip = "TIP"; };
echo(%a.Command SPC %b.Command SPC %a.tooltip SPC %b.tooltip);

// Profiles by name; an unknown name changes nothing.
new GuiControlProfile(GuiDefaultProfile) {};
new GuiControlProfile(OtherProfile) {};
%c.setProfile(OtherProfile);
echo("profile: " @ %c.Profile);
%c.setProfile(NoSuchProfile);
echo("profile: " @ %c.Profile);

// Children are controls only; reorderChild moves one before another.
%p = new GuiControl();
%p.addGuiControl(%a);
%p.addGuiControl(%b);
%p.addGuiControl(new ScriptObject(NotAControl));
echo("children: " @ %p.getCount() @ " first " @ (%p.getObject(0) == %a));
%p.reorderChild(%b, %a);
echo("reordered: " @ (%p.getObject(0) == %b) @ (%a.getParent() == %p));
%p.reorderChild(%b, NotAControl);
echo("unchanged: " @ (%p.getObject(0) == %b));

function printSaved(%control)
{
   %control.save("out/saved.gui");
   %file = new FileObject();
   %file.openForRead("out/saved.gui");
   while (!%file.isEOF())
   {
      %line = %file.readLine();
      if (strstr(%line, "new ") >= 0)
         echo("saved: " @ trim(%line));
   }
   %file.close();
   %file.delete();
}

// Saving skips a control that may not be saved, and everything below it.
%keep = new GuiControl(KeepMe);
%skip = new GuiControl(SkipMe) { canSave = "0"; };
%under = new GuiControl(UnderSkip);
%skip.addGuiControl(%under);
%keep.addGuiControl(%skip);
printSaved(%keep);
%skip.setCanSave(true);
printSaved(%keep);
quit();
