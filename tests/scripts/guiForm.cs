// Forms without a window: one direct child (two with a menu bar), a second one warned
// about and placed on the parent, content saved only when it is a form, "onResize" on
// every resize that changes the bounds (not on one to the same bounds), captions kept
// with their letter case, and the menu bar of "HasMenu".
function Form::onResize(%this) { echo("onResize " @ %this.getExtent()); }

new GuiControl(Holder) {
   extent = "400 300";
   new GuiFormCtrl(Form) {
      extent = "200 100";
      new GuiControl(Content);
      new GuiControl(Extra);
   };
};
echo("form children: " @ Form.getCount() @ ", holder children: " @ Holder.getCount());
echo("extra on the holder: " @ (Extra.getGroup() == Holder.getId()));
echo("content saved: " @ Content.canSave @ ", caption: " @ Form.caption @ ", menu: " @ Form.getMenuID());

Form.resize(10, 10, 150, 80);
Form.setExtent(150, 80);
Form.setExtent(160, 90);

// Captions keep their own letter case.
new GuiFormCtrl(Other) { caption = "hello world"; };
Form.setCaption("Hello World");
echo("captions: " @ Form.caption @ " / " @ Other.caption);

// A form as content is saved; a plain control is not.
new GuiFormCtrl(Outer) { new GuiFormCtrl(Inner); };
echo("nested form saved: " @ Inner.canSave);
Holder.add(Outer);
Holder.save("out/holder.gui");
%file = new FileObject();
%file.openForRead("out/holder.gui");
while (!%file.isEOF())
{
   %line = trim(%file.readLine());
   if (getSubStr(%line, 0, 4) $= "new ")
      echo("saved: " @ %line);
}
%file.close();
%file.delete();

// "HasMenu": the menu bar comes first and the form takes exactly one more child.
new GuiFormCtrl(MenuForm) {
   HasMenu = true;
   new GuiControl(MenuContent);
};
%bar = MenuForm.getObject(0);
echo("menu bar: " @ %bar.getClassName() @ " " @ (MenuForm.getMenuID() == %bar.getId()) @ " " @ %bar.class @
     " " @ %bar.getExtent() @ " " @ MenuForm.getCount() @ " " @ MenuContent.canSave);
MenuForm.add(new GuiControl(Stray));
echo("stray without a parent control stays in " @ Stray.getGroup().getName());

Holder.delete();
Other.delete();
MenuForm.delete();
quit();
