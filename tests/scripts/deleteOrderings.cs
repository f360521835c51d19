// Deleting an object or a group while a script callback deletes the group, a
// sibling, an ancestor or the object itself: every ordering leaves no object
// behind and frees each one once.

// What each member's onRemove deletes, by the member's internal name.
function Kid::onRemove(%this)
{
   %target = $Kill[%this.internalName];
   if (%target !$= "" && isObject(%target))
      %target.delete();
   $Log = $Log SPC %this.internalName;
}
function Kid::onAdd(%this)
{
   %target = $KillOnAdd[%this.internalName];
   if (%target $= "")
      return;
   $KillOnAddGroup.add(%this);
   %target.delete();
}
function Outer::onRemove(%this)
{
   $Log = $Log SPC "group";
   %target = $Kill["group"];
   if (%target !$= "" && isObject(%target))
      %target.delete();
}

// Builds top > mid > (a, b, c); rows name what a callback deletes.
function build()
{
   deleteVariables("$Kill*");
   $Log = "";
   $Top = new SimGroup();
   $Mid = new ScriptGroup() { class = Outer; };
   $Top.add($Mid);
   $A = new ScriptObject() { class = Kid; internalName = "a"; };
   $B = new ScriptObject() { class = Kid; internalName = "b"; };
   $C = new ScriptObject() { class = Kid; internalName = "c"; };
   $Mid.add($A);
   $Mid.add($B);
   $Mid.add($C);
   $Obj["top"] = $Top;
   $Obj["mid"] = $Mid;
   $Obj["a"] = $A;
   $Obj["b"] = $B;
   $Obj["c"] = $C;
}

function report(%row)
{
   echo(%row @ ":" @ $Log @ " | left" @ (isObject($Top) ? " top" : "") @ (isObject($Mid) ? " mid" : "")
        @ (isObject($A) ? " a" : "") @ (isObject($B) ? " b" : "") @ (isObject($C) ? " c" : ""));
   if (isObject($Top))
      $Top.delete();
}

// row: what is deleted, and what a's (or the group's) callback deletes then.
function row(%name, %deleted, %who, %kills)
{
   build();
   $Kill[%who] = $Obj[%kills];
   $Obj[%deleted].delete();
   report(%name);
}

row("member deletes its group", "a", "a", "mid");
row("member deletes its grandparent", "a", "a", "top");
row("member deletes a sibling", "a", "a", "b");
row("member deletes itself", "a", "a", "a");
row("group member deletes the group", "mid", "b", "mid");
row("group member deletes its parent", "mid", "b", "top");
row("group member deletes a later sibling", "mid", "c", "a");
row("group member deletes an earlier sibling", "mid", "a", "c");
row("group member deletes itself", "mid", "b", "b");
row("group's own callback deletes the group", "mid", "group", "mid");
row("group's own callback deletes its parent", "mid", "group", "top");
row("group's own callback deletes a member", "mid", "group", "b");
row("parent deleted, member deletes the group", "top", "b", "mid");
row("parent deleted, member deletes the parent", "top", "b", "top");

// A set holding the member, deleted by the member's callback.
build();
$Set = new SimSet();
$Set.add($A);
$Set.add($B);
$Kill["a"] = $Set;
$A.delete();
echo("member deletes a set holding it: set " @ isObject($Set) @ " b " @ isObject($B) @ " count " @ $Mid.getCount());
report("set");

// An object that joins a group in its onAdd and deletes the group there fails
// to register.
build();
$KillOnAddGroup = $Mid;
$KillOnAdd["d"] = $Mid;
%d = new ScriptObject() { class = Kid; internalName = "d"; };
echo("registration deletes its group: new gives '" @ %d @ "'");
report("onAdd");
quit();
