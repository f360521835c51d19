// Objects taken out of every group are still freed at shutdown, each once:
// their "onRemove" runs as the engine ends.
function onExit() { echo("onExit"); }
function Leftover::onRemove(%this) { echo("freed " @ %this.tag); }
function LeftoverThing::onRemove(%this) { echo("freed " @ %this.tag); }

%script = new ScriptObject() { class = Leftover; tag = "script object out of RootGroup"; };
RootGroup.remove(%script);

%graph = new zypSceneGraph();
%object = new zypSceneObject() { class = LeftoverThing; tag = "scene object of a cleared scene"; };
%graph.addToScene(%object);
%graph.clearScene(false);

$GUI::fontCacheDirectory = "";
new GuiControlProfile(GuiDefaultProfile) { fontType = "Liberation Sans"; fontSize = 14; bitmap = "missing"; };
new GuiCanvas(Offscreen);
function Loner::onSleep(%this) { Spare.add(%this); Spare.remove(%this); }
function Loner::onRemove(%this) { echo("freed " @ %this.tag); }
new SimGroup(Spare);
%holder = new GuiControl();
%control = new GuiControl() { class = Loner; tag = "control that left its parent in onSleep"; };
%holder.add(%control);
Offscreen.add(%holder);
Offscreen.remove(%holder);
echo("in a group: " @ isObject(%script.getGroup()) SPC isObject(%object.getGroup()) SPC isObject(%control.getGroup()));
quit();
