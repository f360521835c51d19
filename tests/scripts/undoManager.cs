// Undo managers and script actions: stack bounds, callback order, names, removal.
function onExit() {}

// Managers have no script class: the callbacks go by a dynamic field "kind".
function UndoManager::onAddUndo(%this)
{
   if (%this.kind $= "eager")
      %this.undo();
   $Log = $Log SPC "add:" @ %this.getUndoCount() @ "/" @ %this.getRedoCount();
}
function UndoManager::onUndo(%this)
{
   if (%this.kind $= "killer")
   {
      $Victim.delete();
      $Log = $Log SPC "killed";
   }
   if (%this.kind $= "clearer")
      %this.clearAll();
   if (%this.kind $= "self" && $DeleteSelf)
   {
      $DeleteSelf = false;
      %this.delete();
      return;
   }
   $Log = $Log SPC "onUndo:" @ %this.getUndoCount() @ "/" @ %this.getRedoCount();
}
function UndoManager::onRedo(%this) { $Log = $Log SPC "onRedo:" @ %this.getUndoCount() @ "/" @ %this.getRedoCount(); }
function UndoManager::onRemoveUndo(%this) { $Log = $Log SPC "remove"; }
function UndoManager::onClear(%this) { $Log = $Log SPC "clear"; }
function Act::undo(%this) { $Log = $Log SPC "undo(" @ %this.actionName @ ")"; }
function Act::redo(%this) { $Log = $Log SPC "redo(" @ %this.actionName @ ")"; }

function act(%name)
{
   %a = new UndoScriptAction() { class = "Act"; actionName = %name; };
   $Act[%name] = %a;
   return %a;
}
// Which of the named actions no longer exist.
function gone(%names)
{
   %out = "";
   for (%i = 0; %i < getWordCount(%names); %i++)
      if (!isObject($Act[getWord(%names, %i)]))
         %out = %out SPC getWord(%names, %i);
   return %out;
}
function flush(%label)
{
   echo(%label @ ":" @ $Log);
   $Log = "";
}

%m = new UndoManager(M1);
echo("levels " @ %m.numLevels @ " fresh name '" @ new UndoScriptAction().actionName @ "'");

// A full stack drops its oldest action.
for (%i = 0; %i < 101; %i++)
   act("a" @ %i).addToManager(%m);
$Log = "";
echo("count " @ %m.getUndoCount() @ " oldest " @ %m.getUndoName(0) @ " newest " @ %m.getNextUndoName() @ " gone" @ gone("a0 a1 a100"));
%m.clearAll();
flush("cleared");
echo("after clear gone" @ gone("a1 a100"));

// Two levels, three adds: the oldest is deleted, with no remove callback.
%m.numLevels = 2;
act("x").addToManager(%m);
act("y").addToManager(%m);
act("z").addToManager(%m);
flush("two levels");
echo("count " @ %m.getUndoCount() @ " " @ %m.getUndoName(0) @ " " @ %m.getUndoName(1) @ " gone" @ gone("x y z"));

// Undo: the callback sees the stacks moved before the action's own undo runs.
%m.undo();
%m.undo();
%m.undo();
flush("undo");
echo("redo names " @ %m.getRedoName(0) @ " " @ %m.getRedoName(1) @ " '" @ %m.getRedoName(2) @ "' '" @ %m.getUndoName(-1) @ "'");
%m.redo();
flush("redo");
// Adding clears the redo stack after "onAddUndo".
act("w").addToManager(%m);
flush("add after undo");
echo("redo " @ %m.getRedoCount() @ " next redo '" @ %m.getNextRedoName() @ "' next undo " @ %m.getNextUndoName() @ " gone" @ gone("y z w"));

// Zero levels: trimmed at once, the callback still runs.
%m.numLevels = 0;
%m.clearAll();
$Log = "";
act("zero").addToManager(%m);
flush("zero levels");
echo("count " @ %m.getUndoCount() @ " gone" @ gone("zero"));

// Deleting a script action takes it off its stack.
%m.numLevels = 100;
%a = act("del");
%a.addToManager(%m);
act("keep").addToManager(%m);
$Log = "";
%a.delete();
flush("deleted");
echo("count " @ %m.getUndoCount() @ " top " @ %m.getNextUndoName());

// An unknown manager name means the default manager.
echo("default before " @ isObject(DefaultUndoManager));
act("lost").addToManager(NoSuchManager);
echo("default " @ DefaultUndoManager.getClassName() @ " " @ DefaultUndoManager.getNextUndoName());
act("plain").addToManager();
echo("default count " @ DefaultUndoManager.getUndoCount());

// A callback that deletes the action it is about to undo, or clears everything.
%k = new UndoManager() { kind = "killer"; };
$Victim = act("victim");
$Victim.addToManager(%k);
$Log = "";
%k.undo();
flush("killer");
echo("killer stacks " @ %k.getUndoCount() @ "/" @ %k.getRedoCount());
%c = new UndoManager() { kind = "clearer"; };
act("c1").addToManager(%c);
act("c2").addToManager(%c);
$Log = "";
%c.undo();
flush("clearer");
echo("clearer stacks " @ %c.getUndoCount() @ "/" @ %c.getRedoCount() @ " gone" @ gone("c1 c2"));

// An "onAddUndo" that undoes the new action keeps it on the redo stack.
%e = new UndoManager() { kind = "eager"; };
act("old").addToManager(%e);
act("new").addToManager(%e);
flush("eager");
echo("eager undo " @ %e.getUndoCount() @ " redo " @ %e.getRedoCount() @ " next " @ %e.getNextRedoName() @ " gone" @ gone("old new"));

// A manager that a callback deletes stops there.
%s = new UndoManager() { kind = "self"; };
$SelfManager = %s;
act("s1").addToManager(%s);
act("s2").addToManager(%s);
$DeleteSelf = true;
%s.undo();
echo("self-deleting manager exists " @ isObject(%s) @ " gone" @ gone("s1 s2"));
$Log = "";

// Script actions take the namespaces of their superclass, class and name.
function Sup::undo(%this) { echo("Sup::undo " @ %this.getName()); }
function Cls::redo(%this) { echo("Cls::redo " @ %this.getName()); }
function Named::onAdd(%this) { echo("Named::onAdd"); }
%n = new UndoManager();
new UndoScriptAction(Named) { superclass = "Sup"; class = "Cls"; actionName = "Chain"; }.addToManager(%n);
%n.undo();
%n.redo();
echo("chain " @ %n.getNextUndoName());

// Deleting a manager deletes its actions.
%m.delete();
echo("manager deleted, gone" @ gone("w keep"));
quit();
