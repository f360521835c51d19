// The GUI editor's selection holds each control once: adding a selected
// control again, or a control with its parent, and then deleting the
// selection frees each control once.
function onExit() {}

function ids(%list)
{
   %out = "";
   for (%i = 0; %i < getWordCount(%list); %i++)
      %out = %out SPC getWord(%list, %i).getName();
   return %out;
}

function build()
{
   if (isObject(Root))
      Root.delete();
   new GuiControl(Root) { Extent = "640 480"; };
   new GuiControl(A) { Extent = "20 10"; };
   new GuiControl(B) { Extent = "20 10"; };
   new GuiControl(AChild) { Extent = "5 5"; };
   Root.add(A);
   Root.add(B);
   A.add(AChild);
   Ed.setRoot(Root);
   Ed.clearSelection();
}

// row: the names added in order.
function row(%name, %names)
{
   build();
   for (%i = 0; %i < getWordCount(%names); %i++)
      Ed.addSelection(getWord(%names, %i).getId());
   %selected = ids(Ed.getSelected());
   Ed.deleteSelection();
   echo(%name @ ": selected" @ %selected @ " | left" @ (isObject(A) ? " A" : "") @ (isObject(B) ? " B" : "") @
        (isObject(AChild) ? " AChild" : "") @ " | selected after " @ getWordCount(Ed.getSelected()));
}

new GuiEditCtrl(Ed) { Extent = "640 480"; };
row("one control", "A");
row("the same control twice", "A A");
row("three times between others", "A B A A");
row("parent then child", "A AChild");
row("child then parent", "AChild A");
row("child twice then parent", "AChild AChild A");
Root.delete();
Ed.delete();
quit();
