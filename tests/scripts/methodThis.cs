// The object a method is called on reaches it as its first parameter exactly
// as written: an id reads as that number and text, other spellings keep their
// text. Each call is made twice, so the second finds the object remembered.
function Probe::show(%this, %n)
{
   return "[" @ %this @ "|" @ (%this + 1) @ "|" @ strlen(%this) @ "|" @ %n @ "]";
}
function Probe::again(%this)
{
   %this = %this @ "x";
   return %this;
}
function Probe::toGlobal($probeThis)
{
   return $probeThis;
}
function Probe::none()
{
   return "none";
}

new ScriptObject(ProbeOne) { class = Probe; };
new ScriptObject() { class = Probe; };
%one = ProbeOne.getId();
%two = %one + 1;
%rel = %two - %one;
for (%i = 0; %i < 2; %i++)
{
   echo("id: " @ (%one.show(%i) $= ("[" @ %one @ "|" @ (%one + 1) @ "|" @ strlen(%one) @ "|" @ %i @ "]")));
   echo("zeros: " @ (("0" @ %one).show() $= ("[0" @ %one @ "|" @ (%one + 1) @ "|" @ (strlen(%one) + 1) @ "|]")));
   echo("name: " @ ProbeOne.show(%rel) @ " " @ "ProbeOne".show());
   echo("turns: " @ (%one.show() !$= %two.show()));
   echo("assigned: " @ (%one.again() $= (%one @ "x")) @ " " @ ProbeOne.again());
   echo("global: " @ (%one.toGlobal() $= %one) @ " " @ ($probeThis $= %one));
   echo("no parameter: " @ %one.none());
}
quit();
