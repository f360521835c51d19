// Every pixel field a .gui file or a script sets is held by one limit, 16777216 pixels
// either way, whether it is written in the object's block or later; a profile's
// borderThickness is never negative. A stack laid out with a padding far out of range
// keeps its children within the limit, in whole-number arithmetic that never overflows.
new GuiControlProfile(GuiDefaultProfile) { fontType = "Liberation Sans"; fontSize = 14;
   borderThickness = -5; textOffset = "2000000000 -2000000000"; };
echo("profile: " @ GuiDefaultProfile.borderThickness @ " | " @ GuiDefaultProfile.textOffset);
GuiDefaultProfile.borderThickness = 2000000000;
echo("profile later: " @ GuiDefaultProfile.borderThickness);

// Each row: a class and its pixel fields, each written far out of range either way.
function limits(%class, %fields)
{
   %object = new (%class)();
   %line = %class @ ":";
   for (%i = 0; %i < getWordCount(%fields); %i++)
   {
      %field = getWord(%fields, %i);
      %object.setFieldValue(%field, "2000000000 -2000000000");
      %high = %object.getFieldValue(%field);
      %object.setFieldValue(%field, "-2000000000 2000000000");
      %line = %line SPC %field @ "=" @ %high @ "/" @ %object.getFieldValue(%field);
   }
   echo(%line);
   %object.delete();
}
limits("GuiControl", "position extent minExtent");
limits("GuiStackControl", "padding");
limits("GuiTabBookCtrl", "tabHeight tabMargin minTabWidth");
limits("GuiRolloutCtrl", "defaultHeight margin");
limits("GuiScrollCtrl", "childMargin");
limits("GuiWindowCtrl", "minSize");
limits("GuiMenuBar", "padding");
limits("GuiControlArrayControl", "rowSize rowSpacing colSpacing");
limits("GuiDynamicCtrlArrayControl", "colSize rowSize rowSpacing colSpacing");
limits("GuiAutoScrollCtrl", "childBorder");
limits("GuiTreeViewCtrl", "tabSize textOffset itemHeight");
limits("GuiPopUpMenuCtrl", "maxPopupHeight bitmapBounds");
limits("GuiColorPickerCtrl", "selectorGap");
limits("GuiMLTextCtrl", "lineSpacing");
limits("GuiIconButtonCtrl", "buttonMargin textMargin");
limits("GuiMessageVectorCtrl", "lineSpacing");
limits("GuiSeparatorCtrl", "borderMargin leftMargin");
limits("GuiFrameSetCtrl", "borderWidth");
limits("GuiCursor", "hotSpot");
// Lists of numbers: every entry is held.
%list = new GuiTextListCtrl() { columns = "0 2000000000 -2000000000"; };
%array = new GuiControlArrayControl() { colSizes = "2000000000 5 -2000000000"; };
echo("lists: " @ %list.columns @ " | " @ %array.colSizes);
%list.delete();
%array.delete();

// Stacks padded far out of range, both ways and both axes, from either end.
new GuiCanvas(Offscreen);
function stack(%type, %padding, %fromEnd)
{
   %stack = new GuiStackControl() { extent = "200 300"; StackingType = %type; Padding = %padding;
      HorizStacking = %fromEnd ? "Right to Left" : "Left to Right";
      VertStacking = %fromEnd ? "Bottom to Top" : "Top to Bottom"; };
   for (%i = 0; %i < 4; %i++)
      %stack.add(new GuiControl() { extent = "50 30"; });
   Offscreen.add(%stack);
   %stack.updateStack();
   %line = %type SPC %padding SPC %fromEnd @ ":";
   for (%i = 0; %i < 4; %i++)
      %line = %line SPC %stack.getObject(%i).getPosition();
   echo(%line @ " | " @ %stack.getExtent());
   %stack.delete();
}
stack("Vertical", -999999999, false);
stack("Vertical", 2000000000, false);
stack("Vertical", 2000000000, true);
stack("Horizontal", 2000000000, false);
stack("Horizontal", -999999999, true);
quit();
