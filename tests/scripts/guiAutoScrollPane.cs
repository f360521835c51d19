// A collapsible pane inside an auto-scroll container, no window: adding it places it
// once and ends (the pane tells its parent only of a changed extent), and collapsing
// and expanding it re-places it.
function onExit() {}

new GuiControlProfile(GuiDefaultProfile) { };
new GuiAutoScrollCtrl(Scroller) { profile = GuiDefaultProfile; extent = "100 50"; };
new GuiPaneControl(Pane) { profile = GuiDefaultProfile; extent = "100 60"; };
Pane.add(new GuiControl(Body) { profile = GuiDefaultProfile; extent = "30 30"; });
Scroller.add(Pane);
echo("added: pane " @ Pane.getPosition() @ " / " @ Pane.getExtent() @ ", body " @ Body.getPosition() @ " / " @
     Body.getExtent());
Pane.setCollapsed(true);
echo("collapsed: pane " @ Pane.getPosition() @ " / " @ Pane.getExtent());
Pane.setCollapsed(false);
echo("expanded: pane " @ Pane.getPosition() @ " / " @ Pane.getExtent());
Scroller.resize(0, 0, 60, 40);
echo("scroller resized: pane " @ Pane.getPosition() @ " / " @ Pane.getExtent());
Scroller.delete();
quit();
