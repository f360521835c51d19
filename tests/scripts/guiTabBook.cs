// The tab book lays tabs along one edge, wraps them into further lines, stretches
// every full line and shows only the selected page.

function TB::onTabSelected(%this, %text)
{
   echo("selected " @ %text);
}

function tabs(%label)
{
   %line = %label @ ":";
   for (%i = 0; %i < TB.getCount(); %i++)
   {
      %p = TB.getObject(%i);
      %line = %line SPC "[" @ %p.text SPC %p.isVisible() SPC %p.getPosition() @ " / " @ %p.getExtent() @ "]";
   }
   echo(%line);
}

new GuiControl(Root) { Extent = "640 480"; };
new GuiTabBookCtrl(TB) {
   MinTabWidth = 100;
};
Root.add(TB);
echo("fields: " @ TB.getExtent() @ " / " @ TB.TabPosition @ " / " @ TB.TabHeight @ " / " @ TB.TabMargin @ " / " @ TB.MinTabWidth);

// Every added page is selected; new pages are called "TabPage".
TB.addPage();
TB.addPage();
new GuiTabPageCtrl(Third) { text = "Third"; };
TB.add(Third);
tabs("three pages");
%expected = "TabBookPage" @ TB.getId() @ "_" @ TB.getObject(0).getId();
echo("named: " @ (TB.getObject(0).getName() $= %expected));

// Four 100-wide tabs fill line 0 of a 400-wide book; the fifth opens line 1.
TB.addPage();
TB.addPage();
tabs("five pages");

TB.selectPage(1);
TB.selectPage(5);
TB.selectPage(-1);
tabs("page 1");

// A plain control goes into the active page.
new GuiControl(Plain);
TB.add(Plain);
echo("plain in: " @ (Plain.getGroup() == TB.getObject(1)));

// Side tabs make the page area lie beside the strip.
TB.TabPosition = "Left";
TB.MinTabWidth = 150;
TB.resize(0, 0, 400, 300);
tabs("left");
TB.TabPosition = "Bottom";
TB.resize(0, 0, 400, 300);
tabs("bottom");
TB.TabPosition = "Top";
TB.MinTabWidth = 100;

// Removing the active page leaves the first active without showing it.
TB.getObject(1).delete();
TB.getObject(0).delete();
TB.resize(0, 0, 400, 300);
tabs("after removal");

// A callback that deletes the book in the middle of a selection.
function TB::onTabSelected(%this, %text)
{
   echo("deleting on " @ %text);
   %this.delete();
}
TB.addPage();
echo("book gone: " @ !isObject(TB));
Root.delete();
quit();
