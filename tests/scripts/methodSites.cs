// One method call site that meets other objects, other classes and changed
// definitions between its runs: each run calls what a fresh lookup finds.
function MsA::who(%this) { return "A" @ %this.tag; }
function MsB::who(%this) { return "B" @ %this.tag; }
function ask(%o) { return %o.who(); }

%a = new ScriptObject(MsOne) { class = MsA; tag = 1; };
%b = new ScriptObject(MsTwo) { class = MsB; tag = 2; };
%line = "";
for (%i = 0; %i < 6; %i++)
   %line = %line SPC ask(%i % 3 ? %a : %b);
echo("alternating:" @ %line);

package MsLoud
{
   function MsA::who(%this) { return "loud" @ Parent::who(%this); }
};
%line = ask(%a);
activatePackage(MsLoud);
%line = %line SPC ask(%a) SPC ask(%a);
deactivatePackage(MsLoud);
%line = %line SPC ask(%a) SPC ask(%a);
echo("packages: " @ %line);

function MsA::who(%this) { return "new A" @ %this.tag; }
echo("redefined: " @ ask(%a) SPC ask(%a));

// A method only the object's own name gives it.
function MsOne::who(%this) { return "named" @ %this.tag; }
echo("by name: " @ ask(%a) SPC ask(%a));
%a.setName(MsRenamed);
echo("renamed: " @ ask(%a) SPC ask(%a));

%c = new ScriptObject() { tag = 3; };
echo("without the method: [" @ ask(%c) @ "] " @ ask(%a));
%a.delete();
echo("deleted: [" @ ask(%a) @ "] " @ ask(%b));
%b.delete();
%c.delete();
quit();
