// Groups nested far deeper than the native stack could follow are deleted without
// running out of it, by script and at shutdown. The members' "onRemove" callbacks
// keep their order (each member group's own members before the next member) and
// run while the groups above them are still objects.
function onExit() {}

// A chain of groups or controls %depth below a new top; answers the top, $Bottom is the last.
function chain(%class, %depth)
{
   %top = %class $= "GuiControl" ? new GuiControl() : new SimGroup();
   %parent = %top;
   for (%i = 0; %i < %depth; %i++)
   {
      %child = %class $= "GuiControl" ? new GuiControl() : new SimGroup();
      %parent.add(%child);
      %parent = %child;
   }
   $Bottom = %parent;
   return %top;
}

for (%row = 0; %row < 2; %row++)
{
   %class = getWord("SimGroup GuiControl", %row);
   // A control tree stops at 100 controls deep (guiTreeDepth.cs).
   %top = chain(%class, %class $= "GuiControl" ? 99 : 100000);
   %top.delete();
   echo(%class @ " chain deleted: " @ (!isObject(%top) && !isObject($Bottom)));
}

// A small tree, deleted once per row: each node logs its name, with "!" when the
// group above it is gone; a row names a node whose "onRemove" deletes another.
function Node::onRemove(%this)
{
   %name = %this.internalName;
   $Log = $Log SPC %name @ (isObject($Up[%name]) ? "" : "!");
   if (getWord($Row, 0) $= %name && isObject($Node[getWord($Row, 1)]))
      $Node[getWord($Row, 1)].delete();
}
function node(%name, %up)
{
   $Node[%name] = new ScriptGroup() { class = Node; internalName = %name; };
   $Up[%name] = %up $= "" ? RootGroup : $Node[%up];
   $Up[%name].add($Node[%name]);
}
for (%row = 0; %row < 4; %row++)
{
   $Row = getField("\tb1 a\tb1x b\ta2 root", %row);
   node("root");
   node("a", "root");
   node("a1", "a");
   node("a2", "a");
   node("b", "root");
   node("b1", "b");
   node("b1x", "b1");
   $Log = "";
   $Node["root"].delete();
   %left = 0;
   for (%i = 0; %i < 7; %i++)
      %left += isObject($Node[getWord("root a a1 a2 b b1 b1x", %i)]);
   echo("[" @ $Row @ "] removed:" @ $Log @ ", left " @ %left);
}

// A chain left for shutdown: the object at its bottom says when it goes.
function Last::onRemove(%this)
{
   echo("the bottom of the chain left for shutdown is removed");
}
chain("SimGroup", 100000);
$Bottom.add(new ScriptObject() { class = Last; });
quit();
