// Method calls on many objects in turn, through array variables, with one
// object deleted and another made under the same name on the way.
function Turn::hit(%this, %n)
{
   %this.hits = %this.hits + %n;
   return %this.getName() @ ":" @ %this.hits;
}
for (%k = 0; %k < 20; %k++)
   %obj[%k] = new ScriptObject("Turn" @ %k) { class = Turn; hits = 0; };
for (%i = 0; %i < 60; %i++)
{
   %last = %obj[%i % 20].hit(1);
   if (%i == 30)
   {
      %obj[5].delete();
      %obj[5] = new ScriptObject(Turn5) { class = Turn; hits = 100; };
   }
}
%line = "";
for (%k = 0; %k < 20; %k += 4)
   %line = %line @ %obj[%k].hit(0) @ " ";
echo("turns: " @ %line @ Turn5.hits SPC %last);
$arr["a", 1] = "x";
$arr["A", 1] = $arr["a", 1] @ "y";
$arr[2] = $arr["a", 1] @ $arr_a_1 @ $arra_1;
echo("arrays: " @ $arr[2] SPC $arr["a", "1"]);
quit();
