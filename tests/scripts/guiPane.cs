// A collapsible pane shrinks to its title line, hiding its content, and comes back
// to the size it had; a pane without content or not collapsable stays as it is.
function onExit() {}

new GuiPaneControl(Pane) { extent = "200 150"; };
echo("fields: " @ Pane.caption @ " / " @ Pane.collapsable SPC Pane.barBehindText);
Pane.setCollapsed(1);
echo("empty pane: " @ Pane.getExtent());

new GuiControl(Body) { extent = "10 10"; };
Pane.add(Body);
Pane.resize(0, 0, 200, 150);
echo("content: " @ Body.getPosition() @ " / " @ Body.getExtent());
Pane.setCollapsed("true");
echo("collapsed: " @ Pane.getExtent() @ " content visible " @ Body.isVisible());
Pane.setCollapsed(1);
echo("again: " @ Pane.getExtent());
Pane.setCollapsed(0);
echo("expanded: " @ Pane.getExtent() @ " content visible " @ Body.isVisible() @ " at " @ Body.getPosition() @ " / " @ Body.getExtent());

// Width changes while collapsed are kept on expanding; the height is the one it had.
Pane.setCollapsed(1);
Pane.resize(0, 0, 250, 20);
Pane.setCollapsed(0);
echo("wider: " @ Pane.getExtent());

Pane.collapsable = false;
Pane.setCollapsed(1);
echo("not collapsable: " @ Pane.getExtent());
Pane.collapsable = true;

quit();
